// Text forms of XML attribute values.
//
// Scale text ("KW-UNICODE-1") is 8-bit bytes in the scale's own character
// set, and may hold bytes that XML 1.0 cannot carry (control characters) or
// that UTF-8 would misread (0x80 to 0xFF). It is mapped one byte to one
// character:
//   a byte the known character set gives a character of its own (beyond
//   ASCII, and the one byte of the sets that has it): that character, so
//   an accented letter reads as itself in the file
//   0x20..0x7E otherwise     the ASCII character itself (readable in the file)
//   any other byte           U+F700 + byte, in the private use area
// so every byte round-trips exactly. Decoding takes all three forms, the
// characters of the known sets (the current one first), and, for
// hand-edited files, any other character below U+0100 as the byte of its
// number; any character beyond that becomes '?'. Without a known character
// set every byte outside printable ASCII is written in the private use area,
// as files written before the sets were known hold them.
//
// Text without a label is plain UTF-8; what XML cannot carry is replaced by
// '?' so that a written file always reads back.
#pragma once
#include "tz418L1_export.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The character of each byte of one scale character set (0: none).
using KwCharsetMap = std::array<char16_t, 256>;

// The scale's character sets and the one scale text is written in (an
// index into sets; -1 when it is not known). Safe to call while other
// threads read and write XML: each call or conversion sees one whole set.
TZ418L1_EXPORT void SetKwUnicodeCharsets(const std::vector<KwCharsetMap>& sets, int current);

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
