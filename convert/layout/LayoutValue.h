// Reading and writing the values a layout field binds, for the codecs of the
// layout engine (not part of the library's interface).
#pragma once
#include "convert/layout/RecordLayout.h"

#include <cstring>

namespace reclayout::detail {

// Characters one element of a field takes in the block form of a generation.
std::size_t BlockElementWidth(const FieldDef& field, int generation);
// Bytes one element of a field takes in the binary record of a generation.
std::size_t BinaryElementWidth(const FieldDef& field, int generation);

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
  std::memset(out, 0, width);
  if (value.type == ValueType::Text) {
    std::size_t length = TextLength(member, value.size);
    if (length > keep)
      length = keep;
    if (length > width)
      length = width;
    std::memcpy(out, member, length);
  } else {
    std::memcpy(out, member, value.size < width ? value.size : width);
  }
}

// The reverse of PlaceBytes: the member takes what fits; a text ends at its
// first NUL.
inline void TakeBytes(BYTE* member, const ValueRef& value, const BYTE* in, std::size_t width)
{
  std::memset(member, 0, value.size);
  std::memcpy(member, in, value.size < width ? value.size : width);
  if (value.type == ValueType::Text)
    NormaliseText(member, value.size);
}

} // namespace reclayout::detail
