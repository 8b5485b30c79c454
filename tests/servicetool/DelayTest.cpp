#include "servicetool/core/Delay.h"

#include <gtest/gtest.h>

#include <QTimer>

TEST(Delay, KeepsTheEventsFlowing)
{
  bool fired = false;
  QTimer::singleShot(0, [&fired] { fired = true; });
  FrmSumm::delay(0.05);
  EXPECT_TRUE(fired);
}

TEST(Delay, EndsWhenTheClockHasPassedTheWait)
{
  // A clock that moves 0.3 s each time it is read.
  double now = 1000.0;
  int reads = 0;
  FrmSumm::delay(1.0, [&] {
    ++reads;
    return now += 0.3;
  });
  EXPECT_GE(now, 1001.3);
  EXPECT_LE(reads, 6);
}

TEST(Delay, MidnightRestartsTheWait)
{
  // Starts just before midnight; after the clock wraps the full second is
  // waited again from the new reading.
  const double readings[] = {86399.5, 86399.8, 0.1, 0.4, 0.7, 1.0, 1.2, 5.0};
  std::size_t next = 0;
  double last = 0;
  FrmSumm::delay(1.0, [&] {
    last = readings[std::min(next, std::size(readings) - 1)];
    ++next;
    return last;
  });
  EXPECT_DOUBLE_EQ(last, 1.2) << "waited until the restarted start (0.1) plus 1 s";
}

TEST(Delay, ZeroOrNegativeStillProcessesOnce)
{
  bool fired = false;
  QTimer::singleShot(0, [&fired] { fired = true; });
  FrmSumm::delay(0);
  EXPECT_TRUE(fired);
  FrmSumm::delay(-5); // returns at once
}
