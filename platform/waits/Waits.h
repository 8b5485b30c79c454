// Waits that keep the calling thread's event loop alive, so windows stay
// responsive and cancel buttons work while a transfer waits. Handlers of the
// calling thread run inside these calls: callers must expect re-entry.
//
// On a thread with a Qt event dispatcher (the main thread, a QThread) the
// waits process that thread's events; elsewhere they are plain waits.
//
// Quit: a quit request met while pumping (QCoreApplication::quit()/exit(),
// a QEvent::Quit reaching the application, QThread::quit()/exit() on a worker)
// ends WaitOnSingleEventAndYield with WAIT_QUIT_MET. Nothing has to be posted
// again for the outer loop: Qt records the request in every event loop running
// on the thread and refuses new nested loops until the outermost exec()
// returns, so the outer loop still quits and every later wait on that thread
// reports WAIT_QUIT_MET at once, as the re-posted quit message would.
// QCoreApplication::quit() only acts while QCoreApplication::exec() runs.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

class CAutoResetEvent;

// Results of WaitOnSingleEventAndYield, with the system's values. Windows
// headers define these as macros with the same values.
#ifndef WAIT_OBJECT_0
inline constexpr DWORD WAIT_OBJECT_0 = 0x000;
#endif
#ifndef WAIT_ABANDONED
inline constexpr DWORD WAIT_ABANDONED = 0x080;
#endif
#ifndef WAIT_TIMEOUT
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
#endif
#ifndef WAIT_FAILED
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
#endif
#ifndef INFINITE
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
#endif
// The wait met a quit request (the system reuses the abandoned-wait code).
inline constexpr DWORD WAIT_QUIT_MET = 0x080;

// Processes the calling thread's pending events, but only when at least
// minIntervalMs have passed since the last time any thread did so. The time
// stamp is one for the process; the first call only sets it.
TZ418L1_EXPORT void YieldToWindows(DWORD minIntervalMs);

// Waits for the event while processing the calling thread's events.
// WAIT_OBJECT_0: signalled (and consumed); WAIT_TIMEOUT: the time ran out
// (pending events were processed first, even with a time-out of 0);
// WAIT_QUIT_MET: a quit request was met; WAIT_FAILED: no event given, at
// once. INFINITE waits without limit. A signal is noticed within about 10 ms.
TZ418L1_EXPORT DWORD WaitOnSingleEventAndYield(CAutoResetEvent* event, DWORD timeoutMs);

// Waits the given time while processing the calling thread's events; returns
// early only when a quit request is met.
TZ418L1_EXPORT void SleepAndYield(DWORD ms);
