// Waits for a condition while the thread's events go on: tests wait for what
// they expect with a generous bound instead of sleeping for fixed times.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace tztest {

// True once done() holds; false when ms passed first.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 60000)
{
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

} // namespace tztest
