/*
 * Scans the whole file once from the top, carrying from line to line only whether the current
 * section is the wanted one, and returns at the first key that matches inside it.
 */
#include "servicetool/core/ProfileReader.h"

#include <QFile>
#include <QList>

namespace {

QByteArray unquoted(const QByteArray& value)
{
  // The size check keeps a lone quote character as it is, since one character cannot be its own
  // pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.mid(1, value.size() - 2);
  return value;
}

} // namespace

std::optional<QByteArray> readProfileValue(const QByteArray& section, const QByteArray& key,
                                           const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  QByteArray content = file.readAll();
  if (content.startsWith("\xEF\xBB\xBF"))
    content.remove(0, 3);

  bool inSection = false;
  for (const QByteArray& rawLine : content.split('\n')) {
    const QByteArray line = rawLine.trimmed();
    if (line.startsWith('[')) {
      const qsizetype close = line.indexOf(']');
      // For "[Net]" the bracket is at 4, so 3 characters are taken; without a closing bracket, -1
      // takes the rest of the line.
      const QByteArray name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
      inSection = name.compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection || line.startsWith(';'))
      continue;
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
      continue;
    if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return unquoted(line.mid(equals + 1).trimmed());
  }
  return std::nullopt;
}
