// Conversion library: the data-family classes register here as the library loads.
#include "TZ418CNV_export.h"

namespace {
const int convertLibraryLoaded = 1;
} // namespace

TZ418CNV_EXPORT int TzConvertLibraryLoaded() { return convertLibraryLoaded; }
