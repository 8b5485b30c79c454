// The label form's lists as tables.
#include "app/designers/label/LabelInputRules.h"

#include "app/designers/label/FieldUsage.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace labelform {

namespace {

constexpr int kUsageBarcode = 10;
constexpr int kUsageWeightItems = 8;
constexpr int kUsageNutrient = 73;
constexpr int kUsageText4 = 74;

// A class's kinds: the rows of one of the tables below, and whether the
// first is applied when the list is filled.
constexpr ReferenceKind kReference[] = {{"reference", 6885, kKindReference}};
constexpr ReferenceKind kPluOrReference[] = {{"pluDefined", 6884, kKindPluDefined},
                                             {"reference", 6885, kKindReference}};
constexpr ReferenceKind kReferenceOrLogo[] = {
  {"reference", 6885, kKindReference}, {"pluDefined", 6884, 255}, {"safeHandling", 6883, 254}};
constexpr ReferenceKind kSafeHandling[] = {{"safeHandling", 6883, 254}};
constexpr ReferenceKind kPluDefined[] = {{"pluDefined", 6884, kKindPluDefined}};
constexpr ReferenceKind kLargeNutri[] = {{"largeNutri", 6889, 253}};
constexpr ReferenceKind kSmallNutri[] = {{"smallNutri", 6888, 252}};
constexpr ReferenceKind kUnitPriceOptions[] = {
  {"default", 6896, 0},     {"backCalc1Dp", 6897, 1},  {"backCalc2Dp", 6898, 2},
  {"backCalc3Dp", 6899, 3}, {"backCalc4Dp", 6900, 4},  {"backCalc100g", 6901, 5},
  {"pricePaid", 6902, 6},   {"noPromo", 6903, 7},      {"altCurrency", 6904, 8},
};
constexpr ReferenceKind kWeightOptions[] = {{"default", 6896, 0}, {"wtNetItems", 6825, 1}};
constexpr ReferenceKind kLogoKinds[] = {
  {"reference", 6885, kKindReference}, {"pluDefined", 6884, 255}, {"safeHandling", 6883, 254},
  {"largeNutri", 6889, 253},           {"smallNutri", 6888, 252}, {"tracScheme", 6893, 251},
};

// How many of a table's rows the generation offers.
enum class Count { All, BackCalc, WeightItems, LogoKinds };

struct ClassRow {
  int referenceClass;
  const ReferenceKind* kinds;
  int size;
  Count count;
  bool atOnce;
};
template <std::size_t N>
constexpr ClassRow Row(int referenceClass, const ReferenceKind (&kinds)[N], Count count, bool atOnce)
{
  return {referenceClass, kinds, static_cast<int>(N), count, atOnce};
}
constexpr ClassRow kClasses[] = {
  Row(1, kReference, Count::All, true),
  Row(2, kPluOrReference, Count::All, false),
  Row(3, kReferenceOrLogo, Count::All, false),
  Row(4, kSafeHandling, Count::All, true),
  Row(5, kPluDefined, Count::All, true),
  Row(6, kLargeNutri, Count::All, false),
  Row(7, kSmallNutri, Count::All, false),
  Row(8, kUnitPriceOptions, Count::BackCalc, false),
  Row(9, kWeightOptions, Count::WeightItems, false),
  Row(10, kLogoKinds, Count::LogoKinds, false),
};

const ClassRow* FindClass(int referenceClass)
{
  for (const ClassRow& row : kClasses)
    if (row.referenceClass == referenceClass)
      return &row;
  return nullptr;
}

constexpr RotationEntry kRotations[] = {{"  0\xC2\xB0", 0}, {" 90\xC2\xB0", 1}, {"180\xC2\xB0", 2}, {"270\xC2\xB0", 3}};
constexpr RotationEntry kBlank = {"    ", kBlankRotation};

} // namespace

FormLimits ReadFormLimits(int versionIndex, int scaleType)
{
  FormLimits limits;
  EDIT_LIMITS l{};
  if (!CFileConvert(versionIndex, scaleType).GetEditorLimits(&l))
    return limits;
  // The record names these fields by their old use.
  limits.maxBarcodeFormat = l.maxBarcodeFormats;
  limits.barcodeRefClass = l.limit06;
  limits.maxFieldUsage = l.limit10;
  limits.logoRefClass = l.limit25;
  limits.pluTextCount = l.pluTextCount;
  limits.text1Length = l.pluTextLength2;
  limits.text2Length = l.pluTextLength3;
  limits.text3Length = l.pluTextLength4;
  limits.text3AltLength = l.pluTextLength8;
  limits.maxLabelFormat = l.maxLabelFormats;
  limits.maxSalesText = l.maxSalesMessages;
  limits.salesMessageCount = l.maxAddLabels;
  limits.flexibleNutrition = l.limit57 != 0;
  limits.maxNutrient = l.limit59;
  limits.logoRefKinds = l.limit69;
  limits.backCalcOptions = l.limit84;
  limits.weightItemOptions = l.limit85;
  return limits;
}

bool IsNutritionFormat(int number, const FormLimits& limits)
{
  return number > limits.maxLabelFormat && !limits.flexibleNutrition;
}

std::vector<int> UsageCodes(const FormLimits& limits, bool nutritionFormat)
{
  std::vector<int> usages;
  if (nutritionFormat) {
    for (int usage = 51; usage <= 72; ++usage)
      usages.push_back(usage);
    usages.push_back(labelusage::kLogo);
    return usages;
  }
  if (limits.text1Length > 0)
    usages.push_back(labelusage::kText1);
  if (limits.text2Length > 0)
    usages.push_back(labelusage::kText2);
  if (limits.text3Length > 0 || limits.text3AltLength > 0)
    usages.push_back(labelusage::kText3);
  for (int usage = 4; usage <= limits.maxFieldUsage; ++usage) {
    // 12 and 13 are old legends and 28 the cross: not offered for new fields.
    if (usage == 12 || usage == 13 || usage == 28)
      continue;
    if (usage == 15 && limits.salesMessageCount != 2)
      continue;
    usages.push_back(usage);
  }
  if (limits.flexibleNutrition) {
    if (limits.pluTextCount > 2)
      usages.push_back(kUsageText4);
    usages.push_back(kUsageNutrient);
  }
  return usages;
}

int ReferenceClass(int usage, int parameter, const FormLimits& limits)
{
  switch (usage) {
  case kUsageBarcode: return limits.barcodeRefClass;
  case labelusage::kLogo:
    if (limits.flexibleNutrition)
      return 10;
    return parameter == 253 ? 6 : parameter == 252 ? 7 : limits.logoRefClass;
  case 7:
  case 22:
  case 29: return 8;
  case kUsageWeightItems: return 9;
  default: return 1;
  }
}

std::vector<ReferenceKind> ReferenceKinds(int referenceClass, const FormLimits& limits)
{
  const ClassRow* row = FindClass(referenceClass);
  if (!row)
    return {};
  int count = row->size;
  switch (row->count) {
  case Count::All: break;
  case Count::BackCalc: count = limits.backCalcOptions; break;
  case Count::WeightItems: count = limits.weightItemOptions; break;
  case Count::LogoKinds: count = limits.logoRefKinds; break;
  }
  count = std::clamp(count, 0, row->size);
  return {row->kinds, row->kinds + count};
}

bool AppliesAtOnce(int referenceClass)
{
  const ClassRow* row = FindClass(referenceClass);
  return row && row->atOnce;
}

int ReferenceValue(int usage, int parameter, int referenceClass)
{
  if (usage == kUsageBarcode)
    return parameter == 0 ? kKindPluDefined : kKindReference;
  if (referenceClass == 1)
    return kKindReference;
  return parameter;
}

ParameterRule ParameterForKind(int usage, int kind, int parameter, const FormLimits& limits)
{
  switch (usage) {
  case kUsageBarcode:
    return kind == kKindReference ? ParameterRule{1, limits.maxBarcodeFormat, 1} : ParameterRule{0, 0, 0};
  case labelusage::kLegend: return {0, limits.maxSalesText, parameter};
  case kUsageNutrient: return {1, limits.maxNutrient, parameter};
  default:
    if (kind == kKindReference)
      return {0, 99, parameter >= 100 ? 0 : parameter};
    return {0, 255, kind};
  }
}

std::vector<RotationEntry> RotationList(int usage)
{
  std::vector<RotationEntry> list;
  for (const RotationEntry& entry : kRotations)
    // A logo prints upright or upside down only.
    if (usage != labelusage::kLogo || entry.code == 0 || entry.code == 2)
      list.push_back(entry);
  list.push_back(kBlank);
  return list;
}

int BlankRotation(int usage)
{
  return usage == labelusage::kLogo ? 2 : 3;
}

bool HasFont(int usage)
{
  return usage != kUsageBarcode && usage != labelusage::kLogo && usage != labelusage::kLine &&
         usage != labelusage::kBox && usage != 28;
}

std::string FormatListText(int number, const std::string& description)
{
  if (!description.empty())
    return description;
  const std::string text = number >= kFirstNutritionFormat ? GetLangString(4, "thisIsNutri", 6067)
                                                           : GetLangString(4, "thisisLabelFormat", 6006);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, " %02d", number);
  return text + buffer;
}

} // namespace labelform
