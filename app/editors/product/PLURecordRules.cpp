/*
 * Turns the generation's numeric limits and the new-PLU template into answers about single fields:
 * whether a control is enabled and which range it takes. ReadRecordLimits and ReadTemplateSwitches
 * produce plain values, which the caller keeps and passes back to IsEnabled together with the
 * current record state. The decisions come from constant tables and a switch, so the functions
 * hold no state between calls. Questions about the price type list and the price multiple are
 * handed on to priceblock.
 */
#include "app/editors/product/PLURecordRules.h"

#include "app/editors/setup/PLUTemplate.h"

#include <algorithm>

namespace plurecord {

// Counts and maxima are copied as they are, while allowances become true for any nonzero limit.
RecordLimits ReadRecordLimits(const EDIT_LIMITS& l)
{
  // The limits record names some fields by their old use; these are their
  // meanings for the product editor.
  RecordLimits r;
  r.maxGroup = l.maxGroups;
  r.groupsAllowed = l.limit15 != 0;
  r.priceMultipleAllowed = l.limit22 != 0;
  r.priceBaseAllowed = l.limit115 != 0;
  r.maxTax = l.maxTaxRates;
  r.taxRefCount = l.pluLimit1;
  r.pluLogosAllowed = l.formatFlag1 != 0;
  r.logoCount = l.maxLogos;
  r.carcassAllowed = l.limit116 != 0;
  r.traceabilityAllowed = l.limit23 != 0;
  r.maxLabelFormat = l.maxLabelFormats;
  r.infoLabelsAllowed = l.infoLabels != 0;
  r.maxTare = l.maxStoredTares;
  r.maxSalesText = l.maxSalesMessages;
  r.salesTextCount = l.pluLimit3;
  r.nutriPanelAllowed = l.logoLimit1 != 0;
  r.flexibleNutrition = l.limit57 != 0;
  r.combinedPanelAllowed = l.limit58 != 0;
  r.defaultNutriFormat = l.maxPluNutrients;
  // Either of the two limits is enough to offer the keyboard field.
  r.keyboardIdAllowed = l.limit77 != 0 || l.limit79 != 0;
  r.extendedPriceTypes = l.limit80 != 0;
  r.priceTypeCount = l.limit81;
  r.zeroMultipleAllowed = l.limit118 != 0;
  return r;
}

namespace {

// A switch: its key in the new-PLU template.
struct SwitchRow {
  Switch id;
  const char* key;
};
// For rows that no limit restricts; the table needs a function in each row because IsEnabled calls
// it without a null test.
bool Always(const RecordLimits&) { return true; }
// The count opens the fields in order: with a taxRefCount of 1 the first tax field is allowed and
// TwoTaxes still refuses the second.
bool OneTax(const RecordLimits& l) { return l.taxRefCount >= 1; }
bool TwoTaxes(const RecordLimits& l) { return l.taxRefCount >= 2; }
bool OneSalesText(const RecordLimits& l) { return l.salesTextCount >= 1; }
bool TwoSalesTexts(const RecordLimits& l) { return l.salesTextCount >= 2; }
bool Multiple(const RecordLimits& l) { return l.priceMultipleAllowed; }
bool Logos(const RecordLimits& l) { return l.pluLogosAllowed; }
bool Carcass(const RecordLimits& l) { return l.carcassAllowed; }
bool InfoLabels(const RecordLimits& l) { return l.infoLabelsAllowed; }
bool Litres(const RecordLimits& l) { return l.priceTypeCount >= 6; }

// kSwNone has no row because TemplateSwitches::on has no slot for it; writing one would run past
// the array.
constexpr SwitchRow kSwitches[] = {
  {kSwLabelFormat, "Label Format"},
  {kSwTax1, "Tax Ref"},
  {kSwTax2, "Tax Ref 2"},
  {kSwGroup, "Group Number"},
  {kSwPriceType, "Price Type"},
  {kSwPrice, "Price"},
  {kSwPriceMultiple, "Price Mutliple"},
  {kSwPriceBase, "Price Base"},
  {kSwTare, "Tare Ref"},
  {kSwNetWeight, "Net Weight"},
  {kSwProportionalTare, "Proportional Tare"},
  {kSwSalesText1, "Sales Text 1"},
  {kSwSalesText2, "Sales Text 2"},
  {kSwCarcass, "Carcass"},
  {kSwNutriPanel, "Nutripanel"},
  {kSwLogos, "PLU Logos"},
  {kSwInfoLabels, "Info Labels"},
  {kSwQuantity, "Quantity"},
};

// Product types as bits.
constexpr unsigned kAllTypes = 0x7F;
// Sets one bit per listed type, so Types({1, 2, 3}) gives 2 + 4 + 8 = 14. A type must be smaller
// than the bit width of unsigned, or the shift is undefined.
constexpr unsigned Types(std::initializer_list<int> types)
{
  unsigned mask = 0;
  for (int type : types)
    mask |= 1u << type;
  return mask;
}

// A field: the template switch, the limit, the product types and whether a
// negative price disables it.
struct EnableRow {
  int control;
  Switch sw;
  bool (*allowed)(const RecordLimits&);
  unsigned types;
  bool needsPositivePrice;
};
bool Groups(const RecordLimits& l) { return l.groupsAllowed; }
bool NutriPanel(const RecordLimits& l) { return l.nutriPanelAllowed; }
bool Keyboard(const RecordLimits& l) { return l.keyboardIdAllowed; }

// Each control has one row, since IsEnabled stops at the first match. The row order is also the
// order RuledControls returns. The keyboard row uses kSwNone, which always reads as on, so its
// limit alone decides.
const EnableRow kEnableRows[] = {
  {kGroup, kSwGroup, Groups, kAllTypes, false},
  {kPriceType, kSwPriceType, Always, kAllTypes, false},
  {kPrice, kSwPrice, Always, kAllTypes, false},
  {kPriceMultiple, kSwPriceMultiple, Multiple, Types({1, 2, 3}), true},
  {kPriceBase, kSwPriceBase, Always, Types({0, 5}), false},
  {kTax1, kSwTax1, OneTax, kAllTypes, false},
  {kTax2, kSwTax2, TwoTaxes, kAllTypes, false},
  {kLogoType, kSwLogos, Logos, kAllTypes, false},
  {kLogoReference, kSwLogos, Logos, kAllTypes, false},
  {kCarcass, kSwCarcass, Carcass, kAllTypes, false},
  {kLabelFormat, kSwLabelFormat, Always, kAllTypes, false},
  {kInfoLabel, kSwInfoLabels, InfoLabels, kAllTypes, false},
  {kTare, kSwTare, Always, Types({0, 1, 2, 4}), true},
  {kNetWeight, kSwNetWeight, Always, Types({1, 2, 3}), true},
  {kProportionalTare, kSwProportionalTare, Always, Types({0, 1, 2, 4}), true},
  {kSalesText1, kSwSalesText1, OneSalesText, kAllTypes, false},
  {kSalesText2, kSwSalesText2, TwoSalesTexts, kAllTypes, false},
  {kNutriPanel, kSwNutriPanel, NutriPanel, kAllTypes, false},
  {kKeyboard, kSwNone, Keyboard, kAllTypes, false},
  {kQuantity, kSwQuantity, Litres, Types({6}), true},
};

} // namespace

TemplateSwitches ReadTemplateSwitches(const EDIT_LIMITS& limits, int scaleType)
{
  const CPLUTemplate::Values values = CPLUTemplate::ReadSwitches(limits, scaleType);
  TemplateSwitches switches;
  // The slots start as false, so a switch added to the enum without a row here stays off and
  // disables the fields that depend on it.
  for (const SwitchRow& row : kSwitches)
    switches.on[row.id] = CPLUTemplate::SwitchOn(values, row.key);
  return switches;
}

std::vector<int> OfferedProductTypes(const RecordLimits& limits)
{
  return priceblock::OfferedProductTypes(limits.extendedPriceTypes, limits.priceTypeCount);
}

// All conditions of the control's row must hold; the first that fails disables it.
bool IsEnabled(int control, const RecordLimits& limits, const TemplateSwitches& switches, const RecordState& state)
{
  for (const EnableRow& row : kEnableRows) {
    if (row.control != control)
      continue;
    if (!switches[row.sw] || !row.allowed(limits))
      return false;
    // With product type 3 the tested bit is 8: the tare mask 1 + 2 + 4 + 16 = 23 lacks it, so tare
    // is disabled, while the net weight mask 14 contains it.
    if (!(row.types & (1u << state.productType)))
      return false;
    if (row.needsPositivePrice && state.negativePrice)
      return false;
    // The logo reference shares its row conditions with the logo type, but additionally depends on
    // the type chosen, which a table row cannot express.
    if (control == kLogoReference)
      return state.logoType == 2 || state.logoType == 3;
    return true;
  }
  // A control without a row is not governed by these rules and counts as enabled.
  return true;
}

const std::vector<int>& RuledControls()
{
  // Built from the table on the first call and kept until the program ends, so callers may hold
  // the reference.
  static const std::vector<int> controls = [] {
    std::vector<int> ids;
    for (const EnableRow& row : kEnableRows)
      ids.push_back(row.control);
    return ids;
  }();
  return controls;
}

bool IsPriceBlockControl(int control)
{
  return control == kPriceType || control == kPrice || control == kPriceMultiple || control == kPriceBase;
}

// When the result is false, range is left untouched, so the caller must not read it.
bool RangeOf(int control, const RecordLimits& l, FieldRange& range)
{
  switch (control) {
  case kGroup: range = {0, l.maxGroup, 0, true, true}; return true;
  case kTax1:
  case kTax2: range = {0, l.maxTax, 0, true, true}; return true;
  // References count from 0: 10 logos give 0 to 9. The lower bound of 0 keeps a count of 0 from
  // producing a maximum of -1.
  case kLogoReference: range = {0, std::max(0, l.logoCount - 1), 0, true, true}; return true;
  case kLabelFormat: range = {0, l.maxLabelFormat, 0, true, true}; return true;
  case kInfoLabel: range = {0, 50, 0, true, true}; return true;
  case kTare: range = {0, l.maxTare, 0, true, true}; return true;
  case kSalesText1:
  case kSalesText2: range = {0, l.maxSalesText, 0, true, true}; return true;
  // Both check flags are off for the weights, unlike the keyboard and quantity fields, which are
  // checked on leaving but do not hold the page.
  case kNetWeight: range = {0, 9999, 0, false, false}; return true;
  case kProportionalTare: range = {0, 9999, 2, false, false}; return true;
  case kKeyboard: range = {0, 999999, 0, true, false}; return true;
  case kQuantity: range = {0, 65000, 3, true, false}; return true;
  default: return false;
  }
}

int CheckedMultiple(int multiple, int productType, const RecordLimits& limits)
{
  return priceblock::CheckedMultiple(multiple, productType, limits.zeroMultipleAllowed);
}

} // namespace plurecord
