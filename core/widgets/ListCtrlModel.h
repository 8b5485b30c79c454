// The rows and columns behind CListCtrlEx: each row owns its record (or, for
// a row inserted without one, keeps its own texts), each column its heading
// and format. The view only shows what this model holds.
#pragma once
#include "core/widgets/ListItem.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Column formats (heading alignment).
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

class TZ418L1_EXPORT CListCtrlModel : public QAbstractTableModel {
public:
  struct Row {
    std::unique_ptr<CListItem> record;
    // The list item's own texts, by column; used when there is no record.
    std::vector<std::u16string> texts;
    // The list item's parameter when there is no record.
    DWORD param = 0;
    bool dropHilited = false;
  };

  explicit CListCtrlModel(QObject* parent = nullptr);
  ~CListCtrlModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Inserts at position when 0 <= position <= rows, else appends; the row index.
  int InsertRow(int position, Row row);
  bool RemoveRow(int row);
  void RemoveAll();
  Row* GetRow(int row);
  const Row* GetRow(int row) const;

  // Inserts the column at index (appended when beyond the end); its index.
  int InsertColumn(int index, const std::string& heading, int format);
  int GetFormat(int column) const;

  // The text shown in a cell: the record's, else the item's own.
  std::u16string GetText(int row, int column) const;
  // The row record's text changed: the row is drawn again.
  void RowChanged(int row);

  // Orders the rows; compare gives <0, 0 or >0 as the framework's compare
  // callbacks do (null for rows without a record); equal rows keep their order.
  void Sort(const std::function<int(const CListItem*, const CListItem*)>& compare);

private:
  struct Column {
    QString heading;
    int format = LVCFMT_LEFT;
  };
  std::vector<Row> m_rows;
  std::vector<Column> m_columns;
};
