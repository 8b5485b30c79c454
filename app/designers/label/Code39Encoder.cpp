// Code 39 and its full-ASCII form, without a check character.
#include "app/designers/label/BarcodeSymbol.h"

#include <array>
#include <cstring>

namespace {

constexpr const char kCode39Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Nine elements (bar first) of each character of kCode39Alphabet, narrow or wide.
constexpr std::array<const char*, 44> kCode39Patterns = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw",
    "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn",
    "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww",
    "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw",
    "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",
    "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn", "nwnnwnwnn"};
static_assert(sizeof(kCode39Alphabet) - 1 == kCode39Patterns.size());
constexpr std::uint8_t kCode39Wide = 3;

// The full-ASCII pair of each character below 128 ("" where it stands for itself).
std::string FullAsciiPair(unsigned char c)
{
  auto pair = [](char shift, int letter) { return std::string{shift, static_cast<char>('A' + letter)}; };
  if (c == 0)
    return "%U";
  if (c <= 26)
    return pair('$', c - 1);
  if (c <= 31)
    return pair('%', c - 27);
  if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
    return std::string(1, static_cast<char>(c));
  if (c <= ',')
    return pair('/', c - '!');
  if (c == '/')
    return "/O";
  if (c == ':')
    return "/Z";
  if (c <= '?')
    return pair('%', 5 + c - ';');
  if (c == '@')
    return "%V";
  if (c <= '_')
    return pair('%', 10 + c - '[');
  if (c == '`')
    return "%W";
  if (c <= 'z')
    return pair('+', c - 'a');
  return pair('%', 15 + c - '{');
}

} // namespace

std::optional<BarcodeSymbol> EncodeCode39(std::string_view text, bool extended)
{
  std::string data;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (extended) {
      if (code > 127)
        return std::nullopt;
      data += FullAsciiPair(code);
    } else {
      if (c == '*' || c == '\0' || !std::strchr(kCode39Alphabet, c))
        return std::nullopt;
      data += c;
    }
  }
  if (data.empty())
    return std::nullopt;
  BarcodeSymbol symbol;
  const std::string framed = "*" + data + "*";
  for (std::size_t i = 0; i < framed.size(); ++i) {
    if (i > 0)
      symbol.runs.push_back(1); // gap between characters
    const char* pattern = kCode39Patterns[static_cast<std::size_t>(std::strchr(kCode39Alphabet, framed[i]) - kCode39Alphabet)];
    for (int k = 0; k < 9; ++k)
      symbol.runs.push_back(pattern[k] == 'w' ? kCode39Wide : 1);
  }
  symbol.humanText = std::string(text);
  return symbol;
}
