// A high-resolution interval timer on the monotonic clock, and a frame-rate
// probe that shows its count in the title of the active window.
#pragma once
#include "tz418L1_export.h"

#include <cstdint>
#include <string>

class TZ418L1_EXPORT CHRTimer {
public:
  // Measures the cost of one clock reading, which timeintv() takes off.
  CHRTimer();
  virtual ~CHRTimer();

  void starttimer();
  void stoptimer();
  // Seconds between the last start and stop readings, less one reading's
  // cost; never below 0.
  double timeintv() const;
  // Counts calls; every 101st call sets the active window's title to
  // "fps = <frames per second over those 101 calls>" and starts a new count.
  void framespersecond();

protected:
  // Where the frame rate goes; by default the title of the application's
  // active window, when it has one. Call on the thread that owns the windows.
  virtual void SetActiveWindowTitle(const std::string& title);

private:
  static std::int64_t Now();

  std::int64_t m_start = 0;
  std::int64_t m_stop = 0;
  std::int64_t m_readingCost = 0;
  double m_elapsed = 0.0;
  int m_frames = 0;
};
