/*
 * Turns dotted IPv4 text into a number and judges whether that number can be a scale's own
 * address. ParseInetAddr collects up to four parts through ParsePart, which moves a shared
 * position along the text, then packs them into one value. The other text functions build on that
 * conversion, and the text form of the plausibility check hands its result to the numeric form,
 * which holds the class rules.
 */
#include "comms/discovery/IPAddressText.h"

#include "platform/settings/LoopbackSetting.h"

#include <cctype>
#include <cstdint>

namespace {

bool IsBlank(char c)
{
  // isspace is undefined for a negative char, hence the cast.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One part at text[at]: must start with a digit. Moves at past it.
bool ParsePart(const std::string& text, std::size_t& at, std::uint64_t& value)
{
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
    return false;
  unsigned base = 10;
  // The 0 counts as read, so a lone "0" is valid with no digit left for the loop; after 0x a hex
  // digit must follow.
  if (text[at] == '0') {
    base = 8;
    ++at;
    if (at < text.size() && (text[at] == 'x' || text[at] == 'X')) {
      base = 16;
      ++at;
      if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])))
        return false;
    }
  }
  value = 0;
  for (; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    unsigned digit = 0;
    if (std::isdigit(c))
      digit = c - '0';
    else if (base == 16 && std::isxdigit(c))
      digit = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
    else
      break;
    if (digit >= base)
      return false;  // "08": inet_addr stops at the 8 and refuses what follows
    value = value * base + digit;
    // Tested after each digit, so the next multiplication cannot wrap the 64-bit value.
    if (value > 0xFFFFFFFFu)
      return false;
  }
  return true;
}

} // namespace

bool ParseInetAddr(const std::string& text, DWORD& address)
{
  std::uint64_t parts[4] = {};
  int count = 0;
  std::size_t at = 0;
  for (;;) {
    if (!ParsePart(text, at, parts[count]))
      return false;
    ++count;
    if (at < text.size() && text[at] == '.') {
      // Refusing a dot after the fourth part also keeps count inside parts.
      if (count == 4 || parts[count - 1] > 0xFF)
        return false;
      ++at;
      continue;
    }
    break;
  }
  if (at < text.size() && !IsBlank(text[at]))
    return false;

  // The last part fills the bytes the earlier ones left.
  const std::uint64_t last = parts[count - 1];
  static constexpr std::uint64_t kLastLimit[] = {0xFFFFFFFFu, 0xFFFFFFu, 0xFFFFu, 0xFFu};
  if (last > kLastLimit[count - 1])
    return false;
  std::uint64_t value = last;
  // For "10.1.2", last is 2, and 10 << 24 and 1 << 16 join it: 0x0A010002.
  for (int i = 0; i < count - 1; ++i)
    value |= parts[i] << (24 - 8 * i);
  address = static_cast<DWORD>(value);
  return true;
}

bool IsWholeInetAddr(const std::string& text)
{
  // ParseInetAddr stops only at a blank; any other character fails it.
  DWORD address = 0;
  return ParseInetAddr(text, address) && text.find_first_of(" \t\n\v\f\r") == std::string::npos;
}

DWORD NumericIPAddress(const std::string& text)
{
  DWORD address = 0;
  return ParseInetAddr(text, address) ? address : 0xFFFFFFFFu;
}

int IsPlausibleScaleAddress(DWORD address, BYTE* reason)
{
  const DWORD first = address >> 24;
  DWORD hostMask = 0x000000FFu;
  if (first < 128)
    hostMask = 0x00FFFFFFu;
  else if (first < 192)
    hostMask = 0x0000FFFFu;
  BYTE why = kAddressPlausible;
  if ((address & hostMask) == 0)
    why = kAddressHostPartZero;
  else if (first == 0 || (first == 127 && !LoopbackScalesAllowed()) || first >= 224)
    why = kAddressReserved;
  if (reason)
    *reason = why;
  return why == kAddressPlausible ? 1 : 0;
}

int IsPlausibleScaleAddress(const std::string& text)
{
  DWORD address = 0;
  // inet_addr answers 255.255.255.255 for failure too, so that text never converts.
  if (!ParseInetAddr(text, address) || address == 0xFFFFFFFFu)
    return 0;
  return IsPlausibleScaleAddress(address, nullptr);
}
