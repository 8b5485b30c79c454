// Translated texts for the dialog data exchange checks, in place of the
// framework's fixed English ones, and the maximum-length check that uses them.
#pragma once
#include "tz418L1_export.h"

#include <string>

class CDataExchange;

// The framework's prompt ids of the data exchange messages.
enum : unsigned {
  AFX_IDP_PARSE_INT = 0xF110,           // not an integer
  AFX_IDP_PARSE_REAL = 0xF111,          // not a number; no translated text
  AFX_IDP_PARSE_INT_RANGE = 0xF112,     // integer out of range
  AFX_IDP_PARSE_STRING_SIZE = 0xF114,   // text too long
  AFX_IDP_PARSE_RADIO_BUTTON = 0xF115,  // no radio button chosen
  AFX_IDP_PARSE_BYTE = 0xF116,          // not a byte value
  AFX_IDP_PARSE_UINT = 0xF117,          // not an unsigned integer
  AFX_IDP_PARSE_STRING_RANGE = 0xF11A,  // text length out of range
};

// The translated text (category 4) of a prompt id, with the framework's
// placeholders "%1" and "%2" left for the caller; "Undefined Message" for a
// prompt id without one.
TZ418L1_EXPORT std::string FormatDDXMessage(unsigned promptId);

// Saving: a value longer than maxChars (characters as the edit counts them)
// is refused with the translated message and the exchange fails. Otherwise,
// when the last control is an edit, it takes no more than maxChars characters.
TZ418L1_EXPORT void DDV_MaxChars2(CDataExchange* pDX, const std::string& value, int maxChars);
