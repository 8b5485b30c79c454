#include "keyboard/designer/KeyboardView.h"

#include "core/app/AppCore.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardForm.h"
#include "keyboard/designer/KeyboardPrint.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/messages/AppMessages.h"
#include "platform/prompt/UserPrompt.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolTip>

TZ_IMPLEMENT_DYNCREATE(CKeyboardView, CObject)

namespace {

// Assignment of the digit keys, whose value is the character they type.
constexpr int kAssignNumbers = 50;
constexpr ULONGLONG kValueMask = 0x00FFFFFFFFFFFFFFull;
// The system's application workspace grey.
const QColor kAppWorkspace(0xAB, 0xAB, 0xAB);

} // namespace

CKeyboardView::CKeyboardView()
{
  SetDocumentTitle(QString::fromStdString(GetLangString(33, "keyboardDesigner", 4100)));
  SetPreviewTitle(QString::fromStdString(GetLangString(33, "keyboardDesigner", 4100)));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CKeyboardView::~CKeyboardView()
{
  // The page windows belong to their keyboards, not to this window.
  for (CKeyboardEditor* page : findChildren<CKeyboardEditor*>(Qt::FindDirectChildrenOnly)) {
    page->DestroyWindow();
    page->setParent(nullptr);
  }
}

CKeyboardDoc* CKeyboardView::GetKeyboardDoc() const
{
  return m_doc ? m_doc : dynamic_cast<CKeyboardDoc*>(GetDocument());
}

CKeyboardEditor* CKeyboardView::GetCurrentPage() const
{
  const CKeyboardDoc* doc = GetKeyboardDoc();
  const CKeyboard* keyboard = doc ? doc->GetCurrentKeyboard() : nullptr;
  return keyboard ? keyboard->GetCurrentPage() : nullptr;
}

CKeyboardForm* CKeyboardView::GetFormView() const
{
  auto* splitter = qobject_cast<QSplitter*>(parentWidget());
  return splitter && splitter->count() > 1 ? qobject_cast<CKeyboardForm*>(splitter->widget(1)) : nullptr;
}

void CKeyboardView::OnInitialUpdate()
{
  CView::OnInitialUpdate();
  CKeyboardEditor* page = GetCurrentPage();
  if (!page)
    return;
  if (!page->HasWindow() || page->parentWidget() != this) {
    MovePageWindow(nullptr, page);
    if (CKeyboardDoc* doc = GetKeyboardDoc())
      doc->SetScreenRes(this);
  }
  page->SetVirtualSize(page->GetPhysicalKeyboardSize());
  page->SetModified(FALSE);
}

void CKeyboardView::OnKeyboardUpdate(QWidget*, LPARAM) { update(); }

void CKeyboardView::MovePageWindow(CKeyboardEditor* from, CKeyboardEditor* to)
{
  if (from && from != to && from->HasWindow()) {
    from->DestroyWindow();
    from->setParent(nullptr);
  }
  if (!to)
    return;
  if (to->HasWindow() && to->parentWidget() == this) {
    to->setGeometry(rect());
    return;
  }
  to->Create(kPageWindowId, rect(), this);
  to->show();
}

void CKeyboardView::InitNewView()
{
  CKeyboardEditor* page = GetCurrentPage();
  if (!page)
    return;
  page->SetVirtualSize(page->GetPhysicalKeyboardSize());
  page->OnSize(0, 0, 0);
  page->repaint();
  if (CKeyboardDoc* doc = GetKeyboardDoc())
    doc->UpdateAllViews(nullptr, 0);
}

const CKeyButton* CKeyboardView::HitTest(const QPoint& point, int& index)
{
  index = -1;
  CKeyboardEditor* page = GetCurrentPage();
  if (!page)
    return nullptr;
  if (page->GetInteractMode() != INTERACT_NONE) {
    if (CKeyboardDoc* doc = GetKeyboardDoc())
      doc->SetModifiedFlag(page->IsModified());
    return nullptr;
  }
  QPoint virtualPoint = point;
  page->ScreenToVirtual(virtualPoint);
  const CDiagramEntityContainer* objs = page->GetDiagramEntityContainer();
  if (!objs)
    return nullptr;
  const CRect area = page->GetButtonArea();
  for (int n = objs->GetSize() - 1; n >= 0; --n) {
    const auto* button = dynamic_cast<const CKeyButton*>(objs->GetAt(n));
    if (button && button->GetHitCode(virtualPoint) == HIT_BODY && CKeyboardDoc::InsideRect(area, button->GetRect())) {
      index = n;
      return button;
    }
  }
  return nullptr;
}

// ---- Commands ------------------------------------------------------------------

bool CKeyboardView::OnCommand(UINT id)
{
  switch (id) {
  case ID_VIEW_ZOOMIN: OnViewZoomIn(); return true;
  case ID_VIEW_ZOOMOUT: OnViewZoomOut(); return true;
  case ID_EDIT_COPY: OnEditCopy(); return true;
  case ID_EDIT_CUT: OnEditCut(); return true;
  case ID_EDIT_PASTE: OnEditPaste(); return true;
  case ID_EDIT_UNDO: OnEditUndo(); return true;
  case ID_VIEW_PROPERTY: OnProperty(); return true;
  case ID_VIEW_CREATEBUTTON: OnCreateButton(); return true;
  case ID_VIEW_PRINT:
  case ID_FILE_PRINT: OnKeyboardPrint(); return true;
  case ID_VIEW_PRINTPREVIEW: OnKeyboardPrintPreview(); return true;
  default: return false;
  }
}

bool CKeyboardView::OnUpdateViewPrint() const
{
  const CKeyboardDoc* doc = GetKeyboardDoc();
  return doc && doc->GetCurrentKeyboard();
}

bool CKeyboardView::IsShiftHeld() const
{
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void CKeyboardView::OnViewZoomIn()
{
  CKeyboardEditor* page = GetCurrentPage();
  if (!page)
    return;
  const CKeyboardDoc* doc = GetKeyboardDoc();
  if (IsShiftHeld() && doc)
    page->SetZoom(doc->GetDefaultZoom());
  else
    page->SetZoom(page->GetZoom() + page->GetZoomFactor() * 10);
}

void CKeyboardView::OnViewZoomOut()
{
  CKeyboardEditor* page = GetCurrentPage();
  if (!page)
    return;
  const CKeyboardDoc* doc = GetKeyboardDoc();
  if (IsShiftHeld() && doc)
    page->SetZoom(doc->GetDefaultZoom());
  else
    page->SetZoom(page->GetZoom() - page->GetZoomFactor() * 10);
}

void CKeyboardView::OnEditCopy()
{
  if (CKeyboardEditor* page = GetCurrentPage())
    page->Copy();
}

void CKeyboardView::OnEditCut()
{
  if (CKeyboardEditor* page = GetCurrentPage())
    page->Cut();
}

void CKeyboardView::OnEditPaste()
{
  if (CKeyboardEditor* page = GetCurrentPage())
    page->Paste();
}

void CKeyboardView::OnEditUndo()
{
  if (CKeyboardEditor* page = GetCurrentPage())
    page->Undo();
}

void CKeyboardView::OnProperty()
{
  CKeyboardEditor* page = GetCurrentPage();
  if (page && page->GetSelectCount() == 1)
    page->ShowProperties();
}

void CKeyboardView::OnCreateButton()
{
  const CKeyboardDoc* doc = GetKeyboardDoc();
  const CKeyboard* keyboard = doc ? doc->GetCurrentKeyboard() : nullptr;
  CKeyboardEditor* page = GetCurrentPage();
  if (!keyboard || !page)
    return;
  if (keyboard->GetType() == KEYBOARD_TYPE_DYNAMIC) {
    TzMessageBox(GetLangString(33, "noButtonDynamic", 4112), TZ_MB_OK);
    return;
  }
  std::unique_ptr<CKeyObject> button = CKeyFactory::Create(KEYOBJ_BUTTON);
  if (!button)
    return;
  button->SetMinimumSize(page->GetPhysicalButtonSize());
  button->SetMaximumSize(page->GetPhysicalButtonSize());
  page->StartDrawingObject(std::move(button));
}

LRESULT CKeyboardView::OnTabChanged(WPARAM activate)
{
  CKeyboardEditor* page = GetCurrentPage();
  if (activate != 0 || !page)
    return 0;
  page->RemoveButtonEditDialogs();
  return 1;
}

LRESULT CKeyboardView::OnSaveFiles(WPARAM how)
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  return doc ? static_cast<LRESULT>(doc->InstigateSave(how)) : 0;
}

// ---- Printing ------------------------------------------------------------------

CKeyboardPrint* CKeyboardView::GetKeyboardPrint()
{
  if (!m_print) {
    m_print = new CKeyboardPrint(this, GetKeyboardDoc());
    m_print->hide();
  } else {
    m_print->SetDocument(GetKeyboardDoc());
  }
  return m_print;
}

bool CKeyboardView::OnKeyboardPrint() { return OnUpdateViewPrint() && GetKeyboardPrint()->OnPrintCommand(); }

bool CKeyboardView::OnKeyboardPrintPreview()
{
  return OnUpdateViewPrint() && GetKeyboardPrint()->OnPrintPreviewCommand();
}

// ---- Tooltips ------------------------------------------------------------------

int CKeyboardView::OnToolHitTest(const QPoint& point, QRect* rect)
{
  // Only over the page window's client area: its scroll bars are no tool.
  CKeyboardEditor* page = GetCurrentPage();
  if (!page || !page->HasWindow() || page->parentWidget() != this)
    return -1;
  const CRect client = page->GetClientRect();
  const QPoint inPage = page->mapFrom(this, point);
  if (!client.PtInRect(inPage.x(), inPage.y()))
    return -1;
  const CKeyButton* button = HitTest(point, m_tooltipButton);
  if (!button || m_tooltipButton == -1)
    return -1;
  if (rect) {
    CRect r = button->GetRect();
    page->VirtualToScreen(r);
    *rect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).translated(page->pos());
  }
  return m_tooltipButton;
}

QString CKeyboardView::OnToolTipNeedText(const QPoint& cursor) const
{
  if (!rect().contains(cursor) || m_tooltipButton == -1)
    return {};
  const CKeyboardDoc* doc = GetKeyboardDoc();
  const CKeyboardEditor* page = GetCurrentPage();
  const CDiagramEntityContainer* objs = page ? page->GetDiagramEntityContainer() : nullptr;
  const auto* button = objs ? dynamic_cast<const CKeyButton*>(objs->GetAt(m_tooltipButton)) : nullptr;
  if (!button)
    return {};
  const int key = CKeyboardTypes::GetActualKeyIndex(doc->GetCurrentKeyboard(), *button, 0);
  if (key == -1)
    return {};

  const int assignment = button->GetAssignType();
  const ULONGLONG value = static_cast<ULONGLONG>(button->GetValue()) & kValueMask;
  const QString valueText = QString::fromStdString(GetLangString(33, "value", 4143));
  QString valuePart;
  if (assignment == 0 || assignment == 255)
    valuePart.clear();
  else if (assignment == kAssignNumbers && value >= '0' && value <= '9')
    valuePart = QStringLiteral("\n%1 = '%2'").arg(valueText, QChar(static_cast<char16_t>(value)));
  else
    valuePart = QStringLiteral("\n%1 = %2").arg(valueText).arg(static_cast<qlonglong>(value));

  return QStringLiteral("%1 = %2\n%3 = %4%5")
    .arg(QString::fromStdString(GetLangString(33, "button", 4148)))
    .arg(key)
    .arg(QString::fromStdString(GetLangString(33, "assignment", 4247)),
         QString::fromStdString(CKeyboardTypes::GetAssignmentStr(assignment)), valuePart);
}

// ---- Window --------------------------------------------------------------------

bool CKeyboardView::event(QEvent* event)
{
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QRect toolRect;
    const QString text = OnToolHitTest(help->pos(), &toolRect) == -1 ? QString() : OnToolTipNeedText(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this, toolRect);
    }
    return true;
  }
  if (CAppMessageEvent* message = AsAppMessage(event)) {
    switch (message->Message()) {
    case WM_SAVE_EDITOR: message->SetResult(OnSaveFiles(message->WParam())); return true;
    case WM_MDIACTIVATE: message->SetResult(OnTabChanged(message->WParam())); return true;
    default: break;
    }
  }
  return CPrintView::event(event);
}

void CKeyboardView::OnDraw(QPainter* dc)
{
  // A page window covers the view; without one the view shows the workspace.
  if (GetCurrentPage())
    return;
  dc->fillRect(rect(), kAppWorkspace);
}

void CKeyboardView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  OnDraw(&painter);
}

void CKeyboardView::resizeEvent(QResizeEvent* event)
{
  CPrintView::resizeEvent(event);
  CKeyboardEditor* page = GetCurrentPage();
  if (page && page->HasWindow() && page->parentWidget() == this)
    page->setGeometry(0, 0, event->size().width(), event->size().height());
}
