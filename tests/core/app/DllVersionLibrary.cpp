// A library with a "DllGetVersion" export for the version query's tests. Built
// twice: one that reports 6.10 when given a well-sized record, one that fails.
#include "core/app/DllVersion.h"

extern "C" __attribute__((visibility("default"))) std::int32_t DllGetVersion(DLLVERSIONINFO* info)
{
#if TZ_DLLVERSION_FAILS
  (void)info;
  return static_cast<std::int32_t>(0x80004005u);
#else
  constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);
  if (!info || info->cbSize != sizeof(DLLVERSIONINFO))
    return kInvalidArgument;
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 10;
  info->dwBuildNumber = 3790;
  info->dwPlatformID = 2;
  return 0;
#endif
}
