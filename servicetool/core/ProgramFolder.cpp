/*
 * Resolves file names against one process-wide override folder, falling back to the folder Qt
 * reports for the running application while that override is empty.
 */
#include "servicetool/core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overrideFolder()
{
  static QString folder;
  return folder;
}
} // namespace

QString programFolder()
{
  if (!overrideFolder().isEmpty())
    return overrideFolder();
  return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { overrideFolder() = folder; }

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }
