#include "platform/utl/FirmwareNumber.h"

#include <cctype>

int GetTypeFromFirmwareNumber(const char* firmwareNumber)
{
  if (!firmwareNumber)
    return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(firmwareNumber);
  while (std::isspace(*p))
    ++p;
  if (!std::isdigit(p[0]) || !std::isdigit(p[1]) || p[2] != '-')
    return 0;
  return (p[0] - '0') * 10 + (p[1] - '0');
}
