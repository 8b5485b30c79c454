/*
 * Pairs boot and application firmware numbers, looks up their file paths in the profile, and reads
 * IPv4 addresses out of text.
 */
#include "app/upgrade/FirmwareNumbers.h"

#include "app/network/NetworkLookups.h"
#include "platform/settings/Profile.h"
#include "platform/types/TextTrim.h"
#include "platform/utl/FirmwareNumber.h"

#include <QHostAddress>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace upgrade {

std::string Trimmed(const std::string& text)
{
  return std::string(TrimBlanks(text));
}

// Blanks around either name are ignored but case counts; -1 means no family matched.
int FamilyIndex(const std::string& name)
{
  const std::string trimmed = Trimmed(name);
  for (int i = 0; i < 3; ++i)
    if (Trimmed(kFamilyNames[i]) == trimmed)
      return i;
  return -1;
}

// The given number may be of either type: its type decides which output receives it, and
// GetOtherFirmware supplies the other one.
void GetBootAndAppNumbers(const std::string& firmwareNumber, std::string& bootNumber, std::string& appNumber)
{
  const std::string key = GetFirmwareKey(firmwareNumber);
  if (IsBootLoader(GetTypeFromFirmwareNumber(key.c_str()))) {
    bootNumber = key;
    appNumber = GetOtherFirmware(key);
  } else {
    appNumber = key;
    bootNumber = GetOtherFirmware(key);
  }
}

// The arguments go in as firmware numbers and come out as paths, so keep a copy of a number needed
// later. An empty number gives an empty path without a lookup.
void LoadFirmwarePaths(std::string& boot, std::string& app)
{
  boot = boot.empty() ? std::string() : GetProfileString(kBootFilesSection, boot.c_str(), "");
  app = app.empty() ? std::string() : GetProfileString(kAppFilesSection, app.c_str(), "");
}

// Takes the leading run of digits and dots and drops what follows. Text starting with a blank or
// letter gives an empty result, as does a run without exactly three dots.
std::string JustIP(const std::string& text)
{
  std::size_t end = 0;
  while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
    ++end;
  const std::string address = text.substr(0, end);
  QHostAddress parsed;
  if (!parsed.setAddress(QString::fromStdString(address)) || parsed.protocol() != QAbstractSocket::IPv4Protocol ||
      std::count(address.begin(), address.end(), '.') != 3)
    return {};
  return address;
}

// The first octet is the highest byte, so values compare in address order. 0 stands for unreadable
// text as well as the all-zero address.
unsigned IPv4Value(const std::string& address)
{
  QHostAddress parsed;
  if (!parsed.setAddress(QString::fromStdString(address)) || parsed.protocol() != QAbstractSocket::IPv4Protocol)
    return 0;
  return parsed.toIPv4Address();
}

} // namespace upgrade
