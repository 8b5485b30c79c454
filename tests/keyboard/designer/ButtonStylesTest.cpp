// Button styles: the models a save collects and writes, a style file read
// back (models of size 0 refused), and applying them to keyboards.
#include "keyboard/designer/ButtonStyles.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFile.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "keyboard/diagram/GroupFactory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace button_styles_test {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

std::unique_ptr<CKeyboard> MakeKeyboard(int type, int id = 3)
{
  return CKeyboardTypes::CreateKeyboard(type, id, false, {});
}

CKeyboardContainer* Page(const CKeyboard& keyboard)
{
  return keyboard.GetPage(0)->GetPageContainer();
}

CRect Cell(int column) { return CRect(56 * column, 168, 56 * column + 56, 224); }

CKeyButton* AddButton(CKeyboard& keyboard, int column, BYTE assignment, LONGLONG value = 0)
{
  auto button = std::make_unique<CKeyButton>();
  button->SetRect(Cell(column));
  button->SetAssignType(assignment);
  button->SetValue(value);
  CKeyButton* held = button.get();
  Page(keyboard)->Add(std::move(button));
  return held;
}

CKeyObject* AddText(CKeyButton& button, const char16_t* text, const CRect& rect)
{
  std::unique_ptr<CKeyObject> object = CKeyFactory::Create(KEYOBJ_TEXT);
  object->SetText(text);
  object->SetRect(rect);
  CKeyObject* held = object.get();
  button.GetItemContainer()->Add(std::move(object));
  return held;
}

CKeyObject* Item(const CKeyButton& button, int index)
{
  return dynamic_cast<CKeyObject*>(button.GetItemContainer()->GetAt(index));
}

std::string ReadText(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void WriteText(const std::string& path, const std::string& text)
{
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

// A model of its own: a button of 40 x 20 units with the given content.
std::unique_ptr<CKeyButton> MakeModel(BYTE assignment, COLORREF colour)
{
  auto model = std::make_unique<CKeyButton>();
  model->SetRect(CRect(0, 0, 40, 20));
  model->SetAssignType(assignment);
  model->SetColour(colour);
  return model;
}

class ButtonStylesTest : public ::testing::Test {
protected:
  std::string Path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromUtf8(name)).toStdString(); }

  int Save(const std::string& path, CKeyboard& keyboard, CButtonStyles& styles)
  {
    CKeyboardFileWriter writer;
    CKeyboard* const keyboards[] = {&keyboard};
    return writer.SaveAll(path, keyboards, &styles);
  }

  QTemporaryDir m_dir;
};

TEST_F(ButtonStylesTest, TheFirstButtonOfEachAssignmentBecomesItsModel)
{
  std::unique_ptr<CKeyboard> keyboard = MakeKeyboard(KEYBOARD_TYPE_STATIC5);
  CKeyButton* first = AddButton(*keyboard, 0, 2, 1234);
  first->SetColour(kRed);
  AddText(*first, u"Dept", CRect(4, 4, 52, 28));
  AddButton(*keyboard, 1, 2)->SetColour(kBlue);
  AddButton(*keyboard, 2, 0)->SetColour(kBlue);
  AddButton(*keyboard, 3, 3, 5);

  const std::string path = Path("styled.kbd");
  CButtonStyles collected;
  ASSERT_EQ(Save(path, *keyboard, collected), KBDFILE_OK);
  EXPECT_FALSE(collected.HasModels()); // emptied once written
  EXPECT_NE(ReadText(path).find("<Styles>"), std::string::npos);

  CButtonStyles loaded;
  std::string styleFile = "unchanged";
  ASSERT_TRUE(loaded.LoadStyleFile(path, &styleFile));
  EXPECT_EQ(styleFile, "");
  EXPECT_EQ(loaded.FindStyle(0), nullptr);
  const CKeyButton* department = loaded.FindStyle(2);
  ASSERT_NE(department, nullptr);
  EXPECT_EQ(department->GetColour(), kRed);
  EXPECT_EQ(department->GetCode(), 0); // a model stands for no key
  EXPECT_EQ(department->GetValue(), 0);
  // Models keep the written keyboard's units; their objects map back onto
  // a key cell all the same.
  EXPECT_DOUBLE_EQ(department->GetRight(), static_cast<double>(keyboard->GetButtonWidth()));
  ASSERT_EQ(department->GetItemContainer()->GetSize(), 1);
  EXPECT_EQ(Item(*department, 0)->GetQText(), QStringLiteral("Dept"));
  CKeyButton restyled;
  restyled.SetRect(Cell(0));
  restyled.SetAssignType(2);
  CButtonStyles::ApplyStyle(restyled, *department, keyboard->GetButtonWidth(), keyboard->GetButtonHeight());
  ASSERT_GE(restyled.GetItemContainer()->GetSize(), 1);
  EXPECT_EQ(Item(restyled, 0)->GetRect(), CRect(4, 4, 52, 28));
  EXPECT_EQ(restyled.GetColour(), kRed);
  EXPECT_NE(loaded.FindStyle(3), nullptr);
  EXPECT_EQ(loaded.FindStyle(4), nullptr);
  EXPECT_EQ(loaded.FindStyle(200), nullptr);
  // The keyboard written keeps its own buttons as they were.
  EXPECT_EQ(first->GetValue(), 1234);
  EXPECT_EQ(first->GetCode(), 0);
}

TEST_F(ButtonStylesTest, ButtonsWithoutAssignmentWriteNoStyles)
{
  std::unique_ptr<CKeyboard> keyboard = MakeKeyboard(KEYBOARD_TYPE_STATIC5);
  AddButton(*keyboard, 0, 0);
  const std::string path = Path("plain.kbd");
  CButtonStyles collected;
  ASSERT_EQ(Save(path, *keyboard, collected), KBDFILE_OK);
  EXPECT_EQ(ReadText(path).find("Styles"), std::string::npos);

  CButtonStyles loaded;
  EXPECT_FALSE(loaded.LoadStyleFile(path));
}

// The first model of an assignment wins; a model of width or height 0
// (which applying divides by) and a foreign file are refused.
TEST_F(ButtonStylesTest, AStyleFileKeepsTheFirstModelAndRefusesModelsOfSizeZero)
{
  const std::string models = R"(<?xml version="1.0"?>
<TzKeyboardList StyleFile="house.xml"><Keyboard ID="1" Type="0" ButtonWidth="1" ButtonHeight="1"/>
<Styles><Style ID="0">
<Button Type="1" Colour="255" Assignment="2"><Position Left="0" Top="0" Right="40" Bottom="20"/></Button>
<Button Type="1" Colour="65280" Assignment="2"><Position Left="0" Top="0" Right="40" Bottom="20"/></Button>
<Button Type="1" Colour="255" Assignment="3"><Position Left="0" Top="0" Right="0" Bottom="20"/></Button>
<Button Type="1" Colour="255" Assignment="4"><Position Left="5" Top="9" Right="45" Bottom="9"/></Button>
<Button Type="1" Colour="255" Assignment="5"/>
<Button Type="2" Colour="255" Assignment="6"><Position Left="0" Top="0" Right="40" Bottom="20"/></Button>
</Style></Styles></TzKeyboardList>)";
  const std::string path = Path("style.xml");
  WriteText(path, models);
  CButtonStyles styles;
  std::string styleFile;
  ASSERT_TRUE(styles.LoadStyleFile(path, &styleFile));
  EXPECT_EQ(styleFile, "house.xml");
  ASSERT_NE(styles.FindStyle(2), nullptr);
  EXPECT_EQ(styles.FindStyle(2)->GetColour(), 255u);
  for (int refused : {3, 4, 5, 6}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(styles.FindStyle(refused), nullptr);
  }
  EXPECT_GE(styles.GetNotes().size(), 4u);

  WriteText(path, "<Other><Styles/></Other>");
  EXPECT_FALSE(styles.LoadStyleFile(path));
  EXPECT_FALSE(styles.HasModels());
  EXPECT_FALSE(styles.LoadStyleFile(Path("absent.xml")));
}

TEST_F(ButtonStylesTest, OnlyStatic5AndPhysicalKeyboardsAreStyled)
{
  CButtonStyles styles;
  styles.Add(MakeModel(2, kRed));
  for (int type : {KEYBOARD_TYPE_DYNAMIC, KEYBOARD_TYPE_STATIC24}) {
    SCOPED_TRACE(type);
    std::unique_ptr<CKeyboard> keyboard = MakeKeyboard(type);
    CKeyButton* button = AddButton(*keyboard, 0, 2);
    button->SetColour(kBlue);
    EXPECT_FALSE(styles.ApplyStyle(keyboard.get()));
    EXPECT_EQ(button->GetColour(), kBlue);
    EXPECT_EQ(button->GetItemContainer()->GetSize(), 0);
  }
  EXPECT_FALSE(styles.ApplyStyle(nullptr));

  std::unique_ptr<CKeyboard> keyboard = MakeKeyboard(KEYBOARD_TYPE_STATIC5);
  CKeyButton* button = AddButton(*keyboard, 0, 2);
  EXPECT_TRUE(styles.ApplyStyle(keyboard.get()));
  EXPECT_EQ(button->GetColour(), kRed);
}

TEST_F(ButtonStylesTest, AButtonWithObjectsKeepsThemAndLeavesItsGroup)
{
  std::unique_ptr<CKeyboard> keyboard = MakeKeyboard(KEYBOARD_TYPE_STATIC5);
  CKeyButton* left = AddButton(*keyboard, 0, 2);
  CKeyButton* right = AddButton(*keyboard, 1, 1);
  std::vector<CKeyButton*> members{left, right};
  const int group = CGroupFactory::GetNewGroup();
  left->SetGroup(group);
  right->SetGroup(group);
  ASSERT_EQ(CKeyboardContainer::NominateLeader(members), left);
  AddText(*left, u"mine", CRect(1, 1, 30, 20));

  std::unique_ptr<CKeyButton> model = MakeModel(2, kRed);
  model->SetBorder(FALSE);
  model->SetLineWidth(3);
  AddText(*model, u"model", CRect(0, 0, 40, 10));
  CButtonStyles::ApplyStyle(*left, *model, keyboard->GetButtonWidth(), keyboard->GetButtonHeight());
  EXPECT_EQ(left->GetColour(), kRed);
  EXPECT_FALSE(left->GetBorder());
  EXPECT_EQ(left->GetLineWidth(), 3);
  EXPECT_EQ(left->GetGroup(), 0);
  EXPECT_EQ(left->GetGroupFlags(), 0u);
  ASSERT_EQ(left->GetItemContainer()->GetSize(), 1);
  EXPECT_EQ(Item(*left, 0)->GetQText(), QStringLiteral("mine"));
}

TEST_F(ButtonStylesTest, AModelsObjectsAreMappedOntoOneKeyCell)
{
  std::unique_ptr<CKeyboard> keyboard = MakeKeyboard(KEYBOARD_TYPE_STATIC5);
  const float bw = keyboard->GetButtonWidth();
  const float bh = keyboard->GetButtonHeight();
  std::unique_ptr<CKeyButton> numbersModel = MakeModel(50, kRed);
  AddText(*numbersModel, u"n", CRect(10, 5, 30, 15));
  std::unique_ptr<CKeyButton> departmentModel = MakeModel(2, kBlue);
  AddText(*departmentModel, u"Dept", CRect(0, 0, 40, 10));

  // A numbers key whose value's low byte is '7' shows the digit.
  CKeyButton* numbers = AddButton(*keyboard, 0, 50, 0x100 | '7');
  CButtonStyles::ApplyStyle(*numbers, *numbersModel, bw, bh);
  ASSERT_EQ(numbers->GetItemContainer()->GetSize(), 1);
  EXPECT_EQ(Item(*numbers, 0)->GetQText(), QStringLiteral("7"));
  EXPECT_EQ(Item(*numbers, 0)->GetRect(), CRect(14, 14, 42, 42)); // 40 x 20 onto 56 x 56

  // A data key gets its value under the model's objects.
  CKeyButton* department = AddButton(*keyboard, 1, 2, 0x1'0000'0007LL);
  CButtonStyles::ApplyStyle(*department, *departmentModel, bw, bh);
  ASSERT_EQ(department->GetItemContainer()->GetSize(), 2);
  EXPECT_EQ(Item(*department, 0)->GetQText(), QStringLiteral("Dept"));
  EXPECT_EQ(Item(*department, 1)->GetQText(), QStringLiteral("7"));
  EXPECT_EQ(Item(*department, 1)->GetRect(), CRect(0, 37, 56, 56));
  EXPECT_EQ(Item(*department, 1)->GetColour(), 0xFFFFFFu); // on blue

  // A model of size 0 gives colours but no objects.
  std::unique_ptr<CKeyButton> flat = MakeModel(4, kRed);
  flat->SetMinimumSize(QSize(0, 0));
  flat->SetRect(10.0, 10.0, 10.0, 30.0);
  AddText(*flat, u"x", CRect(0, 0, 5, 5));
  CKeyButton* tare = AddButton(*keyboard, 2, 4);
  CButtonStyles::ApplyStyle(*tare, *flat, bw, bh);
  EXPECT_EQ(tare->GetColour(), kRed);
  for (int i = 0; i < tare->GetItemContainer()->GetSize(); ++i)
    EXPECT_NE(Item(*tare, i)->GetQText(), QStringLiteral("x"));
}

TEST_F(ButtonStylesTest, ButtonsWithoutAModelGetTheDefaultCaption)
{
  std::unique_ptr<CKeyboard> keyboard = MakeKeyboard(KEYBOARD_TYPE_STATIC5);
  CKeyButton* department = AddButton(*keyboard, 0, 2, 1234567890123LL);
  department->SetColour(0x808080); // luminance just above 0.5
  CKeyButton* none = AddButton(*keyboard, 1, 0);
  CButtonStyles styles;
  EXPECT_FALSE(styles.ApplyStyle(keyboard.get()));
  ASSERT_EQ(department->GetItemContainer()->GetSize(), 1);
  const CKeyObject* caption = Item(*department, 0);
  EXPECT_EQ(caption->GetQText(), QStringLiteral("Department\n67890123"));
  EXPECT_TRUE(caption->IsModifiable());
  EXPECT_EQ(none->GetItemContainer()->GetSize(), 0);

  struct Case {
    COLORREF colour;
    COLORREF text;
  };
  // Luminance exactly 0.5 reads white.
  const Case cases[] = {{0x000000, 0xFFFFFF}, {0x7F7F7F, 0xFFFFFF}, {TzRGB(255, 0, 0), 0xFFFFFF}, {0xFFFFFF, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    CKeyButton button;
    button.SetColour(c.colour);
    EXPECT_EQ(CButtonStyles::GetNearestTextColour(button), c.text);
  }
}

TEST_F(ButtonStylesTest, OnlyANumbersKeysDigitIsFilledIn)
{
  std::unique_ptr<CKeyObject> text = CKeyFactory::Create(KEYOBJ_TEXT);
  EXPECT_FALSE(CButtonStyles::AutoFillText(*text, 50, 'x'));
  EXPECT_FALSE(CButtonStyles::AutoFillText(*text, 2, '7'));
  EXPECT_TRUE(CButtonStyles::AutoFillText(*text, 50, 0x4200 | '0'));
  EXPECT_EQ(text->GetQText(), QStringLiteral("0"));
  std::unique_ptr<CKeyObject> line = CKeyFactory::Create(KEYOBJ_LINE);
  EXPECT_FALSE(CButtonStyles::AutoFillText(*line, 50, '7'));
}

} // namespace button_styles_test
