/*
 * Shows a sort arrow in a table header and reports which column to sort by; it does not sort rows
 * itself. The state is one signed number, m_nSortColumn: 3 means the third column ascending, -3
 * the same column descending, 0 no column. A click goes through ItemClick(), which changes that
 * number, asks for a repaint and emits SortColumnChanged. While painting,
 * initStyleOptionForIndex() derives each section's arrow from it. A column answers clicks only if
 * it has an entry from AddColumnData() that is marked sortable.
 */
#include "core/widgets/HeaderCtrlEx.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

// Shared by all headers: the first one built sets it if it is still unknown.
CHeaderCtrlEx::VISUAL_STYLE CHeaderCtrlEx::m_visualStyle = CHeaderCtrlEx::VISUAL_STYLE_UNKNOWN;

namespace {

// The width is twice the height less one, so the arrow's widest row fills the image exactly.
constexpr int kArrowWidth = 9;
constexpr int kArrowHeight = 5;

} // namespace

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
  if (m_visualStyle == VISUAL_STYLE_UNKNOWN)
    m_visualStyle = VISUAL_STYLE_THEMED;
  // A QHeaderView created on its own does not react to clicks, and sectionClicked would not be
  // sent.
  setSectionsClickable(true);
  // The base class would flip its own indicator on a click; this header
  // keeps the sort state itself and draws the arrow from it.
  setSortIndicatorShown(false);
  connect(this, &QHeaderView::sectionClicked, this, &CHeaderCtrlEx::ItemClick);
}

CHeaderCtrlEx::~CHeaderCtrlEx() = default;

void CHeaderCtrlEx::AddColumnData(int index)
{
  // A negative index inserts at the front, one past the end appends: with three entries, 7 becomes
  // 3. Later entries move up by one, so calls must follow the order in which columns are inserted.
  const std::size_t at = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), m_columnData.size());
  m_columnData.insert(m_columnData.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<COLUMN_DATA>());
}

void CHeaderCtrlEx::EnableSortColumn(bool sortable, int column)
{
  if (column >= 0 && column < GetColumnDataCount())
    m_columnData[static_cast<std::size_t>(column)]->bSortable = sortable;
}

// A column without an entry counts as not sortable.
bool CHeaderCtrlEx::IsSortColumnEnabled(int column) const
{
  return column >= 0 && column < GetColumnDataCount() && m_columnData[static_cast<std::size_t>(column)]->bSortable;
}

void CHeaderCtrlEx::EnableSortIcon(int enable, int sortColumn)
{
  m_nSortIcon = enable;
  // Zero means keep the present column; use SetSortColumn(0) to have none.
  if (sortColumn != 0)
    m_nSortColumn = sortColumn;
  if (enable && m_visualStyle == VISUAL_STYLE_CLASSIC)
    BuildArrowImages();
  RefreshItems();
}

// Emits no signal, so an owner can set the state from its own sorting without being called back.
void CHeaderCtrlEx::SetSortColumn(int sortColumn)
{
  if (sortColumn == m_nSortColumn)
    return;
  m_nSortColumn = sortColumn;
  RefreshItems();
}

CHeaderCtrlEx::SortArrow CHeaderCtrlEx::GetSortArrow(int column) const
{
  // Columns count from 0 here but from 1 in m_nSortColumn, as zero has no sign: -3 matches column
  // 2 and gives the descending arrow.
  if (!m_nSortIcon || m_nSortColumn == 0 || column != std::abs(m_nSortColumn) - 1)
    return NoArrow;
  return m_nSortColumn > 0 ? AscendingArrow : DescendingArrow;
}

void CHeaderCtrlEx::ItemClick(int column)
{
  if (column < 0 || column >= count())
    throw std::invalid_argument("header click on column " + std::to_string(column) + " of " +
                                std::to_string(count()));
  if (!IsSortColumnEnabled(column))
    return;
  // Repeated clicks on column 2 give 3, -3, 3; a click on another column starts ascending. This
  // happens even while the arrow is switched off.
  if (std::abs(m_nSortColumn) == column + 1)
    m_nSortColumn = -m_nSortColumn;
  else
    m_nSortColumn = column + 1;
  RefreshItems();
  // Sent after the state is stored, so a slot that asks the header sees the new column.
  Q_EMIT SortColumnChanged(m_nSortColumn);
}

QImage CHeaderCtrlEx::ArrowImage(bool ascending, const QColor& colour)
{
  QImage image(kArrowWidth, kArrowHeight, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // Row widths 1, 3, 5, 7, 9 from the tip down (ascending points up).
  for (int row = 0; row < kArrowHeight; ++row) {
    // Row 0 is the tip, only x = 4, and row 4 spans 0 to 8. Descending mirrors y, which puts the
    // tip on the bottom line.
    const int y = ascending ? row : kArrowHeight - 1 - row;
    for (int x = kArrowWidth / 2 - row; x <= kArrowWidth / 2 + row; ++x)
      image.setPixelColor(x, y, colour);
  }
  return image;
}

void CHeaderCtrlEx::BuildArrowImages()
{
  // Built once; the grey stays that of the palette at the first call.
  if (!m_arrowUp.isNull())
    return;
  const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
  m_arrowUp = QIcon(QPixmap::fromImage(ArrowImage(true, grey)));
  m_arrowDown = QIcon(QPixmap::fromImage(ArrowImage(false, grey)));
}

// The sections are painted on the viewport, so updating the header widget itself would not redraw
// them.
void CHeaderCtrlEx::RefreshItems() { viewport()->update(); }

void CHeaderCtrlEx::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  // Clears whatever the base class set, so that only m_nSortColumn decides on an arrow.
  option->sortIndicator = QStyleOptionHeader::None;
  const SortArrow arrow = GetSortArrow(logicalIndex);
  if (arrow == NoArrow)
    return;
  // If the classic images have not been built, the style's own indicator is used instead.
  if (m_visualStyle == VISUAL_STYLE_CLASSIC && !m_arrowUp.isNull()) {
    option->icon = arrow == AscendingArrow ? m_arrowUp : m_arrowDown;
    option->iconAlignment = Qt::AlignRight | Qt::AlignVCenter;
  } else {
    option->sortIndicator = arrow == AscendingArrow ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
  }
}
