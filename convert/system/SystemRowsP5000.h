// The kinds whose rows or defaults change from P5000 on: sales and manager
// security levels, system parameters, stored tares, barcode formats and the
// add label. One writer and one reader per kind serve every generation from
// P5000 to P6400: the writer writes the layout of context.rowGeneration (the
// object's own, or the one before while saving down) with that direction's
// record version, the reader takes rows of the generation before (converting
// up) or of the object's own.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRows.h"

#include <span>

namespace sysdata {

#define TZ_P5000_ROW_KIND(Kind)                                                                        \
  TZ418CNV_EXPORT void Write##Kind##Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows); \
  TZ418CNV_EXPORT bool Read##Kind##Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,          \
                                       std::size_t length);

TZ_P5000_ROW_KIND(SalesSecurityP5000)    // 64
TZ_P5000_ROW_KIND(ManagerSecurityP5000)  // 96
TZ_P5000_ROW_KIND(SystemParametersP5000) // 86
TZ_P5000_ROW_KIND(StoredTaresP5000)      // 19
TZ_P5000_ROW_KIND(BarcodeFormatsP5000)   // 7
TZ_P5000_ROW_KIND(AddLabelP5000)         // 4

#undef TZ_P5000_ROW_KIND

// The sales-security defaults of a generation, one per function number
// (entry 0 stands for no function): P5000 28, P5200 30, P6000 32, P6400 33;
// before P5000 the P4000 table.
TZ418CNV_EXPORT std::span<const BYTE> SalesSecurityDefaultsOf(int generation);
// Sales levels a row of the generation holds (one fewer than the defaults).
TZ418CNV_EXPORT std::size_t SalesSecurityEntries(int generation);

// The default manager level of a program state for an object of generation
// (P5000 on): the level the earlier generations' tables give, else the one
// of the states the generation or one before it added, else 0.
TZ418CNV_EXPORT BYTE StateDefaultSecurity(int generation, WORD state);

// Weight decimal places of a barcode format that has none.
TZ418CNV_EXPORT BYTE DefaultWeightDecimalPlaces(bool downgrade, DWORD weightUnitChoice);
// A stored tare between the P4100 and P5000 units: tenths more when going up
// with decimal pounds, tenths fewer going down; other choices leave it.
TZ418CNV_EXPORT LONG ConvertTareWeight(LONG weight, bool downgrade, DWORD weightUnitChoice);

} // namespace sysdata
