/*
 * Answers, for a promotion type number, which texts, ranges and open fields the promotion page
 * gets. Two constant tables carry most of the rules: one ties limit fields to members of
 * Allowances, the other gives each known type a row of texts and range kinds. A caller first turns
 * the limits into Allowances, then passes them with Formats to the lookups, which keep no state
 * between calls. EnablesFor works from the type number and not from the table, so a new type has
 * to be considered in both places.
 */
#include "app/editors/product/PLUPromoRules.h"

#include <algorithm>

namespace plupromo {
namespace {

using F = EditLimitField;

// The limits' promotion switches, by the limits record's field.
struct AllowanceField {
  // Each row sets exactly one of number and flag; AllowancesOf follows flag whenever number is
  // null.
  F field;
  int Allowances::*number;
  bool Allowances::*flag;
};
const AllowanceField kAllowanceFields[] = {
  {F::limit16, &Allowances::maxPromoType, nullptr},
  {F::limit17, nullptr, &Allowances::tripValueWording},
  {F::limit15, nullptr, &Allowances::conditional},
  {F::limit18, nullptr, &Allowances::message},
  {F::limit38, nullptr, &Allowances::thirdPrice},
  {F::limit50, &Allowances::maxMessage, nullptr},
  {F::limit51, nullptr, &Allowances::batch},
  {F::limit70, nullptr, &Allowances::weight3Decimals},
  {F::limit72, &Allowances::maxVoucherRef, nullptr},
  {F::limit83, nullptr, &Allowances::frequentShopper},
  {F::limit111, nullptr, &Allowances::promoLimits},
};

// SameAsValue has meaning only for a trigger and is replaced in TriggerRange before RangeOf sees
// it; Unchanged and Closed both make RangeOf answer false.
enum class Kind { Unchanged, Price, Weight, Items, Percent, Quantity, SameAsValue, VoucherRef, Closed };

// One promotion type: its promotion list entry (key null: only in the
// frequent-shopper list), the value's title and the kinds of range of the
// value, the first trigger and the third value.
struct TypeRow {
  int type;
  Text listText;
  Text valueTitle;
  Kind value;
  Kind trigger;
  Kind third;
};
// Row order is the order of the promotion list. The type numbers have gaps, so a row is found by
// its type and not by its index.
const TypeRow kTypes[] = {
  {0, {"off", 7277}, {"secondPrice", 7256}, Kind::Unchanged, Kind::Closed, Kind::Closed},
  {1, {"price", 7204}, {"secondPrice", 7256}, Kind::Price, Kind::Quantity, Kind::Price},
  {2, {"frequentShopper", 7372}, {"specialPrice", 7335}, Kind::Price, Kind::Closed, Kind::Closed},
  {3, {"wtFree", 7297}, {"wtFree", 7297}, Kind::Weight, Kind::SameAsValue, Kind::Closed},
  {4, {"itemsFree", 7298}, {"itemsFree", 7298}, Kind::Items, Kind::SameAsValue, Kind::Closed},
  {5, {"discount", 7373}, {"pcDiscount", 7301}, Kind::Percent, Kind::Quantity, Kind::Closed},
  {6, {nullptr, 0}, {"pcDiscount", 7301}, Kind::Percent, Kind::Closed, Kind::Closed},
  {7, {"voucher", 7374}, {"voucherValue", 7377}, Kind::Price, Kind::Quantity, Kind::VoucherRef},
  {13, {nullptr, 0}, {"pcDiscount", 7301}, Kind::Percent, Kind::Closed, Kind::Closed},
  {14, {nullptr, 0}, {"priceReduction", 7338}, Kind::Price, Kind::Closed, Kind::Closed},
  {15, {nullptr, 0}, {"totalReduction", 7339}, Kind::Price, Kind::Closed, Kind::Closed},
};

// Parallel to kFrequentShopperTypes: type 6 stands third there and so takes the third text here.
// Reordering one without the other mislabels the list.
const Text kFrequentShopperTexts[] = {
  {"specialPrice", 7335}, {"discountPCUnit", 7375}, {"discountPCTotal", 7376}, {"priceReduction", 7338}, {"totalReduction", 7339},
};

const TypeRow* RowOf(int type)
{
  for (const TypeRow& row : kTypes)
    if (row.type == type)
      return &row;
  return nullptr;
}

bool RangeOf(Kind kind, const Allowances& allow, const Formats& formats, FieldRange& range)
{
  switch (kind) {
  case Kind::Price:
    range = {0, formats.maxPrice, formats.priceDecimals, formats.separator};
    return true;
  case Kind::Weight:
    range = WeightRange(allow, formats);
    return true;
  case Kind::Items:
    range = {0, 99, 0, '.'};
    return true;
  case Kind::Percent:
    // Ranges count in the last decimal place, so 9999 with 2 decimals is 99.99.
    range = {0, 9999, 2, '.'};
    return true;
  case Kind::Quantity:
    range = formats.weighed ? WeightRange(allow, formats) : FieldRange{0, 99, 0, '.'};
    return true;
  case Kind::VoucherRef:
    range = {0, allow.maxVoucherRef, 0, '.'};
    return true;
  case Kind::SameAsValue:
  case Kind::Unchanged:
  case Kind::Closed:
    break;
  }
  // range is untouched here, so the caller has to look at the result before using it.
  return false;
}

} // namespace

Allowances AllowancesOf(const EDIT_LIMITS& limits)
{
  Allowances allow;
  for (const AllowanceField& field : kAllowanceFields) {
    const long value = GetEditLimit(limits, field.field);
    if (field.number)
      allow.*field.number = static_cast<int>(value);
    else
      allow.*field.flag = value != 0;
  }
  return allow;
}

std::vector<int> PromotionListTypes(const Allowances& allow, bool weighed)
{
  std::vector<int> types;
  for (const TypeRow& row : kTypes)
    if (row.listText.key && row.type <= allow.maxPromoType && (row.type != 3 || weighed))
      types.push_back(row.type);
  return types;
}

Text PromotionListText(int type)
{
  const TypeRow* row = RowOf(type);
  // Type 6 has a row but a null key and so reads as "off" here, unless PromotionListTypeOf has
  // turned it into 2 first.
  return row && row->listText.key ? row->listText : Text{"off", 7277};
}

Text FrequentShopperText(int type)
{
  const auto* found = std::find(std::begin(kFrequentShopperTypes), std::end(kFrequentShopperTypes), type);
  return found == std::end(kFrequentShopperTypes) ? kFrequentShopperTexts[0]
                                                   : kFrequentShopperTexts[found - std::begin(kFrequentShopperTypes)];
}

bool IsFrequentShopperType(int type)
{
  // The open-ended test also takes in 9 to 12, which have no table row; 8 is left out.
  return type == 2 || type == 6 || type > 8;
}

int PromotionListTypeOf(int type)
{
  return IsFrequentShopperType(type) ? kFrequentShopperType : type;
}

int ChosenType(int promotionListType, int frequentShopperType)
{
  // The second list counts only while the first shows the frequent-shopper entry: 5 with 13 gives
  // 5, 2 with 13 gives 13, and 2 with nothing selected (-1) gives 2.
  if (promotionListType < 0)
    return 0;
  if (promotionListType != kFrequentShopperType)
    return promotionListType;
  return frequentShopperType < 0 ? kFrequentShopperType : frequentShopperType;
}

Text ValueTitle(int type)
{
  const TypeRow* row = RowOf(type);
  return row ? row->valueTitle : Text{"secondPrice", 7256};
}

Text ThirdTitle(int type)
{
  return type == 7 ? Text{"voucherRef", 7334} : Text{"thirdPrice", 7317};
}

Text TriggerTitle(const Allowances& allow)
{
  return allow.tripValueWording ? Text{"tripValue", 7364} : Text{"secondPriceQuantity", 7365};
}

Text QuantityLimitTitle(bool weighed)
{
  return weighed ? Text{"promoWeightLimit", 7369} : Text{"promoItemLimit", 7370};
}

FieldRange WeightRange(const Allowances& allow, const Formats& formats)
{
  // The maximum keeps its digits whatever the decimals: 999.999 with 3, 9999.99 with 2.
  return {0, 999999, allow.weight3Decimals ? 3 : formats.weightDecimals, formats.separator};
}

bool ValueRange(int type, const Allowances& allow, const Formats& formats, FieldRange& range)
{
  const TypeRow* row = RowOf(type);
  return row && RangeOf(row->value, allow, formats, range);
}

bool TriggerRange(int type, const Allowances& allow, const Formats& formats, FieldRange& range)
{
  const TypeRow* row = RowOf(type);
  if (!row)
    return false;
  // Type 3 thus gets the weight range for its trigger, and type 4 the range 0 to 99.
  return RangeOf(row->trigger == Kind::SameAsValue ? row->value : row->trigger, allow, formats, range);
}

bool ThirdRange(int type, const Allowances& allow, const Formats& formats, FieldRange& range)
{
  const TypeRow* row = RowOf(type);
  return row && RangeOf(row->third, allow, formats, range);
}

FieldRange QuantityLimitRange(const Allowances& allow, const Formats& formats)
{
  return formats.weighed ? WeightRange(allow, formats) : FieldRange{0, 99999999, 0, '.'};
}

Enables EnablesFor(int type, const Allowances& allow, bool negativePrice, bool promotionsOn)
{
  Enables on;
  on.promotionList = promotionsOn && !negativePrice;
  // A negative price or a switched-off template counts as type 0, which closes every field
  // whatever type the record holds.
  const int t = negativePrice || !promotionsOn ? 0 : type;
  on.frequentShopperList = allow.frequentShopper && IsFrequentShopperType(t);
  if (t == 0)
    return on;
  const bool frequentShopper = IsFrequentShopperType(t);
  on.batch = allow.batch;
  on.value = true;
  on.trigger = !frequentShopper;
  // Only type 1 needs the limits' switch here; the other types outside the frequent-shopper group
  // open the box regardless.
  on.conditional = !frequentShopper && (t != 1 || allow.conditional);
  on.message = allow.message;
  // Type 7 keeps its voucher reference in the third value, so it does not ask allow.thirdPrice.
  on.third = (t == 1 && allow.thirdPrice) || t == 7;
  on.secondTrigger = t == 1 && allow.thirdPrice;
  on.limits = allow.promoLimits;
  return on;
}

} // namespace plupromo
