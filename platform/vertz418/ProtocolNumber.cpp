// Protocol numbers: the number in a protocol text and the generation that
// serves it.
#include "platform/vertz418/VersionTable.h"
#include "platform/vertz418/VersionTables.h"

#include <cctype>

int GetProtocolNumber(const char* protocolText)
{
  if (!protocolText)
    return -1;
  const char* p = protocolText;
  while (*p == ' ' || *p == '\t')
    ++p;
  if (*p == 'P' || *p == 'p')
    ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p)))
    return -1;
  // Nine digits at most keep the number inside an int; a longer run is no
  // protocol number of ours.
  int number = 0;
  int digits = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    if (++digits > 9)
      return -1;
    number = number * 10 + (*p - '0');
  }
  return number;
}

int GetNearestProtocolIndex(const char* protocolText)
{
  const int number = GetProtocolNumber(protocolText);
  if (number < 0)
    return -1;
  // Protocol numbers rise with the index.
  for (int index = kMaxVersionIndex; index >= 0; --index)
    if (vertz418::RowProtocolNumber(index) <= number)
      return index;
  return -1;
}

bool CanProtocolBeSupported(int index, int protocolNumber)
{
  if (!DCUHostCommsSupport(index))
    return false;
  const int first = vertz418::RowProtocolNumber(index);
  const int end = index < kMaxVersionIndex ? vertz418::RowProtocolNumber(index + 1)
                                           : first / 100 * 100 + kNewestProtocolSpan;
  return protocolNumber >= first && protocolNumber < end;
}
