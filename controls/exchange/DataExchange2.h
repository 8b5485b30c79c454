// The library's dialog data exchange helpers: numbers in edit fields, the
// PLU-number field and range checks, telling the user in the translated texts
// of FormatDDXMessage rather than the framework's fixed English ones. A value
// that fails is refused with a message and the exchange fails with the field
// to correct in focus; the variable keeps its old value.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

class CDataExchange;

// Saving accepts a number with blanks or tabs around it and nothing else, in
// the range of the variable's type; "+0" and "-0" are refused, as a zero must
// be written "0". BYTE, short, int and long take a sign; UINT and unsigned
// long do not. DWORD is UINT or unsigned long, whichever it is on the system.
TZ418L1_EXPORT void DDX_Text2(CDataExchange* pDX, int id, BYTE& value);
TZ418L1_EXPORT void DDX_Text2(CDataExchange* pDX, int id, short& value);
TZ418L1_EXPORT void DDX_Text2(CDataExchange* pDX, int id, int& value);
TZ418L1_EXPORT void DDX_Text2(CDataExchange* pDX, int id, UINT& value);
TZ418L1_EXPORT void DDX_Text2(CDataExchange* pDX, int id, long& value);
TZ418L1_EXPORT void DDX_Text2(CDataExchange* pDX, int id, unsigned long& value);

// A PLU number from 1 to kMaxPLUNumber. Loading leaves the field alone for
// any other number; saving refuses anything else with "invalidPluNum".
inline constexpr ULONGLONG kMaxPLUNumber = 9999999999999ULL;
TZ418L1_EXPORT void DDX_PLUEditNum(CDataExchange* pDX, int id, ULONGLONG& number);

// On saving, a value outside min..max is refused with the range text.
TZ418L1_EXPORT void DDV_MinMaxByte2(CDataExchange* pDX, BYTE value, BYTE min, BYTE max);
TZ418L1_EXPORT void DDV_MinMaxUInt2(CDataExchange* pDX, UINT value, UINT min, UINT max);
TZ418L1_EXPORT void DDV_MinMaxDWord2(CDataExchange* pDX, DWORD value, DWORD min, DWORD max);
// On saving, a text of fewer than min or more than max characters is refused;
// on loading, the last field, when an edit, takes no more than max.
TZ418L1_EXPORT void DDV_MinMaxChars(CDataExchange* pDX, const std::string& text, int min, int max);
