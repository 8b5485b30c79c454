// The kinds P5200 to P6400 add or change: vouchers, totals batch reports and
// the pack-run store (P5200), AI entries' downgrade filters and scroll
// messages (P6000), currency rates (P6100) and PLU data print records
// (P6400). As in SystemRowsP5000.h, each writer writes the layout of
// context.rowGeneration and each reader takes rows of the generation before
// or of the object's own.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRows.h"

#include <string_view>

namespace sysdata {

#define TZ_P5200_ROW_KIND(Kind)                                                                        \
  TZ418CNV_EXPORT void Write##Kind##Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows); \
  TZ418CNV_EXPORT bool Read##Kind##Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,          \
                                       std::size_t length);

TZ_P5200_ROW_KIND(Vouchers)             // 112
TZ_P5200_ROW_KIND(TotalsBatch)          // 114
TZ_P5200_ROW_KIND(PackRunsP5200)        // 103
TZ_P5200_ROW_KIND(AIEntriesP5200)       // 87
TZ_P5200_ROW_KIND(ScrollMessagesP6000)  // 45
TZ_P5200_ROW_KIND(CurrencyRatesP6100)   // 15
TZ_P5200_ROW_KIND(PluDataPrint)         // 127 (only a receive fills them)

#undef TZ_P5200_ROW_KIND

// True for the 19 AI codes P6000 adds (P5300 scales know none of them).
TZ418CNV_EXPORT bool IsDeweyNew(std::string_view code);

} // namespace sysdata
