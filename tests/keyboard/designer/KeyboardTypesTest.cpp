// Keyboard kinds: the built-in records and their tables, record lookup, key
// cell sizes, key numbers of buttons on every kind of keyboard, the first
// free touch-keyboard ID, the vocabulary texts and the LK print matrices.
#include "core/text/FixedText.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace keyboard_types_test {

std::unique_ptr<CKeyboard> KeyboardOf(int type, int id)
{
  const OVERLAY* record = CKeyboardTypes::FindDefault(type, id);
  EXPECT_NE(record, nullptr) << type << "/" << id;
  auto keyboard = std::make_unique<CKeyboard>();
  if (record)
    CKeyboardTypes::FillFromRecord(*keyboard, *record);
  keyboard->SetID(id);
  return keyboard;
}

// A button on the grid cell (column, row) of cells of the kind's size.
std::unique_ptr<CKeyButton> ButtonAt(int type, int id, int column, int row)
{
  const QSize cell = CKeyboardTypes::GetLogicalButtonSize(type, id);
  auto button = std::make_unique<CKeyButton>();
  button->SetRect(CRect(column * cell.width(), row * cell.height(), (column + 1) * cell.width(),
                        (row + 1) * cell.height()));
  return button;
}

TEST(KeyboardTypesRecords, FindDefaultMatchesTouchKindsOnTypeAndPhysicalOnesOnId)
{
  struct Case {
    int type;
    int id;
    const char* name; // null: no record
  };
  const Case cases[] = {
    {0, 123, "Dynamic Keys"},
    {0, 0, "Dynamic Keys"},
    {1, 7, "Static 24 Keys"},
    {2, 999999, "Static 5 Keys"},
    {3, 123, nullptr},
    {3, 1, nullptr},
    {3, 2, "65 Key Keyboard"},
    {3, 3, "117 Key Keyboard"},
    {3, 4, "20 Key Keyboard"},
    {3, 5, "TK 104 Key Keyboard"},
    {3, 6, "HN TK 80 Key Keyboard"},
    {3, 7, "Second TK 104 Key"},
    {3, 8, "LK 66 Key Keyboard"},
    {3, 9, "LK TK1 80 Key Keyboard"},
    {3, 10, "LK TK2 80 Key Keyboard"},
    {3, 11, "LK 84 Key Keyboard"},
    {4, 1, nullptr},
    {-1, 2, nullptr},
  };
  for (const Case& c : cases) {
    const OVERLAY* record = CKeyboardTypes::FindDefault(c.type, c.id);
    if (!c.name) {
      EXPECT_EQ(record, nullptr) << c.type << "/" << c.id;
      continue;
    }
    ASSERT_NE(record, nullptr) << c.type << "/" << c.id;
    EXPECT_STREQ(record->Name, c.name);
    EXPECT_EQ(record->Type, c.type);
  }
}

TEST(KeyboardTypesRecords, EachScaleFamilyOffersItsOwnKinds)
{
  struct Case {
    int family;
    std::size_t count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
    {SCALE_FAMILY_Q, 9, "65 Key Keyboard", "Second TK 104 Key"},
    {SCALE_FAMILY_HN, 9, "65 Key Keyboard", "Second TK 104 Key"},
    {SCALE_FAMILY_LK, 4, "LK 66 Key Keyboard", "LK TK2 80 Key Keyboard"},
    {7, 9, "65 Key Keyboard", "Second TK 104 Key"},
    {-1, 9, "65 Key Keyboard", "Second TK 104 Key"},
  };
  for (const Case& c : cases) {
    const auto table = CKeyboardTypes::GetDefaultKeyboardTBL(c.family);
    ASSERT_EQ(table.size(), c.count) << c.family;
    EXPECT_STREQ(table.front().Name, c.first) << c.family;
    EXPECT_STREQ(table.back().Name, c.last) << c.family;
  }
  EXPECT_EQ(CKeyboardTypes::GetMasterTBL().size(), 13u);
}

// Each record's key area holds exactly its keys, and a record with a button
// map numbers them 1..keys, each once, over its whole grid.
TEST(KeyboardTypesRecords, EveryKindNumbersEachOfItsKeysOnce)
{
  struct Expected {
    int type;
    int id;
    int keys; // keys the scale has
  };
  const Expected kinds[] = {{3, 2, 65}, {3, 3, 117}, {3, 4, 20},  {3, 5, 104}, {3, 6, 80}, {0, 1, 24}, {1, 2, 24},
                            {2, 3, 5},  {3, 7, 104}, {3, 8, 66},  {3, 11, 84}, {3, 9, 80}, {3, 10, 80}};
  for (const Expected& kind : kinds) {
    const OVERLAY* record = CKeyboardTypes::FindDefault(kind.type, kind.id);
    ASSERT_NE(record, nullptr);
    const int columns = record->EndColumn - record->StartColumn + 1;
    const int rows = record->EndRow - record->StartRow + 1;
    EXPECT_LE(record->EndColumn, record->HorizontalButtons - 1) << record->Name;
    EXPECT_LE(record->EndRow, record->VerticalButtons - 1) << record->Name;
    if (!record->ButtonMap) {
      EXPECT_EQ(columns * rows, kind.keys) << record->Name;
      EXPECT_EQ(record->KeysPerPage, kind.keys) << record->Name;
      continue;
    }
    std::multiset<int> numbers;
    for (UINT cell = 0; cell < static_cast<UINT>(columns * rows); ++cell) {
      const int key = record->ButtonMap(cell);
      if (key != -1)
        numbers.insert(key);
    }
    EXPECT_EQ(static_cast<int>(numbers.size()), kind.keys) << record->Name;
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size()) << record->Name;
    EXPECT_EQ(*numbers.begin(), columns * rows - record->KeysPerPage + 1) << record->Name;
    EXPECT_EQ(*numbers.rbegin(), record->KeysPerPage) << record->Name;
  }
}

TEST(KeyboardTypesRecords, FillFromRecordCopiesTheLayout)
{
  CKeyboard keyboard;
  CKeyboardTypes::FillFromRecord(keyboard, *CKeyboardTypes::FindDefault(0, 1));
  EXPECT_EQ(keyboard.GetDescription(), "Dynamic Keys");
  EXPECT_EQ(keyboard.GetMaxPages(), 2730);
  EXPECT_EQ(keyboard.GetButtonSize(), 1);
  EXPECT_FLOAT_EQ(keyboard.GetButtonWidth(), 17.45f);
  EXPECT_FLOAT_EQ(keyboard.GetButtonHeight(), 6.89f);
  EXPECT_FLOAT_EQ(keyboard.GetKeyboardWidth(), 218.6f);
  EXPECT_FLOAT_EQ(keyboard.GetTopMargin(), 13.4f);
  EXPECT_EQ(keyboard.GetStartRow(), 2);
  EXPECT_EQ(keyboard.GetEndColumn(), 7);
  EXPECT_EQ(keyboard.GetButtonMapFunct(), nullptr);

  CKeyboardTypes::FillFromRecord(keyboard, *CKeyboardTypes::FindDefault(3, 2));
  EXPECT_EQ(keyboard.GetButtonMapFunct(), &CKeyboard::ButtonMap65);
  EXPECT_FLOAT_EQ(keyboard.GetTabWidth(), 63.5f);
  EXPECT_EQ(keyboard.GetPullTabPos(), 4);
  EXPECT_EQ(keyboard.GetHorizontalButtonCount(), 13);
  EXPECT_EQ(keyboard.GetVerticalButtonCount(), 5);
}

TEST(KeyboardTypesRecords, GetKeysPerPageComesFromTheRecord)
{
  EXPECT_EQ(CKeyboardTypes::GetKeysPerPage(nullptr), 0);
  CKeyboard keyboard;
  keyboard.SetType(3);
  keyboard.SetID(8);
  EXPECT_EQ(CKeyboardTypes::GetKeysPerPage(&keyboard), 84);
  keyboard.SetID(12);
  EXPECT_EQ(CKeyboardTypes::GetKeysPerPage(&keyboard), 0);
  keyboard.SetType(2);
  EXPECT_EQ(CKeyboardTypes::GetKeysPerPage(&keyboard), 5);
}

TEST(KeyboardTypesRecords, LogicalButtonSizeOfEachKind)
{
  struct Case {
    int type;
    int id;
    int width;
    int height;
  };
  const Case cases[] = {
    {3, 5, 112, 56}, {3, 7, 112, 56}, {3, 8, 55, 44}, {3, 11, 55, 44}, {3, 2, 56, 56}, {3, 6, 56, 56},
    {3, 99, 56, 56}, {0, 1, 56, 28},  {1, 5, 56, 28}, {2, 3, 56, 56},  {2, 8, 56, 56}, {9, 5, 56, 56},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CKeyboardTypes::GetLogicalButtonSize(c.type, c.id), QSize(c.width, c.height)) << c.type << "/" << c.id;
}

TEST(KeyboardTypesRecords, The117KeyMarginCorrection)
{
  struct Case {
    int type;
    int id;
    float top;
    float bottom;
    float wantTop;
    float wantBottom;
  };
  const Case cases[] = {
    {3, 3, 1.0f, 5.0f, 4.0f, 14.0f}, // the 65-key margins on the 117-key keyboard
    {3, 3, 2.0f, 5.0f, 2.0f, 5.0f},
    {3, 3, 1.0f, 6.0f, 1.0f, 6.0f},
    {3, 2, 1.0f, 5.0f, 1.0f, 5.0f},
    {1, 3, 1.0f, 5.0f, 1.0f, 5.0f},
  };
  for (const Case& c : cases) {
    CKeyboard keyboard;
    keyboard.SetType(c.type);
    keyboard.SetID(c.id);
    keyboard.SetTopMargin(c.top);
    keyboard.SetBottomMargin(c.bottom);
    CKeyboardTypes::DR01564(keyboard);
    EXPECT_FLOAT_EQ(keyboard.GetTopMargin(), c.wantTop) << c.type << "/" << c.id;
    EXPECT_FLOAT_EQ(keyboard.GetBottomMargin(), c.wantBottom) << c.type << "/" << c.id;
  }
}

TEST(KeyboardTypesKeyNumbers, ActualKeyIndexOfButtonsOnEachKind)
{
  struct Case {
    const char* what;
    int type;
    int id;
    int column; // grid cell of the button
    int row;
    int page;
    int key;
  };
  const Case cases[] = {
    {"65 keys, top left", 3, 2, 0, 0, 0, 65},
    {"65 keys, bottom right", 3, 2, 12, 4, 0, 1},
    {"65 keys ignore the page", 3, 2, 0, 0, 3, 65},
    {"117 keys, second row", 3, 3, 0, 1, 0, 104},
    {"20 keys count down", 3, 4, 8, 0, 0, 20},
    {"20 keys, last", 3, 4, 12, 3, 0, 1},
    {"20 keys, left of the area", 3, 4, 7, 0, 0, -1},
    {"TK 104 counts up", 3, 5, 0, 0, 0, 1},
    {"TK 104, second column", 3, 5, 1, 0, 0, 2},
    {"TK 104, last", 3, 5, 7, 12, 0, 104},
    {"HN TK 80, second row", 3, 6, 0, 1, 0, 11},
    {"LK 66, first", 3, 8, 0, 0, 0, 84},
    {"LK 66, empty block", 3, 8, 6, 0, 0, -1},
    {"LK 66, row 3", 3, 8, 0, 3, 0, 48},
    {"LK 66, last", 3, 8, 11, 6, 0, 1},
    {"LK 84, cell 6", 3, 11, 6, 0, 0, 78},
    {"static 24, first", 1, 2, 4, 2, 0, 1},
    {"static 24, page 2", 1, 2, 4, 2, 1, 25},
    {"static 24, second row", 1, 2, 4, 3, 0, 5},
    {"static 24, last", 1, 2, 7, 7, 0, 24},
    {"static 24, above the area", 1, 2, 4, 1, 0, -1},
    {"static 24, beyond the area", 1, 2, 4, 8, 0, -1},
    {"dynamic, page 3", 0, 1, 5, 2, 2, 50},
    {"static 5, third", 2, 3, 2, 3, 0, 3},
    {"static 5, row above", 2, 3, 2, 2, 0, -1},
  };
  for (const Case& c : cases) {
    const auto keyboard = KeyboardOf(c.type, c.id);
    const auto button = ButtonAt(c.type, c.id, c.column, c.row);
    EXPECT_EQ(CKeyboardTypes::GetActualKeyIndex(keyboard.get(), *button, c.page), c.key) << c.what;
  }
}

TEST(KeyboardTypesKeyNumbers, NoKeyboardOrAButtonWithoutSizeHasNoKey)
{
  const auto button = ButtonAt(3, 2, 0, 0);
  EXPECT_EQ(CKeyboardTypes::GetActualKeyIndex(nullptr, *button, 0), -1);

  // A button less than one unit high or wide (as a damaged file may hold)
  // has a zero-sized whole-unit rectangle: the grid position would divide
  // by zero.
  const auto keyboard = KeyboardOf(1, 2);
  CKeyButton flat;
  flat.SetMinimumSize(QSize(0, 0));
  flat.SetRect(224.0, 56.0, 280.0, 56.5);
  ASSERT_EQ(flat.GetRect().Height(), 0);
  EXPECT_EQ(CKeyboardTypes::GetPhysicalKeyIndex(flat, 4), -1);
  EXPECT_EQ(CKeyboardTypes::GetActualKeyIndex(keyboard.get(), flat, 0), -1);
  const auto mapped = KeyboardOf(3, 2);
  CKeyButton thin;
  thin.SetMinimumSize(QSize(0, 0));
  thin.SetRect(56.0, 0.0, 56.9, 56.0);
  ASSERT_EQ(thin.GetRect().Width(), 0);
  EXPECT_EQ(CKeyboardTypes::GetActualKeyIndex(mapped.get(), thin, 0), -1);
}

TEST(KeyboardTypesKeyNumbers, FirstFreeTouchKeyboardId)
{
  struct Case {
    int type;
    int limit;
    std::vector<std::pair<int, int>> held; // (type, ID)
    int want;
  };
  const Case cases[] = {
    {0, 999999, {{0, 1}, {0, 2}, {0, 4}}, 3},
    {1, 3, {{1, 1}, {1, 2}}, -1},
    {3, 999999, {}, -1},
    {0, 999999, {}, 1},
    {2, 999999, {{0, 1}, {1, 2}, {2, 3}}, 4}, // one ID space for every touch type
    {0, 999999, {{3, 1}, {3, 2}}, 1},         // physical keyboards do not count
    {0, 1, {}, -1},
    {0, 2, {}, 1},
    {1, 4, {{0, 1}, {0, 2}, {0, 3}}, -1},
    {0, 999999, {{0, 2}, {0, 3}}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<CKeyboard>> owned;
    std::vector<const CKeyboard*> keyboards;
    for (const auto& [type, id] : c.held) {
      owned.push_back(std::make_unique<CKeyboard>());
      owned.back()->SetType(type);
      owned.back()->SetID(id);
      keyboards.push_back(owned.back().get());
    }
    EXPECT_EQ(CKeyboardTypes::Get1stFreeKeyboardID(c.type, c.limit, keyboards), c.want)
      << c.type << " limit " << c.limit;
  }
}

TEST(KeyboardTypesVocabulary, TextsOfValuesInAndOutsideTheTables)
{
  const std::string unreferenced = "Un-referenced Message String";
  EXPECT_EQ(CKeyboardTypes::GetKeyboardTypeStr(4), unreferenced);
  EXPECT_EQ(CKeyboardTypes::GetKeyboardTypeStr(-1), unreferenced);
  EXPECT_EQ(CKeyboardTypes::GetKeyboardFixedIDStr(1), unreferenced);
  EXPECT_EQ(CKeyboardTypes::GetKeyboardFixedIDStr(12), unreferenced);
  EXPECT_EQ(CKeyboardTypes::GetButtonSizeStr(5), unreferenced);
  EXPECT_EQ(CKeyboardTypes::GetAssignmentStr(99), "Unknown assignment (99)");
  EXPECT_EQ(CKeyboardTypes::GetAssignmentStr(73), "Unknown assignment (73)");
  EXPECT_EQ(CKeyboardTypes::GetAssignmentStr(-5), "Unknown assignment (-5)");
  EXPECT_EQ(CKeyboardTypes::GetAssignmentStr(INT_MIN), "Unknown assignment (-2147483648)");

  // Every value in the tables has a text of its own.
  for (int type = 0; type <= 3; ++type)
    EXPECT_NE(CKeyboardTypes::GetKeyboardTypeStr(type), unreferenced);
  for (int id = 2; id <= 11; ++id)
    EXPECT_NE(CKeyboardTypes::GetKeyboardFixedIDStr(id), unreferenced);
  for (int size = 0; size <= 4; ++size)
    EXPECT_NE(CKeyboardTypes::GetButtonSizeStr(size), unreferenced);
  std::set<std::string> assignments;
  for (int code = 0; code <= CKeyboardTypes::kLastAssignment; ++code) {
    const std::string text = CKeyboardTypes::GetAssignmentStr(code);
    EXPECT_EQ(text.find("Unknown"), std::string::npos) << code;
    assignments.insert(text);
  }
  EXPECT_EQ(assignments.size(), static_cast<std::size_t>(CKeyboardTypes::kLastAssignment + 1));

  EXPECT_EQ(CKeyboardTypes::GetKeyboardDefStr(8, 3), CKeyboardTypes::GetKeyboardFixedIDStr(8));
  EXPECT_EQ(CKeyboardTypes::GetKeyboardDefStr(8, 1), CKeyboardTypes::GetKeyboardTypeStr(1));
  EXPECT_EQ(CKeyboardTypes::GetKeyboardDefStr(1, 0), CKeyboardTypes::GetKeyboardTypeStr(0));
}

TEST(KeyboardTypesVocabulary, WhatEachAssignmentDoesWithData)
{
  const std::set<int> withData{1, 2, 3, 4, 18, 20, 29, 63, 69, 72};
  for (int code = -1; code <= 256; ++code) {
    EXPECT_EQ(CKeyboardTypes::CanUseData(code), withData.count(code) == 1) << code;
    EXPECT_EQ(CKeyboardTypes::GetDataDefault(code), code == 1 || code == 3 ? 1 : 0) << code;
    EXPECT_EQ(CKeyboardTypes::IsUndefined(code), code == 0 || code == 255) << code;
  }
}

TEST(KeyboardTypesPrinting, LKMatrixPlacesAndOffsets)
{
  struct Case {
    bool lk66;
    int key;
    WORD matrix;
    int y; // -1: no offset
  };
  const Case cases[] = {
    {true, 84, 0x0000, 8},   {true, 55, 0x0302, 29},  {true, 72, 0x0600, 18}, {true, 7, 0x0605, 76},
    {true, 78, 0xFFFF, -1},  {true, 1, 0xFFFF, -1},   {true, 0, 0xFFFF, -1},  {false, 30, 0x0000, 54},
    {false, 1, 0x0205, 58},  {false, 13, 0x0203, 54}, {false, 7, 0xFFFF, -1}, {false, 31, 0xFFFF, -1},
  };
  for (const Case& c : cases) {
    const WORD matrix = c.lk66 ? CKeyboardTypes::GetNormalisedLK66Matrix(c.key)
                               : CKeyboardTypes::GetNormalisedLK84Matrix(c.key);
    EXPECT_EQ(matrix, c.matrix) << c.key;
    const QPoint* offset =
      c.lk66 ? CKeyboardTypes::GetLK66PrintOffset(matrix) : CKeyboardTypes::GetLK84PrintOffset(matrix);
    if (c.y < 0) {
      EXPECT_EQ(offset, nullptr) << c.key;
      continue;
    }
    ASSERT_NE(offset, nullptr) << c.key;
    EXPECT_EQ(*offset, QPoint(0, c.y)) << c.key;
  }
}

} // namespace keyboard_types_test

namespace keyboard_types_test {

// The keys of a page's buttons on the given page.
std::multiset<int> KeysOf(const CKeyboard& keyboard, const CKeyboardEditor& page, int pageNumber)
{
  std::multiset<int> keys;
  for (int i = 0; i < page.GetObjectCount(); ++i) {
    const auto* button = dynamic_cast<const CKeyButton*>(page.GetObject(i));
    EXPECT_NE(button, nullptr);
    if (button)
      keys.insert(CKeyboardTypes::GetActualKeyIndex(&keyboard, *button, pageNumber));
  }
  return keys;
}

TEST(KeyboardTypesCreate, EveryKindWithItsDefaultButtons)
{
  struct Case {
    std::size_t index;
    int buttons; // with default buttons
  };
  const Case cases[] = {{0, 65}, {1, 117}, {2, 20}, {3, 104}, {4, 80}, {5, 0},  {6, 24},
                        {7, 5},  {8, 104}, {9, 66}, {10, 84}, {11, 80}, {12, 80}};
  const KeyboardEditorSetup setup;
  for (const Case& c : cases) {
    const OVERLAY& record = CKeyboardTypes::GetMasterTBL()[c.index];
    for (const bool withButtons : {true, false}) {
      const std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(c.index, withButtons, setup);
      ASSERT_NE(keyboard, nullptr) << record.Name;
      EXPECT_EQ(keyboard->GetDescription(), record.Name);
      EXPECT_EQ(keyboard->GetID(), record.ID);
      EXPECT_EQ(keyboard->GetType(), record.Type);
      ASSERT_EQ(keyboard->GetPageCount(), 1) << record.Name;
      const CKeyboardEditor* page = keyboard->GetPage(0);
      EXPECT_FALSE(page->IsModified()) << record.Name;
      EXPECT_EQ(page->GetObjectCount(), withButtons ? c.buttons : 0) << record.Name;
      if (!withButtons || c.buttons == 0)
        continue;
      // Every button has a key of its own, 1 up to the key count of the grid.
      const std::multiset<int> keys = KeysOf(*keyboard, *page, 0);
      EXPECT_EQ(keys.count(-1), 0u) << record.Name;
      EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), keys.size()) << record.Name;
      EXPECT_EQ(*keys.rbegin(), record.KeysPerPage) << record.Name;
    }
  }
  EXPECT_EQ(CKeyboardTypes::CreateKeyboard(13, true, setup), nullptr);
}

TEST(KeyboardTypesCreate, ByTypeAndIdKeepsTheGivenId)
{
  struct Case {
    int type;
    int id;
    const char* name; // null: none made
    int buttons;
  };
  const Case cases[] = {
    {0, 42, "Dynamic Keys", 0},     {1, 9, "Static 24 Keys", 24}, {2, 1, "Static 5 Keys", 5},
    {3, 8, "LK 66 Key Keyboard", 66}, {3, 12, nullptr, 0},        {3, 1, nullptr, 0},
    {5, 1, nullptr, 0},
  };
  const KeyboardEditorSetup setup;
  for (const Case& c : cases) {
    const std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(c.type, c.id, true, setup);
    if (!c.name) {
      EXPECT_EQ(keyboard, nullptr) << c.type << "/" << c.id;
      continue;
    }
    ASSERT_NE(keyboard, nullptr) << c.type << "/" << c.id;
    EXPECT_EQ(keyboard->GetDescription(), c.name);
    EXPECT_EQ(keyboard->GetID(), c.id);
    EXPECT_EQ(keyboard->GetPage(0)->GetObjectCount(), c.buttons);
  }
}

TEST(KeyboardTypesCreate, TheTopLeftKeyOfThe65KeyKeyboardIs65)
{
  const std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(3, 2, true, {});
  const CKeyboardEditor* page = keyboard->GetPage(0);
  const auto* first = dynamic_cast<const CKeyButton*>(page->GetObject(0));
  const auto* last = dynamic_cast<const CKeyButton*>(page->GetObject(64));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(first->GetRect(), CRect(0, 0, 56, 56));
  EXPECT_EQ(last->GetRect(), CRect(672, 224, 728, 280));
  EXPECT_EQ(CKeyboardTypes::GetActualKeyIndex(keyboard.get(), *first, 0), 65);
  EXPECT_EQ(CKeyboardTypes::GetActualKeyIndex(keyboard.get(), *last, 0), 1);
}

TEST(KeyboardTypesCreate, TheLK66KeyboardLeavesItsTopRightBlockEmpty)
{
  const std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(3, 8, true, {});
  const CKeyboardEditor* page = keyboard->GetPage(0);
  ASSERT_EQ(page->GetObjectCount(), 66);
  for (int i = 0; i < page->GetObjectCount(); ++i) {
    const CRect rect = page->GetObject(i)->GetRect();
    EXPECT_EQ(rect.Width(), 55);
    EXPECT_EQ(rect.Height(), 44);
    const int column = rect.left / 55;
    const int row = rect.top / 44;
    EXPECT_FALSE(column >= 6 && row <= 2) << column << "," << row;
  }
  // The numbers count down over the empty cells: row 0 holds 84 to 79, row 1 72 down.
  const auto* rowOneFirst = dynamic_cast<const CKeyButton*>(page->GetObject(6));
  ASSERT_NE(rowOneFirst, nullptr);
  EXPECT_EQ(rowOneFirst->GetRect(), CRect(0, 44, 55, 88));
  EXPECT_EQ(CKeyboardTypes::GetActualKeyIndex(keyboard.get(), *rowOneFirst, 0), 72);
}

TEST(KeyboardTypesCreate, PageEditorOfEachKindAndFamily)
{
  struct Case {
    int type;
    int id;
    int family;
    bool made;
  };
  const Case cases[] = {
    {0, 77, SCALE_FAMILY_Q, true},  {1, 2, SCALE_FAMILY_HN, true}, {2, 3, SCALE_FAMILY_Q, true},
    {0, 77, SCALE_FAMILY_LK, false}, {3, 2, SCALE_FAMILY_Q, true},  {3, 2, SCALE_FAMILY_LK, false},
    {3, 8, SCALE_FAMILY_Q, false},   {3, 8, SCALE_FAMILY_LK, true}, {3, 11, SCALE_FAMILY_LK, true},
    {3, 12, SCALE_FAMILY_LK, false},
  };
  for (const Case& c : cases) {
    CKeyboard keyboard;
    keyboard.SetType(c.type);
    keyboard.SetID(c.id);
    KeyboardEditorSetup setup;
    setup.ScaleFamily = c.family;
    EXPECT_EQ(CKeyboardTypes::CreateKeyboardEditor(keyboard, setup) != nullptr, c.made)
      << c.type << "/" << c.id << " family " << c.family;
  }
}

TEST(KeyboardTypesCreate, PageEditorGeometryFromTheRecord)
{
  KeyboardEditorSetup setup;
  setup.Zoom = 1.5;
  const std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(1, 2, false, setup);
  keyboard->SetBackgroundColour(0x00FF00);
  const std::unique_ptr<CKeyboardEditor> page = CKeyboardTypes::CreateKeyboardEditor(*keyboard, setup);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetPhysicalButtonSize(), QSize(56, 28));
  EXPECT_EQ(page->GetGridSize(), QSize(56, 28));
  EXPECT_EQ(page->GetPhysicalKeyboardSize(), QSize(13 * 56, 8 * 28));
  EXPECT_EQ(page->GetVirtualSize(), QSize(13 * 56, 8 * 28));
  EXPECT_EQ(page->GetButtonArea(), CRect(224, 56, 448, 224));
  int left = 0, top = 0, right = 0, bottom = 0;
  page->GetMargins(left, top, right, bottom);
  EXPECT_EQ(left, 224);
  EXPECT_EQ(top, 56);
  EXPECT_EQ(right, (13 - 7 - 2) * 56);
  EXPECT_EQ(bottom, (8 - 7 - 2) * 28);
  EXPECT_EQ(page->GetRestraints(), RESTRAIN_MARGINS);
  EXPECT_EQ(page->GetBackgroundColor(), 0x00FF00u);
  EXPECT_DOUBLE_EQ(page->GetZoom(), 1.5);
}

TEST(KeyboardTypesCreate, TheFirstButtonOfTheSecondStatic24PageIsKey25)
{
  const KeyboardEditorSetup setup;
  const std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(1, 2, true, setup);
  std::unique_ptr<CKeyboardEditor> second = CKeyboardTypes::CreateKeyboardEditor(*keyboard, setup);
  CKeyboardTypes::SetupButtons(*keyboard, *second);
  const CKeyboardEditor* page = keyboard->AddTailPage(std::move(second));
  const auto* first = dynamic_cast<const CKeyButton*>(page->GetObject(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CKeyboardTypes::GetActualKeyIndex(keyboard.get(), *first, 1), 25);
  const std::multiset<int> keys = KeysOf(*keyboard, *page, 1);
  EXPECT_EQ(*keys.begin(), 25);
  EXPECT_EQ(*keys.rbegin(), 48);
}

keyboard::KEYSTRUC Key(BYTE type, ULONGLONG value, const char* lot = "", ULONGLONG gtin = 0)
{
  keyboard::KEYSTRUC key{};
  key.Type = type;
  key.Val = value;
  CopyFixedText(key.LotNumber, lot);
  key.GTIN = gtin;
  return key;
}

TEST(KeyboardTypesCreate, SetupButtonsTakesKeyRecordsByKeyNumber)
{
  const KeyboardEditorSetup setup;
  const std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(3, 2, false, setup);
  CKeyboardEditor* page = keyboard->GetPage(0);
  std::vector<keyboard::KEYSTRUC> keys(66, Key(9, 9));
  keys[65] = Key(1, 1234567890123ULL);     // the top left key
  keys[64] = Key(255, 5);                  // an unused position
  keys[1] = Key(29, 7, "LOT-1", 12345678901234ULL);
  keys[0] = Key(2, 99);                    // never a key
  CKeyboardTypes::SetupButtons(*keyboard, *page, keys, 65);
  ASSERT_EQ(page->GetObjectCount(), 65);
  const auto* topLeft = dynamic_cast<const CKeyButton*>(page->GetObject(0));
  const auto* second = dynamic_cast<const CKeyButton*>(page->GetObject(1));
  const auto* last = dynamic_cast<const CKeyButton*>(page->GetObject(64));
  ASSERT_TRUE(topLeft && second && last);
  EXPECT_EQ(topLeft->GetAssignType(), 1);
  EXPECT_EQ(topLeft->GetValue(), 1234567890123LL);
  EXPECT_EQ(second->GetAssignType(), 0);
  EXPECT_EQ(second->GetValue(), 5);
  EXPECT_EQ(last->GetAssignType(), 29);
  EXPECT_EQ(last->GetLotNumber(), "LOT-1");
  EXPECT_EQ(last->GetGTIN(), 12345678901234LL);
}

TEST(KeyboardTypesCreate, SetupButtonsNeverReadsPastTheKeysGiven)
{
  struct Case {
    std::size_t held; // key records the caller holds
    int count;        // the count it claims
    int filled;       // buttons that get a record
  };
  const Case cases[] = {{66, 65, 65}, {66, 10, 10}, {11, 65, 10}, {1, 65, 0}, {0, 65, 0}, {66, 0, 0}, {66, -3, 0}};
  for (const Case& c : cases) {
    const std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(3, 5, false, {});
    CKeyboardEditor* page = keyboard->GetPage(0);
    // Heap storage of exactly the records held, so a read past it is caught.
    auto storage = std::make_unique<keyboard::KEYSTRUC[]>(c.held);
    for (std::size_t i = 0; i < c.held; ++i)
      storage[i] = Key(3, i);
    CKeyboardTypes::SetupButtons(*keyboard, *page, std::span<const keyboard::KEYSTRUC>(storage.get(), c.held),
                                 c.count);
    ASSERT_EQ(page->GetObjectCount(), 104);
    int filled = 0;
    for (int i = 0; i < page->GetObjectCount(); ++i) {
      const auto* button = dynamic_cast<const CKeyButton*>(page->GetObject(i));
      ASSERT_NE(button, nullptr);
      if (button->GetAssignType() == 3) {
        ++filled;
        EXPECT_EQ(button->GetValue(), i + 1); // TK keys count up from 1
      }
    }
    EXPECT_EQ(filled, c.filled) << c.held << " held, count " << c.count;
  }
}

} // namespace keyboard_types_test
