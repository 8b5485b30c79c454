#include "platform/waits/AutoResetEvent.h"

#include <chrono>

CAutoResetEvent::CAutoResetEvent(bool initiallySet) : m_set(initiallySet) {}

void CAutoResetEvent::Set()
{
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_set = true;
  }
  m_signalled.notify_one();
}

void CAutoResetEvent::Reset()
{
  std::lock_guard<std::mutex> guard(m_lock);
  m_set = false;
}

bool CAutoResetEvent::Wait(DWORD timeoutMs)
{
  std::unique_lock<std::mutex> lock(m_lock);
  // A look without waiting never needs the condition variable (which would
  // cost a system call each time on the codec's per-block cancel check).
  if (timeoutMs == 0) {
    const bool wasSet = m_set;
    m_set = false;
    return wasSet;
  }
  const auto isSet = [this] { return m_set; };
  if (timeoutMs == kInfinite)
    m_signalled.wait(lock, isSet);
  else if (!m_signalled.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
    return false;
  m_set = false;
  return true;
}
