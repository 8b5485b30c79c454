// What the login dialog decides, without its window: which user names it
// lists, whether a password opens a level, and what a change of name and
// password stores. CPasswordDlg is the view over it; CPasswordStore keeps the
// values.
//
// Both levels stay on the login's list whatever the service level is called,
// so the manager can always log on; the password is checked against the level
// chosen.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <array>
#include <string>
#include <vector>

class TZ418L1_EXPORT CLoginModel {
public:
  enum Mode : int { kLoginMode = 0, kChangeMode = 1 };
  enum class Outcome {
    kAccepted,      // logged on, or the new name and password are stored
    kWrongPassword, // the password does not open the level
    kMismatch,      // the password and its confirmation differ
    kNameReserved,  // "manager" or "service", in any case
    kNameEmpty,     // nothing but blanks
    kNameTooLong,   // more than CPasswordStore::kMaxUserNameChars
    kNotSaved,      // the settings could not be written
  };

  // Reads the names and the last level chosen; the current mode starts at 0.
  explicit CLoginModel(int mode);

  int GetMode() const { return m_nMode; }
  BOOL ManagerDisabled() const;
  BOOL ServiceDisabled() const;
  // True when the service level has been renamed and given a password other
  // than its default (or disabled); then the current mode becomes 1.
  BOOL ServiceChanged();
  int GetCurrentMode() const { return m_nCurrentMode; }
  void SetCurrentMode(int mode) { m_nCurrentMode = mode; }

  // Start-up: the level to log on at when that level needs no password (the
  // service level when ServiceChanged, else the manager's); -1 when the login
  // must be shown.
  int LevelWithoutLogin();

  // The names the list holds: both levels' in login mode (index = level),
  // only the current level's in change mode.
  std::vector<std::string> GetListedNames() const;
  // The entry selected first: the service level when ServiceChanged, else
  // the level chosen last.
  int GetInitialSelection();
  // The level of a list entry; -1 for none.
  int LevelOfEntry(int index) const;

  // Login mode: the user chose list entry index and typed password.
  Outcome Login(int index, const std::string& password);
  // Change mode: the current level gets name and password (empty disables it).
  Outcome Change(const std::string& name, const std::string& password, const std::string& confirm);

  static bool IsReservedName(const std::string& name);

private:
  int m_nMode;
  std::array<std::string, 2> m_userNames;
  int m_nCurrentMode = 0;
};
