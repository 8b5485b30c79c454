// The print engine's resolution factors (our own values, see the header).
#include "platform/pressmark/ResolutionFactors.h"

// 3 dots per 4 units: the 448-dot head spans 597 units (59.7 mm), as the
// designer's 4/3 conversion of dots to units assumes.
constinit const int prResFactor1 = 3;
constinit const int prResFactor2 = 4;

static_assert(prResFactor2 != 0, "prResFactor2 is a divisor");
static_assert(prResFactor1 * 6000 / prResFactor2 <= 0xFFFF, "the converters' label width is a 16-bit number");
