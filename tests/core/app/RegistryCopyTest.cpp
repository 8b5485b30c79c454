// Registry keys on the settings store: existence and recursive copies.
#include "core/app/RegistryCopy.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

// The tests reuse the same store names, so each one starts from empty settings. Values are written
// and read back through QSettings directly, which checks the registry functions against an
// independent view of the store.
class RegistryCopy : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }

  // In a key path the two parts after Software name the organisation and the application, and the
  // rest is the group inside that store.
  static QSettings Store(const char* organisation, const char* application,
                         QSettings::Scope scope = QSettings::UserScope)
  {
    return QSettings(QSettings::defaultFormat(), scope, QString::fromLatin1(organisation),
                     QString::fromLatin1(application));
  }
};

} // namespace

TEST_F(RegistryCopy, KeyExistsWhenItsGroupHoldsSomething)
{
  {
    // The inner scope matters: destroying the QSettings object writes its pending values out
    // before the functions under test look for them.
    QSettings store = Store("Org", "App");
    store.setValue("Old/Settings/Scale Type", 2);
  }
  // The store itself counts as a key, as does each group on the way to a value. Software is
  // matched without regard to case, and a trailing backslash is allowed.
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Org\\App"));
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Org\\App\\Old"));
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Org\\App\\Old\\Settings\\"));
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Org\\App\\New"));
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Org\\Other"));
  // A value is not a key.
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Org\\App\\Old\\Settings\\Scale Type"));
  // Paths that name no store.
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Org"));
  // The path has to begin with Software, the root has to be a known one, and a null path is simply
  // no key.
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Hardware\\Org\\App\\Old"));
  EXPECT_FALSE(RegKeyExists(static_cast<HKEY>(7), "Software\\Org\\App\\Old"));
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, nullptr));
}

TEST_F(RegistryCopy, CopiesANestedTree)
{
  {
    QSettings store = Store("Org", "App");
    store.setValue("6.0/Settings/Scale Type", 1);
    store.setValue("6.0/Settings/Path", "C:/scales");
    store.setValue("6.0/Barcodes/Format 1/Template", "AAAAAAAAAAAAAC");
    store.setValue("6.0/Barcodes/Format 1/Flags/Enabled", true);
    // The length is given because of the zero byte inside; the copy must neither stop there nor
    // re-encode the 0xFF.
    store.setValue("6.0/Login/Hash", QByteArray("\x01\x00\xFF", 3));
    store.setValue("6.1/Settings/Kept", "not copied");
    // Already in the target, to show that a copy merges into it and does not replace it.
    store.setValue("7.0/Settings/Own", "stays");
  }
  ASSERT_TRUE(CopyRegistryKey(HKEY_CURRENT_USER, "Software\\Org\\App\\6.0", HKEY_CURRENT_USER,
                              "Software\\Org\\App\\7.0"));

  QSettings store = Store("Org", "App");
  store.beginGroup("7.0");
  EXPECT_EQ(store.value("Settings/Scale Type").toInt(), 1);
  EXPECT_EQ(store.value("Settings/Path").toString(), "C:/scales");
  EXPECT_EQ(store.value("Barcodes/Format 1/Template").toString(), "AAAAAAAAAAAAAC");
  EXPECT_TRUE(store.value("Barcodes/Format 1/Flags/Enabled").toBool());
  EXPECT_EQ(store.value("Login/Hash").toByteArray(), QByteArray("\x01\x00\xFF", 3));
  EXPECT_EQ(store.value("Settings/Own").toString(), "stays");
  EXPECT_FALSE(store.contains("Settings/Kept"));
  // Five copied values and the target's own one; the 6.1 value must not be among them.
  EXPECT_EQ(store.allKeys().size(), 6);
}

TEST_F(RegistryCopy, CopiesBetweenRootsAndStores)
{
  {
    // HKEY_LOCAL_MACHINE stands for the system scope and HKEY_CURRENT_USER for the user scope.
    QSettings machine = Store("Maker", "Tool", QSettings::SystemScope);
    machine.setValue("Defaults/Port", 28673);
  }
  ASSERT_TRUE(CopyRegistryKey(HKEY_LOCAL_MACHINE, "Software\\Maker\\Tool\\Defaults", HKEY_CURRENT_USER,
                              "Software\\Other\\Tool2\\Copied\\Here"));
  QSettings user = Store("Other", "Tool2");
  EXPECT_EQ(user.value("Copied/Here/Port").toInt(), 28673);
}

TEST_F(RegistryCopy, CopyIntoItsOwnSubkeyCopiesWhatItHeld)
{
  {
    QSettings store = Store("Org", "App");
    // The target lies inside the source, so the source has to be read completely before anything
    // is written. Key/a goes to Key/Sub/a as 1, and the old Key/Sub/a goes to Key/Sub/Sub/a as 2.
    // Copying while reading could pick up the new values and lose the 2.
    store.setValue("Key/a", 1);
    store.setValue("Key/Sub/a", 2);
  }
  ASSERT_TRUE(CopyRegistryKey(HKEY_CURRENT_USER, "Software\\Org\\App\\Key", HKEY_CURRENT_USER,
                              "Software\\Org\\App\\Key\\Sub"));
  QSettings store = Store("Org", "App");
  EXPECT_EQ(store.value("Key/a").toInt(), 1);
  EXPECT_EQ(store.value("Key/Sub/a").toInt(), 1);
  EXPECT_EQ(store.value("Key/Sub/Sub/a").toInt(), 2);
}

TEST_F(RegistryCopy, MissingSourceCopiesNothing)
{
  EXPECT_FALSE(CopyRegistryKey(HKEY_CURRENT_USER, "Software\\Org\\App\\6.0", HKEY_CURRENT_USER,
                               "Software\\Org\\App\\7.0"));
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Org\\App\\7.0"));
  {
    QSettings store = Store("Org", "App");
    store.setValue("6.0/x", 1);
  }
  // The source exists this time, but the target names no application and therefore no store.
  EXPECT_FALSE(CopyRegistryKey(HKEY_CURRENT_USER, "Software\\Org\\App\\6.0", HKEY_CURRENT_USER, "Software\\Org"));
}
