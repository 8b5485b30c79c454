#include "app/designers/label/DrawTool.h"

#include "app/designers/label/DrawRect.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelToolHost.h"

#include <QWidget>

#include <memory>

namespace {

CRect WindowRect(QPoint from, QPoint to)
{
  CRect r(from.x(), from.y(), to.x(), to.y());
  r.NormalizeRect();
  return r;
}

CSelectTool& SelectTool()
{
  return static_cast<CSelectTool&>(*CDrawTool::FindTool(CDrawTool::kSelectShape));
}

} // namespace

// ---- The tool list ------------------------------------------------------------------------

const std::vector<CDrawTool*>& CDrawTool::Tools()
{
  // Built on first use, so no other static's construction order matters.
  static CSelectTool selectTool;
  static CRectTool lineTool(CDrawRect::kLine);
  static CRectTool rectTool(CDrawRect::kRectangle);
  static CRectTool roundRectTool(CDrawRect::kRoundRectangle);
  static CRectTool ellipseTool(CDrawRect::kEllipse);
  static CRectTool hollowRectTool(CDrawRect::kHollowRectangle);
  static CRectTool logoRectTool(CDrawRect::kLogoRectangle);
  static const std::vector<CDrawTool*> tools{&selectTool,  &lineTool,       &rectTool,    &roundRectTool,
                                             &ellipseTool, &hollowRectTool, &logoRectTool};
  return tools;
}

CDrawTool* CDrawTool::FindTool(int shape)
{
  for (CDrawTool* tool : Tools())
    if (tool->m_drawShape == shape)
      return tool;
  return nullptr;
}

void CDrawTool::ResetState()
{
  m_currentShape = 0;
  m_newFieldUsage = 0;
  m_newFieldRotation = 0;
  m_downFlags = 0;
  m_downPoint = QPoint();
  m_lastPoint = QPoint();
  m_selectMode = kNone;
  m_dragHandle = 0;
  m_lastDocPoint = QPoint();
}

// ---- Base -------------------------------------------------------------------------------------

CDrawRect* CDrawTool::CreateDrawObj(CLabelToolHost* /*view*/, QPoint /*point*/, QSize /*size*/)
{
  return nullptr;
}

void CDrawTool::OnLButtonDown(CLabelToolHost* view, UINT flags, QPoint point)
{
  view->CaptureMouse();
  m_downFlags = flags;
  m_downPoint = point;
  m_lastPoint = point;
}

void CDrawTool::OnLButtonDblClk(CLabelToolHost* /*view*/, UINT /*flags*/, QPoint /*point*/) {}

void CDrawTool::OnLButtonUp(CLabelToolHost* view, UINT /*flags*/, QPoint point)
{
  view->ReleaseMouse();
  if (point == m_downPoint)
    m_currentShape = kSelectShape;
}

void CDrawTool::OnMouseMove(CLabelToolHost* view, UINT /*flags*/, QPoint point)
{
  m_lastPoint = point;
  view->SetToolCursor(Qt::ArrowCursor);
}

void CDrawTool::OnCancel()
{
  m_currentShape = kSelectShape;
}

// ---- Selection tool ------------------------------------------------------------------------

void CSelectTool::OnLButtonDown(CLabelToolHost* view, UINT flags, QPoint point)
{
  const QPoint local = view->WindowToLabel(point);
  m_selectMode = kNone;
  const std::vector<CDrawRect*>& selection = view->Selection();
  if (selection.size() == 1) {
    // A handle of the one selected object wins over any object under it.
    m_dragHandle = selection.front()->HitTest(local, view, true);
    if (m_dragHandle != 0)
      m_selectMode = kSize;
  }
  if (m_selectMode == kNone) {
    CLabelDoc* doc = view->GetLabelDoc();
    if (CDrawRect* object = doc != nullptr ? doc->ObjectAt(local) : nullptr) {
      m_selectMode = kMove;
      if (!view->IsSelected(object))
        view->Select(object, (flags & mousekey::kShift) != 0);
    } else {
      if ((flags & mousekey::kShift) == 0)
        view->Select(nullptr, false);
      m_selectMode = kNetSelect;
      view->DrawFocusRect(WindowRect(point, point));
    }
  }
  m_lastDocPoint = local;
  CDrawTool::OnLButtonDown(view, flags, point);
}

void CSelectTool::OnLButtonDblClk(CLabelToolHost* view, UINT flags, QPoint point)
{
  if ((flags & mousekey::kShift) == 0)
    return;
  CLabelDoc* doc = view->GetLabelDoc();
  if (CDrawRect* object = doc != nullptr ? doc->ObjectAt(view->WindowToLabel(point)) : nullptr)
    view->Deselect(object);
}

void CSelectTool::OnLButtonUp(CLabelToolHost* view, UINT flags, QPoint point)
{
  if (view->HasMouseCapture()) {
    if (m_selectMode == kNetSelect) {
      const CRect net = WindowRect(m_downPoint, m_lastPoint);
      view->DrawFocusRect(net);
      view->SelectWithinRect(net, true);
    } else if (m_selectMode != kNone) {
      if (CLabelDoc* doc = view->GetLabelDoc())
        doc->UpdateAllViews(dynamic_cast<QWidget*>(view), labelhint::kAll);
    }
  }
  CDrawTool::OnLButtonUp(view, flags, point);
}

void CSelectTool::OnMouseMove(CLabelToolHost* view, UINT flags, QPoint point)
{
  if (!view->HasMouseCapture()) {
    if (m_currentShape != kSelectShape)
      return;
    const std::vector<CDrawRect*>& selection = view->Selection();
    if (selection.size() == 1) {
      const int handle = selection.front()->HitTest(view->WindowToLabel(point), view, true);
      if (handle != 0) {
        view->SetToolCursor(selection.front()->GetHandleCursor(handle));
        return;
      }
    }
    CDrawTool::OnMouseMove(view, flags, point);
    return;
  }
  if (m_selectMode == kNetSelect) {
    view->DrawFocusRect(WindowRect(m_downPoint, m_lastPoint));
    view->DrawFocusRect(WindowRect(m_downPoint, point));
    m_lastPoint = point;
    view->SetToolCursor(Qt::ArrowCursor);
    return;
  }
  const QPoint local = view->WindowToLabel(point);
  const QPoint delta = local - m_lastDocPoint;
  // A copy: moving an object may repaint, and a pane may touch the selection.
  const std::vector<CDrawRect*> selection = view->Selection();
  for (CDrawRect* object : selection) {
    if (m_selectMode == kMove) {
      CRect r = object->m_position;
      r = CRect(r.left + delta.x(), r.top + delta.y(), r.right + delta.x(), r.bottom + delta.y());
      object->MoveTo(r, view);
    } else if (m_dragHandle != 0) {
      object->MoveHandleTo(m_dragHandle, local, view);
    }
  }
  m_lastDocPoint = local;
  if (m_selectMode == kSize && m_currentShape == kSelectShape) {
    m_lastPoint = point;
    if (!selection.empty())
      view->SetToolCursor(selection.front()->GetHandleCursor(m_dragHandle));
  } else {
    m_lastPoint = point;
    if (m_currentShape == kSelectShape)
      CDrawTool::OnMouseMove(view, flags, point);
  }
}

// ---- Rectangle tools ---------------------------------------------------------------------

CDrawRect* CRectTool::CreateDrawObj(CLabelToolHost* view, QPoint point, QSize size)
{
  CLabelDoc* doc = view->GetLabelDoc();
  if (doc == nullptr)
    return nullptr;
  const QPoint local = view->WindowToLabel(point);
  const LONG height = m_drawShape == CDrawRect::kLine ? 1 : size.height();
  auto object = std::make_unique<CDrawRect>(
    CRect(local.x(), local.y(), local.x() + size.width(), local.y() + height), BYTE{'D'});
  const BYTE usage = m_newFieldUsage;
  object->SetUsage(usage);
  object->m_field.m_nRotation = m_newFieldRotation;
  // The form's usage decides type and font even where the shape's default
  // would not (a new cross field draws with font 2).
  object->m_field.m_nType = CDrawRect::TypeForUsage(usage);
  object->m_field.m_nFont = CDrawRect::FontForUsage(usage);
  object->ApplyMinSizeForUsage(usage);
  if (usage == kUsageNutrient)
    object->m_field.m_nParameter = 1;
  object->SetShape(m_drawShape >= CDrawRect::kRoundRectangle && m_drawShape <= CDrawRect::kLogoRectangle
                     ? m_drawShape
                     : CDrawRect::kRectangle);
  CDrawRect* added = doc->AddObject(std::move(object));
  if (added != nullptr) {
    view->Select(added, false);
    m_selectMode = kSize;
    m_dragHandle = m_drawShape == CDrawRect::kLine ? 5 : 3;
  }
  m_lastDocPoint = local;
  return added;
}

void CRectTool::OnLButtonDown(CLabelToolHost* view, UINT flags, QPoint point)
{
  CDrawTool::OnLButtonDown(view, flags, point);
  // A refused field leaves no size mode behind for the release to undo.
  m_selectMode = kNone;
  CreateDrawObj(view, point, QSize(0, 0));
}

void CRectTool::OnLButtonUp(CLabelToolHost* view, UINT flags, QPoint point)
{
  if (point == m_downPoint) {
    // A click draws nothing: the new field goes and the click selects.
    const std::vector<CDrawRect*>& selection = view->Selection();
    CLabelDoc* doc = view->GetLabelDoc();
    if (!selection.empty() && doc != nullptr && m_selectMode == kSize)
      doc->RemoveObject(selection.back()); // destroyed here
    SelectTool().OnLButtonDown(view, flags, point);
  }
  SelectTool().OnLButtonUp(view, flags, point);
}

void CRectTool::OnMouseMove(CLabelToolHost* view, UINT flags, QPoint point)
{
  view->SetToolCursor(Qt::CrossCursor);
  SelectTool().OnMouseMove(view, flags, point);
}
