// The outcome of one ICMP echo, whichever way it was sent.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <cstdint>

enum class IcmpEchoOutcome {
  Reply,         // the destination answered
  TimeExceeded,  // a router on the way answered that the time-to-live ran out
  Unreachable,   // a router or the destination answered that it cannot deliver (code below)
  TimedOut,      // no answer within the time
  Stopped,       // the job's stop came while waiting
  SendError,     // sending failed (error below); nothing was sent
  ReceiveError,  // reading an arrived answer failed (error below)
  WaitError,     // waiting for an answer failed (error below)
};

struct IcmpEchoResult {
  IcmpEchoOutcome outcome = IcmpEchoOutcome::TimedOut;
  std::uint32_t from = 0;   // the answering IPv4 address, a in the top byte
  int ttl = -1;             // the answer's time-to-live; -1 when unknown
  DWORD roundTripMs = 0;
  int unreachableCode = 0;  // ICMP code of an Unreachable answer
  int error = 0;            // the system's error number of the *Error outcomes
};

// The system's echo status number of an outcome, as a trace reports a hop's
// failure: 11002-11005 unreachable net, host, protocol, port; 11010 timed out;
// 11050 a general failure. 0 for Reply and TimeExceeded.
TZ418L1_EXPORT DWORD IcmpEchoStatus(const IcmpEchoResult& result);
