/*
 * Converts between nutrient definitions and grid cells, with one table of column rules deciding
 * formats, cell types and greying. LoadGrid limits the stored values to what the grid can show,
 * fills the cells and then reads them back through ReadRow as the reference copy. StoreGrid reads
 * the rows the same way and compares them with that copy, so a value altered merely by being shown
 * does not count as an edit. The functions keep no state of their own: the caller holds the
 * ShownRows between the two calls.
 */
#include "app/editors/system/NutriDefGrid.h"

#include "controls/grid/GridModel.h"
#include "convert/framework/EditLimits.h"
#include "core/text/FixedText.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace nutridef {

namespace {

constexpr UINT kCentre = DT_GRID_CENTER | DT_GRID_VCENTER | DT_GRID_SINGLELINE;
constexpr UINT kLeft = DT_GRID_VCENTER | DT_GRID_SINGLELINE;
constexpr UINT kRight = DT_GRID_RIGHT | DT_GRID_VCENTER | DT_GRID_SINGLELINE;

// Indexed by the Column enumeration, so the order here must match it. The last entry is the spare
// column, which has no heading and is never editable.
constexpr ColumnRule kRules[kColumns] = {
  {"reference", 7721, 0, kCentre, false, GVET_NOEDIT, false},
  {"description", 7722, 20, kLeft, true, GVET_EDITBOX, false},
  {"rda", 7743, 7, kRight, false, GVET_INTEDIT, false},
  {"unitsOfMeasure", 7725, 0, kCentre, false, GVET_LISTBOX, false},
  {"decimalPlaces", 7744, 0, kCentre, false, GVET_LISTBOX, false},
  {"specifiedIn", 7746, 9, kCentre, true, GVET_LISTBOX, true},
  {"medThreshold", 7747, 13, kRight, false, GVET_INTEDIT, true},
  {"hiThreshold", 7748, 13, kRight, false, GVET_INTEDIT, true},
  {"loGuideMessage", 7749, 32, kLeft, false, GVET_EDITBOX, true},
  {"medGuideMessage", 7750, 32, kLeft, false, GVET_EDITBOX, true},
  {"hiGuideMessage", 7751, 32, kLeft, false, GVET_EDITBOX, true},
  {nullptr, 0, 0, kLeft, false, GVET_NOEDIT, false},
};

// The position is the stored unitsCode: code 1 is "mg" and code 4 is "kcal". "IU" must stay last,
// since leaving it out is done by taking the first five. In "\xB5g" the escape ends before the g,
// which is no hex digit.
constexpr const char* kUnitNames[] = {"g", "mg", "\xB5g", "kJ", "kcal", "IU"};
constexpr std::size_t kUnitsWithoutThresholds = 5;

// A fixed text field as a string, stopped at its terminator or its end.
template <std::size_t N>
std::string FixedField(const char (&field)[N])
{
  // A field filled to its last character has no terminator; the search then returns the field's
  // end, and nothing behind it is read.
  return std::string(field, std::find(field, field + N, '\0'));
}

int ClampedInt(DWORD value, int maximum)
{
  // Compared as DWORD before the cast, so 4000000000 becomes the maximum instead of a negative
  // int. The maximum itself must not be negative.
  return static_cast<int>(std::min<DWORD>(value, static_cast<DWORD>(maximum)));
}

} // namespace

const ColumnRule* Columns()
{
  return kRules;
}

bool ThresholdsAllowed(const EDIT_LIMITS& limits)
{
  return limits.limit91 != 0;
}

bool DefinitionsAllowed(const EDIT_LIMITS& limits)
{
  return limits.nutrientData != 0;
}

std::vector<std::string> UnitNames(bool thresholds)
{
  const std::size_t count = thresholds ? std::size(kUnitNames) : kUnitsWithoutThresholds;
  return {kUnitNames, kUnitNames + count};
}

std::string SpecifiedInPercentText()
{
  return "%RDA";
}

int ListSelection(const CGridModel& grid, int row, int column)
{
  const CGridCell* cell = grid.GetCell(row, column);
  if (!cell)
    return -1;
  // An in-place list leaves its choice as the cell's text.
  const auto found = std::find(cell->comboStrings.begin(), cell->comboStrings.end(), cell->szText);
  if (found != cell->comboStrings.end())
    return static_cast<int>(found - cell->comboStrings.begin());
  return cell->nComboSel;
}

void SetSpecifiedInList(CGridModel& grid, int row)
{
  // Read before the list is replaced, because the old text is found only in the old list. When the
  // unit goes from "mg" to "g", the cell still reads "mg" and gives 0, which then selects "g" in
  // the new list; "%RDA" gives 1 and stays selected.
  const int selection = std::max(ListSelection(grid, row, kSpecifiedColumn), 0);
  grid.SetComboList(row, kSpecifiedColumn, {grid.GetItemText(row, kUnitColumn), SpecifiedInPercentText()});
  grid.SetCurSelComboList(row, kSpecifiedColumn, std::min(selection, 1));
}

void ApplyDecimalPlaces(CGridModel& grid, int row)
{
  // Taken before the cell is set up anew and put back afterwards: an integer of 1500 remains 1500
  // when the places go from 1 to 2.
  const int value = grid.GetItemInt(row, kRdaColumn);
  const int places = std::clamp(ListSelection(grid, row, kPlacesColumn), 0, kMaxPlaces);
  grid.SetIntegerItem(row, kRdaColumn, 0, kRdaMax, static_cast<BYTE>(places));
  grid.SetItemInt(row, kRdaColumn, value, true);
}

ShownRows LoadGrid(CGridModel& grid, const std::vector<sysdata::EDITOR_NUTRIENT>& nutrients,
                   const EDIT_LIMITS& limits, BYTE language)
{
  const bool thresholds = ThresholdsAllowed(limits);
  grid.SetDefaultLanguage(language);
  grid.SetRowCount(kRows);
  const std::vector<std::string> units = UnitNames(thresholds);
  std::vector<std::string> places;
  for (int i = 0; i <= kMaxPlaces; ++i)
    places.push_back(std::to_string(i));
  grid.SetComboList(-1, kUnitColumn, units);
  grid.SetComboList(-1, kPlacesColumn, places);

  for (int row = 1; row < kRows; ++row) {
    const std::size_t index = static_cast<std::size_t>(row);
    const sysdata::EDITOR_NUTRIENT blank{};
    // Both operands are const objects of one type, so the reference binds without a copy, and
    // blank lives until the end of the pass.
    const sysdata::EDITOR_NUTRIENT& nutrient = index < nutrients.size() ? nutrients[index] : blank;
    const sysdata::JUST_NUTRI& fixed = nutrient.fixed;
    grid.SetRowHeight(row, 22);
    char number[16];
    std::snprintf(number, sizeof number, "%3d.", row);
    grid.SetItemText(row, kNumberColumn, number);
    grid.SetPeltoItemTextLength(row, kDescriptionColumn, kDescriptionLength);
    grid.SetPeltoItemText(row, kDescriptionColumn, FixedField(fixed.name));
    // A stored value of 7 shows as 4. It is also read back as 4 into the reference copy, so the 7
    // survives in the definition until the user edits that row.
    const int decimals = std::min<int>(fixed.decimalPlaces, kMaxPlaces);
    grid.SetIntegerItem(row, kRdaColumn, 0, kRdaMax, static_cast<BYTE>(decimals));
    grid.SetItemInt(row, kRdaColumn, ClampedInt(fixed.rda, kRdaMax));
    // A unit this generation does not offer shows as the first one.
    grid.SetCurSelComboList(row, kUnitColumn, fixed.unitsCode < units.size() ? fixed.unitsCode : 0);
    grid.SetCurSelComboList(row, kPlacesColumn, decimals);
    // Emptied so that text from an earlier load cannot pick the selection. The unit cell must
    // already be set, as its text becomes the first list entry; the stored choice is selected
    // last.
    grid.SetItemText(row, kSpecifiedColumn, std::string());
    SetSpecifiedInList(grid, row);
    grid.SetCurSelComboList(row, kSpecifiedColumn, fixed.relativeValue != 0 ? 1 : 0);
    for (const auto& [column, value] : {std::pair{kMediumColumn, fixed.mediumThreshold},
                                        std::pair{kHighColumn, fixed.highThreshold}}) {
      grid.SetIntegerItem(row, column, 0, kThresholdMax, 0);
      grid.SetItemInt(row, column, ClampedInt(value, kThresholdMax));
    }
    for (int i = 0; i < 3; ++i) {
      const int column = kLowMessageColumn + i;
      grid.SetPeltoItemTextLength(row, column, kMessageLength);
      grid.SetPeltoItemText(row, column, nutrient.guideMessages[i]);
    }
    for (int column = 0; column < kColumns; ++column) {
      const ColumnRule& rule = kRules[column];
      grid.SetItemFormat(row, column, rule.format);
      // Without thresholds the columns from "specified in" to the last guide message are locked
      // and grey, yet they are still filled and read back, so their values are not lost.
      const bool editable = rule.type != GVET_NOEDIT && (!rule.needsThresholds || thresholds);
      grid.SetCellType(row, column, editable ? rule.type : GVET_NOEDIT);
      grid.GrayBkItem(row, column, column == kSpareColumn || (rule.needsThresholds && !thresholds));
    }
  }
  for (int column = 0; column < kColumns; ++column) {
    const ColumnRule& rule = kRules[column];
    const bool editable = rule.type != GVET_NOEDIT && (!rule.needsThresholds || thresholds);
    grid.SetColumnType(column, static_cast<int>(editable ? rule.type : GVET_NOEDIT));
  }
  grid.SetModified(false);
  ShownRows shown(static_cast<std::size_t>(kRows));
  // Read back from the cells, not copied from the definitions, so that a StoreGrid straight after
  // loading finds no difference.
  for (int row = 1; row < kRows; ++row)
    shown[static_cast<std::size_t>(row)] = ReadRow(grid, row);
  return shown;
}

sysdata::EDITOR_NUTRIENT ReadRow(const CGridModel& grid, int row)
{
  sysdata::EDITOR_NUTRIENT nutrient;
  sysdata::JUST_NUTRI& fixed = nutrient.fixed;
  CopyFixedText(fixed.name, grid.GetItemText(row, kDescriptionColumn).c_str());
  // A negative number is raised to 0 before the cast, since -1 as a DWORD would be 4294967295. The
  // list cells get the same treatment, because ListSelection returns -1 for a missing cell.
  fixed.rda = static_cast<DWORD>(std::max(grid.GetItemInt(row, kRdaColumn), 0));
  fixed.unitsCode = static_cast<BYTE>(std::max(ListSelection(grid, row, kUnitColumn), 0));
  fixed.decimalPlaces = static_cast<BYTE>(std::clamp(ListSelection(grid, row, kPlacesColumn), 0, kMaxPlaces));
  fixed.relativeValue = ListSelection(grid, row, kSpecifiedColumn) == 1 ? 1 : 0;
  fixed.mediumThreshold = static_cast<DWORD>(std::max(grid.GetItemInt(row, kMediumColumn), 0));
  fixed.highThreshold = static_cast<DWORD>(std::max(grid.GetItemInt(row, kHighColumn), 0));
  for (int i = 0; i < 3; ++i)
    nutrient.guideMessages[i] = grid.GetItemText(row, kLowMessageColumn + i);
  return nutrient;
}

namespace {

// Names are compared up to their terminator, so leftover bytes behind it do not make a row look
// edited.
bool SameDefinition(const sysdata::EDITOR_NUTRIENT& a, const sysdata::EDITOR_NUTRIENT& b)
{
  const sysdata::JUST_NUTRI& x = a.fixed;
  const sysdata::JUST_NUTRI& y = b.fixed;
  return FixedField(x.name) == FixedField(y.name) && x.rda == y.rda && x.unitsCode == y.unitsCode &&
         x.decimalPlaces == y.decimalPlaces && x.relativeValue == y.relativeValue &&
         x.mediumThreshold == y.mediumThreshold && x.highThreshold == y.highThreshold &&
         std::equal(std::begin(a.guideMessages), std::end(a.guideMessages), std::begin(b.guideMessages));
}

} // namespace

void StoreGrid(const CGridModel& grid, ShownRows& shown, std::vector<sysdata::EDITOR_NUTRIENT>& nutrients)
{
  const int rows = grid.GetRowCount();
  if (shown.size() < static_cast<std::size_t>(rows))
    shown.resize(static_cast<std::size_t>(rows));
  // Starts at 1 because row 0 holds the headings; definition 0 is therefore never written.
  for (int row = 1; row < rows; ++row) {
    const std::size_t index = static_cast<std::size_t>(row);
    sysdata::EDITOR_NUTRIENT read = ReadRow(grid, row);
    if (SameDefinition(read, shown[index]))
      continue;
    // With 30 definitions loaded, an edit in row 40 grows the array to 41, and the entries between
    // are blank. Unedited rows beyond the end do not grow it.
    if (nutrients.size() <= index)
      nutrients.resize(index + 1);
    // The whole row is replaced, not just the edited cell, so limited values elsewhere in that row
    // are now stored as shown.
    nutrients[index] = read;
    shown[index] = std::move(read);
  }
}

} // namespace nutridef
