// The rules of a flexible nutrition panel, without windows: the amount codes
// (a negative amount is a mark such as "Trace" instead of a value), how a
// mark is shown, how the amount per standard measure follows from the amount
// per serving, and when the scale calculates the servings per container.
#pragma once
#include "convert/system/EditorNutrient.h"
#include "platform/types/WinTypes.h"

#include <span>
#include <string>

namespace flexnutri {

// Amount codes: 0 a plain value, below 0 a mark.
enum AmountCode : int { kValue = 0, kLessThan = -1, kLessSign = -2, kTrace = -3, kNil = -4 };

// The entries of the amount type list, in list order. Entry 0 shows the
// nutrient's unit name instead of a text of its own.
struct AmountType {
  int code;
  const char* key; // category 18; null: the literal is shown as it is
  UINT textId;
  const char* literal;
};
std::span<const AmountType> AmountTypes();
// The list text of entry; unitName for entry 0.
std::string AmountTypeText(const AmountType& type, const std::string& unitName);

// Units of the serving size and the standard measure.
enum Units : int { kGrams = 0, kMillilitres = 1, kNoUnits = 2 };

// A mark as the grid shows it: "Nil", "Trace", or "<" and amount in the
// row's decimal places ("<  0.1" for amount 1 with one decimal place).
std::string FormatMark(int code, int amount, int decimals);

// The set-up a standard amount is calculated from.
struct Measures {
  int servingSize = 0;
  int servingUnits = kGrams;
  int standardMeasure = 0;
  int standardUnits = kGrams;
};

// A calculated amount per standard measure.
struct StandardAmount {
  enum Kind { kEmpty, kError, kAmount, kMark } kind = kEmpty;
  int value = 0; // the amount, or the amount shown after a "<" mark
  int code = 0;  // the mark's code for kMark
};
// perServing: the amount per serving as the record holds it (a value, or a
// negative code).
StandardAmount CalcStandardAmount(int perServing, const Measures& measures);
// What the record keeps of it: the value, the mark's code, or 0 when nothing
// could be calculated.
int StoredStandardAmount(const StandardAmount& amount);

// Whether the scale calculates the servings per container on choosing
// servingUnits: "None" for records that are not weighed, "g" for weighed ones.
bool CalculatesServings(bool weighed, int servingUnits);

// A nutrient definition as the grid shows its amounts: the unit name
// ("%RDA" when amounts are a share of the daily amount) and the decimal
// places (none for %RDA).
std::string UnitName(const sysdata::JUST_NUTRI& nutrient);
int AmountDecimals(const sysdata::JUST_NUTRI& nutrient);

// Amounts are kept as signed 16-bit values in unsigned record fields.
inline int AmountOf(WORD field)
{
  return static_cast<short>(field);
}
inline WORD FieldOf(int amount)
{
  return static_cast<WORD>(static_cast<short>(amount));
}

} // namespace flexnutri
