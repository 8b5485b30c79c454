#include "platform/messages/AppMessageTarget.h"
#include "platform/messages/AppMessage.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <mutex>

struct CAppMessageTarget::State {
  mutable std::mutex lock;
  QObject* receiver = nullptr;
  QMetaObject::Connection watch;
};

CAppMessageTarget::CAppMessageTarget() : m_state(std::make_shared<State>()) {}

CAppMessageTarget::CAppMessageTarget(QObject* receiver) : CAppMessageTarget()
{
  Set(receiver);
}

CAppMessageTarget::~CAppMessageTarget()
{
  Set(nullptr);
}

void CAppMessageTarget::Set(QObject* receiver)
{
  std::lock_guard<std::mutex> guard(m_state->lock);
  if (m_state->receiver == receiver)
    return;
  QObject::disconnect(m_state->watch);
  m_state->watch = {};
  m_state->receiver = receiver;
  if (!receiver)
    return;
  // destroyed() is emitted on the destroying thread before the object's
  // memory goes; holding the lock there makes it wait for a post in progress.
  // The state is held weakly: a late call after this target is gone is a no-op.
  std::weak_ptr<State> weak = m_state;
  // Without a context object the call is always direct.
  m_state->watch = QObject::connect(receiver, &QObject::destroyed, [weak, receiver] {
    if (auto state = weak.lock()) {
      std::lock_guard<std::mutex> lock(state->lock);
      if (state->receiver == receiver) {
        state->receiver = nullptr;
        state->watch = {};
      }
    }
  });
}

QObject* CAppMessageTarget::Get() const
{
  std::lock_guard<std::mutex> guard(m_state->lock);
  return m_state->receiver;
}

bool CAppMessageTarget::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
  std::lock_guard<std::mutex> guard(m_state->lock);
  return PostAppMessage(m_state->receiver, message, wParam, lParam);
}

bool CAppMessageTarget::Post(std::unique_ptr<CAppMessageEvent> event) const
{
  std::lock_guard<std::mutex> guard(m_state->lock);
  return PostAppMessage(m_state->receiver, std::move(event));
}

bool CAppMessageTarget::PostWithReceiverAsWParam(UINT message, LPARAM lParam) const
{
  std::lock_guard<std::mutex> guard(m_state->lock);
  return PostAppMessage(m_state->receiver, message, reinterpret_cast<WPARAM>(m_state->receiver), lParam);
}

bool CAppMessageTarget::Call(std::function<void(QObject* receiver)> call) const
{
  QObject* direct = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_state->lock);
    QObject* receiver = m_state->receiver;
    if (!receiver)
      return false;
    if (receiver->thread() != QThread::currentThread()) {
      // Queued under the lock: the receiver cannot start dying meanwhile.
      return QMetaObject::invokeMethod(
        receiver, [call = std::move(call), receiver] { call(receiver); }, Qt::QueuedConnection);
    }
    direct = receiver;
  }
  // Only this thread can destroy a receiver that lives on it.
  call(direct);
  return true;
}
