// What the support tool decided at start-up and other rooms read: the level
// the user logged on at and the developer flags of the command line. Kept
// apart from the application object so a dialog can read them without it.
#pragma once

namespace tzapp {

class CAppSwitches {
public:
  // 0 manager, 1 service; -1 only while start-up is being abandoned.
  static int GetAccessLevel();
  static void SetAccessLevel(int level);

  // Set by "-kzhtltax": the upgrade wizard reads the first, the transfer
  // progress dialog the second; start-up sets both to the same value.
  static bool GetDeveloperFlag1();
  static bool GetDeveloperFlag2();
  static void SetDeveloperFlags(bool on);
};

} // namespace tzapp
