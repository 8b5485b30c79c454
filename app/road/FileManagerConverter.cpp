#include "app/road/FileManagerConverter.h"

#include "convert/framework/FileConvert.h"
#include "core/datafile/BackupFile.h"
#include "core/datafile/DCUError.h"

#include <QFileInfo>

#include <cstdio>

CFileManagerConverter::CFileManagerConverter(CGradProgressCtrl* progress) : m_progress(progress) {}

CFileManagerConverter::~CFileManagerConverter() = default;

int CFileManagerConverter::Fail(const CFileConvert& convert)
{
  m_error.clear();
  convert.DisplayLastError(&m_error);
  return -6;
}

int CFileManagerConverter::Convert(const ConvertJob& job, IFileManagerDocs& docs)
{
  m_error.clear();
  m_current.reset();
  // Both stages work on a file beside the target, which replaces the target
  // only when the conversion succeeded: a failed save keeps the old file.
  const std::string work = job.path + kWorkSuffix;
  std::remove(work.c_str());
  const int result = ConvertWorkFile(job, docs, work);
  // A file the user named that is there already is kept as a backup first.
  if (result == 0 && job.overwrite && QFileInfo(QString::fromStdString(job.path)).isFile())
    CreateBackupFile(job.path.c_str());
  if (result == 0 && std::rename(work.c_str(), job.path.c_str()) != 0) {
    m_error = job.path;
    std::remove(work.c_str());
    return -6;
  }
  std::remove(work.c_str());
  return result;
}

int CFileManagerConverter::ConvertWorkFile(const ConvertJob& job, IFileManagerDocs& docs, const std::string& work)
{
  const auto letter = static_cast<BYTE>(job.fileType);
  // Written as the editors hold the data: their generation and scale type.
  m_current = std::make_unique<CFileConvert>(std::string(), work, job.editorVersion, job.editorScaleType,
                                             static_cast<BYTE>(job.endian));
  m_current->SetFileOutput(letter, m_progress, job.overwrite);
  m_current->SetSaveLoadTypes(job.flags);
  docs.LoadInto(*m_current, job.flags);
  if (!m_current->CreateFileA())
    return Fail(*m_current);

  // Then brought to the scale's generation in place.
  m_current = std::make_unique<CFileConvert>(work, work, job.targetVersion, job.targetScaleType, 'N');
  m_current->SetProgress(m_progress);
  m_current->SuppressDialogs(1);
  m_current->DisableBackups();
  if (m_current->Create(0, kConvertLetters))
    return 0;
  switch (m_current->GetLastError()) {
  case DCUERR_FILE_UP_TO_DATE:
    // Already of the target generation: nothing to convert.
    return 0;
  case DCUERR_UNSUPPORTED_FILETYPE:
    Fail(*m_current);
    return -3;
  default:
    return Fail(*m_current);
  }
}

void CFileManagerConverter::Stop()
{
  if (m_current)
    m_current->QuitProcessing();
}
