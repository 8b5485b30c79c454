/*
 * Hands a block of bytes to a receiver, on its own thread, and blocks until it has answered or the
 * time-out runs out. SendCopyData copies the bytes into a shared record, passes a closure to
 * CAppMessageTarget::Call and waits on the record's event. A guard held by the closure sets that
 * event when its last reference goes, so the sender wakes both after a run and when Qt drops the
 * queued call.
 */
#include "platform/messages/CopyData.h"
#include "platform/messages/AppMessage.h"
#include "platform/messages/AppMessageTarget.h"
#include "platform/waits/AutoResetEvent.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// The copy and the answer, shared by the sender and the queued call.
struct CopyDataCall {
  std::vector<BYTE> bytes;
  COPYDATASTRUCT block{};
  CAutoResetEvent done;
  std::atomic<bool> handled{false};
  LRESULT result = 0;
};

// Wakes the sender when the queued call is gone, run or dropped.
struct CallCompletion {
  explicit CallCompletion(std::shared_ptr<CopyDataCall> c) : call(std::move(c)) {}
  CallCompletion(const CallCompletion&) = delete;
  CallCompletion& operator=(const CallCompletion&) = delete;
  ~CallCompletion() { call->done.Set(); }
  std::shared_ptr<CopyDataCall> call;
};

} // namespace

bool SendCopyData(const CAppMessageTarget& target, WPARAM wParam, std::uintptr_t tag, const void* data,
                  std::size_t size, LRESULT* result, DWORD timeoutMs)
{
  auto call = std::make_shared<CopyDataCall>();
  const auto* bytes = static_cast<const BYTE*>(data);
  call->bytes.assign(bytes, bytes + size);
  call->block = COPYDATASTRUCT{tag, static_cast<DWORD>(size), call->bytes.data()};

  auto completion = std::make_shared<CallCompletion>(call);
  const bool reached = target.Call([completion, wParam](QObject* receiver) {
    CopyDataCall& pending = *completion->call;
    CAppMessageEvent event(WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&pending.block));
    QCoreApplication::sendEvent(receiver, &event);
    pending.result = event.Result();
    pending.handled = true;
  });
  // The sender's own reference has to go before the wait: while it is held the guard cannot be
  // destroyed, and done would stay unset until the time-out.
  completion.reset();
  // A dropped call sets done as well, so handled is what tells an answer from a drop.
  if (!reached || !call->done.Wait(timeoutMs) || !call->handled)
    return false;
  if (result)
    *result = call->result;
  return true;
}
