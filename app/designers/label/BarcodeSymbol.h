// A barcode as the label engine draws it: the widths of its bars and spaces in
// modules, bar first, and the text printed under it. The kinds are the barcode
// type numbers of the barcode templates.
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

struct BarcodeSymbol {
  std::vector<std::uint8_t> runs; // module widths: bar, space, bar, ...
  std::string humanText;          // printed under the bars
  int quietModules = 10;          // clear space either side

  int Modules() const;
};

// The symbol of a text, or nothing when the kind is not drawn by this engine
// or the text does not fit the kind (a non-digit in an EAN, say).
std::optional<BarcodeSymbol> EncodeBarcode(BarcodeKind kind, std::string_view text);

// The kind a barcode field gets when its caller names none: by the length of
// an all-digit text (8 EAN-8, 12 UPC-A, 13 EAN-13, 14 ITF-14), else Code 128.
BarcodeKind GuessBarcodeKind(std::string_view text);

// Each symbology on its own. Digit symbologies take the text without or with
// its check digit; a given check digit is replaced by the right one, since the
// scale fills it in after the price or weight.
std::optional<BarcodeSymbol> EncodeEan13(std::string_view digits);
std::optional<BarcodeSymbol> EncodeEan8(std::string_view digits);
std::optional<BarcodeSymbol> EncodeUpcA(std::string_view digits);
std::optional<BarcodeSymbol> EncodeItf14(std::string_view digits);
// Code 128 in the sets A, B and C, characters 0 to 127. With gs1 the text may
// hold application identifiers in brackets: FNC1 leads, and follows each
// variable-length element that is not the last.
std::optional<BarcodeSymbol> EncodeCode128(std::string_view text, bool gs1);
// GS1 DataBar Omnidirectional of a GTIN: 13 or 14 digits, with "01" or "(01)"
// in front or not.
std::optional<BarcodeSymbol> EncodeDataBarOmni(std::string_view text);
// GS1 DataBar Expanded in one row: element strings as EncodeCode128 with gs1
// takes them, data characters of the ISO 646 set that the symbology carries.
std::optional<BarcodeSymbol> EncodeDataBarExpanded(std::string_view text);
// Code 39: digits, capitals and " -.$/+%"; extended takes characters 0 to 127
// through the full-ASCII pairs.
std::optional<BarcodeSymbol> EncodeCode39(std::string_view text, bool extended);

// Digits with the modulo-10 check digit (weights 3, 1 from the right) replaced
// or added so that the result has `length` digits; nothing for other texts.
std::optional<std::string> WithCheckDigit(std::string_view digits, std::size_t length);

// Marks the place of an FNC1 in GS1 data; never a character of a text.
inline constexpr char kFnc1Mark = '\x1d';

// "(01)123(10)AB" to "01123" "10AB" joined by kFnc1Mark where the element
// before has a variable length; a text without brackets is taken as it is;
// nothing for brackets that hold no identifier or do not close.
std::optional<std::string> Gs1ElementData(std::string_view text);
