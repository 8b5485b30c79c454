#include "keyboard/diagram/FieldSplitter.h"

#include <charconv>

namespace {

// Where a number may start, as atoi and strtod see it: after white space and
// a plus sign, which from_chars does not take.
const char* NumberStart(const std::string& text)
{
  const char* p = text.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    ++p;
  if (*p == '+' && p[1] != '-')
    ++p;
  return p;
}

} // namespace

CFieldSplitter::CFieldSplitter(const std::string& text, char separator)
{
  std::string::size_type start = 0;
  for (;;) {
    const auto found = text.find(separator, start);
    if (found == std::string::npos) {
      m_fields.push_back(text.substr(start));
      break;
    }
    m_fields.push_back(text.substr(start, found - start));
    start = found + 1;
  }
}

std::string CFieldSplitter::GetAt(int index) const
{
  if (index < 0 || index >= GetSize())
    return {};
  return m_fields[static_cast<std::size_t>(index)];
}

int CFieldSplitter::GetInt(int index) const { return ToInt(GetAt(index)); }

double CFieldSplitter::GetDouble(int index) const { return ToDouble(GetAt(index)); }

int CFieldSplitter::ToInt(const std::string& text)
{
  const char* first = NumberStart(text);
  int value = 0;
  if (std::from_chars(first, text.c_str() + text.size(), value).ec != std::errc())
    return 0;
  return value;
}

double CFieldSplitter::ToDouble(const std::string& text)
{
  const char* first = NumberStart(text);
  double value = 0.0;
  if (std::from_chars(first, text.c_str() + text.size(), value).ec != std::errc())
    return 0.0;
  return value;
}
