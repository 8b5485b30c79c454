// The grid's data model: structure, typed cells, selected set and modified flags.
#include "controls/grid/GridModel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// One row of the SetItemInt table: max and decimals go to SetIntegerItem, value is then written,
// and text is the exact string expected, leading spaces included.
struct IntCase
{
  int max;
  BYTE decimals;
  int value;
  const char* text;
};

// Counts what the model asks of its window.
class RecordingView : public IGridView
{
public:
  // The true returned here comes back to the caller: the last test expects SetItemText and
  // GrayBkItem to return true once this view is set, and false from SetItemText before that.
  bool RedrawCell(int, int) override
  {
    ++redraws;
    return true;
  }
  void InvalidateGrid() override { ++invalidations; }
  void ResetScrollBars() override {}
  LRESULT NotifyParent(int, int, int) override { return 0; }
  int redraws = 0;
  int invalidations = 0;
};

} // namespace

TEST(GridModel, ConstructionSetsDefaultsAndCells)
{
  CGridModel grid(3, 4, 1, 1);
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetColumnCount(), 4);
  EXPECT_EQ(grid.GetFixedRowCount(), 1);
  EXPECT_EQ(grid.GetFixedColumnCount(), 1);
  EXPECT_EQ(grid.GetGridLines(), 3);
  EXPECT_TRUE(grid.IsEditable());
  EXPECT_FALSE(grid.IsSelectable());
  EXPECT_TRUE(grid.IsInplaceErrorCheck());
  EXPECT_FALSE(grid.GetModified());
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
  // ASSERT rather than EXPECT, since the next line dereferences the pointer and would crash on
  // null.
  ASSERT_NE(grid.GetCell(2, 3), nullptr);
  EXPECT_EQ(grid.GetCell(2, 3)->nMax, 99);
  // Rows run from 0 to 2, so 3 is the first index past the end. A bad row on either side gives
  // null, and GetColumnType answers -1 for column 4 in the same way.
  EXPECT_EQ(grid.GetCell(3, 0), nullptr);
  EXPECT_EQ(grid.GetCell(-1, 0), nullptr);
  EXPECT_EQ(grid.GetColumnType(4), -1);
  // Ranges include both corners, so 3 rows by 4 columns end at (2, 3), not (3, 4).
  EXPECT_EQ(grid.GetCellRange(), CCellRange(0, 0, 2, 3));
}

// Every accessor has its own neutral answer for a cell outside the grid: setters return false,
// text is empty, data and integer are 0, the image is -1. A 0 from GetItemInt therefore does not
// prove that the cell exists, because an empty cell reads as 0 too.
TEST(GridModel, InvalidCellsAreRefused)
{
  CGridModel grid(2, 2, 0, 0);
  EXPECT_FALSE(grid.SetItemText(2, 0, "x"));
  EXPECT_EQ(grid.GetItemText(0, 5), "");
  EXPECT_FALSE(grid.SetItemData(-1, 0, 1));
  EXPECT_EQ(grid.GetItemData(-1, 0), 0u);
  EXPECT_EQ(grid.GetItemImage(9, 9), -1);
  EXPECT_FALSE(grid.SetItemInt(0, 2, 5));
  EXPECT_EQ(grid.GetItemInt(0, 2), 0);
  EXPECT_FALSE(grid.GrayBkItem(5, 0, true));
  EXPECT_FALSE(grid.IsValid(CCellRange(0, 0, 2, 1)));
  EXPECT_TRUE(grid.IsValid(CCellRange(0, 0, 1, 1)));
  // Both corners lie in the grid, but the minimum row 1 is above the maximum row 0, and such an
  // inverted range is refused.
  EXPECT_FALSE(grid.IsValid(CCellRange(1, 0, 0, 1)));
}

TEST(GridModel, ItemMaskSelectsMembers)
{
  CGridModel grid(2, 2, 0, 0);
  GV_ITEM item;
  item.row = 1;
  item.col = 1;
  item.mask = GVIF_TEXT | GVIF_PARAM;
  item.szText = "abc";
  item.lParam = 7;
  item.iImage = 3; // not in the mask
  ASSERT_TRUE(grid.SetItem(item));
  EXPECT_EQ(grid.GetItemText(1, 1), "abc");
  EXPECT_EQ(grid.GetItemData(1, 1), 7u);
  // The 3 put into iImage was not taken over, as GVIF_IMAGE is absent from the mask; the cell
  // still answers -1.
  EXPECT_EQ(grid.GetItemImage(1, 1), -1);

  GV_ITEM read;
  ASSERT_TRUE(grid.GetItem(read, 1, 1, GVIF_TEXT));
  EXPECT_EQ(read.szText, "abc");
  // The cell holds 7, but only the text was asked for, so the mask limits reading just as it
  // limits writing.
  EXPECT_EQ(read.lParam, 0u);
  EXPECT_FALSE(grid.GetItem(read, 2, 1, GVIF_TEXT));
}

// The value is an integer counted in units of the last decimal: 150 with 2 decimals becomes 1.50.
// The text is padded on the left to the width of max written the same way, so max 9999 gives the
// five places of 99.99 and the result " 1.50". Longer values are not cut: 12345 with max 99 and 1
// decimal gives "1234.5". The sign of max adds no width, as -99 pads 7 to " 7".
TEST(GridModel, SetItemIntFormatsWithSeparatorBeforeDecimals)
{
  const std::vector<IntCase> cases = {
      {99, 0, 5, " 5"},      {99, 2, 5, "0.05"},   {9999, 2, 150, " 1.50"}, {0, 0, 0, "0"},
      {9, 1, -5, "-0.5"},    {99, 1, -5, "-0.5"},  {99, 1, 12345, "1234.5"}, {999, 0, -42, "-42"},
      {99, 2, -150, "-1.50"}, {-99, 0, 7, " 7"},
  };
  for (const IntCase& c : cases) {
    CGridModel grid(1, 1, 0, 0);
    // The lower limit lies below every value in the table. The upper one does not: 12345 is stored
    // under max 99, so SetItemInt uses max for the width and does not reject larger values.
    ASSERT_TRUE(grid.SetIntegerItem(0, 0, -1000000, c.max, c.decimals));
    ASSERT_TRUE(grid.SetItemInt(0, 0, c.value));
    // decimals is a BYTE, which a stream would print as a character; the int conversion makes the
    // number readable.
    EXPECT_EQ(grid.GetItemText(0, 0), c.text) << "max " << c.max << " decimals " << int(c.decimals) << " value "
                                               << c.value;
    // The number is read back from the text, so padding and separator must drop out again: " 1.50"
    // returns 150.
    EXPECT_EQ(grid.GetItemInt(0, 0), c.value) << c.text;
  }
}

// Reading gathers the digits and skips the rest, so "12a3" is 123 and " 1.50" is 150. A minus
// counts only ahead of the digits: "-0.5" is -5, while "5-" is 5. Text without digits gives 0, and
// numbers too long for an int stop at its limits. The lowest int is written as -2147483647 - 1
// because 2147483648 itself does not fit an int.
TEST(GridModel, GetItemIntReadsDigitsAndKeepsTheSign)
{
  const std::vector<std::pair<const char*, int>> cases = {
      {"12a3", 123},      {"", 0},           {"abc", 0},          {" 1.50", 150},
      {"-5", -5},         {"-0.5", -5},      {"5-", 5},           {"99999999999999", 2147483647},
      {"-99999999999999", -2147483647 - 1},
  };
  CGridModel grid(1, 1, 0, 0);
  for (const auto& [text, value] : cases) {
    grid.SetItemText(0, 0, text);
    EXPECT_EQ(grid.GetItemInt(0, 0), value) << text;
  }
}

TEST(GridModel, ComboSelection)
{
  CGridModel grid(3, 2, 1, 0);
  // Row -1 addresses the data rows of the column. Strings and data values belong together by
  // index, so entry 1 is "two" with 20.
  grid.SetComboList(-1, 1, {"one", "two", "three"}, {10, 20, 30});
  EXPECT_EQ(grid.GetCell(0, 1)->comboStrings.size(), 0u); // fixed row left alone
  EXPECT_EQ(grid.GetCell(2, 1)->comboStrings.size(), 3u);

  // Selecting an entry also writes its string into the cell, so index and text change together.
  grid.SetCurSelComboList(1, 1, 1);
  EXPECT_EQ(grid.GetCurSelComboList(1, 1), 1);
  EXPECT_EQ(grid.GetItemText(1, 1), "two");
  EXPECT_EQ(grid.GetCurSelComboListData(1, 1), 20u);

  grid.SetCurSelComboList(1, 1, 3); // beyond the last entry: nothing
  EXPECT_EQ(grid.GetCurSelComboList(1, 1), 1);
  // The two ends behave differently: an index past the last entry is ignored, a negative one
  // throws.
  EXPECT_THROW(grid.SetCurSelComboList(1, 1, -1), std::out_of_range);

  grid.SetCurSelByDataComboList(1, 1, 30);
  EXPECT_EQ(grid.GetItemText(1, 1), "three");
  // No entry carries 99, so the selection falls to -1 and the earlier text "three" is cleared.
  // Asking for the selected data then throws, so callers must check the selection first.
  grid.SetCurSelByDataComboList(1, 1, 99);
  EXPECT_EQ(grid.GetCurSelComboList(1, 1), -1);
  EXPECT_EQ(grid.GetItemText(1, 1), "");
  EXPECT_THROW(grid.GetCurSelComboListData(1, 1), std::out_of_range);

  // Replacing the lists keeps the selection and text.
  grid.SetCurSelComboList(2, 1, 0);
  // No data values are passed here, yet comboData ends up with one element, matching the single
  // string.
  grid.SetComboList(2, 1, {"a"});
  EXPECT_EQ(grid.GetCurSelComboList(2, 1), 0);
  EXPECT_EQ(grid.GetItemText(2, 1), "one");
  EXPECT_EQ(grid.GetCell(2, 1)->comboData.size(), 1u);
}

TEST(GridModel, ScaleTextKeepsCallersTextAndSizesTheWideArray)
{
  CGridModel grid(1, 1, 0, 0);
  grid.SetDefaultLanguage(2); // Arabic: the conversion reshapes its input
  const std::string text = "\xC7\xE1\xD3";
  // A copy taken before the call, so a conversion that wrote into the caller's string would show
  // up as a difference.
  const std::string before = text;
  grid.SetPeltoItemText(0, 0, text);
  EXPECT_EQ(text, before);
  EXPECT_EQ(grid.GetItemText(0, 0), before);
  const auto& wide = grid.GetCell(0, 0)->wText;
  // Three bytes give three wide characters plus the terminator, 4 in all. The ASSERT also guards
  // back(), which is undefined on an empty container.
  ASSERT_EQ(wide.size(), text.size() + 1);
  EXPECT_EQ(wide.back(), u'\0');
  // The length is a stored value of its own: 12 is returned although the text has three bytes.
  grid.SetPeltoItemTextLength(0, 0, 12);
  EXPECT_EQ(grid.GetPeltoItemTextLength(0, 0), 12);
}

// There are two levels of flags. Marking a cell marks the grid as well, clearing one cell leaves
// the grid's flag alone, and the call without a cell clears the grid and its cells, here (0, 0).
TEST(GridModel, ModifiedFlags)
{
  CGridModel grid(2, 2, 0, 0);
  grid.SetModified(true, 1, 1);
  EXPECT_TRUE(grid.GetModified());
  EXPECT_TRUE(grid.GetModified(1, 1));
  grid.SetModified(true, 0, 0);
  grid.SetModified(false, 1, 1);
  EXPECT_FALSE(grid.GetModified(1, 1));
  EXPECT_TRUE(grid.GetModified(0, 0));
  EXPECT_TRUE(grid.GetModified()); // clearing one cell leaves the grid modified
  grid.SetModified(false);
  EXPECT_FALSE(grid.GetModified(0, 0));
}

TEST(GridModel, RowAndColumnStructure)
{
  CGridModel grid(4, 3, 2, 1);
  grid.SetFocusCell(3, 2);
  // Going from 4 rows to 1 removes one of the two fixed rows, so the fixed count drops to 1, and
  // the focus at row 3 is reset because its row is gone.
  ASSERT_TRUE(grid.SetRowCount(1));
  EXPECT_EQ(grid.GetFixedRowCount(), 1);
  EXPECT_EQ(grid.GetFocusCell(), CCellID());

  CGridModel cols(2, 4, 0, 0);
  cols.SetColumnWidth(2, 55);
  cols.SetColumnWidth(3, 66);
  cols.SetItemText(1, 3, "last");
  cols.SetFocusCell(1, 3);
  // Columns 2 and 3 move to 1 and 2 and take everything along: the widths 55 and 66, the text and
  // the focus.
  ASSERT_TRUE(cols.DeleteColumn(1));
  EXPECT_EQ(cols.GetColumnWidth(1), 55);
  EXPECT_EQ(cols.GetColumnWidth(2), 66);
  EXPECT_EQ(cols.GetItemText(1, 2), "last");
  EXPECT_EQ(cols.GetFocusCell(), CCellID(1, 2));
  EXPECT_FALSE(cols.DeleteColumn(3));

  CGridModel fixedGrid(3, 3, 1, 1);
  // The type reaches the data cells only; the cell in the fixed row stays GVET_NOEDIT.
  ASSERT_TRUE(fixedGrid.SetColumnType(1, GVET_INTEDIT));
  EXPECT_EQ(fixedGrid.GetCellType(0, 1), GVET_NOEDIT);
  EXPECT_EQ(fixedGrid.GetCellType(2, 1), GVET_INTEDIT);
  EXPECT_FALSE(fixedGrid.SetColumnType(1, -1));
  EXPECT_FALSE(fixedGrid.SetColumnType(3, 1));
  // Fixed rows survive, so one of the three rows remains.
  ASSERT_TRUE(fixedGrid.DeleteAllRows());
  EXPECT_EQ(fixedGrid.GetRowCount(), 1);
}

TEST(GridModel, InsertRowInheritsFromAbove)
{
  CGridModel grid(0, 0, 0, 0);
  // The grid starts with no rows at all; the first column brings the heading row with it, which is
  // why the row count is 1 below.
  EXPECT_EQ(grid.InsertColumn("Name", DT_GRID_CENTER), 0);
  EXPECT_EQ(grid.InsertColumn("Pick", DT_GRID_RIGHT, -1, GVET_LISTBOX), 1);
  EXPECT_EQ(grid.InsertColumn("Bad", 0, 5), -1);
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(grid.GetItemText(0, 1), "Pick");
  // More than the two side margins, so the width of the heading text went into the column width.
  EXPECT_GT(grid.GetColumnWidth(1), 2 * grid.GetMargin());

  EXPECT_EQ(grid.InsertRow("r1"), 1);
  EXPECT_EQ(grid.GetItemFormat(1, 1), DT_GRID_RIGHT); // formats of the heading row
  EXPECT_EQ(grid.GetCellType(1, 1), GVET_LISTBOX);
  grid.SetComboList(1, 1, {"x", "y"}, {1, 2});
  // The new last row takes its list from row 1, the row above it.
  EXPECT_EQ(grid.InsertRow("r2", -1), 2);
  EXPECT_EQ(grid.GetCell(2, 1)->comboStrings, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(grid.GetItemText(2, 0), "r2");
  // Nothing lies above index 0, so this row has format 0 and an empty list instead of inherited
  // ones.
  EXPECT_EQ(grid.InsertRow("top", 0), 0);
  EXPECT_EQ(grid.GetItemFormat(0, 1), 0u);
  EXPECT_TRUE(grid.GetCell(0, 1)->comboStrings.empty());
  EXPECT_EQ(grid.InsertRow("bad", 9), -1);
}

TEST(GridModel, SelectedSetFollowsStateAndStructure)
{
  CGridModel grid(3, 3, 0, 0);
  grid.SetItemState(1, 1, GVIS_SELECTED);
  grid.SetItemState(2, 2, GVIS_SELECTED | GVIS_FOCUSED);
  EXPECT_EQ(grid.GetSelectedCount(), 2);
  // SetItemState replaces the whole state, so writing 0 also takes the cell out of the selected
  // set.
  grid.SetItemState(1, 1, 0);
  EXPECT_EQ(grid.GetSelectedCount(), 1);
  EXPECT_EQ(grid.GetSelectedCells().count(CGridModel::CellKey(2, 2)), 1u);
  // A removed row takes its cells out of the set, and later rows move up in it.
  grid.SetItemState(0, 0, GVIS_SELECTED);
  // Selected before this are (0, 0) and (2, 2). Removing row 1 turns (2, 2) into (1, 2), and the
  // count stays 2. Without that shift the set would name a row that no longer exists.
  ASSERT_TRUE(grid.DeleteRow(1));
  EXPECT_EQ(grid.GetSelectedCount(), 2);
  EXPECT_EQ(grid.GetSelectedCells().count(CGridModel::CellKey(1, 2)), 1u);
  ASSERT_TRUE(grid.SetRowCount(1));
  EXPECT_EQ(grid.GetSelectedCount(), 1);

  // Emptying keeps lists and range but clears state and text.
  CGridCell* cell = grid.GetCell(0, 1);
  cell->szText = "t";
  cell->comboStrings = {"a"};
  cell->state = GVIS_MODIFIED;
  grid.EmptyCell(cell, 0, 1);
  EXPECT_EQ(cell->szText, "");
  EXPECT_EQ(cell->state, 0u);
  EXPECT_EQ(cell->comboStrings.size(), 1u);
}

TEST(GridModel, RedrawGoesToTheView)
{
  CGridModel grid(2, 2, 0, 0);
  EXPECT_FALSE(grid.SetItemText(0, 0, "a", true)); // no window: nothing drawn
  RecordingView view;
  grid.SetView(&view);
  EXPECT_TRUE(grid.SetItemText(0, 0, "a", true));
  EXPECT_TRUE(grid.GrayBkItem(0, 0, true));
  // One request for each of the two calls made with a view; the earlier call without one is not
  // counted.
  EXPECT_EQ(view.redraws, 2);
  grid.SetRowCount(3);
  EXPECT_GE(view.invalidations, 1);
  // The view is declared after the grid and so destroyed before it; detaching it keeps the grid
  // from holding a dangling pointer.
  grid.SetView(nullptr);
}
