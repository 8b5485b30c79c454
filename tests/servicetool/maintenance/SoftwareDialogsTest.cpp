// The operation dialogs and the progress window, driven offscreen.
#include "servicetool/core/Language.h"
#include "servicetool/maintenance/FileCopyAnimation.h"
#include "servicetool/maintenance/animform.h"
#include "servicetool/maintenance/selSoftform.h"
#include "tests/servicetool/ServiceToolTestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

enum class SwdDialogKind { Standard, LkConnected, LkNotConnected };

// Both kinds are handed out as the base class, so that one test body can drive them. The flag
// given to the LK dialog says whether a scale is connected.
std::unique_ptr<selSoftform> swdMakeDialog(SwdDialogKind kind)
{
  if (kind == SwdDialogKind::Standard)
    return std::make_unique<selSoftform>();
  return std::make_unique<selSoftformLK>(kind == SwdDialogKind::LkConnected);
}

// The button belongs to the dialog, so the pointer is good only as long as the dialog lives.
QPushButton* swdOk(selSoftform& dialog) { return dialog.findChild<QPushButton*>(QStringLiteral("selSoftOK")); }

class SoftwareDialogsTest : public sttest::ServiceToolTest
{
};

struct SwdChoice
{
  SwdDialogKind kind;
  int option;
  // The number the dialog reports for the choice, where 0 means that nothing was chosen.
  int operation;
};

TEST_F(SoftwareDialogsTest, MouseReleaseOnOkChoosesTheOperationOfTheSelectedOption)
{
  // Options and operations are numbered differently, and the two dialogs differ from each other:
  // option 1 is operation 3 in the standard dialog but 4 in the LK one, and option 2 is 2 in one
  // and 3 in the other. Without a connection only option 3 is tried, as the others are disabled.
  const SwdChoice cases[] = {
      {SwdDialogKind::Standard, 0, 1},    {SwdDialogKind::Standard, 1, 3},    {SwdDialogKind::Standard, 2, 2},
      {SwdDialogKind::Standard, 3, 5},    {SwdDialogKind::LkConnected, 0, 1}, {SwdDialogKind::LkConnected, 1, 4},
      {SwdDialogKind::LkConnected, 2, 3}, {SwdDialogKind::LkConnected, 3, 5}, {SwdDialogKind::LkNotConnected, 3, 5},
  };
  for (const SwdChoice& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " option " << c.option);
    std::unique_ptr<selSoftform> dialog = swdMakeDialog(c.kind);
    dialog->show();
    dialog->option(c.option)->click();
    ASSERT_TRUE(dialog->option(c.option)->isChecked());
    // A real mouse click is needed here, because the choice is made when the mouse button is
    // released over OK; the keyboard does not make it.
    QTest::mouseClick(swdOk(*dialog), Qt::LeftButton);
    EXPECT_EQ(dialog->softwareOperation(), c.operation);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
}

TEST_F(SoftwareDialogsTest, EnterOrSpaceOnOkChoosesNothing)
{
  for (SwdDialogKind kind : {SwdDialogKind::Standard, SwdDialogKind::LkConnected}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
      SCOPED_TRACE(testing::Message() << int(kind) << " key " << key);
      std::unique_ptr<selSoftform> dialog = swdMakeDialog(kind);
      dialog->show();
      // An option is selected beforehand, so that the key alone can be the reason why nothing is
      // chosen.
      dialog->option(0)->setChecked(true);
      swdOk(*dialog)->setFocus();
      QTest::keyClick(swdOk(*dialog), key);
      // The key is sent to the dialog as well, since a dialog can pass Return or Enter on to a
      // default button even when that button did not get the key itself.
      QTest::keyClick(dialog.get(), key);
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_EQ(dialog->softwareOperation(), 0);
    }
  }
}

TEST_F(SoftwareDialogsTest, OkWithoutChoiceClosesTheStandardDialogButNotTheLkOne)
{
  selSoftform standard;
  standard.show();
  QTest::mouseClick(swdOk(standard), Qt::LeftButton);
  EXPECT_FALSE(standard.isVisible());
  // The standard dialog does close, so a caller has to look for operation 0 and cannot take
  // closing as a choice.
  EXPECT_EQ(standard.softwareOperation(), 0);

  selSoftformLK lk(true);
  lk.show();
  QTest::mouseClick(swdOk(lk), Qt::LeftButton);
  EXPECT_TRUE(lk.isVisible());
  EXPECT_EQ(lk.softwareOperation(), 0);
  // A release away from the button (the press slid off) does nothing either.
  lk.option(2)->setChecked(true);
  // An option is selected by now, so only the place of the release, outside the button's top left
  // corner, can keep the dialog open.
  QTest::mousePress(swdOk(lk), Qt::LeftButton);
  QTest::mouseRelease(swdOk(lk), Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
  EXPECT_TRUE(lk.isVisible());
  // The same dialog still works after the failed press: option 2 now gives operation 3.
  QTest::mouseClick(swdOk(lk), Qt::LeftButton);
  EXPECT_FALSE(lk.isVisible());
  EXPECT_EQ(lk.softwareOperation(), 3);
}

TEST_F(SoftwareDialogsTest, CancelAndAFreshShowingLeaveNoOperation)
{
  for (SwdDialogKind kind : {SwdDialogKind::Standard, SwdDialogKind::LkConnected}) {
    SCOPED_TRACE(int(kind));
    std::unique_ptr<selSoftform> dialog = swdMakeDialog(kind);
    dialog->show();
    dialog->option(1)->setChecked(true);
    QTest::mouseClick(swdOk(*dialog), Qt::LeftButton);
    // Makes sure there is a choice to forget, as the checks for 0 below would otherwise prove
    // nothing.
    ASSERT_NE(dialog->softwareOperation(), 0);
    // Shown again and closed by its frame: the earlier choice does not count.
    dialog->show();
    dialog->close();
    EXPECT_EQ(dialog->softwareOperation(), 0);
    dialog->show();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("selSoftCancel")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->softwareOperation(), 0);
  }
}

TEST_F(SoftwareDialogsTest, WithoutConnectionTheLkDialogOffersOnlyTheFileQuerySelected)
{
  selSoftformLK offline(false);
  selSoftformLK online(true);
  for (int i = 0; i < selSoftform::optionCount; ++i) {
    // Option 3, which gives operation 5, is the only one that stays usable offline. It is selected
    // from the start, so the user can press OK directly.
    EXPECT_EQ(offline.option(i)->isEnabled(), i == 3) << i;
    EXPECT_EQ(offline.option(i)->isChecked(), i == 3) << i;
    EXPECT_TRUE(online.option(i)->isEnabled()) << i;
    EXPECT_FALSE(online.option(i)->isChecked()) << i;
  }
}

TEST_F(SoftwareDialogsTest, TitlesAndTexts)
{
  const QString section = QStringLiteral("SOFTWARE_MANAGE");
  selSoftform standard;
  selSoftformLK lk(true);
  EXPECT_EQ(standard.objectName(), QStringLiteral("selSoftform"));
  EXPECT_EQ(lk.objectName(), QStringLiteral("selSoftformLK"));
  for (selSoftform* dialog : {&standard, static_cast<selSoftform*>(&lk)})
    EXPECT_EQ(dialog->windowTitle(), language::text(section, QStringLiteral("chooseSoftwareOp"), 462));
  EXPECT_EQ(standard.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
            language::text(section, QStringLiteral("manageSoftFrame"), 466));
  // The LK dialog's frame repeats the window title, while the standard one has a text of its own.
  EXPECT_EQ(lk.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), lk.windowTitle());
  EXPECT_EQ(standard.option(2)->text(), language::text(section, QStringLiteral("recallBootSoftware"), 465));
  EXPECT_EQ(lk.option(1)->text(), language::text(section, QStringLiteral("programNewPrxIntoLK"), 470));
}

// The progress window.

struct SwdProgressCase
{
  int operation;
  bool modem;
  // Ticks left straight after the start, which together with the tick interval set the time limit.
  int ticks;
  const char* labelKey;
  int labelNumber;
  const char* titleKey;
  int titleNumber;
};

TEST_F(SoftwareDialogsTest, ProgressWindowTextsAndTimeLimitsFollowTheOperationAndTheLink)
{
  // Operations 1 and 4 program and get 10 ticks; 2 and 3 recall and get 5. Over a modem the limit
  // is twelve times as long, 120 and 60. The label and the title are chosen by the same split.
  const SwdProgressCase cases[] = {
      {1, false, 10, "programWait", 302, "softProgram", 302}, {4, false, 10, "programWait", 302, "softProgram", 302},
      {1, true, 120, "programWait", 302, "softProgram", 302}, {3, false, 5, "recallWait", 304, "SoftRecall", 305},
      {2, false, 5, "recallWait", 304, "SoftRecall", 305},    {2, true, 60, "recallWait", 304, "SoftRecall", 305},
  };
  QWidget main;
  for (const SwdProgressCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "operation " << c.operation << " modem " << c.modem);
    animform window(&main);
    window.startVideo(c.operation, c.modem);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    // Read straight after the start, before a tick can have been taken off.
    EXPECT_EQ(window.ticksLeft(), c.ticks);
    EXPECT_TRUE(window.timerActive());
    EXPECT_TRUE(window.animation().isPlaying());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblProgOrRecall"))->text(),
              language::text(QStringLiteral("MISC"), QString::fromLatin1(c.labelKey), c.labelNumber));
    EXPECT_EQ(window.windowTitle(), language::text(QStringLiteral("MISC"), QString::fromLatin1(c.titleKey), c.titleNumber));
    window.stopVideo();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.timerActive());
    EXPECT_FALSE(window.animation().isPlaying());
  }
  // Stopping the window is the normal end and must not bring up the failure message of a time-out.
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SoftwareDialogsTest, ProgressWindowTimesOutAfterItsLastTick)
{
  QWidget main;
  animform window(&main);
  // A short interval lets the five ticks of operation 3 run out quickly.
  window.setTickInterval(10);
  window.startVideo(3, false);
  ASSERT_TRUE(sttest::WaitFor([&] { return !window.isVisible(); }));
  EXPECT_EQ(window.ticksLeft(), 0);
  EXPECT_FALSE(window.timerActive());
  EXPECT_FALSE(window.animation().isPlaying());
  // Exactly one message: the timer has to stop at the last tick, or the failure would be reported
  // again.
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(prompt.messages[0].text,
            language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("tftpFail"), 1500));
  EXPECT_EQ(prompt.messages[0].title, language::text(QStringLiteral("MISC"), QStringLiteral("transferFail"), 306));
}

TEST_F(SoftwareDialogsTest, ClosingTheProgressWindowStopsItsTimeLimit)
{
  QWidget main;
  animform window(&main);
  window.setTickInterval(10);
  window.startVideo(1, false);
  // The way the disconnect closes it: by its object name, as a plain close.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("animform") && w->isVisible())
      w->close();
  // A plain close does not go through a call to stopVideo by the caller, so the window itself has
  // to stop the timer and the animation when it is closed.
  EXPECT_FALSE(window.timerActive());
  EXPECT_FALSE(window.animation().isPlaying());
  // Long enough for the ten ticks to have run out, so a timer left running would have brought up
  // its message by now.
  FrmSumm::delay(0.2);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SoftwareDialogsTest, StartingAgainWhileOpenKeepsTheWindowWithNewTextsAndTicks)
{
  QWidget main;
  animform window(&main);
  // So long that no tick falls within the test and the count read below is exactly the starting
  // one.
  window.setTickInterval(60000);
  window.startVideo(2, false);
  const QPoint place = window.pos();
  // Started again without stopVideo in between: the five ticks of the recall give way to those for
  // programming over a modem, and the window must not jump to another place.
  window.startVideo(1, true);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.pos(), place);
  EXPECT_EQ(window.ticksLeft(), animform::programTicksModem);
  EXPECT_EQ(window.windowTitle(), language::text(QStringLiteral("MISC"), QStringLiteral("softProgram"), 302));
  window.stopVideo();
}

TEST_F(SoftwareDialogsTest, AnimationMovesTheSheetWhilePlaying)
{
  FileCopyAnimation animation;
  animation.resize(animation.sizeHint());
  animation.show();
  // Taken before play, as the picture to compare with.
  const QImage still = animation.grab().toImage();
  animation.play();
  // Waits for a few frames rather than a fixed time, so that the sheet has moved far enough to
  // change the picture on a slow machine too.
  ASSERT_TRUE(sttest::WaitFor([&] { return animation.frame() >= 3; }));
  const QImage moving = animation.grab().toImage();
  EXPECT_NE(still, moving);
  animation.stop();
  // The count is kept after stop, so any later change would mean that the animation is still
  // running.
  const int frame = animation.frame();
  FrmSumm::delay(0.2);
  EXPECT_EQ(animation.frame(), frame);
}

} // namespace
