// The service tool's per-user settings: texts under the application name
// "ZivaRUVIda", in sections and keys of fixed names. Booleans are stored as
// "True" or "False". Nothing is written at closing; each feature writes its
// own keys when the user changes them.
#pragma once

#include <QString>
#include <optional>

namespace ServiceSettings {

inline const QString applicationName = QStringLiteral("ZivaRUVIda");
inline const QString organisationName = QStringLiteral("PeltoRundax");

// Sections and keys.
inline const QString IpStores = QStringLiteral("IpStores");
inline const QString currIpString = QStringLiteral("currIpString");
inline const QString newIpString = QStringLiteral("newIpString");
inline const QString newMakString = QStringLiteral("newMakString");
inline const QString fileSetting = QStringLiteral("fileSetting");
inline const QString configString = QStringLiteral("configString");
inline const QString optionSetting = QStringLiteral("optionSetting");
inline const QString viewPref = QStringLiteral("viewPref");
inline const QString modemEnabled = QStringLiteral("modemEnabled");
inline const QString labelsEnabled = QStringLiteral("labelsEnabled");
inline const QString receiptsEnabled = QStringLiteral("receiptsEnabled");
inline const QString displayBmpsEnabled = QStringLiteral("displayBmpsEnabled");
inline const QString temperatureUnitsC = QStringLiteral("temperatureUnitsC");
inline const QString lastDir = QStringLiteral("lastDir");
inline const QString dialogHexDir = QStringLiteral("dialogHexDir");
inline const QString dialogUbootDir = QStringLiteral("dialogUbootDir");
inline const QString dialogDir = QStringLiteral("dialogDir");
inline const QString MemDump = QStringLiteral("MemDump");
inline const QString StartAddr = QStringLiteral("StartAddr");
inline const QString BytesCount = QStringLiteral("BytesCount");
inline const QString ColsCount = QStringLiteral("ColsCount");
inline const QString VariableName = QStringLiteral("VariableName");
inline const QString MapFileName = QStringLiteral("MapFileName");
// Password hashes (PBKDF2 records, see PasswordStore).
inline const QString Passwords = QStringLiteral("Passwords");
// Off by default and in no window: simulated scales on 127.x addresses count,
// and discovery then sends on the loopback network only.
inline const QString Communications = QStringLiteral("Communications");
inline const QString allowLoopback = QStringLiteral("Allow Loopback");

// The default of every fixed key; the empty text for keys without one.
// History keys of "MemDump" ("VariableName 0".."7", "MapFileName 0".."7")
// are answered too.
QString defaultValue(const QString& section, const QString& key);

// The stored text, or def when the key or its section is absent.
QString getSetting(const QString& section, const QString& key, const QString& def);
// The stored text, or the key's default.
QString getSetting(const QString& section, const QString& key);
void saveSetting(const QString& section, const QString& key, const QString& value);
bool hasSetting(const QString& section, const QString& key);

// The "Communications"/"Allow Loopback" switch.
bool loopbackAllowed();

QString booleanText(bool value);
// "True"/"False" in any letter case, or a number (0 false, any other true);
// nothing for a text that is neither.
std::optional<bool> toBoolean(const QString& text);

} // namespace ServiceSettings
