#include "ServiceToolTestSupport.h"

#include "servicetool/core/PasswordStore.h"
#include "servicetool/core/ServiceSettings.h"

#include <QStringList>

using namespace sttest;

class Passwords : public ServiceToolTest
{
};

TEST_F(Passwords, FirstCheckStoresTheShippedHashNotThePassword)
{
  for (const QString& name : {PasswordStore::startupPassword, PasswordStore::macPassword}) {
    EXPECT_FALSE(ServiceSettings::hasSetting(ServiceSettings::Passwords, name));
    EXPECT_FALSE(PasswordStore::verify(name, QString())) << "an empty password never matches";
    const QString record = ServiceSettings::getSetting(ServiceSettings::Passwords, name, QString());
    EXPECT_EQ(record, PasswordStore::shippedDefault(name));
    const QStringList parts = record.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_GE(parts[1].toInt(), 100000);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16) << "salted";
  }
  EXPECT_NE(PasswordStore::shippedDefault(PasswordStore::startupPassword),
            PasswordStore::shippedDefault(PasswordStore::macPassword));
}

TEST_F(Passwords, StoredPasswordIsUntouchedByLaterChecks)
{
  PasswordStore::setPassword(PasswordStore::startupPassword, QStringLiteral("Secret one"), 1000);
  const QString record =
      ServiceSettings::getSetting(ServiceSettings::Passwords, PasswordStore::startupPassword, QString());
  EXPECT_FALSE(record.contains(QStringLiteral("Secret")));
  EXPECT_TRUE(PasswordStore::verify(PasswordStore::startupPassword, QStringLiteral("Secret one")));
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::Passwords, PasswordStore::startupPassword, QString()),
            record);
}

TEST_F(Passwords, OnlyTheExactTextMatches)
{
  PasswordStore::setPassword(PasswordStore::macPassword, QStringLiteral("lowercase"), 1000);
  const struct
  {
    const char* typed;
    bool accepted;
  } cases[] = {{"lowercase", true}, {"Lowercase", false}, {"lowercase ", false},
               {" lowercase", false}, {"", false},        {"lowercas", false}};
  for (const auto& c : cases)
    EXPECT_EQ(PasswordStore::verify(PasswordStore::macPassword, QString::fromLatin1(c.typed)), c.accepted)
        << '"' << c.typed << '"';
}

TEST_F(Passwords, SameTextTwiceGivesDifferentRecords)
{
  PasswordStore::setPassword(PasswordStore::macPassword, QStringLiteral("same"), 1000);
  const QString first = ServiceSettings::getSetting(ServiceSettings::Passwords, PasswordStore::macPassword, QString());
  PasswordStore::setPassword(PasswordStore::macPassword, QStringLiteral("same"), 1000);
  const QString second = ServiceSettings::getSetting(ServiceSettings::Passwords, PasswordStore::macPassword, QString());
  EXPECT_NE(first, second) << "a fresh salt each time";
  EXPECT_TRUE(PasswordStore::matchesRecord(first, QStringLiteral("same")));
  EXPECT_TRUE(PasswordStore::matchesRecord(second, QStringLiteral("same")));
}

TEST(PasswordRecords, DamagedRecordsNeverMatch)
{
  const QString good = PasswordStore::makeRecord(QStringLiteral("pw"), QByteArray(16, 's'), 1000);
  ASSERT_TRUE(PasswordStore::matchesRecord(good, QStringLiteral("pw")));
  const QStringList parts = good.split(u'$');
  const QString damaged[] = {
    QString(),
    QStringLiteral("pw"),
    QStringLiteral("md5$1000$") + parts[2] + u'$' + parts[3],
    QStringLiteral("pbkdf2-sha256$0$") + parts[2] + u'$' + parts[3],
    QStringLiteral("pbkdf2-sha256$999999999$") + parts[2] + u'$' + parts[3],
    QStringLiteral("pbkdf2-sha256$x$") + parts[2] + u'$' + parts[3],
    QStringLiteral("pbkdf2-sha256$1000$$") + parts[3],
    QStringLiteral("pbkdf2-sha256$1000$") + parts[2] + QStringLiteral("$*not base64*"),
    QStringLiteral("pbkdf2-sha256$1000$") + parts[2] + u'$' + parts[3].left(8),
    QStringLiteral("pbkdf2-sha256$1001$") + parts[2] + u'$' + parts[3],
    good + QStringLiteral("$extra"),
  };
  for (const QString& record : damaged)
    EXPECT_FALSE(PasswordStore::matchesRecord(record, QStringLiteral("pw"))) << qPrintable(record);
}
