#include "servicetool/core/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

void WaitProcessingEvents(double seconds)
{
  WaitProcessingEventsUntil(seconds, {});
}

bool WaitProcessingEventsUntil(double seconds, const std::function<bool()>& done)
{
  const int ms = seconds > 0 ? int(std::lround(seconds * 1000.0)) : 0;
  const QDeadlineTimer deadline(ms);
  // Wakes the blocking event wait below when the time is up.
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(ms);
  for (;;)
  {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done && done())
      return true;
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}
