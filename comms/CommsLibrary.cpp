// Communications library entry.
#include "TzComms_export.h"

TZCOMMS_EXPORT int TzCommsLibraryLoaded() { return 1; }
