/*
 * Keeps the tool's settings as text in the user's QSettings store, addressed by section and key.
 * Reading without an explicit fallback takes it from defaultValue; a default is returned but not
 * written to the store. Flags are stored as the words from booleanText and read back with
 * toBoolean, which also accepts numbers.
 */
#include "servicetool/core/ServiceSettings.h"

#include "servicetool/core/FixedAddresses.h"

#include <QLocale>
#include <QSettings>

namespace ServiceSettings {

namespace {

// The slash makes the section a QSettings group.
QString settingPath(const QString& section, const QString& key) { return section + u'/' + key; }

QString memDumpHistoryDefault(const QString& key)
{
  // Map files of the scale's builds, most used first; 6 and 7 are empty.
  static const char* const maps[] = {
    "\\veldra\\lite\\build\\torapp.map",  "\\veldra\\lite\\build\\torapplt.map",
    "\\veldra\\lite\\build\\vldapp.map",  "\\veldra\\lite\\build\\torboot.map",
    "\\veldra\\lite\\build\\torootlt.map", "\\veldra\\lite\\build\\vldboot.map"};
  // The blank belongs to the prefix: the map file key followed by " 2" gives the third path, while
  // the bare key does not match and is handled by defaultValue.
  const QString prefix = MapFileName + u' ';
  if (!key.startsWith(prefix))
    return {};
  bool ok = false;
  const int entry = key.mid(prefix.size()).toInt(&ok);
  // Keeps the index inside the table: 0 to 5 pass, while -1, 6 or a rest that is not a number give
  // an empty text.
  if (!ok || entry < 0 || entry >= int(std::size(maps)))
    return {};
  return QString::fromLatin1(maps[entry]);
}

} // namespace

QString defaultValue(const QString& section, const QString& key)
{
  if (section == IpStores) {
    if (key == currIpString)
      return FixedAddresses::defaultScaleAddress;
    if (key == newIpString)
      return FixedAddresses::defaultNewScaleAddress;
    if (key == newMakString)
      return FixedAddresses::defaultMacText;
  }
  if (section == optionSetting) {
    if (key == viewPref || key == displayBmpsEnabled || key == temperatureUnitsC)
      return booleanText(true);
    if (key == modemEnabled || key == labelsEnabled || key == receiptsEnabled)
      return booleanText(false);
  }
  if (section == MemDump) {
    if (key == StartAddr)
      return QStringLiteral("00000000");
    if (key == BytesCount)
      return QStringLiteral("64");
    if (key == ColsCount)
      return QStringLiteral("16");
    // The bare key, the current map file, starts out as entry 0 of the history.
    if (key == MapFileName)
      return memDumpHistoryDefault(MapFileName + QStringLiteral(" 0"));
    return memDumpHistoryDefault(key);
  }
  return {};
}

QString getSetting(const QString& section, const QString& key, const QString& def)
{
  QSettings store(QSettings::defaultFormat(), QSettings::UserScope, organisationName, applicationName);
  const QVariant value = store.value(settingPath(section, key));
  // Validity tells a missing key from one stored as empty text: the empty text is returned as it
  // is, and only a missing key yields def.
  return value.isValid() ? value.toString() : def;
}

QString getSetting(const QString& section, const QString& key)
{
  return getSetting(section, key, defaultValue(section, key));
}

void saveSetting(const QString& section, const QString& key, const QString& value)
{
  // The store lives for this call, and its destructor writes out the pending change.
  QSettings store(QSettings::defaultFormat(), QSettings::UserScope, organisationName, applicationName);
  store.setValue(settingPath(section, key), value);
}

bool hasSetting(const QString& section, const QString& key)
{
  QSettings store(QSettings::defaultFormat(), QSettings::UserScope, organisationName, applicationName);
  return store.contains(settingPath(section, key));
}

QString booleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<bool> toBoolean(const QString& text)
{
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
    return false;
  bool ok = false;
  // The C locale keeps the decimal point independent of the user's language. "0" gives false, "-1"
  // gives true, and "yes" or an empty text gives no value.
  const double number = QLocale::c().toDouble(trimmed, &ok);
  if (!ok)
    return std::nullopt;
  return number != 0.0;
}

bool loopbackAllowed()
{
  // A stored text that toBoolean cannot read counts as not allowed, the same as a missing setting.
  return toBoolean(getSetting(Communications, allowLoopback, QStringLiteral("False"))).value_or(false);
}

} // namespace ServiceSettings
