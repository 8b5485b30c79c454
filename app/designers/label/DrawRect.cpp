#include "app/designers/label/DrawRect.h"

#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelFormatModel.h"
#include "app/designers/label/LabelPane.h"
#include "app/designers/label/LabelToolHost.h"
#include "core/app/AppCore.h"
#include "core/print/RectHelpers.h"

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

constexpr BYTE kUsageCross = 28;
constexpr BYTE kFirstWideFontUsage = 51;
constexpr BYTE kFontDefault = 'D';

// Handle points and cursors of a rectangle, by handle number 1..8.
enum class Edge { Left, Centre, Right, Top, Bottom };
struct HandleRow {
  Edge x;
  Edge y;
  int cursor; // Qt::CursorShape
};
// y grows upward: handle 1 (left, top) is the lower left corner on screen.
constexpr HandleRow kHandles[] = {
  {Edge::Left, Edge::Top, Qt::SizeBDiagCursor},     {Edge::Centre, Edge::Top, Qt::SizeVerCursor},
  {Edge::Right, Edge::Top, Qt::SizeFDiagCursor},    {Edge::Right, Edge::Centre, Qt::SizeHorCursor},
  {Edge::Right, Edge::Bottom, Qt::SizeBDiagCursor}, {Edge::Centre, Edge::Bottom, Qt::SizeVerCursor},
  {Edge::Left, Edge::Bottom, Qt::SizeFDiagCursor},  {Edge::Left, Edge::Centre, Qt::SizeHorCursor},
};

const HandleRow& RowOf(int handle)
{
  return kHandles[handle >= 1 && handle <= 8 ? handle - 1 : 0];
}

QColor ColourOf(COLORREF colour)
{
  return QColor(TzGetRValue(colour), TzGetGValue(colour), TzGetBValue(colour));
}

// A pen of the record; false when the record makes none.
bool MakePen(const DrawPen& record, QPen* pen)
{
  static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                             Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
  if (record.style >= std::size(kStyles) || record.widthX < 0)
    return false;
  *pen = QPen(ColourOf(record.colour));
  pen->setStyle(kStyles[record.style]);
  // Width 0 is one device pixel whatever the scale.
  pen->setWidth(record.widthX);
  pen->setCosmetic(record.widthX == 0);
  pen->setJoinStyle(Qt::MiterJoin);
  return true;
}

QRectF Normalised(const CRect& r)
{
  CRect n = r;
  n.NormalizeRect();
  return QRectF(n.left, n.top, n.Width(), n.Height());
}

bool Overlap(CRect a, CRect b)
{
  a.NormalizeRect();
  b.NormalizeRect();
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

} // namespace

QBrush stockbrush::BrushFor(int index)
{
  switch (index) {
  case kWhite:
    return QBrush(Qt::white);
  case kLightGray:
    return QBrush(QColor(192, 192, 192));
  case kGray:
    return QBrush(QColor(128, 128, 128));
  case kDarkGray:
    return QBrush(QColor(64, 64, 64));
  case kBlack:
    return QBrush(Qt::black);
  default:
    return QBrush(Qt::NoBrush);
  }
}

CDrawRect::CDrawRect() = default;

CDrawRect::CDrawRect(const CRect& position, BYTE font)
{
  m_position = position;
  m_field.m_nFont = font;
}

// ---- Handles --------------------------------------------------------------------------

int CDrawRect::GetHandleCount() const
{
  return m_shape == kLine ? 2 : m_shape == kRoundRectangle ? 9 : 8;
}

QPoint CDrawRect::GetHandle(int handle) const
{
  if (m_shape == kLine && handle == 2)
    handle = 5;
  const CRect& r = m_position;
  if (m_shape == kRoundRectangle && handle == 9)
    return QPoint(std::max(r.left, r.right) - m_roundness / 2, std::max(r.top, r.bottom) - m_roundnessHeight / 2);
  const HandleRow& row = RowOf(handle);
  const LONG centreX = r.left + (r.right - r.left) / 2;
  const LONG centreY = r.top + (r.bottom - r.top) / 2;
  const LONG x = row.x == Edge::Left ? r.left : row.x == Edge::Right ? r.right : centreX;
  const LONG y = row.y == Edge::Top ? r.top : row.y == Edge::Bottom ? r.bottom : centreY;
  return QPoint(x, y);
}

int CDrawRect::GetHandleCursor(int handle) const
{
  if (m_shape == kLine && handle == 2)
    handle = 5;
  if (m_shape == kRoundRectangle && handle == 9)
    return Qt::SizeAllCursor;
  return RowOf(handle).cursor;
}

// ---- Look -----------------------------------------------------------------------------

void CDrawRect::SetLineColor(COLORREF colour)
{
  m_logpen.colour = colour;
  Invalidate();
  MarkChanged();
}

void CDrawRect::SetFillBrush(int stockBrush)
{
  m_fill = stockBrush;
  Invalidate();
  MarkChanged();
}

void CDrawRect::Draw(QPainter& painter) const
{
  QPen pen;
  if (!MakePen(m_logpen, &pen))
    return;
  painter.save();
  painter.setBrush(stockbrush::BrushFor(m_shape == kHollowRectangle ? stockbrush::kNull : m_fill));
  if (!m_bPen)
    pen = QPen(Qt::NoPen);
  painter.setPen(pen);
  // The outline lies inside the figure, as an inside-frame pen draws it.
  const qreal inset = pen.style() == Qt::NoPen || pen.isCosmetic() ? 0.0 : pen.widthF() / 2.0;
  const QRectF frame = Normalised(m_position).adjusted(inset, inset, -inset, -inset);
  switch (m_shape) {
  case kRectangle:
  case kHollowRectangle:
  case kLogoRectangle:
    painter.drawRect(frame);
    break;
  case kRoundRectangle:
    painter.drawRoundedRect(frame, m_roundness / 2.0, m_roundnessHeight / 2.0);
    break;
  case kEllipse:
    painter.drawEllipse(frame);
    break;
  case kLine: {
    // Both ends pulled in by half the pen so the line keeps its length.
    LONG left = m_position.left, right = m_position.right, top = m_position.top, bottom = m_position.bottom;
    const LONG wy = m_logpen.widthY, wx = m_logpen.widthX;
    if (top > bottom) {
      top -= wy / 2;
      bottom += (wy + 1) / 2;
    } else {
      top += (wy + 1) / 2;
      bottom -= wy / 2;
    }
    if (left > right) {
      left -= wx / 2;
      right += (wx + 1) / 2;
    } else {
      left += (wx + 1) / 2;
      right -= wx / 2;
    }
    painter.drawLine(QPoint(left, top), QPoint(right, bottom));
    break;
  }
  default:
    break;
  }
  painter.restore();
}

void CDrawRect::DrawNumbered(QPainter& painter, int number) const
{
  QPen pen;
  if (!MakePen(m_logpen, &pen))
    return;
  Draw(painter);
  const bool boxed = m_shape == kRectangle || m_shape == kHollowRectangle || m_shape == kLogoRectangle;
  if (!boxed || m_field.m_nUsage == kUsageBox)
    return;
  const std::string text = GetLangString(22, "fld", 8000) + std::to_string(number);
  // At the foot of the field, 2 units in; drawn untransformed so that the
  // text stands upright whichever way the view's y runs.
  const QRectF field = Normalised(m_position).adjusted(2, -2, -2, 2);
  const QTransform transform = painter.worldTransform();
  const QRectF device = transform.mapRect(field);
  const qreal scale = std::max(std::abs(transform.m22()), std::abs(transform.m21()));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(1, qRound(25 * (scale > 0 ? scale : 1.0))));
  font.setWeight(QFont::Normal);
  painter.save();
  painter.resetTransform();
  painter.setFont(font);
  painter.setPen(QPen(Qt::black));
  painter.drawText(device, Qt::AlignBottom | Qt::AlignHCenter | Qt::TextSingleLine, QString::fromStdString(text));
  painter.restore();
}

void CDrawRect::DrawTracker(QPainter& painter, int state) const
{
  QColor colour;
  if (state == 1 || state == 2)
    colour = QColor(204, 127, 50);
  else if (state == kTrackerFlagged)
    colour = QColor(255, 0, 0);
  else
    return;
  const int count = GetHandleCount();
  for (int handle = 1; handle <= count; ++handle) {
    const QPoint centre = GetHandle(handle);
    painter.fillRect(QRect(centre.x() - kHandleSize / 2, centre.y() - kHandleSize / 2, kHandleSize, kHandleSize),
                     colour);
  }
}

// ---- Placement -----------------------------------------------------------------------

void CDrawRect::MoveTo(const CRect& position, CLabelToolHost* view)
{
  if (position == m_position)
    return;
  Repaint(view);
  m_position = position;
  Repaint(view);
  MarkChanged();
}

int CDrawRect::HitTest(QPoint labelPoint, const CLabelToolHost* view, bool /*selected*/) const
{
  if (view == nullptr)
    return 0;
  const int count = GetHandleCount();
  for (int handle = 1; handle <= count; ++handle) {
    const QPoint window = view->LabelToWindow(GetHandle(handle));
    const CRect box =
      view->WindowToLabelRect(CRect(window.x() - 3, window.y() - 3, window.x() + 3, window.y() + 3));
    // The box's top is its upper edge in label units, whichever way the
    // view hands it back.
    const LONG low = std::min(box.top, box.bottom), high = std::max(box.top, box.bottom);
    const LONG left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    if (labelPoint.x() >= left && labelPoint.x() < right && labelPoint.y() > low && labelPoint.y() <= high)
      return handle;
  }
  return 0;
}

bool CDrawRect::Intersects(const CRect& rect) const
{
  CRect own = m_position;
  own.NormalizeRect();
  if (m_shape == kLine && (own.Width() == 0 || own.Height() == 0)) {
    ++own.bottom;
    ++own.right;
  }
  return Overlap(own, rect);
}

void CDrawRect::BaseMoveHandleTo(int handle, QPoint labelPoint, CLabelToolHost* view)
{
  CRect r = m_position;
  const LONG x = labelPoint.x(), y = labelPoint.y();
  switch (handle) {
  case 2: r.top = y; break;
  case 3: r.right = x; r.top = y; break;
  case 4: r.right = x; break;
  case 5: r.right = x; r.bottom = y; break;
  case 6: r.bottom = y; break;
  case 7: r.left = x; r.bottom = y; break;
  case 8: r.left = x; break;
  default: r.left = x; r.top = y; break;
  }
  MoveTo(r, view);
}

void CDrawRect::MoveHandleTo(int handle, QPoint labelPoint, CLabelToolHost* view)
{
  CRect n = m_position;
  n.NormalizeRect();
  if (m_shape == kLine && handle == 2)
    handle = 5;
  if (m_shape == kRoundRectangle && handle == 9) {
    LONG x = std::max<LONG>(labelPoint.x(), n.left + (n.right - n.left) / 2);
    x = std::min<LONG>(x, n.right - 1);
    LONG y = std::max<LONG>(labelPoint.y(), n.top + (n.bottom - n.top) / 2);
    y = std::min<LONG>(y, n.bottom - 1);
    m_roundness = 2 * (n.right - x);
    m_roundnessHeight = 2 * (n.bottom - y);
    MarkChanged();
    Repaint(view);
    return;
  }
  BaseMoveHandleTo(handle, labelPoint, view);
  if (m_shape == kLine)
    return;
  // Past the opposite edge pushes that edge along: a field never turns over.
  CRect r = m_position;
  if (r.right < r.left + m_minWidth)
    r.right = r.left + m_minWidth;
  if (r.top > r.bottom - m_minHeight)
    r.top = r.bottom - m_minHeight;
  MoveTo(r, view);
}

// ---- Field ------------------------------------------------------------------------------

BYTE CDrawRect::TypeForUsage(BYTE usage)
{
  switch (usage) {
  case kUsageBarcode: return '2';
  case kUsageLogo: return '3';
  case kUsageLine:
  case kUsageBox: return '4';
  default: return '1';
  }
}

BYTE CDrawRect::FontForUsage(BYTE usage)
{
  switch (usage) {
  case kUsageBarcode:
  case kUsageLogo: return 0;
  case kUsageLine:
  case kUsageBox:
  case kUsageCross: return 2;
  default: return usage >= kFirstWideFontUsage ? BYTE{'7'} : kFontDefault;
  }
}

void CDrawRect::SetUsage(BYTE usage)
{
  m_field.m_nUsage = usage;
  m_field.m_nType = TypeForUsage(usage);
  m_field.m_nFont = FontForUsage(usage);
  switch (usage) {
  case kUsageLogo:
    m_field.m_nFont = 0;
    m_shape = kLogoRectangle;
    break;
  case kUsageBarcode:
    m_shape = kRectangle;
    break;
  case kUsageLine:
    m_position = NormaliseForLines(m_position, TRUE);
    m_shape = kLine;
    break;
  case kUsageBox:
    m_shape = kHollowRectangle;
    break;
  default:
    m_shape = kRectangle;
    m_field.m_nFont = kFontDefault;
    break;
  }
  ApplyMinSizeForUsage(usage);
  if (usage == kUsageNutrient)
    m_field.m_nParameter = 1;
}

bool CDrawRect::ApplyMinSizeForUsage(BYTE usage)
{
  if (usage == kUsageLine) {
    m_minWidth = m_minHeight = 1;
    return false;
  }
  m_minWidth = m_minHeight = kMinFieldSize;
  bool changed = false;
  if (m_position.right - m_position.left < kMinFieldSize) {
    m_position.right = m_position.left + kMinFieldSize;
    changed = true;
  }
  if (m_position.bottom - m_position.top < kMinFieldSize) {
    m_position.top = m_position.bottom - kMinFieldSize;
    changed = true;
  }
  return changed;
}

// ---- Copies -------------------------------------------------------------------------------

std::unique_ptr<CDrawRect> CDrawRect::MakeClone() const
{
  auto copy = std::make_unique<CDrawRect>(m_position, kFontDefault);
  copy->m_bPen = m_bPen;
  copy->m_logpen = m_logpen;
  copy->m_bBrush = m_bBrush;
  copy->m_fill = m_fill;
  copy->m_shape = m_shape;
  copy->m_roundness = m_roundness;
  copy->m_roundnessHeight = m_roundnessHeight;
  copy->m_field.m_nFont = m_field.m_nFont;
  copy->m_field.m_nRotation = m_field.m_nRotation;
  copy->m_field.m_nParameter = m_field.m_nParameter;
  copy->m_field.m_nType = m_field.m_nType;
  copy->m_field.m_nUsage = m_field.m_nUsage;
  copy->m_pDocument = m_pDocument;
  copy->m_minWidth = m_minWidth;
  copy->m_minHeight = m_minHeight;
  // Right of and above the original.
  copy->m_position = CRect(m_position.left + 10, m_position.top + 10, m_position.right + 10, m_position.bottom + 10);
  return copy;
}

CDrawRect* CDrawRect::Clone(CLabelDoc* doc) const
{
  if (doc == nullptr)
    return nullptr;
  return doc->AddObject(MakeClone());
}

// ---- Owner ----------------------------------------------------------------------------------

void CDrawRect::Invalidate() const
{
  if (m_pDocument != nullptr) {
    LabelUpdate update;
    update.object = this;
    m_pDocument->UpdateAllViews(nullptr, labelhint::kObject, update);
  }
}

void CDrawRect::Repaint(CLabelToolHost* view) const
{
  if (view != nullptr)
    view->InvalidateObject(this);
  else
    Invalidate();
}

void CDrawRect::MarkChanged() const
{
  if (m_pDocument == nullptr)
    return;
  if (CDesignerFormat* format = m_pDocument->GetCurFormat())
    format->m_changed = 1;
  m_pDocument->SetModifiedFlag(TRUE);
}

std::function<std::unique_ptr<CDrawObj>(int shape)> DrawRectMaker(CLabelDoc* doc)
{
  return [doc](int shape) -> std::unique_ptr<CDrawObj> {
    auto object = std::make_unique<CDrawRect>(CRect(), kFontDefault);
    object->SetShape(shape);
    object->SetDocument(doc);
    return object;
  };
}
