// The system ping program as the last means of echo: its argument list and
// how its output is read.
#include "core/netdiag/SystemPing.h"

#include <gtest/gtest.h>

#include <cerrno>

// Whole lists are compared, so the order of the arguments counts as well as their content: options
// first, the address last.
TEST(SystemPing, ArgumentsForOneNumericRequest)
{
  // The address is a number with its first octet in the top byte, so 0x7F000001 is written
  // 127.0.0.1. A time to live of 0 leaves -t out.
  EXPECT_EQ(CSystemPing::Arguments(0x7F000001, 0, 1000, IcmpRequestKind::Ping),
            (QStringList{"-n", "-c", "1", "-W", "1", "-s", "32", "127.0.0.1"}));
  // 30000 ms becomes 30 whole seconds. The -t and -p pairs go in after the size, so the places
  // before them do not shift.
  EXPECT_EQ(CSystemPing::Arguments(0x0A000102, 7, 30000, IcmpRequestKind::Trace),
            (QStringList{"-n", "-c", "1", "-W", "30", "-s", "32", "-t", "7", "-p", "45", "10.0.1.2"}));
  // The program waits in whole seconds: part of one counts as one, none as
  // one, and it refuses more than 2147483.
  EXPECT_EQ(CSystemPing::Arguments(1, 0, 1500, IcmpRequestKind::Ping)[4], "2");
  // Index 4 is the value after -W, since -n, -c, 1 and -W take places 0 to 3.
  EXPECT_EQ(CSystemPing::Arguments(1, 0, 0, IcmpRequestKind::Ping)[4], "1");
  // 0xFFFFFFFF ms is about 4294967 s, twice the limit, so the value is capped.
  EXPECT_EQ(CSystemPing::Arguments(1, 0, 0xFFFFFFFF, IcmpRequestKind::Ping)[4], "2147483");
}

TEST(SystemPing, OutputReadAsAnEchoResult)
{
  const struct {
    const char* what;
    const char* output;
    const char* errors;
    // Decides whether an ICMP error line counts: the same "Time to live exceeded" line gives
    // TimeExceeded with true and TimedOut with false.
    bool acceptErrors;
    IcmpEchoOutcome outcome;
    // The address named in the matched line, first octet in the top byte; 0 when the row ends in a
    // timeout or send error.
    std::uint32_t from;
    // Taken from a reply line only; -1 in every row without a reply.
    int ttl;
    // Whole milliseconds with the fraction dropped: 123.9 gives 123 and 0.045 gives 0.
    DWORD roundTrip;
    int detail; // unreachable code or error number
  } cases[] = {
    {"reply", "PING 127.0.0.1 (127.0.0.1) 32(60) bytes of data.\n40 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms\n\n--- 127.0.0.1 ping statistics ---\n",
     "", false, IcmpEchoOutcome::Reply, 0x7F000001, 64, 0, 0},
    {"slow reply", "40 bytes from 10.1.2.3: icmp_seq=1 ttl=55 time=123.9 ms\n", "", false, IcmpEchoOutcome::Reply,
     0x0A010203, 55, 123, 0},
    {"reply without time", "40 bytes from 10.1.2.3: icmp_seq=1 ttl=55\n", "", false, IcmpEchoOutcome::Reply,
     0x0A010203, 55, 77, 0},
    {"time to live exceeded", "From 192.168.1.1 icmp_seq=1 Time to live exceeded\n", "", true,
     IcmpEchoOutcome::TimeExceeded, 0xC0A80101, -1, 77, 0},
    {"host unreachable", "From 192.168.1.9 icmp_seq=1 Destination Host Unreachable\n", "", true,
     IcmpEchoOutcome::Unreachable, 0xC0A80109, -1, 77, 1},
    {"net unreachable", "From 10.0.0.1 icmp_seq=1 Destination Net Unreachable\n", "", true,
     IcmpEchoOutcome::Unreachable, 0x0A000001, -1, 77, 0},
    {"port unreachable", "From 10.0.0.1 icmp_seq=1 Destination Port Unreachable\n", "", true,
     IcmpEchoOutcome::Unreachable, 0x0A000001, -1, 77, 3},
    {"errors not taken by a ping", "From 192.168.1.1 icmp_seq=1 Time to live exceeded\n", "", false,
     IcmpEchoOutcome::TimedOut, 0, -1, 77, 0},
    {"other notices pass", "From 192.168.1.1 icmp_seq=1 Redirect Host(New nexthop: 192.168.1.2)\n", "", true,
     IcmpEchoOutcome::TimedOut, 0, -1, 77, 0},
    {"silence", "PING 10.9.9.9 (10.9.9.9) 32(60) bytes of data.\n\n--- 10.9.9.9 ping statistics ---\n1 packets transmitted, 0 received\n",
     "", false, IcmpEchoOutcome::TimedOut, 0, -1, 77, 0},
    {"network unreachable", "", "ping: connect: Network is unreachable\n", false, IcmpEchoOutcome::SendError, 0, -1,
     77, ENETUNREACH},
    {"no route", "", "ping: sendmsg: No route to host\n", false, IcmpEchoOutcome::SendError, 0, -1, 77,
     EHOSTUNREACH},
    {"other failure", "", "ping: something else\n", false, IcmpEchoOutcome::SendError, 0, -1, 77, EIO},
    {"a reply wins over error output", "40 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=1.5 ms\n", "ping: warning\n",
     false, IcmpEchoOutcome::Reply, 0x7F000001, 64, 1, 0},
  };
  for (const auto& c : cases) {
    // The last argument is the round trip to report when the text gives no time. No row prints 77
    // as its time, so a fallback can't pass for a parsed value.
    const IcmpEchoResult got = CSystemPing::ParseOutput(c.output, c.errors, c.acceptErrors, 77);
    EXPECT_EQ(got.outcome, c.outcome) << c.what;
    EXPECT_EQ(got.from, c.from) << c.what;
    EXPECT_EQ(got.ttl, c.ttl) << c.what;
    EXPECT_EQ(got.roundTripMs, c.roundTrip) << c.what;
    // Compared for this outcome alone: 0 is a real code here (net unreachable), but only a filler
    // in reply and timeout rows.
    if (c.outcome == IcmpEchoOutcome::Unreachable) {
      EXPECT_EQ(got.unreachableCode, c.detail) << c.what;
    }
    // The two known messages map to their own errno values, the unknown one to EIO.
    if (c.outcome == IcmpEchoOutcome::SendError) {
      EXPECT_EQ(got.error, c.detail) << c.what;
    }
  }
}
