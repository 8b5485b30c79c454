// The line buffer for the tool's own line-oriented files (configuration
// templates, key scripts, the key layout, plot files) and the token
// operations on one buffered line. One file at a time: a load replaces the
// lines of the previous one, and the lines after its end keep what an
// earlier load left there.
//
// Lines are stored without their line break and with CR LF appended. A line
// ends at CR or CR LF; a lone LF stays in the line's text. Files are 8-bit
// text, one character per byte. Positions are 1-based.
//
// Failures handed to the caller: a line index outside 0..8000
// (std::out_of_range); a position below 1 and fewer than two double quotes
// (std::invalid_argument); a number too large for its result
// (std::overflow_error).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <utility>

namespace Module1 {

constexpr int maxLineIndex = 8000;
using LineBuffer = std::array<QString, maxLineIndex + 1>;

LineBuffer& fileLines();
// Line n, checked against the buffer's bounds.
QString& fileLine(int n);

// Loads the file; the number of lines, or 0 after a failure (which shows a
// message; the lines read until then stay in the buffer).
int16_t readFileLines(const QString& path);
// The position just after the first match of word (letter case ignored) at
// or after start, or -1.
int16_t findInLine(int n, int start, const QString& word);
// The first position at or after pos that does not hold a blank; at most one
// past the line's end.
int16_t skipSpaces(int n, int pos);
// The number after the first "=", or -1 when the line has none.
int16_t getLineNumberValue(int n);
// The text after the first "=" with leading blanks skipped (the stored CR LF
// included), or the text between its first two double quotes when unquote is
// set. A line without "=" reports " =  is required ?" and gives "".
QString getLineStringValue(int n, bool unquote);
int32_t readLongAt(int n, int pos);
double readDoubleAt(int n, int pos);
// The text between the first and the second double quote.
QString stripQuotes(const QString& text);
// For "name = a OF b": the pair (a, b), each 0..255.
std::pair<uint8_t, uint8_t> readValueOfPair(int n);
// Shows text, " in line " and the buffer index.
void reportLineError(int n, const QString& text);

} // namespace Module1
