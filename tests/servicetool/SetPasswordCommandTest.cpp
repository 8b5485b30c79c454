// The administrator's command that gives the service tool its own password:
// only a named password typed twice alike is stored, as a hash, and the
// other password stays as it was.
#include "ServiceToolTestSupport.h"

#include "servicetool/core/PasswordStore.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/SetPasswordCommand.h"

#include <sstream>
#include <string>

using namespace sttest;

class SetPassword : public ServiceToolTest
{
};

TEST_F(SetPassword, StoresTheHashOfAPasswordTypedTwiceAlike)
{
  // The first line ends in \r\n and the second in \n, so the two match only if the line ending is
  // left out of the password.
  std::istringstream in("bench-7 pw\r\nbench-7 pw\n");
  std::ostringstream out;
  EXPECT_EQ(setPasswordCommand(QStringLiteral("mac"), in, out), 0);
  // Neither the output nor the stored record may show the typed text.
  EXPECT_EQ(out.str().find("bench-7"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("stored"), std::string::npos) << out.str();
  const QString record = ServiceSettings::getSetting(ServiceSettings::Passwords, PasswordStore::macPassword, QString());
  EXPECT_FALSE(record.contains(QStringLiteral("bench")));
  EXPECT_TRUE(PasswordStore::verify(PasswordStore::macPassword, QStringLiteral("bench-7 pw")));
  EXPECT_FALSE(PasswordStore::verify(PasswordStore::startupPassword, QStringLiteral("bench-7 pw")));
}

TEST_F(SetPassword, RefusesWhatItCannotStoreAndKeepsTheOldPassword)
{
  // Exit code 2 stands for a name that is not accepted, and "Startup" shows that case counts; 1
  // stands for a password that is refused. A single line of input counts as no password, because
  // the repetition is missing.
  const struct
  {
    const char* which;
    std::string input;
    int exitCode;
    const char* says;
  } cases[] = {
    {"", "pw\npw\n", 2, "startup|mac"},
    {"Startup", "pw\npw\n", 2, "startup|mac"},
    {"startup", "pw\npW\n", 1, "differ"},
    {"startup", "\n\n", 1, "empty"},
    {"startup", "pw\n", 1, "No password"},
    {"startup", "", 1, "No password"},
  };
  PasswordStore::setPassword(PasswordStore::startupPassword, QStringLiteral("before"), 1000);
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(setPasswordCommand(QString::fromLatin1(c.which), in, out), c.exitCode) << c.which << ' ' << c.input;
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    // Checked after every row, so the row that replaced the old password is the one that fails.
    EXPECT_TRUE(PasswordStore::verify(PasswordStore::startupPassword, QStringLiteral("before")));
  }
}
