// The firmware numbers of the upgrade: the boot loader and application that
// belong together, the files remembered per number ("Boot Files" / "App
// Files"), the scale families, and the address a tree item starts with.
#pragma once
#include "platform/utl/FirmwareNumber.h"

#include <string>

namespace upgrade {

inline constexpr char kBootFilesSection[] = "Boot Files";
inline constexpr char kAppFilesSection[] = "App Files";

// The three family names, 20 characters, blank padded; index 0 Q, 1 HN, 2 LK.
inline constexpr const auto& kFamilyNames = kFirmwareFamilyNames;
// The index of a family name (padded or trimmed); -1 for any other text.
int FamilyIndex(const std::string& name);

// The boot-loader and application numbers that belong together.
void GetBootAndAppNumbers(const std::string& firmwareNumber, std::string& bootNumber, std::string& appNumber);
// Replaces both numbers by the paths remembered for them (empty when none).
void LoadFirmwarePaths(std::string& boot, std::string& app);

// The dotted IPv4 address a text starts with ("10.1.1.5 asset" -> "10.1.1.5");
// empty when it starts with none.
std::string JustIP(const std::string& text);
// The numeric value of a dotted address for ordering (host order); 0 for bad text.
unsigned IPv4Value(const std::string& address);

// Text with blanks removed from both ends.
std::string Trimmed(const std::string& text);

} // namespace upgrade
