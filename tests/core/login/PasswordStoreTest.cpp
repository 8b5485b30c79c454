// Where the login's names and hashes live: every stored value is read with
// its length and form checked, the defaults come from the machine-wide
// setting or else the shipped hashes, and a password is set, disabled or put
// back to the default as the user asks.
#include "core/login/PasswordHash.h"
#include "core/login/PasswordStore.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <string>

namespace {

using Store = CPasswordStore;

// Tests write entries either through CPasswordStore or straight into the profile, then read them
// back through the store. Clearing the settings on both sides of a test matters because defaults
// are written machine-wide and would otherwise carry over. The iteration count is lowered for the
// test and put back afterwards.
class PasswordStore : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    m_iterations = CPasswordHash::SetIterations(CPasswordHash::kMinIterations);
  }
  void TearDown() override
  {
    CPasswordHash::SetIterations(m_iterations);
    tztest::ClearAllSettings();
  }

  // Writes a machine-wide entry directly, past the checks of SetDefaultPassword, so that tests can
  // plant values which that method would not store.
  static void SetSystemValue(const char* entry, const QVariant& value)
  {
    auto settings = tz::CProfile::Open(tz::kApplication, tz::kVersionKey, QSettings::SystemScope);
    settings->setValue(tz::CProfile::Key("Settings", entry), value);
    // Writes the value out, so that settings objects opened later by the store find it.
    settings->sync();
  }

private:
  int m_iterations = 0;
};

TEST_F(PasswordStore, StoredNamesAreReadWithTheirLengthChecked)
{
  // A name that is too long is dropped as a whole, not cut: 32 characters are kept, 33 give
  // "manager". Empty and blank names count as absent. The last name is split into two literals
  // because the "c" after \xA4 is a hex digit and would be read as part of the escape.
  const struct {
    std::string stored;
    std::string read;
  } cases[] = {
    {"boss", "boss"},
    {std::string(32, 'n'), std::string(32, 'n')},
    {std::string(33, 'n'), "manager"},
    {std::string(100000, 'n'), "manager"},
    {"", "manager"},
    {"   ", "manager"},
    {"B\xC3\xA4" "cker", "B\xC3\xA4" "cker"},
  };
  EXPECT_EQ(Store::GetUserName(Store::kManager), "manager");
  EXPECT_EQ(Store::GetUserName(Store::kService), "service");
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileString("Settings", "User1", c.stored));
    EXPECT_EQ(Store::GetUserName(Store::kManager), c.read) << c.stored.size() << " characters";
    EXPECT_EQ(Store::GetUserName(Store::kService), "service");
  }
}

TEST_F(PasswordStore, OnlyTheFlagAsWrittenDisablesALevelAndOnlyALevelIsTheLastUser)
{
  // The same text goes into both entries. "1" is the one value that disables the level, and as
  // last user it names the service level. "2", "-1" and words are no level and fall back to 0, the
  // manager.
  const struct {
    const char* stored;
    bool disabled;
    int lastUser;
  } cases[] = {
    {"1", true, 1}, {"0", false, 0}, {"2", false, 0}, {"-1", false, 0},
    {"yes", false, 0}, {"disabled", false, 0},
  };
  EXPECT_FALSE(Store::IsDisabled(Store::kManager));
  EXPECT_EQ(Store::GetLastUser(), Store::kManager);
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileString("Settings", "Password1 Disabled", c.stored));
    ASSERT_TRUE(WriteProfileString("Settings", "Last User", c.stored));
    EXPECT_EQ(Store::IsDisabled(Store::kManager), c.disabled) << c.stored;
    EXPECT_FALSE(Store::IsDisabled(Store::kService));
    EXPECT_EQ(Store::GetLastUser(), c.lastUser) << c.stored;
  }
}

TEST_F(PasswordStore, TheMachineWideDefaultReplacesTheShippedOne)
{
  // The shipped defaults are hashes only, of the passwords the README names.
  const std::string shippedManager = Store::GetDefaultRecord(Store::kManager);
  const std::string shippedService = Store::GetDefaultRecord(Store::kService);
  EXPECT_TRUE(CPasswordHash::IsWellFormed(shippedManager));
  EXPECT_TRUE(CPasswordHash::IsWellFormed(shippedService));
  EXPECT_NE(shippedManager, shippedService);
  EXPECT_TRUE(Store::CheckPassword(Store::kManager, "manager418"));
  EXPECT_TRUE(Store::CheckPassword(Store::kService, "service418"));
  EXPECT_FALSE(Store::CheckPassword(Store::kManager, "service418"));
  EXPECT_FALSE(Store::CheckPassword(Store::kManager, "manager"));

  // From here the manager has a machine-wide default. It must replace the shipped one for that
  // level only, and the shipped password must stop being the one that counts.
  ASSERT_TRUE(Store::SetDefaultPassword(Store::kManager, "site-default"));
  EXPECT_NE(Store::GetDefaultRecord(Store::kManager), shippedManager);
  EXPECT_EQ(Store::GetDefaultRecord(Store::kService), shippedService);
  EXPECT_TRUE(Store::CheckPassword(Store::kManager, "site-default"));
  EXPECT_TRUE(Store::IsDefaultPassword(Store::kManager, "site-default"));
  EXPECT_FALSE(Store::CheckPassword(Store::kService, "site-default"));
  EXPECT_FALSE(Store::HasOwnPassword(Store::kManager)) << "a default is not the user's own password";

  // An administrator's setting that is not a good record leaves the shipped one.
  for (const QVariant& bad : {QVariant(QStringLiteral("site-default")), QVariant(QString(5000, QLatin1Char('A'))),
                              QVariant(QByteArray("\x01\x02", 2))}) {
    // Each bad value overwrites the good record stored above. The shipped default therefore has to
    // come back, and "site-default" must stop working, even where that very text is what was
    // stored.
    SetSystemValue("Default Password1", bad);
    EXPECT_EQ(Store::GetDefaultRecord(Store::kManager), shippedManager);
    EXPECT_FALSE(Store::CheckPassword(Store::kManager, "site-default"));
  }

  EXPECT_FALSE(Store::SetDefaultPassword(Store::kManager, "")) << "a default is never empty";
  // Levels are 0 and 1, so 2 is refused.
  EXPECT_FALSE(Store::SetDefaultPassword(2, "x"));
}

TEST_F(PasswordStore, SettingAPasswordStoresOnlyItsHash)
{
  // Set first, so the test knows a default that the level's own password must override and that it
  // can later return to.
  ASSERT_TRUE(Store::SetDefaultPassword(Store::kService, "svc-default"));
  ASSERT_TRUE(Store::SetPassword(Store::kService, "Fifteen-chars!!"));
  // Reads the raw entry and not the store's view of it, to see what was really written. Searching
  // for a part of the password also catches one stored only partly in the clear.
  const std::string stored = GetProfileString("Settings", "Password2");
  EXPECT_TRUE(CPasswordHash::IsWellFormed(stored));
  EXPECT_EQ(stored.find("Fifteen"), std::string::npos);
  EXPECT_TRUE(Store::HasOwnPassword(Store::kService));
  EXPECT_TRUE(Store::CheckPassword(Store::kService, "Fifteen-chars!!"));
  EXPECT_FALSE(Store::CheckPassword(Store::kService, "svc-default"));
  EXPECT_FALSE(Store::CheckPassword(Store::kManager, "Fifteen-chars!!"));

  // Back on the default: the user's own record goes, so the level follows the
  // machine-wide default from now on.
  ASSERT_TRUE(Store::SetPassword(Store::kService, "svc-default"));
  EXPECT_EQ(GetProfileString("Settings", "Password2", "<none>"), "<none>");
  EXPECT_FALSE(Store::HasOwnPassword(Store::kService));
  // Tells a removed record from a rewritten one: had the store kept a hash of "svc-default", the
  // level would still open with that and not with the new default.
  ASSERT_TRUE(Store::SetDefaultPassword(Store::kService, "svc-new-default"));
  EXPECT_TRUE(Store::CheckPassword(Store::kService, "svc-new-default"));
}

TEST_F(PasswordStore, AnEmptyPasswordDisablesTheLevelByItsFlag)
{
  ASSERT_TRUE(Store::SetDefaultPassword(Store::kManager, "mgr-default"));
  // Gives the level a password of its own first, so there is a record for the empty password to
  // remove.
  ASSERT_TRUE(Store::SetPassword(Store::kManager, "own"));
  ASSERT_TRUE(Store::SetPassword(Store::kManager, ""));
  EXPECT_EQ(GetProfileInt("Settings", "Password1 Disabled", 0), 1);
  EXPECT_EQ(GetProfileString("Settings", "Password1", "<none>"), "<none>") << "no old password lingers";
  EXPECT_TRUE(Store::IsDisabled(Store::kManager));
  EXPECT_FALSE(Store::HasOwnPassword(Store::kManager));
  // While the level is disabled, the empty password is the one that opens it. Neither its former
  // password nor the default does, so the flag has to be looked at before any record.
  EXPECT_TRUE(Store::CheckPassword(Store::kManager, ""));
  EXPECT_FALSE(Store::CheckPassword(Store::kManager, "own"));
  EXPECT_FALSE(Store::CheckPassword(Store::kManager, "mgr-default"));
  EXPECT_FALSE(Store::IsDisabled(Store::kService));

  // A new password turns the flag off again.
  ASSERT_TRUE(Store::SetPassword(Store::kManager, "again"));
  EXPECT_FALSE(Store::IsDisabled(Store::kManager));
  // The flag must be gone for this to hold; left set, it would still let the empty password in.
  EXPECT_FALSE(Store::CheckPassword(Store::kManager, ""));
  EXPECT_TRUE(Store::CheckPassword(Store::kManager, "again"));
}

TEST_F(PasswordStore, AStoredPasswordThatCannotBeReadCountsAsAbsent)
{
  ASSERT_TRUE(Store::SetDefaultPassword(Store::kManager, "mgr-default"));
  const std::string good = CPasswordHash::MakeRecord("own");
  // Stored as binary with zero bytes inside, so it cannot pass for a record. The level then falls
  // back to its default and can still be opened.
  const std::vector<unsigned char> scrambled = {0x0F, 0x91, 0x2A, 0x00, 0x17, 0x44, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00};
  ASSERT_TRUE(WriteProfileBinary("Settings", "Password1", scrambled));
  EXPECT_TRUE(Store::CheckPassword(Store::kManager, "mgr-default"));
  // The value begins with a valid record of "own", yet its length rules it out as a whole.
  // Accepting just the good beginning would let "own" in, which the checks below exclude.
  ASSERT_TRUE(WriteProfileString("Settings", "Password1", good + std::string(100000, 'A')));
  EXPECT_TRUE(Store::CheckPassword(Store::kManager, "mgr-default"));
  EXPECT_FALSE(Store::CheckPassword(Store::kManager, "own"));
  EXPECT_FALSE(Store::HasOwnPassword(Store::kManager));
  // The same record without the extra characters is accepted, which shows that the length was the
  // reason for the refusal. From then on it takes the place of the default.
  ASSERT_TRUE(WriteProfileString("Settings", "Password1", good));
  EXPECT_TRUE(Store::CheckPassword(Store::kManager, "own"));
  EXPECT_FALSE(Store::CheckPassword(Store::kManager, "mgr-default"));
}

} // namespace
