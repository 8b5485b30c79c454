// The records the database generations P5000 to P6400 add or change, as they
// hold them (numbers in the PC's order), and their row forms as layout tables
// of the binary form. Dates are day, month, year.
#pragma once
#include "convert/layout/RecordLayout.h"
#include "platform/types/WinTypes.h"

#include <cstddef>

namespace sysdata {

// A barcode format of P5000 on: one list by format number, media in place of
// the sub-tables, and the weight decimal places.
struct BCODES_P5000 {
  BYTE formatNumber;
  BYTE media;
  BYTE type;
  BYTE divider;
  BYTE decimalPlaces;
  char format[512];
};

struct VOUCHER_STRUCT {
  WORD expiry[3];
  WORD secondDate[3];
  BYTE barcodeFormat;
  BYTE printerId;
  BYTE labelFormat;
  BYTE receiptLabelType;
  char description[201];
};

struct PLU_DATA_PRINT_RECORD {
  WORD expiry[3];
  WORD secondDate[3];
  BYTE barcodeFormat;
  BYTE printerId;
  BYTE labelFormat;
  BYTE receiptLabelType;
  BYTE requestDate1;
  BYTE requestDate2;
  BYTE weighingEnabled;
  BYTE securityLevel;
  char description[201];
};

struct TOTALS_BATCH_WITH_REF {
  BYTE reportNumber;
  char description[21];
  BYTE securityLevel;
  BYTE totals[18]; // 9 totals: type and report flag each
};

// A scroll message of P6000 on (the row holds it from byte 21).
struct SCROLL_MESSAGE {
  BYTE number;
  BYTE type;
  BYTE direction;
  BYTE logo;
  char text[401];
};

struct CRATES_P6100 {
  BYTE rateNumber;
  LONG rate;
  BYTE decimalPlaces;
  BYTE currencySymbol; // an index of the currency table
  BYTE symbolPosition;
  BYTE separator;
};

// Binary sizes of the records as the rows hold them.
inline constexpr std::size_t kVoucherRecord = 217;
inline constexpr std::size_t kPluDataPrintRecord = 221;
inline constexpr std::size_t kTotalsBatchRecord = 41;
inline constexpr std::size_t kNetPackRunRecord = 124;
inline constexpr std::size_t kScrollMessageHead = 4; // before the text
inline constexpr std::size_t kCratesP6100Record = 9;

const reclayout::Layout& VoucherLayout();       // dates by the row's code
const reclayout::Layout& PluDataPrintLayout();  // dates big-endian
const reclayout::Layout& TotalsBatchLayout();
const reclayout::Layout& CratesP6100Layout();     // rate by the row's code

} // namespace sysdata
