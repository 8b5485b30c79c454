#include "core/netdiag/IcmpSocket.h"
#include "core/netdiag/StopSignal.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits in slices of this length so that a stop is noticed soon.
constexpr int kWaitSliceMs = 50;
constexpr size_t kReceiveBufferSize = 1024;
constexpr std::uint8_t kIcmpTimeExceeded = 11;
constexpr std::uint8_t kIcmpUnreachable = 3;

using Clock = std::chrono::steady_clock;

DWORD ElapsedMs(Clock::time_point since)
{
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

std::uint32_t HostOrder(const sockaddr_in& address)
{
  return ntohl(address.sin_addr.s_addr);
}

// One datagram with its ancillary data and the sender's address; the buffers
// live here so the control messages stay valid while the caller reads them.
struct ReceivedMessage {
  std::uint8_t data[kReceiveBufferSize];
  alignas(cmsghdr) char control[512];
  sockaddr_in from{};
  iovec part{};
  msghdr header{};

  ssize_t Receive(int fd, int flags)
  {
    part = {data, sizeof data};
    header = {};
    header.msg_name = &from;
    header.msg_namelen = sizeof from;
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    return ::recvmsg(fd, &header, flags);
  }
};

} // namespace

CIcmpSocket::~CIcmpSocket()
{
  Close();
}

bool CIcmpSocket::Open(Kind kind)
{
  Close();
  const int fd = ::socket(AF_INET, (kind == Kind::Datagram ? SOCK_DGRAM : SOCK_RAW) | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) {
    m_lastError = errno;
    return false;
  }
  const int on = 1;
  // The answer's time-to-live arrives beside the data; a raw socket reads it
  // from the IP header as well.
  ::setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
  // A datagram socket hands ICMP errors about its requests (time exceeded,
  // unreachable) to its error queue only when asked to.
  if (kind == Kind::Datagram)
    ::setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  m_fd = fd;
  m_kind = kind;
  m_lastError = 0;
  return true;
}

void CIcmpSocket::Close()
{
  if (m_fd >= 0)
    ::close(m_fd);
  m_fd = -1;
}

IcmpEchoResult CIcmpSocket::Echo(std::uint32_t destination, int ttl, DWORD timeoutMs, IcmpRequestKind request,
                                 bool acceptErrors, const CStopToken& stop)
{
  IcmpEchoResult result;
  if (m_fd < 0) {
    result.outcome = IcmpEchoOutcome::SendError;
    result.error = EBADF;
    return result;
  }
  if (ttl > 0 && ::setsockopt(m_fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0) {
    result.outcome = IcmpEchoOutcome::SendError;
    result.error = errno;
    return result;
  }

  const IcmpEchoIds ids = NextIcmpEchoIds();
  const std::vector<std::uint8_t> packet = BuildEchoRequest(request, ids);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(destination);
  const Clock::time_point sent = Clock::now();
  if (::sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    result.outcome = IcmpEchoOutcome::SendError;
    result.error = errno;
    return result;
  }

  for (;;) {
    const DWORD elapsed = ElapsedMs(sent);
    if (elapsed >= timeoutMs) {
      result.outcome = IcmpEchoOutcome::TimedOut;
      return result;
    }
    if (stop.IsSet()) {
      result.outcome = IcmpEchoOutcome::Stopped;
      return result;
    }
    pollfd waiting{m_fd, POLLIN, 0};
    const int slice = static_cast<int>(std::min<DWORD>(timeoutMs - elapsed, kWaitSliceMs));
    const int ready = ::poll(&waiting, 1, slice);
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      result.outcome = IcmpEchoOutcome::WaitError;
      result.error = errno;
      return result;
    }
    if (ready == 0)
      continue;
    bool answered = false;
    if (waiting.revents & POLLERR)
      answered = ReadQueuedError(ids, acceptErrors, result);
    if (!answered && (waiting.revents & POLLIN))
      answered = ReadAnswer(ids, acceptErrors, result);
    if (answered) {
      if (result.outcome != IcmpEchoOutcome::ReceiveError)
        result.roundTripMs = ElapsedMs(sent);
      return result;
    }
  }
}

bool CIcmpSocket::ReadAnswer(IcmpEchoIds ids, bool acceptErrors, IcmpEchoResult& result)
{
  ReceivedMessage received;
  const ssize_t got = received.Receive(m_fd, MSG_DONTWAIT);
  const std::uint8_t* buffer = received.data;
  msghdr& message = received.header;
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
      return false;
    result.outcome = IcmpEchoOutcome::ReceiveError;
    result.error = errno;
    return true;
  }

  int ttl = -1;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL && c->cmsg_len >= CMSG_LEN(sizeof(int))) {
      std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
    }
  }
  const std::uint8_t* icmp = buffer;
  size_t size = static_cast<size_t>(got);
  if (m_kind == Kind::Raw) {
    // A raw socket delivers the IP header in front of the ICMP message.
    size_t headerLength = 0;
    std::uint8_t headerTtl = 0;
    if (!ReadIpv4Header(buffer, size, headerLength, headerTtl))
      return false;
    icmp += headerLength;
    size -= headerLength;
    ttl = headerTtl;
  }

  const IcmpAnswerInfo answer = MatchIcmpAnswer(icmp, size, ids, m_kind == Kind::Raw);
  if (answer.answer == IcmpAnswer::Unrelated || (answer.answer != IcmpAnswer::EchoReply && !acceptErrors))
    return false;
  result.from = HostOrder(received.from);
  result.ttl = ttl;
  switch (answer.answer) {
  case IcmpAnswer::EchoReply:
    result.outcome = IcmpEchoOutcome::Reply;
    break;
  case IcmpAnswer::TimeExceeded:
    result.outcome = IcmpEchoOutcome::TimeExceeded;
    break;
  default:
    result.outcome = IcmpEchoOutcome::Unreachable;
    result.unreachableCode = answer.code;
    break;
  }
  return true;
}

bool CIcmpSocket::ReadQueuedError(IcmpEchoIds ids, bool acceptErrors, IcmpEchoResult& result)
{
  // The queue holds the request that an ICMP error was about, with the error
  // and the address of the router that sent it beside it.
  ReceivedMessage received;
  const ssize_t got = received.Receive(m_fd, MSG_ERRQUEUE | MSG_DONTWAIT);
  const std::uint8_t* buffer = received.data;
  msghdr& message = received.header;
  if (got < 0) {
    // A pending socket error without a queued one: reading it clears it, so
    // the wait does not wake again and again.
    int pending = 0;
    socklen_t length = sizeof pending;
    ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &pending, &length);
    return false;
  }

  const sock_extended_err* error = nullptr;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_RECVERR)
      error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(c));
  }
  if (!error || error->ee_origin != SO_EE_ORIGIN_ICMP || !acceptErrors ||
      !IsEchoRequestFor(buffer, static_cast<size_t>(got), ids, false))
    return false;
  if (error->ee_type != kIcmpTimeExceeded && error->ee_type != kIcmpUnreachable)
    return false;

  sockaddr_in offender{};
  std::memcpy(&offender, SO_EE_OFFENDER(error), sizeof offender);
  result.from = offender.sin_family == AF_INET ? HostOrder(offender) : 0;
  if (error->ee_type == kIcmpTimeExceeded) {
    result.outcome = IcmpEchoOutcome::TimeExceeded;
  } else {
    result.outcome = IcmpEchoOutcome::Unreachable;
    result.unreachableCode = error->ee_code;
  }
  return true;
}
