// Fixed text fields and the lists of the system records, as every reader
// and writer of the family handles them: a field's text up to its NUL (never
// beyond the field), a text cut into a field, and a list filled at an index,
// either moving the entries from there up or replacing the one there.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sysdata {

// The text of a fixed field, which need not hold a NUL.
inline std::string FieldText(const char* field, std::size_t size)
{
  return std::string(field, std::find(field, field + size, '\0'));
}
template <class C, std::size_t N>
std::string FieldText(const C (&field)[N])
{
  static_assert(sizeof(C) == 1, "a text field holds bytes");
  return FieldText(reinterpret_cast<const char*>(field), N);
}

// Copies a text into a fixed field, cut to the field and NUL-terminated, the
// rest of the field zero.
inline void CopyText(char* field, std::size_t size, std::string_view text)
{
  if (size == 0)
    return;
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}
template <class C, std::size_t N>
void CopyText(C (&field)[N], std::string_view text)
{
  static_assert(sizeof(C) == 1, "a text field holds bytes");
  CopyText(reinterpret_cast<char*>(field), N, text);
}

// Puts value at index: an index at or beyond the end grows the list (new
// entries empty), one inside it moves the entries from there one place up.
template <class T>
void InsertAt(std::vector<T>& list, std::size_t index, T value, const T& empty = T{})
{
  if (index >= list.size()) {
    list.resize(index, empty);
    list.push_back(std::move(value));
  } else {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
  }
}

// Puts value at index, replacing the entry there; an index beyond the end
// grows the list with fill.
template <class T>
void SetAtGrow(std::vector<T>& list, std::size_t index, const T& value, const T& fill = T{})
{
  if (index >= list.size())
    list.resize(index + 1, fill);
  list[index] = value;
}

} // namespace sysdata
