#include "keyboard/designer/KeyObject.h"
#include "keyboard/designer/KeyPaint.h"

#include <QPainter>

#include <cstdlib>
#include <utility>

namespace {

constexpr long long kMaxWalk = 1 << 20;

// Calls visit for each point of the line from its start up to, but not
// including, its end; stops early when visit returns true.
template <typename Visit> bool WalkLine(LONG x1, LONG y1, LONG x2, LONG y2, Visit visit)
{
  const long long dx = std::llabs(static_cast<long long>(x2) - x1);
  const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
  // A line beyond any key (from a damaged file) is not walked pixel by pixel
  // on every mouse move.
  if (dx - dy > kMaxWalk)
    return false;
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  long long error = dx + dy;
  long long x = x1;
  long long y = y1;
  while (x != x2 || y != y2) {
    if (visit(static_cast<LONG>(x), static_cast<LONG>(y)))
      return true;
    const long long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  return false;
}

bool NearLine(const CRect& line, const QPoint& point)
{
  return WalkLine(line.left, line.top, line.right, line.bottom, [&](LONG x, LONG y) {
    return point.x() >= x - 1 && point.x() <= x + 1 && point.y() >= y - 1 && point.y() <= y + 1;
  });
}

} // namespace

CKeyLine::CKeyLine()
{
  SetKeyType(KEYOBJ_LINE);
  SetColour(0x000000);
  SetMinimumSize(QSize(-1, -1));
}

std::unique_ptr<CDiagramEntity> CKeyLine::Clone()
{
  auto obj = std::make_unique<CKeyLine>();
  obj->Copy(this);
  return obj;
}

std::unique_ptr<CKeyLine> CKeyLine::CreateObject(int type)
{
  auto obj = std::make_unique<CKeyLine>();
  return obj->From(type) ? std::move(obj) : nullptr;
}

void CKeyLine::SetRect(CRect rect)
{
  // No normalising and no size limits: the corners are the line's ends.
  SetLeft(rect.left);
  SetTop(rect.top);
  SetRight(rect.right);
  SetBottom(rect.bottom);
}

BOOL CKeyLine::BodyInRect(CRect rect) const
{
  rect.NormalizeRect();
  const CRect line = GetRect();
  return WalkLine(line.left, line.top, line.right, line.bottom, [&](LONG x, LONG y) { return rect.PtInRect(x, y); })
           ? TRUE
           : FALSE;
}

int CKeyLine::GetHitCode(QPoint point) const
{
  const CRect line = GetRect();
  int result = NearLine(line, point) ? HIT_BODY : HIT_NONE;
  if (GetSelectionMarkerRect(HIT_TOPLEFT, line).PtInRect(point.x(), point.y()))
    result = HIT_TOPLEFT;
  if (GetSelectionMarkerRect(HIT_BOTTOMRIGHT, line).PtInRect(point.x(), point.y()))
    result = HIT_BOTTOMRIGHT;
  return result;
}

int CKeyLine::GetHitCode(const QPoint& point, const CRect& rect) const
{
  // The editor hands a normalised rectangle: turn it back to the line's way.
  CRect line = rect;
  if (GetBottom() < GetTop() && line.bottom > line.top)
    std::swap(line.top, line.bottom);
  if (GetRight() < GetLeft() && line.right > line.left)
    std::swap(line.left, line.right);
  int result = NearLine(line, point) ? HIT_BODY : HIT_NONE;
  if (GetSelectionMarkerRect(HIT_TOPLEFT, line).PtInRect(point.x(), point.y()))
    result = HIT_TOPLEFT;
  if (GetSelectionMarkerRect(HIT_BOTTOMRIGHT, line).PtInRect(point.x(), point.y()))
    result = HIT_BOTTOMRIGHT;
  return result;
}

void CKeyLine::Draw(QPainter* painter, CRect rect) { DrawAnObject(painter, rect, GetZoom()); }

Qt::CursorShape CKeyLine::GetCursor(int hit) const
{
  if (hit == HIT_BODY || hit == HIT_TOPLEFT || hit == HIT_BOTTOMRIGHT)
    return Qt::SizeAllCursor;
  return Qt::ArrowCursor;
}

void CKeyLine::DrawAnObject(QPainter* painter, const CRect& rect, double zoom)
{
  painter->save();
  painter->setPen(QPen(QBrush(KeyColour(GetColour())), GetZoomedLineWidth(zoom), Qt::SolidLine, Qt::SquareCap));
  painter->drawLine(rect.left, rect.top, rect.right, rect.bottom);
  painter->restore();
}

void CKeyLine::DrawSelectionMarkers(QPainter* painter, CRect rect) const
{
  painter->setBrush(Qt::black);
  for (const UINT marker : {HIT_TOPLEFT, HIT_BOTTOMRIGHT}) {
    const CRect square = GetSelectionMarkerRect(marker, rect);
    painter->drawRect(QRect(square.left, square.top, square.Width() - 1, square.Height() - 1));
  }
}
