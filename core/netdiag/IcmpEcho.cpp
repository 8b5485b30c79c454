/*
 * Puts one Echo call in front of two ways of sending, the process's own ICMP socket and the
 * system's ping program. Open must succeed first; Echo then passes each request to the means that
 * was opened. IcmpEchoStatus turns a result into a status number and needs no open object.
 */
#include "core/netdiag/IcmpEcho.h"

#include <cerrno>

bool CIcmpEcho::Open(IcmpMethod method)
{
  // Both means are dropped first, because Echo prefers an open socket and would otherwise keep
  // using it after a switch to the program.
  m_socket.Close();
  m_program = CSystemPing();
  if (method != IcmpMethod::Auto)
    return OpenOne(method);
  for (IcmpMethod each : {IcmpMethod::DatagramSocket, IcmpMethod::RawSocket, IcmpMethod::SystemPing}) {
    // Saved because OpenOne overwrites m_lastError: a raw socket refused with EPERM is still what
    // gets reported when the ping program fails to open too.
    const int socketError = m_lastError;
    if (OpenOne(each))
      return true;
    // The program's absence says less than the refusal of the last socket.
    if (each == IcmpMethod::SystemPing && socketError != 0)
      m_lastError = socketError;
  }
  return false;
}

bool CIcmpEcho::OpenOne(IcmpMethod method)
{
  bool opened = false;
  switch (method) {
  case IcmpMethod::DatagramSocket:
  case IcmpMethod::RawSocket:
    opened = m_socket.Open(method == IcmpMethod::RawSocket ? CIcmpSocket::Kind::Raw : CIcmpSocket::Kind::Datagram);
    m_lastError = m_socket.LastError();
    break;
  case IcmpMethod::SystemPing:
    opened = m_program.Open();
    m_lastError = m_program.LastError();
    break;
  case IcmpMethod::Auto:
    break;
  }
  if (opened)
    m_method = method;
  return opened;
}

IcmpEchoResult CIcmpEcho::Echo(std::uint32_t destination, int ttl, DWORD timeoutMs, IcmpRequestKind request,
                               bool acceptErrors, const CStopToken& stop)
{
  if (m_socket.IsOpen())
    return m_socket.Echo(destination, ttl, timeoutMs, request, acceptErrors, stop);
  if (m_program.IsOpen())
    return m_program.Echo(destination, ttl, timeoutMs, request, acceptErrors, stop);
  IcmpEchoResult result;
  result.outcome = IcmpEchoOutcome::SendError;
  result.error = EBADF;
  return result;
}

DWORD IcmpEchoStatus(const IcmpEchoResult& result)
{
  switch (result.outcome) {
  case IcmpEchoOutcome::Reply:
  case IcmpEchoOutcome::TimeExceeded:
    return 0;
  case IcmpEchoOutcome::Unreachable:
    switch (result.unreachableCode) {
    case 0:
      return 11002; // network
    case 2:
      return 11004; // protocol
    case 3:
      return 11005; // port
    default:
      return 11003; // host, and the rarer kinds
    }
  case IcmpEchoOutcome::TimedOut:
    return 11010;
  case IcmpEchoOutcome::SendError:
    // Sending can fail locally for want of a route; these two errors get the same numbers as a
    // router's answer of that kind.
    if (result.error == ENETUNREACH)
      return 11002;
    if (result.error == EHOSTUNREACH)
      return 11003;
    return 11050;
  case IcmpEchoOutcome::Stopped:
  case IcmpEchoOutcome::ReceiveError:
  case IcmpEchoOutcome::WaitError:
    return 11050;
  }
  return 11050;
}
