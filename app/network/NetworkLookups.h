// Small lookups of the scale network: address texts, the scanning text, and
// what a firmware file tells of the scale it is for.
#pragma once
#include "platform/types/WinTypes.h"

#include <string>

// Dotted text of a 4-byte IPv4 address in network order (first octet first
// in memory).
std::string IPAddrToString(DWORD address);
// The 4 bytes of dotted text, first octet first; all zero (and false) when
// the text is not a dotted address of four numbers 0 to 255.
bool StringToIPAddr(const std::string& text, BYTE bytes[4]);
// The same as a DWORD in network order; 0 for bad text.
DWORD StringToIPAddr(const std::string& text);

// "scanning" (category 4), a space and the address cut after its last '.',
// followed by "XXX": "Scanning 192.168.1.XXX".
std::string GetScanningText(const std::string& address);

// The key by which firmware files and scales are matched: empty for an empty
// version text; "Veldra LK" when the text holds it; else the text up to its
// first space.
std::string GetFirmwareKey(const std::string& versionText);

// The version index of the data generation a firmware file speaks; -1 when
// the file has no block details. unsupported is set to 1 first and cleared
// only when the protocol number is 4000 or above and the version tables can
// support that protocol at the index.
int GetFirmwareProtocolIndex(const std::string& firmwareFile, int& unsupported);

// The address that stands for "no scale chosen".
inline constexpr char kNoScaleAddress[] = "0.0.0.0";
// The private address a scale has out of the box; a setting may change it.
inline constexpr char kFactoryScaleAddress[] = "192.168.1.100";
// The default scale address: "Communications" "Default Scale IP", or the
// factory address where that is empty or "no scale".
std::string GetDefaultScaleIP();
