// Flag bits of JR5573 records as the newer scales keep them.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

// Bit 0 of a JR5573 flag byte, as 0 or 1: barcode printing enabled.
TZ418L1_EXPORT BYTE JR5573BarcodeEnableToVeldra(BYTE flags);
// Bit 1 of a JR5573 flag byte, as 0 or 1: the price base.
TZ418L1_EXPORT BYTE JR5573PriceBaseToVeldra(BYTE flags);
