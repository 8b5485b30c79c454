// The retail-firmware test of scale discovery.
//
// A discovery reply carries the scale's firmware text in brackets, of the form
// (the project's own, as the firmware texts are)
//   firmware-text = product-line SP model SP version-string [SP details]
//   product-line  = "Veldra"
// e.g. "Veldra Q v75.01", "Veldra LK v77.00 build 12", "Veldra HN-240 v60.00".
// Firmware that is not the retail application (boot loaders, the factory's
// test and calibration firmware) names itself otherwise, e.g. "Boot 11-00012".
#pragma once
#include "tz418L1_export.h"

#include <string>

// The product line's name at the start of a retail firmware text.
inline constexpr const char* kRetailProductLine = "Veldra";

// 1 when the text (blanks around it ignored) starts with the product line's
// name followed by a blank and a model; 0 otherwise.
TZ418L1_EXPORT int IsRetailFirmware(const std::string& versionText);
