/*
 * Keeps each password in the settings as a text record of scheme, iteration count, salt and
 * derived key, from which a typed password is checked by deriving the key again. verify first
 * makes sure that a readable record exists, filling in the shipped one where needed, then reads
 * the record and compares. setPassword replaces the record with one made from a new salt. The
 * count and salt travel inside the record, so records made with different counts can stand side by
 * side.
 */
#include "servicetool/core/PasswordStore.h"

#include "servicetool/core/ServiceSettings.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace PasswordStore {

namespace {

// Changing this name or keyLength makes existing records unreadable, the shipped ones included,
// because parseRecord insists on both.
const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int keyLength = 32;
constexpr int saltLength = 16;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                            iterations, keyLength);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
  if (a.size() != b.size())
    return false;
  // Collects the differing bits of all positions: one pair such as 0x41 and 0x40 leaves bit 0 set,
  // and no later pair can clear it.
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

} // namespace

// "$" does not occur in Base64, so parseRecord can split the result into exactly four parts. The
// count must lie between 1 and maxIterations, or the record cannot be read back.
QString makeRecord(const QString& password, const QByteArray& salt, int iterations)
{
  return scheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) +
         u'$' + QString::fromLatin1(derive(password, salt, iterations).toBase64());
}

namespace {

struct Record
{
  int iterations = 0;
  QByteArray salt;
  QByteArray key;
};

std::optional<Record> parseRecord(const QString& record)
{
  const QStringList parts = record.split(u'$');
  if (parts.size() != 4 || parts[0] != scheme)
    return std::nullopt;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  // The time to derive a key grows with the count, so the upper limit also bounds how long a
  // damaged record can hold up a check.
  if (!ok || iterations < 1 || iterations > maxIterations)
    return std::nullopt;
  // Decoding stops at the first invalid character instead of skipping it, so a garbled salt or key
  // is reported as unreadable rather than as a wrong password.
  const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
  const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
  if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != keyLength)
    return std::nullopt;
  return Record{iterations, salt.decoded, key.decoded};
}

} // namespace

bool isReadableRecord(const QString& record)
{
  return parseRecord(record).has_value();
}

bool matchesRecord(const QString& record, const QString& typed)
{
  const std::optional<Record> parsed = parseRecord(record);
  // An unreadable record matches nothing, and no key is derived for it.
  return parsed && sameBytes(derive(typed, parsed->salt, parsed->iterations), parsed->key);
}

QString shippedDefault(const QString& name)
{
  // Records of the default passwords, made once with a random salt; the
  // passwords themselves are not part of the program.
  if (name == startupPassword)
    return QStringLiteral(
        "pbkdf2-sha256$120000$l/vFdRz/gDZziOWujwK9Aw==$cxDbt75ZkKg4o32Rbuf8xPdpsRFqfQyUwyE6pNnzqFE=");
  if (name == macPassword)
    return QStringLiteral(
        "pbkdf2-sha256$120000$UiZWqdu/pDgu1QuJdt9+sw==$S80uF61ztrqxw7QQPzTLh5IrIllgaWzFLljP3qiIGcA=");
  // A name without a default gives an empty text, which both callers below take as nothing to
  // store.
  return {};
}

void ensureStored(const QString& name)
{
  // An existing record is left alone, even a damaged one, so a password the user has set survives
  // later calls.
  if (ServiceSettings::hasSetting(ServiceSettings::Passwords, name))
    return;
  const QString record = shippedDefault(name);
  if (!record.isEmpty())
    ServiceSettings::saveSetting(ServiceSettings::Passwords, name, record);
}

// True means that an unreadable record was replaced. A record that was merely absent is filled in
// by ensureStored first, then reads well and gives false.
bool restoreIfDamaged(const QString& name)
{
  ensureStored(name);
  const QString record = shippedDefault(name);
  if (record.isEmpty() ||
      isReadableRecord(ServiceSettings::getSetting(ServiceSettings::Passwords, name, QString())))
    return false;
  ServiceSettings::saveSetting(ServiceSettings::Passwords, name, record);
  return true;
}

bool verify(const QString& name, const QString& typed)
{
  restoreIfDamaged(name);
  return matchesRecord(ServiceSettings::getSetting(ServiceSettings::Passwords, name, QString()),
                       typed);
}

void setPassword(const QString& name, const QString& password, int iterations)
{
  // The bytes start undefined and are all overwritten by the system generator on the next line.
  // With a new salt each time, setting the same password twice gives two different records.
  QByteArray salt(saltLength, Qt::Uninitialized);
  QRandomGenerator::system()->generate(salt.begin(), salt.end());
  ServiceSettings::saveSetting(ServiceSettings::Passwords, name,
                               makeRecord(password, salt, iterations));
}

} // namespace PasswordStore
