// The processing dialog, driven offscreen: its texts, that it stays on top,
// and that every way of cancelling asks first, stops the owner only on Yes and
// never closes the window.
#include "convert/framework/FileConvert.h"
#include "convert/framework/ProcessDialog.h"
#include "core/datafile/CancelException.h"
#include "core/widgets/GradProgressCtrl.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

namespace {

// Drives one dialog and the converter that owns it through real clicks, key presses and close
// calls, then checks the outcome from three sides: the questions a RecordingPrompt captured,
// whether the owner's cancel check throws, and whether the window is still visible. SetUp attaches
// the dialog to the owner before each fixture test. A prompt has to exist before the cancel is
// triggered, since it supplies the answer. The last test builds its own dialog with no owner.
class ProcessDialog : public ::testing::Test {
protected:
  void SetUp() override
  {
    // A fatal failure here makes gtest skip the test body, so no test runs on a dialog that was
    // not shown.
    ASSERT_EQ(m_dialog.ShowForConvert(&m_owner), 1);
    QApplication::processEvents();
  }

  QPushButton* CancelButton() const
  {
    return m_dialog.findChild<QPushButton*>(CProcessDialog::ControlName(CProcessDialog::IDCANCEL));
  }

  // Whether the owner was asked to stop: its codec's next cancel check says so.
  bool OwnerStopped()
  {
    try {
      m_owner.QueryUserQuit();
    } catch (const CCancelException& cancel) {
      // A cancel exception with another cause counts as not stopped.
      return cancel.m_cause == CCancelException::userCancelled;
    }
    return false;
  }

  // Declared before the dialog, so it is destroyed after it and the owner pointer given in SetUp
  // does not outlive its target.
  CFileConvert m_owner{std::string(), true};
  CProcessDialog m_dialog;
};

TEST_F(ProcessDialog, ShowsItsTextsOnTopWithAProgressBar)
{
  EXPECT_EQ(m_dialog.objectName(), QStringLiteral("IDD_1015"));
  EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Please wait. Processing data..."));
  EXPECT_TRUE(m_dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(m_dialog.isModal());
  EXPECT_TRUE(m_dialog.isVisible());
  EXPECT_EQ(m_dialog.GetOwner(), &m_owner);

  auto* progress = m_dialog.findChild<CGradProgressCtrl*>(CProcessDialog::ControlName(CProcessDialog::IDC_PROGRESS));
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress, m_dialog.GetProgress());
  ASSERT_NE(CancelButton(), nullptr);
  EXPECT_EQ(CancelButton()->text(), QStringLiteral("Cancel"));
}

TEST_F(ProcessDialog, EveryCancelAsksAndOnlyYesStopsTheOwner)
{
  const struct {
    const char* how;
    std::function<void(CProcessDialog&, QPushButton*)> cancel;
  } ways[] = {
    {"button", [](CProcessDialog&, QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }},
    {"escape", [](CProcessDialog& dialog, QPushButton*) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    {"close box", [](CProcessDialog& dialog, QPushButton*) { dialog.close(); }},
  };
  for (const auto& way : ways) {
    // All six passes share one owner. After "button" with Yes comes "escape" with No, which
    // expects false, so a stop already reported by OwnerStopped must not show up again.
    for (const int answer : {static_cast<int>(TZ_IDNO), static_cast<int>(TZ_IDYES)}) {
      // A fresh prompt for each pass keeps the expected count at one.
      tztest::RecordingPrompt prompt;
      prompt.Answer(answer);
      way.cancel(m_dialog, CancelButton());
      QApplication::processEvents();

      const auto calls = prompt.Calls();
      // Fatal, because calls[0] is read next.
      ASSERT_EQ(calls.size(), 1u) << way.how;
      EXPECT_EQ(calls[0].text, "Are you sure?") << way.how;
      EXPECT_EQ(calls[0].flags & TZ_MB_TYPEMASK, static_cast<unsigned>(TZ_MB_YESNO)) << way.how;
      EXPECT_EQ(calls[0].flags & TZ_MB_DEFMASK, static_cast<unsigned>(TZ_MB_DEFBUTTON2)) << way.how;
      EXPECT_EQ(OwnerStopped(), answer == TZ_IDYES) << way.how << " answer " << answer;
      EXPECT_TRUE(m_dialog.isVisible()) << way.how << " answer " << answer;
    }
  }
}

TEST_F(ProcessDialog, TheDefaultAnswerKeepsTheWorkRunning)
{
  tztest::RecordingPrompt prompt; // answers with the default button
  QTest::mouseClick(CancelButton(), Qt::LeftButton);
  // Proves the click did raise the question; otherwise the checks below would pass with nothing
  // having happened.
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_FALSE(OwnerStopped());
  EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(ProcessDialog, CloseWindowHidesWithoutAsking)
{
  tztest::RecordingPrompt prompt;
  m_dialog.CloseWindow();
  EXPECT_FALSE(m_dialog.isVisible());
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_FALSE(OwnerStopped());
}

TEST(ProcessDialogOwnerless, CancelWithoutOwnerOnlyAsks)
{
  // ShowForConvert is not called, so Yes has no owner to stop and OnCancel must simply return.
  CProcessDialog dialog;
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDYES);
  dialog.OnCancel();
  EXPECT_EQ(prompt.Calls().size(), 1u);
}

} // namespace
