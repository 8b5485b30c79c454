// What the label form offers for a generation, as data: the field usages a
// format may hold, the reference kinds of a field and the parameter each
// kind gives, the rotations of a field, the fonts, and the format list's
// texts.
#pragma once
#include "platform/types/WinTypes.h"

#include <string>
#include <vector>

namespace labelform {

// The generation's limits the form follows.
struct FormLimits {
  int maxBarcodeFormat = 9;
  int barcodeRefClass = 5;
  int maxFieldUsage = 27;
  int logoRefClass = 1;
  int pluTextCount = 1;
  int text1Length = 1500;
  int text2Length = 0;
  int text3Length = 0;
  int text3AltLength = 0;
  int maxLabelFormat = 103;
  int maxSalesText = 99;
  int salesMessageCount = 2;
  bool flexibleNutrition = false;
  int maxNutrient = 0;
  int logoRefKinds = 5;
  int backCalcOptions = 1;
  int weightItemOptions = 1;
};
FormLimits ReadFormLimits(int versionIndex, int scaleType);

// The most formats a document holds.
inline constexpr int kMaxFormats = 104;
// Formats from this number on are nutrition panels (unless the generation
// has flexible nutrition).
inline constexpr int kFirstNutritionFormat = 100;

// A format numbered above the ordinary range holds a nutrition panel.
bool IsNutritionFormat(int number, const FormLimits& limits);
// The usages a format may be given, unsorted.
std::vector<int> UsageCodes(const FormLimits& limits, bool nutritionFormat);

// ---- Reference kinds ------------------------------------------------------------
// The reference kind that lets the parameter be typed.
inline constexpr int kKindReference = 500;
inline constexpr int kKindPluDefined = 501;

struct ReferenceKind {
  const char* key;
  UINT textId;
  int data;
};
int ReferenceClass(int usage, int parameter, const FormLimits& limits);
std::vector<ReferenceKind> ReferenceKinds(int referenceClass, const FormLimits& limits);
// The class's first kind is applied as soon as the list is filled.
bool AppliesAtOnce(int referenceClass);
// The kind a field of this usage and parameter shows as selected.
int ReferenceValue(int usage, int parameter, int referenceClass);

// The parameter a kind gives the selected field, and the parameter edit's range.
struct ParameterRule {
  int minimum;
  int maximum;
  int value;
};
ParameterRule ParameterForKind(int usage, int kind, int parameter, const FormLimits& limits);

// ---- Rotations and fonts ------------------------------------------------------------
inline constexpr int kBlankRotation = -1;
struct RotationEntry {
  const char* text;
  int code;
};
std::vector<RotationEntry> RotationList(int usage);
// What the blank entry stores.
int BlankRotation(int usage);
// The font list's characters, in list order.
inline constexpr const char* kFontChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWX";
// Usages printed without a font of their own.
bool HasFont(int usage);

// ---- Format list ----------------------------------------------------------------------
// The list text of a format: its description, or a made-up one with the number.
std::string FormatListText(int number, const std::string& description);

} // namespace labelform
