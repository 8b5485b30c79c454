// The price block the record and promotion pages share (price type, price,
// price base, price multiple and the promotion's two values), as values:
// what a record shows, what the controls write back and which of them are
// open. The product view moves these between the record and the pages'
// controls; the type positions of the price type list are a table here.
#pragma once
#include "convert/plu/PluValues.h"

#include <vector>

namespace priceblock {

// The product type behind each position of the price type list; type 2 (a
// non-weighed product with a negative price) shares the position of type 1.
inline constexpr int kTypeOfPosition[] = {0, 1, 3, 4, 5, 6};
inline constexpr int kNegativePriceType = 2;

int ProductTypeOfPosition(int position);
int PositionOfProductType(int productType);
// The product types the list offers, in list order.
std::vector<int> OfferedProductTypes(bool extendedPriceTypes, int priceTypeCount);

// A list text: category 13 key and default text id.
struct ListText {
  const char* key;
  unsigned textId;
};
// The price type list's name of a product type (empty key beyond 6).
ListText ProductTypeText(int productType);
inline constexpr ListText kPriceBaseTexts[] = {{"upper", 7279}, {"lower", 7280}};
// The block's titles: control, key and default text id.
struct Title {
  int control;
  ListText text;
};
inline constexpr Title kTitles[] = {
  {1421, {"priceType", 7252}}, {1385, {"price", 7204}}, {1466, {"priceMultiple", 7296}}, {1426, {"priceBase", 7259}}};

// The record's product type. Where the status nibble tells another kind of
// product than the trading mode, the nibble wins: it is what the scale sells by.
int RecordProductType(const PLU_VALUES& v);

// What the block's controls hold.
struct Values {
  int typePosition = 0;
  int priceBase = 0; // 0 upper, 1 lower
  long price = 0;
  bool marked = false; // the price is negative
  long second = 0;
  long third = 0;
  int multiple = 0;
  bool operator==(const Values&) const = default;
};
Values Load(const PLU_VALUES& v);

// Whether the price type list has a selection (without one the record's
// type stays), and whether a zero multiple may stay for non-weighed records.
struct StoreParts {
  bool typeChosen = true;
  bool zeroMultipleAllowed = false;
};
void Store(PLU_VALUES& v, const Values& values, const StoreParts& parts);

// A price multiple of 0 is stored as 1, but for non-weighed records of
// generations that allow a zero multiple.
int CheckedMultiple(int multiple, int productType, bool zeroMultipleAllowed);

// The price range of a product type: only non-weighed prices go below 0.
struct PriceRange {
  long minimum = 0;
  long maximum = 0;
  bool operator==(const PriceRange&) const = default;
};
PriceRange PriceRangeOf(int productType, long negativePriceLimit, long maxPrice);

} // namespace priceblock
