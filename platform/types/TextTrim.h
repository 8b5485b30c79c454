// Blanks around a text: scales, hand-made files and users pad their texts.
#pragma once
#include <string_view>

// The text without blanks, tabs and line ends at either end.
constexpr std::string_view TrimBlanks(std::string_view text)
{
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}
