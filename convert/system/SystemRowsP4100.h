// The rows of the kinds the database generations hold in their row form from
// P4100 (SystemDatabaseRecords.h): each writer writes the layout of the
// generation written (its own, or P4000's while saving down), each reader
// takes rows of P4000 (converting up) or of its own generation.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRows.h"

namespace sysdata {

#define TZ_P4100_ROW_KIND(Kind)                                                                        \
  TZ418CNV_EXPORT void Write##Kind##Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows); \
  TZ418CNV_EXPORT bool Read##Kind##Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,          \
                                       std::size_t length);

TZ_P4100_ROW_KIND(SystemParameterBlock) // 86
TZ_P4100_ROW_KIND(CarcassRecords)       // 85
TZ_P4100_ROW_KIND(AIEntries)            // 87
TZ_P4100_ROW_KIND(Bcodes)               // 7
TZ_P4100_ROW_KIND(PromoRecords)         // 82
TZ_P4100_ROW_KIND(PackRuns)             // 103
TZ_P4100_ROW_KIND(PackRunNames)         // 104
TZ_P4100_ROW_KIND(InfoLabels)           // 106
TZ_P4100_ROW_KIND(Crates)               // 15
TZ_P4100_ROW_KIND(CarcassBarcodeList)   // 50
TZ_P4100_ROW_KIND(NutrientTexts)        // 99
TZ_P4100_ROW_KIND(ManagerRecord)        // 96

#undef TZ_P4100_ROW_KIND

} // namespace sysdata
