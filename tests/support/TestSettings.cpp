/*
 * Creates the process's temporary settings folder on first use and hands out its path.
 */
#include "tests/support/TestSettings.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace tztest {

namespace {
QTemporaryDir& Folder()
{
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tz418-test-XXXXXX"));
  return dir;
}
} // namespace

QString SettingsFolder() { return Folder().path(); }

void ClearAllSettings()
{
  QDir dir(SettingsFolder());
  dir.removeRecursively();
  // removeRecursively deletes the folder itself too, so the same path is made again.
  dir.mkpath(QStringLiteral("."));
}

} // namespace tztest
