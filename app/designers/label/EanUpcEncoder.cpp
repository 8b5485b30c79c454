// EAN-13, EAN-8 and UPC-A (an EAN-13 whose first digit is 0).
#include "app/designers/label/BarcodeSymbol.h"

#include <array>

namespace {

// Widths of a digit's four elements in the left-hand odd set (space first);
// the right-hand set has the same widths bar first, the even set reversed.
constexpr std::array<const char*, 10> kDigitWidths = {"3211", "2221", "2122", "1411", "1132",
                                                      "1231", "1114", "1312", "1213", "3112"};
// Odd (O) or even (E) set of each left-hand digit of an EAN-13, by its first digit.
constexpr std::array<const char*, 10> kParity = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                                 "OEEOOE", "OEEEOE", "OEOEEO", "OEOEOE", "OEEOEO"};

void AddRuns(BarcodeSymbol& symbol, const char* widths, bool reversed)
{
  for (int i = 0; i < 4; ++i)
    symbol.runs.push_back(static_cast<std::uint8_t>(widths[reversed ? 3 - i : i] - '0'));
}

void AddGuard(BarcodeSymbol& symbol, int elements)
{
  symbol.runs.insert(symbol.runs.end(), static_cast<std::size_t>(elements), 1);
}

// Start guard, the left digits in their sets, centre guard, right digits, end guard.
BarcodeSymbol Build(std::string_view left, const char* parity, std::string_view right)
{
  BarcodeSymbol symbol;
  AddGuard(symbol, 3);
  for (std::size_t i = 0; i < left.size(); ++i)
    AddRuns(symbol, kDigitWidths[static_cast<std::size_t>(left[i] - '0')], parity[i] == 'E');
  AddGuard(symbol, 5);
  for (char c : right)
    AddRuns(symbol, kDigitWidths[static_cast<std::size_t>(c - '0')], false);
  AddGuard(symbol, 3);
  return symbol;
}

} // namespace

std::optional<BarcodeSymbol> EncodeEan13(std::string_view digits)
{
  const auto full = WithCheckDigit(digits, 13);
  if (!full)
    return std::nullopt;
  const std::string_view code(*full);
  BarcodeSymbol symbol = Build(code.substr(1, 6), kParity[static_cast<std::size_t>(code[0] - '0')], code.substr(7));
  symbol.humanText = *full;
  return symbol;
}

std::optional<BarcodeSymbol> EncodeEan8(std::string_view digits)
{
  const auto full = WithCheckDigit(digits, 8);
  if (!full)
    return std::nullopt;
  const std::string_view code(*full);
  BarcodeSymbol symbol = Build(code.substr(0, 4), "OOOO", code.substr(4));
  symbol.humanText = *full;
  return symbol;
}

std::optional<BarcodeSymbol> EncodeUpcA(std::string_view digits)
{
  const auto full = WithCheckDigit(digits, 12);
  if (!full)
    return std::nullopt;
  auto symbol = EncodeEan13("0" + *full);
  symbol->humanText = *full;
  return symbol;
}
