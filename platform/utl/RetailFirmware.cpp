/*
 * Skips leading blanks, matches the product line, then requires a blank and some further non-blank
 * text, so trailing blanks alone are no model.
 */
#include "platform/utl/RetailFirmware.h"

#include <cstring>

namespace {
bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

int IsRetailFirmware(const std::string& versionText)
{
  std::size_t at = 0;
  while (at < versionText.size() && IsBlank(versionText[at]))
    ++at;
  const std::size_t lineLength = std::strlen(kRetailProductLine);
  // at never exceeds the size, so compare cannot throw; a remainder that is too short simply
  // differs.
  if (versionText.compare(at, lineLength, kRetailProductLine) != 0)
    return 0;
  at += lineLength;
  // One or more blanks, then the model.
  if (at >= versionText.size() || !IsBlank(versionText[at]))
    return 0;
  while (at < versionText.size() && IsBlank(versionText[at]))
    ++at;
  return at < versionText.size() ? 1 : 0;
}
