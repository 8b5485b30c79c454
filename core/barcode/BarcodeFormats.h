// The user's barcode templates in the settings, one set per scale family, and
// the article numbers built from them or taken back out of a barcode number.
//
// A template is a string of 13 positions (for the scales' EAN-13 style codes):
// a digit stands for itself, 'A' is one digit of the article number, 'X' (older
// models only) takes nothing, and any other letter is a position filled with '0'
// here (a price, a weight or a check digit that the scale fills in).
//
// None of these report a failure: a missing value reads as its default, and a
// failed write is ignored.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

// Writes the type as one character ('0' + type) followed by the template under
// "Barcode <number>" of the family's section: 1 "HN Barcode Formats", 2 "LK
// Barcode Formats", any other value "Barcode Formats". A value already stored
// is not written again.
TZ418L1_EXPORT void SaveBarcodeFormatToRegistry(int scaleFamily, const char* barcodeTemplate, BYTE barcodeNumber,
                                                BYTE barcodeType);

// "Barcode Formats" "Machine Ref": the machine's barcode reference, 1 when
// missing or when its low byte is 0.
TZ418L1_EXPORT void SaveMachineBarcodeRefToRegistry(BYTE reference);
TZ418L1_EXPORT BYTE GetMachineBarcodeRefFromRegistry();

// The barcode template "Barcode <number>" with its 'A' positions filled from the
// article text (19 characters, the article number right-aligned), taken from
// the right; a shorter text counts as right-aligned with zeros in front.
TZ418L1_EXPORT std::string VeldraArticleNumberTemplateBased(const BYTE* articleText, BYTE barcodeNumber);
// The same with the HN series' templates.
TZ418L1_EXPORT std::string HNArticleNumberTemplateBased(const BYTE* articleText, BYTE barcodeNumber);

// The article number of an older-model record from "Barcode Templates"
// "Template <number>": each 'A' takes the article character at its own
// position (nothing beyond the article's end), 'X' takes nothing, anything
// else stands for itself; at most 13 characters.
TZ418L1_EXPORT std::string JRArticleNumberTemplateBased(const BYTE* articleText, BYTE templateNumber);

// The article number held in a barcode number: its digits from the first to the
// last 'A' of the template "Barcode <number>"; 0 when the template has no 'A'.
TZ418L1_EXPORT ULONGLONG VeldraExtractArticleNumber(ULONGLONG barcode, BYTE barcodeNumber);

// Appends the EAN/UPC modulo-10 check digit and a NUL to a text of decimal
// digits; the caller leaves room for both. A text with any other character is
// left unchanged and false is returned.
TZ418L1_EXPORT bool Calculate_Check_Digit(char* digits);
