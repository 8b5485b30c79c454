/*
 * Sorts firmware texts by their two-digit type and finds the matching partner number.
 * GetTypeFromFirmwareNumber parses the type, and the other lookups compare it with kPairs, so a
 * new boot loader and application pair needs a row there. Type 0 stands for "no number" throughout
 * and must not appear in the table.
 */
#include "platform/utl/FirmwareNumber.h"

#include "platform/types/TextTrim.h"

#include <cctype>
#include <cstdio>

namespace {

// Boot loader type -> application type of the same family, and the family.
struct FirmwarePair {
  int boot;
  int app;
  // Index into kFirmwareFamilyNames.
  int family;
};
constexpr FirmwarePair kPairs[] = {{9, 10, 0}, {11, 12, 1}};

std::string Trimmed(const std::string& text)
{
  return std::string(TrimBlanks(text));
}

} // namespace

int GetTypeFromFirmwareNumber(const char* firmwareNumber)
{
  if (!firmwareNumber)
    return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(firmwareNumber);
  while (std::isspace(*p))
    ++p;
  // The tests run left to right and stop at the NUL, so a short text is not read past its end.
  if (!std::isdigit(p[0]) || !std::isdigit(p[1]) || p[2] != '-')
    return 0;
  return (p[0] - '0') * 10 + (p[1] - '0');
}

bool IsBootLoader(int firmwareType)
{
  for (const FirmwarePair& pair : kPairs)
    if (pair.boot == firmwareType)
      return true;
  return false;
}

std::string GetOtherFirmware(const std::string& firmwareNumber)
{
  const std::string number = Trimmed(firmwareNumber);
  const int type = GetTypeFromFirmwareNumber(number.c_str());
  if (type == 0)
    return {};
  for (const FirmwarePair& pair : kPairs) {
    const int other = type == pair.boot ? pair.app : type == pair.app ? pair.boot : 0;
    if (other != 0) {
      // Room for two digits and the NUL. "10-04217" becomes "09" plus "-04217"; %02d keeps the
      // leading zero.
      char prefix[4];
      std::snprintf(prefix, sizeof prefix, "%02d", other);
      return prefix + number.substr(2);
    }
  }
  return {};
}

std::string GetFamilyFromFirmwareNumber(const std::string& firmwareNumber)
{
  const std::string number = Trimmed(firmwareNumber);
  if (const int type = GetTypeFromFirmwareNumber(number.c_str()); type != 0)
    for (const FirmwarePair& pair : kPairs)
      if (type == pair.boot || type == pair.app)
        return kFirmwareFamilyNames[pair.family];
  // Also reached by numbers whose type is not in kPairs. LK is tested before HN, so a text with
  // both counts as LK.
  if (number.find(" LK") != std::string::npos)
    return kFirmwareFamilyNames[2];
  if (number.find(" HN") != std::string::npos)
    return kFirmwareFamilyNames[1];
  return kFirmwareFamilyNames[0];
}
