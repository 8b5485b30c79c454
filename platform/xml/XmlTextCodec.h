// Text forms of XML attribute values.
//
// Scale text ("KW-UNICODE-1") is 8-bit bytes in the scale's own character
// set, and may hold bytes that XML 1.0 cannot carry (control characters) or
// that UTF-8 would misread (0x80 to 0xFF). It is mapped one byte to one
// character:
//   0x20..0x7E               the ASCII character itself (readable in the file)
//   0x00..0x1F, 0x7F..0xFF   U+F700 + byte, in the private use area
// so every byte round-trips exactly. Decoding also takes, for hand-edited
// files, any other character below U+0100 as the byte of its number; any
// character beyond that becomes '?'.
//
// Text without a label is plain UTF-8; what XML cannot carry is replaced by
// '?' so that a written file always reads back.
#pragma once
#include "tz418L1_export.h"

#include <string>
#include <string_view>

// True for the scale-text label "KW-UNICODE-1".
TZ418L1_EXPORT bool IsKwUnicodeLabel(const char* label);

// Scale bytes to the UTF-8 text written into the file, and back.
TZ418L1_EXPORT std::string EncodeKwUnicode(std::string_view bytes);
TZ418L1_EXPORT std::string DecodeKwUnicode(std::string_view utf8);

// Plain text made fit for XML: each byte of an invalid UTF-8 sequence and each
// character XML 1.0 does not allow (controls other than tab, line feed and
// carriage return; U+FFFE, U+FFFF) becomes '?'.
TZ418L1_EXPORT std::string CleanXmlText(std::string_view utf8);

// The first at most maxBytes bytes of UTF-8 text, never ending inside a character.
TZ418L1_EXPORT std::string TruncateUtf8(std::string_view utf8, std::size_t maxBytes);

// Appends the UTF-8 form of one character (at most U+10FFFF).
TZ418L1_EXPORT void AppendUtf8(std::string& out, char32_t c);
