// The windowed prompt shows a box on the main thread, also for a question
// asked from another thread, and gives back the button the user chose.
#include "app/shell/WindowedPrompt.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Presses button in the next message box that shows, on the main thread.
void PressWhenShown(QMessageBox::StandardButton button, std::atomic<bool>& pressed)
{
  // ShowMessage blocks until the box is answered, so the press has to come from a timer running
  // inside that wait. The timer has no parent; it frees itself after the first message box it
  // meets.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, button, &pressed] {
    // With no modal widget, or one that isn't a message box, the cast gives null and the next tick
    // looks again 10 ms later.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (QAbstractButton* target = box->button(button)) {
        target->click();
        pressed = true;
      } else {
        // Without the wanted button the box is still closed, so ShowMessage can return and the
        // test fails on pressed instead of hanging.
        box->reject();
      }
      // The timer is still emitting timeout here, so it may only be deleted later, from the event
      // loop.
      poll->deleteLater();
    }
  });
  poll->start(10);
}

} // namespace

TEST(WindowedPromptTest, AQuestionFromAWorkerIsAskedOnTheMainThread)
{
  CWindowedPrompt prompt;
  std::atomic<bool> pressed{false};
  PressWhenShown(QMessageBox::Yes, pressed);
  std::atomic<int> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // DEFBUTTON2 makes No the default, so a Yes shows that the pressed button came back and not
    // the default.
    result = prompt.ShowMessage("Overwrite the scale's data?", "TZ418",
                                TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2);
    done = true;
  });
  // The main thread must process events before it joins: the worker waits for a box that only this
  // thread can show, and joining first would deadlock.
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(result, TZ_IDYES);

  // On the main thread itself the box shows at once.
  pressed = false;
  // The press is set up before the call, which does not return until the box is answered.
  PressWhenShown(QMessageBox::Cancel, pressed);
  EXPECT_EQ(prompt.ShowMessage("Retry?", "TZ418", TZ_MB_RETRYCANCEL), TZ_IDCANCEL);
  EXPECT_TRUE(pressed);
}

TEST(WindowedPromptTest, BoxesHaveTheButtonsIconAndDefaultOfTheirFlags)
{
  const struct {
    unsigned flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton defaultButton;
  } cases[] = {
    {TZ_MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
    {TZ_MB_OKCANCEL | TZ_MB_ICONSTOP, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Critical, QMessageBox::Ok},
    {TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
     QMessageBox::No},
    {TZ_MB_YESNOCANCEL | TZ_MB_ICONWARNING | TZ_MB_DEFBUTTON3,
     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Cancel},
    {TZ_MB_RETRYCANCEL | TZ_MB_ICONINFORMATION, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Information,
     QMessageBox::Retry},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QMessageBox> box(CWindowedPrompt::MakeBox("text", "caption", c.flags));
    EXPECT_EQ(box->standardButtons(), c.buttons) << c.flags;
    EXPECT_EQ(box->icon(), c.icon) << c.flags;
    // The next check passes this pointer on, so a missing default button ends the test here.
    ASSERT_NE(box->defaultButton(), nullptr) << c.flags;
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.flags;
  }
  EXPECT_EQ(CWindowedPrompt::ResultOf(QMessageBox::No, TZ_MB_YESNO), TZ_IDNO);
  // NoButton means that no button was chosen. A box with only OK then counts as OK, while one with
  // a Cancel button counts as Cancel.
  EXPECT_EQ(CWindowedPrompt::ResultOf(QMessageBox::NoButton, TZ_MB_OK), TZ_IDOK);
  EXPECT_EQ(CWindowedPrompt::ResultOf(QMessageBox::NoButton, TZ_MB_YESNOCANCEL), TZ_IDCANCEL);
}
