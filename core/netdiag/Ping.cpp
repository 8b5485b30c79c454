#include "core/netdiag/Ping.h"
#include "core/netdiag/HostResolve.h"
#include "core/netdiag/NetDiagMessages.h"
#include "core/netdiag/NetDiagTexts.h"
#include "core/netdiag/StopSignal.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Waits out the rest of a round's reply time, so rounds without a reply keep
// their pace; true when stopped meanwhile.
bool WaitRestOfRound(Clock::time_point roundStart, const CStopToken& stop)
{
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - roundStart).count();
  const auto rest = static_cast<long long>(CPing::kReplyWaitMs) - spent;
  return rest > 0 ? stop.WaitFor(static_cast<DWORD>(rest)) : stop.IsSet();
}

} // namespace

CPing::~CPing() = default;

void CPing::Run(unsigned count, const std::string& host, IcmpMethod method, CNetDiagNotifier& notify,
                const CStopToken& stop)
{
  CIcmpEcho echo;
  if (!echo.Open(method)) {
    notify.PostLine(NETDIAG_LINE_PLAIN, SocketErrorLine("socket()", echo.LastError()));
    notify.PostDone(0);
    return;
  }

  std::uint32_t address = 0;
  switch (ResolveHostIPv4(host, stop, address)) {
  case HostLookup::Found:
    break;
  case HostLookup::NotFound:
    notify.PostLine(NETDIAG_LINE_PLAIN, PingHostNotFoundLine(host));
    notify.PostDone(0);
    return;
  case HostLookup::Stopped:
    notify.PostLine(NETDIAG_LINE_PLAIN, ActionStoppedText());
    notify.PostDone(0);
    return;
  }

  notify.PostLine(NETDIAG_LINE_HEADING, PingHeadingLine(host, address));
  for (unsigned round = 1;; ++round) {
    const Clock::time_point roundStart = Clock::now();
    // No pause after the last round: it would only hold back the end.
    const DWORD pauseMs = count != 0 && round >= count ? 0 : kPauseMs;
    const IcmpEchoResult result = echo.Echo(address, 0, kReplyWaitMs, IcmpRequestKind::Ping, false, stop);
    bool stopped = false;
    switch (result.outcome) {
    case IcmpEchoOutcome::Reply:
      notify.PostLine(NETDIAG_LINE_RESULT, PingReplyLine(round, result.from, result.roundTripMs, result.ttl));
      stopped = stop.WaitFor(pauseMs);
      break;
    case IcmpEchoOutcome::TimedOut:
    case IcmpEchoOutcome::TimeExceeded:
    case IcmpEchoOutcome::Unreachable:
      // Only an echo reply answers a ping; the rest of the round is waited out.
      stopped = WaitRestOfRound(roundStart, stop);
      if (!stopped)
        notify.PostLine(NETDIAG_LINE_TIMEOUT, RequestTimedOutText());
      break;
    case IcmpEchoOutcome::Stopped:
      stopped = true;
      break;
    case IcmpEchoOutcome::SendError:
      // Nothing went out, so nothing can answer within the round.
      notify.PostLine(NETDIAG_LINE_PLAIN, SocketErrorLine("sendto()", result.error));
      stopped = WaitRestOfRound(roundStart, stop);
      if (!stopped)
        notify.PostLine(NETDIAG_LINE_TIMEOUT, RequestTimedOutText());
      break;
    case IcmpEchoOutcome::ReceiveError:
      // No reply line from a read that gave nothing; the pause keeps the pace.
      notify.PostLine(NETDIAG_LINE_PLAIN, SocketErrorLine("recvfrom()", result.error));
      stopped = stop.WaitFor(pauseMs);
      break;
    case IcmpEchoOutcome::WaitError:
      notify.PostLine(NETDIAG_LINE_PLAIN, SocketErrorLine("select()", result.error));
      notify.PostDone(1);
      return;
    }
    if (stopped || stop.IsSet()) {
      notify.PostLine(NETDIAG_LINE_PLAIN, ActionStoppedText());
      break;
    }
    if (count != 0 && round >= count)
      break;
  }
  notify.PostDone(1);
}
