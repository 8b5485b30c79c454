#include "core/app/Timer.h"

// The ticker thread runs at the default priority: std::thread has no portable
// way to lower it, and a tick only posts a message.

CTimer::CTimer() = default;

CTimer::~CTimer()
{
  StopTicking();
}

void CTimer::StartTicking()
{
  std::lock_guard<std::mutex> guard(m_threadLock);
  if (m_thread.joinable())
    return;
  m_stop.Reset();
  m_thread = std::thread(&CTimer::Run, this);
}

void CTimer::StartTicking(QObject* window, UINT message)
{
  {
    // Receiver and message change together, so a tick never pairs one with the other's partner.
    std::lock_guard<std::mutex> guard(m_targetLock);
    m_message = message;
    m_window.Set(window);
  }
  StartTicking();
}

void CTimer::StopTicking()
{
  std::lock_guard<std::mutex> guard(m_threadLock);
  if (!m_thread.joinable())
    return;
  m_stop.Set();
  m_thread.join();
  m_thread = std::thread();
}

bool CTimer::IsTicking() const
{
  std::lock_guard<std::mutex> guard(m_threadLock);
  return m_thread.joinable();
}

void CTimer::Tick()
{
  std::lock_guard<std::mutex> guard(m_targetLock);
  m_window.PostWithReceiverAsWParam(m_message, 0);
}

void CTimer::Run()
{
  for (;;) {
    const int period = m_period;
    const DWORD wait = period < 0 ? CAutoResetEvent::kInfinite : static_cast<DWORD>(period);
    if (m_stop.Wait(wait))
      return;
    Tick();
  }
}
