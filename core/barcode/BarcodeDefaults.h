// The barcode settings that belong to a scale family: where its barcode
// formats and machine reference live, its default barcode type, and the
// example data string of each barcode type that the label set-up page edits
// and the label preview prints. Every reader of these keys goes through here.
//
// Scale types: 0 Q series, 1 HN series, 2 LK series; any other type reads and
// writes as the Q series.
#pragma once
#include "tz418L1_export.h"

#include <string>

namespace barcodesettings {
// By scale type 0, 1, 2.
inline constexpr const char* kFormatSections[] = {"Barcode Formats", "HN Barcode Formats", "LK Barcode Formats"};
inline constexpr const char* kMachineRefKey = "Machine Ref";
inline constexpr int kDefaultMachineRef = 1;
inline constexpr const char* kDefaultStringsSection = "Barcode Default Strings";
inline constexpr const char* kInternationalSection = "International";
inline constexpr int kDefaultBarcodeType = 3;
inline constexpr int kTypeCount = 15;
} // namespace barcodesettings

// The barcode formats section of a scale type.
TZ418L1_EXPORT const char* BarcodeFormatsSection(int scaleType);

// "Machine Ref" of the scale type's formats section: the format a PLU with
// format number 0 uses. Missing gives 1, a negative value 1.
TZ418L1_EXPORT int RegGetMachineRef(int scaleType);
// The same for the scale type now in the settings.
TZ418L1_EXPORT int RegGetMachineRef();
TZ418L1_EXPORT bool RegSetMachineRef(int scaleType, int reference);

// The "International" key of a scale type's default barcode type:
// "Barcodes", "HNBarcodes", "LKBarcodes"; null for any other scale type.
TZ418L1_EXPORT const char* DefaultBarcodeTypeKey(int scaleType);
// That key of the scale type now in the settings (default 3); 3 for any other
// scale type.
TZ418L1_EXPORT int RegGetDefaultBarcodeFormat();

// The character a stored data string of the type starts with; 0 outside 0 to 14.
TZ418L1_EXPORT char BarcodeCodeCharacter(int type);
// The built-in data string of the type, code character included; empty
// outside 0 to 14.
TZ418L1_EXPORT std::string BuiltInBarcodeDefaultString(int type);
// "Q Default 4" and the like: the series word of the scale type and type + 1.
TZ418L1_EXPORT std::string BarcodeDefaultStringKey(int type, int scaleType);
// The stored data string of the type for the scale type's series, code
// character included, or the built-in one.
TZ418L1_EXPORT std::string RegGetBarcodeDefaultString(int type, int scaleType);
// The value stored for an edited data string: a numeric type's text shorter
// than the edit's limit becomes its number with leading zeros to that length
// (an empty text all zeros); then the code character goes in front.
TZ418L1_EXPORT std::string BarcodeDefaultStringValue(int type, const std::string& text, int lengthLimit,
                                                     bool numeric);
// Stores that value for the scale type's series; type -1 stores nothing.
TZ418L1_EXPORT bool RegSetBarcodeDefaultString(int type, int scaleType, const std::string& text, int lengthLimit,
                                               bool numeric);
