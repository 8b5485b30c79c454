// Writes sheets as an .xlsx workbook. The title row of each sheet carries the
// totals' title formatting: bold italic 10-point text on an olive fill, 20
// points high, centred; the titled columns are centred and as wide as their
// contents.
#pragma once
#include "core/workbook/ExcelSheetData.h"
#include "tz418L1_export.h"

#include <string>
#include <vector>

// The title row's fill (red, green, blue).
inline constexpr unsigned kExcelTitleFill = 0x8F8F00;
inline constexpr double kExcelTitleHeight = 20;
inline constexpr double kExcelTitleFontSize = 10;

// Writes a temporary file beside path and renames it over path once it is
// complete, so a failure never replaces a good workbook. Throws
// CExcelException (kWriteFailed, the reason) on failure.
TZ418L1_EXPORT void WriteExcelWorkbook(const std::string& path, const std::vector<ExcelSheetData>& sheets);
