/*
 * Measures intervals as the difference of two steady-clock readings kept in tick counts, converted
 * to seconds only when asked. The frame-rate probe runs on the same start and stop readings, so a
 * starttimer() call in mid-count shortens the probe's span without resetting its frame count. Use
 * separate objects for the two jobs.
 */
#include "core/app/HRTimer.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTicksPerSecond = static_cast<double>(Clock::period::den) / Clock::period::num;
constexpr int kFramesPerReport = 101;

} // namespace

CHRTimer::CHRTimer()
{
  // Two back-to-back readings: their difference is the cost that timeintv() subtracts.
  m_start = Now();
  m_stop = Now();
  m_readingCost = m_stop - m_start;
}

CHRTimer::~CHRTimer() = default;

std::int64_t CHRTimer::Now()
{
  return Clock::now().time_since_epoch().count();
}

void CHRTimer::starttimer()
{
  m_elapsed = 0.0;
  m_start = Now();
}

void CHRTimer::stoptimer()
{
  m_stop = Now();
}

double CHRTimer::timeintv() const
{
  const std::int64_t ticks = m_stop - m_start - m_readingCost;
  return ticks > 0 ? static_cast<double>(ticks) / kTicksPerSecond : 0.0;
}

void CHRTimer::framespersecond()
{
  // The count spans calls 1 to 101; the first span starts at construction or the last
  // starttimer().
  if (++m_frames < kFramesPerReport)
    return;
  stoptimer();
  m_elapsed = timeintv();
  // A clock too coarse to see the frames pass gives no rate rather than a division by zero.
  const double fps = m_elapsed > 0.0 ? kFramesPerReport / m_elapsed : 0.0;
  char title[64];
  std::snprintf(title, sizeof title, "fps = %f", fps);
  SetActiveWindowTitle(title);
  m_frames = 0;
  m_elapsed = 0.0;
  m_start = Now();
}

void CHRTimer::SetActiveWindowTitle(const std::string& title)
{
  if (QWidget* window = QApplication::activeWindow())
    window->setWindowTitle(QString::fromStdString(title));
}
