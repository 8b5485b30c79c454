// Plot files of the printer's A/D channels: text a scale writes line by line
// (CR LF), with a title, the channel, machine lines carrying an average, a
// point count and then one "index=value" line per point. Reading is pure and
// checked: the count is bounded, every index must lie within it, and a file
// that cannot be read to its end yields no plot.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace fileutil {

// No scale writes more points than this; a larger count is not a plot file.
constexpr int maxPlotPoints = 100000;
// Larger files are refused before they are read.
constexpr qint64 maxPlotFileBytes = 16 * 1024 * 1024;

inline const QString titleDegC = QStringLiteral("Temperature (Deg C)");
inline const QString titleDegF = QStringLiteral("Temperature (Deg F)");

enum class PlotReadFailure {
  None,
  Unreadable,        // cannot be opened or read, or too large
  Truncated,         // a heading without the line(s) it announces
  CountZero,         // the count is 0: nothing to plot
  BadCount,          // a negative count or one above maxPlotPoints
  PointsBeforeCount, // the points begin before the count was given
  BadPoint,          // an index outside 1..count, or a point line without "="
  NoCount,           // the file ended without a count
};

struct PlotFile
{
  QString title;              // as shown: "(Deg C)" becomes "(Deg F)" when F is chosen
  std::optional<int> channel; // from the channel number line
  int average = -1;           // whole number; -1 when the file gives none
  int count = 0;
  std::vector<double> points; // point i (1-based) at [i - 1]; points not given are 0
  PlotReadFailure failure = PlotReadFailure::None;
  int failureLine = 0;        // 1-based line where the reading stopped

  bool ok() const { return failure == PlotReadFailure::None && count > 0; }
};

// Reads the text of a plot file; unitsF: temperatures are shown in degrees F.
PlotFile parsePlotText(const QByteArray& text, bool unitsF);
// Reads the file at path; true when a plot was read.
bool readPlotFile(PlotFile& plot, const QString& path, bool unitsF);

// True once the text holds its whole plot: a count and, for a count above 0,
// that many complete point lines.
bool plotTextComplete(const QByteArray& text);

double toFahrenheit(double celsius);
double toCelsius(double fahrenheit);

} // namespace fileutil
