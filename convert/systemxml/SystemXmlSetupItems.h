// The add label, barcode formats, tax rates, stored tares, currency rate,
// operators and discounts of the system section. Writers write the form
// context.Form() from data they never change; loaders are entered on their
// item's start element and leave the reader on its end node.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"

namespace sysxml {

// From the first add label; nothing when there is none. The loader starts
// from a zeroed record and makes it the first.
TZ418CNV_EXPORT void WriteAddLabel(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadAddLabel(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Formats numbered 1..min(count - 1, B). A loaded format above B is
// ignored; one of media 0 is also kept in the settings of the scale family
// the converter writes.
TZ418CNV_EXPORT void WriteBarcodeFormats(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadBarcodeFormats(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

TZ418CNV_EXPORT void WriteTaxRates(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadTaxRates(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Tares of 0 are not written.
TZ418CNV_EXPORT void WriteStoredTares(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadStoredTares(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// The scale keeps one rate: the first record is written, and a loaded rate
// always becomes the first record.
TZ418CNV_EXPORT void WriteCurrencyRates(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadCurrencyRates(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// True for a missing record and for one whose name and PIN are empty with
// mode 0, log state 1 and security 0.
TZ418CNV_EXPORT bool IsOperatorDefault(const sysdata::OPERATOR_DETAILS* op);
// Default operators are not written; a PIN is written with at most 8 characters.
TZ418CNV_EXPORT void WriteOperatorDetails(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadOperatorDetails(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Discounts of type 0 are not written.
TZ418CNV_EXPORT void WriteDiscountRecords(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadDiscountRecords(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

} // namespace sysxml
