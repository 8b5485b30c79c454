/*
 * Paints each row through the base list, then draws a line at every visible column's right edge
 * and one along the row's bottom.
 */
#include "comms/report/HostReportList.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

CHostReportList::CHostReportList(QWidget* parent) : CListCtrlEx(parent) {}

void CHostReportList::SetGridLines(bool on)
{
  m_bGridLines = on;
  viewport()->update();
}

void CHostReportList::DrawItem(QPainter& painter, int row, const QRect& rowRect) const
{
  CListCtrlEx::DrawItem(painter, row, rowRect);
  if (!m_bGridLines)
    return;
  // Drawn over the row, highlight or not, as the list's own grid would be.
  painter.setClipping(false);
  painter.setPen(palette().color(QPalette::Mid));
  const QHeaderView* columns = header();
  const int bottom = rowRect.bottom();
  int right = 0;
  for (int position = 0; position < columns->count(); ++position) {
    const int column = columns->logicalIndex(position);
    if (columns->isSectionHidden(column))
      continue;
    // The last pixel inside the column: one at 100 that is 50 wide gives 149. Going by visual
    // position leaves the rightmost visible column's edge in right, where the bottom line ends.
    right = columns->sectionViewportPosition(column) + columns->sectionSize(column) - 1;
    painter.drawLine(right, rowRect.top(), right, bottom);
  }
  painter.drawLine(rowRect.left(), bottom, std::max(right, rowRect.left()), bottom);
}
