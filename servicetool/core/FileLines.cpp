/*
 * Loads a line-oriented text file into one shared array of lines and picks words, numbers and
 * quoted texts out of single lines. readFileLines fills the array; the token functions reach a
 * line through fileLine, which checks the index. A position from findInLine goes on to skipSpaces
 * or a read function, so the file has to be loaded first. Load failures show a message and give 0,
 * while bad indexes and positions throw.
 */
#include "servicetool/core/FileLines.h"

#include "servicetool/core/LenientNumber.h"
#include "servicetool/core/ServicePrompt.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace Module1 {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Positions travel as int16_t, so one above 32767 throws here instead of wrapping to a negative
// number.
int16_t toPosition(qsizetype pos)
{
  if (pos > 32767)
    throw std::overflow_error("position out of range");
  return int16_t(pos);
}

// A -1 from findInLine that is passed on unchecked also ends here, as invalid_argument.
void checkPosition(int pos)
{
  if (pos < 1)
    throw std::invalid_argument("position below 1");
}

// The line from pos to its end (empty past the end).
QString fromPosition(int n, int pos)
{
  checkPosition(pos);
  return fileLine(n).mid(pos - 1);
}

void reportLoadFailure(int number, const QString& description)
{
  // The number carries its sign position: a blank for a positive number.
  showMessage(QStringLiteral("Error: ") + u' ' + QString::number(number) + QStringLiteral(": ") +
                  description,
              MsgIcon::None, QStringLiteral("Error"));
}

} // namespace

LineBuffer& fileLines()
{
  static LineBuffer buffer;
  return buffer;
}

QString& fileLine(int n)
{
  if (n < 0 || n > maxLineIndex)
    throw std::out_of_range("line index out of range");
  return fileLines()[std::size_t(n)];
}

int16_t readFileLines(const QString& path)
{
  QFile file(path);
  if (!file.exists()) {
    showMessage(QStringLiteral("Cannot find file ") + path, MsgIcon::None, QStringLiteral("Error"));
    return 0;
  }
  // QFile::exists is true for a folder as well, so folders are sorted out before the open.
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
    reportLoadFailure(75, QStringLiteral("Path/File access error"));
    return 0;
  }
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    reportLoadFailure(57, QStringLiteral("Device I/O error"));
    return 0;
  }

  int count = 0;
  qsizetype pos = 0;
  while (pos < content.size()) {
    // The array holds 8001 lines, indexes 0 to 8000; an 8002nd line ends the load with 0.
    if (count > maxLineIndex) {
      reportLoadFailure(9, QStringLiteral("Subscript out of range"));
      return 0;
    }
    // In "ab" CR LF "cd" the first pass has end 2 and next 3, which the LF moves to 4; the second
    // pass finds no CR, takes 6 for both and ends the loop.
    qsizetype end = content.indexOf('\r', pos);
    qsizetype next = end + 1;
    if (end < 0) {
      end = content.size();
      next = end;
    } else if (next < content.size() && content[next] == '\n') {
      ++next;
    }
    fileLines()[std::size_t(count)] = QString::fromLatin1(content.mid(pos, end - pos)) + crlf;
    ++count;
    pos = next;
  }
  return int16_t(count);
}

int16_t findInLine(int n, int start, const QString& word)
{
  const QString& line = fileLine(n);
  checkPosition(start);
  if (start - 1 > line.size())
    return -1;
  const qsizetype found = line.indexOf(word, start - 1, Qt::CaseInsensitive);
  if (found < 0)
    return -1;
  // In "a = 5" the "=" has index 2, so the result is 2 + 1 + 1 = 4, the 1-based position of the
  // blank after it.
  return toPosition(found + 1 + word.size());
}

int16_t skipSpaces(int n, int pos)
{
  const QString& line = fileLine(n);
  checkPosition(pos);
  qsizetype p = pos;
  while (p - 1 < line.size() && line[p - 1] == u' ')
    ++p;
  return toPosition(p);
}

int16_t getLineNumberValue(int n)
{
  const int16_t p = findInLine(n, 1, QStringLiteral("="));
  if (p == -1)
    return -1;
  return toInt16(readLenientNumber(fromPosition(n, p)));
}

QString getLineStringValue(int n, bool unquote)
{
  int16_t p = findInLine(n, 1, QStringLiteral("="));
  if (p == -1) {
    reportLineError(n, QStringLiteral(" =  is required ?"));
    return {};
  }
  p = skipSpaces(n, p);
  const QString value = fromPosition(n, p);
  return unquote ? stripQuotes(value) : value;
}

int32_t readLongAt(int n, int pos) { return toInt32(readLenientNumber(fromPosition(n, pos))); }

double readDoubleAt(int n, int pos) { return readLenientNumber(fromPosition(n, pos)); }

QString stripQuotes(const QString& text)
{
  // For x "ab" the quotes are at 2 and 5, and mid(3, 2) gives ab. Text after the second quote,
  // such as the stored CR LF, is dropped.
  const qsizetype first = text.indexOf(u'"');
  const qsizetype second = first < 0 ? -1 : text.indexOf(u'"', first + 1);
  if (first < 0 || second < 0)
    throw std::invalid_argument("fewer than two double quotes");
  return text.mid(first + 1, second - first - 1);
}

std::pair<uint8_t, uint8_t> readValueOfPair(int n)
{
  const uint8_t a = toByte(getLineNumberValue(n));
  int16_t p = findInLine(n, 1, QStringLiteral("OF"));
  // A line without "OF" arrives here with p at -1, and skipSpaces throws.
  p = skipSpaces(n, p);
  const uint8_t b = toByte(toInt16(readLongAt(n, p)));
  return {a, b};
}

void reportLineError(int n, const QString& text)
{
  showMessage(text + QStringLiteral(" in line ") + QString::number(n), MsgIcon::Critical,
              QStringLiteral("Error"));
}

} // namespace Module1
