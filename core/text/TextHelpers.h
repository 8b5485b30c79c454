// Text helpers shared by the libraries: system error texts, numbers typed
// with stray characters, and scale texts made ready for display.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

// The system's message for an error number (errno), in the user's language;
// "GetLastErrorString() error = %d" when the system has none. Without an
// argument: the calling thread's errno.
TZ418L1_EXPORT std::string GetLastErrorString(DWORD code);
TZ418L1_EXPORT std::string GetLastErrorString();

// The number made of the text's digits and minus signs in order, all else
// dropped; it ends at a minus after the digits ("12-3" is 12), and a second
// minus sign anywhere makes it 0 ("-1-2"). No digits: 0.
TZ418L1_EXPORT LONGLONG JustNumbers(const std::string& text);
TZ418L1_EXPORT LONGLONG JustNumbers(const WCHAR* text);

// A wide copy of a text in the system's 8-bit encoding (UTF-8 here), with
// characters precomposed. The string owns its memory.
TZ418L1_EXPORT std::u16string AnsiToUnicodeStr(const char* text);

// The scale text without escape sequences (ESC and the byte after it), line
// feeds and form feeds (with firstLineOnly it ends at the first of those),
// and then without text-effect tokens.
TZ418L1_EXPORT std::string StripControlsFromString(const std::string& text, bool firstLineOnly);

// A PLU description for display: its first line stripped as above, at most
// maxChars characters of Unicode in the scale's character set. Empty when the
// set's map cannot be read.
TZ418L1_EXPORT std::u16string FormatPLUDescription(const std::string& text, int maxChars, int charset);
