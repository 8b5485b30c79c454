#pragma once
// Data files written while one lives carry the same header time, so two
// files differ only in what they hold, whatever second each was written in.
#include "core/datafile/DCUFile.h"

#include <ctime>

namespace tztest {

class FixedHeaderClock {
public:
  FixedHeaderClock() { CDCUFile::SetHeaderClock(&Moment); }
  ~FixedHeaderClock() { CDCUFile::SetHeaderClock(nullptr); }
  FixedHeaderClock(const FixedHeaderClock&) = delete;
  FixedHeaderClock& operator=(const FixedHeaderClock&) = delete;

  static std::tm Moment()
  {
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 14;
    time.tm_hour = 9;
    time.tm_min = 30;
    return time;
  }
};

} // namespace tztest
