// What the on-screen keys show for the scale's layouts, the recorded line of
// a press, where the keys sit and which numbers they send.
#include "servicetool/remote/KeyLegendTables.h"
#include "servicetool/remote/KeyLegends.h"
#include "servicetool/remote/KeyboardGeometry.h"
#include "servicetool/remote/TouchKeyTable.h"
#include "servicetool/remote/VirtualKey.h"

#include <gtest/gtest.h>

namespace {

// Legends "M<key>/<column>" and "S<key>/<column>" everywhere.
KeyLegendTables klgNamedTables()
{
  // Each legend spells out its own table, row and column, so a caption in a result shows which
  // cell was read: "M13/12" can only have come from managerLegends[13][12].
  KeyLegendTables tables;
  // Row index and key number are the same here. Row 0 is filled as well, so a lookup that is off
  // by one gives a wrong text instead of an empty one.
  for (int key = 0; key < KeyLegendTables::keyRows; ++key) {
    // The two tables have different column counts, so each needs its own bound.
    for (int c = 0; c < KeyLegendTables::managerColumns; ++c)
      tables.managerLegends[key][c] = QStringLiteral("M%1/%2").arg(key).arg(c);
    for (int c = 0; c < KeyLegendTables::salesColumns; ++c)
      tables.salesLegends[key][c] = QStringLiteral("S%1/%2").arg(key).arg(c);
  }
  return tables;
}

// The two flags default to false, so a case that names just two numbers describes the plain
// keyboard. The manager layout comes first, the sales layout second.
KeyboardLayouts klgLayouts(int manager, int sales, bool touch = false, bool lk = false)
{
  KeyboardLayouts layouts;
  layouts.managerLayout = manager;
  layouts.salesLayout = sales;
  layouts.touchscreenKeyboard = touch;
  layouts.lkFamily = lk;
  return layouts;
}

// Several rows sit on both sides of a limit, so a shift by one key fails: in manager layout 12 key
// 13 is hidden and 14 shown, in layout 7 key 44 has the Symbol face and 45 Arial, in layout 9 key
// 58 is Arial and 59 QuranStandard.
TEST(KeyLegendsTest, MainKeysFollowModeAndLayout)
{
  const KeyLegendTables tables = klgNamedTables();
  struct Case
  {
    int key;
    KeyboardMode mode;
    KeyboardLayouts layouts;
    // Independent of the caption: a hidden key such as 13 in manager layout 12 still gets its
    // legend text.
    bool visible;
    LegendFace face;
    // Written as QString() where no legend is expected. Qt compares a null and an empty string as
    // equal, so either one passes.
    QString caption;
  };
  // Both layouts are given in each case, but the mode decides which one counts. Manager layout 9
  // with sales layout 7 shows key 1, although sales layout 7 hides that key in sales mode.
  const Case cases[] = {
      {1, KeyboardMode::Manager, klgLayouts(0, 0), true, LegendFace::Arial, QStringLiteral("M1/0")},
      {65, KeyboardMode::Manager, klgLayouts(0, 0), true, LegendFace::Arial, QStringLiteral("M65/0")},
      {13, KeyboardMode::Manager, klgLayouts(12, 0), false, LegendFace::Arial, QStringLiteral("M13/12")},
      {14, KeyboardMode::Manager, klgLayouts(12, 0), true, LegendFace::Arial, QStringLiteral("M14/12")},
      {16, KeyboardMode::Manager, klgLayouts(12, 0), true, LegendFace::Symbol, QStringLiteral("M16/12")},
      {44, KeyboardMode::Manager, klgLayouts(7, 0), true, LegendFace::Symbol, QStringLiteral("M44/7")},
      {45, KeyboardMode::Manager, klgLayouts(7, 0), true, LegendFace::Arial, QStringLiteral("M45/7")},
      {34, KeyboardMode::Manager, klgLayouts(2, 0), true, LegendFace::Symbol, QStringLiteral("M34/2")},
      {59, KeyboardMode::Manager, klgLayouts(9, 0), true, LegendFace::QuranStandard, QStringLiteral("M59/9")},
      {58, KeyboardMode::Manager, klgLayouts(9, 0), true, LegendFace::Arial, QStringLiteral("M58/9")},
      {1, KeyboardMode::Manager, klgLayouts(14, 0), false, LegendFace::QuranStandard, QStringLiteral("M1/14")},
      {10, KeyboardMode::Manager, klgLayouts(4, 0), true, LegendFace::QuranStandard, QStringLiteral("M10/4")},
      {1, KeyboardMode::Manager, klgLayouts(9, 7), true, LegendFace::QuranStandard, QStringLiteral("M1/9")},
      // Sales: always the Latin face, top row hidden in layouts 6 to 8.
      {1, KeyboardMode::Sales, klgLayouts(12, 7), false, LegendFace::Arial, QStringLiteral("S1/7")},
      {14, KeyboardMode::Sales, klgLayouts(12, 7), true, LegendFace::Arial, QStringLiteral("S14/7")},
      {1, KeyboardMode::Sales, klgLayouts(2, 9), true, LegendFace::Arial, QStringLiteral("S1/9")},
      {20, KeyboardMode::Sales, klgLayouts(0, 3, true), true, LegendFace::Arial, QString()},
      // Layouts past the tables (the scale reports up to "Z"): no legend.
      {20, KeyboardMode::Manager, klgLayouts(19, 0), true, LegendFace::Arial, QString()},
      {20, KeyboardMode::Manager, klgLayouts(35, 0), true, LegendFace::Arial, QString()},
      {20, KeyboardMode::Sales, klgLayouts(0, 10), true, LegendFace::Arial, QString()},
  };
  for (const Case& c : cases) {
    const MainKeyLegend legend = KeyLegends::mainKeyLegend(c.key, c.mode, c.layouts, tables);
    SCOPED_TRACE(qPrintable(QStringLiteral("key %1 layouts %2/%3").arg(c.key).arg(c.layouts.managerLayout).arg(c.layouts.salesLayout)));
    EXPECT_EQ(legend.visible, c.visible);
    EXPECT_EQ(legend.face, c.face);
    EXPECT_EQ(legend.caption, c.caption);
  }
}

// The size depends on the text and the face together. "Y" gets 9 in QuranStandard but 48 in Arial,
// while "7" gets 13 in both. Letter case matters too: "Y" in Arial is 48, "y" is 15.
TEST(KeyLegendsTest, CaptionSizes)
{
  struct Case
  {
    QString caption;
    LegendFace face;
    // Empty when there is no caption, which is different from a size of 0.
    std::optional<int> size;
  };
  const Case cases[] = {
      {QString(), LegendFace::Arial, std::nullopt},
      {QStringLiteral("7"), LegendFace::Arial, 13},
      {QStringLiteral("7"), LegendFace::QuranStandard, 13},
      {QStringLiteral("00"), LegendFace::Arial, 13},
      {QStringLiteral("+"), LegendFace::Arial, 16},
      {QStringLiteral("-"), LegendFace::QuranStandard, 16},
      {QStringLiteral("Y"), LegendFace::QuranStandard, 9},
      {QStringLiteral("Y"), LegendFace::Arial, 48},
      {QStringLiteral("x"), LegendFace::Symbol, 24},
      {QStringLiteral("X"), LegendFace::Arial, 15},
      {QStringLiteral("y"), LegendFace::Arial, 15},
      {QStringLiteral("Clr"), LegendFace::Arial, 15},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyLegends::mainCaptionSize(c.caption, c.face), c.size) << qPrintable(c.caption);
}

// A fixed key's index is added to 66 to find its sales row: index 0 reads row 66, index 1 row 67
// and index 19 row 85.
TEST(KeyLegendsTest, FixedKeysUseSalesRowsFrom66)
{
  // Only three cells are filled, all in column 2. The layouts below are manager 5 and sales 2, so
  // a lookup that used the manager layout would find nothing.
  KeyLegendTables tables;
  tables.salesLegends[66][2] = QStringLiteral("7");
  tables.salesLegends[67][2] = QStringLiteral("Enter");
  tables.salesLegends[85][2] = QStringLiteral("Tare");
  EXPECT_EQ(KeyLegends::fixedKeyLegend(0, klgLayouts(5, 2), tables).pointSize, 13);
  EXPECT_EQ(KeyLegends::fixedKeyLegend(1, klgLayouts(5, 2), tables).pointSize, 9);
  const FixedKeyLegend last = KeyLegends::fixedKeyLegend(19, klgLayouts(5, 2), tables);
  EXPECT_EQ(last.caption, QStringLiteral("Tare"));
  EXPECT_EQ(last.pointSize, 7);
  // Index 2 leads to row 68, which was left blank, so there is no point size.
  EXPECT_EQ(KeyLegends::fixedKeyLegend(2, klgLayouts(5, 2), tables).pointSize, std::nullopt);
  // Sales layout 12 lies past the table's columns; the answer is an empty caption, not a read
  // outside the array.
  EXPECT_TRUE(KeyLegends::fixedKeyLegend(0, klgLayouts(0, 12), tables).caption.isEmpty());
}

// The LK columns follow the ordinary ones. Manager layout n reads column 15 + n, so layout 3 gives
// "M18/18" for key 18, and sales layout n reads column 9 + n, so layout 0 gives "S1/9".
TEST(KeyLegendsTest, LkKeysUseTheirOwnColumns)
{
  const KeyLegendTables tables = klgNamedTables();
  struct Case
  {
    int key;
    KeyboardMode mode;
    KeyboardLayouts layouts;
    QString caption;
    // Some manager keys have a descriptive text; keys 30 and 84 and the sales keys here fall back
    // to their number. It does not depend on the layout, so it remains when the legend is gone.
    QString toolTip;
  };
  const Case cases[] = {
      {1, KeyboardMode::Manager, klgLayouts(0, 0), QStringLiteral("M1/15"), QStringLiteral("Products")},
      {18, KeyboardMode::Manager, klgLayouts(3, 0), QStringLiteral("M18/18"), QStringLiteral("Diagnostics (Service Mode)")},
      {30, KeyboardMode::Manager, klgLayouts(0, 0), QStringLiteral("M30/15"), QStringLiteral("30")},
      {84, KeyboardMode::Manager, klgLayouts(1, 0), QStringLiteral("M84/16"), QStringLiteral("84")},
      {1, KeyboardMode::Sales, klgLayouts(0, 0), QStringLiteral("S1/9"), QStringLiteral("1")},
      // Past the LK columns: no legend, the tooltip stays.
      {2, KeyboardMode::Manager, klgLayouts(4, 0), QString(), QStringLiteral("Grand Totals (X)")},
      {2, KeyboardMode::Sales, klgLayouts(0, 1), QString(), QStringLiteral("2")},
  };
  for (const Case& c : cases) {
    const LkKeyLegend legend = KeyLegends::lkKeyLegend(c.key, c.mode, c.layouts, tables);
    EXPECT_EQ(legend.caption, c.caption) << c.key;
    EXPECT_EQ(legend.toolTip, c.toolTip) << c.key;
  }
}

// The number is padded to at least two digits, so 5 becomes "05" and 105 stays as it is. Two tabs,
// a semicolon and the legend follow when there is one. The semicolon makes the legend a comment
// when the line is played back.
TEST(KeyLegendsTest, RecordedLines)
{
  KeyLegendTables tables;
  tables.managerLegends[23][0] = QStringLiteral("Clr");
  // The same key has a second legend in column 15, so the two cases for key 23 show that the LK
  // flag picks the column: "Clr" without it, "Void" with it.
  tables.managerLegends[23][15] = QStringLiteral("Void");
  tables.salesLegends[105][9] = QStringLiteral("Ham");
  struct Case
  {
    int key;
    KeyboardMode mode;
    KeyboardLayouts layouts;
    // No value means that nothing may be written. That differs from an empty cell inside the
    // table, as for key 5, where the line is written without a legend.
    std::optional<QString> line;
  };
  const Case cases[] = {
      {23, KeyboardMode::Manager, klgLayouts(0, 0), QStringLiteral("key = 23\t\t; Clr\r\n")},
      {23, KeyboardMode::Manager, klgLayouts(0, 0, false, true), QStringLiteral("key = 23\t\t; Void\r\n")},
      {5, KeyboardMode::Manager, klgLayouts(0, 0), QStringLiteral("key = 05\r\n")},
      {105, KeyboardMode::Sales, klgLayouts(0, 0, false, true), QStringLiteral("key = 105\t\t; Ham\r\n")},
      {255, KeyboardMode::Sales, klgLayouts(0, 0), QStringLiteral("key = 255\r\n")},
      // The column lies outside the table: not recorded.
      {23, KeyboardMode::Manager, klgLayouts(4, 0, false, true), std::nullopt},
      {23, KeyboardMode::Manager, klgLayouts(19, 0), std::nullopt},
      {23, KeyboardMode::Sales, klgLayouts(0, 1, false, true), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyLegends::recordedKeyLine(c.key, c.mode, c.layouts, tables), c.line) << c.key;
}

// Keys are 640 apart and 625 wide, which leaves a gap of 15. Index 13 starts the second row, 360
// further down.
TEST(KeyboardGeometryTest, MainKeyboardRows)
{
  EXPECT_EQ(KeyboardGeometry::mainKeyRect(0), QRectF(60, 300, 625, 315));
  EXPECT_EQ(KeyboardGeometry::mainKeyRect(1), QRectF(700, 300, 625, 315));
  EXPECT_EQ(KeyboardGeometry::mainKeyRect(13), QRectF(60, 660, 625, 315));
  // The wide key spans two steps of 640, so it takes the place of index 61, which therefore has a
  // null rectangle.
  EXPECT_EQ(KeyboardGeometry::mainKeyRect(60).width(), 1280);
  EXPECT_TRUE(KeyboardGeometry::mainKeyRect(61).isNull());
  // The wide key ends where the next one begins.
  EXPECT_EQ(KeyboardGeometry::mainKeyRect(60).right(), KeyboardGeometry::mainKeyRect(62).left());
  EXPECT_EQ(KeyboardGeometry::fixedKeyRect(6), QRectF(660, 900, 555, 555));
}

// The buttons are counted along rows of five, the codes down columns in steps of eight: code = 84
// + 8 * column + row. Button 6 is row 1, column 1 and gives 93; button 19 is row 3, column 4 and
// gives 119.
TEST(KeyboardGeometryTest, FixedKeyCodesAndButtons)
{
  struct Case
  {
    int button, code;
  };
  const Case cases[] = {{0, 84}, {1, 92}, {4, 116}, {5, 85}, {6, 93}, {19, 119}, {15, 87}};
  for (const Case& c : cases) {
    EXPECT_EQ(KeyboardGeometry::fixedKeyCode(c.button), c.code);
    // The way back from code to button must agree with the way there, so each pair is checked in
    // both directions.
    EXPECT_EQ(KeyboardGeometry::fixedKeyIndex(c.code), c.button);
  }
  // Codes that the formula does not reach. 88, 91 and 120 would need a row past 3, 124 and 127 a
  // sixth column, and 83 and 0 lie below the first code.
  for (int code : {83, 88, 91, 120, 124, 0, 127})
    EXPECT_FALSE(KeyboardGeometry::isFixedKeyCode(code)) << code;
}

// Numbers 1 to 84 fill seven rows of twelve places, of which 65 hold a key. The numbers stay tied
// to their places, so the gaps must not be closed up.
TEST(KeyboardGeometryTest, LkMatrix)
{
  int keys = 0;
  for (int n = 1; n <= 84; ++n)
    keys += KeyboardGeometry::lkKeyExists(n) ? 1 : 0;
  EXPECT_EQ(keys, 65);
  for (int n : {7, 12, 19, 36, 81, 0, 85})
    EXPECT_FALSE(KeyboardGeometry::lkKeyExists(n)) << n;
  EXPECT_EQ(KeyboardGeometry::lkKeyRect(1), QRectF(180, 150, 615, 285));
  // Key 78 has the zero-based place 77 = 6 * 12 + 5, hence five steps across and six down.
  EXPECT_EQ(KeyboardGeometry::lkKeyRect(78), QRectF(180 + 660 * 5, 150 + 310 * 6, 615, 285));
  // Key 43 is in column 6 of row 3 and belongs to a block with its own origin and a row step of
  // 420 instead of 310.
  EXPECT_EQ(KeyboardGeometry::lkKeyRect(43), QRectF(4440, 390, 615, 315));
  // The width 1275 is one step of 660 plus a key of 615, so key 80 also covers the place of number
  // 81, which has no key.
  EXPECT_EQ(KeyboardGeometry::lkKeyRect(80), QRectF(4440 + 660, 390 + 420 * 3, 1275, 315));
}

// The grid is 8 by 8 and a key may fill several cells. The search gives the lowest cell: key 105
// is found at 1 although the cell at (1, 1) holds it too. A position outside the grid gives no
// value, a key without a cell gives -1.
TEST(TouchKeyTableTest, CellsAndSearch)
{
  EXPECT_EQ(TouchKeyTable::keyAt(1, 1), 105);
  EXPECT_EQ(TouchKeyTable::keyAt(0, 7), 73);
  EXPECT_EQ(TouchKeyTable::keyAt(7, 7), 80);
  EXPECT_EQ(TouchKeyTable::keyAt(0, 8), std::nullopt);
  EXPECT_EQ(TouchKeyTable::keyAt(8, 0), std::nullopt);
  EXPECT_EQ(TouchKeyTable::keyAt(-1, 0), std::nullopt);
  EXPECT_EQ(TouchKeyTable::firstCellOf(105), 1);
  EXPECT_EQ(TouchKeyTable::firstCellOf(116), 48);
  EXPECT_EQ(TouchKeyTable::firstCellOf(1), -1);
}

// The keypad flag separates keys that share one Qt code: minus is 109 on the keypad and 189 on the
// main block. Return and Enter both become 13, and a key without a counterpart becomes 0.
TEST(VirtualKeyTest, QtKeysBecomeWindowsCodes)
{
  struct Case
  {
    int qtKey;
    bool keypad;
    int code;
  };
  const Case cases[] = {
      {Qt::Key_A, false, 65},      {Qt::Key_Z, false, 90},       {Qt::Key_0, false, 48},     {Qt::Key_1, true, 97},
      {Qt::Key_Return, false, 13}, {Qt::Key_Enter, true, 13},    {Qt::Key_Space, false, 32}, {Qt::Key_Left, false, 37},
      {Qt::Key_Up, false, 38},     {Qt::Key_Right, false, 39},   {Qt::Key_Home, false, 36},  {Qt::Key_End, false, 35},
      {Qt::Key_Insert, false, 45}, {Qt::Key_Backspace, false, 8}, {Qt::Key_F1, false, 112}, {Qt::Key_F3, false, 114},
      {Qt::Key_Control, false, 17}, {Qt::Key_Shift, false, 16},  {Qt::Key_Escape, false, 27}, {Qt::Key_Minus, true, 109},
      {Qt::Key_Minus, false, 189}, {Qt::Key_unknown, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKey::fromQtKey(c.qtKey, c.keypad), c.code) << c.qtKey;
}

} // namespace
