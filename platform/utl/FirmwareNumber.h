// Firmware numbers: two decimal digits of firmware type, a dash and the build
// number ("10-04217" is type 10). Types 9 and 11 are boot loaders, 10 and 12
// the applications that go with them (9 with 10 for the Q series, 11 with 12
// for the HN family), and partners share the build number. Any other text (a
// model series such as "Veldra" or "Veldra LK") has no partner; its family
// comes from the text. Our own forms: the utility library's are not given.
#pragma once
#include "tz418L1_export.h"

#include <string>

// The three family names, 20 characters, blank padded; index 0 Q series,
// 1 HN family, 2 LK family.
inline constexpr const char* kFirmwareFamilyNames[] = {"Q Series Scale      ", "HN Family Scale     ",
                                                      "LK Family Scale     "};

// The firmware type of a firmware number; 0 for a text of another form.
TZ418L1_EXPORT int GetTypeFromFirmwareNumber(const char* firmwareNumber);

// True for the firmware types of boot loaders.
TZ418L1_EXPORT bool IsBootLoader(int firmwareType);
// The partner of a firmware number (application <-> boot loader); empty when
// it has none.
TZ418L1_EXPORT std::string GetOtherFirmware(const std::string& firmwareNumber);
// The padded family name of a firmware number or version text.
TZ418L1_EXPORT std::string GetFamilyFromFirmwareNumber(const std::string& firmwareNumber);
