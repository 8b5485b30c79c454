#include "platform/waits/Waits.h"
#include "platform/waits/AutoResetEvent.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

// Longest time between two looks at the event while events are processed.
constexpr std::int64_t kSliceMs = 10;

constexpr std::int64_t kNoStamp = -1;
std::atomic<std::int64_t> g_lastYieldMs{kNoStamp};

// The stamp of YieldToWindows. Its callers (the block file codec among them)
// call it per block, so it must be cheap; throttling by milliseconds needs no
// finer clock than the system's tick, which costs a fraction of the precise one.
std::int64_t NowMs()
{
#if defined(__linux__)
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#else
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
#endif
}

// Threads without a dispatcher (plain std::threads) have no events to process.
bool ThreadHasEventDispatcher()
{
  return QCoreApplication::instance() && QAbstractEventDispatcher::instance(QThread::currentThread());
}

} // namespace

void YieldToWindows(DWORD minIntervalMs)
{
  const std::int64_t now = NowMs();
  // A plain load first: the locked exchange is only needed once per process.
  std::int64_t last = g_lastYieldMs.load();
  if (last == kNoStamp && g_lastYieldMs.compare_exchange_strong(last, now))
    last = now;
  if (now - last < static_cast<std::int64_t>(minIntervalMs))
    return;
  if (ThreadHasEventDispatcher())
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  g_lastYieldMs = NowMs();
}

DWORD WaitOnSingleEventAndYield(CAutoResetEvent* event, DWORD timeoutMs)
{
  if (!event)
    return WAIT_FAILED;
  if (!ThreadHasEventDispatcher())
    return event->Wait(timeoutMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;

  const bool unlimited = timeoutMs == INFINITE;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(unlimited ? 0 : timeoutMs);

  // A nested loop rather than bare processEvents(): only a running loop is
  // told about a quit request (it ends without our asking).
  QEventLoop loop;
  QTimer look;
  look.setSingleShot(true);
  look.setTimerType(Qt::PreciseTimer);
  bool finished = false;
  DWORD result = WAIT_QUIT_MET;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (event->TryWait()) {
      finished = true;
      result = WAIT_OBJECT_0;
      loop.exit();
      return;
    }
    std::int64_t nextMs = kSliceMs;
    if (!unlimited) {
      const auto leftMs =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (leftMs <= 0) {
        finished = true;
        result = WAIT_TIMEOUT;
        loop.exit();
        return;
      }
      nextMs = std::min(nextMs, static_cast<std::int64_t>(leftMs));
    }
    look.start(static_cast<int>(nextMs));
  });

  // Pending events first: entering a nested loop discards a quit event posted
  // to the application, which must be met here instead.
  loop.processEvents(QEventLoop::AllEvents);
  look.start(0);
  loop.exec();
  return finished ? result : WAIT_QUIT_MET;
}

void SleepAndYield(DWORD ms)
{
  CAutoResetEvent never;
  WaitOnSingleEventAndYield(&never, ms);
}
