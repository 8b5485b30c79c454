// The block forms of the system data's records, as layout tables: one table
// per kind of record, its rows saying which generations carry a field and
// how (RecordLayout.h). The readers and writers of the system family read
// and write these tables in the generation of the file; what a block holds
// around a record (an index, a sub-table, a selector) is a layout of its own.
#pragma once
#include "convert/layout/RecordLayout.h"
#include "convert/system/SystemRecords.h"

namespace sysdata {

// The number in front of a record: an index or a sub-table of three digits,
// an account-record index of five.
struct BLOCK_NUMBER {
  WORD number;
};
const reclayout::Layout& Number3Layout();
const reclayout::Layout& Number5Layout();

// One number or text per place (stored tares, tax rates).
struct SIGNED_VALUE {
  LONG value;
};
struct UNSIGNED_VALUE {
  DWORD value;
};
const reclayout::Layout& StoredTareLayout();
const reclayout::Layout& TaxRateLayout();

const reclayout::Layout& BarcodeFormatLayout();
const reclayout::Layout& EuroDataLayout();
const reclayout::Layout& AddLabelLayout();
const reclayout::Layout& OperatorLayout();
const reclayout::Layout& DiscountLayout();
const reclayout::Layout& PaymentKeyLayout();
const reclayout::Layout& AccountRecordLayout();
const reclayout::Layout& SecurityLogLayout();
const reclayout::Layout& BatchPromotionLayout();
const reclayout::Layout& NutrientLayout();

// A carcass reference with its name (one without a name is its number
// alone, Number5Layout). The values are a reference in the block's form,
// the name in the full width of its field (RefFieldsWriter, RefOfFields).
struct CARCASS_REF_FIELDS {
  WORD number;
  char name[kTextRoom];
};
// The fields of one reference after another: the name cut to its room with
// NULs after it, without clearing the whole room for every one (a list holds
// thousands of short names in a room of kTextRoom bytes).
class RefFieldsWriter {
public:
  const CARCASS_REF_FIELDS& Of(const CARCASS_REF& ref);

private:
  CARCASS_REF_FIELDS m_fields{};
  std::size_t m_length = 0; // of the name held; NULs from there on
};
CARCASS_REF RefOfFields(const CARCASS_REF_FIELDS& fields);
const reclayout::Layout& CarcassRefLayout();
// Online carcass records: the state after the index, then (used records
// only) the texts and the number.
const reclayout::Layout& OnlineRecordStateLayout();
const reclayout::Layout& OnlineRecordLayout();
const reclayout::Layout& CarcassDataNameLayout();
const reclayout::Layout& CarcassAILayout();
const reclayout::Layout& CarcassLimitsLayout();

// The single values: totals report configuration ('Z'), account entry ('i'),
// system parameters ('q') and the carcass set-up ('j' up to 00006, 'F' on).
const reclayout::Layout& TotalsReportConfigLayout();
const reclayout::Layout& AccountEntryLayout();
const reclayout::Layout& SystemParametersLayout();
const reclayout::Layout& CarcassSetupLayout();
// The settings a generation adds that start from fixed values rather than
// from the layout's initial numbers.
inline constexpr const char* kCarcassSetupTextInitial = "XWYTTUUVV";

} // namespace sysdata
