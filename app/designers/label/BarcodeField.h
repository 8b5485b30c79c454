// A barcode field's picture: the symbol in whole print-head dots a module,
// the largest that fits the field with the quiet zones, centred across; a
// linear symbol's bars as tall as the field leaves them above the
// human-readable line, a PDF417 in as many columns as give it the largest
// modules.
#pragma once
#include "app/designers/label/BarcodeSymbol.h"

#include <QImage>

#include <string>
#include <string_view>

// Each PDF417 row is this many modules tall.
inline constexpr int kStackedRowModules = 3;

// Draws the barcode of a UTF-8 text upright into a white piece the size of
// the field; gives why it cannot, and then leaves the piece as it was.
std::string DrawBarcodeField(QImage& piece, BarcodeKind kind, std::string_view text);
