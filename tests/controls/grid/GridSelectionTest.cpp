// Focus, selection, sorting and edit results of the grid's model.
#include "controls/grid/GridModel.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Keeps the notifications sent to the parent, in order, and merely accepts the drawing requests.
// Each entry holds the cell and the code.
class NotifyLog : public IGridView
{
public:
  bool RedrawCell(int, int) override { return true; }
  void InvalidateGrid() override {}
  void ResetScrollBars() override {}
  LRESULT NotifyParent(int row, int col, int code) override
  {
    codes.push_back({row, col, code});
    return 0;
  }
  struct Entry
  {
    int row, col, code;
  };
  std::vector<Entry> codes;
};

} // namespace

TEST(GridSelection, FocusCellMovesTheStateAndSkipsFixedCells)
{
  CGridModel grid(4, 4, 1, 1);
  // SetFocusCell returns the previous focus cell, here none. The fixed cell (0, 0) cannot take the
  // focus, so it lands on (1, 1), the first cell outside the fixed row and column.
  EXPECT_EQ(grid.SetFocusCell(0, 0), CCellID());
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  EXPECT_TRUE(grid.GetItemState(1, 1) & GVIS_FOCUSED);
  EXPECT_EQ(grid.SetFocusCell(2, 3), CCellID(1, 1));
  EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_FOCUSED);
  EXPECT_TRUE(grid.GetItemState(2, 3) & GVIS_FOCUSED);
  // Negative indexes take the focus away, and the old cell's state returns to 0.
  grid.SetFocusCell(-1, -1);
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
  EXPECT_EQ(grid.GetItemState(2, 3), 0u);
}

TEST(GridSelection, RangesSelectOnlyWhileEnabled)
{
  CGridModel grid(5, 5, 1, 1);
  grid.SetSelectedRange(1, 1, 2, 2);
  EXPECT_EQ(grid.GetSelectedCount(), 0); // disabled by default
  grid.EnableSelection(true);
  // Raised to (1, 1), the range covers 2 by 2 cells, hence the count of 4 and not 9.
  grid.SetSelectedRange(0, 0, 2, 2); // fixed minima are raised
  EXPECT_EQ(grid.GetSelectedCount(), 4);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 2));
  EXPECT_FALSE(grid.GetItemState(0, 0) & GVIS_SELECTED);
  // A new range replaces the old one: 4 cells are selected, not 8.
  grid.SetSelectedRange(3, 3, 4, 4);
  EXPECT_EQ(grid.GetSelectedCount(), 4);
  EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_SELECTED);
  // Only rows 3 and 4 in columns 3 and 4 are selected now. From (1, 3) the search passes the
  // unselected (2, 3) and stops at (3, 3). A search that finds nothing returns a default CCellID,
  // as the third one does although its starting cell is itself selected.
  EXPECT_EQ(grid.GetNextItem(CCellID(1, 3), 0x200 | GVIS_SELECTED), CCellID(3, 3));
  EXPECT_EQ(grid.GetNextItem(CCellID(3, 4), 0x400 | GVIS_SELECTED), CCellID(3, 3));
  EXPECT_EQ(grid.GetNextItem(CCellID(3, 3), 0x100 | GVIS_SELECTED), CCellID());
  grid.SelectAllCells();
  EXPECT_EQ(grid.GetSelectedCount(), 16);
  grid.ResetSelectedRange();
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  // An empty selection is an inverted range: the minima sit at the row and column counts, 5, and
  // the maxima at -1.
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(5, 5, -1, -1));
}

TEST(GridSelection, SortTextItemsIsByteOrderFromTheFirstDataRow)
{
  struct Case
  {
    bool ascending;
    std::vector<std::string> in, out;
  };
  // Capitals come before small letters in byte order, and numbers compare as text, so "10" stands
  // before "2". The third case also has a duplicate, which must be kept.
  const std::vector<Case> cases = {
      {true, {"b", "A", "a"}, {"A", "a", "b"}},
      {false, {"b", "A", "a"}, {"b", "a", "A"}},
      {true, {"3", "1", "2", "1", "10"}, {"1", "1", "10", "2", "3"}},
  };
  for (const Case& c : cases) {
    // One row more than the data, for the fixed heading row; that is why the data indexes below
    // are shifted by 1.
    CGridModel grid(static_cast<int>(c.in.size()) + 1, 2, 1, 0);
    grid.SetItemText(0, 1, "Head");
    for (std::size_t i = 0; i < c.in.size(); ++i) {
      grid.SetItemText(static_cast<int>(i) + 1, 1, c.in[i]);
      grid.SetItemText(static_cast<int>(i) + 1, 0, c.in[i] + "#"); // rows move whole
    }
    ASSERT_TRUE(grid.SortTextItems(1, c.ascending));
    EXPECT_EQ(grid.GetItemText(0, 1), "Head");
    for (std::size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(grid.GetItemText(static_cast<int>(i) + 1, 1), c.out[i]);
      EXPECT_EQ(grid.GetItemText(static_cast<int>(i) + 1, 0), c.out[i] + "#");
    }
  }
  CGridModel grid(3, 1, 0, 0);
  // Column 1 does not exist in a one-column grid. The next call names a range from row 2 to row 2,
  // which leaves nothing to sort and also returns false.
  EXPECT_FALSE(grid.SortTextItems(1, true, 0, -1));
  EXPECT_FALSE(grid.SortTextItems(0, true, 2, 2));
}

TEST(GridSelection, SortItemsOrdersByItemDataThroughTheCallersCompare)
{
  // A compare that answers the extremes of int: only their signs may count.
  auto compare = [](LPARAM a, LPARAM b, LPARAM data) -> int {
    EXPECT_EQ(data, 77);
    // Negating INT_MIN overflows, so a descending sort that merely flipped the sign of the result
    // would go wrong here.
    return a < b ? INT_MIN : a > b ? INT_MAX : 0;
  };
  // The value 10 occurs twice, so the order checks below allow equal neighbours.
  const DWORD in[] = {30, 10, 50, 20, 40, 10};
  for (const bool ascending : {true, false}) {
    CGridModel grid(7, 2, 1, 0);
    for (int r = 1; r <= 6; ++r) {
      grid.SetItemData(r, 1, in[r - 1]);
      grid.SetItemText(r, 0, std::to_string(in[r - 1])); // rows move whole
    }
    grid.SetFocusCell(2, 1);
    ASSERT_TRUE(grid.SortItems(compare, 1, ascending, 77));
    // The rows have moved, and the focus is dropped instead of following its row.
    EXPECT_EQ(grid.GetFocusCell(), CCellID());
    for (int r = 1; r < 6; ++r) {
      const DWORD a = grid.GetItemData(r, 1);
      const DWORD b = grid.GetItemData(r + 1, 1);
      EXPECT_TRUE(ascending ? a <= b : a >= b) << r;
      EXPECT_EQ(grid.GetItemText(r, 0), std::to_string(a));
    }
  }
  CGridModel grid(3, 1, 0, 0);
  EXPECT_FALSE(grid.SortItems(nullptr, 0, true));
  EXPECT_FALSE(grid.SortItems(compare, 1, true));
}

TEST(GridSelection, EndEditStoresChangesMarksAndNotifies)
{
  CGridModel grid(2, 2, 0, 0);
  NotifyLog log;
  grid.SetView(&log);
  grid.SetItemText(1, 1, "same");
  // Ending an edit with unchanged text sets no flag and sends no notification.
  grid.OnEndEditCell(1, 1, "same", 1000);
  EXPECT_FALSE(grid.GetModified());
  EXPECT_TRUE(log.codes.empty());
  grid.OnEndEditCell(1, 1, "new", 1002);
  EXPECT_EQ(grid.GetItemText(1, 1), "new");
  EXPECT_FALSE(grid.GetCell(1, 1)->wText.empty()); // the scale-text editor's result is converted
  EXPECT_TRUE(grid.GetModified(1, 1));
  EXPECT_TRUE(grid.GetModified());
  ASSERT_EQ(log.codes.size(), 1u);
  EXPECT_EQ(log.codes[0].code, GVN_ENDLABELEDIT);
  // The log is destroyed before the grid, so it has to be detached first.
  grid.SetView(nullptr);
}
