// Field values.
#include "platform/dao/OleVariant.h"
#include "platform/dao/DaoException.h"

#include <limits>
#include <utility>

COleVariant::COleVariant(short value) : m_vt(VT_I2), m_value(LONG{value}) {}

COleVariant::COleVariant(LONG value, VARTYPE type) : m_vt(VT_I4), m_value(value)
{
  if (type == VT_I2) {
    if (value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max())
      AfxThrowDaoException(CDaoException::kTypeMismatch, "Value does not fit a 16-bit integer.");
    m_vt = VT_I2;
  }
}

COleVariant::COleVariant(const char* text)
{
  if (text) {
    m_vt = VT_BSTR;
    m_value = std::string(text);
  } else {
    m_vt = VT_NULL;
  }
}

COleVariant::COleVariant(std::string text) : m_vt(VT_BSTR), m_value(std::move(text)) {}

COleVariant::COleVariant(std::vector<BYTE> bytes) : m_vt(VT_ARRAY | VT_UI1), m_value(std::move(bytes)) {}

COleVariant::COleVariant(const BYTE* bytes, std::size_t size)
  : m_vt(VT_ARRAY | VT_UI1), m_value(std::vector<BYTE>(bytes, bytes + size))
{
}

COleVariant COleVariant::Null()
{
  COleVariant value;
  value.m_vt = VT_NULL;
  return value;
}

void COleVariant::SetText(std::string_view text)
{
  m_vt = VT_BSTR;
  if (std::string* held = std::get_if<std::string>(&m_value))
    held->assign(text);
  else
    m_value = std::string(text);
}

void COleVariant::SetBytes(std::span<const BYTE> bytes)
{
  m_vt = VT_ARRAY | VT_UI1;
  if (std::vector<BYTE>* held = std::get_if<std::vector<BYTE>>(&m_value))
    held->assign(bytes.begin(), bytes.end());
  else
    m_value = std::vector<BYTE>(bytes.begin(), bytes.end());
}

std::size_t COleVariant::Room() const noexcept
{
  if (const std::string* text = std::get_if<std::string>(&m_value))
    return text->capacity();
  if (const std::vector<BYTE>* bytes = std::get_if<std::vector<BYTE>>(&m_value))
    return bytes->capacity();
  return 0;
}

LONG COleVariant::GetLong() const
{
  if (const LONG* value = std::get_if<LONG>(&m_value))
    return *value;
  AfxThrowDaoException(CDaoException::kTypeMismatch, "Value is not a number.");
}

const std::string& COleVariant::GetString() const
{
  if (const std::string* value = std::get_if<std::string>(&m_value))
    return *value;
  AfxThrowDaoException(CDaoException::kTypeMismatch, "Value is not a text.");
}

const std::vector<BYTE>& COleVariant::GetBytes() const
{
  if (const std::vector<BYTE>* value = std::get_if<std::vector<BYTE>>(&m_value))
    return *value;
  AfxThrowDaoException(CDaoException::kTypeMismatch, "Value is not a byte array.");
}
