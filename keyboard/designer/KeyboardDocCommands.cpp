// The keyboard menu's commands of the keyboard document, and its resets.
#include "keyboard/designer/KeyboardDoc.h"

#include "core/app/AppCore.h"
#include "core/widgets/WaitCursor.h"
#include "keyboard/designer/Keyboard.h"
#include "platform/messages/AppMessages.h"
#include "platform/prompt/UserPrompt.h"

#include <QListWidget>

bool CKeyboardDoc::OnCommand(UINT id)
{
  switch (id) {
  case ID_FILE_SAVE: InstigateSave(); return true;
  case ID_SAVE_TO: OnSaveTo(); return true;
  case ID_FILE_OPEN: OnLoadFrom(); return true;
  case ID_APPLY_STYLE: OnApplyStyle(); return true;
  case ID_LOAD_DEFAULTS: OnSetDefaults(); return true;
  case ID_MERGE_FILES: OnMergeFile(); return true;
  case ID_NEW_SESSION: OnNewEditSession(); return true;
  default: return false;
  }
}

bool CKeyboardDoc::IsCommandEnabled(UINT id) const
{
  switch (id) {
  case ID_FILE_SAVE:
  case ID_APPLY_STYLE:
  case ID_MERGE_FILES: return m_current != nullptr;
  default: return true;
  }
}

UINT CKeyboardDoc::InstigateSave(WPARAM how)
{
  ClosePropertyDialog();
  if (m_keyboards.empty()) {
    TzMessageBox(GetLangString(33, "noKeyboardsToSave", 4101), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    // Nothing to keep: no keyboard holds a change.
    SetModifiedFlag(FALSE);
    return TZ_IDOK;
  }
  QWidget* mainWindow = m_host.mainWindow ? m_host.mainWindow() : nullptr;
  const std::string dataFile = m_host.dataFile ? m_host.dataFile() : std::string();
  if (!dataFile.empty() && mainWindow) {
    // The keyboards belong to the data file open in the editors: the main
    // frame writes every editor into it and clears the marks once written.
    const WPARAM generation = (static_cast<WPARAM>(GetScaleFamily() & 0xFFFF) << 16) |
                              static_cast<WPARAM>(GetVersionIndex() & 0xFFFF);
    SendAppMessage(mainWindow, WM_SAVE_DATA_FILE, generation, 1);
    return TZ_IDOK;
  }
  const int modifiedDocs = m_host.countModifiedDocs ? m_host.countModifiedDocs() : (IsModified() ? 1 : 0);
  if ((!m_path.empty() && modifiedDocs < 2) || !m_host.fileManager || how == kSaveEditorOwnFile) {
    // The file is written where it came from; without the file manager, to a
    // file the user names.
    if (SaveAVersion(GetVersionIndex()).empty())
      return TZ_IDCANCEL;
    SetModifiedFlag(FALSE);
    return TZ_IDOK;
  }
  ClosePropertyDialog();
  UpdateAllViews(nullptr, keyboardhint::kCommit);
  const int result = m_host.fileManager(true, kDataKeyboards, m_path);
  if (result != TZ_IDOK)
    return static_cast<UINT>(result);
  SetModifiedFlag(FALSE);
  return TZ_IDOK;
}

void CKeyboardDoc::OnSaveTo()
{
  ClosePropertyDialog();
  UpdateAllViews(nullptr, keyboardhint::kCommit);
  if (m_host.fileManager) {
    m_host.fileManager(true, kDataKeyboards, m_path);
    return;
  }
  // Without the file manager: a copy in a file the user names; the document
  // keeps its own file.
  const std::string path = m_path;
  const int saveKind = m_saveKind;
  m_path.clear();
  const std::string written = SaveKeyboardFile(GetAll(), GetVersionIndex());
  if (written.empty() || !path.empty()) {
    m_path = path;
    m_saveKind = saveKind;
  }
}

BOOL CKeyboardDoc::KeyboardSaveAs()
{
  OnSaveTo();
  return TRUE;
}

void CKeyboardDoc::OnLoadFrom()
{
  if (m_host.fileManager) {
    m_host.fileManager(false, kDataKeyboards, std::string());
    return;
  }
  // The main frame's open dialog loads through the editors' road.
  if (QWidget* mainWindow = m_host.mainWindow ? m_host.mainWindow() : nullptr)
    SendAppMessage(mainWindow, WM_LOAD_DATA_FILE, 0, 0);
}

void CKeyboardDoc::OnMergeFile()
{
  ClosePropertyDialog();
  m_merge = true;
  OnLoadFrom();
  m_merge = false;
}

void CKeyboardDoc::OnNewEditSession()
{
  if (QWidget* mainWindow = m_host.mainWindow ? m_host.mainWindow() : nullptr)
    SendAppMessage(mainWindow, WM_NEW_EDIT_SESSION, 0, 0);
}

void CKeyboardDoc::OnSetDefaults()
{
  ClosePropertyDialog();
  if (!m_keyboards.empty() &&
      TzMessageBox(GetLangString(4, "areYouSure", 6001), TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) !=
        TZ_IDYES)
    return;
  {
    CWaitCursor wait;
    DeleteContents();
    m_pageCounter = 0;
    for (const OVERLAY& record : CKeyboardTypes::GetDefaultKeyboardTBL(GetScaleFamily()))
      if (std::unique_ptr<CKeyboard> keyboard = CreateKeyboard(record.Type, record.ID, record.DefaultButtons != 0))
        StoreKeyboard(std::move(keyboard));
    m_modified = TRUE;
  }
  SetDefaultKeyboard();
  UpdateAllViews(nullptr, keyboardhint::kReplaced);
}

void CKeyboardDoc::DeleteContents()
{
  RemoveAllKeyboards();
  m_clipboard.ClearPaste();
}

void CKeyboardDoc::Reset()
{
  RemoveAllKeyboards();
  m_path.clear();
  m_sourceType = 0;
  m_saveKind = 0;
  if (m_keyboardList)
    m_keyboardList->clear();
  SetDefaultVersion();
  SetModifiedFlag(FALSE);
  UpdateAllViews(nullptr, keyboardhint::kReplaced);
}
