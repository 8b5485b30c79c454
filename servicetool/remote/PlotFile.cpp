/*
 * Turns the text of a plot file into a PlotFile and tells whether a text that is still arriving
 * holds enough lines. parsePlotText goes through the lines once: a heading takes the line or lines
 * after it as its value, and after the points heading each line that is not blank must be a point.
 * The count must therefore precede the points, because it sizes the array they fill, and so must
 * the title, because it decides their unit. readPlotFile puts file access and the size limit in
 * front of this.
 */
#include "servicetool/remote/PlotFile.h"

#include "servicetool/core/LenientNumber.h"

#include <QFile>
#include <QList>

#include <stdexcept>

namespace fileutil {

namespace {

const QByteArray plotTitleTag = "[TITLE]";
const QByteArray plotChannelTag = "[CHANNEL NUMBER]";
const QByteArray plotMachineTag = "[MACHINE]";
const QByteArray plotPointsTag = "[POINTS]";
const QByteArray plotCountTag = "[COUNT]";
constexpr int plotMachineLines = 3;

// Lines end in CR LF; a last line without one still counts.
QList<QByteArray> plotLines(const QByteArray& text)
{
  QList<QByteArray> lines = text.split('\n');
  // Splitting a text that ends in a line feed leaves an empty last piece, which would count as a
  // line.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (QByteArray& line : lines)
    if (line.endsWith('\r'))
      line.chop(1);
  return lines;
}

double plotLeadingNumber(const QByteArray& line)
{
  return readLenientNumber(QString::fromLatin1(line));
}

// The leading number as a whole number; nothing when it does not fit.
std::optional<int> plotLeadingWholeNumber(const QByteArray& line)
{
  try {
    return toInt32(plotLeadingNumber(line));
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
}

// The average of the third machine line: the whole number after "=".
int plotMachineAverage(const QByteArray& line)
{
  const qsizetype equals = line.indexOf('=');
  // A missing sign and a number out of range both end as -1, the value for no average.
  if (equals < 0)
    return -1;
  try {
    return toInt16(plotLeadingNumber(line.mid(equals + 1)));
  } catch (const std::overflow_error&) {
    return -1;
  }
}

} // namespace

double toFahrenheit(double celsius) { return celsius * 1.8 + 32; }

double toCelsius(double fahrenheit) { return (fahrenheit - 32) / 1.8; }

PlotFile parsePlotText(const QByteArray& text, bool unitsF)
{
  PlotFile plot;
  const QList<QByteArray> lines = plotLines(text);
  qsizetype at = 0;
  // The index has already moved past the line just read, so it equals that line's 1-based number:
  // a failure at lines[4] reports 5. What was read before stays in the result, so callers must
  // look at ok() first.
  auto fail = [&plot, &at](PlotReadFailure failure) {
    plot.failure = failure;
    plot.failureLine = int(at);
    return plot;
  };
  // The line after the current one, taken as part of the current heading.
  auto nextLine = [&lines, &at](QByteArray& line) {
    if (at >= lines.size())
      return false;
    line = lines[at++];
    return true;
  };

  bool inPoints = false;
  bool fahrenheit = false;
  while (at < lines.size()) {
    const QByteArray line = lines[at++];
    if (inPoints) {
      if (line.trimmed().isEmpty())
        continue;
      const qsizetype equals = line.indexOf('=');
      // Without a sign the whole line is passed on just to give left() a valid length; the test
      // below refuses it in any case.
      const std::optional<int> index = plotLeadingWholeNumber(line.left(equals < 0 ? line.size() : equals));
      if (equals < 0 || !index || *index < 1 || *index > plot.count)
        return fail(PlotReadFailure::BadPoint);
      double value = plotLeadingNumber(line.mid(equals + 1));
      if (fahrenheit)
        value = toFahrenheit(value);
      // Points may come in any order, and a repeated index replaces the earlier value.
      plot.points[size_t(*index - 1)] = value;
      continue;
    }
    QByteArray next;
    if (line.contains(plotTitleTag)) {
      if (!nextLine(next))
        return fail(PlotReadFailure::Truncated);
      plot.title = QString::fromLatin1(next);
      if (plot.title == titleDegC && unitsF)
        plot.title = titleDegF;
      // Compared after the title was exchanged, so a Celsius title with unitsF set also converts
      // the points: 25 becomes 77.
      fahrenheit = plot.title == titleDegF;
    }
    if (line.contains(plotChannelTag)) {
      if (!nextLine(next))
        return fail(PlotReadFailure::Truncated);
      plot.channel = plotLeadingWholeNumber(next);
    }
    if (line.contains(plotMachineTag)) {
      for (int i = 0; i < plotMachineLines; ++i)
        if (!nextLine(next))
          return fail(PlotReadFailure::Truncated);
      // The loop overwrites the same variable, so this is the third machine line.
      plot.average = plotMachineAverage(next);
    }
    if (line.contains(plotPointsTag)) {
      if (plot.count <= 0)
        return fail(PlotReadFailure::PointsBeforeCount);
      // Headings are no longer looked for from here on; a later one would be read as a point line.
      inPoints = true;
    }
    if (line.contains(plotCountTag)) {
      if (!nextLine(next))
        return fail(PlotReadFailure::Truncated);
      const std::optional<int> count = plotLeadingWholeNumber(next);
      // Zero is reported apart from a bad count, as a file that has nothing to plot.
      if (count && *count == 0) {
        plot.count = 0;
        return fail(PlotReadFailure::CountZero);
      }
      if (!count || *count < 0 || *count > maxPlotPoints)
        return fail(PlotReadFailure::BadCount);
      plot.count = *count;
      // Sized before any point is read, so an index from 1 to count has its place.
      plot.points.assign(size_t(*count), 0.0);
    }
  }
  if (plot.count <= 0)
    return fail(PlotReadFailure::NoCount);
  return plot;
}

bool readPlotFile(PlotFile& plot, const QString& path, bool unitsF)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > maxPlotFileBytes) {
    // A fresh object keeps an earlier plot in the caller's variable from passing for this file's.
    plot = PlotFile();
    plot.failure = PlotReadFailure::Unreadable;
    return false;
  }
  // One byte beyond the limit is requested, so a file that grew after the size check is refused
  // instead of being cut short.
  const QByteArray text = file.read(maxPlotFileBytes + 1);
  if (text.size() > maxPlotFileBytes || file.error() != QFileDevice::NoError) {
    plot = PlotFile();
    plot.failure = PlotReadFailure::Unreadable;
    return false;
  }
  plot = parsePlotText(text, unitsF);
  return plot.ok();
}

// Counts point lines without reading their values, so parsePlotText may still refuse a text that
// is complete by this measure.
bool plotTextComplete(const QByteArray& text)
{
  // Only whole lines count: the last one may still be on its way.
  const qsizetype end = text.lastIndexOf('\n');
  if (end < 0)
    return false;
  const QList<QByteArray> lines = plotLines(text.left(end + 1));
  std::optional<int> count;
  int points = 0;
  bool inPoints = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (inPoints) {
      if (!lines[i].trimmed().isEmpty())
        ++points;
      continue;
    }
    // If the heading is the last whole line, its number has not arrived and the count stays unset.
    if (lines[i].contains(plotCountTag) && i + 1 < lines.size())
      count = plotLeadingWholeNumber(lines[i + 1]);
    if (lines[i].contains(plotPointsTag))
      inPoints = true;
  }
  if (!count)
    return false;
  if (*count == 0)
    return true;
  return inPoints && points >= *count;
}

} // namespace fileutil
