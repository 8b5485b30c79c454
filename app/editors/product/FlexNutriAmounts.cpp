/*
 * Turns amount codes, measures and nutrient definitions into the texts, units and figures that a
 * nutrition grid shows and a record keeps. Negative amounts pass through as marks:
 * CalcStandardAmount hands the code on with a scaled bound, FormatMark draws it and
 * StoredStandardAmount gives the code back. The functions keep no state and need no order of
 * calls.
 */
#include "app/editors/product/FlexNutriAmounts.h"

#include "core/app/AppCore.h"

#include <cstdio>

namespace flexnutri {

namespace {

constexpr AmountType kAmountTypes[] = {
  {kValue, nullptr, 0, ""},
  {kLessThan, "lessThan", 7727, "Less Than"},
  {kLessSign, nullptr, 0, "<"},
  {kTrace, "trace", 7728, "Trace"},
  {kNil, "nil", 7729, "Nil"},
};

// Unit names of the nutrient definitions by unit code; "µg" is the micro
// sign of the scale's Latin code page, as the grid draws it.
constexpr const char* kUnitNames[] = {"g", "mg", "\xB5g", "kJ", "kcal", "IU"};

// The highest amount a cell holds.
constexpr int kMaxAmount = 9999;

} // namespace

std::span<const AmountType> AmountTypes()
{
  return kAmountTypes;
}

std::string AmountTypeText(const AmountType& type, const std::string& unitName)
{
  if (type.code == kValue)
    return unitName;
  return type.key ? GetLangString(18, type.key, type.textId) : type.literal;
}

std::string FormatMark(int code, int amount, int decimals)
{
  if (code == kNil)
    return GetLangString(18, "nil", 7729);
  if (code == kTrace)
    return GetLangString(18, "trace", 7728);
  char digits[32];
  // Precision decimals + 1 pads with zeros so that a digit stands before the point: amount 1 with
  // two decimals becomes " 001", then " 0.01".
  std::snprintf(digits, sizeof digits, "%*.*ld", 4, decimals + 1, static_cast<long>(amount));
  std::string text = digits;
  if (decimals > 0)
    text.insert(text.size() - static_cast<std::size_t>(decimals), 1, '.');
  return "<" + text;
}

StandardAmount CalcStandardAmount(int perServing, const Measures& measures)
{
  if (measures.standardMeasure == 0)
    return {StandardAmount::kEmpty, 0, 0};
  if (measures.servingSize == 0 || measures.servingUnits != measures.standardUnits)
    return {StandardAmount::kError, 0, 0};
  // The ratio is held in whole thousandths, cut off: 100 per 30 gives 3333. An amount of 12 then
  // gives (39996 + 500) / 1000 = 40.
  const long ratio = static_cast<long>(measures.standardMeasure) * 1000 / measures.servingSize;
  // A mark has no figure to scale, so a single step is scaled and rounded up: ratio 3333 gives
  // (3333 + 999) / 1000 = 4.
  if (perServing < 0)
    return {StandardAmount::kMark, static_cast<int>((ratio + 999) / 1000), perServing};
  const long value = (ratio * perServing + 500) / 1000;
  if (value > kMaxAmount)
    return {StandardAmount::kError, 0, 0};
  return {StandardAmount::kAmount, static_cast<int>(value), 0};
}

int StoredStandardAmount(const StandardAmount& amount)
{
  switch (amount.kind) {
  case StandardAmount::kAmount: return amount.value;
  // The mark stays a mark: its shown amount is only the scaled bound.
  case StandardAmount::kMark: return amount.code;
  default: return 0;
  }
}

bool CalculatesServings(bool weighed, int servingUnits)
{
  return weighed ? servingUnits == kGrams : servingUnits == kNoUnits;
}

std::string UnitName(const sysdata::JUST_NUTRI& nutrient)
{
  if (nutrient.relativeValue != 0)
    return "%RDA";
  return nutrient.unitsCode < std::size(kUnitNames) ? kUnitNames[nutrient.unitsCode] : "";
}

int AmountDecimals(const sysdata::JUST_NUTRI& nutrient)
{
  return nutrient.relativeValue != 0 ? 0 : nutrient.decimalPlaces;
}

} // namespace flexnutri
