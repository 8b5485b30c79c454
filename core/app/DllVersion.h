// The version a library reports through its "DllGetVersion" export.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <cstdint>

// The 20-byte record the export fills; the caller sets cbSize.
struct DLLVERSIONINFO {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20, "the export expects a 20-byte record");

// Signature of the export; a negative result is a failure.
using DLLGETVERSIONPROC = std::int32_t (*)(DLLVERSIONINFO*);

// Major version × 65536 + minor version (16 bits each); 0 when the library
// cannot be loaded, lacks the export or the call fails. The library is freed again.
TZ418L1_EXPORT DWORD GetDllVersion(const char* library);
