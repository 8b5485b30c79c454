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
  // A look without waiting (the codec's check for cancel, once per block)
  // needs neither the condition variable nor, while clear, the lock. A Set
  // racing with it is seen by the next look.
  if (timeoutMs == 0) {
    if (!m_set.load())
      return false;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_set.exchange(false);
  }
  std::unique_lock<std::mutex> lock(m_lock);
  const auto isSet = [this] { return m_set.load(); };
  if (timeoutMs == kInfinite)
    m_signalled.wait(lock, isSet);
  else if (!m_signalled.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
    return false;
  m_set = false;
  return true;
}
