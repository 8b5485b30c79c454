// The editor limits as data: the defaults, the changes each generation's
// constructor makes, and the overrides that Initialise makes for HN-series
// and LK-series output. One row per value; rows of one table are in chain
// order, so applying them in order gives each generation's value base first.
#include "convert/framework/EditLimits.h"

#include "convert/framework/Generations.h"
#include "core/app/RegistryReaders.h"
#include "platform/pressmark/ResolutionFactors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace {

// One row per entry of TZ_EDIT_LIMIT_FIELDS, in the order of the EditLimitField numbers, which is
// what lets GetEditLimitField use a field's number as its index here. The offset comes from
// offsetof rather than from adding up widths, because the record has padding: pluTextLength1 is
// field 27, and the 25 one-byte fields before it fill offsets 8 to 32, but as a two-byte field it
// sits at 34, not 33.
constexpr EditLimitFieldInfo kFields[] = {
#define TZ_EDIT_LIMIT_INFO(type, name) {#name, offsetof(EDIT_LIMITS, name), EditLimitWidth::type},
  TZ_EDIT_LIMIT_FIELDS(TZ_EDIT_LIMIT_INFO)
#undef TZ_EDIT_LIMIT_INFO
};
// Ties the table's length to the enum, so every field number below count has a row.
static_assert(std::size(kFields) == kEditLimitFieldCount);

using F = EditLimitField;

// A starting value laid over the zeroed record. The order of these rows does not matter as long as
// no field is listed twice.
struct EditLimitDefault {
  EditLimitField field;
  // Held as long whatever the field's width and cut when stored, so it has to fit the field: 300
  // in a one-byte field would end up as 44.
  long value;
};

// Fields not listed start at 0; versionIndex, scaleType and labelWidth are
// computed (SetDefaultEditLimits).
constexpr EditLimitDefault kDefaults[] = {
  {F::limit03, 6},
  {F::limit04, 6},
  {F::maxBarcodeFormats, 9},
  {F::limit06, 5},
  {F::barcodeTypeCount, 5},
  {F::limit09, 26},
  {F::limit10, 27},
  {F::logos, 1},
  {F::maxLogos, 10},
  {F::limit16, 1},
  {F::limit22, 1},
  {F::limit25, 1},
  {F::pluTextCount, 1},
  {F::pluTextLength1, 16},
  {F::pluTextLength2, 1500},
  {F::maxLabelFormats, 103},
  {F::maxDepartments, 99},
  {F::maxSalesMessages, 99},
  {F::maxAddLabels, 2},
  {F::limit42, 2},
  {F::maxScrollMessages, 99},
  {F::maxTaxRates, 9},
  {F::maxStoredTares, 39},
  {F::pluLimit2, 2},
  {F::pluLimit3, 2},
  {F::maxGroups, 99},
  {F::limit50, 99},
  {F::limit52, 183},
  {F::maxOperators, 100},
  {F::limit68, 9},
  {F::limit69, 5},
  {F::limit84, 1},
  {F::limit85, 1},
  {F::limit90, 66},
  {F::nutrientData, 1},
  {F::maxPluNutrients, 99},
  {F::limit95, 25},
  {F::maxAssignments, 33},
  {F::maxDiscounts, 21},
  {F::promoBatches, 1},
  {F::machineLimit1, 8},
  {F::machineLimit2, 11},
  {F::machineLimit3, 90},
  {F::accountFiles, 1},
  {F::totalsBatch, 1},
  {F::limit110, 448},
  {F::limit115, 1},
  {F::limit116, 1},
};

// Later generations: the changes each generation's constructor makes.
constexpr EditLimitChange kGenerationChanges[] = {
  {kConv00002, F::limit03, 13},
  {kConv00002, F::limit04, 13},
  {kConv00002, F::limit08, 4},
  {kConv00002, F::limit10, 30},
  {kConv00002, F::logoLimit1, 2},
  {kConv00002, F::limit15, 1},
  {kConv00002, F::limit18, 1},
  {kConv00002, F::limit20, 1},
  {kConv00002, F::limit21, 1},
  {kConv00002, F::pluTextFlag, 1},
  {kConv00002, F::pluTextCount, 3},
  {kConv00002, F::pluTextLength3, 1500},
  {kConv00002, F::pluTextLength4, 1500},
  {kConv00002, F::pluLimit1, 9},
  {kConv00003, F::limit51, 1},
  {kConv00004, F::limit19, 1},
  {kConv00004, F::limit20, 0},
  {kConv00006, F::limit17, 1},
  {kConv00300, F::limit16, 5},
  {kConv00320, F::limit23, 1},
  {kConv00320, F::limit24, 1},
  {kConv00320, F::limit71, 249},
  {kConv00330, F::limit09, 50},
  {kConv00330, F::maxLogos, 100},
  {kConv00340, F::maxBarcodeFormats, 15},
  {kConv00340, F::limit06, 2},
  {kConv00340, F::barcodeTypeCount, 10},
  {kConv00340, F::logoLimit2, 1},
  {kConv00340, F::limit25, 3},
  {kConv00340, F::formatFlag1, 1},
  {kConv00340, F::limit38, 1},
  {kConv00350, F::barcodeTypeCount, 12},
  {kConv00350, F::limit52, 199},
  {kConv00350, F::limit53, 153},
  {kConv00350, F::limit54, 241},
  {kConv00350, F::limit56, 1},
  {kConv00400, F::pluTextCount, 4},
  {kConv00400, F::pluTextLength2, 2000},
  {kConv00400, F::pluTextLength3, 2000},
  {kConv00400, F::pluTextLength4, 2000},
  {kConv00400, F::pluTextLength5, 2000},
  {kConv00400, F::limit57, 1},
  {kConv00400, F::limit58, 1},
  {kConv00400, F::limit59, 50},
  {kConv00400, F::limit61, 1},
  {kConv00400, F::limit82, 1},
  {kConvP4000, F::barcodeTypeCount, 15},
  {kConvP4000, F::infoLabels, 1},
  {kConvP4000, F::packRunStore, 1},
  {kConvP4000, F::packRunDataNames, 1},
  {kConvP4000, F::maxCarcassRecords, 250},
  {kConvP4000, F::vouchers, 1},
  {kConvP5000, F::maxBarcodeFormats, 32},
  {kConvP5000, F::limit16, 7},
  {kConvP5000, F::emailAlerts, 1},
  {kConvP5000, F::limit66, 1},
  {kConvP5000, F::limit69, 6},
  {kConvP5000, F::limit70, 1},
  {kConvP5000, F::limit71, 9998},
  {kConvP5000, F::limit72, 50},
  {kConvP5000, F::totals, 1},
  {kConvP5000, F::maxPaymentKeys, 15},
  {kConvP5000, F::maxTraceabilitySchemes, 9},
  {kConvP5000, F::maxTraceabilityRecords, 9998},
  {kConvP5000, F::hourlyTotals, 1},
  {kConvP5200, F::limit10, 32},
  {kConvP5200, F::pluTextCount, 6},
  {kConvP5200, F::pluTextLength6, 2000},
  {kConvP5200, F::pluTextLength7, 2000},
  {kConvP5200, F::limit77, 3},
  {kConvP5200, F::limit78, 2},
  {kConvP5200, F::limit79, 8},
  {kConvP5200, F::limit80, 1},
  {kConvP5200, F::limit81, 5},
  {kConvP5200, F::limit82, 3},
  {kConvP5200, F::limit83, 1},
  {kConvP5200, F::limit84, 9},
  {kConvP5200, F::limit85, 2},
  {kConvP5200, F::limit86, 1},
  {kConvP5200, F::keyboards, 1},
  {kConvP5300, F::limit87, 1},
  {kConvP6000, F::pluTextLength1, 2000},
  {kConvP6000, F::limit52, 224},
  {kConvP6000, F::limit88, 1},
  {kConvP6000, F::limit89, 1},
  {kConvP6000, F::limit90, 68},
  {kConvP6000, F::limit91, 1},
  {kConvP6100, F::limit52, 226},
  {kConvP6200, F::limit52, 250},
  {kConvP6200, F::limit54, 250},
  {kConvP6200, F::limit55, 239},
  {kConvP6200, F::limit92, 1},
  {kConvP6400, F::pluDataPrintRecords, 1},
  {kConvP7000, F::limit95, 0},
  {kConvP7200, F::limit111, 1},
  {kConvP7200, F::packRunQuickChange, 1},
  {kConvP7200, F::limit113, 1},
  {kConvP7500, F::mixAndMatch, 1},
  {kConvP7600, F::limit81, 7},
  {kConvP7600, F::limit118, 1},
};

// HN-series output (actions 3, 4, 5, 8): set by Initialise from CConv_00340 on.
constexpr EditLimitChange kHNOutputOverrides[] = {
  {kConv00340, F::maxBarcodeFormats, 9},
  {kConv00340, F::barcodeTypeCount, 5},
  {kConv00340, F::logos, 0},
  {kConv00340, F::limit23, 0},
  {kConv00340, F::limit25, 4},
  {kConv00340, F::pluTextCount, 2},
  {kConv00340, F::pluTextLength2, 500},
  {kConv00340, F::pluTextLength3, 500},
  {kConv00340, F::pluTextLength4, 0},
  {kConv00340, F::maxLabelFormats, 15},
  {kConv00340, F::formatFlag1, 0},
  {kConv00340, F::limit38, 0},
  {kConv00340, F::maxDepartments, 9},
  {kConv00340, F::maxSalesMessages, 20},
  {kConv00340, F::maxScrollMessages, 99},
  {kConv00340, F::maxTaxRates, 3},
  {kConv00340, F::pluLimit1, 1},
  {kConv00340, F::maxStoredTares, 9},
  {kConv00340, F::pluLimit2, 1},
  {kConv00340, F::pluLimit3, 1},
  {kConv00340, F::maxGroups, 9},
  {kConv00340, F::limit50, 20},
  {kConv00340, F::limit51, 0},
  {kConv00340, F::maxOperators, 10},
  {kConv00340, F::maxPaymentKeys, 5},
  {kConv00340, F::limit82, 0},
  {kConv00340, F::nutrientData, 0},
  {kConv00340, F::maxPluNutrients, 99},
  {kConv00340, F::maxDiscounts, 10},
  {kConv00350, F::barcodeTypeCount, 12},
  {kConv00350, F::limit56, 0},
  {kConv00400, F::pluTextLength5, 0},
  {kConv00400, F::limit58, 0},
  {kConvP4000, F::barcodeTypeCount, 5},
  {kConvP4000, F::maxLogos, 0},
  {kConvP4000, F::infoLabels, 0},
  {kConvP4000, F::packRunStore, 0},
  {kConvP4000, F::packRunDataNames, 0},
  {kConvP4000, F::maxCarcassRecords, 10},
  {kConvP4000, F::vouchers, 0},
  {kConvP4100, F::maxOperators, 21},
  {kConvP5000, F::maxBarcodeFormats, 9},
  {kConvP5000, F::limit16, 5},
  {kConvP5000, F::maxLabelFormats, 15},
  {kConvP5000, F::emailAlerts, 0},
};

// LK-series output (actions 6, 9, 10, 11): set by Initialise from CConv_P7000 on.
constexpr EditLimitChange kLKOutputOverrides[] = {
  {kConvP7000, F::maxBarcodeFormats, 11},
  {kConvP7000, F::barcodeTypeCount, 14},
  {kConvP7000, F::maxLogos, 2},
  {kConvP7000, F::limit16, 5},
  {kConvP7000, F::pluTextCount, 2},
  {kConvP7000, F::pluTextLength1, 1500},
  {kConvP7000, F::pluTextLength2, 1500},
  {kConvP7000, F::pluTextLength3, 1500},
  {kConvP7000, F::pluTextLength4, 0},
  {kConvP7000, F::pluTextLength5, 0},
  {kConvP7000, F::pluTextLength6, 0},
  {kConvP7000, F::pluTextLength7, 0},
  {kConvP7000, F::pluTextLength8, 1500},
  {kConvP7000, F::maxLabelFormats, 15},
  {kConvP7000, F::limit38, 0},
  {kConvP7000, F::maxDepartments, 9},
  {kConvP7000, F::maxSalesMessages, 20},
  {kConvP7000, F::maxAddLabels, 1},
  {kConvP7000, F::limit42, 2},
  {kConvP7000, F::maxScrollMessages, 5},
  {kConvP7000, F::maxTaxRates, 3},
  {kConvP7000, F::pluLimit1, 1},
  {kConvP7000, F::maxStoredTares, 9},
  {kConvP7000, F::pluLimit3, 1},
  {kConvP7000, F::maxGroups, 9},
  {kConvP7000, F::limit50, 20},
  {kConvP7000, F::limit51, 0},
  {kConvP7000, F::limit58, 0},
  {kConvP7000, F::infoLabels, 0},
  {kConvP7000, F::maxOperators, 21},
  {kConvP7000, F::packRunStore, 0},
  {kConvP7000, F::packRunDataNames, 0},
  {kConvP7000, F::emailAlerts, 0},
  {kConvP7000, F::limit67, 1},
  {kConvP7000, F::limit68, 3},
  {kConvP7000, F::limit71, 99},
  {kConvP7000, F::maxPaymentKeys, 5},
  {kConvP7000, F::limit76, 0},
  {kConvP7000, F::limit77, 0},
  {kConvP7000, F::limit78, 8},
  {kConvP7000, F::limit79, 12},
  {kConvP7000, F::limit82, 0},
  {kConvP7000, F::nutrientData, 0},
  {kConvP7000, F::maxPluNutrients, 12},
  {kConvP7000, F::vouchers, 0},
  {kConvP7000, F::maxAssignments, 10},
  {kConvP7000, F::maxDiscounts, 10},
  {kConvP7000, F::promoBatches, 0},
  {kConvP7000, F::maxTraceabilitySchemes, 3},
  {kConvP7000, F::maxTraceabilityRecords, 99},
  {kConvP7000, F::machineLimit1, 1},
  {kConvP7000, F::machineLimit2, 4},
  {kConvP7000, F::machineLimit3, 10},
  {kConvP7000, F::hourlyTotals, 0},
  {kConvP7000, F::accountFiles, 0},
  {kConvP7000, F::totalsBatch, 0},
  {kConvP7200, F::maxLogos, 6},
  {kConvP7200, F::packRunQuickChange, 0},
  {kConvP7300, F::limit58, 1},
  {kConvP7300, F::nutrientData, 1},
  {kConvP7400, F::barcodeTypeCount, 15},
  {kConvP7400, F::limit51, 1},
  {kConvP7400, F::promoBatches, 1},
  {kConvP7500, F::mixAndMatch, 0},
  {kConvP7501, F::pluTextCount, 6},
  {kConvP7501, F::pluTextLength4, 1500},
  {kConvP7501, F::pluTextLength5, 1500},
  {kConvP7501, F::pluTextLength6, 1500},
  {kConvP7501, F::pluTextLength7, 1500},
  {kConvP7501, F::limit82, 3},
  {kConvP7700, F::infoLabels, 1},
};

// Tells at compile time whether the positions never step backwards. ApplyRowsOf finds its rows by
// binary search, which on an unordered table could miss some of them without any error at run
// time. Neighbours with the same position pass, since a generation usually has several rows.
template <std::size_t N>
constexpr bool InPositionOrder(const EditLimitChange (&rows)[N])
{
  // Starts at 1 because each row is compared with the one before it; a table of one row passes
  // without a comparison.
  for (std::size_t i = 1; i < N; ++i)
    if (rows[i - 1].chainPosition > rows[i].chainPosition)
      return false;
  return true;
}
// A new row has to go into its own generation's group, or the build stops here.
static_assert(InPositionOrder(kGenerationChanges));

// What the set-up gives (SetDefaultEditLimits) no generation changes: the
// generations' limits are worked out once for every set-up.
template <std::size_t N>
constexpr bool LeavesSetupFields(const EditLimitChange (&rows)[N])
{
  for (const EditLimitChange& row : rows)
    if (row.field == F::scaleType || row.field == F::versionIndex || row.field == F::labelWidth)
      return false;
  return true;
}
// GenerationEditLimits builds its kept records from an empty EditSetup and then writes scaleType
// and versionIndex over the copy it returns, so a generation row for either of them would be lost.
static_assert(LeavesSetupFields(kGenerationChanges));
// The override tables go through the same binary search and need the same order. They are not held
// to the set-up rule, because they are applied to the caller's record after the set-up values are
// in it, and nothing here keeps the result.
static_assert(InPositionOrder(kHNOutputOverrides));
static_assert(InPositionOrder(kLKOutputOverrides));

// The rows of one position, in table order: the tables run in position
// order, so a converter's making looks at its own rows only.
template <std::size_t N>
void ApplyRowsOf(EDIT_LIMITS& limits, const EditLimitChange (&rows)[N], int chainPosition)
{
  // Finds the first row whose position is not below chainPosition. Where a position has no rows,
  // as kConv00001 has none in kGenerationChanges, this is the first row of a later position or the
  // end, and the loop below does nothing.
  const EditLimitChange* row =
    std::lower_bound(std::begin(rows), std::end(rows), chainPosition,
                     [](const EditLimitChange& r, int position) { return r.chainPosition < position; });
  // The end test has to come before the position is read. If a field were listed twice for one
  // position, the later row would win.
  for (; row != std::end(rows) && row->chainPosition == chainPosition; ++row)
    SetEditLimit(limits, row->field, row->value);
}

} // namespace

const EditLimitFieldInfo* GetEditLimitFields() { return kFields; }

// The number is used as an index without a check, so field must be a real field;
// EditLimitField::count lies one past the last row.
const EditLimitFieldInfo& GetEditLimitField(EditLimitField field) { return kFields[static_cast<int>(field)]; }

// Reads a field known only by its number: the field table gives the offset and the width, and the
// value is widened to long. Signed fields keep their sign and the unsigned ones come back as zero
// or more.
long GetEditLimit(const EDIT_LIMITS& limits, EditLimitField field)
{
  const EditLimitFieldInfo& info = GetEditLimitField(field);
  // Offsets count bytes, so the record is addressed as bytes; unsigned char may be used to look
  // into an object of any type.
  const auto* at = reinterpret_cast<const unsigned char*>(&limits) + info.offset;
  switch (info.width) {
  case EditLimitWidth::s32: {
    edit_limits::s32 v;
    // Copying the bytes into a local of the right type avoids reading the record through a pointer
    // of another type.
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  case EditLimitWidth::u16: {
    edit_limits::u16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  // One-byte fields leave the switch and are read directly below, as a single byte needs no copy.
  case EditLimitWidth::u8:
    break;
  }
  return *at;
}

// The counterpart of GetEditLimit. It writes the bytes of the one field only, so neighbouring
// fields and padding keep what they had.
void SetEditLimit(EDIT_LIMITS& limits, EditLimitField field, long value)
{
  const EditLimitFieldInfo& info = GetEditLimitField(field);
  auto* at = reinterpret_cast<unsigned char*>(&limits) + info.offset;
  switch (info.width) {
  case EditLimitWidth::s32: {
    const auto v = static_cast<edit_limits::s32>(value);
    std::memcpy(at, &v, sizeof v);
    return;
  }
  case EditLimitWidth::u16: {
    // Only the low 16 bits are kept, so 70000 would be stored as 4464. The longest text lengths in
    // the tables, 2000, and the largest record counts, 9998, fit.
    const auto v = static_cast<edit_limits::u16>(value);
    std::memcpy(at, &v, sizeof v);
    return;
  }
  case EditLimitWidth::u8:
    break;
  }
  *at = static_cast<edit_limits::u8>(value);
}

EditSetup ReadEditSetup()
{
  EditSetup setup;
  setup.scaleType = RegGetScaleType();
  // The scale type has to be read first, because the editors' version index is looked up for that
  // scale type. The language member stays null here.
  setup.versionIndex = RegGetEditorVersionIndex(setup.scaleType);
  return setup;
}

void SetDefaultEditLimits(EDIT_LIMITS& limits)
{
  SetDefaultEditLimits(limits, ReadEditSetup());
}

// Rebuilds the whole record, so anything it held before is gone; generation changes and output
// overrides have to be applied afterwards.
void SetDefaultEditLimits(EDIT_LIMITS& limits, const EditSetup& setup)
{
  // Has to come before the rows below, which name only the fields that do not start at zero.
  // Clearing by bytes also covers the padding, and is allowed because the record holds nothing but
  // plain integers.
  std::memset(&limits, 0, sizeof limits);
  for (const EditLimitDefault& row : kDefaults)
    SetEditLimit(limits, row.field, row.value);
  limits.scaleType = setup.scaleType;
  limits.versionIndex = setup.versionIndex;
  // Multiplying before dividing keeps the fraction: factors of 3 and 2 give 9000, where dividing
  // first in whole numbers would give 6000. prResFactor2 must not be zero, and the result has to
  // fit 16 bits.
  limits.labelWidth = static_cast<edit_limits::u16>(prResFactor1 * 6000 / prResFactor2);
}

// Expects a record that already carries the changes of the earlier positions. The rows of
// kConv00400 raise pluTextCount to 4, for instance, but say nothing of logoLimit1, which keeps the
// 2 it got at kConv00002.
void ApplyGenerationLimitChanges(EDIT_LIMITS& limits, int chainPosition)
{
  ApplyRowsOf(limits, kGenerationChanges, chainPosition);
}

// Returns a copy, so a caller can apply its overrides without disturbing the kept records. The
// static array is filled on the first call, which C++ runs once even when several threads arrive
// together.
EDIT_LIMITS GenerationEditLimits(int chainPosition, const EditSetup& setup)
{
  // Every converter of every pass is made with them: kept per position.
  static const std::array<EDIT_LIMITS, kConvChainLength> kept = [] {
    std::array<EDIT_LIMITS, kConvChainLength> all{};
    EDIT_LIMITS limits;
    SetDefaultEditLimits(limits, EditSetup{});
    // One record is carried through all positions and copied after each, so every entry includes
    // the changes before it. pluTextCount starts at 1, becomes 3 at kConv00002, 4 at kConv00400
    // and 6 at kConvP5200; the entry for kConv00300 therefore holds 3.
    for (int position = kConv00001; position < kConvChainLength; ++position) {
      ApplyGenerationLimitChanges(limits, position);
      all[static_cast<std::size_t>(position)] = limits;
    }
    return all;
  }();
  EDIT_LIMITS limits;
  // A position before the chain gets the bare defaults, and one past its end gets the last
  // generation's limits, so the array is never indexed outside its range.
  if (chainPosition < kConv00001)
    SetDefaultEditLimits(limits, EditSetup{});
  else
    limits = kept[static_cast<std::size_t>(std::min<int>(chainPosition, kConvChainLength - 1))];
  // The kept records were built with zeros for these two, so the caller's values go in on every
  // call.
  limits.scaleType = setup.scaleType;
  limits.versionIndex = setup.versionIndex;
  return limits;
}

// Has to agree with the rows of kActions in ConversionRules.cpp that are written in kHN. Action 10
// reads that family but writes kLK, so it belongs to the function below.
bool ActionWritesHNSeries(int action) { return action == 3 || action == 4 || action == 5 || action == 8; }

bool ActionWritesLKSeries(int action) { return action == 6 || action == 9 || action == 10 || action == 11; }

// Replays the override rows of each position up to chainPosition, so a later row can take back an
// earlier one: for LK output limit58 becomes 0 at kConvP7000 and 1 again from kConvP7300. A chain
// position below a table's first row leaves the limits as they are.
void ApplyOutputLimitOverrides(EDIT_LIMITS& limits, int chainPosition, int action)
{
  // No action is in both lists, so at most one of the two tables is used in a call.
  const bool hn = ActionWritesHNSeries(action);
  const bool lk = ActionWritesLKSeries(action);
  if (!hn && !lk)
    return;
  for (int position = kConv00001; position <= chainPosition && position < kConvChainLength; ++position) {
    if (hn)
      ApplyRowsOf(limits, kHNOutputOverrides, position);
    if (lk)
      ApplyRowsOf(limits, kLKOutputOverrides, position);
  }
}

EDIT_LIMITS ComputeEditLimits(int chainPosition, int action)
{
  // The generation changes must all be in before the overrides, because the overrides have the
  // last word. For action 4 at kConvP5200 the generations bring pluTextCount to 6 and the HN row
  // of kConv00340 then sets it to 2; mixing the two position by position would leave 6.
  EDIT_LIMITS limits = GenerationEditLimits(chainPosition, ReadEditSetup());
  ApplyOutputLimitOverrides(limits, chainPosition, action);
  return limits;
}
