#include "servicetool/remote/KeyLayoutFile.h"

#include "servicetool/core/FileLines.h"
#include "servicetool/core/Language.h"
#include "servicetool/remote/KeyLegendTables.h"
#include "servicetool/remote/PcKeyMap.h"

#include <QStringList>

#include <stdexcept>

namespace KeyLayoutFile {

namespace {

constexpr int maxKeyNumber = 32767;
constexpr int lastRow = 128;

// A value that cannot be read ends the line's values.
struct LegendFault
{
};

// The quoted text after the comma before p; the one character right after
// the comma is passed over, as the file puts a blank there.
QString quotedAfter(int n, int p)
{
  try {
    return Module1::stripQuotes(Module1::fileLine(n).mid(p));
  } catch (const std::exception&) {
    throw LegendFault();
  }
}

// The position just after the next comma from p.
int nextComma(int n, int p)
{
  int16_t found = -1;
  try {
    found = Module1::findInLine(n, p, QStringLiteral(","));
  } catch (const std::exception&) {
    // A position past what a line may hold: as good as no comma.
  }
  if (found < 0)
    throw LegendFault();
  return found;
}

QString joined(const QList<int>& lines)
{
  QStringList texts;
  for (int line : lines)
    texts << QString::number(line);
  return texts.join(QStringLiteral(", "));
}

} // namespace

int classifyLayoutLine(int n)
{
  const QString& line = Module1::fileLine(n);
  qsizetype start = 0;
  while (start < line.size() && line.at(start) == u' ')
    ++start;
  const QStringView rest = QStringView(line).mid(start);
  if (rest.startsWith(u"\r\n"))
    return blankLine;
  if (rest.startsWith(u';'))
    return commentLine;
  if (rest.contains(u"matrix", Qt::CaseInsensitive))
    return keyLine;
  return otherLine;
}

ParseReport parseKeyLayout(int lineCount, KeyLegendTables& legends, PcKeyMap& map)
{
  ParseReport report;
  for (int i = 0; i < lineCount; ++i) {
    if (classifyLayoutLine(i) != keyLine)
      continue;

    int32_t number = -1;
    try {
      number = Module1::readLongAt(i, Module1::findInLine(i, 1, QStringLiteral("matrix")));
    } catch (const std::exception&) {
      number = -1; // too large to read: outside the range as well
    }
    if (number < 0 || number > maxKeyNumber) {
      report.badKeyNumberLines << i;
      continue;
    }
    const int key = number > lastRow ? 0 : number;
    auto& manager = legends.managerLegends[std::size_t(key)];
    auto& sales = legends.salesLegends[std::size_t(key)];

    bool faulty = false;
    try {
      manager[0] = Module1::getLineStringValue(i, true);
    } catch (const std::exception&) {
      manager[0].clear();
      faulty = true;
    }
    map.addPcKeyMapping(0, key, legends);

    // Values after a broken one stay empty; the map still sees each column.
    bool stopped = false;
    int p = 1;
    auto readValue = [&](QString& value) {
      value.clear();
      if (stopped)
        return;
      try {
        p = nextComma(i, p);
        value = quotedAfter(i, p);
        // A lone comma as a legend: the comma inside its quotes is passed over.
        if (value == QStringLiteral(","))
          p = nextComma(i, p);
      } catch (const LegendFault&) {
        stopped = true;
        faulty = true;
      }
    };
    for (int c = 1; c < KeyLegendTables::managerColumns; ++c) {
      readValue(manager[std::size_t(c)]);
      map.addPcKeyMapping(c, key, legends);
    }
    for (int c = 0; c < KeyLegendTables::salesColumns; ++c)
      readValue(sales[std::size_t(c)]);
    if (faulty)
      report.badLegendLines << i;
  }
  return report;
}

ParseReport loadKeyLayoutFile(const QString& path, KeyLegendTables& legends, PcKeyMap& map)
{
  const int count = Module1::readFileLines(path);
  return parseKeyLayout(count, legends, map);
}

QString describeReport(const ParseReport& report)
{
  QString text;
  if (!report.badKeyNumberLines.isEmpty())
    text += language::text(QStringLiteral("REMOTE_TAB"), QStringLiteral("keyLayoutBadKeyNumber"), 230) +
            u' ' + joined(report.badKeyNumberLines) + QStringLiteral("\r\n");
  if (!report.badLegendLines.isEmpty())
    text += language::text(QStringLiteral("REMOTE_TAB"), QStringLiteral("keyLayoutBadLegends"), 231) +
            u' ' + joined(report.badLegendLines) + QStringLiteral("\r\n");
  return text;
}

} // namespace KeyLayoutFile
