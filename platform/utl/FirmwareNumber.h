// Firmware numbers: two decimal digits of firmware type, a dash and the build
// number ("10-04217" is type 10). Types 9 and 11 are boot loaders, 10 and 12
// applications.
#pragma once
#include "tz418L1_export.h"

// The firmware type of a firmware number; 0 for a text of another form.
TZ418L1_EXPORT int GetTypeFromFirmwareNumber(const char* firmwareNumber);
