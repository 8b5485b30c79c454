// A receiver of posted messages that another thread may destroy at any time,
// as a window handle that goes stale. Posting and the receiver's destruction
// exclude each other, so a message is either queued before the receiver starts
// dying (Qt then discards it with the receiver) or not posted at all; a plain
// QPointer test followed by a post leaves a gap in which the object can die.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <functional>
#include <memory>

class QObject;
class CAppMessageEvent;

class TZ418L1_EXPORT CAppMessageTarget {
public:
  CAppMessageTarget();
  explicit CAppMessageTarget(QObject* receiver);
  ~CAppMessageTarget();
  CAppMessageTarget(const CAppMessageTarget&) = delete;
  CAppMessageTarget& operator=(const CAppMessageTarget&) = delete;

  // Tracks another receiver (null: none). The receiver must be alive now.
  void Set(QObject* receiver);
  // The receiver while it lives, else null. Only a snapshot: use it to
  // compare, not to call, from a thread that does not own the receiver.
  QObject* Get() const;

  // PostAppMessage to the receiver; false when there is none (any more).
  bool Post(UINT message, WPARAM wParam, LPARAM lParam) const;
  // PostAppMessage of a prepared message; dropped when there is no receiver.
  bool Post(std::unique_ptr<CAppMessageEvent> event) const;
  // The same with wParam = the receiver's address, as a window passes its own
  // handle with a message.
  bool PostWithReceiverAsWParam(UINT message, LPARAM lParam) const;
  // Runs call with the receiver: at once when the receiver lives on the
  // calling thread, else queued to the receiver's thread (Qt drops it when the
  // receiver dies first; the call's captures are released either way). False
  // when there is no receiver (any more).
  bool Call(std::function<void(QObject* receiver)> call) const;

private:
  struct State;
  std::shared_ptr<State> m_state;
};
