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

// A block gives the kind before the offset, a binary record the offset first.
constexpr FieldDef kSellByDateFields[] = {
  Field("offset", TZ_LAYOUT_VALUE(SELL_BY_DATE, Offset)).Binary(BinaryBytes()),
  Field("type", TZ_LAYOUT_VALUE(SELL_BY_DATE, Type)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("offset", TZ_LAYOUT_VALUE(SELL_BY_DATE, Offset)).Block(BlockDecimal(5)),
};
constexpr Layout kSellByDateLayout = MakeLayout<SELL_BY_DATE>("sell-by date", kSellByDateFields);

// Generation 00001 keeps its own order; from 00002 on the record starts with
// the PLU number and packs its flags into bit fields, whose widths the rows
// give (a wider number read from a block keeps only those bits).
//
// The database generations (P4000 on) keep the same record as the binary
// record of a row or host command: 68 bytes in P4000 and P4100, 70 in P5000,
// 75 from P5200 on (83 from P7200). Bit fields sit where a little-endian
// record keeps them; a scale of byte order 'N' also moves bits within the
// flag bytes 44 to 48, which PluRecordImage.cpp does after the codec.
constexpr int kP4000 = gen::kP4000;
constexpr int kP4100 = gen::kP4100;
constexpr int kP5000 = gen::kP5000;
constexpr int kP5200 = gen::kP5200;
constexpr int kP7200 = gen::kP7200;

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
  // Binary (P4000 on) offsets in brackets.
  Field("PLU number", TZ_LAYOUT_VALUE(V, PLUNumber)).Since(k2).Block(BlockDecimal(19)).Binary(BinaryBytes()), // [0]
  Field("proportional tare", TZ_LAYOUT_VALUE(V, ProportionalTare)).Since(k2).Block(BlockDecimal(5))
    .Binary(BinaryBytes()),                                                                                   // [8]
  Field("net weight", TZ_LAYOUT_VALUE(V, NetWeight)).Since(k2).Block(BlockDecimal(5)).Binary(BinaryBytes()),  // [10]
  Field("group number", TZ_LAYOUT_VALUE(V, GroupNumber)).Since(k2).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("standard price", TZ_LAYOUT_VALUE(V, StandardPrice)).Since(k2).Block(BlockDecimal(11))
    .Binary(BinaryBytes()),                                                                                   // [13]
  Field("price multiple", TZ_LAYOUT_VALUE(V, PriceMultiple)).Since(k6).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("promotion price 1", TZ_LAYOUT_VALUE(V, PromotionPrice1)).Since(k2).Block(BlockDecimal(11))
    .Binary(BinaryBytes()),                                                                                   // [18]
  Field("promotion trigger 1", TZ_LAYOUT_VALUE(V, PromotionTrigger1)).Since(k2).Block(BlockDecimal(10))
    .Binary(BinaryBytes()),                                                                                   // [22]
  Field("tare number", TZ_LAYOUT_VALUE(V, TareNumber)).Since(k2).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("format number", TZ_LAYOUT_VALUE(V, FormatNumber)).Since(k2).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("barcode number", TZ_LAYOUT_VALUE(V, BarcodeNumber)).Since(k2).Block(BlockDecimal(19))
    .Binary(BinaryBytes()),                                                                                   // [28]
  Field("sales messages", TZ_LAYOUT_NUMBERS(V, SalesMessage)).Since(k2).Block(BlockDecimal(3))
    .Binary(BinaryBytes()),                                                                                   // [36]
  Field("dates", TZ_LAYOUT_VALUE(V, Dates)).Nested(kSellByDateLayout).Since(k2).Block(BlockNested())
    .Binary(BinaryBytes()),                                                                                   // [38]
  // [44]: status, and to P4100 the barcode format in the high nibble.
  Field("status", TZ_LAYOUT_VALUE(V, Status)).Since(k2).Bits(4).Block(BlockDecimal(3)).Binary(BinaryBits(1, 0, 4)),
  Field("barcode format", TZ_LAYOUT_VALUE(V, BarcodeFormat)).In(k2, kP4100).Bits(4).Initial(1)
    .Block(BlockDecimal(3)).Binary(BinaryBits(1, 4, 4)),
  // [45]
  Field("tax 1", TZ_LAYOUT_VALUE(V, Tax1)).Since(k2).Bits(4).Block(BlockDecimal(3)).Binary(BinaryBits(1, 0, 4)),
  Field("tax 2", TZ_LAYOUT_VALUE(V, Tax2)).Since(k2).Bits(4).Block(BlockDecimal(3)).Binary(BinaryBits(1, 4, 4)),
  // [46]
  Field("promotion message", TZ_LAYOUT_VALUE(V, PromotionMessage)).Since(k2).Bits(7).Block(BlockDecimal(3))
    .Binary(BinaryBits(1, 0, 7)),
  Field("promotion conditional", TZ_LAYOUT_VALUE(V, PromotionConditional)).Since(k2).Bits(1)
    .Block(BlockDecimal(3)).Binary(BinaryBits(1, 7, 1)),
  // [47]: bit 4 unused.
  Field("promotion type", TZ_LAYOUT_VALUE(V, PromotionType)).Since(k2).Bits(4).Block(BlockDecimal(3))
    .Binary(BinaryBits(1, 0, 4)),
  // One block place: the nutrition flag to 00350, the panel type from 00400.
  Field("nutrition present", TZ_LAYOUT_VALUE(V, NutriPresent)).In(k2, k350).Bits(1).Block(BlockDecimal(3)),
  Field("nutrition panel", TZ_LAYOUT_VALUE(V, NutriPanel)).Since(k400).Block(BlockDecimal(3)),
  Field("barcode enabled", TZ_LAYOUT_VALUE(V, BarcodeEnabled)).In(k2, k3).Bits(1).Block(BlockDecimal(3)),
  Field("barcode enabled", TZ_LAYOUT_VALUE(V, BarcodeEnabled)).Since(k4).Bits(2).Block(BlockDecimal(3))
    .Binary(BinaryBits(1, 5, 2)),
  Field("price base", TZ_LAYOUT_VALUE(V, PriceBase)).Since(k2).Bits(1).Block(BlockDecimal(3))
    .Binary(BinaryBits(1, 7, 1)),
  // [48]
  Field("trace on", TZ_LAYOUT_VALUE(V, TraceOn)).Since(k2).Bits(1).Block(BlockDecimal(3)).Binary(BinaryBits(1, 0, 1)),
  Field("lot number on", TZ_LAYOUT_VALUE(V, LotNumberOn)).Since(k320).Bits(1).Block(BlockDecimal(3))
    .Binary(BinaryBits(1, 1, 1)),
  Field("lot prompt disabled", TZ_LAYOUT_VALUE(V, LotPromptDisabled)).Since(kP5200).Bits(1)
    .Binary(BinaryBits(1, 2, 1)),
  Field("promotion number", TZ_LAYOUT_VALUE(V, PromotionNumber)).Since(k3).Block(BlockDecimal(3))
    .Binary(BinaryBytes()),                                                                                   // [49]
  Field("trace record", TZ_LAYOUT_VALUE(V, TraceRecord)).Since(k320).Initial(0xFFFF).Block(BlockDecimal(5))
    .Binary(BinaryBytes()),                                                                                   // [50]
  Field("logo type", TZ_LAYOUT_VALUE(V, LogoType)).Since(k340).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("logo", TZ_LAYOUT_VALUE(V, Logo)).Since(k340).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("promotion price 2", TZ_LAYOUT_VALUE(V, PromotionPrice2)).Since(k340).Block(BlockDecimal(11))
    .Binary(BinaryBytes()),                                                                                   // [54]
  Field("promotion trigger 2", TZ_LAYOUT_VALUE(V, PromotionTrigger2)).Since(k340).Block(BlockDecimal(10))
    .Binary(BinaryBytes()),                                                                                   // [58]

  // Binary only from here: a record's tail that no block holds.
  Field("nutrition panel byte", TZ_LAYOUT_VALUE(V, NutriPanel)).Since(kP4000).Binary(BinaryBytes()),       // [62]
  // P4000 and P4100 call bytes 63 to 67 reserved and carry them as they
  // stand; they hold the editor's information label, scheme, barcode format
  // byte and the low bytes of its keyboard. The barcode format is read from
  // byte 44 only: byte 65 keeps its own member.
  Field("information label", TZ_LAYOUT_VALUE(V, InfoLabel)).Since(kP4000).Binary(BinaryBytes()),          // [63]
  // The editor's traceability scheme travels with the records from 00340 on.
  Field("scheme", TZ_LAYOUT_VALUE(V, Scheme)).In(k340, kP4100).Binary(BinaryBytes()),                      // [64]
  Field("scheme", TZ_LAYOUT_VALUE(V, Scheme)).Since(kP5000).Initial(1).Binary(BinaryBytes()),
  Field("reserved barcode format byte", TZ_LAYOUT_VALUE(V, ReservedFormatByte)).In(kP4000, kP4100)
    .Binary(BinaryBytes()),                                                                                   // [65]
  Field("barcode format byte", TZ_LAYOUT_VALUE(V, BarcodeFormat)).Since(kP5000).Initial(1).Binary(BinaryBytes()),
  Field("keyboard", TZ_LAYOUT_VALUE(V, Keyboard)).In(kP4000, kP4100).Bits(16)
    .Binary(BinaryBytes(2).Order(ByteOrder::Little)),                                                         // [66]
  // P5000: bytes 66 to 69 reserved, carried as they stand.
  Field("reserved", TZ_LAYOUT_NUMBERS(V, ReservedBytes)).In(kP5000, kP5000).Binary(BinaryBytes()),       // [66]
  Field("keyboard", TZ_LAYOUT_VALUE(V, Keyboard)).Since(kP5200).Binary(BinaryBytes()),                    // [66]
  Field("trading mode", TZ_LAYOUT_VALUE(V, TradingMode)).Since(kP5200).Binary(BinaryBytes()),             // [70]
  // P5200 to P7100: bytes 71 to 74 reserved.
  Field("quantity limit", TZ_LAYOUT_VALUE(V, QuantityLimit)).Since(kP7200).Binary(BinaryBytes()),         // [71]
  Field("transaction limit", TZ_LAYOUT_VALUE(V, TransactionLimit)).Since(kP7200).Binary(BinaryBytes()),   // [75]
  // Carried as they stand, whatever the byte order.
  Field("non-zero total", TZ_LAYOUT_VALUE(V, NonZeroTotal)).Since(kP7200)
    .Binary(BinaryBytes().Order(ByteOrder::Little)),                                                          // [79]
  Field("spare", TZ_LAYOUT_VALUE(V, Spare)).Since(kP7200).Binary(BinaryBytes().Order(ByteOrder::Little)),  // [81]

  // Held in memory without a place in a file.
  Field("non-zero total", TZ_LAYOUT_VALUE(V, NonZeroTotal)).In(k1, k5).Bits(8).Held(),
  Field("spare", TZ_LAYOUT_VALUE(V, Spare)).In(k1, k5).Held(),
  // The editor's record carries what a 00001 record keeps without
  // interpreting it, so a 00001 file comes back from the editor as it was.
  Field("record code", TZ_LAYOUT_VALUE(V, RecordCode)).In(kEditorGeneration, kEditorGeneration).Held(),
  Field("text length", TZ_LAYOUT_VALUE(V, TextLength)).In(kEditorGeneration, kEditorGeneration).Held(),
  Field("reserved", TZ_LAYOUT_VALUE(V, Reserved)).In(kEditorGeneration, kEditorGeneration).Held(),
};
// The binary record's size and version number by generation.
constexpr RecordVersion kPluRecords[] = {
  {kP4000, 68, 4000}, {kP5000, 70, 5000}, {kP5200, 75, 5200}, {gen::kP6000, 75, 6000},
  {gen::kP7000, 75, 7000}, {kP7200, 83, 7200}, {gen::kP7501, 83, 7501}, {gen::kP7600, 83, 7600},
};
constexpr Layout kPluLayout = MakeLayout<V>("PLU record", kPluFields, kPluRecords);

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
  Field("per serving", TZ_LAYOUT_VALUE(NUTRIENT_VALUES, PerServing)).Block(BlockDecimal(5)).Binary(BinaryBytes()),
  Field("per standard measure", TZ_LAYOUT_VALUE(NUTRIENT_VALUES, PerStandardMeasure)).Block(BlockDecimal(5))
    .Binary(BinaryBytes()),
};
constexpr Layout kNutrientLayout = MakeLayout<NUTRIENT_VALUES>("nutrient", kNutrientFields);

// 27 + 500 characters; nutrient 0 has no place in a block. The binary panel
// of a database row: 214 bytes, every nutrient from 0.
using F = FLEX_NUTRI_DETAILS;
constexpr FieldDef kFlexNutriFields[] = {
  Field("format number", TZ_LAYOUT_VALUE(F, FormatNumber)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("serving size", TZ_LAYOUT_VALUE(F, ServingSize)).Initial(1).Block(BlockDecimal(5)).Binary(BinaryBytes()),
  Field("serving units", TZ_LAYOUT_VALUE(F, ServingUnits)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("standard measure", TZ_LAYOUT_VALUE(F, StandardMeasure)).Initial(100).Block(BlockDecimal(5))
    .Binary(BinaryBytes()),
  Field("standard measure units", TZ_LAYOUT_VALUE(F, StandardMeasureUnits)).Block(BlockDecimal(3))
    .Binary(BinaryBytes()),
  Field("manual entry amount", TZ_LAYOUT_VALUE(F, ManualEntryAmount)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("servings per container", TZ_LAYOUT_VALUE(F, ServingsPerContainer)).Block(BlockDecimal(5))
    .Binary(BinaryBytes()),
  Field("nutrient 0", TZ_LAYOUT_ELEMENT(F, Nutrients, 0)).Nested(kNutrientLayout).Held(),
  Field("nutrients", TZ_LAYOUT_ELEMENTS(F, Nutrients, 1, 50)).Nested(kNutrientLayout).Block(BlockNested()),
  Field("nutrients 0 to 50", TZ_LAYOUT_VALUE(F, Nutrients)).Nested(kNutrientLayout).Binary(BinaryBytes()),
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
