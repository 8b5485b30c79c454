// Ways the simulated scale can misbehave, and the queue of misbehaviours a
// test has asked for. Each queued fault is used up by one request.
#pragma once

#include <QString>

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace fakescale {

enum class Fault {
  None,
  Silent,           // the request is lost: no reply
  Busy,             // the request is not served: status -1119
  WrongSequence,    // the reply carries another send sequence
  WrongCommand,     // the reply carries another command number
  WrongSource,      // the reply carries another source id
  SplitReply,       // the reply goes out in several writes with pauses between
  JoinedReplies,    // a stale reply and the real one in one write
  CloseConnection,  // the connection is closed instead of replying
  ShortReply,       // only the first 50 bytes of the reply
  TrailingBytes,      // junk bytes behind the reply, in the same write
  TrailingReplyStart, // the start of a copy of the reply behind it, in the same write
  LateReplyStart,     // the start of a copy of the previous reply comes late,
                      // in one write with this reply (after a resend that copy
                      // answers the same request: no header tells it apart)
};

// The name used on the command line ("silent", "wrong-sequence", ...).
QString FaultName(Fault fault);
std::optional<Fault> FaultFromName(const QString& name);

// Filled by the test's thread, drained by the scale's thread.
class FaultQueue {
public:
  void Add(Fault fault, int times);
  // The fault for the request that has just arrived; None when none is queued.
  Fault Take();
  void Clear();

private:
  mutable std::mutex m_mutex;
  std::deque<std::pair<Fault, int>> m_faults;  // fault, requests left
};

}  // namespace fakescale
