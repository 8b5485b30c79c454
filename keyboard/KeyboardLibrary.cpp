// Keyboard editor and file manager library entry.
#include "Tz418L2_export.h"

TZ418L2_EXPORT int TzKeyboardLibraryLoaded() { return 1; }
