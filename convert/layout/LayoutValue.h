// Reading and writing the values a layout field binds, and the lengths that
// come from them, for the codecs of the layout engine (not part of the
// library's interface).
#pragma once
#include "convert/layout/RecordLayout.h"

#include <cstring>

namespace reclayout::detail {

// The two forms whose fields follow one another.
enum class Form : BYTE { Block, Binary };

inline bool InForm(const FieldDef& field, Form form)
{
  return form == Form::Block ? field.block.encoding != BlockEncoding::None : field.binary.present;
}

inline bool InForm(const FieldDef& field, Form form, int generation)
{
  return field.Has(generation) && InForm(field, form);
}

// Characters (block) or bytes (binary) one element of a field takes at
// least in a generation: a terminated text its NUL, a nested record its
// layout's least, a counted or trailing text nothing.
inline std::size_t BlockElementWidth(const FieldDef& field, int generation)
{
  switch (field.block.encoding) {
  case BlockEncoding::Nested:
    return field.nested ? BlockSize(*field.nested, generation) : 0;
  case BlockEncoding::Text:
    return 1;
  default:
    return field.extent == Extent::Fixed ? field.block.width : 0;
  }
}

inline std::size_t BinaryElementWidth(const FieldDef& field, int generation)
{
  if (field.binary.terminated)
    return 1;
  if (field.binary.width != 0)
    return field.binary.width;
  if (field.value.type == ValueType::Nested)
    return field.nested ? RecordSize(*field.nested, generation) : 0;
  if (IsNumber(field.value.type))
    return NumberSize(field.value.type);
  return field.extent == Extent::Fixed ? field.value.size : 0;
}

// A copy of values taken before a read, put back when the read is refused,
// so that refused input changes nothing.
class ValuesBackup {
public:
  ValuesBackup(void* values, std::size_t size) : m_values(values), m_size(size)
  {
    if (size > sizeof m_small)
      m_large.resize(size);
    std::memcpy(Copy(), values, size);
  }
  void Restore() { std::memcpy(m_values, Copy(), m_size); }

private:
  BYTE* Copy() { return m_size > sizeof m_small ? m_large.data() : m_small; }

  void* m_values;
  std::size_t m_size;
  BYTE m_small[512];
  std::vector<BYTE> m_large;
};

// The problems of a table; section: it is a record's own, whose XML fields
// need a section element.
std::vector<std::string> CheckTable(const Layout& layout, bool section);

inline bool IsBitField(const FieldDef& field)
{
  return field.binary.bitCount != 0;
}

// Whether a bit field shares the unit of the binary row before it in the
// generation (null: none).
inline bool SharesUnit(const FieldDef* before, const FieldDef& field, int generation)
{
  return before && IsBitField(*before) && IsBitField(field) && field.binary.bitShift != 0 &&
         BinaryElementWidth(*before, generation) == BinaryElementWidth(field, generation);
}

inline BYTE* ElementAt(void* values, const ValueRef& value, std::size_t index)
{
  return static_cast<BYTE*>(values) + value.offset + index * value.size;
}

inline const BYTE* ElementAt(const void* values, const ValueRef& value, std::size_t index)
{
  return static_cast<const BYTE*>(values) + value.offset + index * value.size;
}

// A number's bits; signed types sign-extended to 64 bits.
inline ULONGLONG LoadNumber(const BYTE* at, ValueType type)
{
  switch (type) {
  case ValueType::U8:
    return *at;
  case ValueType::S8:
    return static_cast<ULONGLONG>(static_cast<LONGLONG>(static_cast<std::int8_t>(*at)));
  case ValueType::U16: {
    std::uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  case ValueType::S16: {
    std::int16_t v;
    std::memcpy(&v, at, sizeof v);
    return static_cast<ULONGLONG>(static_cast<LONGLONG>(v));
  }
  case ValueType::U32: {
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  case ValueType::S32: {
    std::int32_t v;
    std::memcpy(&v, at, sizeof v);
    return static_cast<ULONGLONG>(static_cast<LONGLONG>(v));
  }
  case ValueType::U64:
  case ValueType::S64: {
    ULONGLONG v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  default:
    return 0;
  }
}

// Stores the low bits that fit the type.
inline void StoreNumber(BYTE* at, ValueType type, ULONGLONG bits)
{
  switch (NumberSize(type)) {
  case 1:
    *at = static_cast<BYTE>(bits);
    break;
  case 2: {
    const auto v = static_cast<std::uint16_t>(bits);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case 4: {
    const auto v = static_cast<std::uint32_t>(bits);
    std::memcpy(at, &v, sizeof v);
    break;
  }
  case 8:
    std::memcpy(at, &bits, sizeof bits);
    break;
  default:
    break;
  }
}

// Sign-extends the low bitCount bits.
inline ULONGLONG SignExtend(ULONGLONG bits, unsigned bitCount)
{
  if (bitCount == 0 || bitCount >= 64)
    return bits;
  const ULONGLONG sign = ULONGLONG{1} << (bitCount - 1);
  bits &= (sign << 1) - 1;
  return (bits ^ sign) - sign;
}

// Characters of a text buffer before its first NUL, at most size - 1.
inline std::size_t TextLength(const BYTE* text, std::size_t size)
{
  if (size == 0)
    return 0;
  const void* nul = std::memchr(text, 0, size - 1);
  return nul ? static_cast<std::size_t>(static_cast<const BYTE*>(nul) - text) : size - 1;
}

// A text buffer as a C string: zeros from its first NUL (and in its last byte) on.
inline void NormaliseText(BYTE* text, std::size_t size)
{
  const std::size_t length = TextLength(text, size);
  if (size > length)
    std::memset(text + length, 0, size - length);
}

// The bytes a text or byte array member puts in a place of width bytes: a
// text's characters (at most keep of them) and zeros; raw bytes cut or
// zero-padded to the width.
inline void PlaceBytes(const BYTE* member, const ValueRef& value, BYTE* out, std::size_t width, std::size_t keep)
{
  std::size_t length = value.size < width ? value.size : width;
  if (value.type == ValueType::Text) {
    length = TextLength(member, value.size);
    if (length > keep)
      length = keep;
    if (length > width)
      length = width;
  }
  // Each byte of the place once: a wide place for a short text is mostly zeros.
  if (length > 0)
    std::memcpy(out, member, length);
  std::memset(out + length, 0, width - length);
}

// The reverse of PlaceBytes: the member takes what fits of width bytes; a
// text ends at its first NUL. Nothing is copied from an empty input (whose
// pointer may be null).
inline void TakeBytes(BYTE* member, const ValueRef& value, const BYTE* in, std::size_t width)
{
  std::size_t n = value.size < width ? value.size : width;
  if (value.type == ValueType::Text && n > 0) {
    // As NormaliseText leaves it: up to the first NUL, at most size - 1 characters.
    if (n == value.size)
      n = value.size - 1;
    if (const void* nul = std::memchr(in, 0, n))
      n = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - in);
  }
  // Each byte of the member once.
  if (n > 0)
    std::memcpy(member, in, n);
  std::memset(member + n, 0, value.size - n);
}

// A counted part: its elements (an array) or its characters (a single text or
// byte array).
inline bool CountsCharacters(const FieldDef& field)
{
  return field.value.count == 1 && (field.value.type == ValueType::Text || field.value.type == ValueType::Bytes);
}

// Whether the field's length depends on the data in that form.
inline bool IsVariable(const FieldDef& field, Form form)
{
  if (field.extent != Extent::Fixed)
    return true;
  return form == Form::Block ? field.block.encoding == BlockEncoding::Text : field.binary.terminated;
}

// A count as the data holds it, bounded by what the field can take: at most
// its elements, or its buffer for characters (a text keeps its NUL). Counts
// of signed fields below zero are zero.
inline std::size_t Bounded(const FieldDef& field, ULONGLONG bits, std::size_t capacity)
{
  if (IsSigned(field.value.type) && static_cast<LONGLONG>(bits) < 0)
    return 0;
  return bits < capacity ? static_cast<std::size_t>(bits) : capacity;
}

// Lengths that come from the data (LayoutCounts.cpp), out of line: only
// tables with counts reach them.

// The number field that a CountFrom field takes its count from: the last row
// of that name before it that the generation has in the form; null when none.
const FieldDef* CountSource(const Layout& layout, const FieldDef& field, int generation, Form form);
// Elements of a field that a writer writes: a CountFrom array as many as its
// count field holds (at most its own), every other field all of them.
std::size_t WrittenElements(const Layout& layout, const FieldDef& field, const void* values, int generation,
                            Form form);
// Characters or bytes of a single text or byte array that a writer writes for
// a CountFrom or ToEnd field: a text's own length, bytes as many as the count
// field holds (ToEnd: all of them).
std::size_t WrittenCharacters(const Layout& layout, const FieldDef& field, const void* values, int generation,
                              Form form);
// The value a writer puts in a number field: for a count, what the writer
// writes of the later field it counts (a text's length, at most the elements
// or bytes that field holds); else the member's own.
ULONGLONG WrittenNumber(const Layout& layout, const FieldDef& field, const BYTE* member, const void* values,
                        int generation, Form form);
// Whether any row of the layout (or a nested one) has a count or a length
// that comes from the data in the form.
bool HasVariableRows(const Layout& layout, int generation, Form form);

// Whether the layout's writer has to look for derived counts.
inline bool HasCountedRows(const Layout& layout)
{
  return layout.counted;
}

} // namespace reclayout::detail
