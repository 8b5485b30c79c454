// The printer tab's chart: one series of points drawn as a line over a grid
// with round tick values, a title, a caption on the value axis and optional
// lines at the minimum and maximum. A click selects the nearest data point;
// hovering shows its number and value.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class PlotChart : public QWidget
{
  Q_OBJECT

public:
  // Lines at the minimum and maximum of the rows shown; penStyle and width
  // as the chart's statistic lines take them (style 1 solid, 2 dashed,
  // 3 dotted, 4 dash-dot, 5 dash-dot-dot; width in twentieths of a point).
  struct StatisticLines
  {
    bool minimum = false;
    bool maximum = false;
    QColor colour;
    int penStyle = 1;
    int width = 20;
  };

  explicit PlotChart(QWidget* parent = nullptr);

  // The rows shown; firstPoint is the number the first row carries on the axis.
  void setData(std::vector<double> rows, int firstPoint = 1);
  const std::vector<double>& data() const { return m_rows; }
  int firstPoint() const { return m_firstPoint; }

  void setTitle(const QString& title);
  QString title() const { return m_title; }
  void setAxisTitle(const QString& title);
  QString axisTitle() const { return m_axisTitle; }
  void setStatisticLines(const StatisticLines& lines);
  const StatisticLines& statisticLines() const { return m_statistics; }

  // The data point (1-based, of the rows shown) nearest to a position in the
  // plot area; 0 outside it or without data.
  int pointAt(const QPoint& position) const;
  // Where a data point (1-based) is drawn.
  QPoint pointPosition(int dataPoint) const;

  // Round tick values that cover low..high with at most about maxTicks steps.
  static std::vector<double> niceTicks(double low, double high, int maxTicks);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

Q_SIGNALS:
  // A data point was clicked: series (1) and data point number (1-based).
  void pointSelected(int series, int dataPoint);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  struct Frame;
  Frame frame() const;

  std::vector<double> m_rows;
  int m_firstPoint = 1;
  QString m_title;
  QString m_axisTitle;
  StatisticLines m_statistics;
  int m_hovered = 0;
};
