// Stop requests: which jobs a stop reaches, and waits that a stop ends.
#include "core/netdiag/StopSignal.h"

#include <gtest/gtest.h>

#include <thread>

TEST(StopSignal, AStopReachesEveryJobBegunBeforeItAndNoLaterOne)
{
  CStopSignal signal;
  const auto first = signal.Begin();
  const auto second = signal.Begin();
  EXPECT_FALSE(signal.IsStopped(first));
  signal.StopAll();
  EXPECT_TRUE(signal.IsStopped(first));
  EXPECT_TRUE(signal.IsStopped(second));
  const auto third = signal.Begin();
  EXPECT_FALSE(signal.IsStopped(third));
  EXPECT_FALSE(CStopToken(signal, third).IsSet());
  EXPECT_TRUE(CStopToken(signal, second).IsSet());
  signal.StopAll();
  EXPECT_TRUE(signal.IsStopped(third));
}

TEST(StopSignal, AWaitEndsOnTheStopFromAnotherThread)
{
  CStopSignal signal;
  const CStopToken token(signal, signal.Begin());
  std::thread stopper([&] { signal.StopAll(); });
  // Without the stop this would wait ten minutes (and the test time out).
  EXPECT_TRUE(token.WaitFor(600000));
  stopper.join();
  EXPECT_TRUE(token.WaitFor(0));
}

TEST(StopSignal, AWaitWithoutAStopRunsOut)
{
  CStopSignal signal;
  EXPECT_FALSE(CStopToken(signal, signal.Begin()).WaitFor(1));
  const CStopToken never;
  EXPECT_FALSE(never.IsSet());
  EXPECT_FALSE(never.WaitFor(1));
}
