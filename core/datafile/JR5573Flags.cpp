/*
 * Isolates single flag bits: 0x02 gives barcode 0, price base 1.
 */
#include "core/datafile/JR5573Flags.h"

BYTE JR5573BarcodeEnableToVeldra(BYTE flags) { return flags & 0x01; }

BYTE JR5573PriceBaseToVeldra(BYTE flags) { return (flags >> 1) & 0x01; }
