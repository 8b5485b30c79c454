// Shared main of the test executables.
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <cstdlib>

namespace {
// Every test starts from the defaults: a test that writes a setting (an
// editors' generation, a password) must not change what the next one reads.
class FreshSettings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { tztest::ClearAllSettings(); }
};
} // namespace

int main(int argc, char** argv)
{
  // ctest's test discovery runs the binary outside the test environment.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

  QSettings::setDefaultFormat(QSettings::IniFormat);
  for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
    QSettings::setPath(QSettings::IniFormat, scope, tztest::SettingsFolder());

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
  return RUN_ALL_TESTS();
}
