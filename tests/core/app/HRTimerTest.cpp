// The interval timer and the frame-rate title.
#include "core/app/HRTimer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>
#include <thread>
#include <vector>

namespace {

// Overriding the title hook keeps the frame-rate texts in memory, so these counts need no window.
class TitleRecordingTimer : public CHRTimer {
public:
  std::vector<std::string> titles;

protected:
  void SetActiveWindowTitle(const std::string& title) override { titles.push_back(title); }
};

} // namespace

TEST(HRTimer, IntervalBetweenStartAndStop)
{
  CHRTimer timer;
  timer.starttimer();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  timer.stoptimer();
  EXPECT_GT(timer.timeintv(), 0.0);

  // A stop read before the start gives no negative interval.
  CHRTimer backwards;
  backwards.stoptimer();
  backwards.starttimer();
  EXPECT_EQ(backwards.timeintv(), 0.0);
}

TEST(HRTimer, FrameRateTitleOnlyOnEvery101stCall)
{
  TitleRecordingTimer timer;
  // The first 100 calls must leave the title alone. Call 101 sets it and the count starts over, so
  // the second title comes at call 202.
  for (int call = 1; call <= 100; ++call)
    timer.framespersecond();
  EXPECT_TRUE(timer.titles.empty());
  timer.framespersecond();
  ASSERT_EQ(timer.titles.size(), 1u);
  EXPECT_EQ(timer.titles[0].rfind("fps = ", 0), 0u) << timer.titles[0];
  for (int call = 1; call <= 100; ++call)
    timer.framespersecond();
  EXPECT_EQ(timer.titles.size(), 1u);
  timer.framespersecond();
  EXPECT_EQ(timer.titles.size(), 2u);
}

TEST(HRTimer, DefaultTitleGoesToTheActiveWindowWhenThereIsOne)
{
  CHRTimer timer;
  QWidget window;
  window.setWindowTitle("before");
  window.show();
  window.activateWindow();
  // Lets Qt deal with the activation before the loop, since the title goes to whichever window is
  // active at call 101.
  QApplication::processEvents();
  for (int call = 0; call < 101; ++call)
    timer.framespersecond();
  // Checked first because without an active window the title check below would fail for a
  // different reason.
  ASSERT_EQ(QApplication::activeWindow(), &window);
  EXPECT_EQ(window.windowTitle().left(6), "fps = ");
}
