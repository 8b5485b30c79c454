#include "servicetool/core/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

void WaitProcessingEvents(double seconds)
{
  WaitProcessingEventsUntil(seconds, {});
}

bool WaitProcessingEventsUntil(double seconds, const std::function<bool()>& done)
{
  const int ms = seconds > 0 ? int(std::lround(seconds * 1000.0)) : 0;
  const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
  // Wakes the blocking event wait below when the time is up; started anew on
  // every pass, since other events end that wait early.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (;;)
  {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done && done())
      return true;
    if (deadline.hasExpired())
      return false;
    wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}
