// The service tool's one timed wait. It keeps the window's events flowing, so
// socket replies are dispatched and the user can click while a command waits;
// handlers can therefore nest inside it.
#pragma once

#include <functional>

namespace FrmSumm {

// Seconds since midnight, with the clock's resolution.
using TimeOfDay = std::function<double()>;
double systemTimeOfDay();

// Waits until the time of day has passed the start by the given seconds
// (fractions allowed), processing window events in short slices. When the
// clock reads below the start, midnight has passed and the start is taken
// again. A wait of 0 still processes the pending events once. Without an
// application object it sleeps instead.
void delay(double seconds, const TimeOfDay& clock = systemTimeOfDay);

} // namespace FrmSumm
