/*
 * Exercises the password records that PasswordStore keeps in the Passwords section of
 * ServiceSettings. A record is one string of four fields joined by '$': scheme name, iteration
 * count, base64 salt and derived hash. The tests write through setPassword or saveSetting, check
 * through verify or matchesRecord, and read the raw setting back to see what a check left behind.
 * verify may itself write the shipped default, so the moment at which a test reads the setting
 * matters. makeRecord and matchesRecord work on plain strings, which lets the damage cases run
 * without the settings fixture.
 */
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
    // Has to run before verify, because the first check is what writes the shipped record that is
    // read back below.
    EXPECT_FALSE(ServiceSettings::hasSetting(ServiceSettings::Passwords, name));
    EXPECT_FALSE(PasswordStore::verify(name, QString())) << "an empty password never matches";
    const QString record = ServiceSettings::getSetting(ServiceSettings::Passwords, name, QString());
    EXPECT_EQ(record, PasswordStore::shippedDefault(name));
    const QStringList parts = record.split(u'$');
    // The fields are indexed below, so a wrong count must end the test here instead of reading
    // past the list.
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
  // 1000 is the iteration count written into the record. The check takes the count from there, so
  // a record far below the shipped 100000 or more still matches, and checking must not rewrite it.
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
  // No trimming, case folding or prefix match: a space at either end, a capital L or a missing
  // last letter is enough to refuse.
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
  // The salt travels inside the record, so the first one can still be checked after the setting
  // has been overwritten.
  EXPECT_TRUE(PasswordStore::matchesRecord(first, QStringLiteral("same")));
  EXPECT_TRUE(PasswordStore::matchesRecord(second, QStringLiteral("same")));
}

TEST(PasswordRecords, DamagedRecordsNeverMatch)
{
  const QString good = PasswordStore::makeRecord(QStringLiteral("pw"), QByteArray(16, 's'), 1000);
  // Proves the undamaged record matches; without that, the refusals below could pass for the wrong
  // reason.
  ASSERT_TRUE(PasswordStore::matchesRecord(good, QStringLiteral("pw")));
  const QStringList parts = good.split(u'$');
  // Most rows spoil one field and reuse the good ones. The count 1001 is well formed but derives a
  // different hash, and the hash cut to 8 characters would pass a comparison that stopped at the
  // shorter length.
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

TEST_F(Passwords, ADamagedStoredRecordIsReplacedByTheDefault)
{
  const QString damaged[] = {QString(), QStringLiteral("garbage"), QStringLiteral("pbkdf2-sha256$1000$$"),
                             QStringLiteral("pbkdf2-sha256$120000$l/vFdRz/gDZziOWujwK9Aw==$cxDbt75Z")};
  for (const QString& name : {PasswordStore::startupPassword, PasswordStore::macPassword}) {
    for (const QString& record : damaged) {
      SCOPED_TRACE(qPrintable(name + u' ' + record));
      ServiceSettings::saveSetting(ServiceSettings::Passwords, name, record);
      // True means the record was replaced. The second call below finds the default intact and
      // returns false.
      EXPECT_TRUE(PasswordStore::restoreIfDamaged(name));
      EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::Passwords, name, QString()),
                PasswordStore::shippedDefault(name));
      EXPECT_FALSE(PasswordStore::restoreIfDamaged(name)) << "restored once";
    }
  }
  // A check meets a damaged record too: the default takes its place, and the
  // password that was damaged no longer matches.
  PasswordStore::setPassword(PasswordStore::macPassword, QStringLiteral("own one"), 1000);
  const QString own = ServiceSettings::getSetting(ServiceSettings::Passwords, PasswordStore::macPassword, QString());
  EXPECT_FALSE(PasswordStore::restoreIfDamaged(PasswordStore::macPassword)) << "a readable record stays";
  // Losing three characters at the end leaves the first three fields whole, so the damage lies in
  // the hash alone.
  ServiceSettings::saveSetting(ServiceSettings::Passwords, PasswordStore::macPassword, own.left(own.size() - 3));
  EXPECT_FALSE(PasswordStore::verify(PasswordStore::macPassword, QStringLiteral("own one")));
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::Passwords, PasswordStore::macPassword, QString()),
            PasswordStore::shippedDefault(PasswordStore::macPassword));
}
