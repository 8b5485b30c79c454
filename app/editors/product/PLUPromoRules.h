// What the promotion page shows and allows for each promotion type, as
// tables: the two lists' entries, the titles, the ranges and which fields a
// type opens. Kept apart from the page so the rules can be checked without
// a window.
#pragma once
#include "convert/framework/EditLimits.h"
#include "platform/types/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plupromo {

// The promotion switches of a generation's editor limits.
struct Allowances {
  int maxPromoType = 1;
  bool tripValueWording = false;
  bool conditional = false;
  bool message = false;
  bool thirdPrice = false;
  int maxMessage = 99;
  bool batch = false;
  bool weight3Decimals = false;
  int maxVoucherRef = 0;
  bool frequentShopper = false;
  bool promoLimits = false;
};
Allowances AllowancesOf(const EDIT_LIMITS& limits);

// The number formats a range is made from: the document's and the record's.
struct Formats {
  long maxPrice = 999999;
  int priceDecimals = 2;
  int weightDecimals = 3;
  char separator = '.';
  bool weighed = false;
};

struct FieldRange {
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  int decimals = 0;
  char separator = '.';
  bool operator==(const FieldRange&) const = default;
};

// A translated text: category 13 key and default text id.
struct Text {
  const char* key;
  UINT textId;
};

// Which fields a type opens, before the limits' switches are applied.
struct Enables {
  bool promotionList = false;
  bool frequentShopperList = false;
  bool batch = false;
  bool value = false;
  bool trigger = false;
  bool third = false;
  bool secondTrigger = false;
  bool message = false;
  bool conditional = false;
  bool limits = false;
  bool operator==(const Enables&) const = default;
};

// Types the frequent-shopper list offers, in its order.
inline constexpr int kFrequentShopperTypes[] = {2, 13, 6, 14, 15};
inline constexpr int kFrequentShopperType = 2;

// The promotion list: types 0 to the limits' highest, without 6 and, for a
// record that is not weighed, without 3.
std::vector<int> PromotionListTypes(const Allowances& allow, bool weighed);
Text PromotionListText(int type);
Text FrequentShopperText(int type);
// The promotion list's entry that shows type (frequent-shopper types show
// as the one "frequent shopper" entry).
int PromotionListTypeOf(int type);
bool IsFrequentShopperType(int type);
// The type written from the two lists' item data (-1: nothing selected).
int ChosenType(int promotionListType, int frequentShopperType);

Text ValueTitle(int type);
Text ThirdTitle(int type);
Text TriggerTitle(const Allowances& allow);
Text QuantityLimitTitle(bool weighed);

// Ranges; false where a type leaves the field's range as it is.
bool ValueRange(int type, const Allowances& allow, const Formats& formats, FieldRange& range);
bool TriggerRange(int type, const Allowances& allow, const Formats& formats, FieldRange& range);
bool ThirdRange(int type, const Allowances& allow, const Formats& formats, FieldRange& range);
FieldRange QuantityLimitRange(const Allowances& allow, const Formats& formats);
FieldRange WeightRange(const Allowances& allow, const Formats& formats);

// The fields open for type t on a record whose price is negative or not,
// with the template's promotion switch.
Enables EnablesFor(int type, const Allowances& allow, bool negativePrice, bool promotionsOn);

} // namespace plupromo
