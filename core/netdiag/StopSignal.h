// Stop requests for jobs that a worker runs one after another. Each job takes
// a ticket when it is asked for; a stop ends every job asked for so far, the
// running one and one still waiting to start, but none asked for later. So a
// stop that comes before the worker picks a job up is not lost, and a job
// asked for after the stop runs normally.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class TZ418L1_EXPORT CStopSignal {
public:
  using Ticket = std::uint64_t;

  CStopSignal() = default;
  CStopSignal(const CStopSignal&) = delete;
  CStopSignal& operator=(const CStopSignal&) = delete;

  // The ticket of a new job.
  Ticket Begin();
  // Stops every job begun so far.
  void StopAll();
  bool IsStopped(Ticket ticket) const;
  // Waits up to the time for the job's stop; true when it is stopped.
  bool WaitFor(Ticket ticket, DWORD timeoutMs) const;

private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_changed;
  Ticket m_lastBegun = 0;
  Ticket m_stoppedThrough = 0;
};

// One job's view of its stop. A default token never stops.
class TZ418L1_EXPORT CStopToken {
public:
  CStopToken() = default;
  CStopToken(const CStopSignal& signal, CStopSignal::Ticket ticket) : m_signal(&signal), m_ticket(ticket) {}

  bool IsSet() const;
  // Sleeps up to the time, waking early on the stop; true when stopped.
  bool WaitFor(DWORD timeoutMs) const;

private:
  const CStopSignal* m_signal = nullptr;
  CStopSignal::Ticket m_ticket = 0;
};
