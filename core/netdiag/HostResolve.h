// IPv4 name look-ups for the ping and the trace route that never hang the
// worker: each waits a bounded time and ends early on the job's stop. Names
// that can never resolve (empty, malformed, or under the reserved "invalid"
// domain of RFC 6761) are refused without asking any name service.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <cstdint>
#include <string>

class CStopToken;

enum class HostLookup { Found, NotFound, Stopped };

// The longest a look-up waits for the system's resolver.
inline constexpr DWORD kHostLookupLimitMs = 10000;

// The address of a strict dotted IPv4 text ("a.b.c.d"), a in the top byte.
TZ418L1_EXPORT bool ParseDottedAddress(const std::string& text, std::uint32_t& address);

// True when no name service could know the name, so none is asked.
TZ418L1_EXPORT bool IsUnresolvableHostName(const std::string& name);

// A dotted address as it is, else the first IPv4 address of the name.
TZ418L1_EXPORT HostLookup ResolveHostIPv4(const std::string& host, const CStopToken& stop, std::uint32_t& address,
                                          DWORD limitMs = kHostLookupLimitMs);

// The host name of an address by reverse look-up; empty when none is found.
TZ418L1_EXPORT std::string ReverseResolveIPv4(std::uint32_t address, const CStopToken& stop,
                                              DWORD limitMs = kHostLookupLimitMs);
