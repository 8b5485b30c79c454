// How often a paced check looks at the clock, by how far apart its calls come.
#include "core/datafile/CallPacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using Clock = CCallPacer::Clock;
using std::chrono::microseconds;

// The calls among count, spaced gap apart from start, that looked.
int Looks(CCallPacer& pacer, Clock::time_point& at, microseconds gap, int count)
{
  int looks = 0;
  for (int i = 0; i < count; ++i) {
    at += gap;
    looks += pacer.DueAt(at) ? 1 : 0;
  }
  return looks;
}

} // namespace

TEST(CallPacer, LooksRarelyInAQuickLoopAndOnEveryCallOfASlowOne)
{
  const struct {
    microseconds gap;
    int calls;
    int leastLooks;
    int mostLooks;
  } cases[] = {
    // Per node of an XML file: a look per kMostCallsPerLook calls, after
    // the first few while the pace is learnt.
    {microseconds(1), 64000, 64000 / CCallPacer::kMostCallsPerLook, 64000 / CCallPacer::kMostCallsPerLook + 5},
    // About a millisecond's worth of calls per look.
    {microseconds(300), 1000, 1000 / 4 - 1, 1000 / 4 + 1},
    // Per slow step: every call.
    {microseconds(5000), 100, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gap.count()) + " us");
    CCallPacer pacer;
    Clock::time_point at{};
    const int looks = Looks(pacer, at, c.gap, c.calls);
    EXPECT_GE(looks, c.leastLooks);
    EXPECT_LE(looks, c.mostLooks);
  }
}

TEST(CallPacer, ALoopThatTurnsSlowIsLookedAtAgainWithinTheMostCallsAndThenOnEveryCall)
{
  CCallPacer pacer;
  Clock::time_point at{};
  Looks(pacer, at, microseconds(1), 10000);
  ASSERT_EQ(pacer.CallsPerLook(), CCallPacer::kMostCallsPerLook);
  int waited = 0;
  while (!pacer.DueAt(at += microseconds(5000)))
    ++waited;
  EXPECT_LT(waited, CCallPacer::kMostCallsPerLook);
  EXPECT_EQ(pacer.CallsPerLook(), 1);
  EXPECT_EQ(Looks(pacer, at, microseconds(5000), 10), 10);
}

TEST(CallPacer, AProgressPacerLooksAboutEveryPeriodWhateverTheCallsCost)
{
  // The codec's progress pump: about every 10 ms, at most 65536 calls apart.
  const struct {
    microseconds gap;
    int calls;
    int leastLooks;
    int mostLooks;
  } cases[] = {
    // Per node: 2 s of calls 0.05 us apart meet the most calls per look.
    {microseconds(0), 1 << 22, (1 << 22) / (1 << 16), (1 << 22) / (1 << 16) + 20},
    // Per record: 1 s of calls 2 us apart, about one look per 10 ms to 20 ms.
    {microseconds(2), 500000, 40, 200},
    // Per slow block: every call.
    {microseconds(30000), 50, 50, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gap.count()) + " us");
    CCallPacer pacer(std::chrono::milliseconds(10), 1 << 16);
    Clock::time_point at{};
    int looks = 0;
    for (int i = 0; i < c.calls; ++i) {
      // Calls without a gap of their own still take a little time.
      at += c.gap.count() > 0 ? Clock::duration(c.gap) : Clock::duration(std::chrono::nanoseconds(50));
      looks += pacer.DueAt(at) ? 1 : 0;
    }
    EXPECT_GE(looks, c.leastLooks);
    EXPECT_LE(looks, c.mostLooks);
  }
}
