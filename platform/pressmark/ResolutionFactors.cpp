// The print engine's resolution factors (our own values, see the header).
#include "platform/pressmark/ResolutionFactors.h"

constinit const int prResFactor1 = 8;
constinit const int prResFactor2 = 10;

static_assert(prResFactor2 != 0, "prResFactor2 is a divisor");
static_assert(prResFactor1 * 6000 / prResFactor2 <= 0xFFFF, "the converters' label width is a 16-bit number");
