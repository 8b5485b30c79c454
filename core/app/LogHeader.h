// What the log's header says about the PC: operating system, processor,
// screen, disks, network and memory. Each group is gathered from the running
// system by one function and formatted by another that takes the raw text, so
// the formats can be checked on fixed input.
//
// This build reads the Linux sources of that information: /etc/os-release and
// uname, /proc/cpuinfo, the primary screen, /proc/mounts with statvfs, the
// network interfaces (no name lookups) and /proc/meminfo.
#pragma once
#include "tz418L1_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tz::logheader {

// The whole header; screen lines are passed in because only the application's
// thread may ask the screen.
TZ418L1_EXPORT std::string Build(const std::string& timeStamp, const std::vector<std::string>& screenLines);

// Gathered from the running system.
TZ418L1_EXPORT std::string OperatingSystemText();
TZ418L1_EXPORT std::vector<std::string> ProcessorLines();
// True when the caller may ask the screen: a GUI application exists and this is its thread.
TZ418L1_EXPORT bool CanQueryScreen();
// Empty when there is no screen; call only when CanQueryScreen().
TZ418L1_EXPORT std::vector<std::string> ScreenLines();
TZ418L1_EXPORT std::vector<std::string> DiskLines();
TZ418L1_EXPORT std::vector<std::string> NetworkLines();
TZ418L1_EXPORT std::vector<std::string> MemoryLines();

// Formatting of given input.
//  "<system> <release> (<PRETTY_NAME>)"; "Unknown" when nothing is known.
TZ418L1_EXPORT std::string FormatOperatingSystem(const std::string& osRelease, const std::string& systemName,
                                                 const std::string& release);
// From the first processor of /proc/cpuinfo; no lines for empty input.
TZ418L1_EXPORT std::vector<std::string> FormatProcessorLines(const std::string& cpuInfo);
TZ418L1_EXPORT std::vector<std::string> FormatScreenLines(int width, int height, int bitsPerPixel);

struct MountedDisk {
  std::string device;
  std::string mountPoint;
};
// The mounts of real block devices in /proc/mounts, each device once (its
// first mount), loop devices left out.
TZ418L1_EXPORT std::vector<MountedDisk> BlockDeviceMounts(const std::string& mounts);
TZ418L1_EXPORT std::string FormatDiskLine(const std::string& mountPoint, std::uint64_t sizeBytes,
                                          std::uint64_t freeBytes);
TZ418L1_EXPORT std::vector<std::string> FormatNetworkLines(const std::string& hostName,
                                                           const std::vector<std::string>& addresses,
                                                           bool networkUp);
// From /proc/meminfo; no lines when it gives no total.
TZ418L1_EXPORT std::vector<std::string> FormatMemoryLines(const std::string& memInfo);

} // namespace tz::logheader
