#include "app/editors/product/PriceControls.h"

#include "convert/plu/PluLayouts.h"

#include <iterator>

namespace priceblock {

namespace {

constexpr int kTypeCount = 7;
constexpr ListText kTypeTexts[kTypeCount] = {
  {"weighed", 7275},    {"nonWeighed", 7276},   {"nonWeighed", 7276}, {"fixedWeight", 7253},
  {"fixedPrice", 7325}, {"manualWeight", 7356}, {"litres", 7357},
};

} // namespace

ListText ProductTypeText(int productType)
{
  return productType >= 0 && productType < kTypeCount ? kTypeTexts[productType] : ListText{"", 0};
}

int ProductTypeOfPosition(int position)
{
  return position >= 0 && position < static_cast<int>(std::size(kTypeOfPosition)) ? kTypeOfPosition[position] : 0;
}

int PositionOfProductType(int productType)
{
  if (productType == kNegativePriceType)
    productType = 1;
  for (int position = 0; position < static_cast<int>(std::size(kTypeOfPosition)); ++position)
    if (kTypeOfPosition[position] == productType)
      return position;
  return 0;
}

std::vector<int> OfferedProductTypes(bool extendedPriceTypes, int priceTypeCount)
{
  const int count = extendedPriceTypes ? priceTypeCount : 3;
  std::vector<int> types;
  for (int type : kTypeOfPosition)
    if (type < count)
      types.push_back(type);
  return types;
}

int RecordProductType(const PLU_VALUES& v)
{
  const int status = v.Status & 0x0F;
  if (v.TradingMode < kTypeCount && plu::ProductTypeToStatus(v.TradingMode) == status)
    return v.TradingMode;
  return plu::StatusToProductType(status);
}

Values Load(const PLU_VALUES& v)
{
  const int type = RecordProductType(v);
  Values values;
  values.typePosition = PositionOfProductType(type);
  values.priceBase = v.PriceBase ? 1 : 0;
  values.price = v.StandardPrice;
  values.marked = type == kNegativePriceType || v.StandardPrice < 0;
  values.second = v.PromotionPrice1;
  values.third = v.PromotionPrice2;
  values.multiple = v.PriceMultiple;
  return values;
}

void Store(PLU_VALUES& v, const Values& values, const StoreParts& parts)
{
  v.PriceBase = static_cast<BYTE>(values.priceBase == 1 ? 1 : 0);
  v.StandardPrice = static_cast<LONG>(values.price);
  if (parts.typeChosen) {
    int type = ProductTypeOfPosition(values.typePosition);
    if (type == 1 && (values.marked || values.price < 0))
      type = kNegativePriceType;
    v.TradingMode = static_cast<BYTE>(type);
  }
  v.PromotionPrice1 = static_cast<LONG>(values.second);
  v.PromotionPrice2 = static_cast<LONG>(values.third);
  v.PriceMultiple = static_cast<BYTE>(CheckedMultiple(values.multiple, v.TradingMode, parts.zeroMultipleAllowed));
  v.Status = static_cast<BYTE>((v.Status & 0xF0) | (plu::ProductTypeToStatus(v.TradingMode) & 0x0F));
}

int CheckedMultiple(int multiple, int productType, bool zeroMultipleAllowed)
{
  if (multiple == 0 && !(zeroMultipleAllowed && productType == 1))
    return 1;
  return multiple;
}

PriceRange PriceRangeOf(int productType, long negativePriceLimit, long maxPrice)
{
  const bool nonWeighed = productType == 1 || productType == kNegativePriceType;
  return {nonWeighed ? negativePriceLimit : 0, maxPrice};
}

} // namespace priceblock
