/*
 * Gives the system editor's pages their common save, load and status handling. Messages and
 * commands arrive in DispatchAppMessage and OnPageCommand, and the page's own hooks supply the
 * data, file name and limits. Saves call TakeValues first, because what is written comes from the
 * stored data and not from the controls. CAlertPageBase fills several hooks from the document's
 * e-mail alert settings, which FindSettings has to look up beforehand.
 */
#include "app/editors/system/SystemPageBase.h"

#include "app/editors/system/EditorVersion.h"
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/gui/ChildTabWnd.h"
#include "platform/messages/AppMessages.h"
#include "convert/framework/EditLimits.h"
#include "core/app/AppCore.h"
#include "core/datafile/FilePaths.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace {

// The framework's WM_COMMAND, as the page manager hands commands on.
constexpr UINT kWmCommand = 0x0111;
constexpr UINT kPrintCommand = 57609;

} // namespace

CSystemFormView* CSystemPageBase::FindSystemView()
{
  // The view found is kept, so a later call skips the walk; while none is found, each call
  // searches again.
  for (QWidget* parent = m_pPage->parentWidget(); parent && !m_pView; parent = parent->parentWidget())
    m_pView = dynamic_cast<CSystemFormView*>(parent);
  return m_pView;
}

void CSystemPageBase::ShowActivePage()
{
  if (m_pView)
    m_pView->EnableControls(CPageManager::kSpinControl, FALSE);
  ShowFileName();
  UpdateVersionText();
}

void CSystemPageBase::ShowFileName()
{
  CChildTabWnd* frame = EditorFrameOf(m_pPage);
  // HasPageData is asked before PageFileName, which on the alert pages needs the settings to be
  // there.
  if (frame && HasPageData())
    frame->SetStatusText(CompactFilePath(frame, PageFileName()));
}

void CSystemPageBase::UpdateVersionText()
{
  // Without limits the version text stays as it is.
  if (const EDIT_LIMITS* limits = PageLimits())
    ShowEditorVersion(EditorFrameOf(m_pPage), limits->versionIndex, limits->scaleType);
}

QPushButton* CSystemPageBase::MakeButton(int id, const QString& text)
{
  auto* button = new QPushButton(text, m_pPage);
  button->setObjectName(DialogControlName(id));
  return button;
}

QHBoxLayout* CSystemPageBase::ButtonRow(std::initializer_list<QPushButton*> buttons)
{
  auto* row = new QHBoxLayout;
  // The stretch takes the spare width and pushes the buttons to the end of the row.
  row->addStretch(1);
  for (QPushButton* button : buttons)
    row->addWidget(button);
  return row;
}

bool CSystemPageBase::ConfirmReset()
{
  // The second button, No, is the default, so pressing Enter at once does not reset.
  return TzMessageBox(GetLangString(4, "areYouSure", 6001), TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) ==
         TZ_IDYES;
}

// For an own-file save, 1 means saved and 2 means not saved. Otherwise the result is 1, or
// whatever the file manager returns.
LRESULT CSystemPageBase::OnSaveEditor(WPARAM how)
{
  const bool ownFile = how == kSaveEditorOwnFile;
  if (!HasPageData() || !TakeValues())
    return ownFile ? 2 : 1;
  if (ownFile)
    return SaveOwnFile(SaveLimits().versionIndex) ? 1 : 2;
  const SystemSaveHost host = m_pView ? m_pView->GetSaveHost() : SystemSaveHost{};
  const EDIT_LIMITS& limits = SaveLimits();
  // An open data file takes precedence: the whole file is saved, in this page's generation and
  // scale type, instead of the page's own file.
  if (host.holdsDataFile && host.saveDataFile) {
    host.saveDataFile(EditorSaveHost::Generation(limits.versionIndex, limits.scaleType), 1);
    return 1;
  }
  // With a file name and one modified document the page saves straight to its file; with two
  // modified documents, or no name, the file manager opens.
  if (PageFileName().empty() || host.modifiedDocuments > 1)
    return OpenFileManager(true, PageDataKind(), PageFileName());
  SaveOwnFile(limits.versionIndex);
  return 1;
}

LRESULT CSystemPageBase::OnSaveDataFile(WPARAM convert)
{
  auto* converter = reinterpret_cast<CFileConvert*>(convert);
  if (!converter || !HasPageData() || !TakeValues())
    return 1;
  // The changed mark and the file name wait until the file is written
  // (CSystemDoc::DataFileWritten); a backup copy takes neither.
  PutPageInto(*converter);
  return 1;
}

void CSystemPageBase::OnLoadFrom()
{
  OpenFileManager(false, PageDataKind(), std::string());
}

void CSystemPageBase::OnSaveTo()
{
  // The file manager gathers from the document, so the controls go there first.
  if (HasPageData() && !TakeValues())
    return;
  OpenFileManager(true, PageDataKind(), PageFileName());
}

bool CSystemPageBase::OnPageCommand(UINT id)
{
  // File commands change nothing: they do not mark the page.
  switch (id) {
  case ID_FILE_OPEN:
  case CPageManager::IDC_LOAD_FROM: OnLoadFrom(); return true;
  // The command counts as handled whatever the save returned.
  case ID_FILE_SAVE: OnSaveEditor(); return true;
  case ID_FILE_SAVE_TO:
  case CPageManager::IDC_SAVE_TO: OnSaveTo(); return true;
  case kPrintCommand: return OnPrintCommand();
  default: return false;
  }
}

bool CSystemPageBase::DispatchAppMessage(QEvent* event)
{
  CAppMessageEvent* message = AsAppMessage(event);
  if (!message)
    return false;
  switch (message->Message()) {
  case WM_SAVE_EDITOR: message->SetResult(OnSaveEditor(message->WParam())); return true;
  case WM_SAVE_DATA_FILE: message->SetResult(OnSaveDataFile(message->WParam())); return true;
  case WM_RESET_EDITOR: message->SetResult(OnResetEditor()); return true;
  // An unknown command sets result 0, but the message itself still counts as handled.
  case kWmCommand: message->SetResult(OnPageCommand(static_cast<UINT>(message->WParam())) ? 1 : 0); return true;
  default: return false;
  }
}

// ---- The alert pages ----------------------------------------------------------------------------

CEmailAlertDoc* CAlertPageBase::FindSettings()
{
  // FindSystemView has to run first, as it sets the m_pView used here; without a view or document
  // the settings become null again.
  CSystemDoc* document = FindSystemView() ? m_pView->GetSystemDoc() : nullptr;
  m_pSettings = document ? &document->EmailAlerts() : nullptr;
  return m_pSettings;
}

void CAlertPageBase::OnReset()
{
  if (!ConfirmReset() || !m_pSettings)
    return;
  // The flag is true for the alert page and false for any other page built on this class.
  m_pSettings->SetDefaults(m_pageId == CSystemDoc::kAlertPage);
  ShowSettings();
  // Cleared last, so a changed mark set while the controls are refilled does not remain.
  m_pSettings->SetPageModified(m_pageId, false);
}

const std::string& CAlertPageBase::PageFileName() const
{
  return m_pSettings->FileName();
}

const EDIT_LIMITS* CAlertPageBase::PageLimits() const
{
  // Null makes UpdateVersionText leave the frame alone.
  return m_pSettings ? &m_pSettings->Limits() : nullptr;
}

bool CAlertPageBase::SaveOwnFile(int targetVersion)
{
  // An empty string from SaveAlertFile counts as failure, which OnSaveEditor turns into 2 for an
  // own-file save.
  return !m_pSettings->SaveAlertFile(targetVersion).empty();
}

void CAlertPageBase::PutPageInto(CFileConvert& convert)
{
  m_pSettings->PutInto(convert);
}
