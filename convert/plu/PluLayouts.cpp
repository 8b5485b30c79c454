// The PLU family's tables: the record block '8' of every block generation,
// what each generation's record holds besides, and the '0' block's head and
// nutrition payloads.
#include "convert/plu/PluLayouts.h"

#include "convert/layout/LayoutValue.h"
#include "convert/plu/PluItem.h"

#include <array>
#include <iterator>
#include <stdexcept>
#include <string>

namespace plu {

namespace {

using namespace reclayout;
using V = PLU_VALUES;

constexpr int k1 = gen::k00001;
constexpr int k1Last = gen::k00001Last;
constexpr int k2 = gen::k00002;
constexpr int k3 = gen::k00003;
constexpr int k4 = gen::k00004;
constexpr int k5 = gen::k00005;
constexpr int k6 = gen::k00006;
constexpr int k320 = gen::k00320;
constexpr int k340 = gen::k00340;
constexpr int k350 = gen::k00350;
constexpr int k400 = gen::k00400;

constexpr FieldDef kSellByDateFields[] = {
  Field("type", TZ_LAYOUT_VALUE(SELL_BY_DATE, Type)).Block(BlockDecimal(3)),
  Field("offset", TZ_LAYOUT_VALUE(SELL_BY_DATE, Offset)).Block(BlockDecimal(5)),
};
constexpr Layout kSellByDateLayout = MakeLayout<SELL_BY_DATE>("sell-by date", kSellByDateFields);

// Generation 00001 keeps its own order; from 00002 on the record starts with
// the PLU number and packs its flags into bit fields, whose widths the rows
// give (a wider number read from a block keeps only those bits).
constexpr FieldDef kPluFields[] = {
  // 00001: 153 characters.
  Field("record code", TZ_LAYOUT_VALUE(V, RecordCode)).In(k1, k1Last).Block(BlockDecimal(5)),
  Field("text length", TZ_LAYOUT_VALUE(V, TextLength)).In(k1, k1Last).Block(BlockDecimal(5)),
  Field("tare number", TZ_LAYOUT_VALUE(V, TareNumber)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("proportional tare", TZ_LAYOUT_VALUE(V, ProportionalTare)).In(k1, k1Last).Block(BlockDecimal(5)),
  Field("net weight", TZ_LAYOUT_VALUE(V, NetWeight)).In(k1, k1Last).Block(BlockDecimal(5)),
  Field("tax", TZ_LAYOUT_VALUE(V, Tax1)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("reserved", TZ_LAYOUT_VALUE(V, Reserved)).In(k1, k1Last).Block(BlockDecimal(11)),
  Field("standard price", TZ_LAYOUT_VALUE(V, StandardPrice)).In(k1, k1Last).Block(BlockDecimal(11)),
  Field("promotion type", TZ_LAYOUT_VALUE(V, PromotionType)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("promotion trigger 1", TZ_LAYOUT_VALUE(V, PromotionTrigger1)).In(k1, k1Last).Block(BlockDecimal(10)),
  Field("promotion price 1", TZ_LAYOUT_VALUE(V, PromotionPrice1)).In(k1, k1Last).Block(BlockDecimal(11)),
  Field("dates", TZ_LAYOUT_VALUE(V, Dates)).Nested(kSellByDateLayout).In(k1, k1Last).Block(BlockNested()),
  Field("status", TZ_LAYOUT_VALUE(V, Status)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("barcode enabled", TZ_LAYOUT_VALUE(V, BarcodeEnabled)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("barcode format", TZ_LAYOUT_VALUE(V, BarcodeFormat)).In(k1, k1Last).Initial(1).Block(BlockDecimal(3)),
  Field("price base", TZ_LAYOUT_VALUE(V, PriceBase)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("trace on", TZ_LAYOUT_VALUE(V, TraceOn)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("barcode number", TZ_LAYOUT_VALUE(V, BarcodeNumber)).In(k1, k1Last).Block(BlockDecimal(19)),
  Field("format number", TZ_LAYOUT_VALUE(V, FormatNumber)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("sales messages", TZ_LAYOUT_NUMBERS(V, SalesMessage)).In(k1, k1Last).Block(BlockDecimal(3)),
  Field("PLU number", TZ_LAYOUT_VALUE(V, PLUNumber)).In(k1, k1Last).Block(BlockDecimal(19)),
  Field("department", TZ_LAYOUT_VALUE(V, Department)).In(k1, k1Last).Block(BlockDecimal(3)),

  // 00002 on: 144 characters; 00003 147; 00006 150; 00320 158; 00340 185.
  Field("PLU number", TZ_LAYOUT_VALUE(V, PLUNumber)).Since(k2).Block(BlockDecimal(19)),
  Field("proportional tare", TZ_LAYOUT_VALUE(V, ProportionalTare)).Since(k2).Block(BlockDecimal(5)),
  Field("net weight", TZ_LAYOUT_VALUE(V, NetWeight)).Since(k2).Block(BlockDecimal(5)),
  Field("group number", TZ_LAYOUT_VALUE(V, GroupNumber)).Since(k2).Block(BlockDecimal(3)),
  Field("standard price", TZ_LAYOUT_VALUE(V, StandardPrice)).Since(k2).Block(BlockDecimal(11)),
  Field("price multiple", TZ_LAYOUT_VALUE(V, PriceMultiple)).Since(k6).Block(BlockDecimal(3)),
  Field("promotion price 1", TZ_LAYOUT_VALUE(V, PromotionPrice1)).Since(k2).Block(BlockDecimal(11)),
  Field("promotion trigger 1", TZ_LAYOUT_VALUE(V, PromotionTrigger1)).Since(k2).Block(BlockDecimal(10)),
  Field("tare number", TZ_LAYOUT_VALUE(V, TareNumber)).Since(k2).Block(BlockDecimal(3)),
  Field("format number", TZ_LAYOUT_VALUE(V, FormatNumber)).Since(k2).Block(BlockDecimal(3)),
  Field("barcode number", TZ_LAYOUT_VALUE(V, BarcodeNumber)).Since(k2).Block(BlockDecimal(19)),
  Field("sales messages", TZ_LAYOUT_NUMBERS(V, SalesMessage)).Since(k2).Block(BlockDecimal(3)),
  Field("dates", TZ_LAYOUT_VALUE(V, Dates)).Nested(kSellByDateLayout).Since(k2).Block(BlockNested()),
  Field("status", TZ_LAYOUT_VALUE(V, Status)).Since(k2).Bits(4).Block(BlockDecimal(3)),
  Field("barcode format", TZ_LAYOUT_VALUE(V, BarcodeFormat)).In(k2, gen::kP4100).Bits(4).Initial(1)
    .Block(BlockDecimal(3)),
  Field("tax 1", TZ_LAYOUT_VALUE(V, Tax1)).Since(k2).Bits(4).Block(BlockDecimal(3)),
  Field("tax 2", TZ_LAYOUT_VALUE(V, Tax2)).Since(k2).Bits(4).Block(BlockDecimal(3)),
  Field("promotion message", TZ_LAYOUT_VALUE(V, PromotionMessage)).Since(k2).Bits(7).Block(BlockDecimal(3)),
  Field("promotion conditional", TZ_LAYOUT_VALUE(V, PromotionConditional)).Since(k2).Bits(1)
    .Block(BlockDecimal(3)),
  Field("promotion type", TZ_LAYOUT_VALUE(V, PromotionType)).Since(k2).Bits(4).Block(BlockDecimal(3)),
  // One place: the nutrition flag to 00350, the panel type from 00400.
  Field("nutrition present", TZ_LAYOUT_VALUE(V, NutriPresent)).In(k2, k350).Bits(1).Block(BlockDecimal(3)),
  Field("nutrition panel", TZ_LAYOUT_VALUE(V, NutriPanel)).Since(k400).Block(BlockDecimal(3)),
  Field("barcode enabled", TZ_LAYOUT_VALUE(V, BarcodeEnabled)).In(k2, k3).Bits(1).Block(BlockDecimal(3)),
  Field("barcode enabled", TZ_LAYOUT_VALUE(V, BarcodeEnabled)).Since(k4).Bits(2).Block(BlockDecimal(3)),
  Field("price base", TZ_LAYOUT_VALUE(V, PriceBase)).Since(k2).Bits(1).Block(BlockDecimal(3)),
  Field("trace on", TZ_LAYOUT_VALUE(V, TraceOn)).Since(k2).Bits(1).Block(BlockDecimal(3)),
  Field("lot number on", TZ_LAYOUT_VALUE(V, LotNumberOn)).Since(k320).Bits(1).Block(BlockDecimal(3)),
  Field("promotion number", TZ_LAYOUT_VALUE(V, PromotionNumber)).Since(k3).Block(BlockDecimal(3)),
  Field("trace record", TZ_LAYOUT_VALUE(V, TraceRecord)).Since(k320).Initial(0xFFFF).Block(BlockDecimal(5)),
  Field("logo type", TZ_LAYOUT_VALUE(V, LogoType)).Since(k340).Block(BlockDecimal(3)),
  Field("logo", TZ_LAYOUT_VALUE(V, Logo)).Since(k340).Block(BlockDecimal(3)),
  Field("promotion price 2", TZ_LAYOUT_VALUE(V, PromotionPrice2)).Since(k340).Block(BlockDecimal(11)),
  Field("promotion trigger 2", TZ_LAYOUT_VALUE(V, PromotionTrigger2)).Since(k340).Block(BlockDecimal(10)),

  // Held in memory without a block place.
  Field("barcode format byte", TZ_LAYOUT_VALUE(V, BarcodeFormat)).Since(gen::kP5000).Initial(1).Held(),
  Field("non-zero total", TZ_LAYOUT_VALUE(V, NonZeroTotal)).In(k1, k5).Bits(8).Held(),
  Field("non-zero total", TZ_LAYOUT_VALUE(V, NonZeroTotal)).Since(gen::kP7200).Held(),
  Field("spare", TZ_LAYOUT_VALUE(V, Spare)).In(k1, k5).Held(),
  Field("spare", TZ_LAYOUT_VALUE(V, Spare)).Since(gen::kP7200).Held(),
  // The editor's traceability scheme travels with the records from 00340 on.
  Field("scheme", TZ_LAYOUT_VALUE(V, Scheme)).In(k340, gen::kP4100).Held(),
  Field("scheme", TZ_LAYOUT_VALUE(V, Scheme)).Since(gen::kP5000).Initial(1).Held(),
  Field("information label", TZ_LAYOUT_VALUE(V, InfoLabel)).Since(gen::kP5000).Held(),
  Field("lot prompt disabled", TZ_LAYOUT_VALUE(V, LotPromptDisabled)).Since(gen::kP5200).Bits(1).Held(),
  Field("keyboard", TZ_LAYOUT_VALUE(V, Keyboard)).Since(gen::kP5200).Held(),
  Field("trading mode", TZ_LAYOUT_VALUE(V, TradingMode)).Since(gen::kP5200).Held(),
  Field("quantity limit", TZ_LAYOUT_VALUE(V, QuantityLimit)).Since(gen::kP7200).Held(),
  Field("transaction limit", TZ_LAYOUT_VALUE(V, TransactionLimit)).Since(gen::kP7200).Held(),
};
constexpr Layout kPluLayout = MakeLayout<V>("PLU record", kPluFields);

constexpr FieldDef kTextHeadFields[] = {
  Field("PLU number", TZ_LAYOUT_VALUE(PLU_TEXT_HEAD, PLUNumber)).Block(BlockDecimal(19)),
  Field("index", TZ_LAYOUT_VALUE(PLU_TEXT_HEAD, Index)).Since(k2).Block(BlockDecimal(3)),
};
constexpr Layout kTextHeadLayout = MakeLayout<PLU_TEXT_HEAD>("PLU text block head", kTextHeadFields);

// 138 characters.
constexpr FieldDef kNutriFields[] = {
  Field("format", TZ_LAYOUT_VALUE(NUTRI_DETAILS, Format)).Block(BlockDecimal(3)),
  Field("order", TZ_LAYOUT_VALUE(NUTRI_DETAILS, Order)).Block(BlockDecimal(3)),
  Field("serving size", TZ_LAYOUT_VALUE(NUTRI_DETAILS, ServingSize)).Block(BlockRaw(21)),
  Field("servings per container", TZ_LAYOUT_VALUE(NUTRI_DETAILS, ServingsPerContainer)).Block(BlockRaw(11)),
  Field("values", TZ_LAYOUT_VALUE(NUTRI_DETAILS, Values)).Block(BlockDecimal(5)),
};
constexpr Layout kNutriLayout = MakeLayout<NUTRI_DETAILS>("PLU nutrition", kNutriFields);

constexpr FieldDef kNutrientFields[] = {
  Field("per serving", TZ_LAYOUT_VALUE(NUTRIENT_VALUES, PerServing)).Block(BlockDecimal(5)),
  Field("per standard measure", TZ_LAYOUT_VALUE(NUTRIENT_VALUES, PerStandardMeasure)).Block(BlockDecimal(5)),
};
constexpr Layout kNutrientLayout = MakeLayout<NUTRIENT_VALUES>("nutrient", kNutrientFields);

// 27 + 500 characters; nutrient 0 has no place.
using F = FLEX_NUTRI_DETAILS;
constexpr FieldDef kFlexNutriFields[] = {
  Field("format number", TZ_LAYOUT_VALUE(F, FormatNumber)).Block(BlockDecimal(3)),
  Field("serving size", TZ_LAYOUT_VALUE(F, ServingSize)).Initial(1).Block(BlockDecimal(5)),
  Field("serving units", TZ_LAYOUT_VALUE(F, ServingUnits)).Block(BlockDecimal(3)),
  Field("standard measure", TZ_LAYOUT_VALUE(F, StandardMeasure)).Initial(100).Block(BlockDecimal(5)),
  Field("standard measure units", TZ_LAYOUT_VALUE(F, StandardMeasureUnits)).Block(BlockDecimal(3)),
  Field("manual entry amount", TZ_LAYOUT_VALUE(F, ManualEntryAmount)).Block(BlockDecimal(3)),
  Field("servings per container", TZ_LAYOUT_VALUE(F, ServingsPerContainer)).Block(BlockDecimal(5)),
  Field("nutrient 0", TZ_LAYOUT_ELEMENT(F, Nutrients, 0)).Nested(kNutrientLayout).Held(),
  Field("nutrients", TZ_LAYOUT_ELEMENTS(F, Nutrients, 1, 50)).Nested(kNutrientLayout).Block(BlockNested()),
};
constexpr Layout kFlexNutriLayout = MakeLayout<F>("PLU nutrition panel", kFlexNutriFields);

constexpr TextForm kTextForms[] = {
  {k1, k1Last, 2, false, NutritionForm::None},
  {k2, k350, 4, true, NutritionForm::Fixed},
  {k400, gen::kP5000, 5, true, NutritionForm::Flexible},
  {gen::kP5200, gen::kP7700, 7, true, NutritionForm::Flexible},
};

} // namespace

const reclayout::Layout& PluRecordLayout()
{
  return kPluLayout;
}

std::size_t RecordBlockSize(int generation)
{
  static const std::array<std::size_t, kLastGeneration + 1> sizes = [] {
    std::array<std::size_t, kLastGeneration + 1> all{};
    for (int g = kFirstGeneration; g <= kLastGeneration; ++g)
      all[static_cast<std::size_t>(g)] = BlockSize(kPluLayout, g);
    return all;
  }();
  return generation >= kFirstGeneration && generation <= kLastGeneration ? sizes[static_cast<std::size_t>(generation)]
                                                                         : 0;
}

const reclayout::Layout& TextHeadLayout()
{
  return kTextHeadLayout;
}

const reclayout::Layout& NutriLayout()
{
  return kNutriLayout;
}

const reclayout::Layout& FlexNutriLayout()
{
  return kFlexNutriLayout;
}

const TextForm& TextFormOf(int generation)
{
  for (const TextForm& form : kTextForms)
    if (generation >= form.first && generation <= form.last)
      return form;
  throw std::out_of_range("no PLU generation " + std::to_string(generation));
}

void SetRecordInitialValues(PLU_VALUES& values, int generation)
{
  reclayout::SetInitialValues(kPluLayout, values);
  // Rows of one member give their own generations' initial values.
  reclayout::KeepHeldValues(kPluLayout, values, generation);
  for (const FieldDef& field : kPluFields)
    if (field.Has(generation) && IsNumber(field.value.type) && field.value.count == 1)
      reclayout::detail::StoreNumber(reinterpret_cast<BYTE*>(&values) + field.value.offset, field.value.type,
                                     field.initial);
}

void SetPanelInitialValues(FLEX_NUTRI_DETAILS& panel)
{
  reclayout::SetInitialValues(kFlexNutriLayout, panel);
}

} // namespace plu
