// A ticker: a worker thread that calls Tick() once every period until it is
// stopped. The default Tick posts a message to a receiver, so an object gets a
// regular message independent of its own thread's timers.
#pragma once
#include "tz418L1_export.h"
#include "platform/messages/AppMessageTarget.h"
#include "platform/types/WinTypes.h"
#include "platform/waits/AutoResetEvent.h"

#include <atomic>
#include <mutex>
#include <thread>

class QObject;

class TZ418L1_EXPORT CTimer {
public:
  CTimer();
  // Stops a ticking timer. A class that overrides Tick must call StopTicking()
  // in its own destructor: by the time this one runs, its part of the object
  // is gone while the thread may still be calling its Tick.
  virtual ~CTimer();

  // Copies would share or duplicate a running thread; no caller copies a timer.
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;

  // Period in ms; any negative value (-1 at construction) waits without limit,
  // so the timer never ticks. Read afresh before every wait.
  void SetTimeout(int periodMs) { m_period = periodMs; }
  int GetTimeout() const { return m_period; }

  // Starts the ticker thread unless it runs already.
  void StartTicking();
  // Sets the receiver and message of the default Tick (even while ticking),
  // then as StartTicking(). A receiver destroyed later simply gets nothing.
  void StartTicking(QObject* window, UINT message);
  // Ends the ticker thread and waits for it, so a Tick in progress finishes
  // first. Does nothing when not ticking. Must not be called from Tick.
  void StopTicking();
  bool IsTicking() const;

protected:
  // Runs on the ticker thread. By default posts the message to the receiver
  // while it lives, with wParam = the receiver's address and lParam = 0.
  virtual void Tick();

private:
  void Run();

  std::atomic<int> m_period{-1};
  UINT m_message = 0; // with m_window, under m_targetLock
  std::mutex m_targetLock;
  CAutoResetEvent m_stop;
  CAppMessageTarget m_window;
  mutable std::mutex m_threadLock; // start and stop from several threads
  std::thread m_thread;
};
