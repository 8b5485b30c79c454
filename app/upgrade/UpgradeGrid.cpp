/*
 * Keeps the job states of each scale beside the table cells that show them. Callers count rows
 * from 1; Cell turns that into the table's 0-based row and refuses positions outside the grid, so
 * the state arrays are indexed only once it has returned a cell. Fill has to run first, since it
 * creates the cells and sizes both arrays. After that SetJobState gives a cell its lasting look,
 * while FlashCell changes its colours only until the next state is set.
 */
#include "app/upgrade/UpgradeGrid.h"

#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>

namespace {

struct StateLook {
  JobState state;
  const char* key;
  UINT id;
  COLORREF text;
  COLORREF back;
};

// A colour of 0 leaves the cell without a brush, so the palette decides; black therefore cannot be
// asked for here.
constexpr StateLook kLooks[] = {
  {JobState::Ready, "ready", 6058, 0, 0},
  {JobState::Active, "active", 6059, 0, 0},
  {JobState::Complete, "complete", 6060, 0, CUpgradeGrid::kCompleteBack},
  {JobState::Failed, "failed", 6061, 0, CUpgradeGrid::kFailedBack},
  {JobState::Skipped, "skipped", 6064, CUpgradeGrid::kSkippedText, 0},
};

const StateLook& LookOf(JobState state)
{
  for (const StateLook& look : kLooks)
    if (look.state == state)
      return look;
  // A state without an entry is shown as ready.
  return kLooks[0];
}

struct HeaderText {
  const char* key;
  UINT id;
};
constexpr HeaderText kHeaders[CUpgradeGrid::kColumns] = {
  {"scaleIpAddress", 6053}, {"dataBackup", 6054}, {"bootUpdate", 6055}, {"appUpdate", 6056}, {"dataRestore", 6057}};

} // namespace

CUpgradeGrid::CUpgradeGrid(QWidget* parent) : QTableWidget(parent)
{
  setObjectName(DialogControlName(1323));
  setColumnCount(kColumns);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  verticalHeader()->setVisible(false);
  // The bar is always shown, so NeededWidth can count it whatever the number of rows.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QColor CUpgradeGrid::FromColorRef(COLORREF colour)
{
  // Red sits in the lowest byte: 0x00A5FF gives red 255, green 165, blue 0, which is orange.
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QString CUpgradeGrid::StateText(JobState state)
{
  const StateLook& look = LookOf(state);
  return QString::fromStdString(GetLangString(4, look.key, look.id));
}

void CUpgradeGrid::Fill(const std::vector<std::string>& addresses)
{
  clearContents();
  QStringList headers;
  for (const HeaderText& header : kHeaders)
    headers << QString::fromStdString(GetLangString(4, header.key, header.id));
  setHorizontalHeaderLabels(headers);
  setRowCount(static_cast<int>(addresses.size()));
  // Both arrays need their new size before SetJobState writes to them below. The address column
  // gets a slot too, so grid columns index them without an offset.
  m_states.assign(addresses.size(), std::vector<JobState>(kColumns, JobState::Ready));
  m_flashOn.assign(addresses.size(), std::vector<bool>(kColumns, false));
  for (int row = 0; row < static_cast<int>(addresses.size()); ++row) {
    for (int column = 0; column < kColumns; ++column) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignCenter);
      // The table owns the item and deletes the one an earlier Fill left in this place.
      setItem(row, column, item);
    }
    Cell(row + 1, 0)->setText(QString::fromStdString(addresses[std::size_t(row)]));
    for (int column = 1; column < kColumns; ++column)
      SetJobState(row + 1, column, JobState::Ready);
  }
  resizeColumnsToContents();
  for (int column = 0; column < kColumns; ++column)
    setColumnWidth(column, std::max(columnWidth(column), 110));
}

int CUpgradeGrid::FindRow(const std::string& address) const
{
  const QString text = QString::fromStdString(address);
  // The whole text must match, and the first row wins if an address occurs twice.
  for (int row = 0; row < rowCount(); ++row)
    if (item(row, 0) && item(row, 0)->text() == text)
      return row + 1;
  return -1;
}

QTableWidgetItem* CUpgradeGrid::Cell(int row, int column) const
{
  if (row < 1 || row > rowCount() || column < 0 || column >= kColumns)
    return nullptr;
  return item(row - 1, column);
}

void CUpgradeGrid::SetJobState(int row, int column, JobState state)
{
  QTableWidgetItem* cell = Cell(row, column);
  if (!cell || column == 0)
    return;
  const StateLook& look = LookOf(state);
  m_states[std::size_t(row - 1)][std::size_t(column)] = state;
  // Resetting the flag makes the first flash of a new state start with the "on" background.
  m_flashOn[std::size_t(row - 1)][std::size_t(column)] = false;
  cell->setText(StateText(state));
  // An empty brush also removes the colours that FlashCell or SetRowBack left on the cell.
  cell->setForeground(look.text ? QBrush(FromColorRef(look.text)) : QBrush());
  cell->setBackground(look.back ? QBrush(FromColorRef(look.back)) : QBrush());
}

JobState CUpgradeGrid::GetJobState(int row, int column) const
{
  if (!Cell(row, column) || column == 0)
    return JobState::Ready;
  return m_states[std::size_t(row - 1)][std::size_t(column)];
}

void CUpgradeGrid::SetRowBack(int row, COLORREF colour)
{
  // Colours the address cell too and leaves the stored states alone; a later SetJobState replaces
  // the colour in its own cell.
  for (int column = 0; column < kColumns; ++column)
    if (QTableWidgetItem* cell = Cell(row, column))
      cell->setBackground(QBrush(FromColorRef(colour)));
}

void CUpgradeGrid::FlashCell(int column, int row)
{
  QTableWidgetItem* cell = Cell(row, column);
  if (!cell || column == 0)
    return;
  const QPalette colours = palette();
  const QColor text = CellFore(row, column);
  // Inverting the current colour makes two ticks cancel out: black text turns white on the first
  // and black again on the second.
  cell->setForeground(QColor(0xFF - text.red(), 0xFF - text.green(), 0xFF - text.blue()));
  const bool on = !m_flashOn[std::size_t(row - 1)][std::size_t(column)];
  m_flashOn[std::size_t(row - 1)][std::size_t(column)] = on;
  // The pair of system colours: window and info text.
  cell->setBackground(on ? colours.color(QPalette::ToolTipText) : colours.color(QPalette::Base));
}

QString CUpgradeGrid::CellText(int row, int column) const
{
  const QTableWidgetItem* cell = Cell(row, column);
  return cell ? cell->text() : QString();
}

QColor CUpgradeGrid::CellBack(int row, int column) const
{
  const QTableWidgetItem* cell = Cell(row, column);
  // A cell without a brush would report the brush's default black, so the palette colour that is
  // really drawn is returned instead.
  if (!cell || cell->background().style() == Qt::NoBrush)
    return palette().color(QPalette::Base);
  return cell->background().color();
}

QColor CUpgradeGrid::CellFore(int row, int column) const
{
  const QTableWidgetItem* cell = Cell(row, column);
  if (!cell || cell->foreground().style() == Qt::NoBrush)
    return palette().color(QPalette::Text);
  return cell->foreground().color();
}

int CUpgradeGrid::NeededWidth() const
{
  int width = 0;
  for (int column = 0; column < kColumns; ++column)
    width += columnWidth(column) + 1;
  // Five columns at the minimum width of 110 give 5 * 111 = 555, to which the scroll bar and both
  // frame edges are added.
  return width + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth();
}
