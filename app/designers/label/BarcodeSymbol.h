// A barcode as the label engine draws it: the symbol's modules as libzint
// encodes them, row by row, and the text printed under it. The kinds are the
// barcode type numbers of the barcode templates.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class BarcodeKind : int {
  Ean8 = 0,
  UpcA = 1,
  Upc13 = 2,
  Ean13 = 3,
  Scan = 4,
  Ean128 = 5,
  Code39 = 6,
  Code128 = 7,
  Itf14 = 8,
  Code39Extended = 9,
  Pdf417Text = 10,
  Pdf417AI = 11,
  Gs1Expanded = 12,
  Gs1Omni = 13,
  Gs1Limited = 14,
};
inline constexpr int kBarcodeKindCount = 15;
// A PDF417 has 1 to 30 data columns.
inline constexpr int kMaxPdf417Columns = 30;

struct BarcodeSymbol {
  int rows = 0;
  int columns = 0;                // modules across
  std::vector<std::uint8_t> dark; // rows x columns, row by row; 1 a dark module
  // Stacked symbols (PDF417) print each row a few modules tall; a linear
  // symbol's one row of bars takes the field's height.
  bool stacked = false;
  std::string humanText; // printed under the bars; empty for none
  int quietModules = 10; // clear space either side

  bool Dark(int row, int column) const
  {
    return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)] != 0;
  }
  // Across, quiet zones included.
  int Modules() const { return columns + 2 * quietModules; }
};

// A symbol, or why a text gives none.
struct BarcodeEncoding {
  std::optional<BarcodeSymbol> symbol;
  std::string reason;
};

// The symbol of a UTF-8 text. `columns` sets the data columns of a PDF417
// (0 lets libzint choose); other kinds take no columns.
// Digit symbologies take the text without or with its check digit; a given
// check digit is replaced by the right one, since the scale fills it in after
// the price or weight.
BarcodeEncoding EncodeBarcode(BarcodeKind kind, std::string_view text, int columns = 0);

// The name of a kind as the barcode type list shows it; "" for a number that
// is no kind.
const char* BarcodeKindName(BarcodeKind kind);

// The kind a barcode field gets when its caller names none: by the length of
// an all-digit text (8 EAN-8, 12 UPC-A, 13 EAN-13, 14 ITF-14), else Code 128.
BarcodeKind GuessBarcodeKind(std::string_view text);

// Digits with the modulo-10 check digit (weights 3, 1 from the right) replaced
// or added so that the result has `length` digits; nothing for other texts.
std::optional<std::string> WithCheckDigit(std::string_view digits, std::size_t length);
