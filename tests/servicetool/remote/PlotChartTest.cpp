// The chart's own arithmetic: round ticks, and the mapping between data
// points and positions that a click relies on.
#include "servicetool/remote/PlotChart.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// The expected steps fit the range divided by maxTicks, rounded up to 1, 2 or 5 times a power of
// ten: 22.9..41.7 spans 18.8, and 18.8 / 10 = 1.88 becomes 2. Widening outwards to 22 and 42 then
// gives 11 ticks, so maxTicks guides the step and is no hard limit on the number of ticks.
TEST(PlotChartTicks, CoverTheRangeWithRoundSteps)
{
  const struct {
    double low, high;
    int maxTicks;
    std::vector<double> ticks;
  } cases[] = {
      {0, 10, 5, {0, 2, 4, 6, 8, 10}},
      {22.9, 41.7, 10, {22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42}},
      {1, 200, 4, {0, 50, 100, 150, 200}},
      {-3.2, 1.1, 4, {-4, -2, 0, 2}},
      {0.013, 0.031, 4, {0.01, 0.015, 0.02, 0.025, 0.03, 0.035}},
      {5, 5, 4, {4, 4.5, 5, 5.5, 6}}, // a flat line gets a band around it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    const std::vector<double> ticks = PlotChart::niceTicks(c.low, c.high, c.maxTicks);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i)
      EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << i;
    EXPECT_LE(ticks.front(), c.low);
    EXPECT_GE(ticks.back(), c.high);
  }
  // A limit that is not a number falls back to the plain range 0 to 1.
  EXPECT_EQ(PlotChart::niceTicks(NAN, 1, 4), (std::vector<double>{0, 1}));
}

TEST(PlotChartPoints, AClickSelectsTheNearestDataPoint)
{
  PlotChart chart;
  chart.resize(400, 300);
  // Points are counted from 1, so 0 is the answer for "no point", here because the chart has no
  // data yet.
  EXPECT_EQ(chart.pointAt(QPoint(200, 150)), 0);

  std::vector<double> rows;
  for (int i = 0; i < 50; ++i)
    rows.push_back(std::sin(i / 5.0) * 10);
  // The 76 is the number of the first row shown. It changes firstPoint() only: positions and
  // clicks still count 1 to 50 within the rows given.
  chart.setData(rows, 76);
  EXPECT_EQ(chart.firstPoint(), 76);
  for (int point : {1, 2, 25, 49, 50}) {
    SCOPED_TRACE(point);
    EXPECT_EQ(chart.pointAt(chart.pointPosition(point)), point);
    // A little beside it still picks it.
    EXPECT_EQ(chart.pointAt(chart.pointPosition(point) + QPoint(1, 20)), point);
  }
  EXPECT_EQ(chart.pointPosition(0), QPoint());
  EXPECT_EQ(chart.pointPosition(51), QPoint());
  EXPECT_EQ(chart.pointAt(QPoint(2, 2)), 0);

  QSignalSpy selected(&chart, &PlotChart::pointSelected);
  QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.pointPosition(30));
  QTest::mouseClick(&chart, Qt::RightButton, {}, chart.pointPosition(30));
  QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(2, 2));
  // Only the left click on a point may emit: the right click and the click in the corner add
  // nothing. The signal carries 30, the place among the shown rows, not 105.
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0][0].toInt(), 1);
  EXPECT_EQ(selected[0][1].toInt(), 30);
}

TEST(PlotChartPoints, DrawsOddDataWithoutTrouble)
{
  PlotChart chart;
  chart.resize(300, 200);
  PlotChart::StatisticLines lines;
  lines.minimum = lines.maximum = true;
  lines.colour = QColor(128, 128, 255);
  lines.penStyle = 3;
  chart.setStatisticLines(lines);
  chart.setTitle(QStringLiteral("Average = 1181R"));
  const std::vector<std::vector<double>> sets = {{}, {7}, {3, 3, 3}, {-1e9, 1e9}, std::vector<double>(100000, 0.5)};
  for (const std::vector<double>& rows : sets) {
    SCOPED_TRACE(rows.size());
    chart.setData(rows);
    // Grabbing makes the widget paint itself without being shown, so each data set really passes
    // through the drawing code.
    EXPECT_FALSE(chart.grab().isNull());
    if (rows.size() == 1) {
      EXPECT_EQ(chart.pointAt(QPoint(150, 100)), 1);
    }
  }
}

} // namespace
