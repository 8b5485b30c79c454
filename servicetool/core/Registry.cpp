/*
 * Maps registry-style key paths onto groups of a QSettings store. A path is split into root and
 * subkey, checked, turned into a group name and joined to the value name with "/". Both typed
 * reads go through readValue and both writes through writeValue, so the two directions accept the
 * same paths and value names. The store is opened afresh for each access, so nothing is held
 * between calls.
 */
#include "servicetool/core/Registry.h"

#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"

#include <QSettings>
#include <QStringList>

#include <array>
#include <utility>

namespace registry {

namespace {

const std::array<std::pair<const char*, RootKey>, 7> rootNames = {{
  {"HKEY_CLASSES_ROOT", RootKey::ClassesRoot},
  {"HKEY_CURRENT_USER", RootKey::CurrentUser},
  {"HKEY_LOCAL_MACHINE", RootKey::LocalMachine},
  {"HKEY_USERS", RootKey::Users},
  {"HKEY_PERFORMANCE_DATA", RootKey::PerformanceData},
  {"HKEY_CURRENT_CONFIG", RootKey::CurrentConfig},
  {"HKEY_DYN_DATA", RootKey::DynData},
}};

QString rootGroup(RootKey root)
{
  for (const auto& [name, key] : rootNames)
    if (key == root)
      return QString::fromLatin1(name);
  return {};
}

// The store's group of a key, or nothing when the subkey path cannot name a
// key (an empty step, or a "/" the store would take as a separator).
std::optional<QString> groupOf(const KeyPath& key)
{
  QString group = rootGroup(key.root);
  if (key.subkey.isEmpty())
    return group;
  for (const QString& step : key.subkey.split(u'\\')) {
    // Under HKEY_LOCAL_MACHINE, "SOFTWARE\TFTPD32" becomes "HKEY_LOCAL_MACHINE/SOFTWARE/TFTPD32";
    // two backslashes in a row leave an empty step and are refused.
    if (step.isEmpty() || step.contains(u'/'))
      return std::nullopt;
    group += u'/' + step;
  }
  return group;
}

bool validValueName(const QString& name)
{
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\');
}

QSettings openStore()
{
  // QSettings cannot be copied or moved, so it has to be built directly in the return statement
  // and not in a named local.
  return QSettings(QSettings::defaultFormat(), QSettings::UserScope, ServiceSettings::organisationName,
                   storeName);
}

// A key exists when it is a root key or holds a value or a subkey.
bool keyExists(QSettings& store, const QString& group, bool isRoot)
{
  if (isRoot)
    return true;
  // The group must be closed again before returning: the caller goes on to use the same store with
  // a full path, which an open group would prefix.
  store.beginGroup(group);
  const bool found = !store.childKeys().isEmpty() || !store.childGroups().isEmpty();
  store.endGroup();
  return found;
}

// The stored value of a readable key, or the read's failure.
std::optional<QVariant> readValue(const QString& keyPath, const QString& valueName, ReadResult& failure)
{
  const KeyPath key = splitKeyPath(keyPath);
  if (key.root == RootKey::None) {
    failure = ReadResult::empty();
    return std::nullopt;
  }
  // Set ahead of the remaining checks, so that each later return without a value reports an error;
  // only an unusable root gives the empty result.
  failure = ReadResult::error();
  const std::optional<QString> group = groupOf(key);
  if (!group || !validValueName(valueName))
    return std::nullopt;
  QSettings store = openStore();
  if (!keyExists(store, *group, key.subkey.isEmpty()))
    return std::nullopt;
  const QVariant value = store.value(*group + u'/' + valueName);
  if (!value.isValid())
    return std::nullopt;
  return value;
}

void writeValue(const QString& keyPath, const QString& valueName, const QVariant& value)
{
  const KeyPath key = splitKeyPath(keyPath);
  if (key.root == RootKey::None || !validValueName(valueName))
    return;
  const std::optional<QString> group = groupOf(key);
  if (!group)
    return;
  QSettings store = openStore();
  store.setValue(*group + u'/' + valueName, value);
  store.sync();
}

} // namespace

ReadResult ReadResult::number(int32_t value)
{
  ReadResult result(Kind::Number);
  result.m_number = value;
  return result;
}

ReadResult ReadResult::text(const QString& value)
{
  ReadResult result(Kind::Text);
  result.m_text = value;
  return result;
}

std::optional<int32_t> ReadResult::toNumber() const
{
  if (m_kind == Kind::Number)
    return m_number;
  return std::nullopt;
}

QString ReadResult::toString() const
{
  switch (m_kind) {
  case Kind::Number:
    return QString::number(m_number);
  case Kind::Text:
    return m_text;
  case Kind::Error:
    return QStringLiteral("Error");
  case Kind::Empty:
    break;
  }
  return {};
}

RootKey rootKeyFromName(const QString& name)
{
  for (const auto& [text, key] : rootNames)
    if (name == QLatin1String(text))
      return key;
  return RootKey::None;
}

KeyPath splitKeyPath(const QString& path)
{
  // The prefix test minds letter case. A path that passes it may still name no root key, such as
  // "HKEY_OTHER", and then gives RootKey::None without a message.
  if (!path.startsWith(QLatin1String("HKEY_")) || path.endsWith(u'\\')) {
    showMessage(QStringLiteral("Incorrect Format:\n\n") + path, MsgIcon::None);
    return {};
  }
  const qsizetype slash = path.indexOf(u'\\');
  if (slash < 0)
    return {rootKeyFromName(path), QString()};
  const RootKey root = rootKeyFromName(path.left(slash));
  if (root == RootKey::None)
    return {};
  return {root, path.mid(slash + 1)};
}

ReadResult getDwordValue(const QString& keyPath, const QString& valueName)
{
  ReadResult failure = ReadResult::empty();
  const std::optional<QVariant> value = readValue(keyPath, valueName, failure);
  if (!value)
    return failure;
  // A number of 4 bytes: signed, or unsigned taken as its signed bits.
  bool ok = false;
  // Going through text reads a stored number and a stored decimal text alike. The 64-bit result
  // leaves room to test the range before narrowing; an empty or non-decimal text clears ok.
  const qlonglong number = value->toString().trimmed().toLongLong(&ok);
  if (!ok || number < INT32_MIN || number > qlonglong(UINT32_MAX))
    return ReadResult::error();
  // Keeps the 32 bits as they are: 4294967295 comes back as -1 and 2147483648 as -2147483648,
  // while 4294967296 was refused above.
  return ReadResult::number(int32_t(uint32_t(number)));
}

ReadResult getStringValue(const QString& keyPath, const QString& valueName)
{
  ReadResult failure = ReadResult::empty();
  const std::optional<QVariant> value = readValue(keyPath, valueName, failure);
  if (!value)
    return failure;
  const QString text = value->toString();
  // A text of 254 UTF-16 units is returned whole; one of 255 is an error and is not cut to fit.
  if (text.size() > maxTextLength)
    return ReadResult::error();
  return ReadResult::text(text);
}

void setDwordValue(const QString& keyPath, const QString& valueName, int32_t value)
{
  // Widening keeps the sign, so -1 is stored as -1 and lies within the range getDwordValue
  // accepts.
  writeValue(keyPath, valueName, QVariant(qlonglong(value)));
}

void setStringValue(const QString& keyPath, const QString& valueName, const QString& value)
{
  writeValue(keyPath, valueName, QVariant(value));
}

} // namespace registry
