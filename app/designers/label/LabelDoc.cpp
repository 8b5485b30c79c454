#include "app/designers/label/LabelDoc.h"

#include "app/designers/label/DrawRect.h"
#include "app/gui/BalloonHelp.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/DataKindName.h"
#include "core/datafile/DCUError.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "keyboard/filemanager/FileManagerKinds.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "platform/messages/AppMessages.h"
#include "platform/pressmark/ResolutionFactors.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <QDialog>
#include <QFileInfo>

#include <algorithm>

TZ_IMPLEMENT_DYNCREATE(CLabelDoc, CDocument)

namespace {

constexpr const char* kSection = "Label Settings";
constexpr const char* kFormatFilesFilter = "Label Format Files (*.fmt)|*.fmt|All Files (*.*)|*.*||";

// Block files hold at least one block: an empty set has no file there.
bool HoldsEmptySet(int versionIndex)
{
  return versionIndex > gen::k00400;
}

} // namespace

// ---- Settings ----------------------------------------------------------------------

int LabelSettings::DefaultStorenameHeight(int storeNameDots)
{
  return storeNameDots * 4 / 3;
}

int LabelSettings::MaxLabelHeight()
{
  return prResFactor1 * 6000 / prResFactor2 * 5 / 4;
}

LabelSettings LabelSettings::Read(int storeNameDots)
{
  LabelSettings settings;
  settings.storenameHeight = GetProfileInt(kSection, "Storename Height", DefaultStorenameHeight(storeNameDots));
  if (settings.storenameHeight < 0)
    settings.storenameHeight = DefaultStorenameHeight(storeNameDots);
  settings.previewMagnification = GetProfileInt(kSection, "Preview Magnification", kMaxMagnification);
  if (settings.previewMagnification < 0 || settings.previewMagnification > kMaxMagnification)
    settings.previewMagnification = kMaxMagnification;
  settings.printerType = GetProfileInt(kSection, "Printer Type", 1);
  settings.leftMargin = GetProfileInt(kSection, "Left Margin", 0);
  if (settings.leftMargin < 0 || settings.leftMargin > kMaxLabelWidth)
    settings.leftMargin = 0;
  settings.labelWidth = std::min(GetProfileInt(kSection, "Label Width", kMaxLabelWidth), kMaxLabelWidth);
  settings.labelHeight = std::min(GetProfileInt(kSection, "Label Height", MaxLabelHeight()), MaxLabelHeight());
  settings.zoom = GetProfileInt(kSection, "Default View", 0);
  return settings;
}

void LabelSettings::Write() const
{
  WriteProfileInt(kSection, "Storename Height", storenameHeight);
  WriteProfileInt(kSection, "Preview Magnification", previewMagnification);
  WriteProfileInt(kSection, "Printer Type", printerType);
  WriteProfileInt(kSection, "Left Margin", leftMargin);
  WriteProfileInt(kSection, "Label Width", labelWidth);
  WriteProfileInt(kSection, "Label Height", labelHeight);
}

// ---- Life ------------------------------------------------------------------------------

CLabelDoc::CLabelDoc()
{
  const int scaleType = RegGetScaleType();
  LoadEditorLimits(RegGetEditorVersionIndex(scaleType), scaleType);
  m_fileOutputEndian = RegGetFileOutputEndian();
  m_settings = LabelSettings::Read(kStoreNameDots);
  SetModifiedFlag(FALSE);
}

CLabelDoc::~CLabelDoc()
{
  m_formats.clear();
  m_settings.Write();
}

BOOL CLabelDoc::OnNewDocument()
{
  SetTitle(GetDataKindName('F'));
  return CDocument::OnNewDocument();
}

void CLabelDoc::LoadEditorLimits(int versionIndex, int scaleType)
{
  m_limits = LabelDesignLimitsOf(versionIndex, scaleType);
}

void CLabelDoc::ApplyZoom()
{
  m_unitsPerInch = m_settings.zoom == 0 ? 323 : m_settings.zoom == 1 ? 150 : 100;
}

// ---- Loading ---------------------------------------------------------------------------

void CLabelDoc::ResetContents()
{
  m_pCurFormat = nullptr;
  m_formats.clear();
  m_inName.clear();
  m_sourceKind = 0;
  const int scaleType = RegGetScaleType();
  LoadEditorLimits(RegGetEditorVersionIndex(scaleType), scaleType);
  SetModifiedFlag(FALSE);
}

int CLabelDoc::LoadFromConverter(CFileConvert& convert, BOOL /*fromSystemFile*/, BOOL markModified)
{
  ResetContents();
  EDIT_LIMITS limits{};
  if (convert.GetEditorLimits(&limits))
    LoadEditorLimits(limits.versionIndex, limits.scaleType);
  if (!markModified) {
    m_inName = convert.GetInName();
    m_sourceKind = convert.GetFileType();
  }
  if (FormatBucket* bucket = GetFormatBucket(convert))
    for (const auto& [number, label] : *bucket) {
      if (!label)
        continue;
      auto format = std::make_unique<CDesignerFormat>(m_limits, this);
      format->LoadFromLabel(*label, DrawRectMaker(this));
      ApplyMinSizes(*format);
      // A later label of the same number replaces the earlier one.
      m_formats[format->m_nNumber] = std::move(format);
    }
  SetModifiedFlag(markModified);
  // The form lists the formats afresh and selects the first.
  UpdateAllViews(nullptr, labelhint::kAll);
  return 1;
}

// ---- Formats -----------------------------------------------------------------------------

CDesignerFormat* CLabelDoc::FindFormat(DWORD number) const
{
  const auto found = m_formats.find(number);
  return found != m_formats.end() ? found->second.get() : nullptr;
}

bool CLabelDoc::DeleteFormat(DWORD number)
{
  const auto found = m_formats.find(number);
  if (found == m_formats.end())
    return false;
  if (found->second.get() == m_pCurFormat)
    m_pCurFormat = nullptr;
  m_formats.erase(found);
  // Deleting the last format still leaves a set to save: an empty one.
  SetModifiedFlag(TRUE);
  return true;
}

CDesignerFormat* CLabelDoc::StoreFormat(std::unique_ptr<CDesignerFormat> format)
{
  if (!format)
    return nullptr;
  auto& held = m_formats[format->m_nNumber];
  if (held.get() == m_pCurFormat)
    m_pCurFormat = nullptr;
  held = std::move(format);
  return held.get();
}

CDesignerFormat* CLabelDoc::RenumberFormat(DWORD from, DWORD to)
{
  const auto found = m_formats.find(from);
  if (found == m_formats.end())
    return nullptr;
  std::unique_ptr<CDesignerFormat> format = std::move(found->second);
  m_formats.erase(found);
  format->m_nNumber = static_cast<BYTE>(to);
  return StoreFormat(std::move(format));
}

std::vector<CDesignerFormat*> CLabelDoc::ListedFormats() const
{
  std::vector<CDesignerFormat*> formats;
  formats.reserve(m_formats.size());
  for (const auto& [number, format] : m_formats)
    formats.push_back(format.get());
  return formats;
}

// ---- Saving -------------------------------------------------------------------------------

int CLabelDoc::WriteFormatFile(const std::string& path, const std::vector<CDesignerFormat*>& formats,
                               int targetVersion)
{
  if (formats.empty() && (!HoldsEmptySet(m_limits.versionIndex) || !HoldsEmptySet(targetVersion))) {
    // Said plainly rather than a codec error; the old file stays.
    TzMessageBox(GetLangString(3, "emptyLabelSetBlockFile", 5533), TZ_MB_OK | TZ_MB_ICONWARNING);
    return DCUERR_TARGET_NOT_WRITTEN;
  }
  // Cleaned as they go: what the scale cannot print is not written.
  FormatBucket bucket;
  BuildFormatBucket(formats, bucket);
  // Written in the editor's generation beside the target, stepped to the
  // target, and only then put in its place.
  CFileConvert convert(std::string(), path, targetVersion, m_limits.scaleType,
                       static_cast<BYTE>(m_fileOutputEndian));
  const int done = Create(convert, bucket, m_limits.versionIndex, m_limits.scaleType);
  if (done != 1 || !QFileInfo(QString::fromStdString(path)).isFile()) {
    convert.DisplayLastError();
    return convert.GetLastError() != 0 ? convert.GetLastError() : DCUERR_TARGET_NOT_WRITTEN;
  }
  if (m_dialogParent)
    GoodSaveBalloonMsg(m_dialogParent, path, 3000);
  return 0;
}

std::string CLabelDoc::SaveFormatFile(int targetVersion)
{
  std::string path = m_inName;
  if (path.empty()) {
    CFileSaveExtDlg dialog(FALSE, "fmt", nullptr, CFileSaveExtModel::kOverwritePrompt, kFormatFilesFilter,
                           m_dialogParent);
    dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "saveFormatFile", 6004)));
    if (dialog.exec() != QDialog::Accepted)
      return {};
    path = dialog.GetPathName();
  }
  if (WriteFormatFile(path, ListedFormats(), targetVersion) != 0)
    return {};
  if (targetVersion == m_limits.versionIndex)
    m_inName = path;
  return path;
}

int CLabelDoc::OpenWithFileManager() { return OpenFileManager(false, DATA_FORMATS, std::string()); }

int CLabelDoc::SaveToWithFileManager() { return OpenFileManager(true, DATA_FORMATS, m_inName); }

int CLabelDoc::SaveDocument(WPARAM how)
{
  if (how == kSaveEditorOwnFile) {
    if (SaveFormatFile(m_limits.versionIndex).empty())
      return 2;
    SetModifiedFlag(FALSE);
    return 1;
  }
  const EditorSaveHost host = m_saveHost ? m_saveHost() : EditorSaveHost{};
  if (host.holdsDataFile && host.saveDataFile) {
    // The frame saves the combined file, taking the formats from the form,
    // and clears the modified flag once the file is written.
    host.saveDataFile(EditorSaveHost::Generation(m_limits.versionIndex, m_limits.scaleType), 1);
    return IsModified() ? 0 : 1;
  }
  if (HasFileManagerRunner() && (m_inName.empty() || host.modifiedDocuments > 1)) {
    const int result = SaveToWithFileManager();
    if (result != TZ_IDOK)
      return result;
  } else if (SaveFormatFile(m_limits.versionIndex).empty()) {
    return 0;
  }
  SetModifiedFlag(FALSE);
  return 1;
}
