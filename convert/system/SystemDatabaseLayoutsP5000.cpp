// The row forms of the records of P5000 to P6400.
#include "convert/system/SystemDatabaseLayoutsP5000.h"

namespace sysdata {

namespace {

using namespace reclayout;

// Holds the row layouts of the records that come with P5000 to P6400, built like those of the
// P4100 records: field table, then layout, then an accessor that returns a reference to the
// constant. No field here depends on the generation; a record whose form changed, such as the
// currency rate, has its own struct and table instead. The big-endian form is used for two dates
// of the PLU data print record, and the other fields take the plain form.
constexpr BinarySpec kBig = BinaryBytes().Order(ByteOrder::Big);

using VS = VOUCHER_STRUCT;
// Both dates follow the record's letter here, unlike the dates of the same names in the PLU data
// print record.
constexpr FieldDef kVoucherFields[] = {
  Field("expiry date", TZ_LAYOUT_VALUE(VS, expiry)).Binary(BinaryBytes()),
  Field("second date", TZ_LAYOUT_VALUE(VS, secondDate)).Binary(BinaryBytes()),
  Field("barcode format", TZ_LAYOUT_VALUE(VS, barcodeFormat)).Binary(BinaryBytes()),
  Field("printer id", TZ_LAYOUT_VALUE(VS, printerId)).Binary(BinaryBytes()),
  Field("label format", TZ_LAYOUT_VALUE(VS, labelFormat)).Binary(BinaryBytes()),
  Field("receipt label type", TZ_LAYOUT_VALUE(VS, receiptLabelType)).Binary(BinaryBytes()),
  Field("description", TZ_LAYOUT_VALUE(VS, description)).Binary(BinaryBytes()),
};
constexpr Layout kVoucher = MakeLayout<VS>("voucher", kVoucherFields);

using PD = PLU_DATA_PRINT_RECORD;
// Starts with the same six entries as the voucher, but the expiry and second dates are fixed
// big-endian. In a little-endian row a 16-bit 258 is thus 01 02 here and 02 01 in a voucher, so
// the two tables cannot share these entries. The two request dates keep the plain form.
constexpr FieldDef kPluDataPrintFields[] = {
  Field("expiry date", TZ_LAYOUT_VALUE(PD, expiry)).Binary(kBig),
  Field("second date", TZ_LAYOUT_VALUE(PD, secondDate)).Binary(kBig),
  Field("barcode format", TZ_LAYOUT_VALUE(PD, barcodeFormat)).Binary(BinaryBytes()),
  Field("printer id", TZ_LAYOUT_VALUE(PD, printerId)).Binary(BinaryBytes()),
  Field("label format", TZ_LAYOUT_VALUE(PD, labelFormat)).Binary(BinaryBytes()),
  Field("receipt label type", TZ_LAYOUT_VALUE(PD, receiptLabelType)).Binary(BinaryBytes()),
  Field("request date 1", TZ_LAYOUT_VALUE(PD, requestDate1)).Binary(BinaryBytes()),
  Field("request date 2", TZ_LAYOUT_VALUE(PD, requestDate2)).Binary(BinaryBytes()),
  Field("weighing enabled", TZ_LAYOUT_VALUE(PD, weighingEnabled)).Binary(BinaryBytes()),
  Field("security level", TZ_LAYOUT_VALUE(PD, securityLevel)).Binary(BinaryBytes()),
  Field("description", TZ_LAYOUT_VALUE(PD, description)).Binary(BinaryBytes()),
};
constexpr Layout kPluDataPrint = MakeLayout<PD>("PLU data print record", kPluDataPrintFields);

using TB = TOTALS_BATCH_WITH_REF;
constexpr FieldDef kTotalsBatchFields[] = {
  Field("report number", TZ_LAYOUT_VALUE(TB, reportNumber)).Binary(BinaryBytes()),
  Field("description", TZ_LAYOUT_VALUE(TB, description)).Binary(BinaryBytes()),
  Field("security level", TZ_LAYOUT_VALUE(TB, securityLevel)).Binary(BinaryBytes()),
  Field("totals", TZ_LAYOUT_VALUE(TB, totals)).Binary(BinaryBytes()),
};
constexpr Layout kTotalsBatch = MakeLayout<TB>("totals batch", kTotalsBatchFields);

// The first four entries repeat the older currency rate in the same order, and the two new ones
// are appended, so the earlier fields keep their positions.
constexpr FieldDef kCratesFields[] = {
  Field("rate number", TZ_LAYOUT_VALUE(CRATES_P6100, rateNumber)).Binary(BinaryBytes()),
  Field("rate", TZ_LAYOUT_VALUE(CRATES_P6100, rate)).Binary(BinaryBytes()),
  Field("decimal places", TZ_LAYOUT_VALUE(CRATES_P6100, decimalPlaces)).Binary(BinaryBytes()),
  Field("currency symbol", TZ_LAYOUT_VALUE(CRATES_P6100, currencySymbol)).Binary(BinaryBytes()),
  Field("symbol position", TZ_LAYOUT_VALUE(CRATES_P6100, symbolPosition)).Binary(BinaryBytes()),
  Field("separator", TZ_LAYOUT_VALUE(CRATES_P6100, separator)).Binary(BinaryBytes()),
};
constexpr Layout kCrates = MakeLayout<CRATES_P6100>("currency rate of P6100", kCratesFields);

} // namespace

const reclayout::Layout& VoucherLayout() { return kVoucher; }
const reclayout::Layout& PluDataPrintLayout() { return kPluDataPrint; }
const reclayout::Layout& TotalsBatchLayout() { return kTotalsBatch; }
const reclayout::Layout& CratesP6100Layout() { return kCrates; }

} // namespace sysdata
