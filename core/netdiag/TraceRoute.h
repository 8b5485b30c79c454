// The trace-route job: echoes with a growing time-to-live, one line per hop,
// run on the ping worker's thread.
#pragma once
#include "tz418L1_export.h"
#include "core/netdiag/IcmpEcho.h"

#include <string>

class CNetDiagNotifier;
class CStopToken;

// One hop's outcome: the echo status (0 success), the answering address (a in
// the top byte) and the round trips in ms.
struct HOP_RESULT {
  DWORD error = 0;
  std::uint32_t address = 0;
  DWORD minRtt = 0;
  DWORD avgRtt = 0;
  DWORD maxRtt = 0;
};

struct TraceRequest {
  DWORD pingsPerHop = 3; // 0 counts as 1
  std::string host;
  BYTE maxHops = 30;
  DWORD timeoutMs = 30000;
  bool resolveNames = false;
  IcmpMethod method = IcmpMethod::Auto;
};

class TZ418L1_EXPORT CTraceRoute {
public:
  CTraceRoute() = default;
  virtual ~CTraceRoute();
  CTraceRoute(const CTraceRoute&) = delete;
  CTraceRoute& operator=(const CTraceRoute&) = delete;

  // Traces the route and posts a heading, one line per hop, the closing line
  // and always WM_NETDIAG_DONE with lParam 0. A stop ends the echo in hand
  // within about 50 ms; its hop is then left out.
  void Run(const TraceRequest& request, CNetDiagNotifier& notify, const CStopToken& stop);

protected:
  // Each answered echo of a hop (1-based echo number); false would end the
  // hop's echoes. This class takes note of nothing and goes on.
  virtual bool ReportPingReply(DWORD echo, const IcmpEchoResult& reply);
  // Posts the hop's line; after an error also WM_NETDIAG_DONE, and returns
  // false, which ends the trace.
  virtual bool ReportHop(unsigned hop, const HOP_RESULT& result);

private:
  CNetDiagNotifier* m_notify = nullptr;
  const CStopToken* m_stop = nullptr;
  bool m_resolveNames = false;
};
