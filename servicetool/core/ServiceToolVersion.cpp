// The service tool's own version text.
#include "servicetool/core/ServiceToolVersion.h"

#include <string>

const char* ServiceToolVersionText()
{
  static const std::string text = std::to_string(ServiceToolVersion::majorVersion) + '.' +
                                  std::to_string(ServiceToolVersion::minorVersion) + '.' +
                                  std::to_string(ServiceToolVersion::revision);
  return text.c_str();
}
