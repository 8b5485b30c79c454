// The auto-reset event and the waits that keep the event loop alive.
#include "platform/waits/AutoResetEvent.h"
#include "platform/waits/Waits.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

using tztest::MessageRecorder;
using tztest::ProcessEventsUntil;
using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;

// The cast drops fractions, so 29.9 ms counts as 29. A check for at least 30 therefore passes only
// once 30 full milliseconds have gone by. The steady clock is not moved by changes to the system
// time.
std::int64_t MsSince(Clock::time_point start)
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Runs body inside QCoreApplication::exec(), the only place a quit request
// counts; a guard ends the loop should the body not. Returns exec's code.
int RunInsideApplicationLoop(const std::function<void()>& body)
{
  // The guard is also the context object of body's timer below. It lives on this stack frame until
  // exec has returned, so both callbacks can still run for as long as the loop does.
  QTimer guard;
  guard.setSingleShot(true);
  // 99 is none of the codes the tests expect (0 and 3), so a loop that had to be ended by the
  // guard shows up as a wrong exit code.
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(20000);
  // A zero timer only queues body. It runs once exec has begun to dispatch, which puts it inside
  // the loop.
  QTimer::singleShot(0, &guard, body);
  return QCoreApplication::exec();
}
} // namespace

TEST(AutoResetEvent, OneSetIsConsumedByOneWait)
{
  CAutoResetEvent event;
  EXPECT_FALSE(event.TryWait());
  event.Set();
  event.Set(); // signals do not accumulate
  EXPECT_TRUE(event.TryWait());
  EXPECT_FALSE(event.TryWait());

  // The constructor argument is the initial state. Reset takes that signal back, while the
  // untouched event below gives it even to a wait of no length.
  CAutoResetEvent initiallySet(true);
  initiallySet.Reset();
  EXPECT_FALSE(initiallySet.TryWait());
  CAutoResetEvent set(true);
  EXPECT_TRUE(set.Wait(0));
}

TEST(AutoResetEvent, WaitRunsItsTimeWhenNotSignalled)
{
  CAutoResetEvent event;
  const auto start = Clock::now();
  // Only the lower bound on the time is checked; a busy machine may return later than asked.
  EXPECT_FALSE(event.Wait(30));
  EXPECT_GE(MsSince(start), 30);
}

TEST(AutoResetEvent, SetFromAnotherThreadWakesOneUnlimitedWaiterAtATime)
{
  CAutoResetEvent event;
  std::atomic<int> woken{0};
  // woken rises only after Wait has returned, so it counts released threads. It does not matter
  // whether Set comes before a thread reaches Wait, since the signal stays until one takes it.
  std::thread a([&] { event.Wait(CAutoResetEvent::kInfinite); ++woken; });
  std::thread b([&] { event.Wait(CAutoResetEvent::kInfinite); ++woken; });
  event.Set();
  // Up to 1000 naps of 5 ms give the first waiter about five seconds to come through.
  for (int i = 0; i < 1000 && woken == 0; ++i)
    std::this_thread::sleep_for(5ms);
  ASSERT_EQ(woken, 1);
  // A second waiter released by mistake needs a moment to show itself; without this pause the next
  // check could pass too early.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(woken, 1) << "one Set must not release both waiters";
  // The waiter that is left has no time limit, so its join would block for ever without this
  // second signal.
  event.Set();
  a.join();
  b.join();
  EXPECT_EQ(woken, 2);
}

TEST(YieldToWindows, DispatchesOnlyWhenTheIntervalHasPassed)
{
  MessageRecorder receiver;
  YieldToWindows(0); // the stamp is the process's; make it recent

  PostAppMessage(&receiver, WM_APP, 0, 0);
  YieldToWindows(60000);
  EXPECT_EQ(receiver.Count(), 0u) << "too soon after the last dispatch";

  // An interval of 0 has always passed, so the message held back above is delivered now: it was
  // delayed, not dropped.
  YieldToWindows(0);
  EXPECT_EQ(receiver.Count(), 1u);
}

TEST(YieldToWindows, OnAThreadWithoutEventLoopIsHarmless)
{
  MessageRecorder receiver;
  PostAppMessage(&receiver, WM_APP, 0, 0);
  std::thread([] { YieldToWindows(0); }).join();
  EXPECT_EQ(receiver.Count(), 0u) << "another thread's events are not its to dispatch";
  // The receiver belongs to this thread, so sending its posted events from here shows that the
  // message was still in the queue after the other thread had yielded.
  QCoreApplication::sendPostedEvents(&receiver);
  EXPECT_EQ(receiver.Count(), 1u);
}

TEST(WaitOnSingleEventAndYield, NoEventFailsAtOnce)
{
  // The unlimited case matters most: a missing event treated as one that is never set would hang
  // here.
  EXPECT_EQ(WaitOnSingleEventAndYield(nullptr, INFINITE), WAIT_FAILED);
  EXPECT_EQ(WaitOnSingleEventAndYield(nullptr, 0), WAIT_FAILED);
}

TEST(WaitOnSingleEventAndYield, ZeroTimeOutDispatchesPendingEventsThenTimesOut)
{
  MessageRecorder receiver;
  CAutoResetEvent event;
  PostAppMessage(&receiver, WM_APP + 1, 0, 0);
  EXPECT_EQ(WaitOnSingleEventAndYield(&event, 0), WAIT_TIMEOUT);
  EXPECT_EQ(receiver.Count(), 1u);
}

TEST(WaitOnSingleEventAndYield, SignalledBeforeOrDuringTheWait)
{
  CAutoResetEvent event(true);
  EXPECT_EQ(WaitOnSingleEventAndYield(&event, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(event.TryWait()) << "the wait consumes the signal";

  // By a handler of this thread, which only runs if the wait dispatches.
  QTimer::singleShot(20, [&event] { event.Set(); });
  // If the wait blocked without dispatching, the 20 ms timer could never fire and the result would
  // be WAIT_TIMEOUT after ten seconds.
  EXPECT_EQ(WaitOnSingleEventAndYield(&event, 10000), WAIT_OBJECT_0);

  // By another thread, with no limit.
  std::thread setter([&event] {
    // The delay makes it likely that the signal comes in the middle of the wait. Should it come
    // earlier, it stays set and the result is the same.
    std::this_thread::sleep_for(20ms);
    event.Set();
  });
  EXPECT_EQ(WaitOnSingleEventAndYield(&event, INFINITE), WAIT_OBJECT_0);
  setter.join();
}

TEST(WaitOnSingleEventAndYield, TimesOutAfterItsTimeWhileHandlersRun)
{
  CAutoResetEvent event;
  bool ran = false;
  QTimer::singleShot(5, [&ran] { ran = true; });
  const auto start = Clock::now();
  EXPECT_EQ(WaitOnSingleEventAndYield(&event, 60), WAIT_TIMEOUT);
  // The handler that runs after about 5 ms must not cut the wait short of its 60.
  EXPECT_GE(MsSince(start), 60);
  EXPECT_TRUE(ran);
}

TEST(WaitOnSingleEventAndYield, OnAThreadWithoutEventLoopIsAPlainWait)
{
  CAutoResetEvent event;
  // Both results are plain variables written by the waiter and read here only after join, which
  // orders the accesses. The flag is polled while the thread still runs, so it must be atomic.
  DWORD timedOut = 0;
  DWORD signalled = 0;
  std::atomic<bool> firstWaitOver{false};
  std::thread waiter([&] {
    timedOut = WaitOnSingleEventAndYield(&event, 20);
    firstWaitOver = true;
    signalled = WaitOnSingleEventAndYield(&event, INFINITE);
  });
  // A waiter started late must not see the signal meant for its second wait
  // in its first: that one would take it, and the second would wait forever.
  while (!firstWaitOver)
    std::this_thread::sleep_for(1ms);
  event.Set();
  waiter.join();
  EXPECT_EQ(timedOut, WAIT_TIMEOUT);
  EXPECT_EQ(signalled, WAIT_OBJECT_0);
}

TEST(WaitOnSingleEventAndYield, ApplicationQuitEndsTheWaitAndStillEndsTheOuterLoop)
{
  const struct {
    const char* name;
    std::function<void()> requestQuit;
    int exitCode;
  } cases[] = {
    {"quit()", [] { QCoreApplication::quit(); }, 0},
    {"exit(3)", [] { QCoreApplication::exit(3); }, 3},
    {"posted Quit event", [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD during = 0;
    DWORD later = 0;
    const int code = RunInsideApplicationLoop([&] {
      CAutoResetEvent never;
      // The timer fires from the wait's own dispatching, so the quit request arrives while the
      // wait is under way. Nothing sets the event, so only the quit can end the unlimited wait.
      QTimer::singleShot(20, c.requestQuit);
      during = WaitOnSingleEventAndYield(&never, INFINITE);
      // A limit is given here so that a wait which had forgotten the quit would end as
      // WAIT_TIMEOUT and fail the check below, not hang.
      later = WaitOnSingleEventAndYield(&never, 5000); // as if the quit were posted again
    });
    // The loop must end with the code of the request itself: 3 for exit(3). A quit swallowed by
    // the wait would leave the guard to end the loop with 99.
    EXPECT_EQ(code, c.exitCode) << "the application loop must still end";
    EXPECT_EQ(during, WAIT_QUIT_MET);
    EXPECT_EQ(later, WAIT_QUIT_MET);
  }
  // Once the loop has ended, waits are ordinary again.
  CAutoResetEvent event;
  EXPECT_EQ(WaitOnSingleEventAndYield(&event, 0), WAIT_TIMEOUT);
}

TEST(WaitOnSingleEventAndYield, QuitPendingWhenTheWaitStartsIsMet)
{
  DWORD result = 0;
  const int code = RunInsideApplicationLoop([&] {
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    CAutoResetEvent event(true); // even a signalled event: the quit comes first
    result = WaitOnSingleEventAndYield(&event, 5000);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(result, WAIT_QUIT_MET);
}

TEST(WaitOnSingleEventAndYield, WorkerThreadQuitEndsTheWaitAndTheThreadLoop)
{
  QThread worker;
  QObject context;
  // The object changes threads before the call is queued. The lambda therefore waits in the
  // worker's queue and runs there once the thread's loop has started.
  context.moveToThread(&worker);
  std::atomic<bool> waiting{false};
  std::atomic<DWORD> result{0};
  QMetaObject::invokeMethod(&context, [&] {
    CAutoResetEvent never;
    waiting = true;
    result = WaitOnSingleEventAndYield(&never, INFINITE);
  });
  worker.start();
  // The flag is raised just before the wait begins, so the quit below may land right before it or
  // within it. Either way the wait must end.
  ASSERT_TRUE(ProcessEventsUntil([&] { return waiting.load(); }));
  worker.quit();
  ASSERT_TRUE(worker.wait(10000)) << "the thread's own loop must end too";
  EXPECT_EQ(result, WAIT_QUIT_MET);
}

TEST(SleepAndYield, SleepsItsTimeWhileHandlersRun)
{
  bool ran = false;
  QTimer::singleShot(5, [&ran] { ran = true; });
  const auto start = Clock::now();
  SleepAndYield(40);
  // The 5 ms handler has to run within the 40 ms and must not shorten them.
  EXPECT_GE(MsSince(start), 40);
  EXPECT_TRUE(ran);
}
