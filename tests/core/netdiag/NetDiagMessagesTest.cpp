// Line messages that own their text, and the notifier that posts a job's
// lines and its one end to a window that may die.
#include "core/netdiag/NetDiagMessages.h"
#include "platform/messages/AppMessageTarget.h"
#include "tests/core/netdiag/NetDiagRecorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

using tztest::NetDiagRecorder;

// The event holds the text itself and its LParam points to it, so the pointer is good only as long
// as the event lives. Whoever handles the message must copy the text.
TEST(NetDiagLineEvent, CarriesItsOwnTextAsLParam)
{
  CNetDiagLineEvent line(NETDIAG_LINE_RESULT, "Reply 1");
  EXPECT_EQ(line.Message(), WM_NETDIAG_LINE);
  // 0x8100 lies 256 above WM_APP, which is 0x8000, and the event type keeps the same distance
  // above QEvent::User.
  EXPECT_EQ(line.type(), QEvent::User + 256);
  EXPECT_EQ(line.WParam(), NETDIAG_LINE_RESULT);
  EXPECT_STREQ(reinterpret_cast<const char*>(line.LParam()), "Reply 1");
  EXPECT_EQ(AsAppMessage(&line), &line);
  EXPECT_EQ(NetDiagLineText(line), "Reply 1");

  // A copy must not point into the original, which may be gone first.
  std::unique_ptr<CNetDiagLineEvent> copy(line.clone());
  EXPECT_NE(copy->LParam(), line.LParam());
  EXPECT_STREQ(reinterpret_cast<const char*>(copy->LParam()), "Reply 1");
  EXPECT_EQ(copy->WParam(), NETDIAG_LINE_RESULT);
}

// A plain message only borrows its text, so the buffer must outlive it. A zero LParam reads as
// empty text, and the LParam of any message other than a line is not taken for a text pointer.
TEST(NetDiagLineEvent, TextOfPlainMessages)
{
  const char text[] = "from a buffer";
  EXPECT_EQ(NetDiagLineText(CAppMessageEvent(WM_NETDIAG_LINE, 0, reinterpret_cast<LPARAM>(text))), text);
  EXPECT_EQ(NetDiagLineText(CAppMessageEvent(WM_NETDIAG_LINE, 0, 0)), "");
  EXPECT_EQ(NetDiagLineText(CAppMessageEvent(WM_NETDIAG_DONE, 0, reinterpret_cast<LPARAM>(text))), "");
  EXPECT_EQ(WM_NETDIAG_LINE, 0x8100u);
  EXPECT_EQ(WM_NETDIAG_DONE, 0x8101u);
}

TEST(NetDiagLineEvent, CutToTheLineBufferAtACharacterBoundary)
{
  EXPECT_EQ(CutToLineBuffer(std::string(1023, 'a')).size(), 1023u);
  EXPECT_EQ(CutToLineBuffer(std::string(5000, 'a')).size(), 1023u);
  // "é" is two bytes; one that would straddle the limit is left out whole.
  const std::string straddling = std::string(1022, 'a') + "\xC3\xA9";
  // The text has 1022 + 2 = 1024 bytes. A plain cut at 1023 would leave the lone byte C3, so the
  // result is one byte shorter than the limit allows.
  EXPECT_EQ(CutToLineBuffer(straddling), std::string(1022, 'a'));
  const std::string fitting = std::string(1021, 'a') + "\xC3\xA9" + "b";
  EXPECT_EQ(CutToLineBuffer(fitting), std::string(1021, 'a') + "\xC3\xA9");
  // Six bytes in two characters of three bytes each; with a limit of 4 only the first character
  // fits whole.
  EXPECT_EQ(CutToLineBuffer("\xE2\x82\xAC\xE2\x82\xAC", 4), "\xE2\x82\xAC");
  EXPECT_EQ(CutToLineBuffer("", 4), "");
}

TEST(NetDiagNotifier, PostsLinesThenOneEnd)
{
  NetDiagRecorder window;
  CNetDiagNotifier notify(std::make_shared<CAppMessageTarget>(&window));
  notify.PostLine(NETDIAG_LINE_HEADING, "heading");
  notify.PostLine(NETDIAG_LINE_TIMEOUT, std::string(2000, 'x'));
  EXPECT_FALSE(notify.DonePosted());
  // The first end wins: the later PostDone(0) is dropped, and the window sees the result 1.
  notify.PostDone(1);
  notify.PostDone(0);
  EXPECT_TRUE(notify.DonePosted());
  // Posting only queues the messages. They are handled here, on the test's own thread, so nothing
  // has been recorded before this call.
  QCoreApplication::sendPostedEvents(&window);

  const auto got = window.Entries();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].wParam, NETDIAG_LINE_HEADING);
  EXPECT_EQ(got[0].text, "heading");
  EXPECT_EQ(got[1].wParam, NETDIAG_LINE_TIMEOUT);
  EXPECT_EQ(got[1].text, std::string(1023, 'x'));
  EXPECT_EQ(got[2].message, WM_NETDIAG_DONE);
  EXPECT_EQ(got[2].wParam, 0u);
  EXPECT_EQ(got[2].lParam, 1);
}

// Qt discards events still queued for an object when it is destroyed, which covers the first line.
// The later ones have to be stopped by the target, which must know that its window is gone.
TEST(NetDiagNotifier, NothingReachesAGoneOrMissingWindow)
{
  auto window = std::make_unique<NetDiagRecorder>();
  CNetDiagNotifier notify(std::make_shared<CAppMessageTarget>(window.get()));
  notify.PostLine(NETDIAG_LINE_PLAIN, "queued before the window goes");
  window.reset();
  notify.PostLine(NETDIAG_LINE_PLAIN, "after");
  notify.PostDone(0);
  EXPECT_TRUE(notify.DonePosted());
  QCoreApplication::sendPostedEvents();

  CNetDiagNotifier none(nullptr);
  none.PostLine(NETDIAG_LINE_PLAIN, "nowhere");
  none.PostDone(0);
  // DonePosted tells that the end was given to the notifier, not that a window received it.
  EXPECT_TRUE(none.DonePosted());
}

TEST(PostPreparedAppMessage, RefusesWhatCannotBeDelivered)
{
  NetDiagRecorder window;
  EXPECT_FALSE(PostAppMessage(nullptr, std::make_unique<CNetDiagLineEvent>(0, "x")));
  EXPECT_FALSE(PostAppMessage(&window, std::unique_ptr<CAppMessageEvent>()));
  // 0xC000 is the first number past the application message range, 0x8000 to 0xBFFF.
  EXPECT_FALSE(PostAppMessage(&window, std::make_unique<CAppMessageEvent>(0xC000, 0, 0)));
  EXPECT_TRUE(PostAppMessage(&window, std::make_unique<CNetDiagLineEvent>(2, "x")));
  CAppMessageTarget target;
  EXPECT_FALSE(target.Post(std::make_unique<CNetDiagLineEvent>(0, "no receiver")));
  QCoreApplication::sendPostedEvents(&window);
  // Of all the posts above only the one that returned true may arrive.
  ASSERT_EQ(window.Entries().size(), 1u);
  EXPECT_EQ(window.Entries()[0].text, "x");
}
