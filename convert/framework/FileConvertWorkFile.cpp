/*
 * Reserves a randomly named file next to the target and renames it over the target on request. The
 * constructor leaves the path empty when it gets no file, and both copying and committing refuse
 * to run in that case. Copying is optional, since a caller can also write to the path itself
 * before committing. The committed flag is set only after the rename, and it tells the destructor
 * that nothing is left to remove.
 */
#include "convert/framework/FileConvertWorkFile.h"

#include "core/datafile/BackupFile.h"
#include "platform/file/File.h"
#include "platform/file/FileException.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

constexpr int kNameAttempts = 64;

} // namespace

CFileConvertWorkFile::CFileConvertWorkFile(const std::string& target) : m_target(target)
{
  const QString base = QString::fromStdString(target);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The random number is padded to eight hex digits: target "a.dat" and 0x1f give
    // "a.dat.0000001f.cnv".
    const QString name =
      QStringLiteral("%1.%2.cnv").arg(base).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile file(name);
    // NewOnly: never reuse a file that is already there.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      m_path = name.toStdString();
      return;
    }
    if (!QFileInfo(name).exists())
      return; // the folder refuses new files
  }
}

CFileConvertWorkFile::~CFileConvertWorkFile()
{
  if (!m_committed && !m_path.empty())
    QFile::remove(QString::fromStdString(m_path));
}

bool CFileConvertWorkFile::CopyFromTarget()
{
  if (m_path.empty())
    return false;
  QFile source(QString::fromStdString(m_target));
  QFile copy(QString::fromStdString(m_path));
  if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  char buffer[64 * 1024];
  for (;;) {
    const qint64 got = source.read(buffer, sizeof buffer);
    if (got < 0)
      return false;
    if (got == 0)
      break;
    if (copy.write(buffer, got) != got)
      return false;
  }
  // Closing flushes what is still buffered, so a write error that shows up only here still fails
  // the copy.
  copy.close();
  return copy.error() == QFileDevice::NoError;
}

bool CFileConvertWorkFile::Commit(bool backup)
{
  if (m_path.empty() || m_committed)
    return false;
  const QString target = QString::fromStdString(m_target);
  if (QFileInfo::exists(target)) {
    QFile::setPermissions(QString::fromStdString(m_path), QFile::permissions(target));
    // Only a file that is there before is kept: the one about to be replaced.
    if (backup)
      CreateBackupFile(m_target.c_str());
  }
  try {
    CFile::Rename(m_path, m_target);
  } catch (const CFileException&) {
    return false;
  }
  m_committed = true;
  return true;
}
