// Copy, cut and paste text of the grid's model.
#include "controls/grid/GridModel.h"

#include <gtest/gtest.h>

namespace {

// Heading row and column fixed; column 1 scale text (length 5), column 2
// integers 0..9999 with 2 decimals, column 3 a combo, column 4 read-only.
struct TypedGrid
{
  TypedGrid()
  {
    grid.SetColumnType(1, GVET_EDITBOX);
    grid.SetColumnType(2, GVET_INTEDIT);
    grid.SetColumnType(3, GVET_LISTBOX);
    grid.SetPeltoItemTextLength(1, 1, 5);
    grid.SetPeltoItemTextLength(2, 1, 5);
    // Starts at 1 because row 0 is the heading. The limits are in hundredths, so 9999 stands for
    // 99.99.
    for (int r = 1; r < 4; ++r)
      grid.SetIntegerItem(r, 2, 0, 9999, 2);
    grid.SetComboList(-1, 3, {"g", "kg"}, {1, 2});
    grid.EnableSelection(true);
  }
  CGridModel grid{4, 5, 1, 1};
};

} // namespace

TEST(GridClipboard, CopyJoinsSelectedCellsWithTabsAndCrLf)
{
  CGridModel grid(3, 4, 0, 0);
  grid.EnableSelection(true);
  std::string text;
  EXPECT_FALSE(grid.CopyTextFromGrid(text)); // nothing selected
  const char* cells[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      grid.SetItemText(r, c + 1, cells[r][c]);
  grid.SetSelectedRange(0, 1, 1, 3);
  ASSERT_TRUE(grid.CopyTextFromGrid(text));
  EXPECT_EQ(text, "a\tb\tc\r\nd\te\tf");
  // A cell left out of the selection still gives an empty field, so the later columns stay
  // aligned: a, nothing, c.
  grid.SetItemState(0, 2, 0); // not a rectangle any more
  ASSERT_TRUE(grid.CopyTextFromGrid(text));
  EXPECT_EQ(text, "a\t\tc\r\nd\te\tf");
  // Neither filling cells through SetItemText nor copying them marks the grid as modified.
  EXPECT_FALSE(grid.GetModified());
  grid.CutSelectedText();
  EXPECT_EQ(grid.GetItemText(0, 1), "");
  EXPECT_EQ(grid.GetItemText(0, 2), "b"); // was not selected
  EXPECT_EQ(grid.GetSelectedCount(), 0);
}

TEST(GridClipboard, PasteSplitsOnTabAndCrLfOnlyAndKeepsEmptyFields)
{
  TypedGrid f;
  // Columns 2 and 3 become plain text here; as a number and a combo they would restrict which
  // fields they take.
  f.grid.SetColumnType(2, GVET_EDITBOX);
  f.grid.SetColumnType(3, GVET_EDITBOX);
  // Only the tab and the CR LF pair separate. The comma stays inside the first field, and the lone
  // line feed keeps 4 and 5 together in one cell.
  ASSERT_TRUE(f.grid.PasteTextToGrid(CCellID(1, 1), "1,2\t\t3\r\n4\n5"));
  EXPECT_EQ(f.grid.GetItemText(1, 1), "1,2");
  EXPECT_EQ(f.grid.GetItemText(1, 2), "");
  EXPECT_EQ(f.grid.GetItemText(1, 3), "3");
  EXPECT_EQ(f.grid.GetItemText(2, 1), "4\n5");
  EXPECT_EQ(f.grid.GetItemText(3, 1), "");
  // A closing CR LF adds no row, and text past the grid's edge is dropped.
  ASSERT_TRUE(f.grid.PasteTextToGrid(CCellID(3, 3), "x\ty\tz\r\nw\r\n"));
  EXPECT_EQ(f.grid.GetItemText(3, 3), "x");
}

TEST(GridClipboard, PasteHonoursCellTypesFixedCellsAndLimits)
{
  TypedGrid f;
  f.grid.SetItemText(1, 4, "keep");
  // The paste starts on the heading, so the first line meets only fixed cells. In the second line
  // R meets the fixed column and the other fields land in columns 1 to 4, each treated by its
  // column's type.
  ASSERT_TRUE(f.grid.PasteTextToGrid(CCellID(0, 0), "H\tH\r\nR\tabcdefgh\t12.5\tkg\tnew"));
  EXPECT_EQ(f.grid.GetItemText(0, 0), "");          // fixed
  EXPECT_EQ(f.grid.GetItemText(1, 0), "");          // fixed column
  EXPECT_EQ(f.grid.GetItemText(1, 1), "abcde");     // scale-text length
  EXPECT_FALSE(f.grid.GetCell(1, 1)->wText.empty()); // converted like an edit
  EXPECT_EQ(f.grid.GetItemText(1, 2), "12.50");
  EXPECT_EQ(f.grid.GetItemInt(1, 2), 1250);
  // This is the position of kg in the list; the value attached to it is 2.
  EXPECT_EQ(f.grid.GetCurSelComboList(1, 3), 1);
  EXPECT_EQ(f.grid.GetItemText(1, 4), "keep");       // read-only column
  EXPECT_TRUE(f.grid.GetModified(1, 1));
  EXPECT_TRUE(f.grid.GetModified(1, 2));
  EXPECT_TRUE(f.grid.GetModified());
  EXPECT_FALSE(f.grid.GetModified(1, 4));

  // Values the cell could not hold are refused cell by cell.
  f.grid.SetItemInt(2, 2, 5);
  // 100.00 becomes 10000 hundredths, above the limit of 9999, and ton is not in the combo's list.
  // With no field stored the paste reports failure.
  EXPECT_FALSE(f.grid.PasteTextToGrid(CCellID(2, 2), "100.00\tton"));
  EXPECT_FALSE(f.grid.PasteTextToGrid(CCellID(2, 2), "-1"));
  EXPECT_FALSE(f.grid.PasteTextToGrid(CCellID(2, 2), "1.234"));
  EXPECT_FALSE(f.grid.PasteTextToGrid(CCellID(2, 2), "12x"));
  EXPECT_EQ(f.grid.GetItemText(2, 2), " 0.05");
  EXPECT_EQ(f.grid.GetCurSelComboList(2, 3), -1);

  f.grid.SetEditable(false);
  EXPECT_FALSE(f.grid.PasteTextToGrid(CCellID(3, 1), "zz"));
  EXPECT_EQ(f.grid.GetItemText(3, 1), "");
  EXPECT_FALSE(f.grid.PasteTextToGrid(CCellID(9, 9), "zz"));
}

TEST(GridClipboard, ParseItemIntFollowsTheCellsForm)
{
  CGridCell cell;
  // Limits are in the cell's smallest unit, so with one decimal they mean -50.0 and 999.9. The
  // field 12 becomes 120, -50.1 becomes -501 and is too low, and 1000 becomes 10000 and is too
  // high.
  cell.nMin = -500;
  cell.nMax = 9999;
  cell.nDecimals = 1;
  struct Case
  {
    const char* field;
    bool ok;
    int value;
  };
  const std::vector<Case> cases = {
      {"12", true, 120}, {" 1.5", true, 15}, {"-0.5", true, -5}, {"-50.1", false, 0}, {"1000", false, 0},
      {"", false, 0},    {".", false, 0},    {"1.", true, 10},   {"1,5", false, 0},   {"99999999999999", false, 0},
  };
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(CGridModel::ParseItemInt(c.field, cell, value), c.ok) << c.field;
    // The output is compared only after success; the zeros in the refused rows are fillers.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.field;
    }
  }
}
