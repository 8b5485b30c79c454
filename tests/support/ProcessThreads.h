// The threads of this process, for tests that show a road leaves none of its
// own behind. A thread just joined can still be listed for a moment while
// the kernel finishes its exit, so a count is given that moment to settle.
#pragma once
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QString>

namespace tztest {

inline qsizetype ProcessThreads()
{
  return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The count once it is no more than limit, or after a bound: a thread left
// running keeps it above. (One that another test left may end meanwhile.)
inline qsizetype ThreadsOnceAtMost(qsizetype limit, int ms = 2000)
{
  qsizetype now = ProcessThreads();
  WaitUntil([&] { return (now = ProcessThreads()) <= limit; }, ms);
  return now;
}

} // namespace tztest
