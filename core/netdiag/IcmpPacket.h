// ICMP echo requests as this tool sends them, and how a received ICMP message
// is matched to the request it answers.
//
// The ping's echo request, 45 bytes:
//   0 type 8 · 1 code 0 · 2-3 Internet checksum (RFC 1071) over all 45 bytes ·
//   4-5 identifier, little-endian · 6-7 sequence number, little-endian · 8 zero ·
//   9-12 send time in ms (low 32 bits of ms since 1970), little-endian ·
//   13-44 the bytes 0x20 … 0x3F.
// The trace's echo request: the 8-byte header, then 32 bytes of 0x45.
#pragma once
#include "tz418L1_export.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t kPingRequestSize = 45;
inline constexpr size_t kIcmpHeaderSize = 8;
inline constexpr size_t kEchoDataSize = 32;

enum class IcmpRequestKind { Ping, Trace };

struct IcmpEchoIds {
  std::uint16_t identifier = 0;
  std::uint16_t sequence = 0;
};

// The next identifier and sequence number: two process-wide counters that
// start at 1 and step once per request, safe from any thread.
TZ418L1_EXPORT IcmpEchoIds NextIcmpEchoIds();

// The RFC 1071 checksum of the bytes (an odd last byte padded with a zero),
// as the 16-bit number to store in network order.
TZ418L1_EXPORT std::uint16_t InternetChecksum(const std::uint8_t* data, size_t size);

// The low 32 bits of the wall-clock time in ms since 1970.
TZ418L1_EXPORT std::uint32_t CurrentEchoTimeMs();

TZ418L1_EXPORT std::vector<std::uint8_t> BuildPingRequest(IcmpEchoIds ids, std::uint32_t sendTimeMs);
TZ418L1_EXPORT std::vector<std::uint8_t> BuildTraceRequest(IcmpEchoIds ids);
TZ418L1_EXPORT std::vector<std::uint8_t> BuildEchoRequest(IcmpRequestKind kind, IcmpEchoIds ids);

// What a received ICMP message says about one request.
enum class IcmpAnswer {
  Unrelated,     // not about this request (another program's, our own request looped back, damaged)
  EchoReply,     // type 0 with this request's numbers
  TimeExceeded,  // type 11 quoting this request
  Unreachable,   // type 3 quoting this request; the code says what was unreachable
};

struct IcmpAnswerInfo {
  IcmpAnswer answer = IcmpAnswer::Unrelated;
  std::uint8_t code = 0;
};

// Matches an ICMP message (starting at its ICMP header) to a request. With
// matchIdentifier false only the sequence number counts: the system's
// datagram sockets put their own identifier into the request and deliver only
// the replies that carry it.
TZ418L1_EXPORT IcmpAnswerInfo MatchIcmpAnswer(const std::uint8_t* icmp, size_t size, IcmpEchoIds ids,
                                              bool matchIdentifier);

// True when the ICMP message is the echo request with these numbers (as the
// system hands back a request that an error was about).
TZ418L1_EXPORT bool IsEchoRequestFor(const std::uint8_t* icmp, size_t size, IcmpEchoIds ids, bool matchIdentifier);

// The length and time-to-live of the IPv4 header at the start of a datagram;
// false when there is no valid IPv4 header.
TZ418L1_EXPORT bool ReadIpv4Header(const std::uint8_t* data, size_t size, size_t& headerLength, std::uint8_t& ttl);
