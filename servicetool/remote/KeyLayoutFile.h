// The key layout file "layout.key": for every scale key the legends of the 19
// manager layouts and the 10 sales layouts, one key line each:
//
//   matrix12 = "m0", "m1", ... "m18", "s0", ... "s9"
//
// Blank lines, comments (";") and lines without the word "matrix" are
// skipped. Key numbers 129 to 32767 land in row 0. The lines are read from
// the shared line buffer (Module1) and parsed in place; the PC key map is
// derived while parsing.
//
// A key number below 0 or above 32767 used to end the parse: such a line is
// now left out and reported, and so is a line whose legends cannot be read
// (a missing comma or double quote); its values up to the fault are kept.
#pragma once

#include <QList>
#include <QString>

struct KeyLegendTables;
class PcKeyMap;

namespace KeyLayoutFile {

enum LineType { otherLine = 0, commentLine = 9, blankLine = 11, keyLine = 21 };

// The type of buffered line n (leading blanks ignored).
int classifyLayoutLine(int n);

struct ParseReport
{
  QList<int> badKeyNumberLines; // left out: key number outside 0..32767
  QList<int> badLegendLines;    // legends missing or without their quotes
  bool clean() const { return badKeyNumberLines.isEmpty() && badLegendLines.isEmpty(); }
};

// Parses buffered lines 0 .. lineCount - 1 into the tables and the map.
ParseReport parseKeyLayout(int lineCount, KeyLegendTables& legends, PcKeyMap& map);

// Reads and parses the file; a missing file is reported by the line reader
// and leaves the tables as they were (empty at start-up).
ParseReport loadKeyLayoutFile(const QString& path, KeyLegendTables& legends, PcKeyMap& map);

// One text for the report of a whole file, naming the line numbers (buffer
// indexes, as the tool's other line reports do); empty when clean.
QString describeReport(const ParseReport& report);

} // namespace KeyLayoutFile
