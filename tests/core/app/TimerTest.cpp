// The ticker thread: ticks at its period, never with -1, one thread per
// timer, and nothing for a receiver that is gone.
#include "core/app/Timer.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

using tztest::MessageRecorder;
using tztest::ProcessEventsUntil;
using namespace std::chrono_literals;

namespace {

constexpr UINT WM_TIMER_TICK = WM_APP + 42;

// Counts its ticks and the threads they run on; optionally acts on the n-th.
class CountingTimer : public CTimer {
public:
  // The thread has to stop here, while the lock, the set and the Tick override still exist. In the
  // base destructor it would be too late, as this part of the object is already gone.
  ~CountingTimer() override { StopTicking(); }

  std::atomic<int> ticks{0};
  // The default of 0 never matches, because the first tick already counts as 1.
  int stopPeriodAfter = 0; // set the period to -1 on this tick

  // Returns a copy made under the lock, since the ticker thread may be inserting at the same time.
  std::set<std::thread::id> Threads() const
  {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_threads;
  }

protected:
  void Tick() override
  {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_threads.insert(std::this_thread::get_id());
    }
    if (++ticks == stopPeriodAfter)
      SetTimeout(-1);
  }

private:
  mutable std::mutex m_lock;
  std::set<std::thread::id> m_threads;
};

// Polls for up to 2000 * 5 ms, about 10 seconds, and then tries once more. It does not run the
// event loop, so it suits timers whose Tick does the work itself.
bool WaitFor(const std::function<bool()>& condition)
{
  for (int i = 0; i < 2000; ++i) {
    if (condition())
      return true;
    std::this_thread::sleep_for(5ms);
  }
  return condition();
}

} // namespace

TEST(Timer, PostsItsMessageToTheReceiverAtTheShortPeriod)
{
  MessageRecorder receiver;
  CTimer timer;
  EXPECT_EQ(timer.GetTimeout(), -1);
  timer.SetTimeout(5);
  EXPECT_EQ(timer.GetTimeout(), 5);
  timer.StartTicking(&receiver, WM_TIMER_TICK);
  EXPECT_TRUE(timer.IsTicking());
  // The messages are handled on this thread, so its event loop must run for them to arrive.
  ASSERT_TRUE(ProcessEventsUntil([&] { return receiver.Count() >= 3; }));
  timer.StopTicking();
  EXPECT_FALSE(timer.IsTicking());

  for (const auto& m : receiver.Messages()) {
    EXPECT_EQ(m.message, WM_TIMER_TICK);
    EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(&receiver));
    EXPECT_EQ(m.lParam, 0);
    EXPECT_EQ(m.thread, QThread::currentThreadId()) << "handled on the receiver's thread";
  }

  // Nothing follows a stop once the queue is drained.
  QCoreApplication::sendPostedEvents(&receiver);
  const size_t afterStop = receiver.Count();
  std::this_thread::sleep_for(30ms);
  QCoreApplication::sendPostedEvents(&receiver);
  EXPECT_EQ(receiver.Count(), afterStop);
}

TEST(Timer, UnlimitedPeriodNeverTicksAndStillStops)
{
  CountingTimer timer; // -1 from construction
  timer.StartTicking();
  std::this_thread::sleep_for(100ms);
  timer.StopTicking();
  EXPECT_EQ(timer.ticks, 0);
}

TEST(Timer, PeriodIsReadAfreshForEveryWait)
{
  CountingTimer timer;
  timer.stopPeriodAfter = 3;
  timer.SetTimeout(2);
  timer.StartTicking();
  ASSERT_TRUE(WaitFor([&] { return timer.ticks >= 3; }));
  // At the old period of 2 ms this wait would bring about 25 more ticks.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(timer.ticks, 3) << "the -1 set by the third tick must govern the next wait";
  timer.StopTicking();
}

TEST(Timer, StartingTwiceRunsOneThreadAndRestartRunsANewOne)
{
  CountingTimer timer;
  timer.SetTimeout(2);
  timer.StartTicking();
  // With a second thread the set below would hold two ids.
  timer.StartTicking();
  ASSERT_TRUE(WaitFor([&] { return timer.ticks >= 5; }));
  timer.StopTicking();
  const auto first = timer.Threads();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first.count(std::this_thread::get_id()), 0u) << "ticks run on the ticker thread";

  // The counter runs on across a restart, so progress is measured from here.
  const int before = timer.ticks;
  timer.StartTicking();
  ASSERT_TRUE(WaitFor([&] { return timer.ticks >= before + 2; }));
  timer.StopTicking();
}

TEST(Timer, StopWithoutStartIsHarmless)
{
  CTimer timer;
  timer.StopTicking();
  timer.StopTicking();
  EXPECT_FALSE(timer.IsTicking());
}

TEST(Timer, ReceiverDestroyedWhileTickingGetsNothing)
{
  // Under the address sanitizer a tick that reaches the dead receiver fails.
  for (int round = 0; round < 10; ++round) {
    // Made with new so that it can be destroyed while the ticker still runs. The period of 0 keeps
    // ticks coming without a pause, and ten rounds vary the moment at which the deletion falls
    // between them.
    auto* receiver = new MessageRecorder;
    CTimer timer;
    timer.SetTimeout(0);
    timer.StartTicking(receiver, WM_TIMER_TICK);
    ASSERT_TRUE(ProcessEventsUntil([&] { return receiver->Count() > 0; }));
    delete receiver;
    std::this_thread::sleep_for(5ms);
    // Gives any tick still queued for the old receiver its chance to be delivered.
    QCoreApplication::sendPostedEvents();
    timer.StopTicking();
  }
}

TEST(Timer, ReceiverCanBeChangedWhileTicking)
{
  MessageRecorder first;
  MessageRecorder second;
  CTimer timer;
  timer.SetTimeout(2);
  timer.StartTicking(&first, WM_TIMER_TICK);
  ASSERT_TRUE(ProcessEventsUntil([&] { return first.Count() > 0; }));
  // Starting a running timer again redirects it without a stop in between.
  timer.StartTicking(&second, WM_TIMER_TICK + 1);
  ASSERT_TRUE(ProcessEventsUntil([&] { return second.Count() > 0; }));
  timer.StopTicking();
  // The very first message must already carry the new number and the new address, so receiver and
  // message have to change together.
  EXPECT_EQ(second.Messages()[0].message, WM_TIMER_TICK + 1);
  EXPECT_EQ(second.Messages()[0].wParam, reinterpret_cast<WPARAM>(&second));
}
