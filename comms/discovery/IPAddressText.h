// Dotted IPv4 text as discovery reads it: the conversion rules of inet_addr
// and the plausibility check that a scale's own address must pass.
//
// Numbers have the first octet in the highest byte (10.1.2.3 is 0x0A010203):
// the "host byte order of inet_addr" by which discovery orders scales.
#pragma once
#include "TzComms_export.h"
#include "platform/types/WinTypes.h"

#include <string>

// inet_addr's reading: one to four parts separated by dots, each decimal,
// octal (leading 0) or hexadecimal (leading 0x); the last part fills the
// remaining bytes ("10.1" is 10.0.0.1). The text may go on after a blank. False
// for anything else and for a part out of its range.
TZCOMMS_EXPORT bool ParseInetAddr(const std::string& text, DWORD& address);

// True when the text is an address for ParseInetAddr and nothing follows it.
TZCOMMS_EXPORT bool IsWholeInetAddr(const std::string& text);

// The number of an address text; 0xFFFFFFFF (255.255.255.255) for text that
// is not an address, so such records sort last.
TZCOMMS_EXPORT DWORD NumericIPAddress(const std::string& text);

// Reasons given by the check.
inline constexpr BYTE kAddressPlausible = 0;
inline constexpr BYTE kAddressReserved = 1;     // network 0, loopback 127, class D and E
inline constexpr BYTE kAddressHostPartZero = 4;  // the network itself, by its class

// The address check of the scale socket: 0 when the host part of the address
// (by its class: A below 128, B up to 191, C from 192) is all zeros (reason 4),
// or the first octet is 0, 127 or 224 and above (reason 1); else 1 (reason 0).
// reason may be null.
TZCOMMS_EXPORT int IsPlausibleScaleAddress(DWORD address, BYTE* reason);
// The same for text; text that does not convert, and 255.255.255.255, give 0.
TZCOMMS_EXPORT int IsPlausibleScaleAddress(const std::string& text);
