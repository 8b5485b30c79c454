// The socket handle a window hands a worker with a host job. The poster makes
// a plain TCP socket of the process and passes its bare descriptor; the
// worker takes it into its own thread, where the host link makes the
// connection. A handle that is not (or no longer) an open stream socket of
// this process is refused before any connection is tried.
#pragma once
#include "TzComms_export.h"

#include <QtGlobal>

// A new unconnected TCP socket; -1 when none can be made. The worker that
// receives it closes it; a poster whose post failed calls CloseHostSocketHandle.
TZCOMMS_EXPORT qintptr CreateHostSocketHandle();
// Takes the handle over: true when it was an open stream socket; it is closed
// either way (-1 is simply refused).
TZCOMMS_EXPORT bool TakeHostSocketHandle(qintptr handle);
TZCOMMS_EXPORT void CloseHostSocketHandle(qintptr handle);
