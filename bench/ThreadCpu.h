// CPU time of this process's threads, as the kernel counts it per thread, for
// benchmarks that set a side's CPU against the wall time or another's.
#pragma once
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <ctime>

namespace tzbench {

// Nanoseconds of CPU the calling thread has used.
inline std::int64_t ThreadCpuNs()
{
  timespec used{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<std::int64_t>(used.tv_sec) * 1000000000 + used.tv_nsec;
}

// CPU seconds the threads whose name starts with name have used so far (a
// worker's threads carry "CUpgradeThread", a simulated scale's "fakescale"),
// read from each thread's CPU clock (nanoseconds; the scheduler's ticks in
// /proc are too coarse for one scale).
inline double NamedThreadsCpuSeconds(const char* name)
{
  double seconds = 0;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().trimmed().startsWith(name))
      continue;
    // The kernel's clock id of a thread of this process: ~tid << 3 | per-thread | scheduler time.
    const auto clock = static_cast<clockid_t>((~static_cast<clockid_t>(task.toInt()) << 3) | 6);
    timespec used{};
    if (::clock_gettime(clock, &used) == 0)
      seconds += static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
  }
  return seconds;
}

// CPU seconds the whole process has used so far.
inline double ProcessCpuSeconds()
{
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

} // namespace tzbench
