// The lines of the ping and trace jobs, built from the built-in texts.
#include "core/netdiag/NetDiagTexts.h"

#include <gtest/gtest.h>

// Markers count from 1 and the pattern is read once from left to right. A marker without an insert
// stays as written, "%%" becomes one percent sign, and a percent sign at the very end is kept.
TEST(NetDiagTexts, FormatInsertsReplacesNumberedMarkers)
{
  const struct {
    const char* pattern;
    std::vector<std::string> inserts;
    const char* expected;
  } cases[] = {
    {"%1 and %2", {"a", "b"}, "a and b"},
    {"%2 before %1", {"a", "b"}, "b before a"},
    {"%1%1", {"x"}, "xx"},
    {"100%% of %1", {"it"}, "100% of it"},
    {"%3 has no insert", {"a"}, "%3 has no insert"},
    {"%0 and %a stay", {"a"}, "%0 and %a stay"},
    {"ends with %", {"a"}, "ends with %"},
    {"%1", {"%2"}, "%2"}, // an insert is not scanned again
    {"", {"a"}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatInserts(c.pattern, c.inserts), c.expected) << c.pattern;
}

// The limit is sharp: 9 still gives "< 10", while 10 is shown as the number itself.
TEST(NetDiagTexts, RoundTripUnderTenMsShowsAsLessThanTen)
{
  const struct {
    DWORD ms;
    const char* expected;
  } cases[] = {{0, "< 10"}, {3, "< 10"}, {9, "< 10"}, {10, "10"}, {11, "11"}, {1234, "1234"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatRoundTrip(c.ms), c.expected) << c.ms;
}

// The top byte comes first: 0xC0A80A01 splits into C0, A8, 0A and 01, which is 192.168.10.1.
TEST(NetDiagTexts, DottedAddress)
{
  EXPECT_EQ(FormatDottedAddress(0x7F000001), "127.0.0.1");
  EXPECT_EQ(FormatDottedAddress(0), "0.0.0.0");
  EXPECT_EQ(FormatDottedAddress(0xFFFFFFFF), "255.255.255.255");
  EXPECT_EQ(FormatDottedAddress(0xC0A80A01), "192.168.10.1");
}

// Three statuses share the text for a missing host, 11010 has its own text and 11011 an empty one.
// The other numbers here fall back to "E " and the number.
TEST(NetDiagTexts, HopErrorTextsByStatus)
{
  const struct {
    DWORD status;
    const char* expected;
  } cases[] = {
    {11003, "Host not found"}, {11012, "Host not found"}, {11018, "Host not found"},
    {11010, "Request timed out."}, {11011, ""}, {11013, "E 11013"}, {11002, "E 11002"},
    {11050, "E 11050"}, {1, "E 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HopErrorText(c.status), c.expected) << c.status;
  EXPECT_EQ(HopErrorLine(4, 11010), "Hop 4 #### Error: Request timed out. ####");
  // With an empty text the frame of the line stays, which leaves two spaces before the closing
  // marks.
  EXPECT_EQ(HopErrorLine(1, 11011), "Hop 1 #### Error:  ####");
}

// An empty name gives the bare address; otherwise the address follows the name in brackets. Hop
// times are plain numbers, so 0 shows as "0 mS" and not as "< 10".
TEST(NetDiagTexts, HopLinesWithAndWithoutAName)
{
  EXPECT_EQ(HopLine(2, 0x0A000001, "", 1, 2, 3), "Hop 2 - 10.0.0.1, Min RTT: 1 mS. Avg RTT: 2 mS. Max RTT: 3 mS");
  EXPECT_EQ(HopLine(12, 0x7F000001, "localhost", 0, 0, 0),
            "Hop 12 - localhost [127.0.0.1], Min RTT: 0 mS. Avg RTT: 0 mS. Max RTT: 0 mS");
}

TEST(NetDiagTexts, PingAndTraceLines)
{
  EXPECT_EQ(SocketErrorLine("socket()", 13), "socket() - WSAError: 13");
  EXPECT_EQ(SocketErrorLine("recvfrom()", -1), "recvfrom() - WSAError: -1");
  EXPECT_EQ(PingHostNotFoundLine("scale.invalid"), "Host not found: scale.invalid");
  EXPECT_EQ(PingHeadingLine("local", 0x7F000001), "Pinging local [127.0.0.1] with 32 bytes of data:");
  // The time passes through the rule for short round trips, so 3 becomes "< 10".
  EXPECT_EQ(PingReplyLine(3, 0x7F000002, 3, 64), "Reply 3 from 127.0.0.2: bytes=32 time < 10 ms TTL=64");
  EXPECT_EQ(PingReplyLine(1, 0x7F000002, 10, 128), "Reply 1 from 127.0.0.2: bytes=32 time 10 ms TTL=128");
  // A time-to-live of -1 stands for an unknown one and is shown as a question mark.
  EXPECT_EQ(PingReplyLine(1, 0x7F000002, 10, -1), "Reply 1 from 127.0.0.2: bytes=32 time 10 ms TTL=?");
  EXPECT_EQ(RequestTimedOutText(), "Request timed out.");
  EXPECT_EQ(ActionStoppedText(), "Stopped.");
  EXPECT_EQ(TraceHostNotResolvedLine("x.invalid"), "Could not resolve host x.invalid");
  EXPECT_EQ(TraceHeadingLine("127.0.0.1", 30), "Tracing route to 127.0.0.1 over a maximum of 30 hops:");
  EXPECT_EQ(TraceCompleteText(), "Trace complete.");
  // Only the presence of this text is required, so its wording may change without breaking the
  // test.
  EXPECT_FALSE(CouldNotLoadIcmpText().empty());
}
