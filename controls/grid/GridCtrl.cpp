// Drawing, geometry and scrolling of the grid window.
#include "controls/grid/GridCtrl.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

#include <algorithm>

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent)
    : QWidget(parent), CGridModel(nRows, nCols, nFixedRows, nFixedCols)
{
  SetView(this);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  QWidget::setFont(GetFont());
}

CGridCtrl::~CGridCtrl()
{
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
  flags |= (nFormat & DT_GRID_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
  return flags;
}

// ---- painting

void CGridCtrl::paintEvent(QPaintEvent*)
{
  // QWidget's backing store already double-buffers, as the off-screen kit did.
  QPainter dc(this);
  OnDraw(dc);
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
  dc.fillRect(rect(), GetBkColor());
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
    dc.setPen(Qt::black);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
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
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  dc.setPen(text);
  dc.setFont(screen ? GetFont() : m_PrinterFont);
  rect.adjust(GetMargin(), 0, -GetMargin(), 0);
  if (!cell->wText.empty()) {
    const QString wide = QString::fromUtf16(cell->wText.data());
    const int align = GetDefaultLanguage() == 2 ? Qt::AlignRight : Qt::AlignLeft;
    dc.drawText(rect, Qt::TextSingleLine | Qt::AlignTop | align, wide);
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
  const QString plain = QString::fromLatin1(cell->szText.data(), static_cast<qsizetype>(cell->szText.size()));
  dc.drawText(rect, TextFlags(cell->nFormat), plain);
  dc.restore();
  return true;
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
  return origin.x() < width() && origin.y() < height();
}

CCellRange CGridCtrl::GetVisibleNonFixedCellRange(QRect* rect) const
{
  const CCellID topLeft = GetTopleftNonFixedCell();
  int bottom = GetFixedRowHeight();
  int maxRow = topLeft.row - 1;
  for (int r = topLeft.row; r < GetRowCount() && bottom < height(); ++r) {
    bottom += GetRowHeight(r);
    maxRow = r;
  }
  int right = GetFixedColumnWidth();
  int maxCol = topLeft.col - 1;
  for (int c = topLeft.col; c < GetColumnCount() && right < width(); ++c) {
    right += GetColumnWidth(c);
    maxCol = c;
  }
  if (rect)
    *rect = QRect(0, 0, std::min(right, width()), std::min(bottom, height()));
  return {topLeft.row, topLeft.col, maxRow, maxCol};
}

CCellRange CGridCtrl::GetUnobstructedNonFixedCellRange() const
{
  const CCellID topLeft = GetTopleftNonFixedCell();
  int bottom = GetFixedRowHeight();
  int maxRow = topLeft.row - 1;
  for (int r = topLeft.row; r < GetRowCount(); ++r) {
    bottom += GetRowHeight(r);
    if (bottom > height())
      break;
    maxRow = r;
  }
  int right = GetFixedColumnWidth();
  int maxCol = topLeft.col - 1;
  for (int c = topLeft.col; c < GetColumnCount(); ++c) {
    right += GetColumnWidth(c);
    if (right > width())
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
  return {metrics.horizontalAdvance(text) + 4 * GetMargin(), metrics.height() + 2 * GetMargin()};
}

// ---- scrolling

void CGridCtrl::ResetScrollBars()
{
  if (!IsRedrawAllowed())
    return;
  const int visibleW = width() - GetFixedColumnWidth();
  const int visibleH = height() - GetFixedRowHeight();
  if (visibleW <= 0 || visibleH <= 0)
    return;
  const int vMax = GetVirtualHeight() - GetFixedRowHeight() - 1;
  const int hMax = GetVirtualWidth() - GetFixedColumnWidth() - 1;
  m_nVScrollMax = vMax > visibleH ? vMax : 0;
  m_nHScrollMax = hMax > visibleW ? hMax : 0;
  m_nVScrollPos = std::clamp(m_nVScrollPos, 0, m_nVScrollMax);
  m_nHScrollPos = std::clamp(m_nHScrollPos, 0, m_nHScrollMax);
}

bool CGridCtrl::SetGridScrollPos(int nBar, int nPos, bool bRedraw)
{
  int& pos = nBar == SB_VERT ? m_nVScrollPos : m_nHScrollPos;
  pos = std::clamp(nPos, 0, GetScrollLimit(nBar));
  if (bRedraw)
    update();
  return true;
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

// ---- focus, selection, mouse and keys

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
  if (!IsRedrawAllowed() || !IsValid(nRow, nCol))
    return;
  // Non-fixed offset of the cell, in the pixels the scroll positions count.
  int top = 0;
  for (int r = GetFixedRowCount(); r < nRow; ++r)
    top += GetRowHeight(r);
  int left = 0;
  for (int c = GetFixedColumnCount(); c < nCol; ++c)
    left += GetColumnWidth(c);
  const int visibleH = height() - GetFixedRowHeight();
  const int visibleW = width() - GetFixedColumnWidth();
  if (nRow >= GetFixedRowCount()) {
    if (top < m_nVScrollPos)
      SetGridScrollPos(SB_VERT, top);
    else if (top + GetRowHeight(nRow) > m_nVScrollPos + visibleH)
      SetGridScrollPos(SB_VERT, top + GetRowHeight(nRow) - visibleH);
  }
  if (nCol >= GetFixedColumnCount()) {
    if (left < m_nHScrollPos)
      SetGridScrollPos(SB_HORZ, left);
    else if (left + GetColumnWidth(nCol) > m_nHScrollPos + visibleW)
      SetGridScrollPos(SB_HORZ, left + GetColumnWidth(nCol) - visibleW);
  }
}

void CGridCtrl::SelectColumns(const CCellID& cell)
{
  if (cell.col < GetFixedColumnCount())
    return;
  SetSelectedRange(GetFixedRowCount(), std::min(m_SelectionStartCell.col, cell.col), GetRowCount() - 1,
                   std::max(m_SelectionStartCell.col, cell.col));
}

void CGridCtrl::SelectRows(const CCellID& cell)
{
  if (cell.row < GetFixedRowCount())
    return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), GetFixedColumnCount(),
                   std::max(m_SelectionStartCell.row, cell.row), GetColumnCount() - 1);
}

void CGridCtrl::SelectCells(const CCellID& cell)
{
  if (cell.row < GetFixedRowCount() || cell.col < GetFixedColumnCount())
    return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), std::min(m_SelectionStartCell.col, cell.col),
                   std::max(m_SelectionStartCell.row, cell.row), std::max(m_SelectionStartCell.col, cell.col));
}

void CGridCtrl::OnSelecting(const CCellID& cell)
{
  switch (GetMouseMode()) {
  case 1:
    SelectAllCells();
    break;
  case 2:
    SelectColumns(cell);
    break;
  case 3:
    SelectRows(cell);
    break;
  case 4:
    SelectCells(cell);
    break;
  default:
    break;
  }
}

void CGridCtrl::OnFixedRowClick(const CCellID& cell)
{
  if (GetListMode()) {
    if (GetHeaderSort()) {
      m_bSortAscending = cell.col == m_nSortColumn ? !m_bSortAscending : true;
      m_nSortColumn = cell.col;
      SortTextItems(m_nSortColumn, m_bSortAscending);
      update();
    }
    return;
  }
  SetMouseMode(cell.col < GetFixedColumnCount() ? 1 : 2);
  OnSelecting(cell);
}

void CGridCtrl::OnFixedColumnClick(const CCellID& cell)
{
  SetMouseMode(cell.row < GetFixedRowCount() ? 1 : 3);
  OnSelecting(cell);
}

bool CGridCtrl::OnEditCell(int nRow, int nCol, UINT nChar)
{
  if (!IsEditable() || !IsValid(nRow, nCol) || !IsCellVisible(nRow, nCol) || nRow < GetFixedRowCount() ||
      nCol < GetFixedColumnCount() || GetColumnType(nCol) == 0)
    return false;
  const UINT type = GetCellType(nRow, nCol);
  const bool opens = type == GVET_EDITBOX || type == GVET_LISTBOX ||
                     (type == GVET_INTEDIT && ((nChar >= '0' && nChar <= '9') || nChar == ' ' || nChar == 1));
  if (opens)
    Q_EMIT editCell(nRow, nCol, nChar);
  return opens;
}

bool CGridCtrl::event(QEvent* event)
{
  // The grid wants Tab: it moves between cells rather than between controls.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  const CCellID pressed = GetCellFromPt(event->position().toPoint(), true);
  m_LeftClickDownCell = pressed;
  if (!IsValid(pressed))
    return;
  m_SelectionStartCell = (event->modifiers() & Qt::ShiftModifier) ? GetFocusCell() : pressed;
  setFocus(Qt::MouseFocusReason);
  if (IsGridLocked())
    return;
  if (pressed == GetFocusCell()) {
    SetMouseMode(10);
    return;
  }
  SetFocusCell(-1, -1);
  SetFocusCell(std::max(pressed.row, GetFixedRowCount()), std::max(pressed.col, GetFixedColumnCount()));
  if (pressed.row < GetFixedRowCount()) {
    OnFixedRowClick(pressed);
  } else if (pressed.col < GetFixedColumnCount()) {
    OnFixedColumnClick(pressed);
  } else {
    SetMouseMode(GetListMode() ? 3 : 4);
    OnSelecting(pressed);
  }
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
  if (IsGridLocked() || !(event->buttons() & Qt::LeftButton) || !IsValid(m_LeftClickDownCell))
    return;
  const int mode = GetMouseMode();
  if (mode < 2 || mode > 4)
    return;
  const CCellID cell = GetCellFromPt(event->position().toPoint(), true);
  if (!IsValid(cell))
    return;
  OnSelecting(cell);
  if (cell.row >= GetFixedRowCount() && cell.col >= GetFixedColumnCount())
    SetFocusCell(cell);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  const int mode = GetMouseMode();
  if (mode == 10) {
    OnEditCell(GetFocusCell().row, GetFocusCell().col, 1);
  } else if (mode != 11) {
    NotifyParent(GetFocusCell().row, GetFocusCell().col, GVN_ITEMCHANGED);
    NotifyParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, GVN_CLICK);
    EnsureVisible(GetFocusCell());
  }
  SetMouseMode(0);
  if (IsValid(m_LeftClickDownCell))
    Q_EMIT clicked();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (IsGridLocked() || GetMouseMode() != 0)
    return;
  const CCellID cell = GetCellFromPt(event->position().toPoint(), true);
  if (IsValid(cell) && cell.row >= GetFixedRowCount() && cell.col >= GetFixedColumnCount())
    OnEditCell(GetFocusCell().row, GetFocusCell().col, 1);
}

CCellID CGridCtrl::NextCellForKey(const QKeyEvent& event, bool& wrapped) const
{
  wrapped = false;
  const CCellID focus = GetFocusCell();
  CCellID next = focus;
  const int rows = GetRowCount();
  const int cols = GetColumnCount();
  auto nextRow = [&](int from, int step) {
    for (int r = from + step; r >= GetFixedRowCount() && r < rows; r += step)
      if (GetRowHeight(r) > 0)
        return r;
    return -1;
  };
  auto nextCol = [&](int from, int step) {
    for (int c = from + step; c >= GetFixedColumnCount() && c < cols; c += step)
      if (GetColumnWidth(c) > 0)
        return c;
    return -1;
  };
  const bool ctrl = event.modifiers() & Qt::ControlModifier;
  switch (event.key()) {
  case Qt::Key_Down:
  case Qt::Key_Up:
    if (const int r = nextRow(focus.row, event.key() == Qt::Key_Down ? 1 : -1); r >= 0)
      next.row = r;
    break;
  case Qt::Key_Right:
  case Qt::Key_Left:
    if (const int c = nextCol(focus.col, event.key() == Qt::Key_Right ? 1 : -1); c >= 0)
      next.col = c;
    break;
  case Qt::Key_Tab:
    if (const int c = nextCol(focus.col, 1); c >= 0) {
      next.col = c;
    } else if (const int r = nextRow(focus.row, 1); r >= 0) {
      next = CCellID(r, std::max(nextCol(GetFixedColumnCount() - 1, 1), GetFixedColumnCount()));
      wrapped = true;
    }
    break;
  case Qt::Key_Backtab:
    if (const int c = nextCol(focus.col, -1); c >= 0) {
      next.col = c;
    } else if (const int r = nextRow(focus.row, -1); r >= 0) {
      next = CCellID(r, std::max(nextCol(cols, -1), GetFixedColumnCount()));
      wrapped = true;
    }
    break;
  case Qt::Key_Home:
    if (const int c = nextCol(GetFixedColumnCount() - 1, 1); c >= 0)
      next.col = c;
    if (ctrl)
      next.row = GetFixedRowCount();
    break;
  case Qt::Key_End:
    if (const int c = nextCol(cols, -1); c >= 0)
      next.col = c;
    if (const int r = nextRow(rows, -1); ctrl && r >= 0)
      next.row = r;
    break;
  default:
    break;
  }
  return next;
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
  if (IsGridLocked())
    return;
  const CCellID focus = GetFocusCell();
  if (!IsValid(focus)) {
    if (event->key() == Qt::Key_Tab && GetRowCount() > GetFixedRowCount() &&
        GetColumnCount() > GetFixedColumnCount()) {
      SetFocusCell(GetFixedRowCount(), GetFixedColumnCount());
      NotifyParent(GetFocusCell().row, GetFocusCell().col, GVN_ITEMCHANGED);
    }
    return;
  }
  if (event->matches(QKeySequence::Copy) ||
      (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
    OnEditCopy();
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    OnEditCut();
    return;
  }
  if (event->matches(QKeySequence::Paste) ||
      (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)) {
    OnEditPaste();
    return;
  }
  if (event->key() == Qt::Key_Delete) {
    CutSelectedText();
    return;
  }
  const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  bool wrapped = false;
  const CCellID next = NextCellForKey(*event, wrapped);
  if (next == focus) {
    if (tabKey) {
      // Past the grid's last (or before its first) cell Tab leaves the grid;
      // the focus position stays for the return.
      if (CGridCell* cell = GetCell(focus.row, focus.col))
        cell->state &= ~GVIS_FOCUSED;
      focusNextPrevChild(event->key() == Qt::Key_Tab);
      return;
    }
    // Characters start an edit; every printable one, 'p' included.
    const QString text = event->text();
    if (!text.isEmpty() && GetMouseMode() == 0 && !(event->modifiers() & Qt::ControlModifier)) {
      const UINT ch = text.at(0).unicode();
      if (ch >= 0x20 && ch != 27)
        OnEditCell(focus.row, focus.col, ch);
    }
    return;
  }
  if (GetMouseMode() == 0) {
    if (!(event->modifiers() & Qt::ShiftModifier) || tabKey)
      m_SelectionStartCell = next;
    NotifyParent(next.row, next.col, GVN_ITEMCHANGING);
    SetMouseMode(GetListMode() ? 3 : 4);
    OnSelecting(next);
    NotifyParent(next.row, next.col, GVN_ITEMCHANGED);
    SetMouseMode(0);
  }
  SetFocusCell(next);
  if (wrapped)
    SetGridScrollPos(SB_HORZ, event->key() == Qt::Key_Tab ? 0 : GetScrollLimit(SB_HORZ), false);
  EnsureVisible(next);
  update();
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
  if (PasteTextToGrid(target, event->mimeData()->text().toLatin1().toStdString()))
    event->acceptProposedAction();
  else
    event->ignore();
}
