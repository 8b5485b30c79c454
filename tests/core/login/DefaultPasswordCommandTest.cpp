// The administrator's command that sets a level's default password: it
// stores a hash only when the level is named and the password is typed twice
// alike, and says why otherwise.
#include "core/login/DefaultPasswordCommand.h"
#include "core/login/PasswordHash.h"
#include "core/login/PasswordStore.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Every test starts and ends with cleared settings, so a default stored by one test cannot reach
// the next. SetIterations hands back the count it replaces; SetUp keeps that for TearDown and runs
// the tests at the lowest count allowed, as the work of each hash grows with it.
class DefaultPasswordCommand : public ::testing::Test {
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

private:
  int m_iterations = 0;
};

TEST_F(DefaultPasswordCommand, StoresTheHashOfAPasswordTypedTwiceAlike)
{
  const std::string shipped = CPasswordStore::GetDefaultRecord(CPasswordStore::kService);
  // The first line ends in CR LF and the second in LF alone. Unless the CR is dropped, the two
  // entries differ and nothing is stored. The capital in "Service" shows that the level's name is
  // matched without regard to case.
  std::istringstream in("site-svc-pw\r\nsite-svc-pw\n");
  std::ostringstream out;
  EXPECT_EQ(SetDefaultPasswordCommand("Service", in, out), 0);
  EXPECT_EQ(out.str().find("site-svc-pw"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("stored"), std::string::npos) << out.str();
  EXPECT_NE(CPasswordStore::GetDefaultRecord(CPasswordStore::kService), shipped);
  EXPECT_TRUE(CPasswordStore::CheckPassword(CPasswordStore::kService, "site-svc-pw"));
  EXPECT_FALSE(CPasswordStore::CheckPassword(CPasswordStore::kManager, "site-svc-pw"));
}

TEST_F(DefaultPasswordCommand, RefusesWhatItCannotStore)
{
  // Exit code 2 means the level was not recognised, 1 that the password was refused. The
  // sixteen-character row is one over the limit, and "pw\n" ends before the second entry.
  const struct {
    const char* level;
    std::string input;
    int exitCode;
    const char* says;
  } cases[] = {
    {"", "pw\npw\n", 2, "manager|service"},
    {"admin", "pw\npw\n", 2, "manager|service"},
    {"manager", "pw\npW\n", 1, "differ"},
    {"manager", "\n\n", 1, "1 to 15"},
    {"manager", "0123456789ABCDEF\n0123456789ABCDEF\n", 1, "1 to 15"},
    {"manager", "pw\n", 1, "No password"},
    {"manager", "", 1, "No password"},
  };
  const std::string shipped = CPasswordStore::GetDefaultRecord(CPasswordStore::kManager);
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(SetDefaultPasswordCommand(c.level, in, out), c.exitCode) << c.level << ' ' << c.input;
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    // A refusal must leave the record as it was, so the shipped default is still the one found.
    EXPECT_EQ(CPasswordStore::GetDefaultRecord(CPasswordStore::kManager), shipped);
  }
}

} // namespace
