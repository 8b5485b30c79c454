#include "core/datafile/OlderModelHeader.h"

#include "core/datafile/DCUHeader.h"
#include "platform/vertz418/VersionTables.h"

#include <cstring>
#include <string>

namespace {

constexpr char kDataKindLetters[] = "ABCDEFGLPS";
constexpr int kJR5573ScaleType = 3;
constexpr int kJR8845ScaleType = 4;

// By header length: JR5573 [0] 0x60, [1] letter, [2..15] product, [16..23]
// DDMMYYYY; JR8845 the same with [16..27] DDMMYYYYHHMM and [28] a version digit.
struct OlderLayout {
  std::size_t size;
  int scaleType;
  std::size_t dateDigits; // from kOlderHeaderDateOffset
  bool versionDigit;      // after the date
};
constexpr OlderLayout kLayouts[] = {
  {dcu::kJR5573HeaderSize, kJR5573ScaleType, 8, false},
  {dcu::kJR8845HeaderSize, kJR8845ScaleType, 12, true},
};
static_assert(dcu::kOlderHeaderDateOffset + 12 == dcu::kJR8845HeaderVersionOffset);
static_assert(dcu::kOlderHeaderDateOffset + 8 == dcu::kJR5573HeaderSize);

bool IsDigit(BYTE c)
{
  return c >= '0' && c <= '9';
}

} // namespace

bool ReadOlderModelHeader(const BYTE* bytes, std::size_t length, BLOCKFILEHEADER& header)
{
  if (!bytes)
    return false;
  const OlderLayout* layout = nullptr;
  for (const OlderLayout& l : kLayouts)
    if (l.size == length)
      layout = &l;
  if (!layout || bytes[dcu::kHeaderMarkOffset] != dcu::kHeaderMark)
    return false;
  const BYTE kind = bytes[dcu::kHeaderFileTypeOffset];
  if (kind == 0 || !std::strchr(kDataKindLetters, kind))
    return false;

  // The product name ends within its field, and it is the name of the line
  // whose header length this is.
  const auto* product = reinterpret_cast<const char*>(bytes + dcu::kOlderHeaderProductOffset);
  const std::size_t productLength = strnlen(product, dcu::kOlderHeaderProductSize);
  if (productLength == dcu::kOlderHeaderProductSize ||
      CheckForValidProductName(std::string(product, productLength).c_str()) != layout->scaleType)
    return false;

  const std::size_t digitsEnd = dcu::kOlderHeaderDateOffset + layout->dateDigits + (layout->versionDigit ? 1 : 0);
  for (std::size_t i = dcu::kOlderHeaderDateOffset; i < digitsEnd; ++i)
    if (!IsDigit(bytes[i]))
      return false;

  header.scaleType = layout->scaleType;
  header.dataKind = static_cast<char>(kind);
  header.versionText.clear();
  return true;
}
