/*
 * Converts IPv4 addresses between dotted text and four bytes in memory order, and derives scan
 * texts, match keys and version indexes from plain strings or a firmware file. The functions keep
 * no state of their own; bad input gives a fixed fallback such as zero bytes, -1 or the factory
 * address.
 */
#include "app/network/NetworkLookups.h"

#include "core/app/AppCore.h"
#include "platform/settings/Profile.h"
#include "platform/utl/BlkDetails.h"
#include "platform/vertz418/VersionTables.h"

#include <cstring>

std::string IPAddrToString(DWORD address)
{
  BYTE bytes[4];
  std::memcpy(bytes, &address, sizeof bytes);
  return std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' + std::to_string(bytes[2]) + '.' +
         std::to_string(bytes[3]);
}

bool StringToIPAddr(const std::string& text, BYTE bytes[4])
{
  // Parsed into a local copy first, so the caller's bytes hold either the whole address or four
  // zeros, not a half-read one.
  BYTE parsed[4] = {};
  std::size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.')
        break;
      ++at;
    }
    unsigned value = 0;
    std::size_t digits = 0;
    // Up to four digits are taken so that a fourth is seen and refused: "1234" stops with digits
    // at 4. Leading zeros stay decimal, so "010" is 10.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) {
      std::memset(bytes, 0, 4);
      return false;
    }
    parsed[part] = static_cast<BYTE>(value);
    if (part == 3) {
      if (at != text.size())
        break;
      std::memcpy(bytes, parsed, 4);
      return true;
    }
  }
  std::memset(bytes, 0, 4);
  return false;
}

DWORD StringToIPAddr(const std::string& text)
{
  BYTE bytes[4];
  StringToIPAddr(text, bytes);
  DWORD address = 0;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

std::string GetScanningText(const std::string& address)
{
  const auto dot = address.rfind('.');
  const std::string prefix = dot == std::string::npos ? std::string() : address.substr(0, dot + 1);
  return GetLangString(4, "scanning", 6562) + ' ' + prefix + "XXX";
}

std::string GetFirmwareKey(const std::string& versionText)
{
  static constexpr char kLkKey[] = "Veldra LK";
  if (versionText.empty())
    return {};
  if (versionText.find(kLkKey) != std::string::npos)
    return kLkKey;
  return versionText.substr(0, versionText.find(' '));
}

int GetFirmwareProtocolIndex(const std::string& firmwareFile, int& unsupported)
{
  unsupported = 1;
  BLKDETAILS details{};
  if (GetBlkDetails(firmwareFile.c_str(), details) == kBlkNone)
    return -1;
  // Both texts are bounded by their fields, whatever the file held.
  const std::string protocol(details.szProtocol, strnlen(details.szProtocol, sizeof details.szProtocol));
  const std::string version(details.szVersion, strnlen(details.szVersion, sizeof details.szVersion));
  const int number = GetProtocolNumber(protocol.c_str());
  // 3999 takes the index from the version text and leaves unsupported at 1; 4000 takes it from the
  // nearest protocol.
  if (number < 4000)
    return GetVersionStringIndex(version.c_str());
  const int index = GetNearestProtocolIndex(protocol.c_str());
  if (CanProtocolBeSupported(index, number))
    unsupported = 0;
  return index;
}

std::string GetDefaultScaleIP()
{
  const std::string address = GetProfileString("Communications", "Default Scale IP", kFactoryScaleAddress);
  return address.empty() || address == kNoScaleAddress ? kFactoryScaleAddress : address;
}
