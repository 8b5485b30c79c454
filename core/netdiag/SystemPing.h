// One ICMP echo through the system's ping program, for systems that allow
// this process neither kind of ICMP socket. The program is started with an
// argument list (no shell), numeric output and the C locale, for exactly one
// request, and its output is read back into an echo result.
#pragma once
#include "tz418L1_export.h"
#include "core/netdiag/IcmpEchoResult.h"
#include "core/netdiag/IcmpPacket.h"

#include <QStringList>

#include <string>

class CStopToken;

class TZ418L1_EXPORT CSystemPing {
public:
  // The ping program's path; empty when the system has none.
  static std::string FindProgram();

  // Finds the program; false (ENOENT in LastError()) without one.
  bool Open();
  bool IsOpen() const { return !m_program.empty(); }
  int LastError() const { return m_lastError; }

  // As CIcmpSocket::Echo. The program waits in whole seconds (at least one);
  // it is killed on a stop, and when it overruns its own time by far.
  IcmpEchoResult Echo(std::uint32_t destination, int ttl, DWORD timeoutMs, IcmpRequestKind request, bool acceptErrors,
                      const CStopToken& stop);

  // The program's arguments for one request.
  static QStringList Arguments(std::uint32_t destination, int ttl, DWORD timeoutMs, IcmpRequestKind request);
  // What the program's output says. The round trip is its own "time=" value
  // when it gives one, else measuredMs. A non-empty error output without an
  // answer is a send error.
  static IcmpEchoResult ParseOutput(const std::string& output, const std::string& errorOutput, bool acceptErrors,
                                    DWORD measuredMs);

private:
  std::string m_program;
  int m_lastError = 0;
};
