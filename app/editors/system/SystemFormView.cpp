#include "app/editors/system/SystemFormView.h"

#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/LogoEditor.h"
#include "app/editors/system/NutriDef.h"
#include "app/editors/system/NutriDefGrid.h"
#include "app/editors/system/AlertDetails.h"
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/EmailDetails.h"
#include "platform/messages/AppMessages.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"

#include <algorithm>
#include <string>
#include <vector>

TZ_IMPLEMENT_DYNCREATE(CSystemFormView, CPageManager)

namespace {

// The editor's folders, in bar order; a folder keeps its place while its
// pages are out of the bar, so the road's (folder, item) pairs hold.
struct SystemFolder {
  int category;
  const char* key;
  UINT textId;
};
constexpr SystemFolder kFolders[] = {
  {4, "graphics", 6165},
  {18, "nutritionalData", 7740},
  {27, "alerts", 8668},
};

// The editor's pages: folder, caption, class, dialog and image. The logo
// and alert pages join this table as they come.
struct SystemPage {
  int folder;
  int category;
  const char* captionKey;
  UINT captionText;
  const CRuntimeClass* pageClass;
  UINT dialog;
  int image;
};
const SystemPage kPages[] = {
  {0, 4, "logos", 6019, TZ_RUNTIME_CLASS(CLogoEditor), CLogoEditor::IDD, 10},
  {1, 18, "nutrients", 7720, TZ_RUNTIME_CLASS(CNutriDef), CNutriDef::IDD, 6},
  {2, 27, "emailDetails", 8601, TZ_RUNTIME_CLASS(CEmailDetails), CEmailDetails::IDD, 11},
  {2, 27, "alertDetails", 8602, TZ_RUNTIME_CLASS(CAlertDetails), CAlertDetails::IDD, 12},
};

} // namespace

CSystemFormView::CSystemFormView() = default;

CSystemFormView::~CSystemFormView() = default;

void CSystemFormView::OnInitialUpdate()
{
  m_pDocument = dynamic_cast<CSystemDoc*>(GetDocument());
  if (m_pDocument)
    m_strTitle = m_pDocument->GetTitle();
  CPageManager::OnInitialUpdate();
  SetImageList(1064, 18, 32, 0, TzRGB(0, 128, 128));
  AddSystemPages();
  ShowPagesForEditor();
  // The first page of the bar; the logo folder is empty until its page comes.
  if (!SelectPage(0, 0))
    SelectPage(1, 0);
}

void CSystemFormView::AddSystemPages()
{
  for (const SystemFolder& folder : kFolders)
    AddFolder(GetLangString(folder.category, folder.key, folder.textId).c_str(),
              static_cast<DWORD>(&folder - kFolders));
  for (const SystemPage& page : kPages) {
    CObject* added = AddPage(page.pageClass, GetLangString(page.category, page.captionKey, page.captionText),
                             page.dialog, page.folder, page.image);
    if (page.dialog == CNutriDef::IDD)
      m_pNutrientPage = added;
    else if (page.dialog == CEmailDetails::IDD)
      m_pEmailPage = added;
    else if (page.dialog == CAlertDetails::IDD)
      m_pAlertPage = added;
  }
}

// ---- Which pages are offered --------------------------------------------------------------

void CSystemFormView::ShowPagesForLimits(const EDIT_LIMITS& limits, int kind)
{
  CObject* selected = nullptr;
  if (kind == 'C' && m_pNutrientPage) {
    const BOOL show = nutridef::DefinitionsAllowed(limits) ? TRUE : FALSE;
    ShowPageInBar(m_pNutrientPage, show);
    if (show)
      selected = m_pNutrientPage;
  }
  if (kind == 'E' && m_pEmailPage && m_pAlertPage) {
    const BOOL show = limits.emailAlerts != 0 ? TRUE : FALSE;
    ShowPageInBar(m_pEmailPage, show);
    ShowPageInBar(m_pAlertPage, show);
    // A page of the folder on show stays.
    if (show && GetActivePage() != dynamic_cast<QWidget*>(m_pAlertPage))
      selected = m_pEmailPage;
  }
  // The kind's page is shown without changing tabs (a page on show stays).
  if (!selected || GetActivePage() == dynamic_cast<QWidget*>(selected))
    return;
  if (const CPageInfo* info = FindPageInfo(selected))
    SelectPage(info->nFolder, info->nItem);
}

void CSystemFormView::ShowPagesForConverter(const CFileConvert& convert, int kind)
{
  EDIT_LIMITS limits{};
  convert.GetEditorLimits(&limits);
  ShowPagesForLimits(limits, kind);
}

void CSystemFormView::ShowPagesForEditor()
{
  const CFileConvert editor;
  ShowPagesForConverter(editor, 'C');
  ShowPagesForConverter(editor, 'E');
}

// ---- Messages and commands ----------------------------------------------------------------

bool CSystemFormView::event(QEvent* event)
{
  if (CAppMessageEvent* message = AsAppMessage(event)) {
    switch (message->Message()) {
    case WM_SAVE_EDITOR: message->SetResult(OnSaveEditor(message->WParam())); return true;
    case WM_SAVE_DATA_FILE: message->SetResult(OnSaveDataFile(message->WParam(), message->LParam())); return true;
    case WM_RESET_EDITOR: message->SetResult(OnResetEditor(message->WParam(), message->LParam())); return true;
    default: break;
    }
  }
  return CPageManager::event(event);
}

LRESULT CSystemFormView::OnResetEditor(WPARAM wParam, LPARAM lParam)
{
  if (!m_pDocument)
    return 1;
  m_pDocument->ReadDefaultLimits();
  m_pDocument->ForgetSystemRecords();
  ShowPagesForLimits(m_pDocument->GetEditLimits(), 'C');
  ShowPagesForLimits(m_pDocument->GetEditLimits(), 'E');
  // A page never shown has no window to take the message: its data are the
  // document's, emptied here.
  if (!m_pDocument->GetNutrientPage())
    m_pDocument->ResetNutrients(false);
  if (!m_pDocument->EmailAlerts().AlertPage())
    m_pDocument->EmailAlerts().Reset();
  SendMessageToPages(WM_RESET_EDITOR, wParam, lParam);
  return 1;
}

LRESULT CSystemFormView::OnSaveDataFile(WPARAM wParam, LPARAM lParam)
{
  auto* convert = reinterpret_cast<CFileConvert*>(wParam);
  if (!convert || !m_pDocument)
    return 1;
  SendMessageToPages(WM_SAVE_DATA_FILE, wParam, lParam);
  // Definitions loaded before their page was first shown still go out.
  if (!m_pDocument->GetNutrientPage())
    m_pDocument->PutNutrientsInto(*convert);
  CEmailAlertDoc& alerts = m_pDocument->EmailAlerts();
  if (!alerts.DetailsPage() && !alerts.AlertPage())
    alerts.PutInto(*convert);
  return 1;
}

LRESULT CSystemFormView::OnSaveEditor(WPARAM how)
{
  QWidget* page = GetActivePage();
  if (!page)
    return 2;
  LRESULT result = 2;
  SendAppMessage(page, WM_SAVE_EDITOR, how, 0, &result);
  return result;
}

int CSystemFormView::GetActivePageId() const
{
  const QWidget* active = GetActivePage();
  if (!active)
    return 0;
  for (const auto& info : GetPages())
    if (info->Window() == active)
      return static_cast<int>(info->nID);
  return 0;
}

bool CSystemFormView::OnUpdateFileSave() const
{
  return !m_pDocument || m_pDocument->OnUpdateFileSave();
}

bool CSystemFormView::OnCommand(UINT id, QObject* source)
{
  // File Open, Save and Save To are the active page's.
  return CPageManager::OnCommand(id, source);
}

SystemSaveHost CSystemFormView::GetSaveHost() const
{
  if (m_saveHost)
    return m_saveHost();
  SystemSaveHost alone;
  alone.modifiedDocuments = m_pDocument && m_pDocument->IsModified() ? 1 : 0;
  return alone;
}
