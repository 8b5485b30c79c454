// The header of the sortable list. It shows with an arrow which column the
// list is sorted by, and flips the sort state when the heading of a sortable
// column is clicked; ordering the rows is left to the list's owner.
//
// The sort column value: 0 not sorted; +k sorted by column k-1 ascending;
// -k sorted by column k-1 descending.
#pragma once
#include "tz418L1_export.h"

#include <QHeaderView>
#include <QIcon>

#include <memory>
#include <vector>

// What the header keeps for each column.
struct COLUMN_DATA {
  bool bSortable = true;
};

class TZ418L1_EXPORT CHeaderCtrlEx : public QHeaderView {
  Q_OBJECT
public:
  enum VISUAL_STYLE {
    VISUAL_STYLE_UNKNOWN = 0,
    // Arrows drawn as images on the right of the heading (9 x 5 pixels).
    VISUAL_STYLE_CLASSIC = 1,
    // Arrows drawn by the header's own style.
    VISUAL_STYLE_THEMED = 2,
  };
  // Set by the first header constructed: every Qt style draws sort arrows, so
  // it becomes themed unless it was set before.
  static VISUAL_STYLE m_visualStyle;

  enum SortArrow { NoArrow, AscendingArrow, DescendingArrow };

  explicit CHeaderCtrlEx(QWidget* parent = nullptr);
  ~CHeaderCtrlEx() override;

  // A new column record, sortable, at that index (appended when beyond the end).
  void AddColumnData(int index);
  int GetColumnDataCount() const { return static_cast<int>(m_columnData.size()); }
  // Columns without a record count as not sortable.
  void EnableSortColumn(bool sortable, int column);
  bool IsSortColumnEnabled(int column) const;

  // Turns the arrow on or off; a sort column of 0 keeps the current one.
  void EnableSortIcon(int enable, int sortColumn);
  int IsSortIconEnabled() const { return m_nSortIcon; }
  void SetSortColumn(int sortColumn);
  int GetSortColumn() const { return m_nSortColumn; }
  // The arrow the column shows now.
  SortArrow GetSortArrow(int column) const;

  // What a left click on the column's heading does. A column outside the
  // header throws std::invalid_argument.
  void ItemClick(int column);

  // The classic arrow image: 9 x 5, grey-text triangle on a transparent ground.
  static QImage ArrowImage(bool ascending, const QColor& colour);

Q_SIGNALS:
  // The sort column value after a click changed it.
  void SortColumnChanged(int sortColumn);

protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
  void BuildArrowImages();
  void RefreshItems();

  std::vector<std::unique_ptr<COLUMN_DATA>> m_columnData;
  QIcon m_arrowUp;
  QIcon m_arrowDown;
  int m_nSortIcon = 0;
  int m_nSortColumn = 0;
};
