/*
 * Keeps one record of mail settings and alert slots and moves it between converters, alert files
 * and the two pages that edit it. Loading fills the record from a converter, takes over the
 * generation limits where allowed, rebuilds the alert names and then refreshes the pages; saving
 * hands the record to a converter's system data. The limits choose the alert set, so they must be
 * current before default slots or names are built. Either page pointer may be null, and the code
 * checks it before use.
 */
#include "app/editors/system/EmailAlertDoc.h"

#include "app/editors/system/AlertDetails.h"
#include "app/editors/system/EditorVersion.h"
#include "app/editors/system/EmailDetails.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/gui/BalloonHelp.h"
#include "app/gui/ChildTabWnd.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemDatabaseGenerations.h"
#include "convert/system/SystemEmailAlerts.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/FilePaths.h"
#include "core/text/FixedText.h"
#include "core/widgets/FileSaveExtDlg.h"

#include <QApplication>
#include <QDialog>

#include <algorithm>
#include <cstring>

TZ_IMPLEMENT_DYNAMIC(CEmailAlertDoc, CObject)

namespace {

constexpr const char* kEmailAlertFilesFilter = "E-mail Alert Files (*.eal)|*.eal|All Files (*.*)|*.*||";
constexpr int kAlertNameCategory = 27;

struct AlertNameRule {
  int number;
  const char* key;
  UINT textId;
  // True for a name that belongs to the larger alert set; BuildAlertNames leaves it out when the
  // generation has no more default slots than the P5000 set.
  bool extendedOnly;
};
constexpr AlertNameRule kAlertNameRules[] = {
  {1, "softwareException", 8650, false},
  {2, "criticalSystemLog", 8651, false},
  {3, "pHeadResistanceLimit1", 8652, false},
  {4, "pHeadResistanceLimit2", 8653, false},
  {5, "serviceAlert", 8669, true},
  {100, "networkError", 8654, false},
  {101, "offlineError", 8655, false},
  {102, "localModeError", 8656, false},
  {103, "pluFileError", 8657, false},
  {104, "manualReboot", 8658, false},
  {105, "autoReboot", 8659, false},
  {106, "brownOut", 8660, false},
  {107, "labelFeedError", 8661, false},
  {108, "paperOutError", 8662, false},
  {109, "pHeadTempLimit", 8663, false},
};

// The system data of a converter that holds e-mail alerts.
CSIS_P5000* EmailFamilyOf(CHostbase* family)
{
  // A null family, or one of another type, gives null, so callers need a single test.
  return dynamic_cast<CSIS_P5000*>(family);
}

std::span<const sysdata::ALERT_SETUP_STRUC> DefaultsOf(const EDIT_LIMITS& limits)
{
  return limits.versionIndex >= gen::kP6000 ? sysdata::P6000AlertDefaults() : sysdata::P5000AlertDefaults();
}

} // namespace

CEmailAlertDoc::CEmailAlertDoc(CSystemDoc* owner)
  : m_pRecord(new sysdata::COMBINED_DETAILS{}), m_pOwner(owner)
{
  // The limits come first because both the default slots and the names depend on the generation
  // they hold.
  ReadDefaultLimits();
  SetDefaults(false);
  SetDefaults(true);
  BuildAlertNames();
}

CEmailAlertDoc::~CEmailAlertDoc()
{
  // The record is owned here; the owner document and the pages are merely pointed to and outlive
  // or leave on their own.
  delete m_pRecord;
}

void CEmailAlertDoc::ReadDefaultLimits()
{
  const CFileConvert editor;
  // Starts from fresh limits, so nothing taken over from an earlier file can remain in a field the
  // call leaves alone.
  m_limits = EDIT_LIMITS{};
  editor.GetEditorLimits(&m_limits);
}

int CEmailAlertDoc::GetAlertCount() const
{
  return static_cast<int>(DefaultsOf(m_limits).size());
}

void CEmailAlertDoc::SetDefaults(bool alerts)
{
  if (alerts) {
    // The whole slot array is cleared first: the default set may be shorter than the array, and
    // old alerts would otherwise stay behind it.
    std::fill(std::begin(m_pRecord->alerts), std::end(m_pRecord->alerts), sysdata::ALERT_SETUP_STRUC{});
    const auto defaults = DefaultsOf(m_limits);
    std::copy(defaults.begin(), defaults.end(), m_pRecord->alerts);
    return;
  }
  m_pRecord->details = sysdata::EMAIL_DETAILS_STRUC{};
  m_pRecord->details.port = kDefaultPort;
  m_sender = kDefaultSender;
}

sysdata::ALERT_SETUP_STRUC CEmailAlertDoc::GetAlertDefault(int number) const
{
  // Number 0 marks an empty slot and is kept from matching, so an unused default slot is not
  // returned as an alert; unknown numbers get the fixed entry below.
  for (const sysdata::ALERT_SETUP_STRUC& alert : DefaultsOf(m_limits))
    if (number != 0 && alert.alertNumber == number)
      return alert;
  return {0, 0, 1};
}

void CEmailAlertDoc::BuildAlertNames()
{
  // The list is indexed by alert number, not by slot: 110 entries cover 0 to 109, and numbers
  // without a rule, such as 50, keep an empty name. A rule numbered 110 or higher would be skipped
  // until kNameCount grows.
  m_alertNames.assign(kNameCount, std::string());
  // With 15 default slots against the 14 of the P5000 set, alert 5 gets its name; with 14 against
  // 14 it stays empty.
  const bool extended = GetAlertCount() > static_cast<int>(sysdata::P5000AlertDefaults().size());
  for (const AlertNameRule& name : kAlertNameRules)
    if ((extended || !name.extendedOnly) && name.number < kNameCount)
      m_alertNames[static_cast<std::size_t>(name.number)] = GetLangString(kAlertNameCategory, name.key, name.textId);
}

std::string CEmailAlertDoc::GetAlertName(int number) const
{
  if (number <= 0 || number >= static_cast<int>(m_alertNames.size()))
    return {};
  return m_alertNames[static_cast<std::size_t>(number)];
}

// ---- Loading ------------------------------------------------------------------------------

int CEmailAlertDoc::LoadFromConverter(CFileConvert& convert, bool fromSystemFile, bool markChanged)
{
  CSystemFormView* view = m_pOwner ? m_pOwner->GetSystemFormView() : nullptr;
  if (view)
    view->ShowPagesForConverter(convert, 'E');
  // A file without e-mail data gives the defaults.
  if (const CSIS_P5000* family = EmailFamilyOf(convert.GetFamily(FamilySlot::System)))
    family->FillEmailEditBucket(*m_pRecord);
  // An e-mail alert file loaded over a system file's settings keeps the
  // system file's generation and name.
  const bool takeSource = fromSystemFile || m_sourceKind != 'S';
  // With source kind 'S' and fromSystemFile false this is false, and just the record's settings
  // change; with kind 0 or 'E', or with fromSystemFile true, the limits are replaced as well.
  if (takeSource) {
    m_limits = EDIT_LIMITS{};
    convert.GetEditorLimits(&m_limits);
    // Received data never name a file.
    if (!markChanged) {
      m_fileName = convert.GetInName();
      m_sourceKind = convert.GetFileType();
    }
  }
  // Runs after the limits may have changed and before the refresh, so a page asking for a name
  // gets one of the new generation.
  BuildAlertNames();
  RefreshPages();
  // The flags are set after the refresh, so markChanged decides the final state whatever filling
  // the controls did.
  SetPageModified(CSystemDoc::kEmailPage, markChanged);
  SetPageModified(CSystemDoc::kAlertPage, markChanged);
  return 1;
}

void CEmailAlertDoc::Reset()
{
  ReadDefaultLimits();
  BuildAlertNames();
  SetDefaults(false);
  SetDefaults(true);
  m_fileName.clear();
  // Kind 0 lets the next load take its own generation and name, since LoadFromConverter holds
  // these back for kind 'S' alone.
  m_sourceKind = 0;
  RefreshPages();
  SetPageModified(CSystemDoc::kEmailPage, false);
  SetPageModified(CSystemDoc::kAlertPage, false);
}

void CEmailAlertDoc::RefreshPages()
{
  if (m_pDetailsPage)
    m_pDetailsPage->SettingsLoaded();
  if (m_pAlertPage)
    m_pAlertPage->SettingsLoaded();
}

// ---- Saving -------------------------------------------------------------------------------

int CEmailAlertDoc::PutInto(CFileConvert& convert) const
{
  CSIS_P5000* family = EmailFamilyOf(convert.GetFamily(FamilySlot::System));
  if (!family)
    return 0;
  // The family scrambles the password of what it stores, never of the record.
  family->FillEmailBucket(*m_pRecord);
  return 1;
}

void CEmailAlertDoc::DataFileWritten(const std::string& path, bool takeName)
{
  // Kind 'S' also makes a later alert file load keep this name and generation.
  if (takeName) {
    m_fileName = path;
    m_sourceKind = 'S';
  }
  ShowFileName();
}

bool CEmailAlertDoc::WriteAlertFile(const std::string& path, int targetVersion)
{
  const sysdata::COMBINED_DETAILS record = *m_pRecord;
  // The input path is empty because the data come from the callback below, not from a file.
  CFileConvert convert(std::string(), path, targetVersion, m_limits.scaleType,
                       static_cast<BYTE>(RegGetFileOutputEndian()));
  // Written in the settings' generation, stepped to the target, and only
  // then put in the target's place.
  const int written = convert.SaveBucketToFile('E', m_limits.versionIndex, m_limits.scaleType,
                                               [&record](CConv_00001& converter) {
                                                 if (CSIS_P5000* family =
                                                       EmailFamilyOf(converter.GetFamily(FamilySlot::System)))
                                                   family->FillEmailBucket(record);
                                               });
  if (!written) {
    convert.DisplayLastError();
    return false;
  }
  GoodSaveBalloonMsg(QApplication::activeWindow(), path, 3000);
  return true;
}

std::string CEmailAlertDoc::SaveAlertFile(int targetVersion)
{
  std::string path = m_fileName;
  if (path.empty()) {
    CFileSaveExtDlg dialog(FALSE, "eal", nullptr, CFileSaveExtModel::kOverwritePrompt, kEmailAlertFilesFilter,
                           QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "saveAlertFile", 6132)));
    if (dialog.exec() != QDialog::Accepted)
      return {};
    path = dialog.GetPathName();
  }
  // Catches an empty name from the dialog as well as a failed write; both leave the file name,
  // source kind and changed marks as they were.
  if (path.empty() || !WriteAlertFile(path, targetVersion))
    return {};
  // The file becomes the settings' only once it holds their own generation;
  // the changes count as saved only when the file was written.
  if (targetVersion == m_limits.versionIndex) {
    m_fileName = path;
    m_sourceKind = 'E';
  }
  ShowFileName();
  SetPageModified(CSystemDoc::kEmailPage, false);
  SetPageModified(CSystemDoc::kAlertPage, false);
  return path;
}

void CEmailAlertDoc::ShowFileName() const
{
  // The frame's status line belongs to the page on show.
  if (m_pDetailsPage && m_pDetailsPage->isVisible())
    m_pDetailsPage->ShowFileName();
  if (m_pAlertPage && m_pAlertPage->isVisible())
    m_pAlertPage->ShowFileName();
}

void CEmailAlertDoc::Print()
{
  if (m_pDetailsPage)
    m_pDetailsPage->OnPrintPreview();
}

void CEmailAlertDoc::SetPageModified(int pageId, bool modified)
{
  if (m_pOwner)
    m_pOwner->SetPageModified(pageId, modified);
}
