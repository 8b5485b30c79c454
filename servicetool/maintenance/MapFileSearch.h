// Finding a firmware variable's address in a linker map file: the map holds,
// on a symbol's line, the symbol's name, one blank and the address as 8
// hexadecimal digits. Also where a stored map file name is on this machine.
#pragma once

#include <QString>

namespace MapFileSearch {

struct Match
{
  bool found = false;
  qsizetype position = -1;     // of the name in the text
  qsizetype addressStart = -1; // after the first blank behind the name; -1 when none
  QString address;             // up to 8 characters from addressStart
};

inline constexpr qsizetype addressLength = 8;

// Looks for name in text from position `from` (0-based). Whole word: the
// characters either side are not letters, digits or underscores. An empty
// name is never found.
Match find(const QString& text, const QString& name, qsizetype from, bool wholeWord, bool matchCase);

// The stored names begin with a backslash (the root of the current drive on
// the engineer's PC); here a backslash is a folder separator.
QString localPath(const QString& storedName);

// The map file as plain text (one byte a character, line ends as "\n");
// false when there is no readable file of that name.
bool load(const QString& storedName, QString* text);

} // namespace MapFileSearch
