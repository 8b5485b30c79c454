#include "servicetool/core/Delay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace FrmSumm {

namespace {
// Long enough not to spin, short enough that a wait ends close to its time.
constexpr int sliceMs = 10;

void waitOneSlice(double remainingSeconds)
{
  const int ms = std::clamp(int(std::ceil(remainingSeconds * 1000.0)), 1, sliceMs);
  if (!QCoreApplication::instance()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  // A local loop sleeps until an event or the slice's end, so the wait does
  // not burn the processor while nothing happens.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
} // namespace

double systemTimeOfDay() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

void delay(double seconds, const TimeOfDay& clock)
{
  if (QCoreApplication::instance())
    QCoreApplication::processEvents();
  if (!(seconds > 0.0))
    return;
  double start = clock();
  for (;;) {
    const double now = clock();
    if (now < start)
      start = now;
    const double remaining = start + seconds - now;
    if (remaining <= 0.0)
      return;
    waitOneSlice(remaining);
  }
}

} // namespace FrmSumm
