// The button dialog: the value rules it applies (ranges from the limits, the
// 64-bit key value, the fixed choices, PLU rows from the product file), and
// the dialog driven offscreen on buttons of a page, alone and grouped.
#include "keyboard/designer/ButtonDialog.h"

#include "controls/widgets/IntegerEdit.h"
#include "keyboard/designer/ButtonDialogControls.h"
#include "keyboard/designer/ButtonEditor.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyboardTypes.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace button_dialog_test {

using namespace button_dialog;

// ---- Rules ---------------------------------------------------------------------

ButtonDialogLimits TestLimits()
{
  ButtonDialogLimits limits;
  limits.maxPluDepartment = 9;
  limits.operatorLimit = 21;
  limits.maxTracePanelValue = 99;
  limits.rewrapDates = 1;
  return limits;
}

TEST(ButtonDialogRules, ValueRangesComeFromTheLimits)
{
  struct Case {
    int assignment;
    std::int64_t minimum;
    std::int64_t maximum;
    bool validateOnLeaving;
  } const cases[] = {
    {kAssignDedicatedPlu, 1, 9999999999999LL, false},
    {kAssignOperator, 1, 20, true},
    {kAssignTracePanel, 0, 99, true},
    {0, 0, 9999, true},
    {12, 0, 9999, true},
  };
  for (const Case& c : cases) {
    const ValueRange range = ValueRangeFor(c.assignment, TestLimits());
    EXPECT_EQ(range.minimum, c.minimum) << c.assignment;
    EXPECT_EQ(range.maximum, c.maximum) << c.assignment;
    EXPECT_EQ(range.validateOnLeaving, c.validateOnLeaving) << c.assignment;
  }
  EXPECT_EQ(DepartmentRange(TestLimits()).maximum, 9);

  // Limits that leave nothing never give a range that runs backwards below 0.
  ButtonDialogLimits none;
  none.operatorLimit = 0;
  EXPECT_EQ(ValueRangeFor(kAssignOperator, none).maximum, 0);
  none.maxPluDepartment = 300;
  EXPECT_EQ(DepartmentRange(none).maximum, 255) << "the department is one byte";
}

TEST(ButtonDialogRules, LimitsAreReadFromTheGenerationBlock)
{
  EDIT_LIMITS block{};
  block.maxDepartments = 9;
  block.maxOperators = 21;
  block.maxTraceabilityRecords = 9998;
  const ButtonDialogLimits limits = LimitsFromEditLimits(block);
  EXPECT_EQ(limits.maxPluDepartment, 9);
  EXPECT_EQ(limits.operatorLimit, 21);
  EXPECT_EQ(limits.maxTracePanelValue, 9998);
}

TEST(ButtonDialogRules, TheKeyValueHoldsTheDepartmentInItsTopByte)
{
  struct Case {
    std::uint64_t department;
    std::uint64_t value;
    std::uint64_t expected;
  } const cases[] = {
    {3, 1111, 0x0300000000000457ULL},
    {0, 9999999999999ULL, 9999999999999ULL},
    {255, 1, 0xFF00000000000001ULL},
    // Bits above the value's 56 never reach the department.
    {2, 0xAB00000000000005ULL, 0x0200000000000005ULL},
    // Only the department's low byte is kept.
    {0x105, 7, 0x0500000000000007ULL},
  };
  for (const Case& c : cases) {
    const LONGLONG value = ComposeValue(c.department, c.value);
    EXPECT_EQ(static_cast<std::uint64_t>(value), c.expected) << c.department << " " << c.value;
    EXPECT_EQ(DepartmentOf(value), static_cast<BYTE>(c.department & 0xFF));
    EXPECT_EQ(static_cast<std::uint64_t>(ValueOf(value)), c.value & kValueMask);
  }
}

TEST(ButtonDialogRules, PluRowsAreReadInSixtyFourBitsAndRangeChecked)
{
  struct Case {
    const char16_t* department;
    const char16_t* number;
    bool accepted;
    BYTE expectedDepartment;
    std::int64_t expectedNumber;
  } const cases[] = {
    {u"3", u"1111", true, 3, 1111},
    // Past 32 bits: read whole, not wrapped or cut.
    {u"2", u"12345678901", true, 2, 12345678901LL},
    {u"0", u"9999999999999", true, 0, 9999999999999LL},
    {u" 9 ", u" 42 ", true, 9, 42},
    {u"0", u"10000000000000", false, 0, 0},
    {u"0", u"18446744073709551617", false, 0, 0},
    {u"0", u"0", false, 0, 0},
    {u"0", u"-5", false, 0, 0},
    {u"0", u"12a", false, 0, 0},
    {u"0", u"", false, 0, 0},
    {u"10", u"5", false, 0, 0},
    {u"259", u"5", false, 0, 0},
    {u"", u"5", false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<PluChoice> choice = ReadPluRow({c.department, c.number, u"Apples"}, TestLimits());
    const std::string number = QString::fromStdU16String(c.number).toStdString();
    ASSERT_EQ(choice.has_value(), c.accepted) << number;
    if (!choice)
      continue;
    EXPECT_EQ(choice->department, c.expectedDepartment) << number;
    EXPECT_EQ(choice->number, c.expectedNumber) << number;
    EXPECT_EQ(choice->text, u"Apples");
  }
}

TEST(ButtonDialogRules, FixedValueChoicesOfTheAssignments)
{
  ButtonDialogLimits limits = TestLimits();
  ValueChoices euro = ValueChoicesFor(kAssignEuro, limits);
  ASSERT_EQ(euro.entries.size(), 2u);
  EXPECT_EQ(euro.entries[0].data, 222);
  EXPECT_EQ(euro.entries[1].data, 223);
  EXPECT_EQ(euro.state, ChoiceListState::Enabled);

  ValueChoices rewrap = ValueChoicesFor(kAssignRewrap, limits);
  ASSERT_EQ(rewrap.entries.size(), 3u);
  EXPECT_EQ(rewrap.entries[2].data, 2);
  limits.rewrapDates = 0;
  rewrap = ValueChoicesFor(kAssignRewrap, limits);
  EXPECT_TRUE(rewrap.entries.empty());
  EXPECT_EQ(rewrap.state, ChoiceListState::Unchanged);

  ValueChoices numbers = ValueChoicesFor(kAssignNumbers, limits);
  ASSERT_EQ(numbers.entries.size(), 10u);
  EXPECT_EQ(numbers.entries[0].data, 0x30);
  EXPECT_EQ(numbers.entries[9].data, 0x39);
  EXPECT_EQ(ValueChoiceText(numbers.entries[7]), "7");

  EXPECT_EQ(ValueChoicesFor(kAssignOperator, limits).state, ChoiceListState::Disabled);
}

TEST(ButtonDialogRules, WidthStepsAndTextAlignment)
{
  int width = 19;
  for (int i = 0; i < 3; ++i)
    width = StepBorderWidth(width, 1);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(StepBorderWidth(1, -5), 1);
  EXPECT_EQ(StepBorderWidth(4, 0), 5) << "a zero delta counts as up";
  EXPECT_EQ(StepBorderWidth(4, -1), 3);

  EXPECT_EQ(AlignTextFormat(0x812, ID_TEXT_LEFT), 0x810u);
  EXPECT_EQ(AlignTextFormat(0x812, ID_TEXT_CENTRE), 0x811u);
  EXPECT_EQ(AlignTextFormat(0x811, ID_TEXT_RIGHT), 0x812u);
  EXPECT_EQ(AlignTextFormat(0x811, ID_FONT), 0x811u);

  EXPECT_FALSE(GetObjectKindText(KEYOBJ_TEXT).empty());
  EXPECT_FALSE(GetObjectKindText(KEYOBJ_BUTTON).empty());
  EXPECT_TRUE(GetObjectKindText(9).empty());
}

// ---- The dialog ---------------------------------------------------------------

// Groups 0 and 3 of a small generation.
ButtonDialogHost TestHost()
{
  ButtonDialogHost host;
  host.limits = TestLimits();
  host.assignments = [](int group) {
    switch (group) {
    case 0: return std::vector<WORD>{0, 1, 3, 7, 8, 50};
    case 3: return std::vector<WORD>{29, 12};
    default: return std::vector<WORD>{};
    }
  };
  return host;
}

class ButtonDialogTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    CEditButtonDlg::Register();
    CEditButtonDlg::SetHostProvider([] { return std::optional<ButtonDialogHost>(TestHost()); });
  }
  void TearDown() override
  {
    // The dialogs go with their buttons, before the makers are reset.
    page.RemoveAll();
    CKeyButton::SetDialogMaker(nullptr);
    CEditButtonDlg::SetHostProvider(nullptr);
    CEditButtonDlg::SetPluListSource(nullptr);
    CEditButtonDlg::SetPluPicker(nullptr);
  }

  CKeyButton* AddButton(CRect rect)
  {
    auto button = std::make_unique<CKeyButton>();
    button->SetRect(rect);
    CKeyButton* raw = button.get();
    page.Add(std::move(button));
    return raw;
  }

  static CKeyObject* AddItem(CKeyButton* button, int type, CRect rect)
  {
    std::unique_ptr<CKeyObject> item = CKeyFactory::Create(type);
    item->SetRect(rect);
    CKeyObject* raw = item.get();
    button->GetItemContainer()->Add(std::move(item));
    return raw;
  }

  static CEditButtonDlg* Open(CKeyButton* button)
  {
    button->ShowProperties(nullptr, TRUE);
    auto* dialog = dynamic_cast<CEditButtonDlg*>(button->GetPropertyDialog());
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  static std::vector<CKeyObject*> Texts(CButtonEditor* editor)
  {
    std::vector<CKeyObject*> texts;
    for (int i = 0; CDiagramEntity* entity = editor->GetObject(i); ++i)
      if (auto* object = dynamic_cast<CKeyObject*>(entity); object && object->GetKeyType() == KEYOBJ_TEXT)
        texts.push_back(object);
    return texts;
  }

  static void Choose(QComboBox* combo, int data)
  {
    const int index = combo->findData(data);
    ASSERT_GE(index, 0) << data;
    combo->setCurrentIndex(index);
  }

  CKeyboardContainer page;
};

TEST_F(ButtonDialogTest, OpeningAPluKeyShowsItsGroupTypeDepartmentAndValue)
{
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  button->SetAssignType(kAssignDedicatedPlu);
  button->SetValue(ComposeValue(3, 1111));
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);

  EXPECT_EQ(dialog->GroupList()->currentData().toInt(), 0);
  EXPECT_EQ(dialog->TypeList()->currentData().toInt(), kAssignDedicatedPlu);
  EXPECT_EQ(dialog->DepartmentEdit()->GetLLValue(), 3);
  EXPECT_EQ(dialog->ValueEdit()->GetLLValue(), 1111);
  EXPECT_FALSE(dialog->DepartmentEdit()->isHidden());
  EXPECT_EQ(dialog->ValueEdit()->Model().Maximum(), 9999999999999LL);
  EXPECT_EQ(dialog->DepartmentEdit()->Model().Maximum(), 9) << "the limits' highest department";
  // A button of no group edits on a paper of its own size.
  EXPECT_EQ(dialog->GetEditor()->GetVirtualSize(), QSize(60, 40));
  EXPECT_TRUE(dialog->IsTickerRunning());
  EXPECT_DOUBLE_EQ(dialog->GetEditor()->GetZoom(), 3.0);
}

TEST_F(ButtonDialogTest, AnAssignmentOfAnotherGroupSelectsThatGroup)
{
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  button->SetAssignType(kAssignTracePanel);
  button->SetValue(77);
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GroupList()->currentData().toInt(), 3);
  EXPECT_EQ(dialog->TypeList()->count(), 2);
  EXPECT_EQ(dialog->ValueEdit()->Model().Maximum(), 99);
  EXPECT_EQ(dialog->ValueEdit()->GetLLValue(), 77);
  EXPECT_TRUE(dialog->DepartmentEdit()->isHidden());
}

TEST_F(ButtonDialogTest, TheTypedValueReachesTheButtonInSixtyFourBits)
{
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  button->SetAssignType(kAssignDedicatedPlu);
  button->SetValue(ComposeValue(1, 5));
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  dialog->DepartmentEdit()->SetLLValue(7, FALSE);
  dialog->ValueEdit()->SetLLValue(9876543210123LL, FALSE);
  dialog->OnValueChanged();
  EXPECT_EQ(static_cast<std::uint64_t>(button->GetValue()), (7ULL << 56) | 9876543210123ULL);
  EXPECT_EQ(dialog->GetValue(), 9876543210123LL);
}

TEST_F(ButtonDialogTest, ChoosingOperatorReplacesEveryTextByTheAssignmentText)
{
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  AddItem(button, KEYOBJ_TEXT, CRect(1, 1, 20, 10))->SetQText(QStringLiteral("typed"));
  AddItem(button, KEYOBJ_TEXT, CRect(1, 20, 20, 30))->SetQText(QStringLiteral("more"));
  AddItem(button, KEYOBJ_LINE, CRect(0, 35, 60, 35));
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);

  Choose(dialog->TypeList(), kAssignOperator);
  dialog->OnAssignmentChosen();

  EXPECT_EQ(button->GetAssignType(), kAssignOperator);
  EXPECT_EQ(button->GetValue(), 1) << "the operator's default data";
  const std::vector<CKeyObject*> texts = Texts(dialog->GetEditor());
  ASSERT_EQ(texts.size(), 1u);
  const QString text = texts[0]->GetQText();
  EXPECT_TRUE(text.startsWith(QString::fromStdString(CKeyboardTypes::GetAssignmentStr(kAssignOperator))))
    << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("1"))) << text.toStdString();
  EXPECT_TRUE(texts[0]->IsModifiable());
  EXPECT_EQ(dialog->GetEditor()->GetObjectCount(), 2) << "the line stays";
  EXPECT_EQ(dialog->ValueEdit()->Model().Minimum(), 1);
  EXPECT_EQ(dialog->ValueEdit()->Model().Maximum(), 20) << "the operator limit less 1";

  // A later value rewrites the assignment text.
  dialog->ValueEdit()->SetLLValue(12, FALSE);
  dialog->OnValueChanged();
  EXPECT_EQ(button->GetValue(), 12);
  EXPECT_TRUE(Texts(dialog->GetEditor())[0]->GetQText().endsWith(QStringLiteral("12")));
}

TEST_F(ButtonDialogTest, RewrapWithoutTheDateFlagLeavesTheChoicesEmpty)
{
  CEditButtonDlg::SetHostProvider([] {
    ButtonDialogHost host = TestHost();
    host.limits.rewrapDates = 0;
    return std::optional<ButtonDialogHost>(host);
  });
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  button->SetAssignType(kAssignRewrap);
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ValueChoiceList()->count(), 0);

  // Euro offers its two choices; the choice is the stored value.
  Choose(dialog->TypeList(), kAssignEuro);
  dialog->OnAssignmentChosen();
  ASSERT_EQ(dialog->ValueChoiceList()->count(), 2);
  EXPECT_TRUE(dialog->ValueChoiceList()->isEnabled());
  dialog->ValueChoiceList()->setCurrentIndex(1);
  dialog->OnValueChoice();
  EXPECT_EQ(button->GetValue(), 223);
}

TEST_F(ButtonDialogTest, APluPickedFromTheProductFileIsReadWholeAndMasked)
{
  CEditButtonDlg::SetPluListSource([] {
    return std::optional<std::vector<PluListRow>>(
      std::vector<PluListRow>{{u"1", u"17", u"Pears"}, {u"2", u"12345678901", u"Smoked ham"}});
  });
  CEditButtonDlg::SetPluPicker([](const std::vector<PluListRow>& rows, QWidget*) {
    return rows.size() == 2 ? 1 : -1;
  });
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  AddItem(button, KEYOBJ_TEXT, CRect(1, 1, 20, 10))->SetQText(QStringLiteral("old"));
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);

  Choose(dialog->TypeList(), kAssignDedicatedPlu);
  dialog->OnAssignmentChosen();

  EXPECT_EQ(static_cast<std::uint64_t>(button->GetValue()), (2ULL << 56) | 12345678901ULL);
  EXPECT_EQ(dialog->GetDepartment(), 2);
  EXPECT_EQ(dialog->ValueEdit()->GetLLValue(), 12345678901LL);
  const std::vector<CKeyObject*> texts = Texts(dialog->GetEditor());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->GetQText(), QStringLiteral("Smoked ham"));
}

TEST_F(ButtonDialogTest, APluRowOutsideTheRangeGivesTheGenericText)
{
  CEditButtonDlg::SetPluListSource([] {
    return std::optional<std::vector<PluListRow>>(std::vector<PluListRow>{{u"44", u"17", u"Pears"}});
  });
  CEditButtonDlg::SetPluPicker([](const std::vector<PluListRow>&, QWidget*) { return 0; });
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->ChoosePlu(button));

  Choose(dialog->TypeList(), kAssignDedicatedPlu);
  dialog->OnAssignmentChosen();
  EXPECT_EQ(button->GetValue(), 1) << "the dedicated PLU's default, no department";
  const std::vector<CKeyObject*> texts = Texts(dialog->GetEditor());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0]->GetQText(), QStringLiteral("Pears"));

  // No product file open: the generic text as well.
  CEditButtonDlg::SetPluListSource([] { return std::optional<std::vector<PluListRow>>(); });
  EXPECT_FALSE(dialog->ChoosePlu(button));
}

TEST_F(ButtonDialogTest, ChangesOfTheButtonReachTheWholeGroupButThoseOfItemsDoNot)
{
  CKeyButton* left = AddButton(CRect(0, 0, 50, 50));
  CKeyButton* right = AddButton(CRect(50, 0, 100, 50));
  left->Select(TRUE);
  right->Select(TRUE);
  page.Group();
  ASSERT_NE(left->GetGroup(), 0);
  CKeyButton* leader = left->IsGroupLeader() ? left : right;
  CKeyButton* member = leader == left ? right : left;
  AddItem(leader, KEYOBJ_RECT, CRect(2, 2, 10, 10));
  AddItem(leader, KEYOBJ_RECT, CRect(20, 2, 30, 10));
  CEditButtonDlg* dialog = Open(leader);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetEditor()->GetVirtualSize(), QSize(100, 50)) << "the whole group's outline";
  ASSERT_EQ(dialog->GetEditor()->GetGroupData().size(), 2u);

  dialog->OnColourChosen(CEditButtonDlg::IDC_BACKGROUND, 0x00FF00);
  EXPECT_EQ(leader->GetColour(), 0x00FF00u);
  EXPECT_EQ(member->GetColour(), 0x00FF00u);

  for (int i = 0; i < 3; ++i)
    dialog->OnWidthStep(1);
  EXPECT_EQ(member->GetLineWidth(), 4);

  Choose(dialog->TypeList(), kAssignOperator);
  dialog->OnAssignmentChosen();
  EXPECT_EQ(member->GetAssignType(), kAssignOperator);
  EXPECT_EQ(member->GetValue(), 1);

  // With two items selected only they change.
  dialog->GetEditor()->UnselectAll();
  std::vector<CKeyObject*> rects;
  for (int i = 0; CDiagramEntity* entity = dialog->GetEditor()->GetObject(i); ++i)
    if (auto* object = dynamic_cast<CKeyObject*>(entity); object && object->GetKeyType() == KEYOBJ_RECT) {
      object->Select(TRUE);
      rects.push_back(object);
    }
  ASSERT_EQ(rects.size(), 2u);
  dialog->OnColourChosen(CEditButtonDlg::IDC_BACKGROUND, 0x0000FF);
  EXPECT_EQ(rects[0]->GetColour(), 0x0000FFu);
  EXPECT_EQ(rects[1]->GetColour(), 0x0000FFu);
  EXPECT_EQ(leader->GetColour(), 0x00FF00u);
  EXPECT_EQ(member->GetColour(), 0x00FF00u);
}

TEST_F(ButtonDialogTest, TheWidthSpinStopsAtOneAndTwenty)
{
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  button->SetLineWidth(19);
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < 3; ++i)
    dialog->WidthSpin()->stepBy(1);
  EXPECT_EQ(dialog->GetBorderWidth(), 20);
  EXPECT_EQ(button->GetLineWidth(), 20);
  for (int i = 0; i < 25; ++i)
    dialog->WidthSpin()->stepBy(-3);
  EXPECT_EQ(button->GetLineWidth(), 1);
}

TEST_F(ButtonDialogTest, TextCommandsActOnTheSelectedText)
{
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  CKeyObject* text = AddItem(button, KEYOBJ_TEXT, CRect(1, 1, 40, 20));
  text->SetQText(QStringLiteral("Plums"));
  text->SetFormat(0x812);
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->IsCommandEnabled(ID_TEXT_LEFT));
  text->Select(TRUE);
  dialog->OnSelectionChanged(1, text);
  EXPECT_TRUE(dialog->IsCommandEnabled(ID_TEXT_LEFT));
  EXPECT_EQ(dialog->TextBox()->toPlainText(), QStringLiteral("Plums"));
  EXPECT_EQ(dialog->ObjectList()->currentData().toInt(), KEYOBJ_TEXT);
  dialog->OnCommand(ID_TEXT_LEFT);
  EXPECT_EQ(text->GetFormat(), 0x810u);

  dialog->TextBox()->setPlainText(QStringLiteral("Damsons"));
  EXPECT_EQ(text->GetQText(), QStringLiteral("Damsons"));

  // The refresh empties and disables the box once nothing is selected.
  dialog->GetEditor()->UnselectAll();
  dialog->UpdateSelectionControls();
  EXPECT_FALSE(dialog->TextBox()->isEnabled());
  EXPECT_TRUE(dialog->TextBox()->toPlainText().isEmpty());
  EXPECT_EQ(text->GetQText(), QStringLiteral("Damsons"));
}

TEST_F(ButtonDialogTest, TypingInTheTextBoxKeepsTheTextFromValueChangesAndDeleteCuts)
{
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  Choose(dialog->TypeList(), kAssignOperator);
  dialog->OnAssignmentChosen();
  std::vector<CKeyObject*> texts = Texts(dialog->GetEditor());
  ASSERT_EQ(texts.size(), 1u);
  CKeyObject* text = texts[0];
  ASSERT_TRUE(text->IsSelected());
  dialog->activateWindow();
  dialog->TextBox()->setFocus();
  if (!QTest::qWaitForWindowActive(dialog) || !dialog->TextBox()->hasFocus())
    GTEST_SKIP() << "no keyboard focus on this platform";

  QTest::keyClicks(dialog->TextBox(), QStringLiteral("Clerk"));
  EXPECT_TRUE(text->GetQText().endsWith(QStringLiteral("Clerk")));
  EXPECT_FALSE(text->IsModifiable());
  dialog->ValueEdit()->SetLLValue(7, FALSE);
  dialog->OnValueChanged();
  EXPECT_EQ(button->GetValue(), 7);
  EXPECT_TRUE(text->GetQText().endsWith(QStringLiteral("Clerk"))) << "the typed text stays";

  // Delete in the box is cut: the selected text goes to the clipboard.
  dialog->TextBox()->selectAll();
  const QString all = dialog->TextBox()->toPlainText();
  QTest::keyClick(dialog->TextBox(), Qt::Key_Delete);
  EXPECT_TRUE(dialog->TextBox()->toPlainText().isEmpty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), all);
}

TEST_F(ButtonDialogTest, ZoomStepsByOneAndClosingChecksTheValueRange)
{
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  button->SetAssignType(kAssignOperator);
  button->SetValue(5);
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  dialog->OnCommand(ID_ZOOM_IN);
  EXPECT_NEAR(dialog->GetEditor()->GetZoom(), 4.0, 1e-9);
  dialog->OnCommand(ID_ZOOM_OUT);
  dialog->OnCommand(ID_ZOOM_OUT);
  EXPECT_NEAR(dialog->GetEditor()->GetZoom(), 2.0, 1e-9);

  // Out of range while typing is taken, but closing is refused.
  QTest::keyClicks(dialog->ValueEdit(), QStringLiteral("25"));
  EXPECT_EQ(dialog->ValueEdit()->GetLLValue(), 25);
  EXPECT_EQ(button->GetValue(), 25);
  QCloseEvent refused;
  QCoreApplication::sendEvent(dialog, &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_TRUE(dialog->isVisible());

  dialog->ValueEdit()->SetLLValue(20, FALSE);
  dialog->OnValueChanged();
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(dialog->IsTickerRunning());
}

TEST_F(ButtonDialogTest, AnImageFileThatIsNoImageLeavesTheImage)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString good = dir.filePath(QStringLiteral("apple.png"));
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(good));
  const QString bad = dir.filePath(QStringLiteral("notes.png"));
  {
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }
  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  auto* image = dynamic_cast<CKeyImage*>(AddItem(button, KEYOBJ_IMAGE, CRect(2, 2, 30, 30)));
  ASSERT_NE(image, nullptr);
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  image->Select(TRUE);
  dialog->OnSelectionChanged(1, image);
  EXPECT_TRUE(dialog->ApplyImageFile(good.toStdString()));
  EXPECT_FALSE(image->GetImage().isNull());
  const std::string title = image->GetTitle();
  EXPECT_FALSE(dialog->ApplyImageFile(bad.toStdString()));
  EXPECT_EQ(image->GetTitle(), title);
}

// The dialog open on a button with texts and a picture, saved for a look
// when TZ418_SHOT_DIR names a folder.
TEST_F(ButtonDialogTest, Screenshot)
{
  const char* folder = std::getenv("TZ418_SHOT_DIR");
  if (!folder)
    GTEST_SKIP() << "TZ418_SHOT_DIR not set";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(48, 48, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 30, 30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(6, 10, 36, 34);
    painter.setBrush(QColor(40, 140, 40));
    painter.drawEllipse(22, 2, 12, 8);
  }
  const QString path = dir.filePath(QStringLiteral("apple.png"));
  ASSERT_TRUE(picture.save(path));

  CKeyButton* button = AddButton(CRect(0, 0, 60, 40));
  button->SetColour(0xC0FFFF);
  button->SetBorderColour(0x804000);
  button->SetLineWidth(2);
  button->SetAssignType(kAssignDedicatedPlu);
  button->SetValue(ComposeValue(2, 1234));
  auto* image = dynamic_cast<CKeyImage*>(AddItem(button, KEYOBJ_IMAGE, CRect(3, 4, 21, 22)));
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->LoadFromFile(path.toStdString()));
  CKeyObject* name = AddItem(button, KEYOBJ_TEXT, CRect(22, 4, 58, 16));
  name->SetQText(QStringLiteral("Apples"));
  CKeyObject* price = AddItem(button, KEYOBJ_TEXT, CRect(22, 20, 58, 34));
  price->SetQText(QStringLiteral("1234"));
  CEditButtonDlg* dialog = Open(button);
  ASSERT_NE(dialog, nullptr);
  name->Select(TRUE);
  dialog->OnSelectionChanged(1, name);
  dialog->UpdateSelectionControls();
  QDir().mkpath(QString::fromLocal8Bit(folder));
  EXPECT_TRUE(dialog->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("button-dialog.png"))));
}

} // namespace button_dialog_test
