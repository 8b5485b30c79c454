// The usage texts, as a table: code, key and default text id.
#include "app/designers/label/FieldUsage.h"

#include "core/app/AppCore.h"

#include <algorithm>
#include <iterator>

namespace labelusage {

namespace {

struct UsageName {
  int code;
  const char* key;
  UINT id;
};

constexpr int kUsageCategory = 10;

// Sorted by code.
constexpr UsageName kUsageNames[] = {
  {1, "text1", 6831},
  {2, "text2", 6832},
  {3, "text3", 6833},
  {4, "netWeight", 6834},
  {5, "date1", 6835},
  {6, "date2", 6836},
  {7, "unitPrice1", 6837},
  {8, "weightItems", 6838},
  {9, "totalPrice1", 6839},
  {10, "barcode", 6840},
  {11, "legend", 6841},
  {12, "legend", 6841},
  {13, "legend", 6841},
  {14, "salesMessage1", 6842},
  {15, "salesMessage2", 6843},
  {16, "unitPrice1Sym", 6844},
  {17, "weightItemSym", 6845},
  {18, "totalPrice1Sym", 6846},
  {19, "tareSymbols", 6847},
  {20, "tare", 6849},
  {21, "logo", 6850},
  {22, "unitPrice2", 6851},
  {23, "unitPrice2Sym", 6852},
  {24, "totalPrice2", 6853},
  {25, "totalPrice2Sym", 6854},
  {26, "line", 6855},
  {27, "box", 6856},
  {28, "cross", 6857},
  {29, "promoUnitPrice", 6858},
  {30, "promoTotalPrice", 6859},
  {31, "unitPrice3Sym", 6894},
  {32, "totalPrice3Sym", 6895},
  {51, "servingSize", 6860},
  {52, "servingsPerContainer", 6861},
  {53, "caloriesFromFat", 6862},
  {54, "calories", 6863},
  {55, "totalFatg", 6864},
  {56, "totalFatPc", 6865},
  {57, "satFat", 6866},
  {58, "satFatPc", 6867},
  {59, "cholesterol", 6868},
  {60, "cholesterolPc", 6869},
  {61, "sodium", 6870},
  {62, "sodiumPc", 6871},
  {63, "carbo", 6872},
  {64, "carboPc", 6873},
  {65, "fibre", 6874},
  {66, "fibrePc", 6875},
  {67, "sugars", 6876},
  {68, "protein", 6877},
  {69, "vitaminA", 6878},
  {70, "vitaminC", 6879},
  {71, "calcium", 6880},
  {72, "iron", 6881},
  {73, "nutrient", 6890},
  {74, "text4", 6891},
};

} // namespace

std::string UsageText(int usage)
{
  const auto found = std::lower_bound(std::begin(kUsageNames), std::end(kUsageNames), usage,
                                      [](const UsageName& name, int code) { return name.code < code; });
  if (found == std::end(kUsageNames) || found->code != usage)
    return std::string();
  return GetLangString(kUsageCategory, found->key, found->id);
}

Shape ShapeForUsage(int usage)
{
  switch (usage) {
  case kLogo:
    return Shape::Logo;
  case kLine:
    return Shape::Line;
  case kBox:
    return Shape::Box;
  default:
    return Shape::Rectangle;
  }
}

} // namespace labelusage
