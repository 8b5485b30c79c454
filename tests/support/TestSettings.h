// Settings of a test run live in a temporary folder of their own, never in the user's.
#pragma once
#include <QString>

namespace tztest {
// The folder that holds the INI files of this test process.
QString SettingsFolder();
// Removes every stored setting, so a test starts from the defaults.
void ClearAllSettings();
} // namespace tztest
