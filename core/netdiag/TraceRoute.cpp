/*
 * Traces a route by sending echoes with a time-to-live of 1, 2, 3 and so on, so that each router
 * on the way answers in turn. Run opens the echo method, resolves the host, then gathers the times
 * of each hop and passes them to ReportHop. The trace ends at the destination, at the hop limit,
 * on a stop or on a hop's error, and a done message is posted in each case.
 */
#include "core/netdiag/TraceRoute.h"
#include "core/netdiag/HostResolve.h"
#include "core/netdiag/NetDiagMessages.h"
#include "core/netdiag/NetDiagTexts.h"
#include "core/netdiag/StopSignal.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// A short pause before the closing line, as the system's trace makes.
constexpr DWORD kClosingPauseMs = 200;

} // namespace

CTraceRoute::~CTraceRoute() = default;

void CTraceRoute::Run(const TraceRequest& request, CNetDiagNotifier& notify, const CStopToken& stop)
{
  // ReportHop reaches the job through these while it runs, and only then.
  m_notify = &notify;
  m_stop = &stop;
  m_resolveNames = request.resolveNames;
  // Its destructor runs on every way out of Run, early returns included, so no pointer to the
  // caller's objects outlives the call.
  struct ForgetJob {
    CTraceRoute& trace;
    ~ForgetJob()
    {
      trace.m_notify = nullptr;
      trace.m_stop = nullptr;
    }
  } forgetJob{*this};

  CIcmpEcho echo;
  if (!echo.Open(request.method)) {
    notify.PostLine(NETDIAG_LINE_PLAIN, CouldNotLoadIcmpText());
    notify.PostDone(0);
    return;
  }

  std::uint32_t destination = 0;
  switch (ResolveHostIPv4(request.host, stop, destination)) {
  case HostLookup::Found:
    break;
  case HostLookup::NotFound:
    notify.PostLine(NETDIAG_LINE_PLAIN, TraceHostNotResolvedLine(request.host));
    notify.PostDone(0);
    return;
  case HostLookup::Stopped:
    notify.PostLine(NETDIAG_LINE_PLAIN, ActionStoppedText());
    notify.PostDone(0);
    return;
  }

  notify.PostLine(NETDIAG_LINE_HEADING, TraceHeadingLine(request.host, request.maxHops));
  // Zero echoes per hop would leave nothing to average; one is the least that says something.
  const DWORD echoes = std::max<DWORD>(1, request.pingsPerHop);
  // The counter is wider than maxHops: a BYTE could never exceed a limit of 255, and the loop
  // would not end.
  for (unsigned hop = 1; hop <= request.maxHops; ++hop) {
    HOP_RESULT result;
    DWORD sum = 0;
    DWORD answered = 0;
    bool stopped = false;
    for (DWORD n = 1; n <= echoes; ++n) {
      const IcmpEchoResult reply = echo.Echo(destination, static_cast<int>(hop), request.timeoutMs,
                                             IcmpRequestKind::Trace, true, stop);
      if (reply.outcome == IcmpEchoOutcome::Stopped) {
        stopped = true;
        break;
      }
      // A timeout or an unreachable answer ends the hop's echoes at once; the times gathered so
      // far are cleared below when an error is set.
      if (reply.outcome != IcmpEchoOutcome::Reply && reply.outcome != IcmpEchoOutcome::TimeExceeded) {
        result.error = IcmpEchoStatus(reply);
        break;
      }
      result.address = reply.from;
      // The first answer has to set the minimum, since the initial 0 would win every comparison.
      // Times of 12, 9 and 14 give 9, 14 and an average of 35 / 3 = 11.
      result.minRtt = answered == 0 ? reply.roundTripMs : std::min(result.minRtt, reply.roundTripMs);
      result.maxRtt = std::max(result.maxRtt, reply.roundTripMs);
      sum += reply.roundTripMs;
      ++answered;
      if (!ReportPingReply(n, reply))
        break;
    }
    if (stopped) {
      notify.PostLine(NETDIAG_LINE_PLAIN, ActionStoppedText());
      break;
    }
    if (result.error != 0) {
      result.address = 0;
      result.minRtt = result.maxRtt = 0;
    } else {
      result.avgRtt = answered ? sum / answered : 0;
    }
    // On false, ReportHop has already posted the done message, so Run leaves without the closing
    // line or a second one.
    if (!ReportHop(hop, result))
      return;
    if (result.address == destination)
      break;
    if (stop.IsSet()) {
      notify.PostLine(NETDIAG_LINE_PLAIN, ActionStoppedText());
      break;
    }
  }

  // A stop during the hops comes through here too, so its text is followed by the closing line and
  // the done message.
  stop.WaitFor(kClosingPauseMs);
  notify.PostLine(NETDIAG_LINE_PLAIN, TraceCompleteText());
  notify.PostDone(0);
}

bool CTraceRoute::ReportPingReply(DWORD, const IcmpEchoResult&)
{
  return true;
}

bool CTraceRoute::ReportHop(unsigned hop, const HOP_RESULT& result)
{
  if (result.error != 0) {
    m_notify->PostLine(NETDIAG_LINE_PLAIN, HopErrorLine(hop, result.error));
    m_notify->PostDone(0);
    return false;
  }
  std::string name;
  if (m_resolveNames)
    name = ReverseResolveIPv4(result.address, *m_stop);
  m_notify->PostLine(NETDIAG_LINE_RESULT, HopLine(hop, result.address, name, result.minRtt, result.avgRtt,
                                                  result.maxRtt));
  return true;
}
