/*
 * Searches the text of a map file for a name and reads the address that follows it. A caller loads
 * the file with load, which turns the stored name into a local path and evens out the line ends,
 * and passes the text to find. Positions in a Match count characters of that converted text, not
 * bytes of the file.
 */
#include "servicetool/maintenance/MapFileSearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MapFileSearch {
namespace {

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The start and the end of the text count as boundaries. In "_count 0001F2A0" the name "count"
// does not stand alone, because an underscore precedes it.
bool standsAlone(const QString& text, qsizetype at, qsizetype length)
{
  const bool startOk = at == 0 || !isWordCharacter(text.at(at - 1));
  const qsizetype end = at + length;
  const bool endOk = end >= text.size() || !isWordCharacter(text.at(end));
  return startOk && endOk;
}

} // namespace

Match find(const QString& text, const QString& name, qsizetype from, bool wholeWord, bool matchCase)
{
  Match match;
  // Qt would match an empty name at once and count a negative start from the end of the text, so
  // both are turned away here.
  if (name.isEmpty() || from < 0)
    return match;
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // A hit rejected as part of a longer word moves the search on by one character. With "foo
  // 0001F2A0" and the name "foo", position is 0, the blank is at 3, and the address is read from
  // 4.
  for (qsizetype at = text.indexOf(name, from, cs); at >= 0; at = text.indexOf(name, at + 1, cs)) {
    if (wholeWord && !standsAlone(text, at, name.size()))
      continue;
    match.found = true;
    match.position = at;
    const qsizetype blank = text.indexOf(u' ', at + 1);
    if (blank >= 0) {
      match.addressStart = blank + 1;
      match.address = text.mid(blank + 1, addressLength);
    }
    return match;
  }
  return match;
}

QString localPath(const QString& storedName)
{
  QString path = storedName;
  if (QDir::separator() != u'\\')
    path.replace(u'\\', u'/');
  return path;
}

bool load(const QString& storedName, QString* text)
{
  if (storedName.trimmed().isEmpty())
    return false;
  const QFileInfo info(localPath(storedName));
  if (!info.isFile())
    return false;
  QFile file(info.filePath());
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QString content = QString::fromLatin1(file.readAll());
  // Pairs go first; otherwise each "\r\n" would end up as two line ends.
  content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  content.replace(u'\r', u'\n');
  *text = content;
  return true;
}

} // namespace MapFileSearch
