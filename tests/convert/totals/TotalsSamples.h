// Totals with values that tell their fields apart, for the receive tests.
#pragma once
#include "convert/totals/TotalsRecords.h"
#include "core/text/FixedText.h"

#include <cstring>

namespace totalstest {

// period 0 or 1 moves every value, so the sheets of the two periods differ.
inline totals::GRAND_TOT_FIELDS SampleGrand(int period)
{
  totals::GRAND_TOT_FIELDS t{};
  // Gives 12345 for period 0 and 112345 for period 1; transactions likewise go from 42 to 43.
  t.salesValue = 12345 + period * 100000;
  t.counterValue = -12345;
  t.prepackValue = 700;
  t.transactions = 42 + period;
  t.customers = 7;
  t.overrideValue = 1;
  t.overrides = 2;
  t.voidValue = 3;
  t.voids = 4;
  t.returnValue = 5;
  t.returns = 6;
  t.refundValue = 8;
  t.refunds = 9;
  t.discountValue = 10;
  t.discounts = 11;
  t.noSales = 12;
  for (int k = 0; k < 10; ++k)
    t.taxValues[k] = 100 * (k + 1);
  return t;
}

// n shifts sales and transactions, so neighbouring operators differ: 0 gives 1000 and 3, 5 gives
// 6000 and 8. The payment arrays are the same for each n.
inline totals::OPER_TOT_FIELDS SampleOperator(int n)
{
  totals::OPER_TOT_FIELDS t{};
  t.salesValue = 1000 * (n + 1);
  t.trainingValue = 250;
  t.transactions = 3 + n;
  // Negative, so a reader that drops the sign is noticed.
  t.receivedOnAccount = -99;
  t.localCash = 5000;
  for (int k = 0; k < 15; ++k) {
    t.paymentValues[k] = 100 * (k + 1);
    t.paymentCounts[k] = k + 1;
  }
  return t;
}

inline totals::PLUTOTS SamplePLU(int department, ULONGLONG number)
{
  totals::PLUTOTS t{};
  // The cast must come before the shift, as an int can't be shifted by 56 bits. Department 5 with
  // number 1234 gives 0x05000000000004D2; a number of 2^56 or more would spill into the
  // department.
  t.key = (static_cast<ULONGLONG>(department) << 56) | number;
  t.transactions = 4;
  t.counterValue = 199;
  t.counterWeight = 1500;
  t.salesValue = 2599;
  t.salesWeight = 250;
  t.sales = 3;
  t.promoItems = 5;
  t.promoCount = 6;
  t.overrideValue = 7;
  t.overrides = 8;
  return t;
}

inline totals::HOURLY_TOT_FIELDS SampleHourly()
{
  totals::HOURLY_TOT_FIELDS t{};
  t.salesValue = 4550;
  t.transactions = 9;
  t.customers = 8;
  return t;
}

inline totals::MACH_TOT_FIELDS SampleMachine()
{
  totals::MACH_TOT_FIELDS t{};
  t.usage.salesValue = 8800;
  t.usage.pickups = 2;
  t.usage.receivedOnAccount = 150;
  t.localCash = 300;
  t.paymentValues[0] = 111;
  t.paymentCounts[0] = 1;
  return t;
}

inline totals::GROUP_TOT_FIELDS SampleGroup(int n)
{
  totals::GROUP_TOT_FIELDS t{};
  t.salesValue = 500 + n;
  t.salesWeight = 2250;
  t.returnItems = 1;
  return t;
}

inline totals::CASH_TOT_FIELDS SampleCash()
{
  totals::CASH_TOT_FIELDS t{};
  t.usage.salesValue = 99999;
  t.localCash = 1234;
  for (int k = 0; k < 15; ++k) {
    t.paymentValues[k] = 10 * (k + 1);
    // Counts start at 0 here, not at 1 as for operators, so the first key has a value of 10 but a
    // count of zero.
    t.paymentCounts[k] = k;
    t.declared[k] = 20 * (k + 1);
  }
  return t;
}

inline totals::DEPT_TOT_FIELDS SampleDepartment(int n)
{
  totals::DEPT_TOT_FIELDS t{};
  t.salesValue = 3000 + n;
  t.customers = 12;
  t.returnWeight = -500;
  return t;
}

inline totals::DISC_TOT_FIELDS SampleDiscount(int n)
{
  // Filled by position, count before value: n = 1 gives 2 discounts worth -500.
  return totals::DISC_TOT_FIELDS{n + 1, -250 * (n + 1)};
}

inline totals::HAND_TOT_FIELDS SampleHand(int type)
{
  totals::HAND_TOT_FIELDS t{};
  t.salesValue = 1000 * (type + 1);
  t.salesWeight = 750;
  // Type 0 therefore has no returns, while type 2 has two.
  t.returns = type;
  return t;
}

inline totals::SECURITY_STRUC SampleSecurity()
{
  totals::SECURITY_STRUC s{};
  // Each kind of sequence has its own hundred, so type 10 gives 110, 210, 310 and 410 and no two
  // numbers in the record are equal.
  for (int type = 0; type < 11; ++type) {
    s.xSequence[type] = 100 + type;
    s.zSequence[type] = 200 + type;
    s.x2Sequence[type] = 300 + type;
    s.z2Sequence[type] = 400 + type;
    // The day runs from 1 to 11 with the type, and the month, 3 or 4, tells the two clear lists
    // apart. The cast is needed because braces don't allow an int to narrow to WORD.
    s.zClear[type] = totals::VELDRA_DATE_AND_TIME{{static_cast<WORD>(1 + type), 3, 2024}, 9, 30, 0};
    s.z2Clear[type] = totals::VELDRA_DATE_AND_TIME{{static_cast<WORD>(1 + type), 4, 2024}, 10, 0, 0};
  }
  return s;
}

inline totals::TRACE_TOTALS SampleTrace(const char* lot)
{
  totals::TRACE_TOTALS t{};
  CopyFixedText(t.lotNumber, lot);
  // Too large for 32 bits, so a cut to a DWORD would show.
  t.gtin = 5012345678900;
  t.salesValue = 4321;
  t.weight = 12500;
  t.items = 3;
  t.lastUpdate = totals::VELDRADATETIME{2, 5, 2024, 14, 15, 16};
  t.weightLimit = 50000;
  t.expiry = VELDRA_DATE{0, 0, 0}; // never set
  t.slaughter = VELDRA_DATE{20, 4, 2024};
  t.scheme = 4;
  // This field and the two after it travel only in the 122-byte record of P5200 and later; the
  // 98-byte P5000 form has no place for them.
  t.preWeighedReturn = 125;
  t.wastage = 10001; // above its limit
  t.firstUsed = totals::VELDRA_DATE_AND_TIME{{21, 4, 2024}, 8, 0, 0};
  return t;
}

inline totals::PACK_RUN_TOT_STRUC SamplePackRun()
{
  totals::PACK_RUN_TOT_STRUC r{};
  // strcpy checks no length, so a longer sample text must still fit its field with the NUL.
  std::strcpy(r.orderNumber, "ORD-1");
  std::strcpy(r.customerRef, "CUST");
  r.reference = 77;
  r.tare = 120;
  r.netWeight = 9880;
  r.items = 12;
  r.levelCounts[0] = 1;
  r.levelCounts[1] = 2;
  r.levelCounts[2] = 3;
  r.level3Weight = 4500;
  r.level3Value = 6789;
  return r;
}

} // namespace totalstest
