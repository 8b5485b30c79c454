// Cell texts as the values of typed workbook columns. The totals pass every
// value as text in the user's number formats; numeric and date-time columns
// get real numbers and dates where the text reads as one, and the text itself
// where it does not, so nothing is lost.
#pragma once
#include "tz418L1_export.h"

#include <cstddef>
#include <string>

struct ExcelDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The column kinds a type word ("DOUBLE", "TEXT(20)", ...) stands for.
enum class ExcelColumnKind { Text, Number, DateTime };
TZ418L1_EXPORT ExcelColumnKind ExcelKindOfType(const std::string& typeWord);

// A number in the user's locale (group separators allowed; a negative amount
// may stand in brackets or carry a trailing minus) or in the C locale.
TZ418L1_EXPORT bool ParseExcelNumber(const std::string& text, double& value);

// A date and time in the C library's "%c" form of the current locale, or in
// ISO 8601 form; years 1900 to 9999.
TZ418L1_EXPORT bool ParseExcelDateTime(const std::string& text, ExcelDateTime& value);

// The text as UTF-8: texts that are not valid UTF-8 are taken as Latin-1.
TZ418L1_EXPORT std::string ExcelTextAsUtf8(const std::string& text);

// The most characters a cell holds, counted as the spreadsheet counts them:
// in UTF-16 units, so a character outside the basic plane takes two.
inline constexpr std::size_t kExcelMaxCellText = 32767;

// A text longer than a cell holds becomes its UTF-8 form cut to
// kExcelMaxCellText, never inside a character, and true is returned with
// length its length before; any other text is left as it is.
TZ418L1_EXPORT bool CutExcelCellText(std::string& text, std::size_t& length);
