// The tool's passwords (the start-up password and the MAC address password)
// live in the per-user settings, section "Passwords", as salted PBKDF2-SHA256
// records: "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>". No
// password is held in the clear anywhere: the program ships only the records
// of the default passwords and writes them to the store the first time a
// check finds none there. A record that cannot be read (empty or damaged)
// is taken as missing: the shipped default is written in its place, so the
// engineer is never locked out by a broken settings store.
#pragma once

#include <QByteArray>
#include <QString>

namespace PasswordStore {

inline const QString startupPassword = QStringLiteral("startupPassword");
inline const QString macPassword = QStringLiteral("macPassword");

// New records use defaultIterations; stored records are accepted up to
// maxIterations, so a tampered store cannot stall the tool.
constexpr int defaultIterations = 120000;
constexpr int maxIterations = 10000000;

// Whether typed is the named password (exactly, letter case included).
bool verify(const QString& name, const QString& typed);
// Stores a new record for the named password with a fresh random salt.
void setPassword(const QString& name, const QString& password,
                 int iterations = defaultIterations);
// Writes the shipped default record when the store holds none for the name.
void ensureStored(const QString& name);
// Writes the shipped default record over a stored record that cannot be
// read; true when it did (the caller says so to the engineer).
bool restoreIfDamaged(const QString& name);
// Whether a record has the form of one (it may still not match).
bool isReadableRecord(const QString& record);

QString makeRecord(const QString& password, const QByteArray& salt, int iterations);
bool matchesRecord(const QString& record, const QString& typed);
// The shipped record of a default password, or empty for an unknown name.
QString shippedDefault(const QString& name);

} // namespace PasswordStore
