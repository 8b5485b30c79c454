// The echo requests on the wire, and how answers are matched to them.
#include "core/netdiag/IcmpPacket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills in only version, length, time-to-live and protocol; the other bytes stay zero, the header
// checksum among them. Options are counted in 4-byte words: 2 words give 28 bytes and a first byte
// of 0x47. More than 10 words would overflow the 4-bit length.
Bytes Ipv4Header(std::uint8_t ttl, size_t optionWords = 0)
{
  Bytes header(20 + 4 * optionWords, 0);
  header[0] = static_cast<std::uint8_t>(0x40 | (5 + optionWords));
  header[8] = ttl;
  header[9] = 1; // ICMP
  return header;
}

// Lays the parts end to end, which is how an ICMP error is put together: its own 8-byte header,
// the quoted IP header, then the quoted request.
Bytes Concat(std::initializer_list<Bytes> parts)
{
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The size must not exceed that of the input, as the end iterator is not checked.
Bytes Cut(const Bytes& bytes, size_t size)
{
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// Identifier and sequence are written low byte first, as in the built requests: 0x1234 becomes 34
// 12. The checksum stays zero, so the cases built from this also show that matching does not
// depend on a correct checksum.
Bytes IcmpHeader(std::uint8_t type, std::uint8_t code, std::uint16_t id, std::uint16_t seq)
{
  return {type, code, 0, 0, static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(id >> 8),
          static_cast<std::uint8_t>(seq & 0xFF), static_cast<std::uint8_t>(seq >> 8)};
}

} // namespace

// The 45 bytes are the 8-byte ICMP header, one zero byte, four bytes of time with the low byte
// first, and 32 bytes of data.
TEST(IcmpPacket, PingRequestIsTheDocumentedFortyFiveBytes)
{
  const Bytes packet = BuildPingRequest({0x0102, 0x0304}, 0xA1B2C3D4);
  ASSERT_EQ(packet.size(), 45u);
  const Bytes head(packet.begin(), packet.begin() + 13);
  // The checksum bytes are copied from the packet itself, so this comparison cannot fail on them;
  // they are checked further down.
  const Bytes expectedHead = {8, 0, packet[2], packet[3], 0x02, 0x01, 0x04, 0x03, 0, 0xD4, 0xC3, 0xB2, 0xA1};
  EXPECT_EQ(head, expectedHead);
  for (size_t i = 0; i < 32; ++i)
    EXPECT_EQ(packet[13 + i], 0x20 + i) << i;
  // A correct checksum makes the sum over the whole packet come out as zero.
  EXPECT_EQ(InternetChecksum(packet.data(), packet.size()), 0);
  // Golden: type 8, ids 0x0102/0x0304, time 0xA1B2C3D4 and the data 0x20..0x3F.
  EXPECT_EQ(packet[2], 0x89);
  // The 16-bit words, with the odd last byte 0x3F counted as 0x3F00, add up to 0x4767A. Folding
  // the carry back in gives 0x767E, and its complement is 0x8981, stored high byte first.
  EXPECT_EQ(packet[3], 0x81);
}

// A trace request has no time field: its 8-byte header is followed directly by the 32 data bytes,
// 40 in all.
TEST(IcmpPacket, TraceRequestCarriesThirtyTwoBytesOf45)
{
  const Bytes packet = BuildTraceRequest({7, 9});
  ASSERT_EQ(packet.size(), 40u);
  EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 2), (Bytes{8, 0}));
  EXPECT_EQ(Bytes(packet.begin() + 4, packet.begin() + 8), (Bytes{7, 0, 9, 0}));
  for (size_t i = 8; i < 40; ++i)
    EXPECT_EQ(packet[i], 0x45) << i;
  EXPECT_EQ(InternetChecksum(packet.data(), packet.size()), 0);
}

TEST(IcmpPacket, InternetChecksumAsRfc1071)
{
  // The example of RFC 1071: words 0001 f203 f4f5 f6f7 sum to ddf2 (after the
  // end-around carry); the checksum is its complement.
  const Bytes rfc = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
  EXPECT_EQ(InternetChecksum(rfc.data(), rfc.size()), 0x220D);
  // An odd last byte counts as the high byte of a word padded with zero.
  const Bytes odd = {0x12, 0x34, 0x56};
  // 0x1234 + 0x5600 is 0x6834, with no carry to fold, and its complement is 0x97CB.
  EXPECT_EQ(InternetChecksum(odd.data(), odd.size()), static_cast<std::uint16_t>(~(0x1234 + 0x5600)));
  // With no bytes the sum is 0 and its complement 0xFFFF; a null pointer is allowed when the size
  // is 0.
  EXPECT_EQ(InternetChecksum(nullptr, 0), 0xFFFF);
}

TEST(IcmpPacket, EveryRequestGetsTheNextNumbers)
{
  const IcmpEchoIds first = NextIcmpEchoIds();
  const IcmpEchoIds second = NextIcmpEchoIds();
  // The cast brings the sum back to 16 bits. Without it 0xFFFF + 1 would be 65536, which no
  // identifier can equal, and the test would fail at the wrap to 0. The comparison also needs that
  // nothing else draws numbers between the two calls.
  EXPECT_EQ(static_cast<std::uint16_t>(first.identifier + 1), second.identifier);
  EXPECT_EQ(static_cast<std::uint16_t>(first.sequence + 1), second.sequence);
}

// A reply must carry our sequence, and our identifier too when that is compared. An error counts
// only if it quotes an IP header and then at least the 8 bytes of our echo header. That header
// begins at offset 28, or at 36 when the quoted IP header has two option words, so its place has
// to come from the length field.
TEST(IcmpPacket, AnswersAreMatchedByIdentifierAndSequence)
{
  const IcmpEchoIds ours{0x1234, 0x0042};
  const Bytes ourRequest = BuildTraceRequest(ours);
  const Bytes otherRequest = BuildTraceRequest({0x1234, 0x0043});
  const struct {
    const char* what;
    Bytes icmp;
    bool matchIdentifier;
    IcmpAnswer expected;
    std::uint8_t code;
  } cases[] = {
    {"echo reply", IcmpHeader(0, 0, 0x1234, 0x42), true, IcmpAnswer::EchoReply, 0},
    {"reply to another sequence", IcmpHeader(0, 0, 0x1234, 0x43), true, IcmpAnswer::Unrelated, 0},
    {"reply with another identifier", IcmpHeader(0, 0, 0x9999, 0x42), true, IcmpAnswer::Unrelated, 0},
    {"datagram socket: identifier is the system's", IcmpHeader(0, 0, 0x9999, 0x42), false, IcmpAnswer::EchoReply, 0},
    {"our own request looped back", ourRequest, true, IcmpAnswer::Unrelated, 0},
    {"time exceeded about ours", Concat({IcmpHeader(11, 0, 0, 0), Ipv4Header(1), ourRequest}), true,
     IcmpAnswer::TimeExceeded, 0},
    {"quote of only the first 8 bytes", Concat({IcmpHeader(11, 0, 0, 0), Ipv4Header(1), Cut(ourRequest, 8)}),
     true, IcmpAnswer::TimeExceeded, 0},
    {"quote with IP options", Concat({IcmpHeader(3, 1, 0, 0), Ipv4Header(1, 2), ourRequest}), true,
     IcmpAnswer::Unreachable, 1},
    {"unreachable port", Concat({IcmpHeader(3, 3, 0, 0), Ipv4Header(9), ourRequest}), true, IcmpAnswer::Unreachable,
     3},
    {"time exceeded about another request", Concat({IcmpHeader(11, 0, 0, 0), Ipv4Header(1), otherRequest}), true,
     IcmpAnswer::Unrelated, 0},
    {"quote cut inside the echo header", Concat({IcmpHeader(11, 0, 0, 0), Ipv4Header(1), Cut(ourRequest, 7)}),
     true, IcmpAnswer::Unrelated, 0},
    {"quote without an IP header", Concat({IcmpHeader(11, 0, 0, 0), ourRequest}), true, IcmpAnswer::Unrelated, 0},
    {"redirect quoting ours", Concat({IcmpHeader(5, 0, 0, 0), Ipv4Header(1), ourRequest}), true,
     IcmpAnswer::Unrelated, 0},
    {"shorter than a header", Bytes{0, 0, 0, 0, 0x34, 0x12, 0x42}, true, IcmpAnswer::Unrelated, 0},
  };
  for (const auto& c : cases) {
    const IcmpAnswerInfo got = MatchIcmpAnswer(c.icmp.data(), c.icmp.size(), ours, c.matchIdentifier);
    EXPECT_EQ(got.answer, c.expected) << c.what;
    // The code is compared only for a matched answer, as an unrelated one makes no promise about
    // it.
    if (got.answer == c.expected && c.expected != IcmpAnswer::Unrelated) {
      EXPECT_EQ(got.code, c.code) << c.what;
    }
  }
  // The size claims 64 bytes, so the null pointer has to be noticed before anything is read.
  EXPECT_EQ(MatchIcmpAnswer(nullptr, 64, ours, true).answer, IcmpAnswer::Unrelated);
}

// The sequence must fit in either mode, while a foreign identifier such as 99 passes only when
// identifiers are not compared. Seven bytes are too few for an echo header, and a reply is refused
// although its numbers are ours, because its type is not 8.
TEST(IcmpPacket, RequestsHandedBackWithAnError)
{
  const IcmpEchoIds ours{5, 6};
  const Bytes request = BuildPingRequest(ours, 0);
  EXPECT_TRUE(IsEchoRequestFor(request.data(), request.size(), ours, true));
  EXPECT_TRUE(IsEchoRequestFor(request.data(), request.size(), {99, 6}, false));
  EXPECT_FALSE(IsEchoRequestFor(request.data(), request.size(), {99, 6}, true));
  EXPECT_FALSE(IsEchoRequestFor(request.data(), request.size(), {5, 7}, false));
  EXPECT_FALSE(IsEchoRequestFor(request.data(), 7, ours, true));
  const Bytes reply = IcmpHeader(0, 0, 5, 6);
  EXPECT_FALSE(IsEchoRequestFor(reply.data(), reply.size(), ours, true));
}

// The low half of the first byte gives the length in 4-byte words: 0x46 means 24 bytes, while 0x44
// means 16 and is refused as below the minimum of 20. The cut case claims 60 bytes but has only
// 30. The IPv6 case fails on its version, 6 in place of 4.
TEST(IcmpPacket, Ipv4HeaderLengthAndTimeToLive)
{
  const struct {
    const char* what;
    Bytes data;
    bool valid;
    size_t length;
    std::uint8_t ttl;
  } cases[] = {
    {"plain", Concat({Ipv4Header(64), IcmpHeader(0, 0, 1, 1)}), true, 20, 64},
    {"with options", Concat({Ipv4Header(3, 1), IcmpHeader(0, 0, 1, 1)}), true, 24, 3},
    {"shorter than the header claims", Cut(Ipv4Header(64, 10), 30), false, 0, 0},
    {"length below 20", Bytes{0x44, 0, 0, 0, 0, 0, 0, 0, 64, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0},
    {"IPv6", Bytes(40, 0x60), false, 0, 0},
    {"too short", Bytes{0x45, 0, 0}, false, 0, 0},
  };
  for (const auto& c : cases) {
    size_t length = 0;
    std::uint8_t ttl = 0;
    EXPECT_EQ(ReadIpv4Header(c.data.data(), c.data.size(), length, ttl), c.valid) << c.what;
    // Length and time-to-live are checked only for a header that was accepted.
    if (c.valid) {
      EXPECT_EQ(length, c.length) << c.what;
      EXPECT_EQ(ttl, c.ttl) << c.what;
    }
  }
}
