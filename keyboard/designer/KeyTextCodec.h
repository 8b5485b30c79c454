// UTF-16 key texts to and from the UTF-8 of the keyboard file. Both ways are
// bounded by the input's length and never read past it: a surrogate pair is
// one four-byte sequence, and anything malformed (a lone surrogate, a cut
// or overlong sequence, a stray continuation byte, a value beyond U+10FFFF)
// becomes one U+FFFD per maximal broken part.
#pragma once
#include "keyboard/designer/KeyObject.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <string>
#include <string_view>

// Up to the first 0 (or the end of the view).
TZ418L2_EXPORT std::string UnicodeToUTF8(std::u16string_view text);
// Null gives the empty text.
TZ418L2_EXPORT std::string UnicodeToUTF8(const WCHAR* text);
// The array ends in one 0; text stops at its first 0 byte or its end.
TZ418L2_EXPORT void UTF8ToUnicode(CWordArray& out, std::string_view text);
