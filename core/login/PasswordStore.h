// Where the login keeps its user names and password hashes.
//
// Per user, in the "Settings" section: "User1"/"User2" (names of the manager
// and service levels), "Last User" (the level chosen last), "Password1"/
// "Password2" (the user's own password of a level, as a CPasswordHash record)
// and "Password1 Disabled"/"Password2 Disabled" (1 when the level needs no
// password). Machine-wide, in the system settings that only an administrator
// can write: "Settings" "Default Password1"/"Default Password2", the hash
// records of the default passwords that a level has until a user sets one.
// Without them the hash records shipped with the program apply.
//
// Every stored value is read with its length checked; a value that is too
// long or not well formed is treated as absent.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

class TZ418L1_EXPORT CPasswordStore {
public:
  enum Level : int { kManager = 0, kService = 1 };
  static constexpr int kLevelCount = 2;
  // Longest password the dialog takes.
  static constexpr int kMaxPasswordChars = 15;
  // Longest user name; a longer stored one reads as the default name.
  static constexpr int kMaxUserNameChars = 32;

  static constexpr const char* kSection = "Settings";
  static constexpr const char* kLastUserEntry = "Last User";

  static bool IsLevel(int level) { return level == kManager || level == kService; }
  // "manager" or "service": the names a level has until it is renamed.
  static const char* DefaultUserName(int level);

  static std::string GetUserName(int level);
  static bool SetUserName(int level, const std::string& name);
  // The level chosen last; kManager when none or something else is stored.
  static int GetLastUser();
  static bool SetLastUser(int level);

  static bool IsDisabled(int level);
  // True when the user has set a password of the level's own (one that
  // differs from the level's default).
  static bool HasOwnPassword(int level);
  // True when password opens the level: its own password, else its default;
  // a disabled level takes only the empty password.
  static bool CheckPassword(int level, const std::string& password);
  // True when password is the level's default.
  static bool IsDefaultPassword(int level, const std::string& password);
  // Gives the level a new password for this user: empty disables the level;
  // the level's default drops the user's own record. False when the settings
  // could not be written.
  static bool SetPassword(int level, const std::string& password);

  // The hash record of the level's default: the machine-wide setting when it
  // holds a good one, else the one shipped with the program.
  static std::string GetDefaultRecord(int level);
  // Sets the level's default machine-wide; needs write access to the system
  // settings. False when they could not be written.
  static bool SetDefaultPassword(int level, const std::string& password);
};
