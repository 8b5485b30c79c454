// The PLU list's rows as a table model over the product document: one row
// per key of the document's list order, its texts made when drawn, so a list
// of many thousand records costs no more than its keys.
#pragma once
#include <QAbstractTableModel>

class CPLUItem;
class CProductDoc;

class CPLUListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit CPLUListModel(QObject* parent = nullptr);

  void SetDocument(CProductDoc* document);
  CProductDoc* Document() const { return m_document; }
  // The record of row; null outside the rows.
  CPLUItem* RecordAt(int row) const;
  int RowOf(unsigned long long key) const;
  // Column titles, set by the page from its translated texts.
  void SetTitles(const QStringList& titles);
  // Arabic editing aligns the description right too.
  void SetDescriptionRight(bool right) { m_descriptionRight = right; }
  // The rows were added, removed or reordered: everything is read again.
  void Reload();
  void RowChanged(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  CProductDoc* m_document = nullptr;
  QStringList m_titles;
  bool m_descriptionRight = false;
};
