// The ping job: echoes to one host, a line posted per round, run on the ping
// worker's thread.
#pragma once
#include "tz418L1_export.h"
#include "core/netdiag/IcmpEcho.h"

#include <string>

class CNetDiagNotifier;
class CStopToken;

class TZ418L1_EXPORT CPing {
public:
  // The wait for each echo's reply, and the pause after a reply.
  static constexpr DWORD kReplyWaitMs = 1000;
  static constexpr DWORD kPauseMs = 1000;

  CPing() = default;
  virtual ~CPing();
  CPing(const CPing&) = delete;
  CPing& operator=(const CPing&) = delete;

  // Pings the host count times (0: until stopped) and posts a heading, one
  // line per round and always WM_NETDIAG_DONE: lParam 1 once the rounds
  // began, 0 when the echo means or the host failed. A stop is noticed
  // within about 50 ms and ends with the stopped line.
  void Run(unsigned count, const std::string& host, IcmpMethod method, CNetDiagNotifier& notify,
           const CStopToken& stop);
};
