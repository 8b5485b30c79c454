// The nutrient definitions grid as data: its columns (heading, width,
// alignment, cell type) and the moves between the grid and the definitions
// (row j shows definition j; definition 0 is never shown).
#pragma once
#include "convert/system/EditorNutrient.h"
#include "platform/types/WinTypes.h"

#include <string>
#include <vector>

class CGridModel;
struct EDIT_LIMITS;

namespace nutridef {

inline constexpr int kRows = 51;
inline constexpr int kColumns = 12;

enum Column : int {
  kNumberColumn,
  kDescriptionColumn,
  kRdaColumn,
  kUnitColumn,
  kPlacesColumn,
  kSpecifiedColumn,
  kMediumColumn,
  kHighColumn,
  kLowMessageColumn,
  kMediumMessageColumn,
  kHighMessageColumn,
  kSpareColumn,
};

struct ColumnRule {
  const char* key;      // heading (category 18); null: none
  UINT textId;
  int widthInX;         // width in "X" widths; 0: sized to its contents
  UINT format;          // DT_GRID_ alignment of the cells
  bool wrapHeading;     // centred and word-wrapped heading
  UINT type;            // cell type when editable
  bool needsThresholds; // editable (and not grey) only with the thresholds
};

// kColumns rules, in column order.
const ColumnRule* Columns();

inline constexpr int kDescriptionLength = 20;
inline constexpr int kMessageLength = 32;
inline constexpr int kRdaMax = 999999;
inline constexpr int kThresholdMax = 9999;
inline constexpr int kMaxPlaces = 4;

// The limits field that allows thresholds, guide messages and "IU".
bool ThresholdsAllowed(const EDIT_LIMITS& limits);
// The limits field that shows the page at all.
bool DefinitionsAllowed(const EDIT_LIMITS& limits);

// "g", "mg", "µg" (micro sign of the scale's Latin code page), "kJ", "kcal",
// and "IU" when thresholds are allowed.
std::vector<std::string> UnitNames(bool thresholds);
std::string SpecifiedInPercentText();

// The definitions as the grid shows them, row by row (row 0 unused): what
// StoreGrid compares against to tell the rows the user changed.
using ShownRows = std::vector<sysdata::EDITOR_NUTRIENT>;

// The whole grid from the definitions (rows 1 to 50; missing definitions
// show blank). The modified marks are cleared. The rows as shown.
ShownRows LoadGrid(CGridModel& grid, const std::vector<sysdata::EDITOR_NUTRIENT>& nutrients,
                   const EDIT_LIMITS& limits, BYTE language);
// The definition one row shows.
sysdata::EDITOR_NUTRIENT ReadRow(const CGridModel& grid, int row);
// The rows changed since they were shown go back into their definitions (the
// array grows to a changed row beyond it) and become the rows shown; a row
// as it was shown leaves its definition as it stands, so values the grid
// cannot show and definitions the file did not hold stay as they were.
void StoreGrid(const CGridModel& grid, ShownRows& shown, std::vector<sysdata::EDITOR_NUTRIENT>& nutrients);
// Column 5's list: the row's unit and "%RDA", the selection kept.
void SetSpecifiedInList(CGridModel& grid, int row);
// The RDA cell takes the row's decimal places, keeping its integer value.
void ApplyDecimalPlaces(CGridModel& grid, int row);
// The entry a list cell shows (its text in its list); -1 when none.
int ListSelection(const CGridModel& grid, int row, int column);

} // namespace nutridef
