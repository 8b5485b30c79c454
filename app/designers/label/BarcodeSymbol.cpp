// Dispatch over the barcode kinds and the helpers the symbologies share.
#include "app/designers/label/BarcodeSymbol.h"

#include "core/barcode/BarcodeFormats.h"

#include <algorithm>
#include <array>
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

// Application identifiers whose element has a fixed length and so needs no
// FNC1 after it (by their first two digits).
static constexpr std::array<const char*, 22> kFixedLengthAIs = {"00", "01", "02", "03", "04", "11", "12", "13",
                                                                "14", "15", "16", "17", "18", "19", "20", "31",
                                                                "32", "33", "34", "35", "36", "41"};

static bool FixedLengthAI(std::string_view ai)
{
  for (const char* fixed : kFixedLengthAIs)
    if (ai.substr(0, 2) == fixed)
      return true;
  return false;
}

std::optional<std::string> Gs1ElementData(std::string_view text)
{
  if (text.empty() || text.front() != '(')
    return std::string(text);
  std::string data;
  std::size_t pos = 0;
  bool needSeparator = false;
  while (pos < text.size()) {
    const std::size_t close = text.find(')', pos);
    if (text[pos] != '(' || close == std::string_view::npos || close == pos + 1)
      return std::nullopt;
    const std::string_view ai = text.substr(pos + 1, close - pos - 1);
    const std::size_t next = std::min(text.find('(', close), text.size());
    if (needSeparator)
      data += kFnc1Mark;
    data += ai;
    data += text.substr(close + 1, next - close - 1);
    needSeparator = !FixedLengthAI(ai);
    pos = next;
  }
  return data;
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
  case BarcodeKind::Gs1Expanded:
    return EncodeDataBarExpanded(text);
  case BarcodeKind::Gs1Omni:
    return EncodeDataBarOmni(text);
  default:
    return std::nullopt; // PDF417 and GS1 DataBar Limited are not drawn
  }
}
