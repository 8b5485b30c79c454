// The service tool's own version (major, minor, revision) and the texts of
// its About box that are not language texts.
#pragma once

namespace ServiceToolVersion {
constexpr int majorVersion = 7;
constexpr int minorVersion = 0;
constexpr int revision = 0;
// The maker's name and the software part code shown in the About box.
constexpr const char* companyName = "PeltoRundax";
constexpr const char* softwarePartCode = "TZ418-ST-0700";
} // namespace ServiceToolVersion

// "major.minor.revision", each number in decimal without leading zeros.
const char* ServiceToolVersionText();
