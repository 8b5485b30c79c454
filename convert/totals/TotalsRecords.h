// The sales totals a scale keeps, as the totals family holds them once read:
// plain values in the PC's order. How they travel (fields, widths, both byte
// orders, the generations that have them) is the layout tables of
// TotalsLayouts.h; a reply is read as parts one after the other (a head, the
// record, often its date and time).
#pragma once
#include "core/print/PrintValueFormat.h"
#include "platform/types/WinTypes.h"

#include <cstddef>

namespace totals {

// Places of the payment-key arrays of a record (the converter's limit may
// name fewer; never more are read or written).
inline constexpr std::size_t kPaymentKeyPlaces = 15;
inline constexpr std::size_t kTaxRates = 10;
inline constexpr std::size_t kSecurityTypes = 11;
inline constexpr std::size_t kPackRunLevels = 3;

struct VELDRA_DATE_AND_TIME {
  VELDRA_DATE date;
  WORD hour;
  WORD minute;
  WORD second;
};

struct VELDRADATETIME {
  WORD day;
  WORD month;
  WORD year;
  WORD hour;
  WORD minute;
  WORD second;
};

struct GRAND_TOT_FIELDS {
  LONGLONG salesValue;
  LONGLONG counterValue;
  LONGLONG prepackValue;
  LONG transactions;
  LONG customers;
  LONG overrideValue;
  LONG overrides;
  LONG voidValue;
  LONG voids;
  LONG returnValue;
  LONG returns;
  LONG refundValue;
  LONG refunds;
  LONG discountValue;
  LONG discounts;
  LONG noSales;
  LONGLONG taxValues[kTaxRates];
};

struct USAGE_TOT_FIELDS {
  LONGLONG salesValue;
  LONGLONG counterValue;
  LONGLONG prepackValue;
  LONG transactions;
  LONG customers;
  LONG voidValue;
  LONG voids;
  LONG overrideValue;
  LONG overrides;
  LONG returnValue;
  LONG returns;
  LONG refundValue;
  LONG refunds;
  LONG discountValue;
  LONG discounts;
  LONG noSales;
  LONG pickups;
  LONG floatValue;
  LONG pickupValue;
  LONG paidOuts;
  LONG paidOutValue;
  LONG receivedOnAccount;
};

struct OPER_TOT_FIELDS {
  LONGLONG salesValue;
  LONGLONG counterValue;
  LONGLONG prepackValue;
  LONG trainingValue;
  LONG transactions;
  LONG receiptItems;
  LONG customers;
  LONG voidValue;
  LONG voids;
  LONG overrideValue;
  LONG overrides;
  LONG returnValue;
  LONG returns;
  LONG refundValue;
  LONG refunds;
  LONG discountValue;
  LONG discounts;
  LONG noSales;
  LONG pickups;
  LONG floatValue;
  LONG pickupValue;
  LONG paidOuts;
  LONG paidOutValue;
  LONG receivedOnAccount;
  LONGLONG localCash;
  LONGLONG paymentValues[kPaymentKeyPlaces];
  LONG paymentCounts[kPaymentKeyPlaces];
};

struct MACH_TOT_FIELDS {
  USAGE_TOT_FIELDS usage;
  LONGLONG localCash;
  LONGLONG paymentValues[kPaymentKeyPlaces];
  LONG paymentCounts[kPaymentKeyPlaces];
};

// System cash: the machine totals and the amounts declared per payment key.
struct CASH_TOT_FIELDS {
  USAGE_TOT_FIELDS usage;
  LONGLONG localCash;
  LONGLONG paymentValues[kPaymentKeyPlaces];
  LONG paymentCounts[kPaymentKeyPlaces];
  LONGLONG declared[kPaymentKeyPlaces];
};

struct HOURLY_TOT_FIELDS {
  LONGLONG salesValue;
  LONGLONG counterValue;
  LONGLONG prepackValue;
  LONG transactions;
  LONG customers;
};

struct GROUP_TOT_FIELDS {
  LONGLONG salesValue;
  LONGLONG counterValue;
  LONGLONG prepackValue;
  LONG transactions;
  LONG returnValue;
  LONG returns;
  LONG salesWeight;
  LONG sales;
  LONG counterWeight;
  LONG counterItems;
  LONG prepackWeight;
  LONG prepackItems;
  LONG returnWeight;
  LONG returnItems;
};

struct DEPT_TOT_FIELDS {
  LONGLONG salesValue;
  LONGLONG counterValue;
  LONGLONG prepackValue;
  LONG transactions;
  LONG customers;
  LONG returnValue;
  LONG returns;
  LONG salesWeight;
  LONG sales;
  LONG counterWeight;
  LONG counterItems;
  LONG prepackWeight;
  LONG prepackItems;
  LONG returnWeight;
  LONG returnItems;
};

struct DISC_TOT_FIELDS {
  LONG discounts;
  LONG discountValue;
};

// Per transaction type: 0 weighed, 1 positive non-weighed, 2 negative non-weighed.
struct HAND_TOT_FIELDS {
  LONGLONG salesValue;
  LONG salesWeight;
  LONG salesItems;
  LONGLONG counterValue;
  LONG counterWeight;
  LONG counterItems;
  LONGLONG prepackValue;
  LONG prepackWeight;
  LONG prepackItems;
  LONG returnValue;
  LONG returnWeight;
  LONG returnItems;
  LONG transactions;
  LONG returns;
};

// The department in the key's top 8 bits, the PLU number in the low 56.
struct PLUTOTS {
  ULONGLONG key;
  LONG transactions;
  LONGLONG counterValue;
  LONG counterWeight;
  LONG counterItems;
  LONGLONG salesValue;
  LONG salesWeight;
  LONG sales;
  LONGLONG prepackValue;
  LONG prepackWeight;
  LONG prepackItems;
  LONG returnValue;
  LONG returnWeight;
  LONG returnItems;
  LONG returns;
  LONG promoValue;
  LONG promoCost;
  LONG promoWeight;
  LONG promoItems;
  LONG promoCount; // from P7200
  LONG overrideValue;
  LONG overrideWeight;
  LONG overrideItems;
  LONG overrides;
};

inline constexpr int kPLUNumberBits = 56;

// Sequence numbers and clear dates by security type 0 to 10.
struct SECURITY_STRUC {
  LONG xSequence[kSecurityTypes];
  LONG zSequence[kSecurityTypes];
  LONG x2Sequence[kSecurityTypes];
  LONG z2Sequence[kSecurityTypes];
  VELDRA_DATE_AND_TIME zClear[kSecurityTypes];
  VELDRA_DATE_AND_TIME z2Clear[kSecurityTypes];
};

// One traceability record; P5200 adds the slaughter date (in the place that
// held the expiry date), the pre-weighed return, the wastage and the first
// use, and moves the expiry date to the end.
struct TRACE_TOTALS {
  char lotNumber[32]; // 31 bytes on the wire
  ULONGLONG gtin;
  LONGLONG salesValue;
  LONG weight;
  LONG preWeighed;
  LONG items;
  LONG transactions;
  VELDRADATETIME lastUpdate;
  LONG weightLimit;
  VELDRA_DATE expiry;
  VELDRA_DATE slaughter;
  LONG counterWeight;
  LONG prepackWeight;
  LONG weightUsed;
  BYTE scheme;
  LONG preWeighedReturn;
  WORD wastage; // hundredths of a per cent
  VELDRA_DATE_AND_TIME firstUsed;
};

struct PACK_RUN_TOT_STRUC {
  char orderNumber[32]; // 31 bytes on the wire
  char customerRef[10]; // 9 bytes on the wire
  WORD reference;
  LONG tare;
  LONG netWeight;
  LONG items;
  LONG levelCounts[kPackRunLevels]; // data item 1 of levels 1, 2 and 3
  LONG level3Weight;                // data item 2 of level 3
  LONG level3Value;                 // data item 3 of level 3
};

// What the head of a reply tells: the period, and the number of the record
// returned (the index of indexed kinds, the transaction type) with the last
// number asked for.
struct REPLY_HEAD {
  BYTE period;
  BYTE index;
  BYTE lastIndex;
};

// The request of a traceability walk (92 data bytes): the key of the record
// wanted, the date the walk starts from and whether it is the first request.
struct TRACE_REQUEST {
  char lotNumber[32]; // 31 bytes on the wire
  DWORD first;
  DWORD second;
  VELDRADATETIME since;
  BYTE firstRequest;
};

// The key area of a traceability reply: the key of the next record and
// whether the store has none after the record carried.
struct TRACE_REPLY_HEAD {
  char lotNumber[32]; // 31 bytes on the wire
  DWORD first;
  DWORD second;
  BYTE endFlag;
};

// The key of the completed pack runs (84 bytes) and the run wanted.
struct PACK_RUN_REQUEST {
  WORD firstRun;
  WORD lastRun;
  BYTE fill13[8];
  BYTE fill53[30];
  WORD runIndex;
};

// One row of a sheet: the reply's record with what its head and tail add.
template <class Totals>
struct TotalsRow {
  BYTE index = 0; // the record's number, transaction type or security type
  Totals totals{};
  VELDRA_DATE_AND_TIME stamp{};
};

} // namespace totals
