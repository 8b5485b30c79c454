// Drawing, geometry, scrolling and sizing of the grid window, its clipboard and drops.
#include "controls/grid/GridCtrl.h"

#include "controls/grid/InPlaceEditBase.h"
#include "controls/widgets/ImageList.h"
#include "platform/wndclass/WndClassRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent)
    : QWidget(parent), CGridModel(nRows, nCols, nFixedRows, nFixedCols),
      m_pHScroll(new QScrollBar(Qt::Horizontal, this)), m_pVScroll(new QScrollBar(Qt::Vertical, this)),
      m_pAutoScroll(new QTimer(this))
{
  RegisterWindowClass();
  for (QScrollBar* bar : {m_pHScroll, m_pVScroll}) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
  }
  connect(m_pHScroll, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(SB_HORZ, action); });
  connect(m_pVScroll, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(SB_VERT, action); });
  m_pAutoScroll->setInterval(25);
  connect(m_pAutoScroll, &QTimer::timeout, this, &CGridCtrl::OnAutoScrollTimer);
  SetView(this);
  setMouseTracking(true); // the dividers show their sizing cursor
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  QWidget::setFont(GetFont());
}

CGridCtrl::~CGridCtrl()
{
  // An open editor goes with the grid without reporting to it.
  for (QObject* child : children())
    if (auto* editor = dynamic_cast<CInPlaceEditBase*>(child))
      editor->Abandon();
  SetView(nullptr);
}

bool CGridCtrl::Create(const QRect& rect, QWidget* parent, UINT nID)
{
  setParent(parent);
  setObjectName(QStringLiteral("IDC_%1").arg(nID));
  setGeometry(rect);
  SetFont(GetFont());
  for (int r = 0; r < GetRowCount(); ++r)
    SetRowHeight(r, GetDefaultRowHeight());
  for (int c = 0; c < GetColumnCount(); ++c) {
    SetColumnWidth(c, GetDefaultColumnWidth());
    SetColumnType(c, 0);
  }
  ResetScrollBars();
  return true;
}

// ---- view hooks

void CGridCtrl::InvalidateGrid()
{
  update();
}

LRESULT CGridCtrl::NotifyParent(int nRow, int nCol, int code)
{
  Q_EMIT gridNotify(nRow, nCol, code);
  return 0;
}

bool CGridCtrl::IsPrinting(const QPainter& dc) const
{
  return dc.device() && dc.device()->devType() == QInternal::Printer;
}

int CGridCtrl::TextFlags(UINT nFormat)
{
  int flags = Qt::TextSingleLine;
  if (nFormat & DT_GRID_CENTER)
    flags |= Qt::AlignHCenter;
  else if (nFormat & DT_GRID_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  // Cells hold one line; it sits in the middle of the row whatever its height.
  flags |= Qt::AlignVCenter;
  return flags;
}

// ---- painting

void CGridCtrl::paintEvent(QPaintEvent*)
{
  // QWidget's backing store already double-buffers, as the off-screen kit did.
  QPainter dc(this);
  OnDraw(dc);
  // The dragged divider: a 2-pixel line that inverts what lies under it.
  if (m_nSizingLine >= 0 && (GetMouseMode() == MOUSE_SIZING_COL || GetMouseMode() == MOUSE_SIZING_ROW)) {
    const QRect client = GetClientRect();
    dc.setCompositionMode(QPainter::RasterOp_NotDestination);
    if (GetMouseMode() == MOUSE_SIZING_COL)
      dc.fillRect(QRect(m_nSizingLine, 0, 2, client.height()), Qt::black);
    else
      dc.fillRect(QRect(0, m_nSizingLine, client.width(), 2), Qt::black);
  }
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  ResetScrollBars();
}

void CGridCtrl::EraseBkgnd(QPainter& dc)
{
  QRect visible;
  GetVisibleNonFixedCellRange(&visible);
  const int fixedW = GetFixedColumnWidth();
  const int fixedH = GetFixedRowHeight();
  dc.fillRect(GetClientRect(), GetBkColor());
  dc.fillRect(QRect(0, 0, fixedW, visible.bottom() + 1), GetFixedBkColor());
  dc.fillRect(QRect(0, 0, visible.right() + 1, fixedH), GetFixedBkColor());
  dc.fillRect(QRect(QPoint(fixedW, fixedH), visible.bottomRight()), GetTextBkColor());
}

void CGridCtrl::OnDraw(QPainter& dc)
{
  if (!IsRedrawAllowed())
    return;
  EraseBkgnd(dc);
  const CCellRange visible = GetVisibleNonFixedCellRange();
  const int fixedRows = GetFixedRowCount();
  const int fixedCols = GetFixedColumnCount();
  auto drawRange = [&](int row0, int row1, int col0, int col1, bool fixed) {
    for (int r = row0; r <= row1; ++r)
      for (int c = col0; c <= col1; ++c) {
        QRect cell;
        if (!GetCellRect(r, c, &cell))
          continue;
        if (fixed)
          DrawFixedCell(dc, r, c, cell, false);
        else
          DrawCell(dc, r, c, cell, false);
      }
  };
  drawRange(0, fixedRows - 1, 0, fixedCols - 1, true);
  if (visible.IsValid()) {
    drawRange(visible.GetMinRow(), visible.GetMaxRow(), 0, fixedCols - 1, true);
    drawRange(0, fixedRows - 1, visible.GetMinCol(), visible.GetMaxCol(), true);
    drawRange(visible.GetMinRow(), visible.GetMaxRow(), visible.GetMinCol(), visible.GetMaxCol(), false);
  }

  if (!visible.IsValid())
    return;
  QRect right;
  QRect area;
  GetCellRangeRect(visible, &area);
  GetCellRect(visible.GetMaxRow(), visible.GetMaxCol(), &right);
  dc.setPen(Qt::black);
  const int fixedW = GetFixedColumnWidth();
  const int fixedH = GetFixedRowHeight();
  if (GetGridLines() & 2) {
    for (int c = visible.GetMinCol(); c <= visible.GetMaxCol(); ++c) {
      QRect cell;
      GetCellRect(visible.GetMinRow(), c, &cell);
      dc.drawLine(cell.right(), fixedH, cell.right(), right.bottom());
    }
  }
  if (GetGridLines() & 1) {
    for (int r = visible.GetMinRow(); r <= visible.GetMaxRow(); ++r) {
      QRect cell;
      GetCellRect(r, visible.GetMinCol(), &cell);
      dc.drawLine(fixedW, cell.bottom(), right.right(), cell.bottom());
    }
  }
}

bool CGridCtrl::DrawCell(QPainter& dc, int nRow, int nCol, QRect rect, bool bEraseBk)
{
  const CGridCell* cell = GetCell(nRow, nCol);
  if (!IsRedrawAllowed() || !cell)
    return false;
  const bool screen = !IsPrinting(dc);
  const QPalette pal = palette();
  dc.save();
  QColor text = GetTextColor();
  if (screen && (cell->state & GVIS_FOCUSED)) {
    if (bEraseBk)
      dc.fillRect(rect.adjusted(0, 0, 1, 1), GetTextBkColor());
    // A stroked QRect covers one pixel more than its size: this frame runs
    // inside the cell's grid lines, doubling them round the focus cell.
    dc.setPen(Qt::black);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(rect.adjusted(0, 0, -2, -2));
    rect.adjust(1, 1, -1, -1);
  } else if (screen && (cell->state & GVIS_SELECTED)) {
    dc.fillRect(rect, pal.color(QPalette::Highlight));
    text = pal.color(QPalette::HighlightedText);
  } else if (bEraseBk) {
    dc.fillRect(rect, GetTextBkColor());
  }
  if (screen && cell->bGray)
    dc.fillRect(rect, pal.color(QPalette::Button));
  if (screen && (cell->state & GVIS_DROPHILITED)) {
    dc.setPen(Qt::black);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(rect.adjusted(0, 0, -2, -2));
  }
  dc.setPen(text);
  dc.setFont(screen ? GetFont() : m_PrinterFont);
  rect.adjust(GetMargin(), 0, -GetMargin(), 0);
  DrawCellImage(dc, *cell, rect);
  if (!cell->wText.empty()) {
    const QString wide = QString::fromUtf16(cell->wText.data());
    dc.drawText(rect, TextFlags(GetDefaultLanguage() == 2 ? DT_GRID_RIGHT : 0), wide);
  } else {
    const QString plain = QString::fromLatin1(cell->szText.data(), static_cast<qsizetype>(cell->szText.size()));
    dc.drawText(rect, TextFlags(cell->nFormat), plain);
  }
  dc.restore();
  return true;
}

bool CGridCtrl::DrawFixedCell(QPainter& dc, int nRow, int nCol, QRect rect, bool bEraseBk)
{
  const CGridCell* cell = GetCell(nRow, nCol);
  if (!IsRedrawAllowed() || !cell)
    return false;
  const QPalette pal = palette();
  dc.save();
  QFont font = IsPrinting(dc) ? m_PrinterFont : GetFont();
  if (IsPrinting(dc)) {
    font.setBold(true);
  } else {
    if (bEraseBk)
      dc.fillRect(rect, GetFixedBkColor());
    const CCellID focus = GetFocusCell();
    const bool inFocusLine = IsValid(focus) && (focus.row == nRow || focus.col == nCol);
    if (inFocusLine) {
      // Raised: light top and left, dark bottom and right, one pixel wider and taller.
      const QRect edge = rect.adjusted(0, 0, 1, 1);
      dc.setPen(pal.color(QPalette::Light));
      dc.drawLine(edge.topLeft(), edge.topRight());
      dc.drawLine(edge.topLeft(), edge.bottomLeft());
      dc.setPen(pal.color(QPalette::Shadow));
      dc.drawLine(edge.bottomLeft(), edge.bottomRight());
      dc.drawLine(edge.topRight(), edge.bottomRight());
      font.setBold(true);
    } else {
      dc.setPen(pal.color(QPalette::Light));
      dc.drawLine(rect.topLeft(), rect.topRight());
      dc.drawLine(rect.topLeft(), rect.bottomLeft());
      dc.setPen(pal.color(QPalette::Shadow));
      dc.drawLine(rect.bottomLeft(), rect.bottomRight());
      dc.drawLine(rect.topRight(), rect.bottomRight());
    }
    rect.adjust(1, 1, -1, -1);
  }
  dc.setFont(font);
  dc.setPen(GetFixedTextColor());
  rect.adjust(GetMargin(), 0, -GetMargin(), 0);
  DrawCellImage(dc, *cell, rect);
  const QString plain = QString::fromLatin1(cell->szText.data(), static_cast<qsizetype>(cell->szText.size()));
  dc.drawText(rect, TextFlags(cell->nFormat), plain);
  dc.restore();
  return true;
}

bool CGridCtrl::HasCellImage(const CGridCell& cell) const
{
  return m_pImageList && cell.iImage >= 0 && cell.iImage < m_pImageList->GetImageCount();
}

void CGridCtrl::DrawCellImage(QPainter& dc, const CGridCell& cell, QRect& rect) const
{
  if (!HasCellImage(cell))
    return;
  m_pImageList->Draw(dc, cell.iImage, rect.topLeft());
  rect.setLeft(rect.left() + m_pImageList->GetWidth() + GetMargin() + 1);
}

bool CGridCtrl::RedrawCell(int nRow, int nCol)
{
  QRect rect;
  if (!IsRedrawAllowed() || !IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, &rect))
    return false;
  // Qt paints only inside paint events: the cell is queued for the next one.
  update(rect.adjusted(0, 0, 1, 1));
  return true;
}

bool CGridCtrl::RedrawRow(int nRow)
{
  bool all = true;
  for (int c = 0; c < GetColumnCount(); ++c)
    all = RedrawCell(nRow, c) && all;
  return all;
}

bool CGridCtrl::RedrawColumn(int nCol)
{
  bool all = true;
  for (int r = 0; r < GetRowCount(); ++r)
    all = RedrawCell(r, nCol) && all;
  return all;
}

void CGridCtrl::InvalidateCellRect(const CCellID& cell)
{
  QRect rect;
  if (IsRedrawAllowed() && GetCellRect(cell.row, cell.col, &rect))
    update(rect.adjusted(0, 0, 1, 1));
}

void CGridCtrl::InvalidateCellRect(const CCellRange& range)
{
  const CCellRange part = range.Intersect(GetVisibleNonFixedCellRange());
  QRect rect;
  if (IsRedrawAllowed() && GetCellRangeRect(part, &rect))
    update(rect.adjusted(0, 0, 1, 1));
}

void CGridCtrl::SetRedraw(bool bAllowDraw, bool bResetScrollBars)
{
  SetRedrawAllowed(bAllowDraw);
  if (bAllowDraw) {
    if (bResetScrollBars)
      ResetScrollBars();
    update();
  }
}

// ---- geometry

int CGridCtrl::GetFixedRowHeight() const
{
  int height = 0;
  for (int r = 0; r < GetFixedRowCount(); ++r)
    height += GetRowHeight(r);
  return height;
}

int CGridCtrl::GetFixedColumnWidth() const
{
  int width = 0;
  for (int c = 0; c < GetFixedColumnCount(); ++c)
    width += GetColumnWidth(c);
  return width;
}

int CGridCtrl::GetVirtualWidth() const
{
  int width = 0;
  for (int c = 0; c < GetColumnCount(); ++c)
    width += GetColumnWidth(c);
  return width;
}

int CGridCtrl::GetVirtualHeight() const
{
  int height = 0;
  for (int r = 0; r < GetRowCount(); ++r)
    height += GetRowHeight(r);
  return height;
}

CCellID CGridCtrl::GetTopleftNonFixedCell() const
{
  int row = GetFixedRowCount();
  for (int y = 0; row < GetRowCount() && y < m_nVScrollPos; ++row)
    y += GetRowHeight(row);
  int col = GetFixedColumnCount();
  for (int x = 0; col < GetColumnCount() && x < m_nHScrollPos; ++col)
    x += GetColumnWidth(col);
  return {row, col};
}

bool CGridCtrl::GetCellOrigin(int nRow, int nCol, QPoint* p) const
{
  if (!IsValid(nRow, nCol) || !p)
    return false;
  const CCellID topLeft = GetTopleftNonFixedCell();
  if ((nRow >= GetFixedRowCount() && nRow < topLeft.row) || (nCol >= GetFixedColumnCount() && nCol < topLeft.col))
    return false;
  int x = 0;
  if (nCol < GetFixedColumnCount()) {
    for (int c = 0; c < nCol; ++c)
      x += GetColumnWidth(c);
  } else {
    x = GetFixedColumnWidth();
    for (int c = topLeft.col; c < nCol; ++c)
      x += GetColumnWidth(c);
  }
  int y = 0;
  if (nRow < GetFixedRowCount()) {
    for (int r = 0; r < nRow; ++r)
      y += GetRowHeight(r);
  } else {
    y = GetFixedRowHeight();
    for (int r = topLeft.row; r < nRow; ++r)
      y += GetRowHeight(r);
  }
  *p = QPoint(x, y);
  return true;
}

bool CGridCtrl::GetCellRect(int nRow, int nCol, QRect* rect) const
{
  QPoint origin;
  if (!rect || !GetCellOrigin(nRow, nCol, &origin))
    return false;
  *rect = QRect(origin, QSize(GetColumnWidth(nCol), GetRowHeight(nRow)));
  return true;
}

bool CGridCtrl::GetCellRangeRect(const CCellRange& range, QRect* rect) const
{
  QPoint minOrigin;
  QRect maxRect;
  if (!rect || !IsValid(range) || !GetCellOrigin(range.GetMinRow(), range.GetMinCol(), &minOrigin) ||
      !GetCellRect(range.GetMaxRow(), range.GetMaxCol(), &maxRect))
    return false;
  *rect = QRect(minOrigin, maxRect.bottomRight());
  return true;
}

CCellID CGridCtrl::GetCellFromPt(QPoint point, bool bAllowFixedCellCheck) const
{
  CCellID cell;
  if (point.x() < 0 || point.y() < 0)
    return cell;
  const CCellID topLeft = GetTopleftNonFixedCell();
  const int fixedW = GetFixedColumnWidth();
  if (point.x() < fixedW) {
    if (bAllowFixedCellCheck) {
      int x = 0;
      for (int c = 0; c < GetFixedColumnCount(); ++c) {
        x += GetColumnWidth(c);
        if (x > point.x()) {
          cell.col = c;
          break;
        }
      }
    }
  } else {
    int x = fixedW;
    int c = topLeft.col;
    for (; c < GetColumnCount(); ++c) {
      x += GetColumnWidth(c);
      if (x > point.x())
        break;
    }
    cell.col = c < GetColumnCount() ? c : GetColumnCount() - 1;
  }
  const int fixedH = GetFixedRowHeight();
  if (point.y() < fixedH) {
    if (bAllowFixedCellCheck) {
      int y = 0;
      for (int r = 0; r < GetFixedRowCount(); ++r) {
        y += GetRowHeight(r);
        if (y > point.y()) {
          cell.row = r;
          break;
        }
      }
    }
  } else {
    int y = fixedH;
    int r = topLeft.row;
    for (; r < GetRowCount(); ++r) {
      y += GetRowHeight(r);
      if (y > point.y())
        break;
    }
    cell.row = r < GetRowCount() ? r : -1;
  }
  return cell;
}

bool CGridCtrl::IsCellVisible(int nRow, int nCol) const
{
  QPoint origin;
  if (!GetCellOrigin(nRow, nCol, &origin))
    return false;
  const QRect client = GetClientRect();
  return origin.x() < client.width() && origin.y() < client.height();
}

QRect CGridCtrl::GetClientRect() const
{
  QRect client = rect();
  if (!m_pVScroll->isHidden())
    client.setRight(client.right() - m_pVScroll->width());
  if (!m_pHScroll->isHidden())
    client.setBottom(client.bottom() - m_pHScroll->height());
  return client;
}

int CGridCtrl::VisibleNonFixedWidth() const
{
  return GetClientRect().width() - GetFixedColumnWidth();
}

int CGridCtrl::VisibleNonFixedHeight() const
{
  return GetClientRect().height() - GetFixedRowHeight();
}

int CGridCtrl::ColumnLeft(int nCol) const
{
  int x = 0;
  if (nCol < GetFixedColumnCount()) {
    for (int c = 0; c < nCol; ++c)
      x += GetColumnWidth(c);
    return x;
  }
  x = GetFixedColumnWidth();
  const int first = GetTopleftNonFixedCell().col;
  for (int c = first; c < nCol; ++c)
    x += GetColumnWidth(c);
  for (int c = nCol; c < first; ++c)
    x -= GetColumnWidth(c);
  return x;
}

int CGridCtrl::RowTop(int nRow) const
{
  int y = 0;
  if (nRow < GetFixedRowCount()) {
    for (int r = 0; r < nRow; ++r)
      y += GetRowHeight(r);
    return y;
  }
  y = GetFixedRowHeight();
  const int first = GetTopleftNonFixedCell().row;
  for (int r = first; r < nRow; ++r)
    y += GetRowHeight(r);
  for (int r = nRow; r < first; ++r)
    y -= GetRowHeight(r);
  return y;
}

CCellRange CGridCtrl::GetVisibleNonFixedCellRange(QRect* rect) const
{
  const int width = GetClientRect().width();
  const int height = GetClientRect().height();
  const CCellID topLeft = GetTopleftNonFixedCell();
  int bottom = GetFixedRowHeight();
  int maxRow = topLeft.row - 1;
  for (int r = topLeft.row; r < GetRowCount() && bottom < height; ++r) {
    bottom += GetRowHeight(r);
    maxRow = r;
  }
  int right = GetFixedColumnWidth();
  int maxCol = topLeft.col - 1;
  for (int c = topLeft.col; c < GetColumnCount() && right < width; ++c) {
    right += GetColumnWidth(c);
    maxCol = c;
  }
  if (rect)
    *rect = QRect(0, 0, std::min(right, width), std::min(bottom, height));
  return {topLeft.row, topLeft.col, maxRow, maxCol};
}

CCellRange CGridCtrl::GetUnobstructedNonFixedCellRange() const
{
  const int width = GetClientRect().width();
  const int height = GetClientRect().height();
  const CCellID topLeft = GetTopleftNonFixedCell();
  int bottom = GetFixedRowHeight();
  int maxRow = topLeft.row - 1;
  for (int r = topLeft.row; r < GetRowCount(); ++r) {
    bottom += GetRowHeight(r);
    if (bottom > height)
      break;
    maxRow = r;
  }
  int right = GetFixedColumnWidth();
  int maxCol = topLeft.col - 1;
  for (int c = topLeft.col; c < GetColumnCount(); ++c) {
    right += GetColumnWidth(c);
    if (right > width)
      break;
    maxCol = c;
  }
  return {topLeft.row, topLeft.col, maxRow, maxCol};
}

QSize CGridCtrl::GetCellExtent(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return {};
  QFont bold = GetFont();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const QString text = QString::fromLatin1(cell->szText.data(), static_cast<qsizetype>(cell->szText.size()));
  QSize extent(metrics.horizontalAdvance(text) + 4 * GetMargin(), metrics.height() + 2 * GetMargin());
  if (HasCellImage(*cell)) {
    extent.rwidth() += m_pImageList->GetWidth();
    extent.setHeight(std::max(extent.height(), m_pImageList->GetHeight()));
  }
  return extent;
}

QSize CGridCtrl::GetThisTextExtent(const QPainter& dc, const std::string& text)
{
  const QFontMetrics metrics(dc.font());
  const QString qtext = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  return {metrics.horizontalAdvance(qtext), metrics.height()};
}

// ---- scrolling

void CGridCtrl::ResetScrollBars()
{
  if (!IsRedrawAllowed())
    return;
  const int fixedW = GetFixedColumnWidth();
  const int fixedH = GetFixedRowHeight();
  int visibleW = width() - fixedW;
  int visibleH = height() - fixedH;
  if (visibleW <= 0 || visibleH <= 0)
    return;
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int contentW = GetVirtualWidth() - fixedW;
  const int contentH = GetVirtualHeight() - fixedH;
  // A bar takes its room from the other direction, which may then need its own.
  bool needV = contentH > visibleH;
  bool needH = contentW > visibleW;
  needH = needH || (needV && contentW > visibleW - extent);
  needV = needV || (needH && contentH > visibleH - extent);
  if (needV)
    visibleW -= extent;
  if (needH)
    visibleH -= extent;
  m_nVScrollMax = needV ? std::max(contentH - visibleH, 0) : 0;
  m_nHScrollMax = needH ? std::max(contentW - visibleW, 0) : 0;
  m_nVScrollPos = std::clamp(m_nVScrollPos, 0, m_nVScrollMax);
  m_nHScrollPos = std::clamp(m_nHScrollPos, 0, m_nHScrollMax);

  m_pVScroll->setGeometry(width() - extent, 0, extent, height() - (needH ? extent : 0));
  m_pHScroll->setGeometry(0, height() - extent, width() - (needV ? extent : 0), extent);
  m_pVScroll->setVisible(needV);
  m_pHScroll->setVisible(needH);
  m_pVScroll->setRange(0, m_nVScrollMax);
  m_pHScroll->setRange(0, m_nHScrollMax);
  m_pVScroll->setPageStep(std::max(visibleH, 1));
  m_pHScroll->setPageStep(std::max(visibleW, 1));
  m_pVScroll->setValue(m_nVScrollPos);
  m_pHScroll->setValue(m_nHScrollPos);
}

bool CGridCtrl::SetGridScrollPos(int nBar, int nPos, bool bRedraw)
{
  int& pos = nBar == SB_VERT ? m_nVScrollPos : m_nHScrollPos;
  pos = std::clamp(nPos, 0, GetScrollLimit(nBar));
  GetScrollBarCtrl(nBar)->setValue(pos);
  if (bRedraw)
    update();
  return true;
}

bool CGridCtrl::ScrollBy(int nBar, int nSBCode, int nPos)
{
  const bool vertical = nBar == SB_VERT;
  const int current = GetGridScrollPos(nBar);
  const int limit = GetScrollLimit(nBar);
  const int count = vertical ? GetRowCount() : GetColumnCount();
  const int fixed = vertical ? GetFixedRowCount() : GetFixedColumnCount();
  const CCellID topLeft = GetTopleftNonFixedCell();
  const int first = vertical ? topLeft.row : topLeft.col;
  auto size = [&](int i) { return vertical ? GetRowHeight(i) : GetColumnWidth(i); };
  const int page = vertical ? VisibleNonFixedHeight() : VisibleNonFixedWidth();
  int next = current;
  switch (nSBCode) {
  case SB_LINEDOWN:
    if (current < limit) {
      int i = first;
      while (i < count && size(i) == 0)
        ++i;
      if (i < count)
        next = current + size(i);
    }
    break;
  case SB_LINEUP:
    if (current > 0) {
      int i = first - 1;
      while (i >= fixed && size(i) == 0)
        --i;
      next = i >= fixed ? current - size(i) : 0;
    }
    break;
  case SB_PAGEDOWN:
    next = current + page;
    break;
  case SB_PAGEUP:
    next = current - page;
    break;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK:
    next = nPos;
    break;
  case SB_TOP:
    next = 0;
    break;
  case SB_BOTTOM:
    next = limit;
    break;
  default:
    break;
  }
  next = std::clamp(next, 0, limit);
  if (next == current)
    return false;
  SetGridScrollPos(nBar, next, true);
  return true;
}

void CGridCtrl::OnHScroll(int nSBCode, int nPos)
{
  setFocus(Qt::OtherFocusReason);
  if (!IsGridLocked())
    ScrollBy(SB_HORZ, nSBCode, nPos);
}

void CGridCtrl::OnVScroll(int nSBCode, int nPos)
{
  setFocus(Qt::OtherFocusReason);
  if (!IsGridLocked())
    ScrollBy(SB_VERT, nSBCode, nPos);
}

void CGridCtrl::OnScrollAction(int nBar, int action)
{
  QScrollBar* bar = GetScrollBarCtrl(nBar);
  int code = -1;
  switch (action) {
  case QAbstractSlider::SliderSingleStepAdd:
    code = SB_LINEDOWN;
    break;
  case QAbstractSlider::SliderSingleStepSub:
    code = SB_LINEUP;
    break;
  case QAbstractSlider::SliderPageStepAdd:
    code = SB_PAGEDOWN;
    break;
  case QAbstractSlider::SliderPageStepSub:
    code = SB_PAGEUP;
    break;
  case QAbstractSlider::SliderToMinimum:
    code = SB_TOP;
    break;
  case QAbstractSlider::SliderToMaximum:
    code = SB_BOTTOM;
    break;
  case QAbstractSlider::SliderMove:
    code = SB_THUMBTRACK;
    break;
  default:
    break;
  }
  if (code >= 0) {
    if (nBar == SB_VERT)
      OnVScroll(code, bar->sliderPosition());
    else
      OnHScroll(code, bar->sliderPosition());
  }
  // The grid's own steps (whole rows and columns) win over the bar's.
  bar->setSliderPosition(GetGridScrollPos(nBar));
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
  event->accept();
  const int lines = event->angleDelta().y() * QApplication::wheelScrollLines() / -120;
  for (int i = 0; i < std::abs(lines); ++i)
    OnVScroll(lines > 0 ? SB_LINEDOWN : SB_LINEUP);
}

// ---- sizing

bool CGridCtrl::AutoSizeColumn(int nCol)
{
  if (nCol < 0 || nCol >= GetColumnCount())
    return false;
  int widest = 0;
  for (int r = 0; r < GetRowCount(); ++r)
    widest = std::max(widest, GetCellExtent(r, nCol).width());
  SetColumnWidth(nCol, widest);
  ResetScrollBars();
  return true;
}

bool CGridCtrl::AutoSizeRow(int nRow)
{
  if (nRow < 0 || nRow >= GetRowCount())
    return false;
  int tallest = 0;
  for (int c = 0; c < GetColumnCount(); ++c)
    tallest = std::max(tallest, GetCellExtent(nRow, c).height());
  SetRowHeight(nRow, tallest);
  ResetScrollBars();
  return true;
}

void CGridCtrl::AutoSizeColumns()
{
  for (int c = 0; c < GetColumnCount(); ++c)
    AutoSizeColumn(c);
}

void CGridCtrl::AutoSizeRows()
{
  for (int r = 0; r < GetRowCount(); ++r)
    AutoSizeRow(r);
}

void CGridCtrl::AutoSize()
{
  AutoSizeColumns();
  AutoSizeRows();
  if (IsRedrawAllowed())
    update();
}

void CGridCtrl::ExpandColumnsToFit()
{
  const int count = GetColumnCount();
  if (count <= 0)
    return;
  // The client area already leaves out a vertical bar that shows.
  const int available = GetClientRect().width();
  const int total = GetVirtualWidth();
  if (total < available) {
    const int spare = available - total - 1;
    for (int c = 0; c < count; ++c)
      SetColumnWidth(c, GetColumnWidth(c) + spare / count + (c < spare % count ? 1 : 0));
    ResetScrollBars();
  }
  if (IsRedrawAllowed())
    update();
}

void CGridCtrl::ExpandRowsToFit()
{
  const int count = GetRowCount();
  if (count <= 0)
    return;
  const int available = GetClientRect().height();
  const int total = GetVirtualHeight();
  if (total < available) {
    const int spare = available - total;
    for (int r = 0; r < count; ++r)
      SetRowHeight(r, GetRowHeight(r) + spare / count + (r < spare % count ? 1 : 0));
    ResetScrollBars();
  }
  if (IsRedrawAllowed())
    update();
}

void CGridCtrl::ExpandToFit()
{
  ExpandColumnsToFit();
  ExpandRowsToFit();
}

// ---- clipboard and drops

void CGridCtrl::OnEditCopy()
{
  std::string text;
  if (CopyTextFromGrid(text))
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void CGridCtrl::OnEditCut()
{
  std::string text;
  if (!CopyTextFromGrid(text))
    return;
  QGuiApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  CutSelectedText();
}

void CGridCtrl::OnEditPaste()
{
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText())
    return;
  CCellID cell = GetFocusCell();
  if (!IsValid(cell))
    cell = GetTopleftNonFixedCell();
  PasteTextToGrid(cell, data->text().toLatin1().toStdString());
}

bool CGridCtrl::DragOverCell(const QDropEvent& event)
{
  // Only text is taken: anything else would land in cells as garbage.
  if (!GetDragAndDrop() || !event.mimeData() || !event.mimeData()->hasText())
    return false;
  const CCellID cell = GetCellFromPt(event.position().toPoint(), false);
  if (!IsValid(cell)) {
    DragLeave();
    return false;
  }
  if (cell != m_LastDragOverCell) {
    DragLeave();
    m_LastDragOverCell = cell;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
    RedrawCell(cell);
  }
  return true;
}

void CGridCtrl::DragLeave()
{
  if (IsValid(m_LastDragOverCell)) {
    SetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col,
                 GetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col) & ~GVIS_DROPHILITED);
    RedrawCell(m_LastDragOverCell);
  }
  m_LastDragOverCell = CCellID();
}

void CGridCtrl::dragEnterEvent(QDragEnterEvent* event)
{
  if (DragOverCell(*event)) {
    event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CGridCtrl::dragMoveEvent(QDragMoveEvent* event)
{
  if (DragOverCell(*event)) {
    event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent*)
{
  DragLeave();
}

void CGridCtrl::dropEvent(QDropEvent* event)
{
  if (!DragOverCell(*event)) {
    event->ignore();
    return;
  }
  SetMouseMode(0);
  const CCellID target = m_LastDragOverCell;
  DragLeave();
  if (m_bDragSource) {
    // Our own selection lands here: a move keeps what the drop filled.
    const CCellRange from = GetSelectedCellRange();
    m_DropRange = CCellRange(target.row, target.col, target.row + from.GetMaxRow() - from.GetMinRow(),
                             target.col + from.GetMaxCol() - from.GetMinCol());
  }
  if (PasteTextToGrid(target, event->mimeData()->text().toLatin1().toStdString())) {
    event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
  } else {
    m_DropRange = CCellRange();
    event->ignore();
  }
}

bool CGridCtrl::RegisterWindowClass()
{
  return CWndClassRegistry::Register(GRIDCTRL_CLASSNAME, [](QWidget* parent) -> QWidget* { return new CGridCtrl(0, 0, 0, 0, parent); });
}
