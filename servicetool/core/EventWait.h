// Waits that keep the thread's events flowing, so replies are dispatched and the
// user can act while a command waits.
#pragma once

#include <functional>

void WaitProcessingEvents(double seconds);

// Waits until `done` holds or the time is up; returns whether `done` held.
bool WaitProcessingEventsUntil(double seconds, const std::function<bool()>& done);
