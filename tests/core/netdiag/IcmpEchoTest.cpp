// Echoes to the loopback address by each means the system allows here. A
// means that this machine refuses (an ICMP datagram socket outside
// net.ipv4.ping_group_range, a raw socket without the privilege, no ping
// program) is skipped (see IcmpMethodParam.h).
#include "core/netdiag/IcmpEcho.h"
#include "core/netdiag/StopSignal.h"
#include "tests/core/netdiag/IcmpMethodParam.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

class IcmpEchoByMethod : public ::testing::TestWithParam<IcmpMethod> {
protected:
  void SetUp() override
  {
    // The macro tries the means on a channel of its own and returns from SetUp when it is refused,
    // so the test body does not run. The channel used by the tests is opened after that.
    TZ_SKIP_UNLESS_ICMP_METHOD_OPENS(GetParam());
    ASSERT_TRUE(m_echo.Open(GetParam()));
  }
  CIcmpEcho m_echo;
};

} // namespace

TEST_P(IcmpEchoByMethod, PingOfTheLoopbackIsAnswered)
{
  // Auto leaves the choice of means open, so only a means asked for by name can be compared with
  // what the channel reports.
  if (GetParam() != IcmpMethod::Auto) {
    EXPECT_EQ(m_echo.GetMethod(), GetParam());
  }
  // All rounds use one channel, which must still work after an earlier answer has been read from
  // it.
  for (int round = 0; round < 3; ++round) {
    const IcmpEchoResult got = m_echo.Echo(kLoopback, 0, 2000, IcmpRequestKind::Ping, false, CStopToken());
    EXPECT_EQ(got.outcome, IcmpEchoOutcome::Reply) << "round " << round;
    EXPECT_EQ(got.from, kLoopback);
    EXPECT_GT(got.ttl, 0);
  }
}

// The loopback address belongs to this machine, so no router lowers the time-to-live on the way
// and a value of 1 ends in a reply, not in time exceeded.
TEST_P(IcmpEchoByMethod, TraceEchoWithTimeToLiveOneReachesTheLoopback)
{
  const IcmpEchoResult got = m_echo.Echo(kLoopback, 1, 2000, IcmpRequestKind::Trace, true, CStopToken());
  EXPECT_EQ(got.outcome, IcmpEchoOutcome::Reply);
  EXPECT_EQ(got.from, kLoopback);
  // A later echo with the default time-to-live is not held to one hop's.
  EXPECT_EQ(m_echo.Echo(kLoopback, 64, 2000, IcmpRequestKind::Trace, true, CStopToken()).outcome,
            IcmpEchoOutcome::Reply);
}

TEST_P(IcmpEchoByMethod, AStopEndsTheEcho)
{
  CStopSignal signal;
  // The token is taken before StopAll, so the stop is already raised when the echo begins.
  const CStopToken token(signal, signal.Begin());
  signal.StopAll();
  // 127.0.0.2 is loopback as well; the answer may or may not come before the stop is seen.
  const IcmpEchoResult got = m_echo.Echo(0x7F000002, 0, 600000, IcmpRequestKind::Ping, false, token);
  // Running out of time does not pass: with a limit of 600000 ms, ten minutes, a stop that goes
  // unnoticed must not look like a normal end.
  EXPECT_TRUE(got.outcome == IcmpEchoOutcome::Stopped || got.outcome == IcmpEchoOutcome::Reply)
    << static_cast<int>(got.outcome);
}

TEST_P(IcmpEchoByMethod, TwoChannelsAtOnceEachGetTheirOwnAnswers)
{
  CIcmpEcho other;
  // This must come before the thread starts. A failed ASSERT returns from the test, and destroying
  // a std::thread that is still joinable ends the program.
  ASSERT_TRUE(other.Open(GetParam()));
  IcmpEchoResult first, second;
  std::thread side([&] {
    for (int i = 0; i < 5; ++i)
      second = other.Echo(kLoopback, 0, 2000, IcmpRequestKind::Ping, false, CStopToken());
  });
  for (int i = 0; i < 5; ++i)
    first = m_echo.Echo(kLoopback, 0, 2000, IcmpRequestKind::Ping, false, CStopToken());
  // Only the side thread writes second, so it may be read only after the join. Each variable holds
  // the last of its five results.
  side.join();
  EXPECT_EQ(first.outcome, IcmpEchoOutcome::Reply);
  EXPECT_EQ(second.outcome, IcmpEchoOutcome::Reply);
}

// The name function makes the means the last part of each test name, as in
// AllMethods/IcmpEchoByMethod.AStopEndsTheEcho/RawSocket.
INSTANTIATE_TEST_SUITE_P(AllMethods, IcmpEchoByMethod, tztest::AllIcmpMethods(), tztest::IcmpMethodParamName);

TEST(IcmpEcho, UnopenedChannelFailsToSend)
{
  CIcmpEcho echo;
  EXPECT_FALSE(echo.IsOpen());
  const IcmpEchoResult got = echo.Echo(kLoopback, 0, 10, IcmpRequestKind::Ping, false, CStopToken());
  EXPECT_EQ(got.outcome, IcmpEchoOutcome::SendError);
  EXPECT_EQ(got.error, EBADF);
}

// An unreachable answer is translated by its ICMP code and a failed send by its errno. Codes 1 and
// 13 share 11003, and the errors without a number of their own come out as 11050.
TEST(IcmpEcho, StatusNumbersOfOutcomes)
{
  const struct {
    IcmpEchoOutcome outcome;
    int detail;
    DWORD status;
  } cases[] = {
    {IcmpEchoOutcome::Reply, 0, 0},
    {IcmpEchoOutcome::TimeExceeded, 0, 0},
    {IcmpEchoOutcome::Unreachable, 0, 11002},
    {IcmpEchoOutcome::Unreachable, 1, 11003},
    {IcmpEchoOutcome::Unreachable, 2, 11004},
    {IcmpEchoOutcome::Unreachable, 3, 11005},
    {IcmpEchoOutcome::Unreachable, 13, 11003},
    {IcmpEchoOutcome::TimedOut, 0, 11010},
    {IcmpEchoOutcome::SendError, ENETUNREACH, 11002},
    {IcmpEchoOutcome::SendError, EHOSTUNREACH, 11003},
    {IcmpEchoOutcome::SendError, EPERM, 11050},
    {IcmpEchoOutcome::ReceiveError, EIO, 11050},
    {IcmpEchoOutcome::WaitError, EINVAL, 11050},
  };
  for (const auto& c : cases) {
    IcmpEchoResult result;
    result.outcome = c.outcome;
    // The row's detail goes into both fields because the outcome decides which of them counts: the
    // code for Unreachable, the errno for the error outcomes.
    result.unreachableCode = c.detail;
    result.error = c.detail;
    EXPECT_EQ(IcmpEchoStatus(result), c.status) << static_cast<int>(c.outcome) << "/" << c.detail;
  }
}
