// Reading plot files: the headings, the bounds on the count and the indexes,
// the unit conversion, and when a file being written counts as complete.
#include "servicetool/remote/FileRelease.h"
#include "servicetool/remote/PlotFile.h"

#include "tests/servicetool/ServiceToolTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

namespace {

// A plot file as a scale writes it, lines ended by CR LF.
QByteArray adpPlotText(const QList<QByteArray>& lines)
{
  QByteArray text;
  for (const QByteArray& line : lines)
    text += line + "\r\n";
  return text;
}

// The count says 4 but point 3 is left out on purpose: the file can be read, yet it does not count
// as completely written.
QByteArray adpGoodPlot()
{
  return adpPlotText({"[TITLE]", "Dot Resistance", "[CHANNEL NUMBER]", "0 (printer 1)", "[MACHINE]",
                      "Scale = bench", "Printer = 1", "Average = 1180.6", "[COUNT]", "4", "[POINTS]",
                      "1=1175.5", "2 = 1190", "4=1201.25"});
}

class PlotFileReading : public sttest::ServiceToolTest
{
};

TEST_F(PlotFileReading, ReadsTitleChannelAverageAndPoints)
{
  const fileutil::PlotFile plot = fileutil::parsePlotText(adpGoodPlot(), false);
  EXPECT_TRUE(plot.ok());
  EXPECT_EQ(plot.title, QStringLiteral("Dot Resistance"));
  EXPECT_EQ(plot.channel, 0);
  EXPECT_EQ(plot.average, 1181);
  EXPECT_EQ(plot.count, 4);
  // A point the file does not give stays 0.
  EXPECT_EQ(plot.points, (std::vector<double>{1175.5, 1190, 0, 1201.25}));
}

TEST_F(PlotFileReading, FindsHeadingsAnywhereInALineAndTakesPlainLineFeeds)
{
  // There is no [CHANNEL NUMBER] and no [MACHINE] here, so the channel stays empty and the average
  // is -1. The blank lines between the points are skipped rather than refused.
  const QByteArray text = "junk before\n-- [TITLE] --\nLabel Edge\nx[COUNT]x\n2\n[POINTS]\n1=5\n\n2=7.5\n\n";
  const fileutil::PlotFile plot = fileutil::parsePlotText(text, false);
  EXPECT_TRUE(plot.ok());
  EXPECT_EQ(plot.title, QStringLiteral("Label Edge"));
  EXPECT_FALSE(plot.channel.has_value());
  EXPECT_EQ(plot.average, -1);
  EXPECT_EQ(plot.points, (std::vector<double>{5, 7.5}));
}

TEST_F(PlotFileReading, TheAverageIsTheRoundedNumberAfterTheEqualsSign)
{
  // The average is taken from the third line after [MACHINE], whatever word stands before the
  // equals sign, as "Avg = -7" shows. Without an equals sign, or with a number as large as 99999,
  // the result is -1 and the file as a whole is still accepted.
  const struct {
    const char* line;
    int average;
  } cases[] = {
      {"Average = 1234", 1234}, {"Average=12.6", 13}, {"Average 1234", -1},
      {"", -1},                 {"Avg = -7", -7},     {"Average = 99999", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const QByteArray text =
        adpPlotText({"[MACHINE]", "one", "two", c.line, "[COUNT]", "1", "[POINTS]", "1=3"});
    const fileutil::PlotFile plot = fileutil::parsePlotText(text, false);
    EXPECT_TRUE(plot.ok());
    EXPECT_EQ(plot.average, c.average);
  }
}

TEST_F(PlotFileReading, StopsAtTheFirstLineItCannotTake)
{
  using F = fileutil::PlotReadFailure;
  const struct {
    const char* what;
    QList<QByteArray> lines;
    F failure;
    int line;
  } cases[] = {
      {"count 0", {"[TITLE]", "Paper Out", "[COUNT]", "0", "[POINTS]", "1=4"}, F::CountZero, 4},
      {"index 0", {"[COUNT]", "3", "[POINTS]", "1=1", "0=2"}, F::BadPoint, 5},
      {"index above the count", {"[COUNT]", "3", "[POINTS]", "4=1"}, F::BadPoint, 4},
      {"negative index", {"[COUNT]", "3", "[POINTS]", "-1=1"}, F::BadPoint, 4},
      {"index too large for a number", {"[COUNT]", "3", "[POINTS]", "1e30=1"}, F::BadPoint, 4},
      {"point without '='", {"[COUNT]", "3", "[POINTS]", "2 5"}, F::BadPoint, 4},
      {"points before the count", {"[POINTS]", "1=1", "[COUNT]", "1"}, F::PointsBeforeCount, 1},
      {"count above the bound", {"[COUNT]", "100001", "[POINTS]", "1=1"}, F::BadCount, 2},
      {"huge count", {"[COUNT]", "4294967296000", "[POINTS]", "1=1"}, F::BadCount, 2},
      {"negative count", {"[COUNT]", "-5", "[POINTS]", "1=1"}, F::BadCount, 2},
      {"count heading at the end", {"[TITLE]", "x", "[COUNT]"}, F::Truncated, 3},
      {"machine lines cut short", {"[MACHINE]", "one", "two"}, F::Truncated, 3},
      {"no count at all", {"[TITLE]", "x", "1=2"}, F::NoCount, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fileutil::PlotFile plot = fileutil::parsePlotText(adpPlotText(c.lines), false);
    EXPECT_FALSE(plot.ok());
    EXPECT_EQ(plot.failure, c.failure);
    EXPECT_EQ(plot.failureLine, c.line);
  }
}

TEST_F(PlotFileReading, TakesTheLargestCountItAllows)
{
  // Only the last point is given, so the size of the vector must come from the count and not from
  // the number of point lines.
  const QByteArray text = adpPlotText({"[COUNT]", "100000", "[POINTS]", "100000=2.5"});
  const fileutil::PlotFile plot = fileutil::parsePlotText(text, false);
  ASSERT_TRUE(plot.ok());
  ASSERT_EQ(plot.points.size(), size_t(fileutil::maxPlotPoints));
  EXPECT_EQ(plot.points.back(), 2.5);
}

TEST_F(PlotFileReading, ShowsTemperaturesInDegreesFWhenFIsChosen)
{
  const QByteArray celsius =
      adpPlotText({"[TITLE]", "Temperature (Deg C)", "[COUNT]", "3", "[POINTS]", "1=0", "2=100", "3=-40"});
  // The conversion depends on the title as well as on the chosen unit: 0 and 100 become 32 and
  // 212, -40 is the same on both scales, and the 24 volts stay 24 although F is chosen.
  const struct {
    const char* what;
    QByteArray text;
    bool unitsF;
    const char* title;
    std::vector<double> points;
  } cases[] = {
      {"C file, C chosen", celsius, false, "Temperature (Deg C)", {0, 100, -40}},
      {"C file, F chosen", celsius, true, "Temperature (Deg F)", {32, 212, -40}},
      {"other title, F chosen",
       adpPlotText({"[TITLE]", "Battery Volts", "[COUNT]", "1", "[POINTS]", "1=24"}), true, "Battery Volts", {24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fileutil::PlotFile plot = fileutil::parsePlotText(c.text, c.unitsF);
    ASSERT_TRUE(plot.ok());
    EXPECT_EQ(plot.title, QString::fromLatin1(c.title));
    ASSERT_EQ(plot.points.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i)
      EXPECT_DOUBLE_EQ(plot.points[i], c.points[i]) << i;
  }
  EXPECT_DOUBLE_EQ(fileutil::toCelsius(fileutil::toFahrenheit(37.25)), 37.25);
}

TEST_F(PlotFileReading, ReadsFilesAndRefusesOnesItCannotOpen)
{
  const QString path = inFolder(QStringLiteral("dotres.plt"));
  sttest::writeFile(path, adpGoodPlot());
  // The same object is used for all the reads, so the count of 0 after the missing file shows that
  // a failed read clears the 4 left by the good one.
  fileutil::PlotFile plot;
  EXPECT_TRUE(fileutil::readPlotFile(plot, path, false));
  EXPECT_EQ(plot.count, 4);

  EXPECT_FALSE(fileutil::readPlotFile(plot, inFolder(QStringLiteral("missing.plt")), false));
  EXPECT_EQ(plot.failure, fileutil::PlotReadFailure::Unreadable);
  EXPECT_EQ(plot.count, 0);
  // A folder's path exists but cannot be read as a file, so it is refused too.
  EXPECT_FALSE(fileutil::readPlotFile(plot, folder.path(), false));
}

TEST_F(PlotFileReading, KnowsWhenAFileHoldsItsWholePlot)
{
  const QByteArray whole = adpGoodPlot(); // count 4 but three points: not yet whole
  const QByteArray four = adpPlotText({"[COUNT]", "2", "[POINTS]", "1=1", "2=2"});
  // A last line without its line end may still grow: "12" could be the start of "120", and "2=2"
  // the start of "2=25". A line feed alone is enough to end it. A count of 0 makes the file whole
  // without any [POINTS] heading.
  const struct {
    const char* what;
    QByteArray text;
    bool complete;
  } cases[] = {
      {"empty", "", false},
      {"points missing", whole, false},
      {"all points", four, true},
      {"last line still coming", four.left(four.size() - 2), false},
      {"last line without its CR", four.left(four.size() - 2) + "\n", true},
      {"count 0", adpPlotText({"[COUNT]", "0"}), true},
      {"count line still coming", "[COUNT]\r\n12", false},
      {"no count", adpPlotText({"[TITLE]", "x"}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fileutil::plotTextComplete(c.text), c.complete);
  }
}

TEST_F(PlotFileReading, AFileIsReleasedWhenWholeOrWhenItStopsGrowing)
{
  const QString path = inFolder(QStringLiteral("temper.plt"));
  const QByteArray whole = adpPlotText({"[COUNT]", "2", "[POINTS]", "1=1", "2=2"});

  // Never appears: the budget runs out.
  fileutil::FileReleaseTiming shortBudget;
  // Three polls of 0.01 s keep the wait for the missing file to a few hundredths of a second.
  shortBudget.pollSeconds = 0.01;
  shortBudget.maxPolls = 3;
  EXPECT_FALSE(fileutil::waitForFileRelease(path, shortBudget));

  // Grows to its whole plot while waited for; the writer is slow enough that
  // stability alone would not end the wait.
  sttest::writeFile(path, whole.left(20));
  // The timer can fire only if the wait below lets this thread's events run; a wait that blocked
  // them would never see the rest of the file. The first 20 bytes end right after "[POINTS]", so
  // until then the count is known but no point has come. The captured references stay valid
  // because path and whole outlive the wait.
  QTimer::singleShot(150, [&path, &whole] {
    QFile file(path);
    if (file.open(QIODevice::Append))
      file.write(whole.mid(20));
  });
  fileutil::FileReleaseTiming patient;
  // With 60 seconds of stability asked for, only the completed plot can end this wait early.
  patient.stableSeconds = 60;
  EXPECT_TRUE(fileutil::waitForFileRelease(path, patient));
  EXPECT_TRUE(fileutil::plotTextComplete(sttest::readFile(path)));

  // Incomplete but no longer changing: taken once stable.
  sttest::writeFile(path, whole.left(20));
  // The file stays cut off after "[POINTS]", so the release can come only from its not changing
  // for 0.2 s, which the elapsed time confirms.
  fileutil::FileReleaseTiming stable;
  stable.stableSeconds = 0.2;
  QElapsedTimer waited;
  waited.start();
  EXPECT_TRUE(fileutil::waitForFileRelease(path, stable));
  EXPECT_GE(waited.elapsed(), 200);
}

} // namespace
