/*
 * Stores the list's columns and rows and presents them to Qt's views as a flat table. A row keeps
 * its texts either in a CListItem record or, without one, in a plain vector, and GetText hides the
 * difference from data() and from the list's painting. Inserting a column also widens the stored
 * rows, so texts stay under their headings. Changes to the structure are wrapped in Qt's begin and
 * end calls, while code that writes through a GetRow pointer must call RowChanged itself.
 */
#include "core/widgets/ListCtrlModel.h"

#include <algorithm>
#include <numeric>

namespace {

// Only the two lowest bits of the format choose the alignment; other bits are ignored, and a value
// that is neither right nor centre counts as left.
Qt::Alignment ColumnAlignment(int format)
{
  switch (format & 3) {
  case LVCFMT_RIGHT:
    return Qt::AlignRight | Qt::AlignVCenter;
  case LVCFMT_CENTER:
    return Qt::AlignHCenter | Qt::AlignVCenter;
  default:
    return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

} // namespace

CListCtrlModel::CListCtrlModel(QObject* parent) : QAbstractTableModel(parent) {}

CListCtrlModel::~CListCtrlModel() = default;

int CListCtrlModel::rowCount(const QModelIndex& parent) const
{
  // A valid parent is a cell, and cells have no children. Returning the full count for it would
  // make a tree view see rows nested inside rows.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CListCtrlModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CListCtrlModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return QVariant();
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return QString::fromStdU16String(GetText(index.row(), index.column()));
  if (role == Qt::TextAlignmentRole) {
    const Row* row = GetRow(index.row());
    // Cell alignment follows the row's mask, not the column's format, which here affects only the
    // heading. A row without a record is left-aligned.
    const bool right = row && row->record && row->record->IsRightAligned(index.column());
    return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return QVariant();
}

bool CListCtrlModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  // Only the label (column 0) is edited in place.
  Row* row = index.isValid() && role == Qt::EditRole && index.column() == 0 ? GetRow(index.row()) : nullptr;
  if (!row)
    return false;
  const std::u16string text = value.toString().toStdU16String();
  // The edited text goes wherever the row keeps its texts. A row with no column at all has no
  // place for it, and the edit is refused.
  if (row->record && row->record->GetColumnCount() > 0)
    row->record->SetString(0, text);
  else if (!row->record && !row->texts.empty())
    row->texts[0] = text;
  else
    return false;
  Q_EMIT dataChanged(index, index);
  return true;
}

QVariant CListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return QVariant();
  const Column& column = m_columns[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole)
    return column.heading;
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(ColumnAlignment(column.format));
  return QVariant();
}

Qt::ItemFlags CListCtrlModel::flags(const QModelIndex& index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0)
    result |= Qt::ItemIsEditable;
  return result;
}

int CListCtrlModel::InsertRow(int position, Row row)
{
  const int count = rowCount();
  // With 3 rows, positions 0 to 3 are used as given, while -1 or 7 appends at 3.
  const int at = position >= 0 && position <= count ? position : count;
  // Plain texts are brought to the column count, so that a later SetItemText can index them by
  // column.
  if (!row.record)
    row.texts.resize(m_columns.size());
  beginInsertRows(QModelIndex(), at, at);
  m_rows.insert(m_rows.begin() + at, std::move(row));
  endInsertRows();
  return at;
}

bool CListCtrlModel::RemoveRow(int row)
{
  if (row < 0 || row >= rowCount())
    return false;
  beginRemoveRows(QModelIndex(), row, row);
  m_rows.erase(m_rows.begin() + row);
  endRemoveRows();
  return true;
}

void CListCtrlModel::RemoveAll()
{
  // A reset makes attached views drop their selection and current row along with the rows.
  beginResetModel();
  m_rows.clear();
  endResetModel();
}

// The pointer is valid only until rows are next inserted, removed or sorted; an index outside the
// rows gives null.
CListCtrlModel::Row* CListCtrlModel::GetRow(int row)
{
  return row >= 0 && row < rowCount() ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

const CListCtrlModel::Row* CListCtrlModel::GetRow(int row) const
{
  return row >= 0 && row < rowCount() ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

int CListCtrlModel::InsertColumn(int index, const std::string& heading, int format)
{
  const int count = columnCount();
  const int at = index >= 0 && index <= count ? index : count;
  beginInsertColumns(QModelIndex(), at, at);
  m_columns.insert(m_columns.begin() + at, Column{QString::fromStdString(heading), format});
  // Rows are widened before the insertion is announced as finished, so views never read a cell
  // that has no slot. Inserting at 1 turns the plain texts "a", "b" into "a", "", "b".
  for (Row& row : m_rows) {
    if (row.record)
      row.record->InsertColumn(at);
    else
      row.texts.insert(row.texts.begin() + std::min<std::ptrdiff_t>(at, std::ssize(row.texts)), std::u16string());
  }
  endInsertColumns();
  return at;
}

int CListCtrlModel::GetFormat(int column) const
{
  return column >= 0 && column < columnCount() ? m_columns[static_cast<std::size_t>(column)].format : LVCFMT_LEFT;
}

std::u16string CListCtrlModel::GetText(int row, int column) const
{
  const Row* entry = GetRow(row);
  if (!entry || column < 0)
    return std::u16string();
  if (entry->record)
    return column < entry->record->GetColumnCount() ? entry->record->GetString(column) : std::u16string();
  return static_cast<std::size_t>(column) < entry->texts.size() ? entry->texts[static_cast<std::size_t>(column)]
                                                                : std::u16string();
}

void CListCtrlModel::RowChanged(int row)
{
  // Without columns there is no valid index to report, so no signal is sent.
  if (row >= 0 && row < rowCount() && columnCount() > 0)
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// The compare function returns a negative number when its first record goes before the second;
// rows that compare equal keep their order. It receives null for a row without a record and must
// cope with that.
void CListCtrlModel::Sort(const std::function<int(const CListItem*, const CListItem*)>& compare)
{
  if (!compare || m_rows.size() < 2)
    return;
  // This signal has to come before any row moves, so that selection models can save their state as
  // persistent indexes, which are remapped below.
  Q_EMIT layoutAboutToBeChanged();
  // Row numbers are sorted instead of the rows, which leaves the rows in place for compare and
  // records where each came from. Rows C, A, B give the order 1, 2, 0.
  std::vector<std::size_t> order(m_rows.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return compare(m_rows[a].record.get(), m_rows[b].record.get()) < 0;
  });
  std::vector<Row> sorted;
  sorted.reserve(m_rows.size());
  std::vector<int> newRow(m_rows.size());
  for (std::size_t to = 0; to < order.size(); ++to) {
    // The reverse mapping, from old row to new: for the order 1, 2, 0, old row 0 moves to 2, old
    // row 1 to 0 and old row 2 to 1.
    newRow[order[to]] = static_cast<int>(to);
    sorted.push_back(std::move(m_rows[order[to]]));
  }
  m_rows = std::move(sorted);
  // Selection and focus stay with their rows.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before)
    after.append(index(newRow[static_cast<std::size_t>(old.row())], old.column()));
  // Both lists must match entry by entry, since Qt replaces each old index with the new one at the
  // same place.
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged();
}
