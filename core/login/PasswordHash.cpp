/*
 * Makes and checks the text records that stand in for passwords. MakeRecord draws a salt, derives
 * a key and joins the parts with '$'; Verify parses a record, derives a key again with the
 * record's own salt and count, and compares the two. Parse is the one gate for stored text and
 * serves IsWellFormed too, so a format change has to be made in MakeRecord and Parse together. The
 * iteration count for new records is shared by the whole process.
 */
#include "core/login/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

namespace {

// Written into new records and required by Parse, so changing it makes existing records
// unreadable. It has to agree with kAlgorithm.
constexpr const char* kScheme = "pbkdf2-sha256";
constexpr QCryptographicHash::Algorithm kAlgorithm = QCryptographicHash::Sha256;

std::atomic<int> g_iterations{CPasswordHash::kDefaultIterations};

struct Record {
  int iterations = 0;
  QByteArray salt;
  QByteArray key;
};

std::optional<QByteArray> StrictBase64(const QByteArray& text)
{
  // Without the abort option Qt skips characters that are not base64, and damaged text would still
  // decode to something.
  QByteArray::FromBase64Result decoded =
    QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return std::nullopt;
  return std::move(decoded.decoded);
}

std::optional<Record> Parse(const std::string& text)
{
  // The longest valid record is well below the limit: 13 characters of scheme, 7 digits, 44 for a
  // 32-byte salt, 44 for the key and 3 separators make 111.
  if (text.size() > CPasswordHash::kMaxRecordChars)
    return std::nullopt;
  const QList<QByteArray> parts = QByteArray(text.data(), static_cast<qsizetype>(text.size())).split('$');
  if (parts.size() != 4 || parts[0] != kScheme)
    return std::nullopt;
  // Digits only: no sign, no blanks, no leading zero, at most seven of them.
  const QByteArray& count = parts[1];
  // Seven digits hold the maximum of 1000000 and cannot overflow toInt; the range check below then
  // rejects values such as 9999999.
  if (count.isEmpty() || count.size() > 7 || count[0] == '0' ||
      !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  Record record;
  record.iterations = count.toInt();
  if (record.iterations < CPasswordHash::kMinIterations || record.iterations > CPasswordHash::kMaxIterations)
    return std::nullopt;
  const std::optional<QByteArray> salt = StrictBase64(parts[2]);
  const std::optional<QByteArray> key = StrictBase64(parts[3]);
  if (!salt || !key || salt->size() < qsizetype(CPasswordHash::kMinSaltBytes) ||
      salt->size() > qsizetype(CPasswordHash::kMaxSaltBytes) || key->size() != qsizetype(CPasswordHash::kKeyBytes))
    return std::nullopt;
  record.salt = *salt;
  record.key = *key;
  return record;
}

QByteArray Derive(const std::string& password, const QByteArray& salt, int iterations)
{
  return QPasswordDigestor::deriveKeyPbkdf2(kAlgorithm,
                                            QByteArray(password.data(), static_cast<qsizetype>(password.size())),
                                            salt, iterations, CPasswordHash::kKeyBytes);
}

// Takes as long for a near miss as for a far one.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
  // Verify does not leave here: Parse admits only 32-byte keys and Derive makes keys of the same
  // length.
  if (a.size() != b.size())
    return false;
  // Differing bits are collected over the whole array instead of stopping at the first mismatch,
  // which would reveal its position through the time taken.
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

} // namespace

std::string CPasswordHash::MakeRecord(const std::string& password)
{
  // The generator fills whole 32-bit words, so the salt size must be a multiple of 4; 16 bytes are
  // 4 words.
  static_assert(kSaltBytes % sizeof(quint32) == 0);
  std::array<quint32, kSaltBytes / sizeof(quint32)> words{};
  QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
  const QByteArray salt(reinterpret_cast<const char*>(words.data()), static_cast<qsizetype>(kSaltBytes));
  // Read once, so the count written in the record is the one the key was derived with even if
  // SetIterations runs meanwhile.
  const int iterations = GetIterations();
  const QByteArray key = Derive(password, salt, iterations);
  const QByteArray record = QByteArray(kScheme) + '$' + QByteArray::number(iterations) + '$' + salt.toBase64() +
                            '$' + key.toBase64();
  return record.toStdString();
}

bool CPasswordHash::Verify(const std::string& record, const std::string& password)
{
  const std::optional<Record> parsed = Parse(record);
  // A malformed record gives false before any key is derived.
  return parsed && SameBytes(Derive(password, parsed->salt, parsed->iterations), parsed->key);
}

bool CPasswordHash::IsWellFormed(const std::string& record) { return Parse(record).has_value(); }

int CPasswordHash::SetIterations(int iterations)
{
  // Out-of-range values are pulled to the nearest bound, so 10 becomes 1000. The exchange returns
  // the old count in one atomic step, and a caller can put it back later.
  return g_iterations.exchange(std::clamp(iterations, kMinIterations, kMaxIterations));
}

int CPasswordHash::GetIterations() { return g_iterations.load(); }
