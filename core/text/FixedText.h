// Copies text into a fixed-width, NUL-terminated character field of a record.
// gcc's optimiser reports every strncpy whose source may fill the field as a
// possible truncation, and the Release build treats that as an error; this
// copy cuts and pads explicitly instead.
#pragma once

#include <cstddef>
#include <cstring>

template <std::size_t N>
void CopyFixedText(char (&field)[N], const char* text)
{
  static_assert(N > 0, "a text field holds at least its terminator");
  std::size_t length = 0;
  while (length < N - 1 && text[length] != '\0')
    ++length;
  std::memcpy(field, text, length);
  std::memset(field + length, 0, N - length);
}
