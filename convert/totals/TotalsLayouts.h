// The wire forms of the totals records and of the parts of their requests and
// replies, as layout tables (binary form only: the family has no file
// storage). Numbers follow the reply's or request's byte-order letter ('N'
// big-endian, any other little-endian); texts and single bytes never change.
// Records that differ between generations say so by row (the P7200 promotion
// count, the P5200 traceability fields) and carry their size and CVN by
// generation.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"
#include "convert/totals/TotalsRecords.h"

namespace totals {

// Records.
TZ418CNV_EXPORT const reclayout::Layout& DateAndTimeLayout();
TZ418CNV_EXPORT const reclayout::Layout& DateTimeLayout();
TZ418CNV_EXPORT const reclayout::Layout& GrandTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& UsageTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& OperatorTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& MachineTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& CashTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& HourlyTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& GroupTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& DepartmentTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& DiscountTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& HandTotalsLayout();
TZ418CNV_EXPORT const reclayout::Layout& PLUTotalsLayout();     // 108 bytes, CVN 11; P7200 112, CVN 7200
TZ418CNV_EXPORT const reclayout::Layout& SecurityLayout();
TZ418CNV_EXPORT const reclayout::Layout& TraceTotalsLayout();   // 98 bytes, CVN 5000; P5200 122, CVN 5200
TZ418CNV_EXPORT const reclayout::Layout& PackRunTotalsLayout();

// Heads of replies (REPLY_HEAD): the period alone; period, index and last
// index; period and transaction type.
TZ418CNV_EXPORT const reclayout::Layout& PeriodHeadLayout();
TZ418CNV_EXPORT const reclayout::Layout& IndexedHeadLayout();
TZ418CNV_EXPORT const reclayout::Layout& TypedHeadLayout();

// The traceability walk: its request (92 bytes) and the key area of its
// replies (92 bytes, the record follows).
TZ418CNV_EXPORT const reclayout::Layout& TraceRequestLayout();
TZ418CNV_EXPORT const reclayout::Layout& TraceReplyHeadLayout();
// The completed pack runs: key and run index (86 bytes), in requests and replies.
TZ418CNV_EXPORT const reclayout::Layout& PackRunRequestLayout();

// The configuration byte of a "SERVICE CONFIG" reply and the weight decimals
// of a "CAPACITY MSG" reply, each a single byte after the ones it follows.
TZ418CNV_EXPORT const reclayout::Layout& ConfigReplyLayout();
TZ418CNV_EXPORT const reclayout::Layout& CapacityReplyLayout();

struct CONFIG_REPLY {
  BYTE value;
};
struct CAPACITY_REPLY {
  BYTE weightDecimals;
};

} // namespace totals
