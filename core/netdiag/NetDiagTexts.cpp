/*
 * Builds the ping and trace lines as plain strings and posts nothing itself. Translated patterns
 * with numbered markers go through FormatInserts, while fixed layouts go through the printf-style
 * Format. The order of the inserts must match the markers in the translated texts, and the numbers
 * given to GetLangString select those texts together with the category.
 */
#include "core/netdiag/NetDiagTexts.h"
#include "core/app/AppCore.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// Ping texts are in category 6, trace texts in category 4.
constexpr int kPingCategory = 6;
constexpr int kTraceCategory = 4;
// The size of the data part that the lines name.
const char* const kDataBytes = "32";

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  // The measuring call uses up args, so the writing call needs its own copy, taken before either
  // runs.
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  // A negative length means a formatting error; like an empty result, it gives an empty string.
  if (length > 0) {
    // The extra byte is for the NUL that vsnprintf writes; the assign below leaves it out.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}

} // namespace

std::string FormatInserts(const std::string& pattern, const std::vector<std::string>& inserts)
{
  // One pass over the pattern: inserted text is not scanned again, so a host name containing %2
  // comes out unchanged.
  std::string text;
  text.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == '%') {
        text += '%';
        ++i;
        continue;
      }
      // Only one digit is read, so %10 is insert 1 followed by a 0. With two inserts, %3 fails the
      // size test and is copied as it stands.
      if (next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < inserts.size()) {
        text += inserts[static_cast<size_t>(next - '1')];
        ++i;
        continue;
      }
    }
    text += c;
  }
  return text;
}

std::string FormatDottedAddress(std::uint32_t address)
{
  // Shifts take the bytes from the top down, whatever the machine's byte order: 0x01020304 gives
  // 1, 2, 3, 4.
  return Format("%d.%d.%d.%d", static_cast<int>(address >> 24), static_cast<int>((address >> 16) & 0xFF),
                static_cast<int>((address >> 8) & 0xFF), static_cast<int>(address & 0xFF));
}

std::string FormatRoundTrip(DWORD milliseconds)
{
  return milliseconds < 10 ? std::string("< 10") : std::to_string(milliseconds);
}

std::string SocketErrorLine(const char* call, long code)
{
  return Format("%s - WSAError: %ld", call, code);
}

std::string PingHostNotFoundLine(const std::string& host)
{
  // The host is an argument and not part of the format, so a percent sign in it is printed
  // literally.
  return Format("%s: %s", GetLangString(kPingCategory, "hostNotFound", 6569).c_str(), host.c_str());
}

std::string PingHeadingLine(const std::string& host, std::uint32_t address)
{
  return FormatInserts(GetLangString(kPingCategory, "pingingWithData", 6575),
                       {host, FormatDottedAddress(address), kDataBytes});
}

std::string PingReplyLine(unsigned round, std::uint32_t from, DWORD roundTripMs, int ttl)
{
  // A negative ttl means that none is known and shows as a question mark; 0 is still printed as a
  // number.
  return FormatInserts(GetLangString(kPingCategory, "replyFromHost", 6576),
                       {std::to_string(round), FormatDottedAddress(from), kDataBytes, FormatRoundTrip(roundTripMs),
                        ttl >= 0 ? std::to_string(ttl) : std::string("?")});
}

std::string RequestTimedOutText()
{
  return GetLangString(kPingCategory, "requestTimedOut", 6570);
}

std::string ActionStoppedText()
{
  return GetLangString(kPingCategory, "actionStopped", 6579);
}

std::string CouldNotLoadIcmpText()
{
  return GetLangString(kTraceCategory, "couldNotLoadICMP", 6112);
}

std::string TraceHostNotResolvedLine(const std::string& host)
{
  return Format("%s %s", GetLangString(kTraceCategory, "couldNotResolveHost", 6113).c_str(), host.c_str());
}

std::string TraceHeadingLine(const std::string& host, unsigned maxHops)
{
  return FormatInserts(GetLangString(kPingCategory, "tracingRoute", 6582), {host, std::to_string(maxHops)});
}

std::string TraceCompleteText()
{
  return GetLangString(kTraceCategory, "traceComplete", 6114);
}

std::string HopErrorText(DWORD status)
{
  switch (status) {
  case 11003:
  case 11012:
  case 11018:
    return GetLangString(kPingCategory, "hostNotFound", 6569);
  case 11010:
    return RequestTimedOutText();
  // The empty text leaves HopErrorLine with nothing between "Error:" and the closing marks, but
  // the line is still built.
  case 11011:
    return {};
  default:
    return Format("E %lu", static_cast<unsigned long>(status));
  }
}

std::string HopErrorLine(unsigned hop, DWORD status)
{
  return Format("Hop %u #### Error: %s ####", hop, HopErrorText(status).c_str());
}

std::string HopLine(unsigned hop, std::uint32_t address, const std::string& hostName, DWORD minRtt, DWORD avgRtt,
                    DWORD maxRtt)
{
  const std::string dotted = FormatDottedAddress(address);
  // DWORD is cast to unsigned long to match %lu whatever its underlying type.
  const auto lo = static_cast<unsigned long>(minRtt);
  const auto avg = static_cast<unsigned long>(avgRtt);
  const auto hi = static_cast<unsigned long>(maxRtt);
  if (!hostName.empty())
    return Format("Hop %u - %s [%s], Min RTT: %lu mS. Avg RTT: %lu mS. Max RTT: %lu mS", hop, hostName.c_str(),
                  dotted.c_str(), lo, avg, hi);
  return Format("Hop %u - %s, Min RTT: %lu mS. Avg RTT: %lu mS. Max RTT: %lu mS", hop, dotted.c_str(), lo, avg, hi);
}
