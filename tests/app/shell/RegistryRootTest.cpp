// The settings of this version are carried over once from the application
// key itself: the old values stay, a "7.0" group holds a copy with its
// subgroups, and a key that is already there is left alone.
#include "tests/app/shell/ShellTestSupport.h"

#include <QSettings>

namespace {

std::unique_ptr<QSettings> ApplicationKey()
{
  auto key = std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("PeltoRundax"),
                                         QStringLiteral("TZ418"));
  key->setFallbacksEnabled(false);
  return key;
}

} // namespace

class RegistryRootTest : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
};

TEST_F(RegistryRootTest, OldSettingsStayAndAreCopiedIntoTheVersionGroup)
{
  {
    auto key = ApplicationKey();
    key->setValue("Settings/Scale Type", 1);
    key->setValue("Barcode Formats/Barcode 1", "302AAAAVPPPPPC");
    key->setValue("Settings/WindowControls/ControlBars/State", "bars");
  }
  CTZ418App app{QStringList()};
  app.SetupRegistryRoot("PeltoRundax");
  auto key = ApplicationKey();
  EXPECT_EQ(key->value("Settings/Scale Type").toInt(), 1) << "old values stay";
  EXPECT_EQ(key->value("7.0/Settings/Scale Type").toInt(), 1);
  EXPECT_EQ(key->value("7.0/Barcode Formats/Barcode 1").toString(), QStringLiteral("302AAAAVPPPPPC"));
  EXPECT_EQ(key->value("7.0/Settings/WindowControls/ControlBars/State").toString(), QStringLiteral("bars"));
  EXPECT_EQ(GetProfileInt("Settings", "Scale Type", 0), 1) << "the program reads the copy";

  // A second start finds the version group and copies nothing again.
  key->setValue("Settings/Scale Type", 2);
  key->sync();
  app.SetupRegistryRoot("PeltoRundax");
  EXPECT_EQ(ApplicationKey()->value("7.0/Settings/Scale Type").toInt(), 1);
}

TEST_F(RegistryRootTest, AFirstRunCopiesNothing)
{
  CTZ418App app{QStringList()};
  app.SetupRegistryRoot("PeltoRundax");
  EXPECT_TRUE(ApplicationKey()->allKeys().isEmpty());
  // Settings then appear under the version group as they are written.
  WriteProfileInt("Settings", "Scale Type", 2);
  EXPECT_EQ(ApplicationKey()->value("7.0/Settings/Scale Type").toInt(), 2);
}
