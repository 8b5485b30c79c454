/*
 * Reads the folder setting anew for each call and creates the folder on the way, so even asking
 * for a file name leaves a folder ready to write to.
 */
#include "servicetool/network/DataFolder.h"

#include "servicetool/core/ServiceSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace DataFolder {

QString settingKey() { return QStringLiteral("dataFolder"); }

QString path()
{
  QString folder = ServiceSettings::getSetting(ServiceSettings::fileSetting, settingKey(), QString());
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  return folder;
}

QString file(const QString& name) { return QDir(path()).filePath(name); }

} // namespace DataFolder
