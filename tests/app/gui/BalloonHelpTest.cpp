// Balloons close themselves after their time, a connect note lasts until it
// is closed or replaced, and the notes point at the window's corner.
#include "app/gui/BalloonHelp.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>

TEST(BalloonHelpTest, ABalloonClosesItselfAfterItsTime)
{
  QPointer<CBalloonHelp> balloon = CBalloonHelp::LaunchBalloon(
    "Title", "Text", QPoint(300, 300), CBalloonHelp::kIconWarning, CBalloonHelp::unSHOW_TOPMOST, nullptr, "", 50);
  ASSERT_TRUE(balloon);
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->Title(), QStringLiteral("Title"));
  EXPECT_EQ(balloon->Text(), QStringLiteral("Text"));
  EXPECT_EQ(balloon->IconId(), CBalloonHelp::kIconWarning);
  EXPECT_TRUE(balloon->windowFlags() & Qt::WindowStaysOnTopHint);
  // Its tip is at the anchor: the balloon lies above and to the left of it.
  EXPECT_LE(balloon->geometry().bottom(), 300);
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return balloon.isNull();
  }));
}

TEST(BalloonHelpTest, TheConnectNoteStaysUntilClosedAndAnotherReplacesIt)
{
  QWidget window;
  window.setGeometry(100, 100, 400, 300);
  window.show();
  QPointer<CBalloonHelp> balloon;
  WaitForConnectBalloonMsg(balloon, "127.0.0.5", &window);
  ASSERT_TRUE(balloon);
  EXPECT_TRUE(balloon->Text().contains(QStringLiteral("127.0.0.5")));
  EXPECT_EQ(balloon->Anchor(), BalloonAnchorFor(&window));
  QPointer<CBalloonHelp> first = balloon;

  WaitForConnectBalloonMsg(balloon, "127.0.0.6", &window);
  EXPECT_TRUE(balloon->Text().contains(QStringLiteral("127.0.0.6")));
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return first.isNull();
  })) << "the earlier note is gone";
  // It has no time-out of its own.
  QCoreApplication::processEvents();
  EXPECT_TRUE(balloon);
  balloon->close();
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return balloon.isNull();
  }));
}

TEST(BalloonHelpTest, TheSaveNoteNamesThePathAndAMinimisedWindowPointsAtTheScreen)
{
  QPointer<CBalloonHelp> saved = GoodSaveBalloonMsg(nullptr, "/data/plu.xml", 3000);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->Text().contains(QStringLiteral("/data/plu.xml")));
  saved->close();

  QWidget window;
  window.setGeometry(100, 100, 400, 300);
  // Not shown: the note points at the screen's corner.
  EXPECT_EQ(BalloonAnchorFor(&window), QGuiApplication::primaryScreen()->availableGeometry().bottomRight());
  EXPECT_EQ(BalloonAnchorFor(nullptr), QGuiApplication::primaryScreen()->availableGeometry().bottomRight());
}
