// ITF-14: interleaved two of five over 14 digits, the last a check digit.
#include "app/designers/label/BarcodeSymbol.h"

#include <array>

namespace {

// Narrow (n) and wide (w) elements of each digit.
constexpr std::array<const char*, 10> kItfPatterns = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                                   "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
constexpr std::uint8_t kItfWide = 3;

std::uint8_t ItfWidth(char element)
{
  return element == 'w' ? kItfWide : 1;
}

} // namespace

std::optional<BarcodeSymbol> EncodeItf14(std::string_view digits)
{
  const auto full = WithCheckDigit(digits, 14);
  if (!full)
    return std::nullopt;
  BarcodeSymbol symbol;
  symbol.runs = {1, 1, 1, 1};
  // Each pair: the first digit in the bars, the second in the spaces.
  for (std::size_t i = 0; i < full->size(); i += 2) {
    const char* bars = kItfPatterns[static_cast<std::size_t>((*full)[i] - '0')];
    const char* spaces = kItfPatterns[static_cast<std::size_t>((*full)[i + 1] - '0')];
    for (int k = 0; k < 5; ++k) {
      symbol.runs.push_back(ItfWidth(bars[k]));
      symbol.runs.push_back(ItfWidth(spaces[k]));
    }
  }
  symbol.runs.insert(symbol.runs.end(), {kItfWide, 1, 1});
  symbol.humanText = *full;
  return symbol;
}
