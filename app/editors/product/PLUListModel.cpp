/*
 * Serves the product document's list order to a table view without keeping rows of its own. A row
 * number indexes the document's key list, the key finds the record, and the cell text is formatted
 * on each request. Because the row count is read live from the document, code that changes the key
 * list must call Reload afterwards, or the view keeps stale rows.
 */
#include "app/editors/product/PLUListModel.h"

#include "app/editors/product/PLUListRows.h"
#include "app/editors/product/ProductDoc.h"

#include <algorithm>

CPLUListModel::CPLUListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CPLUListModel::SetDocument(CProductDoc* document)
{
  beginResetModel();
  m_document = document;
  endResetModel();
}

CPLUItem* CPLUListModel::RecordAt(int row) const
{
  if (!m_document || row < 0 || row >= rowCount())
    return nullptr;
  return m_document->GetRecord(m_document->GetListRows()[static_cast<std::size_t>(row)]);
}

// Searches the keys linearly, so the cost grows with the list; -1 means no document or no such
// key.
int CPLUListModel::RowOf(unsigned long long key) const
{
  if (!m_document)
    return -1;
  const std::vector<ULONGLONG>& rows = m_document->GetListRows();
  const auto found = std::find(rows.begin(), rows.end(), key);
  return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

void CPLUListModel::SetTitles(const QStringList& titles)
{
  m_titles = titles;
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, plulist::kColumnCount - 1);
}

void CPLUListModel::Reload()
{
  // The document's rows have already changed by now; the empty reset makes views drop their
  // indexes and selection and ask again.
  beginResetModel();
  endResetModel();
}

void CPLUListModel::RowChanged(int row)
{
  // A -1 from RowOf is ignored here, so callers can pass its result unchecked.
  if (row >= 0 && row < rowCount())
    Q_EMIT dataChanged(index(row, 0), index(row, plulist::kColumnCount - 1));
}

int CPLUListModel::rowCount(const QModelIndex& parent) const
{
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() || !m_document ? 0 : static_cast<int>(m_document->GetListRows().size());
}

int CPLUListModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : plulist::kColumnCount;
}

QVariant CPLUListModel::data(const QModelIndex& index, int role) const
{
  // An invalid index has row -1, which yields no record and so an empty value.
  const CPLUItem* record = RecordAt(index.row());
  if (!record)
    return {};
  if (role == Qt::TextAlignmentRole) {
    const bool right = index.column() != plulist::kDescriptionColumn || m_descriptionRight;
    return QVariant::fromValue(Qt::Alignment(right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole)
    return {};
  switch (index.column()) {
  case plulist::kDepartmentColumn: return QString::fromStdString(plulist::FormatDepartment(*record));
  case plulist::kPluColumn: return QString::fromStdString(plulist::FormatPluNumber(*record));
  case plulist::kDescriptionColumn: {
    const std::u16string text = plulist::Description(record, *m_document, 50);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  }
  case plulist::kPriceColumn: return QString::fromStdString(plulist::FormatPrice(*record, *m_document));
  default: return {};
  }
}

QVariant CPLUListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  // Sections without a title fall back to Qt's numbering, so section 0 shows 1 until SetTitles is
  // called.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  return m_titles[section];
}
