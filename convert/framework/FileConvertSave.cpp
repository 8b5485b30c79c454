// Writing files: from an editor's bucket (one road for every data kind; each
// kind's bucket overload hands in how its family takes the bucket), or in
// steps (CreateFileType / SetFileOutput, then SaveDataToFile or CreateFileA).
// The file is written in the editor's generation and stepped to the target;
// the out-name changes only when both succeed.
#include "convert/framework/FileConvert.h"

#include "convert/framework/Conv.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

#include <QFileInfo>

int CFileConvert::SaveBucketToFile(BYTE letter, int index, int scaleType, const BucketFiller& fill)
{
  // The passes note settings as they read: one store for the whole road.
  const tz::CProfileHold settings(Settings());
  BeginRoad();
  m_action = GetConversionAction(m_scaleType);
  SetHeaderParams(letter, GetInHeaderTypeBasedOnAction(), index);
  SetupProgressDlg();
  LoadConversionClass(index);
  if (!m_converter) {
    SetLastError(DCUERR_UNSUPPORTED_VERSION);
    CloseProgressDlg();
    return 0;
  }
  if (fill)
    fill(*m_converter);
  m_acceptedLetters.assign(1, static_cast<char>(letter));

  m_scaleType = scaleType;
  const conv::DataKindRow* kind = conv::FindDataKind(static_cast<char>(letter));
  if (kind && kind->bucketSetsKindFlags)
    m_converter->SetDataKindFlags(m_saveLoadTypes);
  m_converter->SetHeaderParamsAll(letter, GetOutHeaderType(m_action), index);
  m_converter->SetOutputParamsAll(static_cast<char>(GetOutputEndian()), GetProgress(), 0);

  const int result = SaveThenMatch([this, letter](const std::string& path) {
    const int saved = m_converter->OpenFileToSaveTo(path.c_str(), letter, GetProgress(), 0);
    // The editor's generation is written; the passes step down from it.
    m_downgrade = 1;
    return saved;
  });
  if (!result)
    CloseProgressDlg();
  return result;
}

bool CFileConvert::CreateFileType(BYTE letter)
{
  // Read-only also when the user may write anything (the write bits are the
  // file's read-only mark).
  const QFileInfo out(QString::fromStdString(m_outName));
  constexpr QFile::Permissions kWriteBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  if (!m_outName.empty() && out.exists() && (!out.isWritable() || !(out.permissions() & kWriteBits))) {
    SetLastError(DCUERR_FILE_NOT_OPENED, DCUERR_TARGET_NOT_WRITTEN);
    return false;
  }
  SetFileType(letter);
  SetHeaderParams(letter, m_scaleType, m_targetIndex);
  LoadConversionClass(m_targetIndex);
  m_acceptedLetters.assign(1, static_cast<char>(letter));
  return true;
}

void CFileConvert::SetFileOutput(BYTE letter, CGradProgressCtrl* progress, bool backups)
{
  if (!backups)
    m_backupsDisabled = 1;
  m_suppressDialogs = 1;
  SetProgress(progress);
  SetHeaderParams(letter, m_scaleType, m_targetIndex);
  LoadConversionClass(m_targetIndex);
  if (!m_converter)
    return;
  m_converter->SetHeaderParamsAll(letter, m_scaleType, m_targetIndex);
  m_converter->SetOutputParamsAll(static_cast<char>(GetOutputEndian()), progress, 0);
}

bool CFileConvert::SaveDataToFile()
{
  const tz::CProfileHold settings(Settings());
  BeginRoad();
  if (!m_converter) {
    SetLastError(DCUERR_UNSUPPORTED_VERSION);
    return false;
  }
  const auto letter = static_cast<BYTE>(GetFileType());
  m_converter->SetHeaderParamsAll(letter, m_scaleType, m_targetIndex);
  m_converter->SetDataKindFlags(m_saveLoadTypes);
  m_converter->SetOutputParamsAll(static_cast<char>(GetOutputEndian()), GetProgress(), 0);
  return SaveThenMatch([this, letter](const std::string& path) {
           const int saved = m_converter->OpenFileToSaveTo(path.c_str(), letter, GetProgress(), 0);
           m_downgrade = 1;
           return saved;
         }) != 0;
}

int CFileConvert::CreateFileA()
{
  const tz::CProfileHold settings(Settings());
  BeginRoad();
  if (!m_converter) {
    SetLastError(DCUERR_UNSUPPORTED_VERSION);
    return 0;
  }
  const auto letter = static_cast<BYTE>(GetFileType());
  // The families write the header of the file type for the facade's scale
  // type, as SaveDataToFile has them do.
  m_converter->SetHeaderParamsAll(letter, m_scaleType, m_targetIndex);
  m_converter->SetDataKindFlags(m_saveLoadTypes);
  m_converter->SetOutputParamsAll(static_cast<char>(GetOutputEndian()), GetProgress(), 0);
  return SaveThenMatch([this, letter](const std::string& path) {
    const int saved = m_converter->OpenFileToSaveTo(path.c_str(), letter, GetProgress(), 0);
    m_downgrade = 1;
    m_acceptedLetters.assign(1, static_cast<char>(letter));
    return saved;
  });
}
