// What the record page may offer, as data: the editor limits it reads (under
// their meaning, taken from the generation's EDIT_LIMITS), the new-PLU
// template switches, the price type list, and per field the range and the
// conditions that enable it. The page only applies these tables.
#pragma once
#include "app/editors/product/PriceControls.h"
#include "convert/framework/EditLimits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plurecord {

// Controls of the record page (objectNames "IDC_<number>").
enum Control : int {
  kPriceBase = 1112,
  kPriceType = 1114,
  kGroup = 1326,
  kPrice = 1139,
  kPriceMultiple = 1467,
  kTax1 = 1124,
  kTax2 = 1325,
  kLogoType = 1543,
  kLogoReference = 1551,
  kCarcass = 1166,
  kLabelFormat = 1164,
  kInfoLabel = 1583,
  kTare = 1105,
  kNetWeight = 1106,
  kProportionalTare = 1107,
  kSalesText1 = 1231,
  kSalesText2 = 1232,
  kNutriPanel = 1288,
  kKeyboard = 1634,
  kQuantity = 1108,
};

// The limits the page uses, read from the generation's record.
struct RecordLimits {
  int maxGroup = 0;
  bool groupsAllowed = false;
  bool priceMultipleAllowed = false;
  bool priceBaseAllowed = false;
  int maxTax = 0;
  int taxRefCount = 0;
  bool pluLogosAllowed = false;
  int logoCount = 0;
  bool carcassAllowed = false;
  bool traceabilityAllowed = false;
  int maxLabelFormat = 0;
  bool infoLabelsAllowed = false;
  int maxTare = 0;
  int maxSalesText = 0;
  int salesTextCount = 0;
  bool nutriPanelAllowed = false;
  bool flexibleNutrition = false;
  bool combinedPanelAllowed = false;
  int defaultNutriFormat = 0;
  bool keyboardIdAllowed = false;
  bool extendedPriceTypes = false;
  int priceTypeCount = 0;
  bool zeroMultipleAllowed = false;
};
RecordLimits ReadRecordLimits(const EDIT_LIMITS& limits);

// The new-PLU template's switches the page follows.
enum Switch : int {
  kSwGroup,
  kSwPriceType,
  kSwPrice,
  kSwPriceMultiple,
  kSwPriceBase,
  kSwTax1,
  kSwTax2,
  kSwLogos,
  kSwCarcass,
  kSwLabelFormat,
  kSwInfoLabels,
  kSwTare,
  kSwNetWeight,
  kSwProportionalTare,
  kSwSalesText1,
  kSwSalesText2,
  kSwNutriPanel,
  kSwQuantity,
  kSwNone,
  kSwitchCount = kSwNone
};
struct TemplateSwitches {
  bool on[kSwitchCount] = {};
  bool operator[](Switch s) const { return s == kSwNone || on[s]; }
};
// The switches the new-PLU template holds for the scale type and the
// generation of limits; a switch whose limit the generation lacks is off.
TemplateSwitches ReadTemplateSwitches(const EDIT_LIMITS& limits, int scaleType);

// ---- Price type list ------------------------------------------------------------
// The product types the list offers, in list order.
std::vector<int> OfferedProductTypes(const RecordLimits& limits);
using priceblock::PositionOfProductType;
using priceblock::ProductTypeOfPosition;

// ---- Enabling -------------------------------------------------------------------
// What the enable rules look at besides limits and switches.
struct RecordState {
  int productType = 0; // of the list position (0, 1, 3, 4, 5, 6)
  bool negativePrice = false;
  int logoType = 0;
};
bool IsEnabled(int control, const RecordLimits& limits, const TemplateSwitches& switches, const RecordState& state);
// The controls the rules decide, in form order.
const std::vector<int>& RuledControls();
// Price type, price, price multiple and price base: the view sets these.
bool IsPriceBlockControl(int control);

// ---- Ranges ---------------------------------------------------------------------
struct FieldRange {
  std::int64_t minimum;
  std::int64_t maximum;
  int decimals;         // -1: none set here
  bool checkOnLeaving;  // reported as soon as the edit loses the focus
  bool checkOnPageExit; // a failure keeps the page active
};
// The range of a numeric field other than price and multiple; false for
// those and for lists.
bool RangeOf(int control, const RecordLimits& limits, FieldRange& range);

// Price multiple 0 is stored as 1, but for non-weighed records of
// generations that allow a zero multiple.
int CheckedMultiple(int multiple, int productType, const RecordLimits& limits);

} // namespace plurecord
