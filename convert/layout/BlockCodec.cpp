// One codec for the block-file form of every layout.
#include "convert/layout/BlockCodec.h"

#include "convert/layout/LayoutValue.h"
#include "core/datafile/DCUFields.h"
#include "core/datafile/DCUFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace reclayout {

namespace {

using detail::ElementAt;
using detail::Form;
using detail::LoadNumber;
using detail::StoreNumber;

// The codec's readers take at most 15 characters for 32 bits.
constexpr std::size_t kLongestShortNumber = 15;
// SendMemBlock takes its length as a BYTE, so longer data has to go out in pieces.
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
    // Tested before multiplying, so value never wraps. At 1844674407370955161 a next digit of 5
    // still fits and gives the maximum, while a 6 returns the maximum at once, even after a minus
    // sign.
    if (value > (kMax - digit) / 10)
      return kMax;
    value = value * 10 + digit;
  }
  return negative ? 0 - value : value;
}

ULONGLONG ReadDecimal(const BYTE* text, std::size_t width, ValueType type)
{
  // The codec's readers are signed: an unsigned 32- or 64-bit field above
  // their range would come back saturated.
  if (type == ValueType::U32 || type == ValueType::U64)
    return ReadUnsignedDecimal(text, width);
  // Widened through LONGLONG so that a negative number keeps its sign in all 64 bits: -5 becomes
  // 0xFFFFFFFFFFFFFFFB.
  if (width <= kLongestShortNumber)
    return static_cast<ULONGLONG>(static_cast<LONGLONG>(ReadAsciiToBinary(text, static_cast<BYTE>(width))));
  return static_cast<ULONGLONG>(ReadAsciiToBinaryLongLong(text, static_cast<BYTE>(width)));
}

void WriteDecimal(CDCUFile& out, ULONGLONG bits, std::size_t width)
{
  // Eleven characters hold the longest signed 32-bit number, -2147483648. Up to that width only
  // the low 32 bits are written. DecimalThroughBlock splits at the same width and must stay in
  // step with this.
  if (width <= 11)
    out.SendBinaryToAscii(static_cast<DWORD>(bits), static_cast<BYTE>(width));
  else
    out.SendBinaryToAsciiLongLong(bits, static_cast<BYTE>(width));
}

void WriteBytes(CDCUFile& out, const BYTE* bytes, std::size_t n)
{
  // 600 bytes go out as 255, 255 and 90; for n of 0 nothing is sent.
  for (std::size_t done = 0; done < n; done += kLongestMemBlock)
    out.SendMemBlock(bytes + done, static_cast<BYTE>(std::min(kLongestMemBlock, n - done)));
}

// A gap has no member to take a value from, yet must fill its place so that the fields after it
// stay where the reader expects them. Decimal gaps carry the table's initial number, byte gaps
// carry zeros.
void WriteGap(CDCUFile& out, const FieldDef& field, std::vector<BYTE>& place)
{
  const BlockSpec& block = field.block;
  switch (block.encoding) {
  case BlockEncoding::Decimal:
    WriteDecimal(out, field.initial, block.width);
    break;
  case BlockEncoding::ByteDigits:
    // The width counts characters, three for each byte: a width of 12 is 4 bytes.
    place.assign(block.width / 3, 0);
    out.SendArrayToAscii(place.data(), static_cast<DWORD>(place.size()));
    break;
  case BlockEncoding::Raw:
    place.assign(block.width, 0);
    WriteBytes(out, place.data(), place.size());
    break;
  default:
    break;
  }
}

// Goes through the table in order and calls itself for nested layouts. ReadFields must visit the
// same fields in the same order, because the block holds no field names or offsets.
void WriteFields(CDCUFile& out, const Layout& layout, const void* values, int generation)
{
  // Asked once for each layout. Without counted rows, every array is written in full and numbers
  // come straight from their members, with no look at other fields.
  const bool counted = detail::HasCountedRows(layout);
  std::vector<BYTE> place;
  for (const FieldDef& field : layout.fields) {
    if (!detail::InForm(field, Form::Block, generation))
      continue;
    if (field.IsGap()) {
      WriteGap(out, field, place);
      continue;
    }
    const BlockSpec& block = field.block;
    const std::size_t elements =
      counted ? detail::WrittenElements(layout, field, values, generation, Form::Block) : field.value.count;
    for (std::size_t i = 0; i < elements; ++i) {
      const BYTE* at = ElementAt(values, field.value, i);
      switch (block.encoding) {
      case BlockEncoding::None:
        break;
      case BlockEncoding::Decimal:
        WriteDecimal(out,
                     counted ? detail::WrittenNumber(layout, field, at, values, generation, Form::Block)
                             : HeldNumber(field, LoadNumber(at, field.value.type)),
                     block.width);
        break;
      case BlockEncoding::ByteDigits: {
        const std::size_t n = block.width / 3;
        place.resize(n);
        detail::PlaceBytes(at, field.value, place.data(), n, n);
        out.SendArrayToAscii(place.data(), static_cast<DWORD>(n));
        break;
      }
      case BlockEncoding::Raw: {
        // A fixed field always fills its width. Any other extent writes only the characters that
        // WrittenCharacters finds for these values.
        const std::size_t n = field.extent == Extent::Fixed
                                ? block.width
                                : detail::WrittenCharacters(layout, field, values, generation, Form::Block);
        place.resize(n);
        detail::PlaceBytes(at, field.value, place.data(), n, n);
        WriteBytes(out, place.data(), n);
        break;
      }
      case BlockEncoding::Text:
        // The length is bounded by the member's size, and the NUL sent next is what ReadFields
        // searches for to find the end.
        WriteBytes(out, at, detail::TextLength(at, field.value.size));
        out.SendAsciiChar(0);
        break;
      case BlockEncoding::Nested:
        // The element's address becomes the base, since offsets in a nested layout count from the
        // start of its own values.
        WriteFields(out, *field.nested, at, generation);
        break;
      }
    }
  }
}

// Reads the fields of a generation at `at` into values and moves `at` past
// them; false when the data ends first (values may then be partly written).
bool ReadFields(const Layout& layout, const BYTE* data, std::size_t length, std::size_t& at, void* values,
                int generation, std::vector<BYTE>& place)
{
  for (const FieldDef& field : layout.fields) {
    if (!detail::InForm(field, Form::Block, generation))
      continue;
    const BlockSpec& block = field.block;
    if (field.IsGap()) {
      // This cannot wrap: at moves only after a check that enough data is left, so it never passes
      // length. The gap's content is not looked at.
      if (length - at < block.width)
        return false;
      at += block.width;
      continue;
    }
    // A counted array: its count, read before it, within the member.
    std::size_t elements = field.value.count;
    ULONGLONG counted = 0;
    if (field.extent == Extent::CountFrom) {
      const FieldDef* source = detail::CountSource(layout, field, generation, Form::Block);
      if (!source)
        return false;
      // Loaded from values and not from the data, so the counting field must already have been
      // read by this walk.
      counted = LoadNumber(ElementAt(values, source->value, 0), source->value.type);
      // A negative count means none. Left as it is, -1 would be a huge unsigned number and the
      // record would be refused.
      if (IsSigned(source->value.type) && static_cast<LONGLONG>(counted) < 0)
        counted = 0;
      // The count is either of elements or of characters. Elements must fit the array, so 5 for an
      // array of 4 is refused; characters are checked against the data left when the Raw field is
      // read.
      if (!detail::CountsCharacters(field)) {
        if (counted > field.value.count)
          return false;
        elements = static_cast<std::size_t>(counted);
      }
    }
    for (std::size_t i = 0; i < elements; ++i) {
      BYTE* member = ElementAt(values, field.value, i);
      // Taken anew for each element, because at has moved since the one before.
      const std::size_t left = length - at;
      switch (block.encoding) {
      case BlockEncoding::None:
        break;
      case BlockEncoding::Decimal:
        if (left < block.width)
          return false;
        // The number passes through HeldNumber before it is stored, as it does on the way out in a
        // layout without counted rows.
        StoreNumber(member, field.value.type, HeldNumber(field, ReadDecimal(data + at, block.width, field.value.type)));
        at += block.width;
        break;
      case BlockEncoding::ByteDigits: {
        if (left < block.width)
          return false;
        const std::size_t n = block.width / 3;
        place.resize(n);
        ReadAsciiToArray(data + at, place.data(), static_cast<DWORD>(n));
        detail::TakeBytes(member, field.value, place.data(), n);
        at += block.width;
        break;
      }
      case BlockEncoding::Raw: {
        std::size_t n = block.width;
        // Takes all the data left, so a later field that needs even one byte is refused.
        if (field.extent == Extent::ToEnd) {
          n = left;
        } else if (field.extent == Extent::CountFrom) {
          // Compared in 64 bits before it is narrowed to size_t, so a large count cannot shrink
          // into an acceptable one.
          if (counted > left)
            return false;
          n = static_cast<std::size_t>(counted);
        }
        if (left < n)
          return false;
        detail::TakeBytes(member, field.value, data + at, n);
        at += n;
        break;
      }
      case BlockEncoding::Text: {
        const void* nul = std::memchr(data + at, 0, left);
        if (!nul)
          return false;
        const auto n = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - (data + at));
        detail::TakeBytes(member, field.value, data + at, n);
        // Moves past the whole stored text and its NUL, however much of it the member takes.
        at += n + 1;
        break;
      }
      case BlockEncoding::Nested:
        // The nested walk moves the same at, so the next field goes on where it stopped. A failure
        // ends every level; BlockCursor::Read then puts the values back.
        if (!ReadFields(*field.nested, data, length, at, member, generation, place))
          return false;
        break;
      }
    }
  }
  return true;
}

} // namespace

// Formats the number into a local buffer and reads it back with the codec's own reader, so the
// result shows what the field's width and type do to it, with no block needed.
ULONGLONG DecimalThroughBlock(ULONGLONG bits, std::size_t width, ValueType type)
{
  char text[dcu::kFieldTextSize] = {};
  const auto characters = static_cast<BYTE>(width);
  const std::size_t written = width <= 11 ? dcu::FormatBinaryToAscii(static_cast<DWORD>(bits), characters, text)
                                          : dcu::FormatBinaryToAsciiLongLong(bits, characters, text);
  // A different length means the formatter has no field of this width, and the reader would take
  // characters that were never formatted.
  if (written != width)
    throw std::invalid_argument("no decimal field of " + std::to_string(width) + " characters");
  return ReadDecimal(reinterpret_cast<const BYTE*>(text), width, type);
}

void WriteBlock(CDCUFile& out, const Layout& layout, const void* values, std::size_t valuesSize, int generation)
{
  // Comes first because the fields are then reached by offsets from an untyped pointer.
  CheckValuesSize(layout, valuesSize);
  WriteFields(out, layout, values, generation);
}

// Null data gets length 0, so nothing is left and any field that needs bytes is refused before the
// pointer is used.
BlockCursor::BlockCursor(const BYTE* data, std::size_t length) : m_data(data), m_length(data ? length : 0) {}

bool BlockCursor::Read(const Layout& layout, void* values, std::size_t valuesSize, int generation)
{
  CheckValuesSize(layout, valuesSize);
  std::vector<BYTE> place;
  // The walk moves a copy, and m_offset takes it only after success. With the backup of the
  // values, this makes a read all or nothing.
  std::size_t at = m_offset;
  detail::ValuesBackup backup(values, valuesSize);
  if (!ReadFields(layout, m_data, m_length, at, values, generation, place)) {
    backup.Restore();
    return false;
  }
  m_offset = at;
  return true;
}

bool ReadBlock(const Layout& layout, const BYTE* data, std::size_t length, void* values, std::size_t valuesSize,
               int generation)
{
  // Refused even for a layout that needs no bytes, which a cursor would accept. The size is still
  // checked, so a wrong valuesSize is treated the same with or without data.
  if (!data) {
    CheckValuesSize(layout, valuesSize);
    return false;
  }
  return BlockCursor(data, length).Read(layout, values, valuesSize, generation);
}

} // namespace reclayout
