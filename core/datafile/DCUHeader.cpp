/*
 * Fills a block data file's header in memory: the array is zeroed first, then the mark, names and
 * date digits are laid over it at fixed offsets, so whatever a field leaves unused stays NUL.
 */
#include "core/datafile/DCUHeader.h"

#include <cstring>

namespace {

// count decimal digits of value, zero-padded; higher digits are dropped.
void PutDigits(BYTE* out, int value, int count)
{
  // A negative value is written as zeros. Digits are taken from the right, so 2024 in two places
  // gives "24".
  unsigned rest = value < 0 ? 0u : static_cast<unsigned>(value);
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<BYTE>('0' + rest % 10);
    rest /= 10;
  }
}

void PutName(BYTE* field, std::size_t fieldSize, const char* name)
{
  // Copying at most fieldSize - 1 bytes keeps the field's last byte NUL, which relies on the
  // caller having zeroed it; a null name leaves the field as it was.
  if (name)
    std::memcpy(field, name, strnlen(name, fieldSize - 1));
}

} // namespace

namespace dcu {

void BuildDCUHeader(BYTE (&header)[kHeaderSize], BYTE fileType, const char* productName, const char* versionName,
                    const std::tm& when)
{
  std::memset(header, 0, sizeof header);
  header[kHeaderMarkOffset] = kHeaderMark;
  header[kHeaderFileTypeOffset] = fileType;
  PutName(header + kHeaderProductOffset, kHeaderProductSize, productName);
  std::memcpy(header + kHeaderZerosOffset, "0000", 4);
  PutDigits(header + kHeaderDayOffset, when.tm_mday, 2);
  PutDigits(header + kHeaderMonthOffset, when.tm_mon + 1, 2);
  PutDigits(header + kHeaderYearOffset, when.tm_year + 1900, 4);
  PutDigits(header + kHeaderHourOffset, when.tm_hour, 2);
  PutDigits(header + kHeaderMinuteOffset, when.tm_min, 2);
  PutName(header + kHeaderVersionOffset, kHeaderVersionSize, versionName);
}

} // namespace dcu
