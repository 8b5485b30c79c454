// The label print engine's two resolution factors: print-engine units per
// label unit are prResFactor1 / prResFactor2. Label units are 0.1 mm; the
// engine prints at 7.5 dots per millimetre (a 448-dot head of 59.7 mm). The
// values are the project's own.
#pragma once
#include "tz418L1_export.h"

extern TZ418L1_EXPORT const int prResFactor1;
// A divisor: never 0.
extern TZ418L1_EXPORT const int prResFactor2;
