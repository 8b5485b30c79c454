// An event that wakes one waiter per Set and then clears itself, like a
// Win32 auto-reset event. Usable from any thread.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class TZ418L1_EXPORT CAutoResetEvent {
public:
  // 0xFFFFFFFF as a time-out: wait without limit.
  static constexpr DWORD kInfinite = 0xFFFFFFFF;

  explicit CAutoResetEvent(bool initiallySet = false);
  CAutoResetEvent(const CAutoResetEvent&) = delete;
  CAutoResetEvent& operator=(const CAutoResetEvent&) = delete;

  // Signals the event; it stays signalled until one wait consumes it.
  void Set();
  void Reset();
  // True when the event was signalled within the time (and is now cleared
  // again); false when the time ran out.
  bool Wait(DWORD timeoutMs);
  bool TryWait() { return Wait(0); }

private:
  std::mutex m_lock;
  std::condition_variable m_signalled;
  // Changed only under m_lock; atomic so that a look without waiting can
  // skip the lock while the event is clear.
  std::atomic<bool> m_set;
};
