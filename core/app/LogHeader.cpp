/*
 * Builds the text block that opens a log, from facts about the machine. Gathering functions read
 * /proc, /etc and Qt and hand raw text or plain values to the Format functions, which touch
 * nothing but their arguments. Sources that cannot be read arrive as empty text or zeros, and the
 * formatters turn these into "Unknown", a zero or no line, so a header always comes out. Build()
 * joins the groups in a fixed order and takes the screen lines ready-made.
 */
#include "core/app/LogHeader.h"

#include "platform/types/TextTrim.h"

#include <QGuiApplication>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QScreen>
#include <QThread>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <sys/statvfs.h>
#include <sys/utsname.h>

namespace tz::logheader {

namespace {

Q_ATTRIBUTE_FORMAT_PRINTF(1, 2) std::string Format(const char* format, ...)
{
  char buffer[512];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the full text would have had, which can exceed the buffer. The
  // min below cuts it to the 511 characters really stored, so longer output is truncated rather
  // than read past the end.
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0)
    return std::string();
  return std::string(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

std::string ReadTextFile(const char* path)
{
  std::ifstream file(path);
  if (!file)
    return std::string();
  std::ostringstream text;
  // Copies until end of file without asking for the size first, since files under /proc report a
  // size of 0.
  text << file.rdbuf();
  return text.str();
}

std::string Trim(const std::string& text)
{
  return std::string(TrimBlanks(text));
}

// "key<sep>value" lines of a /proc or /etc file; the first of each key wins.
// Reading stops at the first empty line when stopAtBlank (one processor of cpuinfo).
std::map<std::string, std::string> KeyValues(const std::string& text, char separator, bool stopAtBlank)
{
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (Trim(line).empty()) {
      // Blank lines before the first pair are skipped even with stopAtBlank; only a blank line
      // after some pair ends the block.
      if (stopAtBlank && !values.empty())
        break;
      continue;
    }
    const auto at = line.find(separator);
    if (at == std::string::npos)
      continue;
    // emplace leaves an existing key alone, which is what makes the first value win. Only the
    // first separator splits, so a value may contain more of them.
    values.emplace(Trim(line.substr(0, at)), Trim(line.substr(at + 1)));
  }
  return values;
}

// A value of os-release: quoted with " or ', backslash escapes inside.
std::string Unquote(const std::string& value)
{
  // A lone quote or a value whose ends differ is returned unchanged.
  if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
    return value;
  std::string out;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    // Skips the backslash and keeps the character after it, so a\"b gives a"b. The bound leaves
    // out the closing quote: a backslash just before it is kept as text and the quote is still
    // dropped.
    if (value[i] == '\\' && i + 2 < value.size())
      ++i;
    out += value[i];
  }
  return out;
}

// Mount points in /proc/mounts have blanks and backslashes as octal escapes ("\040").
std::string DecodeMountField(const std::string& field)
{
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Takes exactly three octal digits, the first at most 3 so that the value fits a byte (\377 is
    // 255). "\040" gives 0*64 + 4*8 + 0 = 32, a blank. Anything else is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

long long KiloBytes(const std::map<std::string, std::string>& values, const char* key)
{
  const auto it = values.find(key);
  if (it == values.end())
    return 0;
  try {
    // stoll stops at the blank before the unit. Text without a leading number, or one too large,
    // throws and counts as 0, just like a missing key.
    return std::stoll(it->second); // "16303676 kB"
  } catch (const std::exception&) {
    return 0;
  }
}

} // namespace

std::string FormatOperatingSystem(const std::string& osRelease, const std::string& systemName,
                                  const std::string& release)
{
  const auto values = KeyValues(osRelease, '=', false);
  std::string name;
  if (auto it = values.find("PRETTY_NAME"); it != values.end())
    name = Unquote(it->second);
  if (name.empty())
    if (auto it = values.find("NAME"); it != values.end())
      name = Unquote(it->second);

  // Trimming matters when uname failed: two empty parts leave a single blank, which must count as
  // empty for the fallback to the distribution's name to work.
  std::string text = Trim(systemName + " " + release);
  if (text.empty())
    return name.empty() ? "Unknown" : name;
  if (!name.empty())
    text += " (" + name + ")";
  return text;
}

std::vector<std::string> FormatProcessorLines(const std::string& cpuInfo)
{
  std::vector<std::string> lines;
  if (Trim(cpuInfo).empty())
    return lines;
  // Stops at the first blank line, so the lines describe one processor however many the machine
  // has.
  const auto values = KeyValues(cpuInfo, ':', true);

  std::string vendor;
  if (auto it = values.find("vendor_id"); it != values.end())
    vendor = it->second;
  // Known vendor strings get a label, other ones stand alone on their line, and a cpuinfo without
  // vendor_id gives no vendor line at all.
  if (vendor == "GenuineIntel" || vendor == "AuthenticAMD" || vendor == "CyrixInstead" || vendor == "CentaurHauls")
    lines.push_back("CPU Manufacturer:\t" + vendor);
  else if (!vendor.empty())
    lines.push_back(vendor);

  std::string model;
  if (auto it = values.find("model name"); it != values.end())
    model = it->second;
  lines.push_back("CPU Type:        \t" + (model.empty() ? std::string("Unknown") : model));
  return lines;
}

std::vector<std::string> FormatScreenLines(int width, int height, int bitsPerPixel)
{
  // The range check keeps the shift defined and the result positive: 24 bits give 16777216, while
  // a depth of 0 or of 63 and more gives 0, shown as "Unknown".
  const long long colours = bitsPerPixel > 0 && bitsPerPixel < 63 ? 1LL << bitsPerPixel : 0;
  std::string count;
  if (colours == 8)
    count = "16"; // the 16-colour modes report 8
  else if (colours == 0)
    count = "Unknown";
  else
    count = Format("%8lld", colours);
  return {Format("Screen Resolution:\t%d x %d", width, height), "Number of colours:\t" + count};
}

std::vector<MountedDisk> BlockDeviceMounts(const std::string& mounts)
{
  std::vector<MountedDisk> disks;
  std::set<std::string> seen;
  std::istringstream lines(mounts);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint))
      continue;
    // rfind with position 0 can match only at the start, so these are prefix tests.
    if (device.rfind("/dev/", 0) != 0 || device.rfind("/dev/loop", 0) == 0)
      continue;
    // A device mounted in several places would otherwise have its size listed more than once.
    if (!seen.insert(device).second)
      continue;
    // Decoded only after the line was split: a decoded blank in a mount point would have broken
    // the split.
    disks.push_back({DecodeMountField(device), DecodeMountField(mountPoint)});
  }
  return disks;
}

std::string FormatDiskLine(const std::string& mountPoint, std::uint64_t sizeBytes, std::uint64_t freeBytes)
{
  // The mount point is joined outside Format(), so a long one is not cut by its buffer.
  return "Drive " + mountPoint + ": " + Format("Size = %12llu bytes", static_cast<unsigned long long>(sizeBytes)) +
         Format(", Free space = %12llu bytes", static_cast<unsigned long long>(freeBytes));
}

std::vector<std::string> FormatNetworkLines(const std::string& hostName, const std::vector<std::string>& addresses,
                                            bool networkUp)
{
  // The socket library's version lines have no counterpart here and are left out.
  std::vector<std::string> lines;
  lines.push_back("Socket Implementation: \tBSD sockets");
  lines.push_back(std::string("Network Status:        \t") + (networkUp ? "Running" : "No network interface is up"));
  lines.push_back("Host Domain Name:      \t" + (hostName.empty() ? std::string("Unknown") : hostName));
  if (addresses.empty()) {
    lines.push_back("Host IP's:             \tUnknown");
    return lines;
  }
  lines.push_back("Host IP's:             \t" + addresses.front());
  for (size_t i = 1; i < addresses.size(); ++i)
    lines.push_back("                       \t" + addresses[i]);
  return lines;
}

std::vector<std::string> FormatMemoryLines(const std::string& memInfo)
{
  const auto values = KeyValues(memInfo, ':', false);
  if (!values.count("MemTotal"))
    return {};
  // Kernels that do not report MemAvailable fall back to MemFree, which leaves out reclaimable
  // cache and so reads lower.
  const long long available =
    values.count("MemAvailable") ? KiloBytes(values, "MemAvailable") : KiloBytes(values, "MemFree");
  // The swap stands for the page file, the commit limit for the virtual memory.
  // The counts are 64-bit, so no size needs a "more than" text in their place.
  const long long commitLimit = KiloBytes(values, "CommitLimit");
  // With overcommit the committed amount can pass the limit; the last line then shows 0 instead of
  // a negative size.
  const long long committed = KiloBytes(values, "Committed_AS");
  return {
    Format("Total RAM:              %7lld Kbytes", KiloBytes(values, "MemTotal")),
    Format("Available RAM:          %7lld Kbytes", available),
    Format("Total Page RAM:         %7lld Kbytes", KiloBytes(values, "SwapTotal")),
    Format("Available Page RAM:     %7lld Kbytes", KiloBytes(values, "SwapFree")),
    Format("Total Virtual RAM:      %7lld Kbytes", commitLimit),
    Format("Available Virtual RAM:  %7lld Kbytes", commitLimit > committed ? commitLimit - committed : 0),
  };
}

std::string OperatingSystemText()
{
  struct utsname names {};
  const bool known = uname(&names) == 0;
  return FormatOperatingSystem(ReadTextFile("/etc/os-release"), known ? names.sysname : "",
                               known ? names.release : "");
}

std::vector<std::string> ProcessorLines() { return FormatProcessorLines(ReadTextFile("/proc/cpuinfo")); }

bool CanQueryScreen()
{
  // The cast gives null both when no application object exists and when it is a console one
  // without screens.
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

std::vector<std::string> ScreenLines()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return {};
  // size() is in device-independent pixels; the ratio turns it into physical ones, so 1280 x 720
  // at 1.5 gives 1920 x 1080.
  const QSize size = screen->size() * screen->devicePixelRatio();
  return FormatScreenLines(size.width(), size.height(), screen->depth());
}

std::vector<std::string> DiskLines()
{
  std::vector<std::string> lines;
  for (const MountedDisk& disk : BlockDeviceMounts(ReadTextFile("/proc/mounts"))) {
    struct statvfs info {};
    // File systems that report no blocks have no size to show and are skipped, as are mounts that
    // cannot be queried.
    if (statvfs(disk.mountPoint.c_str(), &info) != 0 || info.f_blocks == 0)
      continue;
    // Block counts are in units of f_frsize. They are widened to 64 bits before multiplying, and
    // f_bavail counts the space open to ordinary users, without the reserved blocks.
    const std::uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    lines.push_back(FormatDiskLine(disk.mountPoint, std::uint64_t(info.f_blocks) * unit,
                                   std::uint64_t(info.f_bavail) * unit));
  }
  return lines;
}

std::vector<std::string> NetworkLines()
{
  std::vector<std::string> addresses;
  bool up = false;
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    const auto flags = interface.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack))
      continue;
    // Set before the addresses are looked at, so a machine with only IPv6 shows "Running" together
    // with an unknown IP.
    up = true;
    for (const QNetworkAddressEntry& entry : interface.addressEntries())
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
        addresses.push_back(entry.ip().toString().toStdString());
  }
  return FormatNetworkLines(QHostInfo::localHostName().toStdString(), addresses, up);
}

std::vector<std::string> MemoryLines() { return FormatMemoryLines(ReadTextFile("/proc/meminfo")); }

std::string Build(const std::string& timeStamp, const std::vector<std::string>& screenLines)
{
  const std::string stars(102, '*');
  std::string header = stars + "\n";
  header += "TZ418 log file created:\t" + timeStamp + "\n\n";
  header += "Operating System:\t" + OperatingSystemText() + "\n\n";
  // All groups are gathered before the first line is added. An empty group still adds its blank
  // line.
  for (const auto& group : {ProcessorLines(), screenLines, DiskLines(), NetworkLines(), MemoryLines()}) {
    for (const std::string& line : group)
      header += line + "\n";
    header += "\n";
  }
  header += stars + "\n";
  return header;
}

} // namespace tz::logheader
