// Telling the program's windows that the installed fonts changed (after the
// scale fonts are added or removed).
#pragma once
#include "tz418L1_export.h"

#include "platform/types/WinTypes.h"

// Posts a QEvent::ApplicationFontChange to every top-level widget of the
// program, which reacts in its event handler; nothing waits for the windows.
// Other programs learn of font changes from the system's font configuration.
// Returns 0.
TZ418L1_EXPORT LRESULT SendFontChangeMessage();
