// Window messages as Qt events: numbering, posting, sending, and receivers
// that die while others post to them.
#include "platform/messages/AppMessage.h"
#include "platform/messages/AppMessageTarget.h"
#include "platform/waits/AutoResetEvent.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

using tztest::MessageRecorder;
using tztest::ProcessEventsUntil;

namespace {
constexpr UINT WM_HOST_COMMS_UPDATE = WM_APP + 107;

// A worker thread with a running event loop and a receiver living there;
// the receiver is deleted on its thread and the thread joined on scope exit.
struct WorkerReceiver {
  QThread thread;
  MessageRecorder* receiver = new MessageRecorder;
  WorkerReceiver()
  {
    receiver->moveToThread(&thread);
    thread.start();
  }
  ~WorkerReceiver()
  {
    receiver->deleteLater(); // thread-safe; done on its thread even as the loop ends
    thread.quit();
    thread.wait();
  }
};
} // namespace

TEST(AppMessageNumbering, KnownNumbersMapAsDocumented)
{
  const struct {
    UINT message;
    int type;
  } cases[] = {
    {WM_APP, QEvent::User},
    {WM_HOST_COMMS_UPDATE, QEvent::User + 107},
    {WM_APP + 0x3FFF, QEvent::User + 0x3FFF},
    {0, QEvent::User + 0x4000},
    {WM_USER, QEvent::User + 0x4000 + 0x400},
    {WM_USER + 5, QEvent::User + 0x4000 + 0x405},
    {WM_APP - 1, QEvent::User + 0x4000 + 0x7FFF},
    {0xC000, QEvent::None},
    {0xFFFFFFFF, QEvent::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AppMessageEventType(c.message), c.type) << std::hex << c.message;
}

TEST(AppMessageNumbering, EveryNumberHasItsOwnTypeInTheUserRange)
{
  for (UINT message = 0; message <= kLastAppMessageNumber; ++message) {
    const int type = AppMessageEventType(message);
    ASSERT_GE(type, QEvent::User) << message;
    ASSERT_LE(type, QEvent::MaxUser) << message;
    UINT back = 0xDEAD;
    ASSERT_TRUE(AppMessageNumber(type, back)) << message;
    ASSERT_EQ(back, message); // the inverse is exact, so no two numbers share a type
  }
}

TEST(AppMessageNumbering, TypesOutsideTheMessageRangeAreNotMessages)
{
  for (int type : {int(QEvent::None), int(QEvent::Timer), QEvent::User - 1, QEvent::User + 0xC000,
                   int(QEvent::MaxUser)}) {
    UINT message = 77;
    EXPECT_FALSE(AppMessageNumber(type, message)) << type;
    EXPECT_EQ(message, 77u);
  }
}

TEST(AppMessageEvent, RecognisesOnlyOwnEvents)
{
  CAppMessageEvent ours(WM_HOST_COMMS_UPDATE, 3, -4);
  EXPECT_EQ(AsAppMessage(&ours), &ours);
  QEvent foreignInRange(static_cast<QEvent::Type>(QEvent::User + 107));
  EXPECT_EQ(AsAppMessage(&foreignInRange), nullptr);
  EXPECT_EQ(AsAppMessage(static_cast<QEvent*>(nullptr)), nullptr);

  std::unique_ptr<CAppMessageEvent> copy(ours.clone());
  EXPECT_EQ(copy->type(), ours.type());
  EXPECT_EQ(copy->Message(), WM_HOST_COMMS_UPDATE);
  EXPECT_EQ(copy->WParam(), 3u);
  EXPECT_EQ(copy->LParam(), -4);
}

TEST(PostAppMessage, ArrivesThroughTheEventLoopWithItsParameters)
{
  MessageRecorder receiver;
  const WPARAM wParam = ~WPARAM(0);
  const LPARAM lParam = -123456789;
  ASSERT_TRUE(PostAppMessage(&receiver, WM_HOST_COMMS_UPDATE, wParam, lParam));
  ASSERT_TRUE(PostAppMessage(&receiver, WM_USER + 1, 0, 0));
  EXPECT_EQ(receiver.Count(), 0u) << "posting must not deliver at once";

  QCoreApplication::sendPostedEvents(&receiver);
  const auto got = receiver.Messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_HOST_COMMS_UPDATE);
  EXPECT_EQ(got[0].eventType, QEvent::User + 107);
  EXPECT_EQ(got[0].wParam, wParam);
  EXPECT_EQ(got[0].lParam, lParam);
  EXPECT_EQ(got[1].message, WM_USER + 1);
}

TEST(PostAppMessage, RefusesWhatCannotBeDelivered)
{
  MessageRecorder receiver;
  EXPECT_FALSE(PostAppMessage(nullptr, WM_APP, 0, 0));
  EXPECT_FALSE(PostAppMessage(&receiver, 0xC000, 0, 0));
  QCoreApplication::sendPostedEvents(&receiver);
  EXPECT_EQ(receiver.Count(), 0u);
}

TEST(PostAppMessage, PreparedMessageArrivesOrIsDropped)
{
  MessageRecorder receiver;
  EXPECT_TRUE(PostAppMessage(&receiver, std::make_unique<CAppMessageEvent>(WM_HOST_COMMS_UPDATE, 5, 6)));
  EXPECT_FALSE(PostAppMessage(nullptr, std::make_unique<CAppMessageEvent>(WM_APP, 0, 0)));
  EXPECT_FALSE(PostAppMessage(&receiver, std::unique_ptr<CAppMessageEvent>()));
  EXPECT_FALSE(PostAppMessage(&receiver, std::make_unique<CAppMessageEvent>(0xC000, 0, 0)));

  auto dying = std::make_unique<MessageRecorder>();
  CAppMessageTarget target(dying.get());
  EXPECT_TRUE(target.Post(std::make_unique<CAppMessageEvent>(WM_APP + 1, 7, 8)));
  QCoreApplication::sendPostedEvents(dying.get());
  EXPECT_EQ(dying->Count(), 1u);
  dying.reset();
  EXPECT_FALSE(target.Post(std::make_unique<CAppMessageEvent>(WM_APP + 1, 7, 8)));

  QCoreApplication::sendPostedEvents(&receiver);
  const auto got = receiver.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_HOST_COMMS_UPDATE);
  EXPECT_EQ(got[0].wParam, 5u);
  EXPECT_EQ(got[0].lParam, 6);
}

TEST(PostAppMessage, PostsFromManyThreadsAllArriveInOrderPerThread)
{
  MessageRecorder receiver;
  constexpr int kThreads = 4;
  constexpr int kEach = 100;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&receiver, t] {
      for (int i = 0; i < kEach; ++i)
        PostAppMessage(&receiver, WM_APP + 1, WPARAM(t), LPARAM(i));
    });
  for (auto& poster : posters)
    poster.join();

  ASSERT_TRUE(ProcessEventsUntil([&] { return receiver.Count() == kThreads * kEach; }));
  std::vector<LPARAM> next(kThreads, 0);
  for (const auto& m : receiver.Messages()) {
    ASSERT_LT(m.wParam, WPARAM(kThreads));
    EXPECT_EQ(m.lParam, next[m.wParam]++);
    EXPECT_EQ(m.thread, QThread::currentThreadId());
  }
}

TEST(SendAppMessage, SameThreadIsDeliveredAtOnceWithTheAnswer)
{
  MessageRecorder receiver;
  receiver.answer = -42;
  LRESULT result = 0;
  ASSERT_TRUE(SendAppMessage(&receiver, WM_USER + 9, 1, 2, &result));
  EXPECT_EQ(result, -42);
  ASSERT_EQ(receiver.Count(), 1u);
  EXPECT_EQ(receiver.Messages()[0].message, WM_USER + 9);
}

TEST(SendAppMessage, OtherThreadIsHandledThereWhileTheCallerWaits)
{
  WorkerReceiver worker;
  worker.receiver->answer = 99;

  LRESULT result = 0;
  ASSERT_TRUE(SendAppMessage(worker.receiver, WM_HOST_COMMS_UPDATE, 5, 6, &result, 10000));
  EXPECT_EQ(result, 99);
  const auto got = worker.receiver->Messages();
  ASSERT_EQ(got.size(), 1u) << "the call returns only after the receiver handled it";
  EXPECT_NE(got[0].thread, QThread::currentThreadId());
}

TEST(SendAppMessage, TimesOutWhenTheReceiverThreadIsBusyAndDeliversLaterSafely)
{
  WorkerReceiver worker;
  CAutoResetEvent release;
  QMetaObject::invokeMethod(worker.receiver, [&release] { release.Wait(CAutoResetEvent::kInfinite); });

  LRESULT result = 5;
  EXPECT_FALSE(SendAppMessage(worker.receiver, WM_APP + 2, 0, 0, &result, 30));
  EXPECT_EQ(result, 5) << "no answer on a time-out";

  release.Set();
  ASSERT_TRUE(ProcessEventsUntil([&] { return worker.receiver->Count() == 1; }));
}

TEST(SendAppMessage, RefusesWhatCannotBeDelivered)
{
  MessageRecorder receiver;
  LRESULT result = 7;
  EXPECT_FALSE(SendAppMessage(nullptr, WM_APP, 0, 0, &result));
  EXPECT_FALSE(SendAppMessage(&receiver, 0xC000, 0, 0, &result));
  EXPECT_EQ(result, 7);
  EXPECT_EQ(receiver.Count(), 0u);
}

TEST(AppMessageTarget, PostsToALiveReceiverAndNothingOnceItIsGone)
{
  auto receiver = std::make_unique<MessageRecorder>();
  CAppMessageTarget target(receiver.get());
  EXPECT_EQ(target.Get(), receiver.get());
  ASSERT_TRUE(target.PostWithReceiverAsWParam(WM_APP + 3, 8));
  QCoreApplication::sendPostedEvents(receiver.get());
  const auto got = receiver->Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, reinterpret_cast<WPARAM>(receiver.get()));
  EXPECT_EQ(got[0].lParam, 8);

  ASSERT_TRUE(target.Post(WM_APP + 4, 0, 0)); // still queued when the receiver dies
  receiver.reset();
  EXPECT_EQ(target.Get(), nullptr);
  EXPECT_FALSE(target.Post(WM_APP + 3, 0, 0));
  QCoreApplication::sendPostedEvents();
}

TEST(AppMessageTarget, OutlivedByItsReceiverAndRetargetable)
{
  MessageRecorder first;
  MessageRecorder second;
  {
    CAppMessageTarget target(&first);
    target.Set(&second);
    EXPECT_TRUE(target.Post(WM_APP, 0, 0));
    target.Set(nullptr);
    EXPECT_FALSE(target.Post(WM_APP, 0, 0));
    target.Set(&first);
  }
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(first.Count(), 0u);
  EXPECT_EQ(second.Count(), 1u);
}

TEST(AppMessageTarget, ReceiverDestroyedWhileAnotherThreadPosts)
{
  // Under the address sanitizer a post that reaches the dying object fails.
  for (int round = 0; round < 20; ++round) {
    auto* receiver = new MessageRecorder;
    CAppMessageTarget target(receiver);
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::thread poster([&] {
      while (!stop) {
        if (target.Post(WM_APP + 1, 0, 0))
          ++posted;
        std::this_thread::yield();
      }
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return posted > round; }));
    delete receiver;
    EXPECT_FALSE(target.Post(WM_APP + 1, 0, 0));
    stop = true;
    poster.join();
    QCoreApplication::sendPostedEvents();
  }
}
