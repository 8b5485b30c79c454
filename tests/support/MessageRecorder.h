// A receiver that records the window messages it gets, for tests of code that
// posts or sends them.
#pragma once
#include "platform/messages/AppMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace tztest {

struct RecordedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  int eventType;
  Qt::HANDLE thread;
};

class MessageRecorder : public QObject {
public:
  using QObject::QObject;

  // Answer given to every sent message.
  std::atomic<LRESULT> answer{0};

  std::vector<RecordedMessage> Messages() const
  {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
  }
  size_t Count() const
  {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages.size();
  }

protected:
  bool event(QEvent* event) override
  {
    if (CAppMessageEvent* msg = AsAppMessage(event)) {
      msg->SetResult(answer);
      std::lock_guard<std::mutex> guard(m_lock);
      m_messages.push_back({msg->Message(), msg->WParam(), msg->LParam(), event->type(),
                            QThread::currentThreadId()});
      return true;
    }
    return QObject::event(event);
  }

private:
  mutable std::mutex m_lock;
  std::vector<RecordedMessage> m_messages;
};

// Processes the calling thread's events until the condition holds or the
// time (generous) runs out; returns the condition.
inline bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

} // namespace tztest
