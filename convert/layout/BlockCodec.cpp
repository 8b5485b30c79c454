// One codec for the block-file form of every layout.
#include "convert/layout/BlockCodec.h"

#include "convert/layout/LayoutValue.h"
#include "core/datafile/DCUFields.h"
#include "core/datafile/DCUFile.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace reclayout {

namespace {

using detail::ElementAt;
using detail::LoadNumber;
using detail::StoreNumber;

// The codec's readers take at most 15 characters for 32 bits.
constexpr std::size_t kLongestShortNumber = 15;
constexpr std::size_t kLongestMemBlock = 255;

// strtoull over at most width characters: blanks, a sign, digits; a minus
// sign negates (modulo 2^64); saturates at the largest value.
ULONGLONG ReadUnsignedDecimal(const BYTE* text, std::size_t width)
{
  std::size_t i = 0;
  while (i < width && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
    ++i;
  bool negative = false;
  if (i < width && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  constexpr ULONGLONG kMax = std::numeric_limits<ULONGLONG>::max();
  ULONGLONG value = 0;
  for (; i < width && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<ULONGLONG>(text[i] - '0');
    if (value > (kMax - digit) / 10)
      return kMax;
    value = value * 10 + digit;
  }
  return negative ? 0 - value : value;
}

void WriteFields(CDCUFile& out, const Layout& layout, const void* values, int generation)
{
  std::vector<BYTE> place;
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation))
      continue;
    const BlockSpec& block = field.block;
    for (std::size_t i = 0; i < field.value.count; ++i) {
      const BYTE* at = ElementAt(values, field.value, i);
      switch (block.encoding) {
      case BlockEncoding::None:
        break;
      case BlockEncoding::Decimal: {
        const ULONGLONG bits = LoadNumber(at, field.value.type);
        if (block.width <= 11)
          out.SendBinaryToAscii(static_cast<DWORD>(bits), static_cast<BYTE>(block.width));
        else
          out.SendBinaryToAsciiLongLong(bits, static_cast<BYTE>(block.width));
        break;
      }
      case BlockEncoding::ByteDigits: {
        const std::size_t n = block.width / 3;
        place.resize(n);
        detail::PlaceBytes(at, field.value, place.data(), n, n);
        out.SendArrayToAscii(place.data(), static_cast<DWORD>(n));
        break;
      }
      case BlockEncoding::Raw: {
        place.resize(block.width);
        detail::PlaceBytes(at, field.value, place.data(), block.width, block.width);
        for (std::size_t done = 0; done < place.size(); done += kLongestMemBlock)
          out.SendMemBlock(place.data() + done, static_cast<BYTE>(std::min(kLongestMemBlock, place.size() - done)));
        break;
      }
      case BlockEncoding::Nested:
        WriteFields(out, *field.nested, at, generation);
        break;
      }
    }
  }
}

// The caller has checked that the generation's fields lie within the data.
void ReadFields(const Layout& layout, const BYTE* data, void* values, int generation)
{
  std::vector<BYTE> place;
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation) || field.block.encoding == BlockEncoding::None)
      continue;
    const BlockSpec& block = field.block;
    const std::size_t width = detail::BlockElementWidth(field, generation);
    for (std::size_t i = 0; i < field.value.count; ++i) {
      BYTE* at = ElementAt(values, field.value, i);
      const BYTE* text = data + block.offset + i * width;
      switch (block.encoding) {
      case BlockEncoding::None:
        break;
      case BlockEncoding::Decimal: {
        // The codec's readers are signed: an unsigned 32- or 64-bit field
        // above their range would come back saturated.
        ULONGLONG bits;
        if (field.value.type == ValueType::U32 || field.value.type == ValueType::U64)
          bits = ReadUnsignedDecimal(text, width);
        else if (width <= kLongestShortNumber)
          bits = static_cast<ULONGLONG>(static_cast<LONGLONG>(ReadAsciiToBinary(text, static_cast<BYTE>(width))));
        else
          bits = static_cast<ULONGLONG>(ReadAsciiToBinaryLongLong(text, static_cast<BYTE>(width)));
        StoreNumber(at, field.value.type, bits);
        break;
      }
      case BlockEncoding::ByteDigits: {
        const std::size_t n = width / 3;
        place.resize(n);
        ReadAsciiToArray(text, place.data(), static_cast<DWORD>(n));
        detail::TakeBytes(at, field.value, place.data(), n);
        break;
      }
      case BlockEncoding::Raw:
        detail::TakeBytes(at, field.value, text, width);
        break;
      case BlockEncoding::Nested:
        ReadFields(*field.nested, text, at, generation);
        break;
      }
    }
  }
}

} // namespace

void WriteBlock(CDCUFile& out, const Layout& layout, const void* values, std::size_t valuesSize, int generation)
{
  CheckValuesSize(layout, valuesSize);
  WriteFields(out, layout, values, generation);
}

bool ReadBlock(const Layout& layout, const BYTE* data, std::size_t length, void* values, std::size_t valuesSize,
               int generation)
{
  CheckValuesSize(layout, valuesSize);
  if (!data || length < BlockSize(layout, generation))
    return false;
  ReadFields(layout, data, values, generation);
  return true;
}

} // namespace reclayout
