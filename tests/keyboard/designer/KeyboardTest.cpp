// Keyboards: map keys, kinds and numbering direction, the fixed numbering
// maps, pages and their ownership, the modified state of the pages and
// copies of a keyboard.
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardTypes.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

namespace keyboard_test {

TEST(KeyboardSettings, MaxPagesKeepsZeroAsOne)
{
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {5, 5}, {2730, 2730}};
  for (const auto& [given, kept] : cases) {
    CKeyboard keyboard;
    keyboard.SetMaxPages(given);
    EXPECT_EQ(keyboard.GetMaxPages(), kept) << given;
  }
  EXPECT_EQ(CKeyboard().GetMaxPages(), 1);
}

TEST(KeyboardSettings, MapKeyHoldsTheLow16BitsOfIdAndType)
{
  struct Case {
    int id;
    int type;
    DWORD key;
  };
  const Case cases[] = {
    {3, 3, 0x00030003u},       {0, 0, 0u},         {1, 1, 0x00010001u},           {999999, 0, 0x423F0000u},
    {0x12345, 0x10002, 0x23450002u}, {-1, 0, 0xFFFF0000u}, {0, -1, 0x0000FFFFu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CKeyboard::MakeKey(c.id, c.type), c.key) << c.id << "/" << c.type;
    CKeyboard keyboard;
    keyboard.SetID(c.id);
    keyboard.SetType(c.type);
    EXPECT_EQ(keyboard.MakeKey(), c.key) << c.id << "/" << c.type;
  }
}

TEST(KeyboardSettings, KindsAndNumberingDirection)
{
  struct Case {
    int type;
    int id;
    bool touch;
    bool tk;
    bool reversed;
  };
  const Case cases[] = {
    {3, 3, false, false, true}, {3, 5, false, true, false},  {3, 6, false, true, false}, {3, 7, false, true, false},
    {3, 9, false, true, false}, {3, 10, false, true, false}, {3, 2, false, false, true},  {3, 4, false, false, true},
    {3, 8, false, false, true}, {3, 11, false, false, true}, {0, 5, true, false, false},  {1, 3, true, false, false},
    {2, 9, true, false, false}, {0, 0, true, false, false},
  };
  for (const Case& c : cases) {
    CKeyboard keyboard;
    keyboard.SetType(c.type);
    keyboard.SetID(c.id);
    EXPECT_EQ(keyboard.IsTouchKeyboard(), c.touch) << c.type << "/" << c.id;
    EXPECT_EQ(CKeyboard::IsTouchKeyboard(c.type), c.touch) << c.type;
    EXPECT_EQ(keyboard.IsTKKeyboard(), c.tk) << c.type << "/" << c.id;
    EXPECT_EQ(keyboard.IsReversedNumbering(), c.reversed) << c.type << "/" << c.id;
  }
}

TEST(KeyboardSettings, GridCountsAndButtonBasedSize)
{
  CKeyboard keyboard;
  EXPECT_EQ(keyboard.GetColumnButtonCount(), 1); // -1 .. -1
  keyboard.SetStartColumn(2);
  keyboard.SetEndColumn(9);
  keyboard.SetStartRow(3);
  keyboard.SetEndRow(3);
  EXPECT_EQ(keyboard.GetColumnButtonCount(), 8);
  EXPECT_EQ(keyboard.GetRowButtonCount(), 1);
  keyboard.SetHorizontalButtonCount(13);
  keyboard.SetVerticalButtonCount(4);
  keyboard.SetButtonWidth(17.45f);
  keyboard.SetButtonHeight(13.97f);
  EXPECT_FLOAT_EQ(keyboard.GetButtonBasedWidth(), 13 * 17.45f);
  EXPECT_FLOAT_EQ(keyboard.GetButtonBasedHeight(), 4 * 13.97f);
  EXPECT_EQ(keyboard.GetBackgroundColour(), 0xCDFAFFu);
}

TEST(KeyboardButtonMaps, KeyNumbersOfGridPositions)
{
  struct Case {
    const char* map;
    BUTTONMAPFUNCT function;
    UINT cell;
    int key;
  };
  const Case cases[] = {
    {"66", &CKeyboard::ButtonMap66, 0, 84},         {"66", &CKeyboard::ButtonMap66, 5, 79},
    {"66", &CKeyboard::ButtonMap66, 6, -1},         {"66", &CKeyboard::ButtonMap66, 11, -1},
    {"66", &CKeyboard::ButtonMap66, 12, 72},        {"66", &CKeyboard::ButtonMap66, 18, -1},
    {"66", &CKeyboard::ButtonMap66, 23, -1},        {"66", &CKeyboard::ButtonMap66, 24, 60},
    {"66", &CKeyboard::ButtonMap66, 30, -1},        {"66", &CKeyboard::ButtonMap66, 35, -1},
    {"66", &CKeyboard::ButtonMap66, 36, 48},        {"66", &CKeyboard::ButtonMap66, 83, 1},
    {"66", &CKeyboard::ButtonMap66, 84, -1},        {"66", &CKeyboard::ButtonMap66, 0xFFFFFFFFu, -1},
    {"65", &CKeyboard::ButtonMap65, 0, 65},         {"65", &CKeyboard::ButtonMap65, 64, 1},
    {"65", &CKeyboard::ButtonMap65, 65, -1},        {"117", &CKeyboard::ButtonMap117, 0, 117},
    {"117", &CKeyboard::ButtonMap117, 116, 1},      {"117", &CKeyboard::ButtonMap117, 117, -1},
    {"84", &CKeyboard::ButtonMap84, 0, 84},         {"84", &CKeyboard::ButtonMap84, 6, 78},
    {"84", &CKeyboard::ButtonMap84, 83, 1},         {"84", &CKeyboard::ButtonMap84, 84, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.function(c.cell), c.key) << c.map << " cell " << c.cell;
}

TEST(KeyboardSettings, VirtualSizeOfTheLKKeyboardsIsTheirWholeGrid)
{
  CKeyboardEditor page;
  page.SetVirtualSize(QSize(300, 200));
  struct Case {
    int type;
    int id;
    QSize size;
  };
  const Case cases[] = {
    {3, 8, QSize(672, 392)}, {3, 11, QSize(672, 392)}, {3, 2, QSize(300, 200)},
    {1, 8, QSize(300, 200)}, {0, 11, QSize(300, 200)},
  };
  for (const Case& c : cases) {
    CKeyboard keyboard;
    keyboard.SetType(c.type);
    keyboard.SetID(c.id);
    keyboard.SetHorizontalButtonCount(12);
    keyboard.SetVerticalButtonCount(7);
    EXPECT_EQ(keyboard.GetVirtualSize(&page), c.size) << c.type << "/" << c.id;
  }
  CKeyboard touch;
  EXPECT_EQ(touch.GetVirtualSize(nullptr), QSize());
}

TEST(KeyboardPages, PagesByIndexAndTheCurrentPage)
{
  CKeyboard keyboard;
  EXPECT_EQ(keyboard.GetPageCount(), 0);
  EXPECT_EQ(keyboard.GetCurrentPage(), nullptr);
  EXPECT_EQ(keyboard.AddTailPage(nullptr), nullptr);
  EXPECT_EQ(keyboard.GetPageCount(), 0);

  CKeyboardEditor* first = keyboard.AddTailPage(std::make_unique<CKeyboardEditor>());
  CKeyboardEditor* second = keyboard.AddTailPage(std::make_unique<CKeyboardEditor>());
  EXPECT_EQ(keyboard.GetPageCount(), 2);
  EXPECT_EQ(keyboard.GetPage(0), first);
  EXPECT_EQ(keyboard.GetPage(1), second);
  EXPECT_EQ(keyboard.GetPage(2), nullptr);
  EXPECT_EQ(keyboard.GetPage(0xFFFF), nullptr);
  EXPECT_EQ(keyboard.GetCurrentPage(), first);
  keyboard.SetCurrentPageNum(1);
  EXPECT_EQ(keyboard.GetCurrentPage(), second);
  keyboard.SetCurrentPageNum(2);
  EXPECT_EQ(keyboard.GetCurrentPage(), nullptr);
}

TEST(KeyboardPages, RemovePageDeletesOnlyItsOwnPages)
{
  CKeyboard keyboard;
  QPointer<CKeyboardEditor> first = keyboard.AddTailPage(std::make_unique<CKeyboardEditor>());
  QPointer<CKeyboardEditor> second = keyboard.AddTailPage(std::make_unique<CKeyboardEditor>());
  keyboard.SetCurrentPageNum(1);

  CKeyboardEditor foreign;
  EXPECT_FALSE(keyboard.RemovePage(&foreign));
  EXPECT_FALSE(keyboard.RemovePage(nullptr));
  EXPECT_EQ(keyboard.GetPageCount(), 2);
  EXPECT_FALSE(first.isNull());
  EXPECT_FALSE(second.isNull());

  EXPECT_TRUE(keyboard.RemovePage(first));
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(keyboard.GetPageCount(), 1);
  EXPECT_EQ(keyboard.GetPage(0), second.data());
  // The current page number is the caller's to mend.
  EXPECT_EQ(keyboard.GetCurrentPageNum(), 1);
  EXPECT_EQ(keyboard.GetCurrentPage(), nullptr);
  EXPECT_FALSE(keyboard.RemovePage(first));
}

TEST(KeyboardPages, ModifiedWhenAnyPageIs)
{
  CKeyboard keyboard;
  EXPECT_FALSE(keyboard.IsModified());
  CKeyboardEditor* first = keyboard.AddTailPage(std::make_unique<CKeyboardEditor>());
  CKeyboardEditor* second = keyboard.AddTailPage(std::make_unique<CKeyboardEditor>());
  keyboard.SetModified(FALSE);
  EXPECT_FALSE(keyboard.IsModified());
  second->SetModified(TRUE);
  EXPECT_TRUE(keyboard.IsModified());
  keyboard.SetModified(FALSE);
  EXPECT_FALSE(second->IsModified());
  keyboard.SetModified(TRUE);
  EXPECT_TRUE(first->IsModified());
  EXPECT_TRUE(second->IsModified());
}

// Every setting a copy takes, each set to a value no other setting has.
struct Setting {
  const char* name;
  std::function<void(CKeyboard&)> set;
  std::function<double(const CKeyboard&)> get;
};

std::vector<Setting> CopiedSettings()
{
  return {
    {"type", [](CKeyboard& k) { k.SetType(1); }, [](const CKeyboard& k) { return k.GetType(); }},
    {"keys per page", [](CKeyboard& k) { k.SetKeysPerPage(24); }, [](const CKeyboard& k) { return k.GetKeysPerPage(); }},
    {"max pages", [](CKeyboard& k) { k.SetMaxPages(7); }, [](const CKeyboard& k) { return k.GetMaxPages(); }},
    {"left margin", [](CKeyboard& k) { k.SetLeftMargin(1.5f); }, [](const CKeyboard& k) { return k.GetLeftMargin(); }},
    {"top margin", [](CKeyboard& k) { k.SetTopMargin(2.5f); }, [](const CKeyboard& k) { return k.GetTopMargin(); }},
    {"right margin", [](CKeyboard& k) { k.SetRightMargin(3.5f); }, [](const CKeyboard& k) { return k.GetRightMargin(); }},
    {"bottom margin", [](CKeyboard& k) { k.SetBottomMargin(4.5f); }, [](const CKeyboard& k) { return k.GetBottomMargin(); }},
    {"tab height", [](CKeyboard& k) { k.SetTabHeight(5.5f); }, [](const CKeyboard& k) { return k.GetTabHeight(); }},
    {"tab width", [](CKeyboard& k) { k.SetTabWidth(6.5f); }, [](const CKeyboard& k) { return k.GetTabWidth(); }},
    {"pull tab", [](CKeyboard& k) { k.SetPullTabPos(3); }, [](const CKeyboard& k) { return k.GetPullTabPos(); }},
    {"keyboard height", [](CKeyboard& k) { k.SetKeyboardHeight(56.3f); }, [](const CKeyboard& k) { return k.GetKeyboardHeight(); }},
    {"keyboard width", [](CKeyboard& k) { k.SetKeyboardWidth(218.6f); }, [](const CKeyboard& k) { return k.GetKeyboardWidth(); }},
    {"button width", [](CKeyboard& k) { k.SetButtonWidth(17.45f); }, [](const CKeyboard& k) { return k.GetButtonWidth(); }},
    {"button height", [](CKeyboard& k) { k.SetButtonHeight(6.89f); }, [](const CKeyboard& k) { return k.GetButtonHeight(); }},
    {"columns", [](CKeyboard& k) { k.SetHorizontalButtonCount(13); }, [](const CKeyboard& k) { return k.GetHorizontalButtonCount(); }},
    {"rows", [](CKeyboard& k) { k.SetVerticalButtonCount(8); }, [](const CKeyboard& k) { return k.GetVerticalButtonCount(); }},
    {"start column", [](CKeyboard& k) { k.SetStartColumn(4); }, [](const CKeyboard& k) { return k.GetStartColumn(); }},
    {"end column", [](CKeyboard& k) { k.SetEndColumn(9); }, [](const CKeyboard& k) { return k.GetEndColumn(); }},
    {"start row", [](CKeyboard& k) { k.SetStartRow(2); }, [](const CKeyboard& k) { return k.GetStartRow(); }},
    {"end row", [](CKeyboard& k) { k.SetEndRow(6); }, [](const CKeyboard& k) { return k.GetEndRow(); }},
    {"background", [](CKeyboard& k) { k.SetBackgroundColour(0x123456); }, [](const CKeyboard& k) { return k.GetBackgroundColour(); }},
    {"button numbers", [](CKeyboard& k) { k.SetButtonNumbers(1); }, [](const CKeyboard& k) { return k.GetButtonNumbers(); }},
    {"sort type", [](CKeyboard& k) { k.SetSortType(1); }, [](const CKeyboard& k) { return k.GetSortType(); }},
    {"button size", [](CKeyboard& k) { k.SetButtonSize(4); }, [](const CKeyboard& k) { return k.GetButtonSize(); }},
  };
}

TEST(KeyboardCopy, CloneCopiesPagesAndSettingsUnderTheNewId)
{
  KeyboardEditorSetup setup;
  std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(KEYBOARD_TYPE_STATIC24, 4, true, setup);
  ASSERT_NE(keyboard, nullptr);
  std::unique_ptr<CKeyboardEditor> page = CKeyboardTypes::CreateKeyboardEditor(*keyboard, setup);
  ASSERT_NE(page, nullptr);
  CKeyboardTypes::SetupButtons(*keyboard, *page);
  page->GetObject(0)->Select(TRUE);
  page->DeleteAllSelected();
  keyboard->AddTailPage(std::move(page));
  keyboard->SetDescription("Fruit");
  keyboard->SetCurrentPageNum(1);
  const std::vector<Setting> settings = CopiedSettings();
  for (const Setting& setting : settings)
    setting.set(*keyboard);

  const std::unique_ptr<CKeyboard> copy = keyboard->Clone(9);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDescription(), "Fruit(Copy)");
  EXPECT_EQ(copy->GetID(), 9);
  EXPECT_EQ(keyboard->GetID(), 4);
  EXPECT_EQ(copy->GetCurrentPageNum(), 0);
  EXPECT_EQ(copy->GetButtonMapFunct(), nullptr);
  for (const Setting& setting : settings)
    EXPECT_EQ(setting.get(*copy), setting.get(*keyboard)) << setting.name;
  ASSERT_EQ(copy->GetPageCount(), 2);
  for (WORD index = 0; index < 2; ++index) {
    EXPECT_NE(copy->GetPage(index), keyboard->GetPage(index));
    EXPECT_EQ(copy->GetPage(index)->GetObjectCount(), keyboard->GetPage(index)->GetObjectCount()) << index;
  }
  EXPECT_EQ(copy->GetPage(0)->GetObjectCount(), 24);
  EXPECT_EQ(copy->GetPage(1)->GetObjectCount(), 23);
  EXPECT_NE(copy->GetPage(0)->GetObject(0), keyboard->GetPage(0)->GetObject(0));
}

TEST(KeyboardCopy, EveryCopiedSettingIsSetAwayFromItsDefault)
{
  // The settings table above sets values that differ from the defaults, or
  // a setting left out of the copy would pass unseen.
  CKeyboard fresh;
  for (const Setting& setting : CopiedSettings()) {
    CKeyboard keyboard;
    setting.set(keyboard);
    EXPECT_NE(setting.get(keyboard), setting.get(fresh)) << setting.name;
  }
}

TEST(KeyboardCopy, CloneOfAKeyboardWithoutPagesKeepsTheMapOut)
{
  CKeyboard keyboard;
  keyboard.SetButtonMapFunct(&CKeyboard::ButtonMap65);
  const std::unique_ptr<CKeyboard> copy = keyboard.Clone(0);
  EXPECT_EQ(copy->GetPageCount(), 0);
  EXPECT_EQ(copy->GetDescription(), "(Copy)");
  EXPECT_EQ(copy->GetButtonMapFunct(), nullptr);
}

} // namespace keyboard_test
