// Loading a data file: identify it, choose the generation that reads it, read
// it (block file through the codec, database or XML file through the
// converter), and on the conversion road write it and bring it to the target.
#include "convert/framework/FileConvert.h"

#include "convert/framework/Conv.h"
#include "convert/framework/ProcessDialog.h"
#include "core/datafile/CancelException.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/file/File.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

#include <exception>

namespace {

// A system file of the older models carries nothing but its PLU records here.
char OlderModelLetter(char letter, int scaleType)
{
  return (scaleType == 3 || scaleType == 4) && letter == 'S' ? 'P' : letter;
}

} // namespace

int CFileConvert::Create(int allowSameVersion, const std::string& letters)
{
  // The passes note settings as they read: one store for the whole road.
  const tz::CProfileHold settings(Settings());
  BeginRoad();
  m_acceptedLetters = letters;
  m_loadedAsItIs = false;
  if (!m_inName.empty() && !LoadFileFromDisk(allowSameVersion, letters.c_str())) {
    CloseProgressDlg();
    return 0;
  }
  if (!m_converter) {
    SetLastError(DCUERR_UNSUPPORTED_VERSION);
    CloseProgressDlg();
    return 0;
  }

  const BYTE letter = static_cast<BYTE>(GetFileType());
  const auto prepareSave = [this, letter] {
    m_converter->SetDataKindFlags(m_saveLoadTypes);
    m_converter->SetHeaderParamsAll(letter, GetOutHeaderType(m_action), m_targetIndex);
    m_converter->SetOutputParamsAll(static_cast<char>(GetOutputEndian()), GetProgress(), m_downgrade);
  };
  // Without an out-name nobody reads a result file: the families keep the
  // data, and a file is written only where a pass cannot hand them on in
  // memory. A file already in the target generation needs no pass at all.
  if (m_outName.empty() && m_loadedAsItIs) {
    prepareSave();
    SetLastError(m_converter->GetError());
    return 1;
  }
  const int result = m_outName.empty() ? MatchInMemory(prepareSave, letter)
                                       : SaveThenMatch(
                                           [this, letter, &prepareSave](const std::string& path) {
                                             prepareSave();
                                             return m_converter->OpenFileToSaveTo(path.c_str(), letter, GetProgress(),
                                                                                  m_downgrade) != 0
                                                      ? 1
                                                      : 0;
                                           },
                                           prepareSave, letter);

  if (result) {
    SetLastError(m_converter ? m_converter->GetError() : 0);
  } else {
    CloseProgressDlg();
  }
  return result;
}

int CFileConvert::Create(const std::string& letters)
{
  const tz::CProfileHold settings(Settings());
  BeginRoad();
  m_acceptedLetters = letters;
  SetDowngrade(1);
  if (m_inName.empty())
    return 0;
  return LoadFileFromDisk(letters.c_str());
}

int CFileConvert::LoadFileFromDisk(const char* letters)
{
  char letter = 0;
  int scaleType = -1;
  const int index = GetFileVersionIndex(m_inName, letters, &letter, &scaleType);
  if (index < 0) {
    SetIdentifyError(index);
    return 0;
  }
  letter = OlderModelLetter(letter, scaleType);
  if (!CanLoadIntoEditor(scaleType)) {
    SetLastError(DCUERR_UNSUPPORTED_FILETYPE);
    return 0;
  }
  m_scaleType = scaleType;
  m_action = GetConversionAction(scaleType);
  // Its own generation: the converter reads its own blocks.
  m_converted = 0;
  if (DCUHostCommsSupport(index))
    return LoadHostCommsBasedFile(static_cast<BYTE>(letter), scaleType, index);
  return LoadFile(static_cast<BYTE>(letter), scaleType, index);
}

int CFileConvert::LoadFileFromDisk(int allowSameVersion, const char* letters)
{
  char letter = 0;
  int scaleType = -1;
  const int fileIndex = GetFileVersionIndex(m_inName, letters, &letter, &scaleType);
  if (fileIndex < 0) {
    SetIdentifyError(fileIndex);
    return 0;
  }
  letter = OlderModelLetter(letter, scaleType);
  m_action = GetConversionAction(scaleType);
  if (!DCUFileConvertTypeAllowed(letter)) {
    SetLastError(DCUERR_UNSUPPORTED_FILETYPE);
    return 0;
  }
  m_action = AdjustActionForNonSupportedFamily(m_action, fileIndex);

  const conv::LoadPlan plan = conv::PlanLoad(fileIndex, m_targetIndex, m_action, allowSameVersion != 0);
  m_converted = plan.converted ? 1 : 0;
  SetLastError(plan.error);
  if (!plan.load)
    return 0;
  if (plan.downgrade)
    m_downgrade = 1;
  m_loadedAsItIs = !plan.converted && !m_downgrade && plan.loadIndex == m_targetIndex &&
                   scaleType == m_scaleType && GetOutHeaderType(m_action) == scaleType;

  if (WeightNeedsConverting(fileIndex, m_targetIndex) && TypeNeedsWeightConverting(letter) && !m_suppressDialogs)
    m_cvnSpecifics |= AskWeightConversion();

  if (DCUHostCommsSupport(fileIndex))
    return LoadHostCommsBasedFile(static_cast<BYTE>(letter), scaleType, plan.loadIndex);
  return LoadFile(static_cast<BYTE>(letter), scaleType, plan.loadIndex);
}

int CFileConvert::LoadFile(BYTE letter, int scaleType, int index)
{
  if (!m_file->Open(m_inName, CFile::modeRead | CFile::shareDenyWrite)) {
    SetLastError(DCUERR_FILE_NOT_OPENED);
    return 0;
  }
  SetupProgressDlg();
  SetHeaderParams(letter, scaleType, index);
  const char* name = GetAVersionLong(index);
  if (!name) {
    m_file->Abort();
    SetLastError(DCUERR_UNSUPPORTED_VERSION);
    return 0;
  }
  DisplayVersion(name);
  SetupVersionClass(index);
  if (!m_converter) {
    m_file->Abort();
    SetLastError(DCUERR_UNSUPPORTED_VERSION);
    return 0;
  }

  m_converter->SetFileTypeLetter(letter);
  SetOutputFile(*m_file, GetProgress(), m_downgrade);
  m_readingGenerationBefore = ConvertUp();
  int result = kReadFailed;
  try {
    result = LoadDCUFileFromDisk();
  } catch (const std::exception&) {
    // Data the families cannot take is a failed read, not the end of the program.
    result = kReadFailed;
  }
  m_file->Abort();
  if (result != kDiskDone) {
    // Callers take -1 for any failed block-file read; the user is told
    // whether it was the cancel or the file.
    SetLastError(DCUERR_USER_CANCELLED, result == kCancelled ? DCUERR_USER_CANCELLED : DCUERR_NOT_VALID_FILE);
    return 0;
  }
  return 1;
}

int CFileConvert::LoadHostCommsBasedFile(BYTE letter, int scaleType, int index)
{
  const char* name = GetAVersionLong(index);
  if (!name) {
    SetLastError(DCUERR_UNSUPPORTED_VERSION);
    return 0;
  }
  SetupProgressDlg();
  DisplayVersion(name);
  SetHeaderParams(letter, scaleType, index);
  SetupVersionClass(index);
  if (!m_converter) {
    SetLastError(DCUERR_UNSUPPORTED_VERSION);
    return 0;
  }
  int result = 6;
  try {
    result = m_converter->OpenFileToLoadFrom(m_inName.c_str(), letter, GetProgress(), ConvertUp() == 0 ? 1 : 0);
  } catch (const CCancelException&) {
    result = kCancelled;
  } catch (const std::exception&) {
    result = 6;
  }
  if (result == 0)
    return 1;
  SetLastError(result == kCancelled ? DCUERR_USER_CANCELLED : DCUERR_NOT_VALID_FILE);
  return 0;
}
