// One ICMP echo at a time over an IPv4 ICMP socket: a datagram socket, which
// the system allows unprivileged users in the groups of
// net.ipv4.ping_group_range, or a raw socket, which needs the privilege.
// Answers are matched to the request by identifier and sequence number, so
// our own request looped back, other programs' echoes and stale answers are
// passed over.
#pragma once
#include "tz418L1_export.h"
#include "core/netdiag/IcmpEchoResult.h"
#include "core/netdiag/IcmpPacket.h"

class CStopToken;

class TZ418L1_EXPORT CIcmpSocket {
public:
  enum class Kind { Datagram, Raw };

  CIcmpSocket() = default;
  ~CIcmpSocket();
  CIcmpSocket(const CIcmpSocket&) = delete;
  CIcmpSocket& operator=(const CIcmpSocket&) = delete;

  // Opens the socket; false with the system's error number in LastError().
  bool Open(Kind kind);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  Kind GetKind() const { return m_kind; }
  int LastError() const { return m_lastError; }

  // Sends one request to the address (a in the top byte) and waits up to the
  // time for its answer. ttl > 0 sets the time-to-live of this and later
  // requests. Without acceptErrors only an echo reply ends the wait. A stop
  // ends the wait within about 50 ms.
  IcmpEchoResult Echo(std::uint32_t destination, int ttl, DWORD timeoutMs, IcmpRequestKind request, bool acceptErrors,
                      const CStopToken& stop);

private:
  // Reads what is waiting; true when it answers the request (result filled).
  bool ReadAnswer(IcmpEchoIds ids, bool acceptErrors, IcmpEchoResult& result);
  bool ReadQueuedError(IcmpEchoIds ids, bool acceptErrors, IcmpEchoResult& result);

  int m_fd = -1;
  Kind m_kind = Kind::Datagram;
  int m_lastError = 0;
};
