// The record items at the end of the SystemFile section: payment keys,
// batch promotions, account records, the pack-run store and its data names,
// information labels, vouchers, totals batch reports and PLU data print
// records.
//
// Writers write the form context.Form() and never change the data; loaders
// are entered on the item's start element, leave the reader on its end node
// and build each record whole before it reaches the data, so a document that
// breaks off inside a record leaves no half-read record behind.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"
#include "platform/types/WinTypes.h"

#include <cstddef>

namespace sysxml {

// Payment-key types and the highest pack-run date type a form knows (P7100
// added one of each): 8 and 3 for P7000, 9 and 4 from P7100.
TZ418CNV_EXPORT BYTE GetNumberOfPaymentKeyTypes(int form);
TZ418CNV_EXPORT BYTE GetMaxPackRunStoreDateType(int form);
// The type a payment key of index (key number less 1) has by default; 0 for
// an index above 15.
TZ418CNV_EXPORT BYTE GetDefaultPaymentKey(std::size_t index);

// Both the start and the end are real calendar dates and times: years
// 100..9999, a day the month has, hours 0..23, minutes and seconds 0..59.
TZ418CNV_EXPORT bool ValidPromoBatchStruct(const sysdata::PROMO_RECORD& record);

// Keys of a type other than 0, at most the converter's payment-key count;
// loading appends every Record in document order (Ref only picks the defaults).
TZ418CNV_EXPORT void WritePaymentKeyRecords(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadPaymentKeyRecords(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Batch promotions by batch number (index 0 is never written); loading
// drops a promotion whose dates are not real and inserts the others at Ref.
TZ418CNV_EXPORT void WritePromoBatchRecords(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadPromoBatchRecords(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

TZ418CNV_EXPORT void WriteAccountFileRecords(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadAccountFileRecords(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Entry 0 of the pack-run store is a copy of the first pack run: never
// written, and made again when a load starts from an empty store.
TZ418CNV_EXPORT void WritePackRunStore(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadPackRunStore(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Names of targets 1 to 3 on each level 1 to 3. A level list that does not
// reach a target writes no Level for it.
TZ418CNV_EXPORT void WritePackRunDataName(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadPackRunDataName(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Labels 1 to 50 by label number; loading inserts at Ref.
TZ418CNV_EXPORT void WriteInfoLabels(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadInfoLabels(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Vouchers by number; a Ref read again replaces the voucher held there.
TZ418CNV_EXPORT void WriteVouchers(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadVouchers(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Reports in reading order.
TZ418CNV_EXPORT void WriteTotalsBatchReport(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadTotalsBatchReport(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// PLU data print records by number: the P7000 writer from number 1, the
// P7300 contents writer (FromZero) from number 0. Loading replaces the
// record of the same Ref.
TZ418CNV_EXPORT void WritePluDataPrintRecords(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void WritePluDataPrintRecordsFromZero(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadPluDataPrintRecords(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

} // namespace sysxml
