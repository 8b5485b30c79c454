// ICMP echo for the ping and the trace route, by whichever means the system
// allows this process: an unprivileged ICMP datagram socket, else a raw ICMP
// socket, else the system's ping program.
#pragma once
#include "tz418L1_export.h"
#include "core/netdiag/IcmpEchoResult.h"
#include "core/netdiag/IcmpPacket.h"
#include "core/netdiag/IcmpSocket.h"
#include "core/netdiag/SystemPing.h"

class CStopToken;

enum class IcmpMethod {
  Auto,            // the first of the three below that opens
  DatagramSocket,
  RawSocket,
  SystemPing,
};

class TZ418L1_EXPORT CIcmpEcho {
public:
  // Opens the means; false when none opens, with the system's error number of
  // the last socket tried (or of the missing program) in LastError().
  bool Open(IcmpMethod method);
  bool IsOpen() const { return m_socket.IsOpen() || m_program.IsOpen(); }
  // The means in use once open.
  IcmpMethod GetMethod() const { return m_method; }
  int LastError() const { return m_lastError; }

  // One echo to the IPv4 address (a in the top byte); see CIcmpSocket::Echo.
  IcmpEchoResult Echo(std::uint32_t destination, int ttl, DWORD timeoutMs, IcmpRequestKind request, bool acceptErrors,
                      const CStopToken& stop);

private:
  bool OpenOne(IcmpMethod method);

  CIcmpSocket m_socket;
  CSystemPing m_program;
  IcmpMethod m_method = IcmpMethod::Auto;
  int m_lastError = 0;
};
