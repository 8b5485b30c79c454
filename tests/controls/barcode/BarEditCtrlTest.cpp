/*
 * Checks how a barcode number is laid out in a template for editing and read back, on the model
 * alone and through the edit widget. SetBarcode takes number, usage and template number; the
 * template source supplies the format string, from which text, enabled state and the run of
 * editable positions follow. Typing overwrites digits inside that run, and GetBarcode turns the
 * text back into a number. One model test reads templates from the profile settings; the others
 * inject a fixed table.
 */
#include "controls/barcode/BarEditCtrl.h"
#include "controls/barcode/BarEditModel.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <map>
#include <string>

namespace {

// Templates by number, as the settings would give them.
CBarEditModel::TemplateSource Templates(std::map<int, std::string> templates)
{
  // The lambda holds its own copy of the map, so it outlives the argument. The first parameter is
  // ignored, and a number not in the map gives a default template.
  return [templates](int, int number) {
    const auto found = templates.find(number);
    return found == templates.end() ? std::string("302AAAAVPPPPPC") : found->second;
  };
}

// The first character is the type, counted from '0' (so '<' is 12), and is not shown; the rest is
// the layout. Template 5 has no layout at all.
const std::map<int, std::string> kTemplates = {
    {1, "302AAAAVPPPPPC"},   {2, "0008AAAAC"},       {3, "8AAAAAAAPPPPPPP"}, {4, "<AAAAAAAAAAAAAC"},
    {5, "7"},                {6, "302AA1AVPPPPPC"}, {7, "5%%(01)12AAAAAAC"},
};

// The 13-digit form 0012340000000 has 1, 2, 3, 4 at the 'A' positions of 02AAAAVPPPPPC.
constexpr ULONGLONG kNumber = 12340000000ULL;

struct ShowCase {
  UINT templateNumber;
  UINT usage;
  ULONGLONG number;
  const char* shown;
  bool enabled;
  int runStart, runEnd;
};

TEST(BarEditModel, ShowsTheNumberAtTheArticlePositionsByUsage)
{
  // Usage 1 fills the 'A' positions from the same places of the number, usage 2 shows the number
  // as 13 digits, usage 3 the last six, and usage 4 puts the last four at the 'A' positions, so
  // 98765 gives 8765 after the fixed 02. The run ends one past its last position: 02AAAAV has 2
  // and 6.
  const ShowCase cases[] = {
      {1, 1, kNumber, "021234VPPPPPC", true, 2, 6},
      {1, 0, kNumber, "021234VPPPPPC", false, 2, 6},
      {1, 2, kNumber, "0012340000000", true, 0, 13},
      {1, 3, 123456789ULL, "456789", true, 0, 6},
      {1, 4, 98765ULL, "028765VPPPPPC", true, 2, 6},
      {2, 1, 812340ULL, "0081234C", true, 3, 7},
      {3, 1, 12345670000000ULL, "1234567PPPPPPP", true, 0, 7},
      {4, 1, 12345678901230ULL, "1234567890123C", true, 0, 13},
      {4, 2, 42ULL, "0000000000042", true, 0, 13},
      {4, 5, 42ULL, "", false, 0, 0},
      {5, 1, 42ULL, "0000000000042", true, 0, 13},
      {6, 1, kNumber, "02AA1AVPPPPPC", false, 0, 0},
      {7, 1, 120004200ULL, "12000420C", true, 2, 8},
  };
  for (const auto& c : cases) {
    CBarEditModel model(Templates(kTemplates));
    model.SetBarcode(0, c.number, c.usage, c.templateNumber, 0);
    EXPECT_EQ(model.Text(), c.shown) << "template " << c.templateNumber << " usage " << c.usage;
    EXPECT_EQ(model.IsEnabled(), c.enabled) << "template " << c.templateNumber << " usage " << c.usage;
    EXPECT_EQ(model.RunStart(), c.runStart) << "template " << c.templateNumber << " usage " << c.usage;
    EXPECT_EQ(model.RunEnd(), c.runEnd) << "template " << c.templateNumber << " usage " << c.usage;
  }
}

// Only the text has to survive the round trip. The number may change: 12340000000 is shown as
// 021234VPPPPPC, whose fixed 02 counts on reading while V, P and C become zeros, giving
// 0212340000000.
TEST(BarEditModel, ShownNumbersReadBackUnchanged)
{
  struct Case {
    ULONGLONG number;
    UINT usage;
    UINT templateNumber;
  };
  const Case cases[] = {{kNumber, 1, 1}, {12345670000000ULL, 1, 3}, {12345678901230ULL, 1, 4},
                        {4711, 2, 1},     {4711, 4, 2},              {812340, 1, 2}};
  for (const auto& [number, usage, templateNumber] : cases) {
    CBarEditModel model(Templates(kTemplates));
    model.SetBarcode(0, number, usage, templateNumber, 0);
    const std::string shown = model.Text();
    const ULONGLONG read = model.GetBarcode();
    model.SetBarcode(0, read, usage, templateNumber, 0);
    EXPECT_EQ(model.Text(), shown) << "template " << templateNumber << " usage " << usage;
  }
  CBarEditModel model(Templates(kTemplates));
  model.SetBarcode(0, kNumber, 1, 1, 0);
  EXPECT_EQ(model.GetBarcode(), 212340000000ULL) << "every letter read as '0'";
}

TEST(BarEditModel, TypingOnlyOverwritesArticleDigits)
{
  CBarEditModel model(Templates(kTemplates));
  model.SetBarcode(0, kNumber, 1, 1, 0);
  int caret = 2;
  EXPECT_FALSE(model.TypeDigit('x', caret, caret));
  for (char ch : std::string("9876")) {
    // TypeDigit moves the caret through its second parameter, so the position is copied first for
    // the selection end. Four digits take it from 2 to 6, the end of the run.
    const int at = caret;
    EXPECT_TRUE(model.TypeDigit(ch, caret, at)) << ch;
  }
  EXPECT_EQ(caret, 6);
  EXPECT_FALSE(model.TypeDigit('5', caret, caret)) << "past the last article position";
  caret = 3;
  EXPECT_FALSE(model.TypeDigit('5', caret, 7)) << "a selection beyond the run";
  EXPECT_EQ(model.Text(), "029876VPPPPPC");
  EXPECT_EQ(model.ClampCaret(0), 2);
  EXPECT_EQ(model.ClampCaret(12), 6);
}

TEST(BarEditModel, UsageAndTemplateChangesRebuildTheNumber)
{
  CBarEditModel model(Templates(kTemplates));
  model.SetBarcode(7, kNumber, 1, 1, 0);
  model.SetUsage(2);
  EXPECT_EQ(model.Text(), "0000000001234");
  EXPECT_EQ(model.GetBarcode(), 1234u);
  model.SetUsage(0);
  EXPECT_EQ(model.Usage(), 2u) << "usage 0 is no change";
  model.SetUsage(1);
  EXPECT_EQ(model.Text(), "021234VPPPPPC");
  EXPECT_EQ(model.GetBarcode(), 212340000000ULL);

  // What carries over between templates is the article value 1234, not the fixed digits. With
  // 008AAAAC the number becomes 12340, without the 8, and the 13 places of template 4 pad 1234
  // with zeros on the left.
  model.SetReferenceNumber(2);
  EXPECT_EQ(model.Text(), "0081234C");
  EXPECT_EQ(model.Number(), 12340u);
  model.SetReferenceNumber(4);
  EXPECT_EQ(model.Text(), "0000000001234C");
  model.SetReferenceNumber(3);
  EXPECT_EQ(model.Text(), "0001234PPPPPPP");
  EXPECT_EQ(model.Reference(), 7u);
  EXPECT_EQ(model.TemplateNumber(), 3u);
}

TEST(BarEditModel, TemplatesComeFromTheSettingsByDefault)
{
  tztest::ClearAllSettings();
  ASSERT_TRUE(WriteProfileString("HN Barcode Formats", "Barcode 3", "0008AAAAC"));
  CBarEditModel model;
  // The last argument picks the settings section: 1 reads the HN formats, and 0 reads a section
  // where number 3 is unset, so the default layout appears.
  model.SetBarcode(0, 812340ULL, 1, 3, 1);
  EXPECT_EQ(model.Text(), "0081234C");
  model.SetBarcode(0, kNumber, 1, 3, 0);
  EXPECT_EQ(model.Text(), "021234VPPPPPC");
  tztest::ClearAllSettings();
}

// The dialog owns both child widgets. It must be shown and active before a test starts, because
// the tests move the keyboard focus.
class BarEditCtrlWidget : public ::testing::Test {
protected:
  void SetUp() override
  {
    dialog.resize(300, 100);
    edit = new CBarEditCtrl(&dialog, Templates(kTemplates));
    edit->setGeometry(10, 30, 200, 24);
    other = new QPushButton(QStringLiteral("Other"), &dialog);
    other->setGeometry(220, 30, 60, 24);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }

  QDialog dialog;
  CBarEditCtrl* edit = nullptr;
  QPushButton* other = nullptr;
};

TEST_F(BarEditCtrlWidget, OnlyTheArticleDigitsCanBeTyped)
{
  edit->SetBarcode(0, kNumber, 1, 1, 0);
  EXPECT_EQ(edit->text(), QStringLiteral("021234VPPPPPC"));
  EXPECT_TRUE(edit->isEnabled());
  edit->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(edit->cursorPosition(), 2);

  QTest::keyClicks(edit, QStringLiteral("9a876"));
  EXPECT_EQ(edit->text(), QStringLiteral("029876VPPPPPC"));
  QTest::keyClicks(edit, QStringLiteral("5"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("029876VPPPPPC"));

  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_EQ(edit->cursorPosition(), 6);
  // Four of the eight presses bring the caret from 6 to 2; the rest must leave it there.
  for (int i = 0; i < 8; ++i)
    QTest::keyClick(edit, Qt::Key_Left);
  EXPECT_EQ(edit->cursorPosition(), 2);
  QTest::keyClick(edit, Qt::Key_End);
  EXPECT_EQ(edit->cursorPosition(), 2) << "other keys are ignored";
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(edit->cursorPosition(), 2) << "the selection stays inside the run";

  // A click far right lands on the end of the run.
  edit->deselect();
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
  EXPECT_EQ(edit->cursorPosition(), 6);

  // After the focus has left, the number is that of the typed text with its letters read as zeros:
  // 029876VPPPPPC gives 0298760000000.
  other->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(edit->Model().Number(), 298760000000ULL);
  EXPECT_EQ(edit->GetBarcode(), 298760000000ULL);
}

TEST_F(BarEditCtrlWidget, UsageAndTemplateMessagesRebuildTheText)
{
  edit->SetBarcode(0, kNumber, 1, 1, 0);
  edit->SetUsage(2);
  EXPECT_EQ(edit->text(), QStringLiteral("0000000001234"));
  edit->SetUsage(1);
  edit->SetReferenceNumber(2);
  EXPECT_EQ(edit->text(), QStringLiteral("0081234C"));
  edit->SetReferenceNumber(6);
  EXPECT_EQ(edit->text(), QStringLiteral("02AA1AVPPPPPC"));
  EXPECT_FALSE(edit->isEnabled()) << "a run with a fixed digit inside";
  edit->SetBarcode(0, 5, 5, 4, 0);
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_FALSE(edit->isEnabled());
}

} // namespace
