#include "keyboard/designer/KeyboardDoc.h"

#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/FilePaths.h"
#include "keyboard/designer/ButtonStyles.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyObject.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/diagram/GroupFactory.h"
#include "platform/messages/AppMessages.h"
#include "platform/prompt/UserPrompt.h"

#include <QListWidget>
#include <QPaintDevice>

TZ_IMPLEMENT_DYNCREATE(CKeyboardDoc, CDocument)

CKeyboardDoc::CKeyboardDoc()
  : m_styleCollection(std::make_unique<CButtonStyles>()), m_loadedStyles(std::make_unique<CButtonStyles>())
{
  m_limits.scaleType = RegGetScaleType();
  m_limits.versionIndex = RegGetEditorVersionIndex(m_limits.scaleType);
  m_fileOutputEndian = RegGetFileOutputEndian();
  m_defaultStylePath = CButtonStyles::GetStylePath();
  SetDefaultVersion();
}

CKeyboardDoc::~CKeyboardDoc()
{
  if (!m_defaultStylePath.empty())
    CButtonStyles::SaveDefaultStylePath(m_defaultStylePath);
  // Pages of the keyboards go before the clipboard they point at.
  m_current = nullptr;
  m_keyboards.clear();
}

// ---- Modified flag ---------------------------------------------------------------

BOOL CKeyboardDoc::IsModified() const
{
  if (m_modified)
    return TRUE;
  for (const auto& [key, keyboard] : m_keyboards)
    if (keyboard && keyboard->IsModified())
      return TRUE;
  return FALSE;
}

void CKeyboardDoc::SetModifiedFlag(BOOL modified)
{
  m_modified = modified ? TRUE : FALSE;
  if (!modified)
    for (const auto& [key, keyboard] : m_keyboards)
      if (keyboard)
        keyboard->SetModified(FALSE);
}

BOOL CKeyboardDoc::OnNewDocument()
{
  SetTitle(GetLangString(33, "keyboard", 4212));
  SetDefaultVersion();
  return TRUE;
}

// ---- Keyboards ---------------------------------------------------------------------

CKeyboard* CKeyboardDoc::GetKeyboard(DWORD key) const
{
  const auto found = m_keyboards.find(key);
  return found == m_keyboards.end() ? nullptr : found->second.get();
}

std::unique_ptr<CKeyboard> CKeyboardDoc::PutKeyboard(std::unique_ptr<CKeyboard> keyboard)
{
  if (!keyboard)
    return nullptr;
  std::unique_ptr<CKeyboard>& slot = m_keyboards[keyboard->MakeKey()];
  std::unique_ptr<CKeyboard> replaced = std::move(slot);
  slot = std::move(keyboard);
  return replaced;
}

void CKeyboardDoc::HandOverKeyboard(CKeyboard* from, CKeyboard* to)
{
  if (from && m_current == from)
    m_current = to;
}

CKeyboard* CKeyboardDoc::StoreKeyboard(std::unique_ptr<CKeyboard> keyboard)
{
  CKeyboard* stored = keyboard.get();
  std::unique_ptr<CKeyboard> replaced = PutKeyboard(std::move(keyboard));
  if (replaced)
    HandOverKeyboard(replaced.get(), stored);
  return stored;
}

void CKeyboardDoc::RemoveKeyboard(DWORD key)
{
  const auto found = m_keyboards.find(key);
  if (found == m_keyboards.end())
    return;
  if (m_current == found->second.get())
    m_current = nullptr;
  m_keyboards.erase(found);
}

void CKeyboardDoc::RemoveAllKeyboards()
{
  m_current = nullptr;
  m_keyboards.clear();
}

void CKeyboardDoc::SetCurrentKeyboard(CKeyboard* keyboard)
{
  m_current = keyboard;
}

std::vector<CKeyboard*> CKeyboardDoc::GetAll() const
{
  std::vector<CKeyboard*> all;
  if (!m_keyboardList) {
    for (const auto& [key, keyboard] : m_keyboards)
      all.push_back(keyboard.get());
    return all;
  }
  for (int row = 0; row < m_keyboardList->count(); ++row)
    if (CKeyboard* keyboard = GetKeyboard(m_keyboardList->item(row)->data(Qt::UserRole).toUInt()))
      all.push_back(keyboard);
  return all;
}

int CKeyboardDoc::GetTotalPages() const
{
  int pages = 0;
  for (const auto& [key, keyboard] : m_keyboards)
    pages += keyboard->GetPageCount();
  return pages;
}

void CKeyboardDoc::SetDefaultKeyboard()
{
  const auto table = CKeyboardTypes::GetDefaultKeyboardTBL(GetScaleFamily());
  m_current = table.empty() ? nullptr : GetKeyboard(CKeyboard::MakeKey(table.front().ID, table.front().Type));
}

KeyboardEditorSetup CKeyboardDoc::GetEditorSetup() const
{
  KeyboardEditorSetup setup;
  setup.Clipboard = const_cast<CKeyboardClipboard*>(&m_clipboard);
  setup.Zoom = m_defaultZoom;
  setup.ScaleFamily = GetScaleFamily();
  return setup;
}

std::unique_ptr<CKeyboard> CKeyboardDoc::CreateKeyboard(int type, int id, bool defaultButtons) const
{
  return CKeyboardTypes::CreateKeyboard(type, id, defaultButtons, GetEditorSetup());
}

// ---- Limits --------------------------------------------------------------------------

void CKeyboardDoc::SetDefaultVersion()
{
  CFileConvert convert;
  SetDefaultVersion(convert);
}

void CKeyboardDoc::SetDefaultVersion(CFileConvert& convert)
{
  EDIT_LIMITS limits{};
  if (convert.GetEditorLimits(&limits))
    m_limits = limits;
}

// ---- Panes ---------------------------------------------------------------------------------

void CKeyboardDoc::UpdateAllViews(QWidget* sender, LPARAM hint)
{
  for (QWidget* view : GetViews())
    if (view != sender)
      if (auto* pane = dynamic_cast<CKeyboardPane*>(view))
        pane->OnKeyboardUpdate(sender, hint);
}

void CKeyboardDoc::ClosePropertyDialog()
{
  if (!m_current)
    return;
  CKeyboardEditor* page = m_current->GetCurrentPage();
  if (!page || !page->GetDiagramEntityContainer())
    return;
  // Closing a dialog is no edit: the page keeps its mark as it was.
  CDiagramEntityContainer* objects = page->GetDiagramEntityContainer();
  const BOOL modified = objects->IsModified();
  objects->SendMessageToObjects(OBJCMD_CLOSEPROPERTIES, FALSE, nullptr);
  objects->SetModified(modified);
}

void CKeyboardDoc::SetFrameTitle(const std::string& text)
{
  m_frameTitle = text;
  if (!m_path.empty())
    m_frameTitle += " - [" + CompactFilePath(nullptr, m_path) + "]";
  if (m_host.statusText)
    m_host.statusText(m_frameTitle);
}

// ---- Printing geometry --------------------------------------------------------------------

void CKeyboardDoc::SetScreenRes(QWidget* view)
{
  if (view)
    m_screenRes = GetResolution(view);
}

QSize CKeyboardDoc::GetResolution(const QPaintDevice* device)
{
  return device ? QSize(device->logicalDpiX(), device->logicalDpiY()) : QSize();
}

CRect CKeyboardDoc::GetFullPageSize(const QPaintDevice* device)
{
  return device ? CRect(0, 0, device->width(), device->height()) : CRect();
}

QSize CKeyboardDoc::GetBorderSize(const QPaintDevice* device)
{
  if (!device)
    return QSize();
  // The vertical border is the single-precision 0.2 widened, as the printed
  // sheets have always been measured.
  return QSize(static_cast<int>(device->logicalDpiX() * 0.125),
               static_cast<int>(device->logicalDpiY() * static_cast<double>(0.2f)));
}

void CKeyboardDoc::ComputePageSize(const QPaintDevice* device)
{
  const CRect full = GetFullPageSize(device);
  const QSize border = GetBorderSize(device);
  m_pageRect = CRect(full.left + border.width(), full.top + border.height(), full.right - border.width(),
                     full.bottom - border.height());
}

bool CKeyboardDoc::InsideRect(const CRect& outer, const CRect& inner)
{
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
