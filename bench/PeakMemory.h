// The process's resident high-water mark, as the benchmarks report it.
#pragma once
#include <cstdio>
#include <fstream>
#include <string>

namespace tzbench {

// VmHWM in bytes, 0 where /proc is not there.
inline double PeakResidentBytes()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    long long kb = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %lld kB", &kb) == 1)
      return static_cast<double>(kb) * 1024.0;
  }
  return 0.0;
}

} // namespace tzbench
