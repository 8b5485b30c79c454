// The barcode kinds as a table over libzint's symbologies, and what the
// engine does itself before it asks the library: check digits, the GTIN of
// the DataBar kinds and the GS1 forms.
#include "app/designers/label/BarcodeSymbol.h"

#include "app/designers/label/Gs1Text.h"
#include "core/barcode/BarcodeFormats.h"

#include <zint.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// How a kind's text becomes libzint's input.
enum class Input {
  Digits,        // a fixed number of digits, check digit last
  Gtin,          // a GTIN-14, "01" or "(01)" in front or not
  Gs1,           // GS1 element strings (libzint's GS1 mode)
  Text,          // the text itself
  CapitalText,   // the text itself, no small letters
  ElementString, // the GS1 element string, separators as GS
};

struct KindRule {
  BarcodeKind kind;
  const char* name; // as the barcode type list shows it
  int symbology;
  Input input;
  std::size_t digits;      // Digits and Gtin: with the check digit
  bool libraryCheckDigit;  // the library adds the check digit itself
  bool stacked;
};

constexpr std::array<KindRule, kBarcodeKindCount> kKinds = {{
    {BarcodeKind::Ean8, "EAN-8", BARCODE_EANX_CHK, Input::Digits, 8, false, false},
    {BarcodeKind::UpcA, "UPC-12", BARCODE_UPCA_CHK, Input::Digits, 12, false, false},
    {BarcodeKind::Upc13, "UPC-13", BARCODE_EANX_CHK, Input::Digits, 13, false, false},
    {BarcodeKind::Ean13, "EAN-13", BARCODE_EANX_CHK, Input::Digits, 13, false, false},
    {BarcodeKind::Scan, "Scan", BARCODE_EANX_CHK, Input::Digits, 13, false, false},
    {BarcodeKind::Ean128, "EAN128", BARCODE_GS1_128, Input::Gs1, 0, false, false},
    {BarcodeKind::Code39, "Code39", BARCODE_CODE39, Input::CapitalText, 0, false, false},
    {BarcodeKind::Code128, "Code128", BARCODE_CODE128, Input::Text, 0, false, false},
    {BarcodeKind::Itf14, "ITF14", BARCODE_ITF14, Input::Digits, 14, true, false},
    {BarcodeKind::Code39Extended, "Code 39 Extended", BARCODE_EXCODE39, Input::Text, 0, false, false},
    {BarcodeKind::Pdf417Text, "PDF417 Text", BARCODE_PDF417, Input::Text, 0, false, true},
    {BarcodeKind::Pdf417AI, "PDF417 AI", BARCODE_PDF417, Input::ElementString, 0, false, true},
    {BarcodeKind::Gs1Expanded, "GS1 Expanded", BARCODE_DBAR_EXP, Input::Gs1, 0, false, false},
    {BarcodeKind::Gs1Omni, "GS1-14", BARCODE_DBAR_OMN, Input::Gtin, 14, false, false},
    {BarcodeKind::Gs1Limited, "GS1 Limited", BARCODE_DBAR_LTD, Input::Gtin, 14, false, false},
}};

// Quiet zones in modules: PDF417 asks two, the linear symbologies at most ten.
constexpr int kLinearQuietModules = 10;
constexpr int kStackedQuietModules = 2;

const KindRule* RuleOf(BarcodeKind kind)
{
  const int number = static_cast<int>(kind);
  return number >= 0 && number < kBarcodeKindCount ? &kKinds[static_cast<std::size_t>(number)] : nullptr;
}

bool AllDigits(std::string_view text)
{
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

BarcodeEncoding Refused(std::string reason)
{
  return BarcodeEncoding{std::nullopt, std::move(reason)};
}

std::string DigitsReason(const KindRule& rule)
{
  return "it takes " + std::to_string(rule.digits) + " digits, or " +
         std::to_string(rule.digits - 1) + " without the check digit";
}

// libzint's message without its "Error 123: " lead.
std::string LibraryReason(const char* errtxt)
{
  std::string text(errtxt);
  const std::size_t colon = text.find(": ");
  if (colon != std::string::npos && colon < 16)
    text.erase(0, colon + 2);
  return text.empty() ? std::string("the barcode library refused the text") : text;
}

// What the library is given and what is printed under the bars.
struct Prepared {
  std::string input;
  int inputMode = DATA_MODE;
  std::string humanText;
};

std::optional<Prepared> Prepare(const KindRule& rule, std::string_view text, std::string& reason)
{
  Prepared prepared;
  switch (rule.input) {
  case Input::Digits: {
    const auto full = WithCheckDigit(text, rule.digits);
    if (!full) {
      reason = DigitsReason(rule);
      return std::nullopt;
    }
    prepared.input = rule.libraryCheckDigit ? full->substr(0, rule.digits - 1) : *full;
    prepared.humanText = *full;
    return prepared;
  }
  case Input::Gtin: {
    std::string_view digits = text;
    if (digits.substr(0, 4) == "(01)")
      digits.remove_prefix(4);
    else if ((digits.size() == rule.digits + 1 || digits.size() == rule.digits + 2) && digits.substr(0, 2) == "01")
      digits.remove_prefix(2);
    const auto gtin = WithCheckDigit(digits, rule.digits);
    if (!gtin) {
      reason = "it takes a GTIN of 14 digits, or 13 without the check digit";
      return std::nullopt;
    }
    prepared.input = *gtin;
    prepared.humanText = "(01)" + *gtin;
    return prepared;
  }
  case Input::Gs1: {
    const auto gs1 = ParseGs1Text(text, reason);
    if (!gs1)
      return std::nullopt;
    if (gs1->libraryInput.empty()) {
      reason = "GS1 data begins with an application identifier";
      return std::nullopt;
    }
    prepared.input = gs1->libraryInput;
    prepared.inputMode = GS1_MODE | GS1NOCHECK_MODE;
    prepared.humanText = std::string(text);
    return prepared;
  }
  case Input::ElementString: {
    const auto gs1 = ParseGs1Text(text, reason);
    if (!gs1)
      return std::nullopt;
    prepared.input = gs1->elementString;
    prepared.inputMode = UNICODE_MODE;
    return prepared;
  }
  case Input::CapitalText:
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      // The library would print them as capitals, which a reader gives back as such.
      reason = "it carries no small letters";
      return std::nullopt;
    }
    [[fallthrough]];
  case Input::Text:
    prepared.input = std::string(text);
    prepared.inputMode = UNICODE_MODE;
    if (!rule.stacked)
      prepared.humanText = std::string(text);
    return prepared;
  }
  return std::nullopt;
}

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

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

const char* BarcodeKindName(BarcodeKind kind)
{
  const KindRule* rule = RuleOf(kind);
  return rule ? rule->name : "";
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

BarcodeEncoding EncodeBarcode(BarcodeKind kind, std::string_view text, int columns)
{
  const KindRule* rule = RuleOf(kind);
  if (!rule)
    return Refused("barcode type " + std::to_string(static_cast<int>(kind)) + " is not known");
  if (text.empty())
    return Refused("the barcode has no data");
  std::string reason;
  const auto prepared = Prepare(*rule, text, reason);
  if (!prepared)
    return Refused(std::string(rule->name) + ": " + reason);
  if (prepared->input.size() > ZINT_MAX_DATA_LEN)
    return Refused(std::string(rule->name) + ": the text is too long");

  const std::unique_ptr<zint_symbol, SymbolDeleter> zint(ZBarcode_Create());
  if (!zint)
    return Refused("the barcode library has no memory");
  zint->symbology = rule->symbology;
  zint->input_mode = prepared->inputMode;
  if (rule->stacked)
    zint->option_2 = std::clamp(columns, 0, kMaxPdf417Columns);
  const int result = ZBarcode_Encode(zint.get(), reinterpret_cast<const unsigned char*>(prepared->input.data()),
                                     static_cast<int>(prepared->input.size()));
  // Below ZINT_ERROR a symbol was made, perhaps with a warning (an ECI added).
  if (result >= ZINT_ERROR)
    return Refused(std::string(rule->name) + ": " + LibraryReason(zint->errtxt));
  constexpr int kMaxRows = static_cast<int>(sizeof(zint->encoded_data) / sizeof(zint->encoded_data[0]));
  constexpr int kMaxColumns = static_cast<int>(sizeof(zint->encoded_data[0])) * 8;
  if (zint->rows <= 0 || zint->rows > kMaxRows || zint->width <= 0 || zint->width > kMaxColumns)
    return Refused(std::string(rule->name) + ": the barcode library gave no symbol");

  BarcodeSymbol symbol;
  symbol.rows = zint->rows;
  symbol.columns = zint->width;
  symbol.stacked = rule->stacked;
  symbol.quietModules = rule->stacked ? kStackedQuietModules : kLinearQuietModules;
  symbol.humanText = prepared->humanText;
  symbol.dark.resize(static_cast<std::size_t>(symbol.rows) * static_cast<std::size_t>(symbol.columns));
  // A row's modules are bits, the lowest bit of each byte first.
  for (int row = 0; row < symbol.rows; ++row)
    for (int column = 0; column < symbol.columns; ++column)
      symbol.dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(symbol.columns) +
                  static_cast<std::size_t>(column)] =
        static_cast<std::uint8_t>((zint->encoded_data[row][column >> 3] >> (column & 7)) & 1);
  return BarcodeEncoding{std::move(symbol), {}};
}
