// How the editor reacts to the mouse and the keyboard. Groups are selected,
// moved and removed whole: every selection made here goes through
// SelectWithGroup, and removals through the container, which removes whole
// groups.
#include "keyboard/diagram/DiagramEditor.h"

#include "keyboard/diagram/DiagramEntityContainer.h"
#include "keyboard/diagram/DiagramMenu.h"

#include <QMenu>


namespace {
int RoundedValue(double value) { return ToCoordinate(value + 0.5); }

// The value on the nearest grid line of the given spacing; no grid, no snap.
double OnGrid(double value, int grid)
{
  return grid > 0 ? RoundedValue(value / static_cast<double>(grid)) * grid : value;
}

int WheelRemainder = 0;
} // namespace

int CDiagramEditor::GetWheelRemainder() { return WheelRemainder; }

void CDiagramEditor::ResetWheelRemainder() { WheelRemainder = 0; }

void CDiagramEditor::SelectWithGroup(CDiagramEntity* obj, BOOL select)
{
  obj->Select(select);
  const int group = obj->GetGroup();
  if (group == 0 || !m_objs)
    return;
  int count = 0;
  while (CDiagramEntity* other = m_objs->GetAt(count++))
    if (other != obj && other->GetGroup() == group && other->IsSelected() != select)
      other->Select(select);
}

void CDiagramEditor::ForgetObjects()
{
  m_multiSelObj = nullptr;
  m_resizeObj = nullptr;
  if (m_interactMode == INTERACT_MOVE || m_interactMode == INTERACT_RESIZE) {
    m_interactMode = INTERACT_NONE;
    m_subMode = 0;
  }
}

void CDiagramEditor::StopPanning()
{
  if (m_panning && m_panningTimer)
    killTimer(m_panningTimer);
  m_panningTimer = 0;
  m_panning = FALSE;
}

void CDiagramEditor::StartPanningTimer()
{
  if (m_panningTimer)
    killTimer(m_panningTimer);
  m_panningTimer = startTimer(10);
}

// Left button

void CDiagramEditor::OnLButtonDown(UINT flags, QPoint point)
{
  m_lastMousePoint = point;
  StopPanning();
  if (m_hasWindow)
    setFocus(Qt::MouseFocusReason);

  if (m_interactMode != INTERACT_DRAW) {
    m_interactMode = INTERACT_NONE;
    m_subMode = 0;
  }
  m_bgResize = FALSE;
  m_multiSelObj = nullptr;
  m_resizeObj = nullptr;

  QPoint vp = point;
  ScreenToVirtual(vp);
  const bool ctrl = (flags & MK_CONTROL) != 0;

  // Several objects selected and one of them clicked: they all move together.
  if (m_objs && GetSelectCount() > 1 && !ctrl) {
    int count = 0;
    while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
      if (obj->GetHitCode(vp) == HIT_BODY && obj->IsSelected()) {
        m_interactMode = INTERACT_MOVE;
        m_multiSelObj = obj;
        CRect rect = obj->GetRect();
        VirtualToScreen(rect);
        m_deltaPointX = point.x() - rect.left;
        m_deltaPointY = point.y() - rect.top;
      }
    }
    if (m_interactMode == INTERACT_MOVE) {
      setCursor(m_multiSelObj->GetCursor(HIT_BODY));
      m_objs->Snapshot();
    }
  }

  if (m_objs && m_interactMode == INTERACT_DRAW) {
    if (!m_drawObj || OutsideRestraints(vp)) {
      m_interactMode = INTERACT_NONE;
      return;
    }
    m_objs->Snapshot();
    UnselectAll();
    std::unique_ptr<CDiagramEntity> newobj = m_drawObj->Clone();
    if (m_snap)
      vp = QPoint(SnapX(vp.x()), SnapY(vp.y()));
    newobj->SetRect(vp.x(), vp.y(), vp.x(), vp.y());
    CDiagramEntity* added = newobj.get();
    AddObject(std::move(newobj));
    added->Select(TRUE);
    m_resizeObj = added;
    m_interactMode = INTERACT_RESIZE;
    m_subMode = HIT_BOTTOMRIGHT;
  }

  if (m_objs && m_interactMode == INTERACT_NONE) {
    if (!ctrl)
      UnselectAll();

    CDiagramEntity* hitObj = nullptr;
    int hitCode = HIT_NONE;
    for (int index = m_objs->GetSize() - 1; index >= 0 && !hitObj; --index) {
      CDiagramEntity* obj = m_objs->GetAt(index);
      if (!obj)
        continue;
      CRect rect = obj->GetRect();
      VirtualToScreen(rect);
      const int hit = obj->GetHitCode(point, rect);
      if (hit != HIT_NONE) {
        hitObj = obj;
        hitCode = hit;
      }
    }

    if (hitObj) {
      // A click never splits a group: the whole group follows the member.
      if (!ctrl) {
        UnselectAll();
        SelectWithGroup(hitObj, TRUE);
      } else {
        SelectWithGroup(hitObj, hitObj->IsSelected() ? FALSE : TRUE);
      }
      if (hitCode == HIT_BODY) {
        if (!ctrl) {
          setCursor(hitObj->GetCursor(HIT_BODY));
          m_interactMode = INTERACT_MOVE;
          CRect rect = hitObj->GetRect();
          VirtualToScreen(rect);
          m_deltaPointX = point.x() - rect.left;
          m_deltaPointY = point.y() - rect.top;
          if (GetSelectCount() > 1)
            m_multiSelObj = hitObj;
        }
      } else if (!ctrl) {
        // The marker's own object is resized, not whichever member of its
        // group happens to be last.
        m_interactMode = INTERACT_RESIZE;
        m_subMode = hitCode;
        m_resizeObj = hitObj;
      }
    }

    if (m_interactMode != INTERACT_NONE)
      m_objs->Snapshot();

    if (GetSelectCount() == 0) {
      const QSize virt = GetVirtualSize();
      const bool inZone = (virt.width() - m_resizeZone <= vp.x() && vp.x() <= virt.width()) ||
                          (virt.height() - m_resizeZone <= vp.y() && vp.y() <= virt.height());
      if (m_resize && inZone) {
        m_bgResize = TRUE;
        const int hit = GetHitCode(vp);
        if (hit >= HIT_TOPLEFT && hit <= HIT_RIGHTMIDDLE) {
          m_subMode = hit;
          m_interactMode = INTERACT_PAPERRESIZE;
          m_objs->Snapshot();
        }
      }
      Redraw();
      if (m_interactMode == INTERACT_NONE) {
        m_selectionRect = CRect(point.x(), point.y(), point.x(), point.y());
        m_interactMode = INTERACT_RUBBERBAND;
      }
    }
  }

  RemoveUnselectedPropertyDialogs();
  if (m_interactMode != INTERACT_NONE)
    Redraw();
}

void CDiagramEditor::OnMouseMove(UINT, QPoint point)
{
  m_lastMousePoint = point;
  if (m_interactMode == INTERACT_NONE)
    return;
  QPoint vp = point;
  ScreenToVirtual(vp);
  switch (m_interactMode) {
  case INTERACT_PAPERRESIZE: OnMouseMovePaper(point, vp); break;
  case INTERACT_RESIZE: OnMouseMoveResize(point, vp); break;
  case INTERACT_MOVE: OnMouseMoveMove(point, vp); break;
  case INTERACT_RUBBERBAND: OnMouseMoveRubberband(point); break;
  default: break;
  }
}

void CDiagramEditor::OnMouseMovePaper(QPoint point, QPoint vp)
{
  int x = vp.x();
  int y = vp.y();
  if (m_snap) {
    x = static_cast<int>(OnGrid(x, m_gridSize.width()));
    y = static_cast<int>(OnGrid(y, m_gridSize.height()));
  }
  x = std::max(x, 1);
  y = std::max(y, 1);

  QSize size = GetVirtualSize();
  switch (m_subMode) {
  case HIT_TOPRIGHT:
  case HIT_RIGHTMIDDLE: size.setWidth(x); break;
  case HIT_BOTTOMRIGHT: size = QSize(x, y); break;
  case HIT_BOTTOMMIDDLE:
  case HIT_BOTTOMLEFT: size.setHeight(y); break;
  default: break;
  }

  const QSize containing = GetContainingSize();
  if (m_restraint == RESTRAIN_PAPER) {
    size.setWidth(std::max(size.width(), containing.width()));
    size.setHeight(std::max(size.height(), containing.height()));
  } else if (m_restraint == RESTRAIN_MARGINS) {
    size.setWidth(std::max(size.width(), containing.width() + m_rightMargin));
    size.setHeight(std::max(size.height(), containing.height() + m_bottomMargin));
    size.setWidth(std::max(size.width(), m_leftMargin + m_rightMargin));
    size.setHeight(std::max(size.height(), m_topMargin + m_bottomMargin));
  }
  SetInternalVirtualSize(size);
  ScrollPoint(point);
}

void CDiagramEditor::OnMouseMoveResize(QPoint point, QPoint vp)
{
  double x = vp.x();
  double y = vp.y();
  if (m_snap) {
    x = OnGrid(x, m_gridSize.width());
    y = OnGrid(y, m_gridSize.height());
  }
  CDiagramEntity* obj = m_resizeObj ? m_resizeObj : GetSelectedObject();
  if (obj) {
    const QSize minimum = obj->GetMinimumSize();
    const QSize maximum = obj->GetMaximumSize();
    const double left = obj->GetLeft();
    const double top = obj->GetTop();
    const double right = obj->GetRight();
    const double bottom = obj->GetBottom();
    const int minw = minimum.width();
    const int minh = minimum.height();
    const int maxw = maximum.width();
    const int maxh = maximum.height();

    // Each limit keeps the moving edge at the given distance from the fixed one.
    auto limitFromTop = [&](double& v, bool lower) {
      if (lower && minh != -1 && v - top < minh)
        v = top + minh;
      if (!lower && maxh != -1 && v - top > maxh)
        v = top + maxh;
    };
    auto limitFromBottom = [&](double& v, bool lower) {
      if (lower && minh != -1 && bottom - v < minh)
        v = bottom - minh;
      if (!lower && maxh != -1 && bottom - v > maxh)
        v = bottom - maxh;
    };
    auto limitFromLeft = [&](double& v, bool lower) {
      if (lower && minw != -1 && v - left < minw)
        v = left + minw;
      if (!lower && maxw != -1 && v - left > maxw)
        v = left + maxw;
    };
    auto limitFromRight = [&](double& v, bool lower) {
      if (lower && minw != -1 && right - v < minw)
        v = right - minw;
      if (!lower && maxw != -1 && right - v > maxw)
        v = right - maxw;
    };

    double nl = left, nt = top, nr = right, nb = bottom;
    switch (m_subMode) {
    case HIT_BOTTOMMIDDLE:
      limitFromTop(y, true);
      limitFromTop(y, false);
      break;
    case HIT_TOPMIDDLE:
      limitFromBottom(y, true);
      limitFromBottom(y, false);
      break;
    case HIT_LEFTMIDDLE:
      limitFromRight(x, true);
      limitFromRight(x, false);
      break;
    case HIT_RIGHTMIDDLE:
      limitFromLeft(x, true);
      limitFromLeft(x, false);
      break;
    case HIT_TOPLEFT:
      limitFromBottom(y, true);
      limitFromRight(x, true);
      limitFromBottom(y, false);
      limitFromRight(x, false);
      break;
    case HIT_TOPRIGHT:
      limitFromBottom(y, true);
      limitFromLeft(x, true);
      limitFromBottom(y, false);
      limitFromLeft(x, false);
      break;
    case HIT_BOTTOMLEFT:
      limitFromTop(y, true);
      limitFromRight(x, true);
      limitFromTop(y, false);
      limitFromRight(x, false);
      break;
    case HIT_BOTTOMRIGHT:
      limitFromTop(y, true);
      limitFromLeft(x, true);
      limitFromTop(y, false);
      limitFromLeft(x, false);
      break;
    default: break;
    }
    AdjustForRestraints(x, y);
    switch (m_subMode) {
    case HIT_BOTTOMMIDDLE: nb = y; break;
    case HIT_TOPMIDDLE: nt = y; break;
    case HIT_LEFTMIDDLE: nl = x; break;
    case HIT_RIGHTMIDDLE: nr = x; break;
    case HIT_TOPLEFT:
      nl = x;
      nt = y;
      break;
    case HIT_TOPRIGHT:
      nr = x;
      nt = y;
      break;
    case HIT_BOTTOMLEFT:
      nl = x;
      nb = y;
      break;
    case HIT_BOTTOMRIGHT:
      nr = x;
      nb = y;
      break;
    default: break;
    }
    obj->SetRect(nl, nt, nr, nb);
  }
  ScrollPoint(point);
  Redraw();
}

void CDiagramEditor::OnMouseMoveMove(QPoint point, QPoint vp)
{
  if (!m_objs)
    return;
  const int ox = RoundedValue(m_deltaPointX / m_zoom);
  const int oy = RoundedValue(m_deltaPointY / m_zoom);
  double x = vp.x() - ox;
  double y = vp.y() - oy;
  if (m_snap) {
    x = SnapX(ToCoordinate(x));
    y = SnapY(ToCoordinate(y));
  }

  if (m_multiSelObj) {
    double dx = x - m_multiSelObj->GetLeft();
    double dy = y - m_multiSelObj->GetTop();
    InsideRestraints(dx, dy);
    m_multiSelObj->SetRect(m_multiSelObj->GetLeft() + dx, m_multiSelObj->GetTop() + dy, m_multiSelObj->GetRight() + dx,
                           m_multiSelObj->GetBottom() + dy);
    int count = 0;
    while (CDiagramEntity* obj = m_objs->GetAt(count++))
      if (obj != m_multiSelObj && obj->IsSelected())
        obj->MoveRect(dx, dy);
  } else if (CDiagramEntity* obj = GetSelectedObject()) {
    const double w = obj->GetRight() - obj->GetLeft();
    const double h = obj->GetBottom() - obj->GetTop();
    double right = x + w;
    double bottom = y + h;
    AdjustForRestraints(x, y, right, bottom);
    obj->SetRect(x, y, right, bottom);
  }
  ScrollPoint(point);
  Redraw();
}

void CDiagramEditor::OnMouseMoveRubberband(QPoint point)
{
  const QPoint scrolled = ScrollPoint(point);
  // The anchor corner stays on the same spot of the paper.
  m_selectionRect.left -= scrolled.x();
  m_selectionRect.top -= scrolled.y();
  m_selectionRect.right = point.x();
  m_selectionRect.bottom = point.y();
  // The band is painted with the rest of the window.
  Redraw();
}

void CDiagramEditor::OnLButtonUp(UINT, QPoint point)
{
  m_lastMousePoint = point;
  if (m_objs) {
    if (m_interactMode == INTERACT_MOVE) {
      int count = 0;
      while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
        if (!obj->IsSelected())
          continue;
        CRect rect = obj->GetRect();
        if (m_snap) {
          const int w = rect.Width();
          const int h = rect.Height();
          rect.left = static_cast<LONG>(OnGrid(rect.left, m_gridSize.width()));
          rect.top = static_cast<LONG>(OnGrid(rect.top, m_gridSize.height()));
          rect.right = rect.left + w;
          rect.bottom = rect.top + h;
        }
        MoveObject(obj, rect);
      }
      m_objs->SetModified(TRUE);
    } else if (m_interactMode == INTERACT_RESIZE) {
      if (m_snap) {
        int count = 0;
        while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
          if (!obj->IsSelected())
            continue;
          CRect rect = obj->GetRect();
          const LONG left = static_cast<LONG>(OnGrid(rect.left, m_gridSize.width()));
          const LONG top = static_cast<LONG>(OnGrid(rect.top, m_gridSize.height()));
          const LONG right = static_cast<LONG>(OnGrid(rect.right, m_gridSize.width()));
          const LONG bottom = static_cast<LONG>(OnGrid(rect.bottom, m_gridSize.height()));
          switch (m_subMode) {
          case HIT_TOPLEFT:
            rect.left = left;
            rect.top = top;
            break;
          case HIT_TOPMIDDLE: rect.top = top; break;
          case HIT_TOPRIGHT:
            rect.top = top;
            rect.right = right;
            break;
          case HIT_BOTTOMLEFT:
            rect.left = left;
            rect.bottom = bottom;
            break;
          case HIT_BOTTOMMIDDLE: rect.bottom = bottom; break;
          case HIT_BOTTOMRIGHT:
            rect.right = right;
            rect.bottom = bottom;
            break;
          case HIT_LEFTMIDDLE: rect.left = left; break;
          case HIT_RIGHTMIDDLE: rect.right = right; break;
          default: break;
          }
          obj->SetRect(rect);
        }
      }
      m_objs->SetModified(TRUE);
    } else if (m_interactMode == INTERACT_RUBBERBAND) {
      UnselectAll();
      CRect rect = m_selectionRect;
      ScreenToVirtual(rect);
      if (rect.left == rect.right && rect.top == rect.bottom)
        rect = CRect(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
      int count = 0;
      while (CDiagramEntity* obj = m_objs->GetAt(count++))
        if (obj->BodyInRect(rect))
          SelectWithGroup(obj, TRUE);
    }
  }

  Redraw();
  if (m_multiDraw && m_drawing && m_drawObj) {
    m_interactMode = INTERACT_DRAW;
  } else {
    m_drawing = FALSE;
    m_interactMode = INTERACT_NONE;
  }
  m_subMode = 0;
  m_multiSelObj = nullptr;
  m_resizeObj = nullptr;
}

void CDiagramEditor::OnLButtonDblClk(UINT, QPoint point)
{
  m_lastMousePoint = point;
  if (GetSelectCount() == 1)
    GetSelectedObject()->ShowProperties(this, TRUE);
}

// Right and middle buttons

void CDiagramEditor::OnRButtonDown(UINT, QPoint point)
{
  m_lastMousePoint = point;
  StopPanning();
  if (m_objs) {
    QPoint vp = point;
    ScreenToVirtual(vp);
    int count = 0;
    while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
      if (obj->GetHitCode(vp) == HIT_BODY && !obj->IsSelected()) {
        UnselectAll();
        SelectWithGroup(obj, TRUE);
      }
    }
    Redraw();
  }
  m_interactMode = INTERACT_NONE;
  m_drawing = FALSE;
}

void CDiagramEditor::OnRButtonUp(UINT, QPoint point)
{
  m_lastMousePoint = point;
  const QPoint screen = mapToGlobal(point);
  QPoint vp = point;
  ScreenToVirtual(vp);
  if (GetSelectCount() == 1) {
    CDiagramEntity* obj = GetSelectedObject();
    if (obj->GetHitCode(vp) == HIT_BODY) {
      // The object's menu answers with its command, which this window takes
      // as its menu's owner.
      const int id = obj->ShowPopup(screen, this);
      if (id)
        OnCommand(static_cast<UINT>(id));
      return;
    }
  }
  ShowPopup(screen);
}

void CDiagramEditor::ShowPopup(QPoint point)
{
  if (!m_popupMenu)
    m_popupMenu = std::make_unique<CDiagramMenu>();
  QMenu* menu = m_popupMenu->PrepareMenu(this);
  if (!menu)
    return;
  const int id = TrackPopupMenu(menu, point);
  if (id)
    OnCommand(static_cast<UINT>(id));
}

void CDiagramEditor::OnMButtonDown(UINT, QPoint point)
{
  m_lastMousePoint = point;
  if (m_panning) {
    StopPanning();
  } else {
    ScrollInfo info;
    if (GetScrollInfo(SB_HORZ, info) || GetScrollInfo(SB_VERT, info)) {
      m_panOrigin = point;
      m_panning = TRUE;
      StartPanningTimer();
    }
  }
  Redraw();
}

void CDiagramEditor::OnTimer(int id)
{
  if (!m_panning || id != m_panningTimer)
    return;
  killTimer(m_panningTimer);
  m_panningTimer = 0;
  const int dx = m_lastMousePoint.x() - m_panOrigin.x();
  const int dy = m_lastMousePoint.y() - m_panOrigin.y();
  ScrollInfo horz;
  ScrollInfo vert;
  GetScrollInfo(SB_HORZ, horz);
  GetScrollInfo(SB_VERT, vert);
  // The farther from the origin, the faster the view scrolls.
  SetHScroll(horz.pos + dx / 16);
  SetVScroll(vert.pos + dy / 16);
  Redraw();
  StartPanningTimer();
}

void CDiagramEditor::SetPanning(BOOL panning)
{
  if (!panning) {
    StopPanning();
    return;
  }
  m_panning = TRUE;
  StartPanningTimer();
}

void CDiagramEditor::OnKillFocus() { StopPanning(); }

BOOL CDiagramEditor::OnMouseWheel(UINT, short delta, QPoint)
{
  if (m_scrollwheel == WHEEL_SCROLL) {
    WheelRemainder += delta;
    const int notches = WheelRemainder / 120;
    ScrollInfo info;
    if (GetScrollInfo(SB_VERT, info) && info.max != 0) {
      WheelRemainder -= notches * 120;
      SetVScroll(info.pos - notches);
      Redraw();
    }
  } else if (m_scrollwheel == WHEEL_ZOOM) {
    SetZoom(delta < 0 ? m_zoom + m_zoomFactor : m_zoom - m_zoomFactor);
  }
  return FALSE;
}

// Cursors

BOOL CDiagramEditor::OnSetCursor()
{
  const std::optional<Qt::CursorShape> cursor = GetCursor();
  if (cursor) {
    setCursor(*cursor);
    return TRUE;
  }
  unsetCursor();
  return FALSE;
}

std::optional<Qt::CursorShape> CDiagramEditor::GetCursor()
{
  const QPoint point = m_lastMousePoint;
  if (m_panning) {
    const QPoint o = m_panOrigin;
    if (point.x() > o.x() + 16) {
      if (point.y() > o.y() + 16)
        return m_cursors[3];
      if (point.y() >= o.y() - 16)
        return m_cursors[2];
      return m_cursors[1];
    }
    if (point.x() >= o.x() - 16)
      return point.y() >= o.y() ? m_cursors[0] : m_cursors[4];
    if (point.y() > o.y() + 16)
      return m_cursors[5];
    if (point.y() >= o.y() - 16)
      return m_cursors[6];
    return m_cursors[7];
  }
  if (m_interactMode == INTERACT_DRAW)
    return Qt::CrossCursor;
  if (!m_objs)
    return std::nullopt;

  std::optional<Qt::CursorShape> result;
  int count = 0;
  while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
    if (!obj->IsSelected())
      continue;
    CRect rect = obj->GetRect();
    VirtualToScreen(rect);
    const int hit = obj->GetHitCode(point, rect);
    if (hit != HIT_NONE && hit != HIT_BODY)
      result = obj->GetCursor(hit);
  }
  if (result)
    return result;
  const int hit = GetHitCode(point);
  if (hit >= HIT_TOPLEFT && hit <= HIT_RIGHTMIDDLE && m_bgResize)
    return GetCursor(hit);
  return std::nullopt;
}

Qt::CursorShape CDiagramEditor::GetCursor(int hit) const
{
  switch (hit) {
  case HIT_TOPRIGHT:
  case HIT_BOTTOMLEFT: return Qt::SizeBDiagCursor;
  case HIT_BOTTOMMIDDLE: return Qt::SizeVerCursor;
  case HIT_BOTTOMRIGHT: return Qt::SizeFDiagCursor;
  case HIT_RIGHTMIDDLE: return Qt::SizeHorCursor;
  default: return Qt::ArrowCursor;
  }
}

// Keyboard

void CDiagramEditor::OnKeyDown(UINT key, UINT, UINT)
{
  StopPanning();
  if (m_keyInterface == 0)
    return;

  if (m_objs) {
    const BOOL shift = IsKeyHeld(VK_SHIFT);
    const BOOL ctrl = IsKeyHeld(VK_CONTROL);
    double sx = 1.0 / m_zoom;
    double sy = 1.0 / m_zoom;
    if (m_snap) {
      sx = m_gridSize.width() / m_zoom;
      sy = m_gridSize.height() / m_zoom;
    }
    // A key press moves at least one virtual unit.
    if (sx <= 1.0)
      sx = 1.0;
    if (sy <= 1.0)
      sy = 1.0;

    const bool arrow = key == VK_DOWN || key == VK_UP || key == VK_LEFT || key == VK_RIGHT;
    if ((m_keyInterface & KBD_ARROWS) && arrow) {
      double dx = 0.0;
      double dy = 0.0;
      if (key == VK_DOWN)
        dy = sy;
      else if (key == VK_UP)
        dy = -sy;
      else if (key == VK_LEFT)
        dx = -sx;
      else
        dx = sx;
      Nudge(dx, dy, shift);
    } else {
      HandleCommandKey(key, shift, ctrl);
    }
    Redraw();
  }

  if ((m_keyInterface & KBD_ESCAPE) && key == VK_ESCAPE) {
    m_interactMode = INTERACT_NONE;
    m_drawing = FALSE;
  }
  if ((m_keyInterface & KBD_ZOOMKEYS) && key == VK_ADD)
    SetZoom(m_zoom + m_zoomFactor);
  if ((m_keyInterface & KBD_ZOOMKEYS) && key == VK_SUBTRACT)
    SetZoom(m_zoom - m_zoomFactor);
}

BOOL CDiagramEditor::HandleCommandKey(UINT key, BOOL shift, BOOL ctrl)
{
  const UINT keys = m_keyInterface;
  if ((keys & KBD_DELETE) && key == VK_DELETE) {
    if (shift)
      Cut();
    else
      DeleteAllSelected();
    return TRUE;
  }
  if ((keys & KBD_INSERT) && key == VK_INSERT) {
    if (shift)
      Paste();
    else
      Duplicate();
    return TRUE;
  }
  if ((keys & KBD_CTRLKEYS) && key == VK_RETURN && ctrl) {
    ShowProperties();
    return TRUE;
  }
  if ((keys & KBD_CTRLKEYS) && ctrl) {
    switch (key) {
    case 'A': SelectAll(); return TRUE;
    case 'X': Cut(); return TRUE;
    case 'V': Paste(); return TRUE;
    case 'C': Copy(); return TRUE;
    case 'Z': Undo(); return TRUE;
    default: break;
    }
  }
  if (keys & KBD_PAGEKEYS) {
    if (ctrl && key == VK_NEXT) {
      Bottom();
      return TRUE;
    }
    if (ctrl && key == VK_PRIOR) {
      Front();
      return TRUE;
    }
    if (key == VK_NEXT) {
      Down();
      return TRUE;
    }
    if (key == VK_PRIOR) {
      Up();
      return TRUE;
    }
  }
  return FALSE;
}

void CDiagramEditor::Nudge(double dx, double dy, BOOL resize)
{
  // A nudge of nothing is no edit and leaves no undo step.
  if (GetSelectCount() == 0)
    return;
  const int gw = m_gridSize.width();
  const int gh = m_gridSize.height();
  if (resize) {
    m_objs->Snapshot();
    InsideRestraints(dx, dy);
    int count = 0;
    while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
      if (!obj->IsSelected())
        continue;
      double right = obj->GetRight() + dx;
      double bottom = obj->GetBottom() + dy;
      if (m_snap) {
        right = OnGrid(ToCoordinate(right), gw);
        bottom = OnGrid(ToCoordinate(bottom), gh);
      }
      obj->SetRect(obj->GetLeft(), obj->GetTop(), right, bottom);
    }
  } else {
    InsideRestraints(dx, dy);
    m_objs->Snapshot();
    int count = 0;
    while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
      if (!obj->IsSelected())
        continue;
      const double w = obj->GetRight() - obj->GetLeft();
      const double h = obj->GetBottom() - obj->GetTop();
      double left = obj->GetLeft() + dx;
      double top = obj->GetTop() + dy;
      if (m_snap) {
        left = OnGrid(ToCoordinate(left), gw);
        top = OnGrid(ToCoordinate(top), gh);
      }
      double right = left + w;
      double bottom = top + h;
      AdjustForRestraints(left, top, right, bottom);
      MoveObject(obj, CRect(RoundedValue(left), RoundedValue(top), RoundedValue(right), RoundedValue(bottom)));
    }
  }
  m_objs->SetModified(TRUE);
}
