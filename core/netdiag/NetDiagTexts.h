// The lines that the ping and trace jobs post, built from the translated texts.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <cstdint>
#include <vector>
#include <string>

// The pattern with %1 … %9 replaced by the inserts in order and "%%" by "%";
// a marker without an insert, and any other '%', stays as it is.
TZ418L1_EXPORT std::string FormatInserts(const std::string& pattern, const std::vector<std::string>& inserts);

// "a.b.c.d" of an IPv4 address held as a number, a in the top byte.
TZ418L1_EXPORT std::string FormatDottedAddress(std::uint32_t address);

// A round trip as the reply line shows it: "< 10" under 10 ms, else the number.
TZ418L1_EXPORT std::string FormatRoundTrip(DWORD milliseconds);

// "<call> - WSAError: <code>", the line of a failing socket call.
TZ418L1_EXPORT std::string SocketErrorLine(const char* call, long code);

// Ping lines.
TZ418L1_EXPORT std::string PingHostNotFoundLine(const std::string& host);
TZ418L1_EXPORT std::string PingHeadingLine(const std::string& host, std::uint32_t address);
TZ418L1_EXPORT std::string PingReplyLine(unsigned round, std::uint32_t from, DWORD roundTripMs, int ttl);
TZ418L1_EXPORT std::string RequestTimedOutText();
TZ418L1_EXPORT std::string ActionStoppedText();

// Trace lines.
TZ418L1_EXPORT std::string CouldNotLoadIcmpText();
TZ418L1_EXPORT std::string TraceHostNotResolvedLine(const std::string& host);
TZ418L1_EXPORT std::string TraceHeadingLine(const std::string& host, unsigned maxHops);
TZ418L1_EXPORT std::string TraceCompleteText();
// The text of a hop's echo status code: the host-not-found text for 11003,
// 11012 and 11018, the time-out text for 11010, nothing for 11011, else "E <code>".
TZ418L1_EXPORT std::string HopErrorText(DWORD status);
TZ418L1_EXPORT std::string HopErrorLine(unsigned hop, DWORD status);
// The hop's line; with a host name (not empty) the name comes first and the
// address in brackets.
TZ418L1_EXPORT std::string HopLine(unsigned hop, std::uint32_t address, const std::string& hostName, DWORD minRtt,
                                   DWORD avgRtt, DWORD maxRtt);
