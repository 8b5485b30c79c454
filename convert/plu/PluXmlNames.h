// Element and attribute names of the product section (ProductFile) that the
// shared list (platform/xml/XmlNames.h) does not hold yet. They follow its
// rule, xml<Name>Str with the name as the text, and live in a namespace of
// their own so that a later move into the shared list cannot clash.
#pragma once
#include "platform/xml/XmlNames.h"

namespace plu::xmlnames {

// Department is one level of the nesting the section reader and writer share: Department elements
// directly inside the section, Product elements directly inside a Department, and a product's own
// children inside that. Names are matched against the reader's element name as text, so each must
// match the file letter for letter. Each constant is a pointer, so comparing two of them with ==
// compares addresses, not text. Changing a text here changes what is written and what is
// recognised on reading at once, and files written before would no longer match.
inline constexpr const char* xmlDepartmentStr = "Department";
inline constexpr const char* xmlProductStr = "Product";
// Used as an attribute on both Department and Product, with different defaults when missing:
// department 0, but product 1. The two numbers together make the PLU number, so neither alone
// identifies a record.
inline constexpr const char* xmlNumberStr = "Number";
inline constexpr const char* xmlTextStr = "Text";
inline constexpr const char* xmlProportionalTareStr = "ProportionalTare";
inline constexpr const char* xmlNetWeightStr = "NetWeight";
inline constexpr const char* xmlGroupNumberStr = "GroupNumber";
inline constexpr const char* xmlStandardPriceStr = "StandardPrice";
// Wraps the Promotion element. It is written only when the record has a promotion to write, so no
// empty Promotions element appears.
inline constexpr const char* xmlPromotionsStr = "Promotions";
// Its type attribute must be read before its children, because the type chooses the layout they
// are read with.
inline constexpr const char* xmlPromotionStr = "Promotion";
inline constexpr const char* xmlPromotionNumberStr = "PromotionNumber";
inline constexpr const char* xmlMessageStr = "Message";
inline constexpr const char* xmlConditionalStr = "Conditional";
inline constexpr const char* xmlTriggersStr = "Triggers";
inline constexpr const char* xmlTriggerStr = "Trigger";
inline constexpr const char* xmlPricesStr = "Prices";
inline constexpr const char* xmlPriceStr = "Price";
inline constexpr const char* xmlWeightFreeStr = "WeightFree";
inline constexpr const char* xmlItemsFreeStr = "ItemsFree";
inline constexpr const char* xmlPercentDiscountStr = "PercentDiscount";
inline constexpr const char* xmlVoucherAmountStr = "VoucherAmount";
inline constexpr const char* xmlVoucherIDStr = "VoucherID";
inline constexpr const char* xmlReductionStr = "Reduction";
inline constexpr const char* xmlLimitsStr = "Limits";
inline constexpr const char* xmlQuantityLimitStr = "QuantityLimit";
inline constexpr const char* xmlTransactionLimitStr = "TransactionLimit";
inline constexpr const char* xmlPriceMultipleStr = "PriceMultiple";
inline constexpr const char* xmlTareNumberStr = "TareNumber";
// On the nutrient panel a missing FormatNumber differs from a written one: only when it is missing
// does the reader put in the default format taken from the limits.
inline constexpr const char* xmlFormatNumberStr = "FormatNumber";
inline constexpr const char* xmlBarcodeNumberStr = "BarcodeNumber";
inline constexpr const char* xmlSalesMessagesStr = "SalesMessages";
inline constexpr const char* xmlSalesMessageStr = "SalesMessage";
inline constexpr const char* xmlDatesStr = "Dates";
inline constexpr const char* xmlDateStr = "Date";
inline constexpr const char* xmlOffsetStr = "Offset";
inline constexpr const char* xmlProductTypeStr = "ProductType";
inline constexpr const char* xmlTaxReferencesStr = "TaxReferences";
inline constexpr const char* xmlTaxStr = "Tax";
inline constexpr const char* xmlBarcodeEnabledStr = "BarcodeEnabled";
inline constexpr const char* xmlPriceBaseStr = "PriceBase";
inline constexpr const char* xmlTraceabilityStr = "Traceability";
inline constexpr const char* xmlTraceOnStr = "TraceOn";
inline constexpr const char* xmlLotNumberOnStr = "LotNumberOn";
inline constexpr const char* xmlLotPromptDisabledStr = "LotPromptDisabled";
inline constexpr const char* xmlTraceRecordStr = "TraceRecord";
inline constexpr const char* xmlSchemeStr = "Scheme";
inline constexpr const char* xmlLogoTypeStr = "LogoType";
inline constexpr const char* xmlNutriPanelStr = "NutriPanel";
inline constexpr const char* xmlInfoLabelStr = "InfoLabel";
inline constexpr const char* xmlBarcodeFormatStr = "BarcodeFormat";
inline constexpr const char* xmlTradingModeStr = "TradingMode";
inline constexpr const char* xmlNutrientDetailsStr = "NutrientDetails";
inline constexpr const char* xmlServingSizeStr = "ServingSize";
inline constexpr const char* xmlServingUnitsStr = "ServingUnits";
inline constexpr const char* xmlStandardMeasureStr = "StandardMeasure";
inline constexpr const char* xmlStandardMeasureUnitsStr = "StandardMeasureUnits";
inline constexpr const char* xmlManualEntryAmountStr = "ManualEntryAmount";
inline constexpr const char* xmlServingsPerContainerStr = "ServingsPerContainer";
inline constexpr const char* xmlNutrientStr = "Nutrient";
inline constexpr const char* xmlPerServingStr = "PerServing";
inline constexpr const char* xmlPerStandardMeasureStr = "PerStandardMeasure";

} // namespace plu::xmlnames
