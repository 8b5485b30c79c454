#include "core/app/RegistryCopy.h"

#include <QSettings>
#include <QStringList>

#include <memory>

namespace {

// The store and group that a root and key path name; null when they name none.
std::unique_ptr<QSettings> OpenKey(HKEY root, const std::string& path)
{
  QSettings::Scope scope;
  switch (root) {
  case HKEY_CURRENT_USER:
    scope = QSettings::UserScope;
    break;
  case HKEY_LOCAL_MACHINE:
    scope = QSettings::SystemScope;
    break;
  default:
    return nullptr;
  }
  const QStringList parts = QString::fromStdString(path).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  if (parts.size() < 3 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
    return nullptr;
  auto settings = std::make_unique<QSettings>(QSettings::defaultFormat(), scope, parts[1], parts[2]);
  // A key is read from its own store only, never through the wider fallbacks.
  settings->setFallbacksEnabled(false);
  const QString group = parts.mid(3).join(QLatin1Char('/'));
  if (!group.isEmpty())
    settings->beginGroup(group);
  return settings;
}

bool Exists(const QSettings& key)
{
  return key.status() == QSettings::NoError && (!key.childKeys().isEmpty() || !key.childGroups().isEmpty());
}

} // namespace

bool RegKeyExists(HKEY root, const char* path)
{
  if (!path)
    return false;
  const std::unique_ptr<QSettings> key = OpenKey(root, path);
  return key && Exists(*key);
}

bool CopyRegistryKey(HKEY sourceRoot, const std::string& sourcePath, HKEY destinationRoot,
                     const std::string& destinationPath)
{
  const std::unique_ptr<QSettings> source = OpenKey(sourceRoot, sourcePath);
  if (!source || !Exists(*source))
    return false;
  const std::unique_ptr<QSettings> destination = OpenKey(destinationRoot, destinationPath);
  if (!destination)
    return false;
  // Everything is read before the first write, so a key copied into one of
  // its own subkeys copies what it held before.
  QList<std::pair<QString, QVariant>> values;
  for (const QString& name : source->allKeys())
    values.append({name, source->value(name)});
  for (const auto& [name, value] : values)
    destination->setValue(name, value);
  destination->sync();
  return destination->status() == QSettings::NoError;
}
