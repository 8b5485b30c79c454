// The editor's life cycle, settings, queries, saving and the window glue
// that turns Qt events into the handlers.
#include "keyboard/diagram/DiagramEditor.h"

#include "controls/widgets/SystemColors.h"
#include "keyboard/diagram/DiagramEntityContainer.h"
#include "keyboard/diagram/DiagramMenu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QWheelEvent>

CDiagramEditor::CDiagramEditor()
{
  m_bkgndCol = TzGetSysColor(TzSysColour::Window);
  m_nonClientBkgndCol = TzGetSysColor(TzSysColour::ButtonShadow);
  m_cursors = {Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor,
               Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor};
  m_hBar = new QScrollBar(Qt::Horizontal, this);
  m_vBar = new QScrollBar(Qt::Vertical, this);
  m_hBar->hide();
  m_vBar->hide();
  // The bars drive the stored positions; the requests of OnHScroll and
  // OnVScroll set both.
  connect(m_hBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (m_scrollInfo[SB_HORZ].pos != value) {
      m_scrollInfo[SB_HORZ].pos = value;
      Redraw();
    }
  });
  connect(m_vBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (m_scrollInfo[SB_VERT].pos != value) {
      m_scrollInfo[SB_VERT].pos = value;
      Redraw();
    }
  });
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
  CDiagramEditor::Clear();
}

CDiagramEditor::~CDiagramEditor()
{
  if (m_panning && m_panningTimer)
    killTimer(m_panningTimer);
  m_drawObj.reset();
  if (m_internalData && m_objs == m_internalData.get())
    m_objs = nullptr;
  m_internalData.reset();
  m_popupMenu.reset();
}

BOOL CDiagramEditor::Create(DWORD style, const QRect& rect, QWidget* parent, CDiagramEntityContainer* data)
{
  if (!data) {
    m_internalData = std::make_unique<CDiagramEntityContainer>();
    m_objs = m_internalData.get();
  } else {
    m_internalData.reset();
    m_objs = data;
  }

  setParent(parent);
  m_style = style;
  m_hasWindow = TRUE;
  setGeometry(rect);
  LayoutScrollBars();
  if (style & WS_VISIBLE)
    show();

  const QSize virt = GetVirtualSize();
  if (virt.width() == 0 && virt.height() == 0)
    SetInternalVirtualSize(rect.size());
  else
    SetInternalVirtualSize(virt);
  SetupScrollbars();
  return TRUE;
}

void CDiagramEditor::DestroyWindow()
{
  StopPanning();
  hide();
  m_hasWindow = FALSE;
  m_style = 0;
  m_scrollInfo = {};
  LayoutScrollBars();
}

void CDiagramEditor::Clear()
{
  m_selectionRect = CRect();
  m_zoom = 1.0;
  m_interactMode = INTERACT_NONE;
  m_subMode = 0;
  m_bgResize = FALSE;
  m_deltaPointX = 0;
  m_deltaPointY = 0;
  m_multiSelObj = nullptr;
  m_drawing = FALSE;
  StopPanning();
  m_drawObj.reset();

  if (m_hasWindow) {
    SetupScrollbars();
    SetHScroll(0);
    SetVScroll(0);
    Redraw();
  }
}

void CDiagramEditor::New()
{
  SetRedraw(FALSE);
  Clear();
  if (m_objs)
    m_objs->Clear();
  SetRedraw(TRUE);
  Redraw();
}

void CDiagramEditor::AddObject(std::unique_ptr<CDiagramEntity> obj)
{
  if (m_objs)
    m_objs->Add(std::move(obj));
}

void CDiagramEditor::MoveObject(CDiagramEntity* obj, const CRect& rect) { obj->SetRect(rect); }

void CDiagramEditor::SetInteractMode(int mode, int submode)
{
  m_interactMode = mode;
  m_subMode = submode;
}

int CDiagramEditor::GetInteractMode() const { return m_interactMode; }

CDiagramEntity* CDiagramEditor::GetDrawingObject() { return m_drawObj.get(); }

// Settings

void CDiagramEditor::SetBackgroundColor(COLORREF col)
{
  m_bkgndCol = col;
  Redraw();
}

void CDiagramEditor::SetNonClientColor(COLORREF col)
{
  m_nonClientBkgndCol = col;
  Redraw();
}

void CDiagramEditor::ShowGrid(BOOL grid)
{
  m_grid = grid;
  Redraw();
}

void CDiagramEditor::SetGridColor(COLORREF col)
{
  m_gridCol = col;
  Redraw();
}

void CDiagramEditor::SetGridSize(QSize size)
{
  m_gridSize = size;
  Redraw();
}

void CDiagramEditor::SetGridPenStyle(int style)
{
  m_gridStyle = style;
  Redraw();
}

void CDiagramEditor::SetMarginColor(COLORREF col)
{
  m_marginColor = col;
  Redraw();
}

void CDiagramEditor::ShowMargin(BOOL show)
{
  m_margin = show;
  Redraw();
}

void CDiagramEditor::SetMargins(int left, int top, int right, int bottom)
{
  m_leftMargin = left;
  m_topMargin = top;
  m_rightMargin = right;
  m_bottomMargin = bottom;
}

void CDiagramEditor::GetMargins(int& left, int& top, int& right, int& bottom) const
{
  left = m_leftMargin;
  top = m_topMargin;
  right = m_rightMargin;
  bottom = m_bottomMargin;
}

void CDiagramEditor::SetZoomMax(double zoommax) { m_zoomMax = zoommax < 0.0 ? 0.0 : zoommax; }

void CDiagramEditor::SetZoomMin(double zoommin) { m_zoomMin = zoommin < 0.0 ? 0.0 : zoommin; }

void CDiagramEditor::SetMultidraw(BOOL multidraw)
{
  m_multiDraw = multidraw;
  m_drawing = FALSE;
  m_interactMode = INTERACT_NONE;
  m_drawObj.reset();
}

void CDiagramEditor::SetPopupMenu(std::unique_ptr<CDiagramMenu> popupmenu) { m_popupMenu = std::move(popupmenu); }

void CDiagramEditor::SetDiagramEntityContainer(CDiagramEntityContainer* objs)
{
  if (m_internalData) {
    if (m_objs == m_internalData.get())
      m_objs = nullptr;
    m_internalData.reset();
  }
  m_objs = objs;
}

void CDiagramEditor::SetModified(BOOL dirty)
{
  if (m_objs)
    m_objs->SetModified(dirty);
}

BOOL CDiagramEditor::IsModified() const { return m_objs ? m_objs->IsModified() : FALSE; }

int CDiagramEditor::GetObjectCount() const { return m_objs ? m_objs->GetSize() : 0; }

CDiagramEntity* CDiagramEditor::GetObject(int index) const { return m_objs ? m_objs->GetAt(index) : nullptr; }

int CDiagramEditor::GetSelectCount() const { return m_objs ? m_objs->GetSelectCount() : 0; }

BOOL CDiagramEditor::IsAnyObjectSelected() const { return GetSelectCount() > 0 ? TRUE : FALSE; }

CDiagramEntity* CDiagramEditor::GetSelectedObject() const
{
  CDiagramEntity* result = nullptr;
  if (!m_objs)
    return nullptr;
  int count = 0;
  while (CDiagramEntity* obj = m_objs->GetAt(count++))
    if (obj->IsSelected())
      result = obj;
  return result;
}

BOOL CDiagramEditor::IsDrawing() const { return (m_drawObj && m_drawing) ? TRUE : FALSE; }

BOOL CDiagramEditor::UpdatePaste(BOOL current) const { return m_objs ? (m_objs->ObjectsInPaste() != 0) : current; }

BOOL CDiagramEditor::UpdateUndo(BOOL current) const { return m_objs ? (m_objs->IsUndoPossible() != 0) : current; }

BOOL CDiagramEditor::UpdateGroup(BOOL current) const { return m_objs ? (GetSelectCount() > 1) : current; }

// Saving and loading

void CDiagramEditor::Save(std::vector<std::string>& stra)
{
  if (!m_objs)
    return;
  stra.push_back(m_objs->GetString());
  SaveObjects(stra);
  m_objs->SetModified(FALSE);
}

void CDiagramEditor::SaveObjects(std::vector<std::string>& stra)
{
  if (!m_objs)
    return;
  int count = 0;
  while (CDiagramEntity* obj = m_objs->GetAt(count++))
    stra.push_back(obj->GetString());
}

BOOL CDiagramEditor::FromString(const std::string& str) { return m_objs ? m_objs->FromString(str) : FALSE; }

// Window glue

void CDiagramEditor::Redraw()
{
  if (m_hasWindow)
    update();
}

void CDiagramEditor::SetRedraw(BOOL redraw) { setUpdatesEnabled(redraw != FALSE); }

CRect CDiagramEditor::GetClientRect() const
{
  if (!m_hasWindow)
    return CRect();
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  int w = width();
  int h = height();
  if (m_style & WS_VSCROLL)
    w -= extent;
  if (m_style & WS_HSCROLL)
    h -= extent;
  return CRect(0, 0, std::max(w, 0), std::max(h, 0));
}

void CDiagramEditor::LayoutScrollBars()
{
  const CRect client = GetClientRect();
  const bool horz = m_hasWindow && (m_style & WS_HSCROLL);
  const bool vert = m_hasWindow && (m_style & WS_VSCROLL);
  if (horz)
    m_hBar->setGeometry(0, client.bottom, client.right, height() - client.bottom);
  if (vert)
    m_vBar->setGeometry(client.right, 0, width() - client.right, client.bottom);
  m_hBar->setVisible(horz);
  m_vBar->setVisible(vert);
}

void CDiagramEditor::ModifyStyle(DWORD remove, DWORD add)
{
  const DWORD style = (m_style & ~remove) | add;
  if (style == m_style)
    return;
  m_style = style;
  if (!(m_style & WS_HSCROLL))
    m_scrollInfo[SB_HORZ].pos = 0;
  if (!(m_style & WS_VSCROLL))
    m_scrollInfo[SB_VERT].pos = 0;
  LayoutScrollBars();
  // A bar shown or hidden changes the client area, which the window hears as
  // a size change; once is enough, the bars settle in it.
  if (!m_inFrameChange) {
    m_inFrameChange = true;
    const CRect client = GetClientRect();
    OnSize(0, client.Width(), client.Height());
    m_inFrameChange = false;
  }
}

UINT CDiagramEditor::MouseFlags(const QMouseEvent* event) const
{
  UINT flags = 0;
  const Qt::MouseButtons buttons = event->buttons();
  if (buttons & Qt::LeftButton)
    flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton)
    flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton)
    flags |= MK_MBUTTON;
  if (event->modifiers() & Qt::ShiftModifier)
    flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier)
    flags |= MK_CONTROL;
  return flags;
}

void CDiagramEditor::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  LayoutScrollBars();
  const CRect client = GetClientRect();
  OnSize(0, client.Width(), client.Height());
}

void CDiagramEditor::mousePressEvent(QMouseEvent* event)
{
  const QPoint point = event->position().toPoint();
  switch (event->button()) {
  case Qt::LeftButton: OnLButtonDown(MouseFlags(event), point); break;
  case Qt::RightButton: OnRButtonDown(MouseFlags(event), point); break;
  case Qt::MiddleButton: OnMButtonDown(MouseFlags(event), point); break;
  default: break;
  }
  event->accept();
}

void CDiagramEditor::mouseReleaseEvent(QMouseEvent* event)
{
  const QPoint point = event->position().toPoint();
  switch (event->button()) {
  case Qt::LeftButton: OnLButtonUp(MouseFlags(event), point); break;
  case Qt::RightButton: OnRButtonUp(MouseFlags(event), point); break;
  default: break;
  }
  event->accept();
}

void CDiagramEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    OnLButtonDblClk(MouseFlags(event), event->position().toPoint());
  event->accept();
}

void CDiagramEditor::mouseMoveEvent(QMouseEvent* event)
{
  OnMouseMove(MouseFlags(event), event->position().toPoint());
  OnSetCursor();
  event->accept();
}

void CDiagramEditor::wheelEvent(QWheelEvent* event)
{
  UINT flags = 0;
  if (event->modifiers() & Qt::ShiftModifier)
    flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier)
    flags |= MK_CONTROL;
  OnMouseWheel(flags, static_cast<short>(event->angleDelta().y()), event->position().toPoint());
  event->accept();
}

namespace {
// The virtual key of a Qt key event; 0 for keys the editor has no use for.
UINT VirtualKeyOf(const QKeyEvent* event)
{
  const int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<UINT>('A' + (key - Qt::Key_A));
  switch (key) {
  case Qt::Key_Return:
  case Qt::Key_Enter: return VK_RETURN;
  case Qt::Key_Escape: return VK_ESCAPE;
  case Qt::Key_PageUp: return VK_PRIOR;
  case Qt::Key_PageDown: return VK_NEXT;
  case Qt::Key_Left: return VK_LEFT;
  case Qt::Key_Up: return VK_UP;
  case Qt::Key_Right: return VK_RIGHT;
  case Qt::Key_Down: return VK_DOWN;
  case Qt::Key_Insert: return VK_INSERT;
  case Qt::Key_Delete: return VK_DELETE;
  // The zoom keys are those of the numeric pad only.
  case Qt::Key_Plus: return (event->modifiers() & Qt::KeypadModifier) ? static_cast<UINT>(VK_ADD) : 0U;
  case Qt::Key_Minus: return (event->modifiers() & Qt::KeypadModifier) ? static_cast<UINT>(VK_SUBTRACT) : 0U;
  default: return 0;
  }
}
} // namespace

void CDiagramEditor::keyPressEvent(QKeyEvent* event)
{
  const UINT vk = VirtualKeyOf(event);
  if (!vk) {
    QWidget::keyPressEvent(event);
    return;
  }
  m_eventModifiers = event->modifiers();
  OnKeyDown(vk, static_cast<UINT>(event->count()), 0);
  m_eventModifiers.reset();
  event->accept();
}

BOOL CDiagramEditor::IsKeyHeld(UINT vk) const
{
  const Qt::KeyboardModifiers mods = m_eventModifiers ? *m_eventModifiers : QGuiApplication::queryKeyboardModifiers();
  if (vk == VK_SHIFT)
    return (mods & Qt::ShiftModifier) ? TRUE : FALSE;
  if (vk == VK_CONTROL)
    return (mods & Qt::ControlModifier) ? TRUE : FALSE;
  return FALSE;
}

void CDiagramEditor::focusOutEvent(QFocusEvent* event)
{
  OnKillFocus();
  QWidget::focusOutEvent(event);
}

void CDiagramEditor::timerEvent(QTimerEvent* event)
{
  OnTimer(event->timerId());
}

int CDiagramEditor::TrackPopupMenu(QMenu* menu, QPoint screenPoint)
{
  const QAction* chosen = menu->exec(screenPoint);
  return chosen ? chosen->data().toInt() : 0;
}

BOOL CDiagramEditor::OnCommand(UINT id)
{
  if (id >= 100 && id <= 200) {
    OnObjectCommand(id);
    return TRUE;
  }
  switch (static_cast<int>(id)) {
  case ID_EDIT_CUT: OnEditCut(); return TRUE;
  case ID_EDIT_COPY: OnEditCopy(); return TRUE;
  case ID_EDIT_PASTE: OnEditPaste(); return TRUE;
  case ID_DIAGRAM_EDIT_UNDO: OnEditUndo(); return TRUE;
  case ID_DIAGRAM_GROUP: OnEditGroup(); return TRUE;
  case ID_DIAGRAM_UNGROUP: OnEditUngroup(); return TRUE;
  default: return FALSE;
  }
}
