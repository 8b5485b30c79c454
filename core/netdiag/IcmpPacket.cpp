/*
 * Builds the bytes of echo requests and decides whether a received ICMP message belongs to one of
 * them. A sender takes numbers from NextIcmpEchoIds, builds a request with them and passes the
 * same numbers to MatchIcmpAnswer for a message that arrives. The numbers are written and read
 * back in the same little-endian order, so they match whatever the machine's byte order. Apart
 * from the two atomic counters nothing is kept between calls.
 */
#include "core/netdiag/IcmpPacket.h"

#include <atomic>
#include <chrono>

namespace {

constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr std::uint8_t kDestinationUnreachable = 3;
constexpr std::uint8_t kTimeExceeded = 11;
constexpr std::uint8_t kTraceFill = 0x45;

std::atomic<std::uint16_t> g_nextIdentifier{1};
std::atomic<std::uint16_t> g_nextSequence{1};

void PutLittle16(std::uint8_t* at, std::uint16_t value)
{
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t GetLittle16(const std::uint8_t* at)
{
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

void StoreChecksum(std::vector<std::uint8_t>& packet)
{
  // The checksum covers its own field, which must count as zero. This has to be the last step of
  // building, as any later change to the packet would make the sum wrong. Unlike the identifier,
  // it is stored high byte first.
  packet[2] = packet[3] = 0;
  const std::uint16_t sum = InternetChecksum(packet.data(), packet.size());
  packet[2] = static_cast<std::uint8_t>(sum >> 8);
  packet[3] = static_cast<std::uint8_t>(sum & 0xFF);
}

std::vector<std::uint8_t> Header(size_t size, IcmpEchoIds ids)
{
  std::vector<std::uint8_t> packet(size, 0);
  packet[0] = kEchoRequest;
  PutLittle16(&packet[4], ids.identifier);
  PutLittle16(&packet[6], ids.sequence);
  return packet;
}

bool SameRequest(const std::uint8_t* icmp, IcmpEchoIds ids, bool matchIdentifier)
{
  return GetLittle16(icmp + 6) == ids.sequence && (!matchIdentifier || GetLittle16(icmp + 4) == ids.identifier);
}

} // namespace

IcmpEchoIds NextIcmpEchoIds()
{
  // A counter that wraps to 0 goes on at 0: the numbers only tell requests apart.
  return {g_nextIdentifier.fetch_add(1), g_nextSequence.fetch_add(1)};
}

std::uint16_t InternetChecksum(const std::uint8_t* data, size_t size)
{
  std::uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < size; i += 2)
    sum += static_cast<std::uint32_t>((data[i] << 8) | data[i + 1]);
  // An odd last byte counts as the high half of a word: the ping's 45th byte, 0x3F, adds 0x3F00.
  if (i < size)
    sum += static_cast<std::uint32_t>(data[i] << 8);
  // Folding can itself carry, hence the loop: 0x1FFFF becomes 0x10000 and then 1, and the result
  // is 0xFFFE.
  while (sum >> 16)
    sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

std::uint32_t CurrentEchoTimeMs()
{
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms) & 0xFFFFFFFFu);
}

std::vector<std::uint8_t> BuildPingRequest(IcmpEchoIds ids, std::uint32_t sendTimeMs)
{
  std::vector<std::uint8_t> packet = Header(kPingRequestSize, ids);
  // A time of 0x01020304 is laid down as 04 03 02 01 at offsets 9 to 12; offset 8 keeps the zero
  // from Header.
  for (int i = 0; i < 4; ++i)
    packet[9 + i] = static_cast<std::uint8_t>((sendTimeMs >> (8 * i)) & 0xFF);
  for (size_t i = 0; i < kEchoDataSize; ++i)
    packet[13 + i] = static_cast<std::uint8_t>(0x20 + i);
  StoreChecksum(packet);
  return packet;
}

std::vector<std::uint8_t> BuildTraceRequest(IcmpEchoIds ids)
{
  std::vector<std::uint8_t> packet = Header(kIcmpHeaderSize + kEchoDataSize, ids);
  std::fill(packet.begin() + kIcmpHeaderSize, packet.end(), kTraceFill);
  StoreChecksum(packet);
  return packet;
}

std::vector<std::uint8_t> BuildEchoRequest(IcmpRequestKind kind, IcmpEchoIds ids)
{
  return kind == IcmpRequestKind::Ping ? BuildPingRequest(ids, CurrentEchoTimeMs()) : BuildTraceRequest(ids);
}

IcmpAnswerInfo MatchIcmpAnswer(const std::uint8_t* icmp, size_t size, IcmpEchoIds ids, bool matchIdentifier)
{
  if (!icmp || size < kIcmpHeaderSize)
    return {};
  const std::uint8_t type = icmp[0];
  if (type == kEchoReply)
    return SameRequest(icmp, ids, matchIdentifier) ? IcmpAnswerInfo{IcmpAnswer::EchoReply, icmp[1]} : IcmpAnswerInfo{};
  if (type != kTimeExceeded && type != kDestinationUnreachable)
    return {};
  // An error quotes the offending datagram: its IP header and at least the
  // first 8 bytes after it, which hold our echo header.
  const std::uint8_t* quoted = icmp + kIcmpHeaderSize;
  const size_t quotedSize = size - kIcmpHeaderSize;
  size_t headerLength = 0;
  std::uint8_t ttl = 0;
  // ReadIpv4Header must run first, as it sets headerLength for the second test. With a 20-byte
  // quoted header the smallest error accepted is 8 + 20 + 8 = 36 bytes.
  if (!ReadIpv4Header(quoted, quotedSize, headerLength, ttl) || quotedSize < headerLength + kIcmpHeaderSize)
    return {};
  if (!IsEchoRequestFor(quoted + headerLength, quotedSize - headerLength, ids, matchIdentifier))
    return {};
  return {type == kTimeExceeded ? IcmpAnswer::TimeExceeded : IcmpAnswer::Unreachable, icmp[1]};
}

bool IsEchoRequestFor(const std::uint8_t* icmp, size_t size, IcmpEchoIds ids, bool matchIdentifier)
{
  return icmp && size >= kIcmpHeaderSize && icmp[0] == kEchoRequest && SameRequest(icmp, ids, matchIdentifier);
}

bool ReadIpv4Header(const std::uint8_t* data, size_t size, size_t& headerLength, std::uint8_t& ttl)
{
  if (!data || size < 20 || (data[0] >> 4) != 4)
    return false;
  // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes, 0x4F gives 60. A count
  // below 5 is invalid, and one beyond the data would send the caller past the buffer.
  const size_t length = static_cast<size_t>(data[0] & 0x0F) * 4;
  if (length < 20 || length > size)
    return false;
  headerLength = length;
  ttl = data[8];
  return true;
}
