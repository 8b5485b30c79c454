// The product section's tables: the plain children of a Product, the
// promotion forms by type, the nutrition panel, the texts, and the steps of
// the XML generations.
#include "convert/plu/PluXmlLayouts.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/plu/PluItem.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluRecordImage.h"
#include "convert/plu/PluXmlNames.h"
#include "convert/systemxml/XmlDataFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace plu {

namespace {

using namespace reclayout;
using namespace plu::xmlnames;
using gensteps::Step;
using gensteps::StepContext;
using P = PLU_XML_PRODUCT;
using V = PLU_VALUES;
using F = FLEX_NUTRI_DETAILS;

// Describes how a product record maps to XML, and how its nutrition panel also maps to host
// message bytes, as constant tables of rows. Each row ties a value to its element or attribute,
// its place, its range and the generations that have it. Plain children are looked up by element
// name, a promotion by its type number, and the panel and texts have tables of their own.
// Generation steps then adjust or drop records where a range or a scale's capacity differs. The
// functions at the end hand these tables out and build or read the host image from them.
constexpr int k7000 = gen::kP7000;
constexpr int k7200 = gen::kP7200;
constexpr int k7500 = gen::kP7500;
constexpr int k7501 = gen::kP7501;
constexpr int k7600 = gen::kP7600;
constexpr int k7700 = gen::kP7700;

// Named limits of the rows.
constexpr const char* kMessageLimit = "maxSalesMessages";
// A row passes such a name to MaxLimit, and ProductXmlLimits answers the same name from the
// converter's limits. A new name needs a branch there too, or it gets no value.
constexpr const char* kBarcodeFormatLimit = "maxBarcodeFormats";
constexpr const char* kNutriFormatLimit = "highest nutrition format";

// Prices of the older lines' imports may be negative.
constexpr LONG kLowestPrice = -99999999;
// Both ends apply to the promotion prices and to the values stored in their fields; the standard
// price has its own lower end, -9999999.
constexpr LONG kHighestPrice = 99999999;

// A member of the record's values inside PLU_XML_PRODUCT.
#define TZ_PRODUCT_VALUE(member)                                                                        \
  (::reclayout::Bind<PLU_VALUES, decltype(PLU_VALUES::member)>(offsetof(PLU_XML_PRODUCT, values) +       \
                                                                offsetof(PLU_VALUES, member)))
// The offset is that of values inside PLU_XML_PRODUCT plus that of the member inside values, so
// these rows work on a whole PLU_XML_PRODUCT. The promotion rows are bound to PLU_VALUES itself
// and must be given that struct instead.
#define TZ_PRODUCT_NUMBERS(member)                                                                      \
  (::reclayout::BindNumbers<PLU_VALUES, decltype(PLU_VALUES::member)>(offsetof(PLU_XML_PRODUCT, values) + \
                                                                       offsetof(PLU_VALUES, member)))

// The two tax references, written as the items Tax Ref 1 and 2.
constexpr ValueRef TaxReferences()
{
  // The two references are addressed as a list of two single bytes starting at Tax1. A member
  // placed between Tax1 and Tax2 would be taken for the second tax, so the build stops instead.
  static_assert(offsetof(PLU_VALUES, Tax2) == offsetof(PLU_VALUES, Tax1) + 1, "the tax references are adjacent");
  return ValueRef{ValueType::U8, offsetof(PLU_XML_PRODUCT, values) + offsetof(PLU_VALUES, Tax1), 1, 2};
}

// Offsets here count from the start of one SELL_BY_DATE; the dates row of the product nests this
// table once per entry.
constexpr FieldDef kDateFields[] = {
  Field("type", TZ_LAYOUT_VALUE(SELL_BY_DATE, Type)).Xml(XmlAttribute(nullptr, xmlTypeStr, 1).Bounds(0, 0, 3)),
  // The kind read with it bounds the offset further (PluXmlSteps).
  Field("offset", TZ_LAYOUT_VALUE(SELL_BY_DATE, Offset)).Xml(XmlAttribute(nullptr, xmlOffsetStr, 2).Bounds(0, 0, 999)),
};
constexpr Layout kDateLayout = MakeLayout<SELL_BY_DATE>("date", kDateFields);

// The plain children of a Product; the order numbers are the children's
// places (1 texts, 6 promotions and 24 the panel are parts of their own).
constexpr FieldDef kProductFields[] = {
  // How many entries of the lists are written; no XML form of their own.
  Field("sales message count", TZ_LAYOUT_VALUE(P, SalesMessageCount)),
  Field("date count", TZ_LAYOUT_VALUE(P, DateCount)),
  Field("tax count", TZ_LAYOUT_VALUE(P, TaxCount)),

  Field("proportional tare", TZ_PRODUCT_VALUE(ProportionalTare))
    .Xml(XmlAttribute(xmlProportionalTareStr, xmlValStr, 2).Bounds(0, 0, 9999)),
  Field("net weight", TZ_PRODUCT_VALUE(NetWeight)).In(k7000, k7501)
    .Xml(XmlAttribute(xmlNetWeightStr, xmlValStr, 3).Bounds(0, 0, 9999)),
  Field("net weight", TZ_PRODUCT_VALUE(NetWeight)).Since(k7600)
    .Xml(XmlAttribute(xmlNetWeightStr, xmlValStr, 3).Bounds(0, 0, 65000)),
  Field("group number", TZ_PRODUCT_VALUE(GroupNumber))
    .Xml(XmlAttribute(xmlGroupNumberStr, xmlValStr, 4).Bounds(0, 0, 99)),
  Field("standard price", TZ_PRODUCT_VALUE(StandardPrice))
    .Xml(XmlAttribute(xmlStandardPriceStr, xmlValStr, 5).Bounds(0, -9999999, 99999999)),
  // A product not sold by the piece keeps a price multiple of 0.
  Field("price multiple", TZ_PRODUCT_VALUE(PriceMultiple)).In(k7000, k7501)
    .Xml(XmlAttribute(xmlPriceMultipleStr, xmlValStr, 7).Bounds(1, 0, 99)),
  Field("price multiple", TZ_PRODUCT_VALUE(PriceMultiple)).Since(k7600)
    .Xml(XmlAttribute(xmlPriceMultipleStr, xmlValStr, 7).Bounds(0, 0, 99)),
  Field("tare number", TZ_PRODUCT_VALUE(TareNumber)).Xml(XmlAttribute(xmlTareNumberStr, xmlRefStr, 8).Bounds(0, 0, 39)),
  Field("format number", TZ_PRODUCT_VALUE(FormatNumber))
    .Xml(XmlAttribute(xmlFormatNumberStr, xmlRefStr, 9).Bounds(0, 0, 103)),
  // A record may hold barcode number 0: read it as it was written.
  Field("barcode number", TZ_PRODUCT_VALUE(BarcodeNumber))
    .Xml(XmlAttribute(xmlBarcodeNumberStr, xmlValStr, 10).Bounds<ULONGLONG>(1, 0, kMaxProductNumber)),
  Field("sales messages", TZ_PRODUCT_NUMBERS(SalesMessage)).CountFrom("sales message count")
    .Xml(XmlAttribute(xmlSalesMessagesStr, xmlValStr, 11).Item(xmlSalesMessageStr, xmlRefStr, 0).Bounds(0, 0, 99)
           .MaxLimit(kMessageLimit)),
  Field("dates", TZ_PRODUCT_VALUE(Dates)).Nested(kDateLayout).CountFrom("date count")
    .Xml(XmlAttribute(xmlDatesStr, nullptr, 12).Item(xmlDateStr, xmlRefStr, 0)),
  Field("product type", TZ_PRODUCT_VALUE(Status)).Xml(XmlAttribute(xmlProductTypeStr, xmlValStr, 13).Bounds(0, 0, 2)),
  Field("tax references", TaxReferences()).CountFrom("tax count")
    .Xml(XmlAttribute(xmlTaxReferencesStr, xmlValStr, 14).Item(xmlTaxStr, xmlRefStr, 1).Bounds(0, 0, 9)),
  Field("barcode enabled", TZ_PRODUCT_VALUE(BarcodeEnabled))
    .Xml(XmlAttribute(xmlBarcodeEnabledStr, xmlValStr, 15).Bounds(0, 0, 2)),
  Field("price base", TZ_PRODUCT_VALUE(PriceBase)).Xml(XmlAttribute(xmlPriceBaseStr, xmlValStr, 16).Bounds(0, 0, 1)),
  Field("trace on", TZ_PRODUCT_VALUE(TraceOn)).Xml(XmlAttribute(xmlTraceabilityStr, xmlTraceOnStr, 17).Bounds(0, 0, 1)),
  Field("lot number on", TZ_PRODUCT_VALUE(LotNumberOn))
    .Xml(XmlAttribute(xmlTraceabilityStr, xmlLotNumberOnStr, 17).Bounds(0, 0, 1)),
  Field("lot prompt disabled", TZ_PRODUCT_VALUE(LotPromptDisabled))
    .Xml(XmlAttribute(xmlTraceabilityStr, xmlLotPromptDisabledStr, 17).Bounds(0, 0, 1)),
  Field("trace record", TZ_PRODUCT_VALUE(TraceRecord))
    .Xml(XmlAttribute(xmlTraceabilityStr, xmlRefStr, 17).Item(xmlTraceRecordStr, nullptr).Bounds(65535, 0, 65535)),
  // Records of the generations before P5000 come with scheme 0.
  Field("scheme", TZ_PRODUCT_VALUE(Scheme))
    .Xml(XmlAttribute(xmlTraceabilityStr, xmlRefStr, 17).Item(xmlSchemeStr, nullptr).Bounds(1, 0, 9)),
  Field("logo type", TZ_PRODUCT_VALUE(LogoType))
    .Xml(XmlAttribute(xmlLogosStr, xmlValStr, 18).Item(xmlLogoTypeStr, nullptr).Bounds(0, 0, 3)),
  Field("logo", TZ_PRODUCT_VALUE(Logo))
    .Xml(XmlAttribute(xmlLogosStr, xmlRefStr, 18).Item(xmlLogoStr, nullptr).Bounds(0, 0, 21)),
  Field("nutrition panel", TZ_PRODUCT_VALUE(NutriPanel))
    .Xml(XmlAttribute(xmlNutriPanelStr, xmlTypeStr, 19).Bounds(0, 0, 2)),
  Field("information label", TZ_PRODUCT_VALUE(InfoLabel))
    .Xml(XmlAttribute(xmlInfoLabelStr, xmlRefStr, 20).Bounds(0, 0, 50)),
  // As many barcode formats as the converter's scales have.
  Field("barcode format", TZ_PRODUCT_VALUE(BarcodeFormat))
    .Xml(XmlAttribute(xmlBarcodeFormatStr, xmlRefStr, 21).Bounds(0, 0, 10).MaxLimit(kBarcodeFormatLimit)),
  Field("keyboard", TZ_PRODUCT_VALUE(Keyboard))
    .Xml(XmlAttribute(xmlKeyboardStr, xmlRefStr, 22).Bounds<DWORD>(0, 0, 999999)),
  Field("trading mode", TZ_PRODUCT_VALUE(TradingMode)).In(k7000, k7501)
    .Xml(XmlAttribute(xmlTradingModeStr, xmlTypeStr, 23).Bounds(0, 0, 4)),
  Field("trading mode", TZ_PRODUCT_VALUE(TradingMode)).Since(k7600)
    .Xml(XmlAttribute(xmlTradingModeStr, xmlTypeStr, 23).Bounds(0, 0, 6)),
};
// Where a range changed with P7600, the table has two rows of one name, one for P7000 to P7501 and
// one from P7600 on. Net weight, for example, ends at 9999 in the first and 65000 in the second.
// The generations of such a pair must neither overlap nor leave a gap, or the value would be
// handled twice or not at all.
constexpr Layout kProductLayout = MakeLayout<P>("product", kProductFields, {}, {xmlProductStr, nullptr});

// Entry n stands at the place numbered n in the rows: texts 1, promotions 6, panel 24. One entry
// can cover several rows, as the traceability child does with five, all of them at place 17. A new
// plain child needs its rows in kProductFields and an entry here, since ElementLayouts builds
// layouts only for listed elements.
constexpr ProductElement kProductElements[] = {
  {xmlTextsStr, ProductPart::Texts},
  {xmlProportionalTareStr, ProductPart::Values},
  {xmlNetWeightStr, ProductPart::Values},
  {xmlGroupNumberStr, ProductPart::Values},
  {xmlStandardPriceStr, ProductPart::Values},
  {xmlPromotionsStr, ProductPart::Promotions},
  {xmlPriceMultipleStr, ProductPart::Values},
  {xmlTareNumberStr, ProductPart::Values},
  {xmlFormatNumberStr, ProductPart::Values},
  {xmlBarcodeNumberStr, ProductPart::Values},
  {xmlSalesMessagesStr, ProductPart::Values},
  {xmlDatesStr, ProductPart::Values},
  {xmlProductTypeStr, ProductPart::Values},
  {xmlTaxReferencesStr, ProductPart::Values},
  {xmlBarcodeEnabledStr, ProductPart::Values},
  {xmlPriceBaseStr, ProductPart::Values},
  {xmlTraceabilityStr, ProductPart::Values},
  {xmlLogosStr, ProductPart::Values},
  {xmlNutriPanelStr, ProductPart::Values},
  {xmlInfoLabelStr, ProductPart::Values},
  {xmlBarcodeFormatStr, ProductPart::Values},
  {xmlKeyboardStr, ProductPart::Values},
  {xmlTradingModeStr, ProductPart::Values},
  {xmlNutrientDetailsStr, ProductPart::Panel},
};

// The nutrition panel ------------------------------------------------------------

// The editor keeps a mark in an amount's place as a negative 16-bit code
// ("Less Than" -1, "<" -2, "Trace" -3, "Nil" -4); the writer puts the raw
// 16 bits, as the block and database forms carry them, so the reader takes
// them back as they are instead of bounding "Trace" to 9999.
constexpr ULONGLONG kNutrientMarks[] = {65535, 65534, 65533, 65532};

// One table for both forms of the XML generations' panel: the binary rows in
// the order of the host message (214 bytes), the XML attributes in the
// order of their numbers.
constexpr FieldDef kNutrientFields[] = {
  Field("per serving", TZ_LAYOUT_VALUE(NUTRIENT_VALUES, PerServing)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlPerServingStr, 1).Bounds(0, 0, 9999).Pass(kNutrientMarks)),
  Field("per standard measure", TZ_LAYOUT_VALUE(NUTRIENT_VALUES, PerStandardMeasure)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlPerStandardMeasureStr, 2).Bounds(0, 0, 9999).Pass(kNutrientMarks)),
};
// Two 16-bit values make 4 bytes per nutrient in the host message.
constexpr Layout kNutrientLayout = MakeLayout<NUTRIENT_VALUES>("nutrient", kNutrientFields);

// The row order is the byte order of the host message, not the order of the struct: three 16-bit
// values (6 bytes), four single bytes, then 51 nutrients of 4 bytes, so 6 + 4 + 204 = 214. Moving
// a row changes what a scale receives, while the XML order follows the attribute numbers and stays
// the same.
constexpr FieldDef kPanelFields[] = {
  Field("serving size", TZ_LAYOUT_VALUE(F, ServingSize)).Initial(1).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlServingSizeStr, 2).Bounds(0, 0, 9999)),
  Field("standard measure", TZ_LAYOUT_VALUE(F, StandardMeasure)).Initial(100).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlStandardMeasureStr, 4).Bounds(100, 0, 9999)),
  Field("servings per container", TZ_LAYOUT_VALUE(F, ServingsPerContainer)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlServingsPerContainerStr, 7).Bounds(0, 0, 9999)),
  Field("format number", TZ_LAYOUT_VALUE(F, FormatNumber)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlFormatNumberStr, 1).Bounds(0, 0, 102).MaxLimit(kNutriFormatLimit)),
  Field("serving units", TZ_LAYOUT_VALUE(F, ServingUnits)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlServingUnitsStr, 3).Bounds(2, 0, 2)),
  Field("standard measure units", TZ_LAYOUT_VALUE(F, StandardMeasureUnits)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlStandardMeasureUnitsStr, 5).Bounds(0, 0, 2)),
  Field("manual entry amount", TZ_LAYOUT_VALUE(F, ManualEntryAmount)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlManualEntryAmountStr, 6).Bounds(0, 0, 1)),
  Field("nutrients", TZ_LAYOUT_VALUE(F, Nutrients)).Nested(kNutrientLayout).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, nullptr, 8).Item(xmlNutrientStr, xmlRefStr, 0)),
};
// Host messages and the XML element both use this layout, so a changed row affects both forms.
constexpr Layout kPanelLayout = MakeLayout<F>("nutrient details", kPanelFields, {}, {xmlNutrientDetailsStr, nullptr});

// The promotion --------------------------------------------------------------------

// The rows of several parts as one table.
template <std::size_t... N>
constexpr auto Rows(const FieldDef (&... parts)[N])
{
  // The array is sized by the sum of the part lengths; the two-price form has 4 + 1 + 1 + 1 + 1 +
  // 2 = 10 rows.
  std::array<FieldDef, (N + ...)> all{};
  // The fold below copies the parts from left to right and advances this index by each length. For
  // the one-price form the head fills 0 to 3, the price 4 and the limits 5 and 6.
  std::size_t at = 0;
  ((std::copy(std::begin(parts), std::end(parts), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  return all;
}

// These four attributes open every promotion form. The type may be 0 to 15 here although some of
// those numbers have no form; PromotionLayout gives such types a layout of just these rows.
constexpr FieldDef kPromotionHead[] = {
  Field("promotion type", TZ_LAYOUT_VALUE(V, PromotionType)).Xml(XmlAttribute(nullptr, xmlTypeStr, 1).Bounds(0, 0, 15)),
  Field("promotion number", TZ_LAYOUT_VALUE(V, PromotionNumber))
    .Xml(XmlAttribute(nullptr, xmlPromotionNumberStr, 2).Bounds(0, 0, 99)),
  Field("promotion message", TZ_LAYOUT_VALUE(V, PromotionMessage))
    .Xml(XmlAttribute(nullptr, xmlMessageStr, 3).Bounds(0, 0, 99).MaxLimit(kMessageLimit)),
  Field("promotion conditional", TZ_LAYOUT_VALUE(V, PromotionConditional))
    .Xml(XmlAttribute(nullptr, xmlConditionalStr, 4).Bounds(0, 0, 1)),
};
// Both triggers sit in one container element and are told apart by the item reference, 1 or 2, so
// a form with a single trigger can use this part alone.
constexpr FieldDef kTrigger1[] = {
  Field("promotion trigger 1", TZ_LAYOUT_VALUE(V, PromotionTrigger1))
    .Xml(XmlAttribute(xmlTriggersStr, xmlValStr, 10).Item(xmlTriggerStr, xmlRefStr, 1).Bounds<DWORD>(0, 0, 99999999)),
};
constexpr FieldDef kTrigger2[] = {
  Field("promotion trigger 2", TZ_LAYOUT_VALUE(V, PromotionTrigger2))
    .Xml(XmlAttribute(xmlTriggersStr, xmlValStr, 10).Item(xmlTriggerStr, xmlRefStr, 2).Bounds<DWORD>(0, 0, 99999999)),
};
constexpr FieldDef kPrice1[] = {
  Field("promotion price 1", TZ_LAYOUT_VALUE(V, PromotionPrice1))
    .Xml(XmlAttribute(xmlPricesStr, xmlValStr, 11).Item(xmlPriceStr, xmlRefStr, 1)
           .Bounds<LONG>(0, kLowestPrice, kHighestPrice)),
};
constexpr FieldDef kPrice2[] = {
  Field("promotion price 2", TZ_LAYOUT_VALUE(V, PromotionPrice2))
    .Xml(XmlAttribute(xmlPricesStr, xmlValStr, 11).Item(xmlPriceStr, xmlRefStr, 2)
           .Bounds<LONG>(0, kLowestPrice, kHighestPrice)),
};
// One value element holding the first (or second) promotion price.
constexpr FieldDef FirstPriceAs(const char* element)
{
  // Whatever the element is called, its number lands in PromotionPrice1. The promotion type alone
  // tells whether it is a weight, a percentage or an amount, so a value must be read with the
  // layout of the type it was written with.
  return Field("promotion price 1", TZ_LAYOUT_VALUE(V, PromotionPrice1))
    .Xml(XmlAttribute(element, xmlValStr, 12).Bounds<LONG>(0, kLowestPrice, kHighestPrice));
}
constexpr FieldDef kWeightFree[] = {FirstPriceAs(xmlWeightFreeStr)};
constexpr FieldDef kItemsFree[] = {FirstPriceAs(xmlItemsFreeStr)};
constexpr FieldDef kPercentDiscount[] = {FirstPriceAs(xmlPercentDiscountStr)};
constexpr FieldDef kVoucherAmount[] = {FirstPriceAs(xmlVoucherAmountStr)};
constexpr FieldDef kReduction[] = {FirstPriceAs(xmlReductionStr)};
// A voucher uses both price fields: the amount is kept in PromotionPrice1 and the voucher's ID in
// PromotionPrice2.
constexpr FieldDef kVoucherID[] = {
  Field("promotion price 2", TZ_LAYOUT_VALUE(V, PromotionPrice2))
    .Xml(XmlAttribute(xmlVoucherIDStr, xmlValStr, 13).Bounds<LONG>(0, kLowestPrice, kHighestPrice)),
};
// Because these rows start with P7200, the forms can list them unconditionally: for P7000 and
// P7100 the limits simply do not take part.
constexpr FieldDef kLimits[] = {
  Field("quantity limit", TZ_LAYOUT_VALUE(V, QuantityLimit)).Since(k7200)
    .Xml(XmlAttribute(xmlLimitsStr, xmlValStr, 20).Item(xmlQuantityLimitStr, nullptr).Bounds(0, 0, 99999999)),
  Field("transaction limit", TZ_LAYOUT_VALUE(V, TransactionLimit)).Since(k7200)
    .Xml(XmlAttribute(xmlLimitsStr, xmlValStr, 20).Item(xmlTransactionLimitStr, nullptr).Bounds(0, 0, 99999999)),
};

// All forms share this one element name, so the name cannot tell them apart; the type attribute
// has to be known before the right layout can be picked.
constexpr XmlSection kPromotionElement{xmlPromotionStr, nullptr};

// The combined rows are named constants because the layouts below refer to them and do not hold
// rows of their own. This one has the head alone, without triggers, prices or limits.
constexpr auto kNoPromotionRows = Rows(kPromotionHead);
constexpr auto kTwoPricesRows = Rows(kPromotionHead, kTrigger1, kTrigger2, kPrice1, kPrice2, kLimits);
constexpr auto kOnePriceRows = Rows(kPromotionHead, kPrice1, kLimits);
constexpr auto kWeightFreeRows = Rows(kPromotionHead, kTrigger1, kWeightFree, kLimits);
constexpr auto kItemsFreeRows = Rows(kPromotionHead, kTrigger1, kItemsFree, kLimits);
constexpr auto kTriggeredDiscountRows = Rows(kPromotionHead, kTrigger1, kPercentDiscount, kLimits);
constexpr auto kDiscountRows = Rows(kPromotionHead, kPercentDiscount, kLimits);
constexpr auto kVoucherRows = Rows(kPromotionHead, kTrigger1, kVoucherAmount, kVoucherID, kLimits);
constexpr auto kReductionRows = Rows(kPromotionHead, kReduction, kLimits);

constexpr Layout kNoPromotion = MakeLayout<V>("promotion attributes", kNoPromotionRows, {}, kPromotionElement);
constexpr Layout kTwoPrices =
  MakeLayout<V>("promotion: two triggers and prices", kTwoPricesRows, {}, kPromotionElement);
constexpr Layout kOnePrice = MakeLayout<V>("promotion: a price", kOnePriceRows, {}, kPromotionElement);
constexpr Layout kWeightFreePromotion = MakeLayout<V>("promotion: weight free", kWeightFreeRows, {}, kPromotionElement);
constexpr Layout kItemsFreePromotion = MakeLayout<V>("promotion: items free", kItemsFreeRows, {}, kPromotionElement);
constexpr Layout kTriggeredDiscount =
  MakeLayout<V>("promotion: discount from a trigger", kTriggeredDiscountRows, {}, kPromotionElement);
constexpr Layout kDiscount = MakeLayout<V>("promotion: discount", kDiscountRows, {}, kPromotionElement);
constexpr Layout kVoucher = MakeLayout<V>("promotion: voucher", kVoucherRows, {}, kPromotionElement);
constexpr Layout kReductionPromotion = MakeLayout<V>("promotion: reduction", kReductionRows, {}, kPromotionElement);

// Maps a range of promotion types, both ends included, to the layout they share.
struct PromotionForm {
  BYTE first;
  BYTE last;
  const Layout* layout;
};
// Types 0 and 8 to 12 have no entry and so count as no promotion. Type 13 shares the discount
// layout of type 6, and 14 and 15 share one entry.
constexpr PromotionForm kPromotionForms[] = {
  {1, 1, &kTwoPrices},         {2, 2, &kOnePrice}, {3, 3, &kWeightFreePromotion}, {4, 4, &kItemsFreePromotion},
  {5, 5, &kTriggeredDiscount}, {6, 6, &kDiscount}, {7, 7, &kVoucher},             {13, 13, &kDiscount},
  {14, 15, &kReductionPromotion},
};

// Every layout appears once, however many types use it, and the one without a form comes first. A
// layout added to kPromotionForms has to be added here as well.
constexpr const Layout* kPromotionLayouts[] = {
  &kNoPromotion,         &kTwoPrices, &kOnePrice, &kWeightFreePromotion, &kItemsFreePromotion,
  &kTriggeredDiscount, &kDiscount,  &kVoucher,  &kReductionPromotion,
};

const PromotionForm* FormOf(BYTE type)
{
  // The ranges do not overlap, so the first match is the only one. Type 15 is found in the entry
  // 14 to 15; type 9 passes all entries and gives null.
  for (const PromotionForm& form : kPromotionForms)
    if (type >= form.first && type <= form.last)
      return &form;
  return nullptr;
}

// The texts ------------------------------------------------------------------------

constexpr Collection kTexts = TextItems("PLU texts", TextTerminated(kLongestXmlText))
                                .KeyAt(0)
                                .RepeatToEnd()
                                .Xml(xmlTextsStr, xmlTextStr, xmlRefStr)
                                .XmlText(xmlValStr, xmlKwUnicodeLabel);

// One layout per plain child: its rows with the child as the container,
// behind the count rows that its lists count from.
class ElementLayouts {
public:
  // Works in two passes: the first collects the rows and name of each plain child, the second
  // makes the layouts that refer to them. Making a layout while its rows were still being added
  // could leave it pointing at storage that has since moved.
  ElementLayouts()
  {
    std::vector<FieldDef> counts;
    // Rows without an XML form are the three list counts. They go in front of every child's rows
    // because a list finds its count by name within its own layout.
    for (const FieldDef& field : kProductFields)
      if (field.xml.form == XmlForm::None)
        counts.push_back(field);
    for (const ProductElement& element : kProductElements) {
      if (element.part != ProductPart::Values)
        continue;
      std::vector<FieldDef> rows = counts;
      for (const FieldDef& field : kProductFields) {
        // Count rows have no element name, so the form and the null test must come before strcmp.
        // The names are compared as text, not as pointers.
        const bool ofElement = field.xml.form != XmlForm::None && field.xml.element != nullptr &&
                               std::strcmp(field.xml.element, element.element) == 0;
        if (!ofElement)
          continue;
        // The shared table is constant and still serves ProductLayout with its container names, so
        // the change is made to a copy.
        FieldDef row = field;
        // The child itself becomes the element of the new layout. With the container name kept,
        // the row would look for the child inside itself.
        row.xml.element = nullptr;
        rows.push_back(row);
      }
      // Rows and name are added together, so one index stands for the same child in m_rows,
      // m_names and m_layouts.
      m_rows.push_back(std::move(rows));
      m_names.push_back(element.element);
    }
    // The rows stay where they are from here on.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
      m_layouts.push_back(Layout{m_names[i], sizeof(P), m_rows[i], {}, {m_names[i], nullptr}, HasCountFrom(m_rows[i])});
  }

  // Gives null for an unknown name and also for the texts, the promotions and the panel, which get
  // no layout here. The pointer stays valid as long as the object, since nothing is added after
  // construction.
  const Layout* Find(std::string_view element) const
  {
    for (std::size_t i = 0; i < m_names.size(); ++i)
      if (element == m_names[i])
        return &m_layouts[i];
    return nullptr;
  }

private:
  // The layouts refer to these rows, so they must not change once m_layouts is filled, and a
  // copied object would still refer to the rows of the original.
  std::vector<std::vector<FieldDef>> m_rows;
  std::vector<const char*> m_names;
  std::vector<Layout> m_layouts;
};

const ElementLayouts& Elements()
{
  // Built once, on the first call; the language makes that initialization safe when several
  // threads arrive together, and the layouts handed out live until the program ends.
  static const ElementLayouts layouts;
  return layouts;
}

// The steps ----------------------------------------------------------------------------

XmlStepSubject& SubjectOf(const StepContext& context)
{
  // A step that needs the record cannot do its work without it, so a missing subject is treated as
  // a programming error and not skipped.
  if (!context.subject)
    throw std::logic_error("an XML product step without its record");
  // The cast is unchecked: whoever runs these steps must put an XmlStepSubject, and nothing else,
  // into the context.
  return *static_cast<XmlStepSubject*>(context.subject);
}

// A date's offset is bounded by the kind read with it.
void DateOffsetsOfTheirKind(V& v)
{
  // The offset row allows up to 999 whatever the kind, so the tighter bound is applied here, after
  // both values are known. Offsets are lowered, never raised, and both entries are handled even if
  // fewer are in use.
  for (SELL_BY_DATE& date : v.Dates)
    date.Offset = std::min(date.Offset, sysxml::GetMaxDateOffset(date.Type));
}

// LK-series scales before P7501 take the lead texts and two more.
constexpr std::size_t kOlderLKExtraTexts = 2;

void TextsOfOlderLKScales(V&, const StepContext& context)
{
  XmlStepSubject& subject = SubjectOf(context);
  // Without a record or limits there is nothing to trim or no number to trim to, and the texts
  // stay as they are.
  if (!subject.record || !context.limits)
    return;
  const std::size_t most = context.limits->pluTextFlag + kOlderLKExtraTexts;
  // The test makes this a cut only: with a pluTextFlag of 3 the most is 5, so 8 texts become 5
  // while 4 stay 4 and are not padded.
  if (subject.record->TextCount() > most)
    subject.record->SetTextCount(most);
}

// Trading modes 5 and 6 came with P7600: the older scales cannot sell them.
constexpr BYTE kHighestTradingModeBeforeP7600 = 4;

void LeaveOutNewTradingModes(V& v, const StepContext& context)
{
  // The record is only marked, not altered: mode 4 passes, mode 5 sets leftOut. The mode is not
  // replaced by an older one, since that would change how the product is sold.
  if (v.TradingMode > kHighestTradingModeBeforeP7600)
    SubjectOf(context).leftOut = true;
}

// The first step pairs P7000 with itself and extends through P7700, so it concerns reading within
// the XML generations. The other two name a newer and an older generation and belong to writes
// that go down across that boundary, the text step only for the actions of the LK series.
constexpr gensteps::GenerationStep<V> kXmlSteps[] = {
  Step<V>("XML products: a date's offset within its kind", k7000, k7000).Through(k7700, k7700).OnRead()
    .Settles().Do<&DateOffsetsOfTheirKind>(),
  Step<V>("P7501 to P7500 for the LK series: the texts the older scales take", k7501, k7500).OnWrite()
    .ForActions(gensteps::kLKSeriesActions).Do<&TextsOfOlderLKScales>(),
  Step<V>("P7600 to P7501: products of the new trading modes are left out", k7600, k7501).OnWrite()
    .Do<&LeaveOutNewTradingModes>(),
};

} // namespace

std::span<const ProductElement> ProductElements()
{
  return kProductElements;
}

const reclayout::Layout& ProductLayout()
{
  return kProductLayout;
}

// Null does not always mean an unknown element: ProductElements tells whether a name belongs to
// the texts, promotions or panel, which need their own tables.
const reclayout::Layout* ProductElementLayout(std::string_view element)
{
  return Elements().Find(element);
}

bool HasXmlRows(const reclayout::Layout& layout, int generation)
{
  return std::any_of(layout.fields.begin(), layout.fields.end(), [&](const FieldDef& field) {
    // Count rows stand in front of each child's layout and have no XML form. Without the first
    // test they alone would make a layout count as having rows for the generation.
    return field.xml.form != XmlForm::None && field.Has(generation);
  });
}

const reclayout::Collection& ProductTextsXml()
{
  return kTexts;
}

const reclayout::Layout& NutrientDetailsLayout()
{
  return kPanelLayout;
}

bool IsValidPromoType(BYTE type)
{
  return FormOf(type) != nullptr;
}

const reclayout::Layout& PromotionLayout(BYTE type)
{
  const PromotionForm* form = FormOf(type);
  // A type without a form still gets a layout, so a caller never has to handle null here, and the
  // head attributes of such a promotion remain readable.
  return form ? *form->layout : kNoPromotion;
}

const reclayout::Layout* PromotionToWrite(const PLU_VALUES& values)
{
  // Unlike PromotionLayout this can answer null, meaning there is nothing to write. Type 2 gives
  // the one-price form; type 9, or type 0 with message 12, gives the head alone; type 0 with the
  // other three head values 0 gives null.
  if (const PromotionForm* form = FormOf(values.PromotionType))
    return form->layout;
  // What a record holds beside a type that is no promotion is kept too.
  if (values.PromotionType != 0 || values.PromotionNumber != 0 || values.PromotionMessage != 0 ||
      values.PromotionConditional != 0)
    return &kNoPromotion;
  return nullptr;
}

std::span<const reclayout::Layout* const> PromotionLayouts()
{
  return kPromotionLayouts;
}

reclayout::Limits ProductXmlLimits(const EDIT_LIMITS& limits)
{
  // The limits are captured by value, so the returned function can be kept after the caller's
  // EDIT_LIMITS is gone.
  return [limits](std::string_view name) -> std::optional<ULONGLONG> {
    if (name == kMessageLimit)
      return limits.maxSalesMessages;
    if (name == kBarcodeFormatLimit)
      return limits.maxBarcodeFormats;
    // Format numbers count from 0, so the highest is one below the number of formats: 103 formats
    // give 102. With no formats the answer is 0, as subtracting from an unsigned 0 would wrap to a
    // huge limit.
    if (name == kNutriFormatLimit)
      return limits.maxLabelFormats > 0 ? limits.maxLabelFormats - 1u : 0u;
    // No value is different from 0 here: it says the name is not known, not that the highest value
    // is 0.
    return std::nullopt;
  };
}

void SetXmlListCounts(PLU_XML_PRODUCT& product, const EDIT_LIMITS& limits)
{
  // The lists in the product rows take their lengths from these counts, so they must be set before
  // the product layout is used. Each list has room for two entries, which makes 0 to 2 the
  // meaningful values.
  product.SalesMessageCount = limits.pluLimit3;
  product.DateCount = limits.pluLimit2;
  product.TaxCount = limits.pluLimit1;
}

std::size_t XmlTextCount(const EDIT_LIMITS& limits)
{
  // Despite its name pluTextFlag is used as a number, that of the lead texts: 2 lead texts and a
  // pluTextCount of 6 make 8.
  return std::size_t{limits.pluTextFlag} + limits.pluTextCount;
}

BYTE DefaultNutriFormat(const EDIT_LIMITS& limits)
{
  return limits.maxPluNutrients;
}

std::vector<BYTE> MakeXmlHostImage(const CPLUItem& record, int generation, char order)
{
  std::vector<BYTE> image = MakeRowImage(record, generation, order);
  if (record.values.NutriPanel != 0) {
    // The panel follows the command area and the generation's record area. MakeRowImage must have
    // left kPanelImageSize bytes there; they are overwritten because the XML generations order the
    // panel's values differently.
    const std::size_t at = kCommandAreaSize + RecordAreaSize(generation);
    reclayout::PackRecord(kPanelLayout, record.Panel(), generation, order,
                          std::span<BYTE>(image).subspan(at, kPanelImageSize));
  }
  return image;
}

bool ReadXmlHostImage(std::span<const BYTE> image, int generation, char order, CPLUItem& record)
{
  // This fills the record's values first; NutriPanel, tested below, is only meaningful after it
  // succeeded.
  if (!ReadRowImage(image, generation, order, record))
    return false;
  // The panel is taken only if the record names one and the image has room for all of it. The
  // sizes are unsigned, so the length test must come before the subtraction. A record whose panel
  // bytes are missing is still accepted, with the panel ReadRowImage left in it.
  const std::size_t at = kCommandAreaSize + RecordAreaSize(generation);
  if (record.values.NutriPanel != 0 && image.size() > LeastRowSize(generation) &&
      image.size() - at >= kPanelImageSize) {
    // Unpacking starts from the record's present panel, so anything the layout has no row for
    // keeps its value.
    FLEX_NUTRI_DETAILS panel = record.Panel();
    reclayout::UnpackRecord(kPanelLayout, image.subspan(at, kPanelImageSize), panel, generation, order);
    record.SetPanel(panel);
  }
  return true;
}

std::span<const gensteps::GenerationStep<PLU_VALUES>> PluXmlSteps()
{
  return kXmlSteps;
}

} // namespace plu
