// The engine's default label formats: three layouts (a weighed item, a
// fixed-price item with a logo, and a label turned 90 degrees) that the format
// numbers take in turn. Every scale variant gets the same layouts.
#pragma once
#include "app/designers/label/EngineRecords.h"

namespace QSPrinterWrapper {

// The default format of a number 1 to 255, or null for any other number. The
// record lives as long as the program; the same number gives the same record.
const ONE_FORMAT_DEF* DefaultLabelFormat(SCALEVARIANT variant, int number);

} // namespace QSPrinterWrapper
