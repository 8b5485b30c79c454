/*
 * Tracks stops with two counters under one lock: the last ticket given out and the last one
 * stopped. After tickets 1 to 3 and a StopAll, 3 counts as stopped and 4 does not.
 */
#include "core/netdiag/StopSignal.h"

#include <chrono>
#include <thread>

CStopSignal::Ticket CStopSignal::Begin()
{
  std::lock_guard<std::mutex> guard(m_lock);
  // Tickets start at 1, since 0 would already count as stopped.
  return ++m_lastBegun;
}

void CStopSignal::StopAll()
{
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stoppedThrough = m_lastBegun;
  }
  m_changed.notify_all();
}

bool CStopSignal::IsStopped(Ticket ticket) const
{
  std::lock_guard<std::mutex> guard(m_lock);
  return ticket <= m_stoppedThrough;
}

bool CStopSignal::WaitFor(Ticket ticket, DWORD timeoutMs) const
{
  std::unique_lock<std::mutex> lock(m_lock);
  // The condition is tested before sleeping, so an earlier stop returns at once.
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ticket <= m_stoppedThrough; });
}

bool CStopToken::IsSet() const
{
  return m_signal && m_signal->IsStopped(m_ticket);
}

bool CStopToken::WaitFor(DWORD timeoutMs) const
{
  if (m_signal)
    return m_signal->WaitFor(m_ticket, timeoutMs);
  std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  return false;
}
