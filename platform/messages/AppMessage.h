// Window messages between objects and threads, carried by Qt events.
//
// A message number becomes a QEvent type in Qt's user range, one type per
// number, so a receiver can tell messages apart by event type alone:
//   WM_APP + n   (n = 0..0x3FFF)      -> QEvent::User + n
//   m below WM_APP (WM_USER-based and system numbers 0..0x7FFF)
//                                     -> QEvent::User + 0x4000 + m
// Numbers above 0xBFFF (the system's registered-string messages) have no type
// and cannot be posted or sent. The highest type used is User + 0xBFFF, which
// leaves the top of the range to QEvent::registerEventType (it counts down
// from MaxUser).
//
// A receiver recognises a message in its event() or customEvent():
//   if (auto* msg = AsAppMessage(event); msg && msg->Message() == WM_HOST_COMMS_UPDATE) ...
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <QEvent>

#include <memory>

class QObject;

// Windows headers define these as macros with the same values.
#ifndef WM_USER
inline constexpr UINT WM_USER = 0x0400;
#endif
#ifndef WM_APP
inline constexpr UINT WM_APP = 0x8000;
#endif

// Last message number that has an event type.
inline constexpr UINT kLastAppMessageNumber = 0xBFFF;

// Offset in the user range where the numbers below WM_APP start.
inline constexpr int kBelowAppMessageTypeBase = 0x4000;

static_assert(QEvent::User + kBelowAppMessageTypeBase + (WM_APP - 1) <= QEvent::MaxUser &&
                  QEvent::User + int(kLastAppMessageNumber - WM_APP) < QEvent::User + kBelowAppMessageTypeBase,
              "message event types must be distinct and inside Qt's user range");

// The event type of a message number; QEvent::None when it has none.
constexpr QEvent::Type AppMessageEventType(UINT message)
{
  if (message > kLastAppMessageNumber)
    return QEvent::None;
  const int offset = message >= WM_APP ? static_cast<int>(message - WM_APP)
                                       : kBelowAppMessageTypeBase + static_cast<int>(message);
  return static_cast<QEvent::Type>(QEvent::User + offset);
}

// The message number of an event type; false when the type is outside the
// message types (the number is then left alone).
constexpr bool AppMessageNumber(int eventType, UINT& message)
{
  const int offset = eventType - QEvent::User;
  if (offset < 0 || offset > static_cast<int>(kLastAppMessageNumber))
    return false;
  message = offset < kBelowAppMessageTypeBase ? WM_APP + static_cast<UINT>(offset)
                                              : static_cast<UINT>(offset - kBelowAppMessageTypeBase);
  return true;
}

class TZ418L1_EXPORT CAppMessageEvent : public QEvent {
public:
  // The type is AppMessageEventType(message); None for a number without one.
  CAppMessageEvent(UINT message, WPARAM wParam, LPARAM lParam);
  ~CAppMessageEvent() override;
  CAppMessageEvent* clone() const override;

  UINT Message() const { return m_message; }
  WPARAM WParam() const { return m_wParam; }
  LPARAM LParam() const { return m_lParam; }

  // What the receiver answers a sent message; ignored for posted ones.
  void SetResult(LRESULT result) { m_result = result; }
  LRESULT Result() const { return m_result; }

protected:
  CAppMessageEvent(const CAppMessageEvent&) = default;

private:
  UINT m_message;
  WPARAM m_wParam;
  LPARAM m_lParam;
  LRESULT m_result = 0;
};

// The message an event carries; null for any other event, also for a foreign
// event whose type happens to fall in the message range.
TZ418L1_EXPORT CAppMessageEvent* AsAppMessage(QEvent* event);
TZ418L1_EXPORT const CAppMessageEvent* AsAppMessage(const QEvent* event);

// Queues the message for the receiver's thread and returns at once. Safe from
// any thread while the receiver is alive (see CAppMessageTarget for a receiver
// that may be destroyed meanwhile). False for a null receiver or a number
// without an event type.
TZ418L1_EXPORT bool PostAppMessage(QObject* receiver, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a prepared message, e.g. a subclass that owns what lParam
// points at, so the data lives exactly as long as the queued message. False
// (and the event dropped) for a null receiver or event, or a number without a
// type.
TZ418L1_EXPORT bool PostAppMessage(QObject* receiver, std::unique_ptr<CAppMessageEvent> event);

// Delivers the message and waits until the receiver has handled it: directly
// when the receiver lives on the calling thread, else through the receiver's
// event loop while the caller blocks (the caller does not process its own
// events meanwhile, so the receiver must not wait for the caller). The
// receiver's answer goes to result. False when the message was not handled:
// null receiver, number without a type, receiver destroyed before its thread
// got to it, or the time-out (0xFFFFFFFF: none) ran out; after a time-out the
// message may still be delivered later.
TZ418L1_EXPORT bool SendAppMessage(QObject* receiver, UINT message, WPARAM wParam, LPARAM lParam,
                                   LRESULT* result = nullptr, DWORD timeoutMs = 0xFFFFFFFF);
