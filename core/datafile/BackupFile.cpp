/*
 * Copies a file before it is overwritten, through one helper that streams it into a QSaveFile, so
 * the target's name gets the new content only on commit. Both entry points count a null path or a
 * missing file as success, since there is nothing to save, and fail on something that exists but
 * is no regular file, such as a folder. CreateBackupFile shows a failure to the user; the wizard
 * variant only returns 0.
 */
#include "core/datafile/BackupFile.h"

#include "core/app/AppCore.h"
#include "core/datafile/FileErrorMsg.h"
#include "core/datafile/FilePaths.h"
#include "platform/file/FileException.h"
#include "platform/prompt/UserPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <string>

namespace {

QString FromPath(const std::string& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }

bool IsFile(const std::string& path) { return QFileInfo(FromPath(path)).isFile(); }

// Copies from to to through a temporary file beside to, which replaces to
// only when the whole copy is written.
bool CopyWhole(const std::string& from, const std::string& to)
{
  QFile source(FromPath(from));
  if (!source.open(QIODevice::ReadOnly))
    return false;
  QSaveFile target(FromPath(to));
  if (!target.open(QIODevice::WriteOnly))
    return false;
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(64 * 1024);
    // An empty chunk before the end means a failed read. Cancelling makes the commit below return
    // false, so read and write failures leave the same way.
    if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
      target.cancelWriting();
      break;
    }
  }
  return target.commit();
}

std::string BackupName(const char* path) { return std::string(path) + ".bak"; }

} // namespace

int CreateBackupFile(const char* path)
{
  if (!path || !QFileInfo::exists(FromPath(path)))
    return 1;
  if (IsFile(path) && CopyWhole(path, BackupName(path)))
    return 1;
  const CFileException generic(CFileException::genericException, -1, path);
  TzMessageBox(GetLangString(4, "couldNotBackupFile", 6125) + "\n" + FileErrorMsg(generic, 0),
               TZ_MB_OK | TZ_MB_ICONSTOP);
  return 0;
}

int CreateWizardFileBackup(const char* path)
{
  if (!path || !QFileInfo::exists(FromPath(path)))
    return 1;
  const std::string folder = GetPath(path) + "Copy";
  if (!QDir().mkpath(FromPath(folder)))
    return 0;
  const std::string firstCopy = folder + "/" + GetNameFromPath(path);
  // A first copy already there is left alone, so later calls renew only the .bak; a failure here
  // returns before the .bak is touched.
  if (!QFileInfo::exists(FromPath(firstCopy)) && !(IsFile(path) && CopyWhole(path, firstCopy)))
    return 0;
  return IsFile(path) && CopyWhole(path, BackupName(path)) ? 1 : 0;
}
