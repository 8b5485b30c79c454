/*
 * Checks an integer entry field in three parts: the model that turns characters into a bounded,
 * formatted number, the popup that shows the range error, and the widget that joins both in a
 * dialog. The model tests feed characters in and read back text, value and sign without any
 * window. The widget tests share a fixture that shows and activates a dialog first, because a
 * focus change is what starts the check of the value. The last test moves values through the
 * dialog data exchange, which addresses the field by its control id.
 */
#include "controls/widgets/InfoWnd.h"
#include "controls/widgets/IntegerEdit.h"
#include "controls/widgets/IntegerEditModel.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Characters go in one at a time, and the model keeps its digits and sign between calls, so a
// second call continues the entry of the first.
void Type(CIntegerEditModel& model, const std::string& keys)
{
  for (char ch : keys)
    model.OnChar(ch);
}

struct EntryCase {
  std::int64_t min, max;
  // Number of digits shown after the separator. The range stays in units of the last digit, so a
  // maximum of 9999 with 2 decimals means 99.99.
  BYTE decimals;
  std::string keys;
  std::string shown;
};

TEST(IntegerEditModel, KeypadEntryShiftsDigitsInFromTheRight)
{
  // Keys 123 in 0..99 give 1, then 12, then 23: the oldest digit drops out on the left. In 3..9
  // the backspace takes the 5 away, and the text falls back to the minimum 3.
  const EntryCase cases[] = {
      {0, 99, 0, "1", "1"},
      {0, 99, 0, "12", "12"},
      {0, 99, 0, "123", "23"},
      {0, 9999, 2, "5", "0.05"},
      {0, 9999, 2, "1234", "12.34"},
      {0, 9999, 2, "12345", "23.45"},
      {-50, 50, 0, "-7", "-7"},
      {3, 9, 0, "5\b", "3"},
      {0, 99, 0, "45+", "45"}, // no sign switching without a negative minimum
  };
  for (const auto& c : cases) {
    // A fresh model for each case, so no digits or sign are left from the one before.
    CIntegerEditModel model;
    model.SetRange(c.min, c.max, FALSE, TRUE);
    model.SetFormatting(c.decimals, '.');
    Type(model, c.keys);
    EXPECT_EQ(model.Text(), c.shown) << c.min << ".." << c.max << " keys " << c.keys;
  }
}

TEST(IntegerEditModel, SignFlagNegatesEntryAndValue)
{
  CIntegerEditModel model;
  model.SetRange(-50, 50, FALSE, TRUE);
  Type(model, "-7");
  int negative = 0;
  // The sign also comes back through the pointer as 1 or 0, besides the signed result.
  EXPECT_EQ(model.GetLLValue(&negative), -7);
  EXPECT_EQ(negative, 1);
  EXPECT_TRUE(model.IsNegative());
  Type(model, "-"); // toggles back, clearing first
  EXPECT_EQ(model.GetLLValue(&negative), 0);
  EXPECT_EQ(negative, 0);

  // With a maximum of 0 the sign can only become negative.
  model.SetRange(-50, 0, FALSE, TRUE);
  // Where positive values are allowed a second minus switches back; here it has no effect, and the
  // 3 is entered as -3.
  Type(model, "--3");
  EXPECT_EQ(model.Text(), "-3");
}

TEST(IntegerEditModel, NegativeZeroTurnsPositiveWhenDisabled)
{
  CIntegerEditModel model;
  model.SetRange(-50, 50, FALSE, TRUE);
  Type(model, "-");
  // A minus typed before any digit stays visible as -0.
  EXPECT_EQ(model.Text(), "-0");
  model.EnableNegativeZero(FALSE);
  // Rebuilding the text after the switch drops the minus and clears the negative state with it.
  model.RebuildText();
  EXPECT_EQ(model.Text(), "0");
  EXPECT_FALSE(model.IsNegative());
}

TEST(IntegerEditModel, PauseStartsANewEntry)
{
  CIntegerEditModel model;
  model.SetRange(0, 99, FALSE, TRUE);
  Type(model, "4");
  // Plays the part of the pause timer. The 7 replaces the 4 instead of giving 47, and the pause
  // counts just once, so the 1 then joins the 7.
  model.OnPauseElapsed();
  Type(model, "7");
  EXPECT_EQ(model.Text(), "7");
  Type(model, "1");
  EXPECT_EQ(model.Text(), "71");
}

TEST(IntegerEditModel, SetLLValueChecksTheRange)
{
  CIntegerEditModel model;
  model.SetRange(10, 20, FALSE, FALSE);
  EXPECT_EQ(model.GetLLValue(), 10); // raised to the minimum
  EXPECT_TRUE(model.SetLLValue(15, FALSE));
  // A refused value leaves the old one in place: value and text both stay at 15.
  EXPECT_FALSE(model.SetLLValue(25, FALSE));
  EXPECT_EQ(model.GetLLValue(), 15);
  EXPECT_EQ(model.Text(), "15");
  model.EnableRangeCheck(FALSE);
  EXPECT_TRUE(model.SetLLValue(25, FALSE));
  EXPECT_EQ(model.GetLLValue(), 25);

  // No-tests mode accepts anything too.
  CIntegerEditModel free;
  free.SetRange(10, 20, FALSE, FALSE);
  free.SetNoTests(true);
  EXPECT_TRUE(free.SetLLValue(999, FALSE));
}

TEST(IntegerEditModel, RangeEdges)
{
  CIntegerEditModel model;
  // A maximum below the minimum is raised to it, so 5..3 becomes the single value 5.
  model.SetRange(5, 3, FALSE, FALSE);
  EXPECT_EQ(model.Minimum(), 5);
  EXPECT_EQ(model.Maximum(), 5);

  // An empty field passes whatever the range.
  model.SetRange(10, 20, FALSE, FALSE);
  // Lets 99 in, so that the check has a value outside 10..20 to reject once it is back on.
  model.EnableRangeCheck(FALSE);
  model.SetLLValue(99, FALSE);
  model.EnableRangeCheck(TRUE);
  EXPECT_FALSE(model.OnValidate());
  model.SetItemData(7);
  EXPECT_EQ(model.Text(), "");
  EXPECT_TRUE(model.OnValidate());
}

TEST(IntegerEditModel, ErrorTextShowsTheFormattedRange)
{
  CIntegerEditModel model;
  model.SetRange(-150, 9999, FALSE, FALSE);
  model.SetFormatting(2, ',');
  // The bounds use the field's own format: -150 with 2 decimals and a comma becomes -1,50. A
  // placeholder other than %1 and %2 stays as it is.
  model.SetErrorMessage("Range %1 to %2 (%3)");
  EXPECT_EQ(model.ErrorText(), "Range -1,50 to 99,99 (%3)");
}

TEST(IntegerEditModel, TheSharedRangeTextNamesEachFieldsOwnRange)
{
  // Every editor field shows "errorRange": it must name the field's range,
  // not one fixed range for all.
  CIntegerEditModel model;
  model.SetRange(0, 9998, FALSE, FALSE);
  model.SetErrorMessage(GetLangString(4, "errorRange", 6118));
  EXPECT_EQ(model.ErrorText(), "Enter a number from 0 to 9998.");
}

TEST(IntegerEditModel, SixtyFourBitExtremesStayBounded)
{
  // Zero counts as no digits, and the sign is not counted: the lowest 64-bit value has 19.
  EXPECT_EQ(CIntegerEditModel::IntegerCharCount(0), 0);
  EXPECT_EQ(CIntegerEditModel::IntegerCharCount(std::numeric_limits<std::int64_t>::min()), 19);
  // The magnitude is one more than the largest signed value, so it fits only an unsigned result.
  EXPECT_EQ(CIntegerEditModel::llabs(std::numeric_limits<std::int64_t>::min()), 9223372036854775808ULL);

  CIntegerEditModel model;
  model.SetRange(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), FALSE, TRUE);
  Type(model, "99999999999999999999999");
  EXPECT_EQ(model.GetLLValue(), 999999999999999999LL); // cut to 18 digits, never overflowed
  Type(model, "-");
  Type(model, "9999999999999999999999");
  EXPECT_EQ(model.GetLLValue(), -999999999999999999LL);
  EXPECT_EQ(model.Text(), "-999999999999999999");
  // A value that is set is not cut to the 18 digits of typed entry.
  EXPECT_TRUE(model.SetLLValue(std::numeric_limits<std::int64_t>::min(), TRUE));
  EXPECT_EQ(model.Text(), "-9223372036854775808");
}

TEST(InfoWnd, PlacementKeepsThePopupOnScreen)
{
  const QRect owner(100, 100, 50, 20);
  const QSize size(40, 10);
  // Without flags the popup sits above its owner: top 87 plus height 10 ends before 100. kBelow
  // changes y alone, kRight and kLeft x alone.
  EXPECT_EQ(CInfoWnd::PlaceBeside(owner, size, 0, 2, 2, 1000), QPoint(97, 87));
  EXPECT_EQ(CInfoWnd::PlaceBeside(owner, size, CInfoWnd::kBelow, 2, 2, 1000), QPoint(97, 121));
  EXPECT_EQ(CInfoWnd::PlaceBeside(owner, size, CInfoWnd::kRight, 2, 2, 1000), QPoint(149, 87));
  EXPECT_EQ(CInfoWnd::PlaceBeside(owner, size, CInfoWnd::kLeft, 2, 2, 1000), QPoint(55, 87));
  // Near the right edge x is pulled back to 944, so the 40 pixels end 16 before the width of 1000.
  EXPECT_EQ(CInfoWnd::PlaceBeside(QRect(980, 0, 10, 10), size, 0, 2, 2, 1000).x(), 1000 - 16 - 40);
  EXPECT_EQ(CInfoWnd::PlaceBeside(QRect(0, 50, 10, 10), size, CInfoWnd::kLeft, 2, 2, 1000).x(), 8);
}

class IntegerEditWidget : public ::testing::Test {
protected:
  void SetUp() override
  {
    dialog.resize(300, 120);
    edit = new CIntegerEdit(&dialog);
    edit->setObjectName(DialogControlName(1001));
    edit->setGeometry(10, 40, 100, 24);
    cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(DialogControlName(2));
    cancel->setGeometry(150, 40, 80, 24);
    other = new QPushButton(QStringLiteral("Other"), &dialog);
    other->setGeometry(150, 80, 80, 24);
    dialog.show();
    dialog.activateWindow();
    // Qt gives a widget the focus only in an active window, so this wait has to come before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QCoreApplication::processEvents();
  }

  QDialog dialog;
  // The dialog is the parent of these widgets and deletes them, so no teardown is needed.
  CIntegerEdit* edit = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* other = nullptr;
};

TEST_F(IntegerEditWidget, TypedKeysAndPause)
{
  int changes = 0;
  QObject::connect(edit, &CIntegerEdit::enChange, [&] { ++changes; });
  edit->SetRange(0, 99, FALSE, TRUE);
  EXPECT_EQ(changes, 0); // SetRange is quiet
  edit->SetPauseInterval(30);
  QTest::keyClicks(edit, QStringLiteral("4"));
  EXPECT_EQ(edit->text(), QStringLiteral("4"));
  QTest::qWait(80);
  QTest::keyClicks(edit, QStringLiteral("7x"));
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
  EXPECT_EQ(changes, 3); // every character, digit or not
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("0"));
}

TEST_F(IntegerEditWidget, NegativeValueIsRed)
{
  edit->SetRange(-50, 50, FALSE, TRUE);
  QTest::keyClicks(edit, QStringLiteral("-7"));
  EXPECT_EQ(edit->text(), QStringLiteral("-7"));
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
  QTest::keyClick(edit, Qt::Key_Plus);
  EXPECT_NE(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(IntegerEditWidget, InvalidValueKeepsTheFocusUnlessCancelIsPressed)
{
  edit->SetRange(10, 20, TRUE, FALSE);
  edit->SetErrorMessage("Valid %1 - %2");
  // 20 ticks of 5 ms are about 100 ms, well within the wait of 2000 ms below.
  edit->InfoWnd()->SetTickInterval(5);
  // Typing 5 is allowed although the minimum is 10; the check runs when the focus leaves.
  QTest::keyClicks(edit, QStringLiteral("5"));
  other->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(edit->InfoWnd()->isVisible());
  EXPECT_EQ(edit->InfoWnd()->Text(), QStringLiteral(" Valid 10 - 20 "));
  EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 1000));
  // The popup goes by itself after its 20 ticks.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !edit->InfoWnd()->isVisible(); }, 2000));

  edit->setFocus();
  QCoreApplication::processEvents();
  // The value is still the invalid 5, so it is the move to Cancel that keeps the popup away.
  cancel->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(edit->InfoWnd()->isVisible());
}

TEST_F(IntegerEditWidget, PopupGoesWithItsField)
{
  // The popup lives with the dialog, not the field: deleting the field while
  // it shows must take it along before its timer ticks again.
  edit->SetRange(10, 20, TRUE, FALSE);
  edit->SetErrorMessage("Valid %1 - %2");
  edit->InfoWnd()->SetTickInterval(5);
  QTest::keyClicks(edit, QStringLiteral("5"));
  other->setFocus();
  QCoreApplication::processEvents();
  // QPointer turns null when the popup is destroyed, so it can be asked after the field is gone.
  QPointer<CInfoWnd> popup = edit->InfoWnd();
  ASSERT_TRUE(popup && popup->isVisible());
  delete edit;
  edit = nullptr;
  EXPECT_TRUE(popup.isNull());
  QTest::qWait(60);
}

TEST(InfoWnd, OutlivingItsOwnerIsHarmless)
{
  // Controls that leave the popup with the window: it must not touch the gone owner.
  QWidget window;
  auto* owner = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  owner->setFocus();
  auto* popup = new CInfoWnd(owner);
  popup->SetTickInterval(5);
  popup->ShowInfo(QStringLiteral("x"));
  ASSERT_TRUE(popup->isVisible());
  delete owner;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 2000));
  popup->update();
  QCoreApplication::processEvents();
}

TEST_F(IntegerEditWidget, DataExchangeMovesAndChecksValues)
{
  edit->SetRange(0, 1000, FALSE, FALSE);
  LONG loaded = 250;
  EXPECT_TRUE(UpdateData(&dialog, FALSE, [&](CDataExchange* dx) { DDX_CIntegerEdit(dx, 1001, loaded); }));
  EXPECT_EQ(edit->text(), QStringLiteral("250"));

  BYTE small = 0;
  // TRUE moves the field into the variable, FALSE above the other way. 250 still fits a BYTE.
  EXPECT_TRUE(UpdateData(&dialog, TRUE, [&](CDataExchange* dx) { DDX_CIntegerEdit(dx, 1001, small); }));
  EXPECT_EQ(small, 250);

  // A tighter range set on saving makes the check fail.
  const BOOL ok = UpdateData(&dialog, TRUE, [&](CDataExchange* dx) {
    // The range has to be set before the check: 250 is then above 100 and fails. The new maximum
    // stays in the field afterwards.
    DDV_CIntegerEditMinMax(dx, 1001, LONG(0), LONG(100));
    DDV_CIntegerEditValidate(dx, 1001);
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(edit->Model().Maximum(), 100);
}

} // namespace
