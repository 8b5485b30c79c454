// The value of one database field or property: nothing, null, a 16- or 32-bit
// integer, a text or a byte array. The type codes are those the system
// compares with (a byte array is VT_ARRAY | VT_UI1, 0x2011).
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using VARTYPE = unsigned short;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_ARRAY = 0x2000;

class TZ418L1_EXPORT COleVariant {
public:
  COleVariant() = default; // VT_EMPTY
  COleVariant(short value);
  // VT_I4, or VT_I2 when asked (the value must then fit 16 bits).
  COleVariant(LONG value, VARTYPE type = VT_I4);
  // A text (VT_BSTR) of 8-bit characters, kept byte for byte; null gives VT_NULL.
  COleVariant(const char* text);
  COleVariant(std::string text);
  // A byte array (VT_ARRAY | VT_UI1).
  COleVariant(std::vector<BYTE> bytes);
  COleVariant(const BYTE* bytes, std::size_t size);

  static COleVariant Null();

  // A text or a byte array set in place: a variant that holds one of the
  // kind already keeps its room.
  void SetText(std::string_view text);
  void SetBytes(std::span<const BYTE> bytes);
  // The bytes held for a text or a byte array, used or not.
  std::size_t Room() const noexcept;

  VARTYPE GetType() const noexcept { return m_vt; }
  bool IsNull() const noexcept { return m_vt == VT_NULL; }
  bool IsEmpty() const noexcept { return m_vt == VT_EMPTY; }

  // The value; a CDaoException (kTypeMismatch) when the variant holds another kind.
  LONG GetLong() const; // VT_I2 or VT_I4
  const std::string& GetString() const;
  const std::vector<BYTE>& GetBytes() const;

  bool operator==(const COleVariant& other) const = default;

private:
  VARTYPE m_vt = VT_EMPTY;
  std::variant<std::monostate, LONG, std::string, std::vector<BYTE>> m_value;
};
