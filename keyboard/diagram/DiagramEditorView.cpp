// The editor's painting, the paper size, the mapping between virtual and
// client coordinates, zoom, the scroll bars and the restraints that keep
// objects on the paper or inside its margins.
#include "keyboard/diagram/DiagramEditor.h"

#include "keyboard/diagram/DiagramEntityContainer.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
// Adds 0.5 and truncates toward zero, as every zoomed coordinate is made.
int Rounded(double value) { return ToCoordinate(value + 0.5); }

QColor ColourOf(COLORREF col) { return QColor(TzGetRValue(col), TzGetGValue(col), TzGetBValue(col)); }

Qt::PenStyle PenStyleOf(int style)
{
  switch (style) {
  case PS_DASH: return Qt::DashLine;
  case PS_DOT: return Qt::DotLine;
  case PS_DASHDOT: return Qt::DashDotLine;
  case PS_DASHDOTDOT: return Qt::DashDotDotLine;
  case PS_NULL: return Qt::NoPen;
  default: return Qt::SolidLine;
  }
}

// A line from one point up to, not including, the other, as the drawing
// surface has always drawn them.
void DrawLineTo(QPainter* dc, int x1, int y1, int x2, int y2)
{
  if (x1 == x2 && y1 != y2)
    dc->drawLine(x1, y1, x2, y2 > y1 ? y2 - 1 : y2 + 1);
  else if (y1 == y2 && x1 != x2)
    dc->drawLine(x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y2);
  else if (x1 != x2 || y1 != y2)
    dc->drawLine(x1, y1, x2, y2);
}

// An outlined rectangle whose right and bottom edges lie outside it.
void DrawRectangle(QPainter* dc, const CRect& rect)
{
  if (rect.Width() <= 0 || rect.Height() <= 0)
    return;
  dc->drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
}
} // namespace

// Painting

void CDiagramEditor::paintEvent(QPaintEvent*)
{
  const CRect client = GetClientRect();
  const int h = GetScrollPosition(SB_HORZ);
  const int v = GetScrollPosition(SB_VERT);
  const QSize virt = GetVirtualSize();
  const CRect paper(0, 0, Rounded(virt.width() * m_zoom) + 1, Rounded(virt.height() * m_zoom) + 1);

  // Qt's backing store already double-buffers the widget.
  QPainter dc(this);
  dc.setClipRect(QRect(client.left, client.top, client.Width(), client.Height()));
  EraseBackground(&dc, client);
  dc.save();
  dc.translate(-h, -v);
  Draw(&dc, paper);
  dc.restore();

  // The rubber band is drawn over the rest, in client coordinates, inverting
  // what lies below so that it shows on any colour.
  if (m_interactMode == INTERACT_RUBBERBAND) {
    const QRect band = RubberbandClientRect();
    if (!band.isEmpty()) {
      dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      dc.setPen(QPen(Qt::white, 1, Qt::DotLine));
      dc.setBrush(Qt::NoBrush);
      dc.drawRect(band.adjusted(0, 0, -1, -1));
    }
  }
}

QRect CDiagramEditor::RubberbandClientRect() const
{
  CRect band = m_selectionRect;
  band.NormalizeRect();
  if (band.left == band.right && band.top == band.bottom)
    return QRect();
  return QRect(QPoint(band.left, band.top), QPoint(band.right, band.bottom));
}

void CDiagramEditor::EraseBackground(QPainter* dc, CRect rect) const
{
  dc->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ColourOf(m_nonClientBkgndCol));
}

void CDiagramEditor::DrawBackground(QPainter* dc, CRect rect, double)
{
  dc->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ColourOf(m_bkgndCol));
}

void CDiagramEditor::Draw(QPainter* dc, CRect rect)
{
  const double zoom = m_zoom;
  DrawBackground(dc, rect, zoom);
  if (m_grid)
    DrawGrid(dc, rect, zoom);
  if (m_margin)
    DrawMargins(dc, rect, zoom);
  DrawObjects(dc, zoom);
  if (m_resize && m_bgResize)
    DrawSelectionMarkers(dc);
  if (m_panning)
    DrawPanning(dc);
}

void CDiagramEditor::DrawGrid(QPainter* dc, CRect rect, double zoom) const
{
  dc->save();
  dc->setPen(QPen(ColourOf(m_gridCol), 1, PenStyleOf(m_gridStyle)));
  const QSize virt = GetVirtualSize();
  const int gw = m_gridSize.width();
  const int gh = m_gridSize.height();
  if (gw > 0) {
    const int columns = virt.width() / gw;
    for (int i = 0; i <= columns; ++i) {
      const int x = Rounded(static_cast<double>(gw * i) * zoom);
      DrawLineTo(dc, x, 0, x, rect.Height());
    }
  }
  if (gh > 0) {
    const int rows = virt.height() / gh;
    for (int j = 0; j <= rows; ++j) {
      const int y = Rounded(static_cast<double>(gh * j) * zoom);
      DrawLineTo(dc, 0, y, rect.Width(), y);
    }
  }
  dc->restore();
}

void CDiagramEditor::DrawMargins(QPainter* dc, CRect rect, double zoom) const
{
  dc->save();
  dc->setPen(QPen(ColourOf(m_marginColor), 0, Qt::SolidLine));
  const int left = rect.left + Rounded(m_leftMargin * zoom);
  const int top = rect.top + Rounded(m_topMargin * zoom);
  const int right = rect.right - Rounded(m_rightMargin * zoom) - 1;
  const int bottom = rect.bottom - Rounded(m_bottomMargin * zoom) - 1;
  if (m_leftMargin)
    DrawLineTo(dc, left, top, left, bottom);
  if (m_rightMargin)
    DrawLineTo(dc, right, top, right, bottom);
  if (m_topMargin)
    DrawLineTo(dc, left, top, right, top);
  if (m_bottomMargin)
    DrawLineTo(dc, left, bottom, right, bottom);
  dc->restore();
}

namespace {
// The markers are the object's own drawing, which it keeps to itself; the
// editor asks for them once more after every body is drawn.
struct MarkerPainter : CDiagramEntity {
  static void Paint(const CDiagramEntity* obj, QPainter* dc, CRect rect)
  {
    (obj->*(&MarkerPainter::DrawSelectionMarkers))(dc, rect);
  }
};
} // namespace

void CDiagramEditor::DrawObjects(QPainter* dc, double zoom) const
{
  if (!m_objs)
    return;
  int count = 0;
  while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
    dc->save();
    obj->DrawObject(dc, zoom);
    dc->restore();
  }
  // A selected object's markers stand out of its body; the bodies drawn
  // after it (its neighbours in a group) would hide half of them.
  count = 0;
  while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
    if (!obj->IsSelected())
      continue;
    const CRect rect(Rounded(obj->GetLeft() * zoom), Rounded(obj->GetTop() * zoom), Rounded(obj->GetRight() * zoom),
                     Rounded(obj->GetBottom() * zoom));
    dc->save();
    dc->setPen(QPen(Qt::black, 0));
    MarkerPainter::Paint(obj, dc, rect);
    dc->restore();
  }
}

void CDiagramEditor::DrawSelectionMarkers(QPainter* dc) const
{
  dc->save();
  dc->setPen(QPen(Qt::black, 0));
  dc->setBrush(Qt::black);
  for (UINT code : {HIT_TOPLEFT, HIT_TOPMIDDLE, HIT_TOPRIGHT, HIT_BOTTOMLEFT, HIT_BOTTOMMIDDLE, HIT_BOTTOMRIGHT,
                    HIT_RIGHTMIDDLE, HIT_LEFTMIDDLE})
    DrawRectangle(dc, GetSelectionMarkerRect(code));
  dc->restore();
}

CRect CDiagramEditor::GetSelectionMarkerRect(UINT marker) const
{
  const QSize virt = GetVirtualSize();
  const int W = Rounded(virt.width() * m_zoom);
  const int H = Rounded(virt.height() * m_zoom);
  const int hx = m_markerSize.width() / 2;
  const int hy = m_markerSize.height() / 2;
  const int mx = W / 2;
  const int my = H / 2;
  switch (marker) {
  case HIT_TOPLEFT: return CRect(-hx, -hy, hx, hy);
  case HIT_TOPMIDDLE: return CRect(mx - hx, -hy, mx + hx, hy);
  case HIT_TOPRIGHT: return CRect(W - hx, -hy, W + hx, hy);
  case HIT_BOTTOMLEFT: return CRect(-hx, H - hy, hx, H + hy);
  case HIT_BOTTOMMIDDLE: return CRect(mx - hx, H - hy, mx + hx, H + hy);
  case HIT_BOTTOMRIGHT: return CRect(W - hx, H - hy, W + hx, H + hy);
  case HIT_LEFTMIDDLE: return CRect(-hx, my - hy, hx, my + hy);
  case HIT_RIGHTMIDDLE: return CRect(W - hx, my - hy, W + hx, my + hy);
  default: return CRect();
  }
}

int CDiagramEditor::GetHitCode(QPoint point)
{
  const QSize virt = GetVirtualSize();
  int result = CRect(0, 0, virt.width(), virt.height()).PtInRect(point.x(), point.y()) ? HIT_BODY : HIT_NONE;
  const int x = Rounded(point.x() * m_zoom);
  const int y = Rounded(point.y() * m_zoom);
  for (UINT code = HIT_TOPLEFT; code <= HIT_RIGHTMIDDLE; ++code)
    if (GetSelectionMarkerRect(code).PtInRect(x, y))
      result = static_cast<int>(code);
  return result;
}

void CDiagramEditor::DrawPanning(QPainter* dc) const
{
  const int x = m_panOrigin.x() + GetScrollPosition(SB_HORZ);
  const int y = m_panOrigin.y() + GetScrollPosition(SB_VERT);
  dc->save();
  dc->setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
  dc->setBrush(Qt::white);
  dc->drawEllipse(QRect(QPoint(x - 16, y - 16), QPoint(x + 15, y + 15)));
  dc->setBrush(QColor(0xC0, 0xC0, 0xC0));
  dc->drawEllipse(QRect(QPoint(x - 4, y - 4), QPoint(x + 3, y + 3)));
  dc->restore();
}

void CDiagramEditor::Print(QPainter* dc, CRect rect, double zoom)
{
  UnselectAll();
  DrawBackground(dc, rect, zoom);
  DrawObjects(dc, zoom);
}

// Paper size

QSize CDiagramEditor::GetVirtualSize() const
{
  const CRect client = GetClientRect();
  QSize size = m_objs ? m_objs->GetVirtualSize() : QSize(0, 0);
  if (size.width() == 0)
    size.setWidth(client.Width());
  if (size.height() == 0)
    size.setHeight(client.Height());
  return size;
}

void CDiagramEditor::SetVirtualSize(const QSize& size) { SetInternalVirtualSize(size); }

void CDiagramEditor::SetInternalVirtualSize(const QSize& size)
{
  if (!m_objs || size == GetVirtualSize())
    return;
  m_objs->SetVirtualSize(size);
  SetupScrollbars();
  Redraw();
}

// Coordinates

void CDiagramEditor::ScreenToVirtual(QPoint& point) const
{
  const int h = GetScrollPosition(SB_HORZ);
  const int v = GetScrollPosition(SB_VERT);
  point = QPoint(Rounded((point.x() + h) / m_zoom), Rounded((point.y() + v) / m_zoom));
}

void CDiagramEditor::ScreenToVirtual(QSize& size) const
{
  const int h = GetScrollPosition(SB_HORZ);
  const int v = GetScrollPosition(SB_VERT);
  size = QSize(Rounded((size.width() + h) / m_zoom), Rounded((size.height() + v) / m_zoom));
}

void CDiagramEditor::ScreenToVirtual(CRect& rect) const
{
  rect.NormalizeRect();
  const int h = GetScrollPosition(SB_HORZ);
  const int v = GetScrollPosition(SB_VERT);
  rect = CRect(Rounded((rect.left + h) / m_zoom), Rounded((rect.top + v) / m_zoom), Rounded((rect.right + h) / m_zoom),
               Rounded((rect.bottom + v) / m_zoom));
}

void CDiagramEditor::VirtualToScreen(QPoint& point) const
{
  point = QPoint(Rounded(point.x() * m_zoom), Rounded(point.y() * m_zoom));
}

void CDiagramEditor::VirtualToScreen(CRect& rect) const
{
  rect.NormalizeRect();
  const int h = GetScrollPosition(SB_HORZ);
  const int v = GetScrollPosition(SB_VERT);
  rect = CRect(Rounded(rect.left * m_zoom - h), Rounded(rect.top * m_zoom - v), Rounded(rect.right * m_zoom - h),
               Rounded(rect.bottom * m_zoom - v));
}

int CDiagramEditor::SnapX(int coord) const
{
  if (m_gridSize.width() <= 0)
    return coord;
  const double gw = m_gridSize.width();
  return Rounded(coord / gw) * m_gridSize.width();
}

int CDiagramEditor::SnapY(int coord) const
{
  if (m_gridSize.height() <= 0)
    return coord;
  const double gh = m_gridSize.height();
  return Rounded(coord / gh) * m_gridSize.height();
}

// Zoom

void CDiagramEditor::SetZoom(double zoom)
{
  if (zoom < m_zoomMin)
    zoom = m_zoomMin;
  else if (zoom > m_zoomMax)
    zoom = m_zoomMax;
  // Client points are divided by the zoom: a zoom of nothing keeps the last.
  if (!(zoom > 0.0))
    return;
  m_zoom = zoom;
  SetupScrollbars();
  Redraw();
}

BOOL CDiagramEditor::ZoomToFit(QSize size)
{
  if (!m_objs || m_objs->GetSize() == 0)
    return FALSE;
  const QSize total = m_objs->GetTotalSize();
  if (total.width() == 0 || total.height() == 0)
    return FALSE;
  const double zx = static_cast<double>(size.width()) / (total.width() + 2.0 * m_markerSize.width());
  const double zy = static_cast<double>(size.height()) / (total.height() + 2.0 * m_markerSize.height());
  SetZoom(std::min(zx, zy));
  return TRUE;
}

BOOL CDiagramEditor::ZoomToFit(QPoint start, QSize size)
{
  if (!ZoomToFit(size))
    return FALSE;
  ScrollInfo info;
  if (!GetScrollInfo(SB_HORZ, info))
    return TRUE;
  SetHScroll(Rounded((start.x() - m_markerSize.width()) * m_zoom));
  SetVScroll(Rounded((start.y() - m_markerSize.height()) * m_zoom));
  return TRUE;
}

void CDiagramEditor::ZoomToFitScreen()
{
  if (!m_objs)
    return;
  SetRedraw(FALSE);
  const CRect client = GetClientRect();
  ZoomToFit(m_objs->GetStartPoint(), QSize(client.Width(), client.Height()));
  SetRedraw(TRUE);
  Redraw();
}

void CDiagramEditor::ScrollIntoView()
{
  if (!m_objs || GetSelectCount() == 0)
    return;
  const QPoint start = m_objs->GetStartPoint();
  const QSize size = m_objs->GetTotalSize();
  const CRect client = GetClientRect();
  if (size.width() <= client.Width() && size.height() <= client.Height()) {
    SetHScroll(start.x() - (client.Width() - size.width()) / 2);
    SetVScroll(start.y() - (client.Height() - size.height()) / 2);
    Redraw();
  } else {
    ZoomToFitScreen();
  }
}

void CDiagramEditor::ScrollIntoView(CDiagramEntity* obj)
{
  if (!m_objs || GetSelectCount() == 0 || !obj)
    return;
  CRect rect = obj->GetRect();
  rect.NormalizeRect();
  const CRect client = GetClientRect();
  if (rect.Width() <= client.Width() && rect.Height() <= client.Height()) {
    SetHScroll(rect.left - (client.Width() - rect.Width()) / 2);
    SetVScroll(rect.top - (client.Height() - rect.Height()) / 2);
    Redraw();
  } else {
    ZoomToFitScreen();
  }
}

// Scroll bars

BOOL CDiagramEditor::GetScrollInfo(int bar, ScrollInfo& info) const
{
  const DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
  if (!m_hasWindow || !(m_style & bit))
    return FALSE;
  info = m_scrollInfo[static_cast<size_t>(bar)];
  return TRUE;
}

int CDiagramEditor::GetScrollPosition(int bar) const
{
  ScrollInfo info;
  return GetScrollInfo(bar, info) ? info.pos : 0;
}

namespace {
// The furthest position a bar allows.
int MaxPosition(const CDiagramEditor::ScrollInfo& info)
{
  return std::max(info.min, info.max - std::max(info.page - 1, 0));
}
} // namespace

void CDiagramEditor::SetScrollInfo(int bar, const ScrollInfo& info, UINT mask)
{
  ScrollInfo& target = m_scrollInfo[static_cast<size_t>(bar)];
  if (mask & SIF_RANGE) {
    target.min = info.min;
    target.max = info.max;
  }
  if (mask & SIF_PAGE)
    target.page = info.page;
  if (mask & SIF_POS)
    target.pos = info.pos;
  // The position always stays within what the range and page allow.
  target.pos = std::clamp(target.pos, target.min, MaxPosition(target));

  QScrollBar* sb = bar == SB_HORZ ? m_hBar : m_vBar;
  const QSignalBlocker blocker(sb);
  sb->setRange(target.min, MaxPosition(target));
  sb->setPageStep(std::max(target.page, 1));
  sb->setSingleStep(1);
  sb->setValue(target.pos);
}

void CDiagramEditor::SetupScrollbars()
{
  if (!m_hasWindow)
    return;
  const CRect client = GetClientRect();
  const QSize virt = GetVirtualSize();
  const int W = Rounded(virt.width() * m_zoom);
  const int H = Rounded(virt.height() * m_zoom);

  DWORD add = 0;
  DWORD remove = 0;
  ScrollInfo horz;
  if (W > client.Width()) {
    add |= WS_HSCROLL;
    horz.max = W;
    horz.page = client.Width();
  } else {
    remove |= WS_HSCROLL;
  }
  ScrollInfo vert;
  if (H > client.Height()) {
    add |= WS_VSCROLL;
    vert.max = H;
    vert.page = client.Height();
  } else {
    remove |= WS_VSCROLL;
  }
  SetScrollInfo(SB_HORZ, horz, SIF_RANGE | SIF_PAGE);
  SetScrollInfo(SB_VERT, vert, SIF_RANGE | SIF_PAGE);
  ModifyStyle(remove, add);
}

void CDiagramEditor::OnSize(UINT, int, int)
{
  SetupScrollbars();
  SetupScrollbars();
}

void CDiagramEditor::SetHScroll(int pos)
{
  ScrollInfo info;
  info.pos = std::max(pos, 0);
  SetScrollInfo(SB_HORZ, info, SIF_POS);
}

void CDiagramEditor::SetVScroll(int pos)
{
  ScrollInfo info;
  info.pos = std::max(pos, 0);
  SetScrollInfo(SB_VERT, info, SIF_POS);
}

namespace {
int NewScrollPosition(UINT code, UINT pos, const CDiagramEditor::ScrollInfo& info)
{
  switch (code) {
  case SBR_LINEUP: return std::max(info.pos - 1, info.min);
  case SBR_LINEDOWN: return std::min(info.pos + 1, info.max);
  case SBR_PAGEUP: return std::max(info.pos - info.page, info.min);
  case SBR_PAGEDOWN: return std::min(info.pos + info.page, info.max);
  case SBR_THUMBPOSITION:
  case SBR_THUMBTRACK: return static_cast<int>(pos);
  case SBR_TOP: return info.min;
  case SBR_BOTTOM: return info.max;
  default: return info.pos;
  }
}
} // namespace

void CDiagramEditor::OnHScroll(UINT code, UINT pos, QScrollBar*)
{
  ScrollInfo info;
  GetScrollInfo(SB_HORZ, info);
  SetHScroll(NewScrollPosition(code, pos, info));
  Redraw();
}

void CDiagramEditor::OnVScroll(UINT code, UINT pos, QScrollBar*)
{
  ScrollInfo info;
  GetScrollInfo(SB_VERT, info);
  SetVScroll(NewScrollPosition(code, pos, info));
  Redraw();
}

int CDiagramEditor::HScroll(int scroll)
{
  if (!m_hasWindow)
    return 0;
  ScrollInfo info;
  // The unzoomed paper width decides, as it always has.
  if (GetClientRect().Width() >= GetVirtualSize().width() || !GetScrollInfo(SB_HORZ, info))
    return 0;
  SetHScroll(info.pos + scroll);
  const int moved = GetScrollPosition(SB_HORZ) - info.pos;
  if (moved)
    Redraw();
  return moved;
}

int CDiagramEditor::VScroll(int scroll)
{
  if (!m_hasWindow)
    return 0;
  ScrollInfo info;
  if (GetClientRect().Height() >= GetVirtualSize().height() || !GetScrollInfo(SB_VERT, info))
    return 0;
  SetVScroll(info.pos + scroll);
  const int moved = GetScrollPosition(SB_VERT) - info.pos;
  if (moved)
    Redraw();
  return moved;
}

QPoint CDiagramEditor::ScrollPoint(QPoint point)
{
  const CRect client = GetClientRect();
  int x = 0;
  int y = 0;
  if (point.x() > client.right)
    x = HScroll(10);
  else if (point.x() < 0)
    x = HScroll(-10);
  if (point.y() > client.bottom)
    y = VScroll(10);
  else if (point.y() < 0)
    y = VScroll(-10);
  return QPoint(x, y);
}

// Restraints

QSize CDiagramEditor::GetContainingSize() const
{
  int width = 0;
  int height = 0;
  if (m_objs) {
    int count = 0;
    while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
      width = std::max(width, Rounded(obj->GetRight()));
      height = std::max(height, Rounded(obj->GetBottom()));
    }
  }
  return QSize(width, height);
}

bool CDiagramEditor::GetRestraintArea(double& left, double& top, double& right, double& bottom) const
{
  const QSize virt = GetVirtualSize();
  if (m_restraint == RESTRAIN_PAPER) {
    left = 0.0;
    top = 0.0;
    right = virt.width();
    bottom = virt.height();
    return true;
  }
  if (m_restraint == RESTRAIN_MARGINS) {
    left = m_leftMargin;
    top = m_topMargin;
    right = virt.width() - m_rightMargin;
    bottom = virt.height() - m_bottomMargin;
    return true;
  }
  return false;
}

BOOL CDiagramEditor::OutsideRestraints(QPoint point)
{
  double left = 0, top = 0, right = 0, bottom = 0;
  if (!GetRestraintArea(left, top, right, bottom))
    return FALSE;
  return (point.x() < left || point.y() < top || point.x() > right || point.y() > bottom) ? TRUE : FALSE;
}

void CDiagramEditor::AdjustForRestraints(double& x, double& y)
{
  double left = 0, top = 0, right = 0, bottom = 0;
  if (!GetRestraintArea(left, top, right, bottom))
    return;
  x = std::min(std::max(x, left), right);
  y = std::min(std::max(y, top), bottom);
}

void CDiagramEditor::AdjustForRestraints(double& left, double& top, double& right, double& bottom)
{
  double aLeft = 0, aTop = 0, aRight = 0, aBottom = 0;
  if (!GetRestraintArea(aLeft, aTop, aRight, aBottom))
    return;
  const double w = std::fabs(right - left);
  const double h = std::fabs(bottom - top);
  if (aLeft > left) {
    left = aLeft;
    right = aLeft + w;
  }
  if (aTop > top) {
    top = aTop;
    bottom = aTop + h;
  }
  if (aLeft > right) {
    right = aLeft;
    left = aLeft + w;
  }
  if (aTop > bottom) {
    bottom = aTop;
    top = aTop + h;
  }
  if (aRight < right) {
    right = aRight;
    left = aRight - w;
  }
  if (aBottom < bottom) {
    bottom = aBottom;
    top = aBottom - h;
  }
  if (aRight < left) {
    left = aRight;
    right = aRight - w;
  }
  if (aBottom < top) {
    top = aBottom;
    bottom = aBottom - h;
  }
}

void CDiagramEditor::InsideRestraints(double& x, double& y)
{
  double aLeft = 0, aTop = 0, aRight = 0, aBottom = 0;
  if (m_restraint == RESTRAIN_NONE)
    return;
  GetRestraintArea(aLeft, aTop, aRight, aBottom);
  if (!m_objs)
    return;

  double minx = 4294967295.0;
  double miny = 4294967295.0;
  double maxx = 0.0;
  double maxy = 0.0;
  int count = 0;
  while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
    if (!obj->IsSelected())
      continue;
    const double left = obj->GetLeft() + x;
    const double right = obj->GetRight() + x;
    const double top = obj->GetTop() + y;
    const double bottom = obj->GetBottom() + y;
    minx = std::min({minx, left, right});
    miny = std::min({miny, top, bottom});
    maxx = std::max({maxx, left, right});
    maxy = std::max({maxy, top, bottom});
  }
  if (minx < aLeft)
    x += aLeft - minx;
  if (miny < aTop)
    y += aTop - miny;
  if (maxx > aRight)
    x += aRight - maxx;
  if (maxy > aBottom)
    y += aBottom - maxy;
}
