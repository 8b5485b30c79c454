// The facade's construction, its rules applied to its own state, its codec
// overrides and its wait dialog. The roads live beside it: loads in
// FileConvertLoad.cpp, saves in FileConvertSave.cpp, the conversion loop in
// FileConvertMatch.cpp, host transfers in FileConvertHost.cpp.
#include "convert/framework/FileConvert.h"

#include "convert/framework/Conv.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/Generations.h"
#include "convert/framework/Hostbase.h"
#include "convert/framework/ProcessDialog.h"
#include "core/app/AppCore.h"
#include "core/datafile/DataKindName.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/widgets/GradProgressCtrl.h"
#include "core/host/HComms.h"
#include "core/app/RegistryReaders.h"
#include "core/widgets/WtCnvDlg.h"
#include "platform/file/File.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

#include <QThread>

#include <algorithm>
#include <iterator>

TZ_IMPLEMENT_DYNAMIC(CFileConvert, CDCUFile)

namespace {

// Length of a block file's header by the scale type of its maker.
struct HeaderSizeRow {
  int scaleType;
  std::size_t size;
};
constexpr HeaderSizeRow kHeaderSizes[] = {
  {0, dcu::kHeaderSize}, // Q series
  {1, dcu::kHeaderSize}, // HN series
  {3, 24},               // JR5573
  {4, 29},               // JR8845
};

} // namespace

// ---- Construction ----------------------------------------------------------

CFileConvert::CFileConvert()
{
  Init();
  LoadConversionClass(m_targetIndex);
}

CFileConvert::CFileConvert(int versionIndex, int scaleType)
{
  Init();
  m_scaleType = scaleType;
  LoadConversionClass(versionIndex);
}

CFileConvert::CFileConvert(const std::string& inName, const std::string& outName, int targetIndex, int scaleType,
                           BYTE byteOrder)
{
  Init();
  m_inName = inName;
  m_outName = outName;
  m_targetIndex = targetIndex;
  m_scaleType = scaleType;
  SetOutputEndian(byteOrder);
}

CFileConvert::CFileConvert(const std::string& inName, bool quiet)
{
  Init();
  m_inName = inName;
  if (quiet) {
    m_backupsDisabled = 1;
    m_suppressDialogs = 1;
  }
  m_overwriteFilename = !quiet;
}

CFileConvert::CFileConvert(CHComms* comms, const std::string& inName, int versionIndex, int scaleType)
{
  Init();
  m_inName = inName;
  m_comms = comms;
  m_targetIndex = versionIndex;
  m_scaleType = scaleType;
  LoadConversionClass(versionIndex);
}

CFileConvert::CFileConvert(CHComms* comms, const std::string& inName, QObject* owner, int scaleType, int flag)
{
  Init();
  m_inName = inName;
  m_scaleType = scaleType;
  m_comms = comms;
  m_ownerWindow = owner;
  SetHostParams(owner, flag != 0 ? 0 : GetOverwriteOption());
}

CFileConvert::~CFileConvert()
{
  Dispose();
}

void CFileConvert::Dispose()
{
  m_file.reset();
  m_converter.reset();
  m_processDialog.reset();
}

void CFileConvert::Init()
{
  // Read once: every converter of the conversion takes the same set-up,
  // and every XML document it writes names the same language.
  const tz::CProfileHold settings(Settings());
  m_editSetup = ReadEditSetup();
  m_editSetup.language = std::make_shared<CDocumentLanguage>();
  m_scaleType = m_editSetup.scaleType;
  m_action = DefaultPerm(m_scaleType);
  m_targetIndex = m_editSetup.versionIndex;
  m_file = std::make_unique<CFile>();
  SetHostParams(nullptr, RegGetUpdateOverwriteOption());
  SetOutputEndian('N');
}

QSettings& CFileConvert::Settings()
{
  // A store serves the thread that opened it: its notes post it events.
  if (!m_settings || m_settings->thread() != QThread::currentThread())
    m_settings = tz::CProfile::Open();
  return *m_settings;
}

// ---- Rules -----------------------------------------------------------------

int CFileConvert::GetConversionAction(int fileScaleType) const
{
  return conv::ActionForScaleTypes(fileScaleType, m_scaleType, m_overrideScaleMode != 0);
}

int CFileConvert::AdjustActionForNonSupportedFamily(int action, int versionIndex) const
{
  return conv::DemoteActionForGeneration(action, versionIndex);
}

int CFileConvert::GetInHeaderTypeBasedOnAction() const
{
  return conv::ActionReadScaleType(m_action);
}

int CFileConvert::GetOutHeaderType(int action)
{
  return conv::ActionWrittenScaleType(action);
}

int CFileConvert::GetOutHeaderTypeBasedOnAction() const
{
  return GetOutHeaderType(m_action);
}

int CFileConvert::DefaultPerm(int scaleType)
{
  return conv::SameFamilyAction(scaleType);
}

bool CFileConvert::CanLoadIntoEditor(int scaleType)
{
  return scaleType != 3 && scaleType != 4;
}

bool CFileConvert::DCUFileConvertTypeAllowed(char& letter) const
{
  return conv::LetterAllowedForAction(m_action, letter);
}

bool CFileConvert::TypeNeedsWeightConverting(char letter)
{
  const conv::DataKindRow* kind = conv::FindDataKind(letter);
  return kind && kind->weights;
}

int CFileConvert::ConvertUp() const
{
  return m_converted == 1 && m_downgrade == 0 ? 1 : 0;
}

DCUERROR CFileConvert::VerifyVersions(int targetIndex, int fileIndex)
{
  return ::VerifyVersions(targetIndex, fileIndex);
}

void CFileConvert::SetupVersionClass(int versionIndex)
{
  BuildConverterForIndex(versionIndex);
}

void CFileConvert::LoadConversionClass(int versionIndex)
{
  m_converterIndex = std::min(versionIndex, GetMaxVersionIndex());
  m_action = GetConversionAction(m_scaleType);
  SetupVersionClass(m_converterIndex);
}

void CFileConvert::BuildConverterForIndex(int versionIndex)
{
  // The old converter's families go before the new ones are made.
  m_converter.reset();
  m_converterIndex = versionIndex;
  m_converter = MakeConverter(versionIndex);
  if (!m_converter)
    return;
  m_converter->SetConnectedScaleVersion(GetConnectedScaleVersionString());
  m_converter->Initialise(versionIndex, m_cvnSpecifics, m_action, m_scaleType, m_saveLoadTypes);
  // A cancel that came between two passes stops the next one too.
  if (QuitRequested())
    m_converter->StopFileProcessingAll();
}

// ---- Accessors ---------------------------------------------------------------

bool CFileConvert::GetEditorLimits(EDIT_LIMITS* limits) const
{
  if (!limits || !m_converter)
    return false;
  *limits = m_converter->Limits();
  return true;
}

CHostbase* CFileConvert::GetFamily(FamilySlot slot) const
{
  return m_converter ? m_converter->GetFamily(slot) : nullptr;
}

void CFileConvert::SetLastError(int error)
{
  m_lastError = error == -1001 ? DCUERR_FILE_NOT_OPENED : error;
  m_errorToShow = m_lastError;
}

void CFileConvert::SetLastError(int error, DCUERROR shown)
{
  SetLastError(error);
  m_errorToShow = shown;
}

void CFileConvert::SetSaveError()
{
  // A save the user stopped reports the cancel; one without a code of its
  // own still fails visibly.
  if (QuitRequested()) {
    SetLastError(DCUERR_USER_CANCELLED);
    return;
  }
  const int error = m_converter ? m_converter->GetError() : 0;
  if (error == 0 || error == DCUERR_FILE_NOT_OPENED)
    SetLastError(DCUERR_FILE_NOT_OPENED, DCUERR_TARGET_NOT_WRITTEN);
  else if (error == CConv_00001::kErrorKindNotAllowed)
    SetLastError(error, DCUERR_KIND_NOT_IN_TARGET);
  else
    SetLastError(error);
}

void CFileConvert::SetIdentifyError(int error)
{
  SetLastError(error);
  // The user is told what the file said, not only that it is unknown.
  if (error == DCUERR_UNSUPPORTED_VERSION)
    m_versionFound = GetFileVersionText(m_inName);
}

void CFileConvert::DisplayLastError(std::string* out) const
{
  const char* version = GetAVersionShort(m_targetIndex, VERTYPE_VERSION);
  if (m_errorToShow != DCUERR_EMPTY_NOT_IN_TARGET || version == nullptr) {
    DisplayDCUFileError(m_errorToShow, out,
                        m_errorToShow == DCUERR_UNSUPPORTED_VERSION ? m_versionFound : std::string());
    return;
  }
  // The kind and the version that cannot hold it named.
  const std::string message = QString::fromStdString(GetLangString(kDCUErrorCategory, "emptyKindNotInTarget", 5664))
                                .arg(QString::fromStdString(GetDataKindName(static_cast<char>(GetFileType()))),
                                     QString::fromLatin1(version))
                                .toStdString();
  if (out)
    *out = message;
  else
    TzMessageBox(message, TZ_MB_OK | TZ_MB_ICONWARNING);
}

void CFileConvert::BeginRoad()
{
  m_quitRequested.store(false);
  m_versionFound.clear();
}

// ---- Stopping --------------------------------------------------------------

void CFileConvert::QuitProcessing()
{
  m_quitRequested.store(true);
  StopFileProcessing();
  if (m_converter)
    m_converter->StopFileProcessingAll();
}

void CFileConvert::StopHostTransfer()
{
  if (m_comms)
    m_comms->AbortComms();
  if (m_converter)
    m_converter->StopFileProcessingAll();
}

// ---- Codec overrides -------------------------------------------------------

int CFileConvert::CheckHeader()
{
  const int scaleType = GetScaleType();
  const auto row = std::find_if(std::begin(kHeaderSizes), std::end(kHeaderSizes),
                                [scaleType](const HeaderSizeRow& r) { return r.scaleType == scaleType; });
  // No header layout for this maker, or a header without a block after it.
  if (row == std::end(kHeaderSizes) || GetReceivedLength() < row->size + 2)
    return kRejected;
  const int result = UploadFiles(GetBlockBuffer() + row->size);
  UpdateProgressBar();
  return result;
}

int CFileConvert::CheckHeaderWithoutBlock()
{
  // A whole header of the maker's layout and nothing after it: a file that
  // holds no record (another writer makes them of an empty list).
  const int scaleType = GetScaleType();
  const auto row = std::find_if(std::begin(kHeaderSizes), std::end(kHeaderSizes),
                                [scaleType](const HeaderSizeRow& r) { return r.scaleType == scaleType; });
  return row != std::end(kHeaderSizes) && GetReceivedLength() == row->size ? 0 : kRejected;
}

int CFileConvert::UploadFiles(BYTE* block)
{
  m_blockRefused = false;
  const int result = CDCUFile::UploadFiles(block);
  return result == 0 && m_blockRefused ? kRejected : result;
}

void CFileConvert::LoadDataBlock(BYTE* data, BYTE letter)
{
  if (m_converter && !m_converter->LoadDataBlock(GetScaleType(), letter, data, GetReceivedLengthFrom(data),
                                                 static_cast<int>(GetCurrentBlockVersion()),
                                                 m_readingGenerationBefore))
    m_blockRefused = true;
  UpdateProgressBar();
}

// ---- Wait dialog -------------------------------------------------------------

void CFileConvert::SetupProgressDlg()
{
  if (m_suppressDialogs)
    return;
  if (!m_processDialog && CProcessDialog::CanCreate())
    m_processDialog = std::make_unique<CProcessDialog>();
  if (m_processDialog && m_processDialog->ShowForConvert(this))
    SetProgress(m_processDialog->GetProgress());
}

void CFileConvert::CloseProgressDlg()
{
  if (m_processDialog)
    m_processDialog->CloseWindow();
}

void CFileConvert::DisplayVersion(const char* text)
{
  if (m_suppressDialogs || !m_processDialog || !m_processDialog->isVisible())
    return;
  m_processDialog->GetProgress()->SetWindowText(text ? text : "");
}

std::unique_ptr<CConv_00001> CFileConvert::MakeConverter(int versionIndex)
{
  return CreateConverter(versionIndex, m_editSetup, m_passFamilies);
}

DWORD CFileConvert::AskWeightConversion()
{
  // Without windows on this thread the unit of the user's locale stands.
  if (!CProcessDialog::CanCreate())
    return static_cast<DWORD>(CWtCnvDlg::GetDecodedConversion(CWtCnvDlg::IsCentalMarket() ? 1 : 0));
  CWtCnvDlg dialog;
  dialog.exec();
  return static_cast<DWORD>(dialog.GetDecodedConversion());
}
