#include "platform/messages/AppMessage.h"
#include "platform/waits/AutoResetEvent.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

CAppMessageEvent::CAppMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
  : QEvent(AppMessageEventType(message)), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

CAppMessageEvent::~CAppMessageEvent() = default;

CAppMessageEvent* CAppMessageEvent::clone() const
{
  return new CAppMessageEvent(*this);
}

CAppMessageEvent* AsAppMessage(QEvent* event)
{
  UINT message = 0;
  if (!event || !AppMessageNumber(event->type(), message))
    return nullptr;
  return dynamic_cast<CAppMessageEvent*>(event);
}

const CAppMessageEvent* AsAppMessage(const QEvent* event)
{
  return AsAppMessage(const_cast<QEvent*>(event));
}

bool PostAppMessage(QObject* receiver, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (!receiver || AppMessageEventType(message) == QEvent::None)
    return false;
  QCoreApplication::postEvent(receiver, new CAppMessageEvent(message, wParam, lParam));
  return true;
}

bool PostAppMessage(QObject* receiver, std::unique_ptr<CAppMessageEvent> event)
{
  if (!receiver || !event || event->type() == QEvent::None)
    return false;
  QCoreApplication::postEvent(receiver, event.release());
  return true;
}

namespace {

// What a queued send hands back to its waiting caller. The caller may have
// given up (time-out), so the queued call co-owns it.
struct SendState {
  CAutoResetEvent done;
  std::atomic<bool> handled{false};
  LRESULT result = 0;
};

// Wakes the caller when the queued call is gone, whether it ran or was
// dropped unrun (receiver destroyed first).
struct SendCompletion {
  explicit SendCompletion(std::shared_ptr<SendState> s) : state(std::move(s)) {}
  SendCompletion(const SendCompletion&) = delete;
  SendCompletion& operator=(const SendCompletion&) = delete;
  ~SendCompletion() { state->done.Set(); }
  std::shared_ptr<SendState> state;
};

} // namespace

bool SendAppMessage(QObject* receiver, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                    DWORD timeoutMs)
{
  if (!receiver || AppMessageEventType(message) == QEvent::None)
    return false;

  if (receiver->thread() == QThread::currentThread()) {
    CAppMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &event);
    if (result)
      *result = event.Result();
    return true;
  }

  auto state = std::make_shared<SendState>();
  auto completion = std::make_shared<SendCompletion>(state);
  // The receiver is the context: Qt drops the call if it is destroyed first.
  const bool queued = QMetaObject::invokeMethod(
    receiver,
    [completion, receiver, message, wParam, lParam] {
      CAppMessageEvent event(message, wParam, lParam);
      QCoreApplication::sendEvent(receiver, &event);
      completion->state->result = event.Result();
      completion->state->handled = true;
    },
    Qt::QueuedConnection);
  completion.reset();
  if (!queued || !state->done.Wait(timeoutMs) || !state->handled)
    return false;
  if (result)
    *result = state->result;
  return true;
}
