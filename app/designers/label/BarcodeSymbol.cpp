// Dispatch over the barcode kinds and the helpers the symbologies share.
#include "app/designers/label/BarcodeSymbol.h"

#include "core/barcode/BarcodeFormats.h"

#include <algorithm>
#include <numeric>

int BarcodeSymbol::Modules() const
{
  return std::accumulate(runs.begin(), runs.end(), 0) + 2 * quietModules;
}

static bool AllDigits(std::string_view text)
{
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> WithCheckDigit(std::string_view digits, std::size_t length)
{
  if (!AllDigits(digits) || (digits.size() != length && digits.size() + 1 != length))
    return std::nullopt;
  // Calculate_Check_Digit appends the digit and a terminator.
  std::string buffer(digits.substr(0, length - 1));
  buffer.resize(length + 1, '\0');
  if (!Calculate_Check_Digit(buffer.data()))
    return std::nullopt;
  buffer.resize(length);
  return buffer;
}

BarcodeKind GuessBarcodeKind(std::string_view text)
{
  if (AllDigits(text)) {
    switch (text.size()) {
    case 8:
      return BarcodeKind::Ean8;
    case 12:
      return BarcodeKind::UpcA;
    case 13:
      return BarcodeKind::Ean13;
    case 14:
      return BarcodeKind::Itf14;
    default:
      break;
    }
  }
  return BarcodeKind::Code128;
}

std::optional<BarcodeSymbol> EncodeBarcode(BarcodeKind kind, std::string_view text)
{
  switch (kind) {
  case BarcodeKind::Ean8:
    return EncodeEan8(text);
  case BarcodeKind::UpcA:
    return EncodeUpcA(text);
  case BarcodeKind::Upc13:
  case BarcodeKind::Ean13:
  case BarcodeKind::Scan:
    return EncodeEan13(text);
  case BarcodeKind::Ean128:
    return EncodeCode128(text, true);
  case BarcodeKind::Code39:
    return EncodeCode39(text, false);
  case BarcodeKind::Code128:
    return EncodeCode128(text, false);
  case BarcodeKind::Itf14:
    return EncodeItf14(text);
  case BarcodeKind::Code39Extended:
    return EncodeCode39(text, true);
  default:
    return std::nullopt; // stacked and GS1 DataBar kinds are not drawn
  }
}
