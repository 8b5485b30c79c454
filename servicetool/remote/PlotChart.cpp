/*
 * Draws one series of numbers as a line chart and maps mouse positions back to its rows. The
 * setters store their values and request a repaint. frame() works out the geometry afresh from the
 * stored state, the font and the widget's size, and painting, hit testing and pointPosition() all
 * go through it, so they agree on where a row lies. Mouse movement changes m_hovered, a 1-based
 * row with 0 for none, which the next paint turns into a marker and a label.
 */
#include "servicetool/remote/PlotChart.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int plotChartMargin = 12;
constexpr int plotChartTickLength = 4;
constexpr int plotChartMarkerLimit = 80; // rows up to which each point gets a marker

const QColor plotChartLineColour(31, 95, 168);
const QColor plotChartGridColour(226, 230, 236);
const QColor plotChartAxisColour(96, 104, 116);
const QColor plotChartTextColour(48, 52, 60);

// Style 1 and unknown numbers give a solid line. Style 0 hides the line, but paintEvent still
// writes the value beside it.
Qt::PenStyle plotChartPenStyle(int style)
{
  switch (style) {
  case 0:
    return Qt::NoPen;
  case 2:
    return Qt::DashLine;
  case 3:
    return Qt::DotLine;
  case 4:
    return Qt::DashDotLine;
  case 5:
    return Qt::DashDotDotLine;
  default:
    return Qt::SolidLine;
  }
}

// Decimals that show every tick of the step exactly.
int plotChartDecimals(double step)
{
  int decimals = 0;
  // A step of 2.5 needs one decimal because 25 is whole, and 0.25 needs two. The tolerance absorbs
  // binary rounding in the products.
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
    ++decimals;
  return decimals;
}

QString plotChartNumber(double value, int decimals)
{
  // At one decimal, -0.04 is nearer to zero than 0.05 and is printed as 0.0.
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
    value = 0; // no "-0"
  return QString::number(value, 'f', decimals);
}

} // namespace

// The geometry of one paint or hit test. yLow and yHigh are the outermost ticks, not the extremes
// of the data, so the grid fills the plot exactly.
struct PlotChart::Frame
{
  QRectF plot;
  double yLow = 0;
  double yHigh = 1;
  std::vector<double> yTicks;
  std::vector<double> xTicks;
  int yDecimals = 0;
  int headerHeight = 0;

  double x(double point, int firstPoint, size_t rows) const
  {
    // A lone row sits in the centre, which also keeps rows - 1 from being a zero divisor. With 5
    // rows from point 10, point 12 lies at 2 / 4, half way across.
    if (rows < 2)
      return plot.center().x();
    return plot.left() + (point - firstPoint) / double(rows - 1) * plot.width();
  }
  double y(double value) const
  {
    // Pixels count downwards, so larger values are subtracted from the bottom edge. yHigh must
    // differ from yLow, which niceTicks() sees to by widening a flat range.
    return plot.bottom() - (value - yLow) / (yHigh - yLow) * plot.height();
  }
};

PlotChart::PlotChart(QWidget* parent)
  : QWidget(parent)
{
  // Without tracking, Qt reports moves only while a button is held, and hovering would show
  // nothing.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent must fill the whole widget, as it does
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

void PlotChart::setData(std::vector<double> rows, int firstPoint)
{
  m_rows = std::move(rows);
  m_firstPoint = firstPoint;
  // The old index would mark an unrelated row of the new data until the mouse moved again.
  m_hovered = 0;
  update();
}

void PlotChart::setTitle(const QString& title)
{
  m_title = title;
  update();
}

void PlotChart::setAxisTitle(const QString& title)
{
  m_axisTitle = title;
  update();
}

void PlotChart::setStatisticLines(const StatisticLines& lines)
{
  m_statistics = lines;
  update();
}

QSize PlotChart::sizeHint() const { return {560, 400}; }

QSize PlotChart::minimumSizeHint() const { return {200, 200}; }

// Takes the smallest step of 1, 2, 2.5, 5 or 10 times a power of ten that is at least the range
// divided by maxTicks, then moves both ends out to multiples of it. For 3 to 47 with maxTicks 5,
// the rough step 8.8 becomes 10 and the ticks run from 0 to 50. Moving the ends can add a step: 5
// to 25 with maxTicks 2 gives 0, 10, 20 and 30.
std::vector<double> PlotChart::niceTicks(double low, double high, int maxTicks)
{
  if (!std::isfinite(low) || !std::isfinite(high))
    return {0, 1};
  if (high < low)
    std::swap(low, high);
  // A zero range has no usable logarithm below. A flat 100 widens to 95..105 and a flat 3 to 2..4.
  if (high - low < 1e-9) {
    // A flat line sits in the middle of a round band around it.
    const double pad = std::max(1.0, std::fabs(low) * 0.05);
    low -= pad;
    high += pad;
  }
  const double rough = (high - low) / std::max(1, maxTicks);
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  double step = magnitude * 10;
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (magnitude * factor >= rough) {
      step = magnitude * factor;
      break;
    }
  // The small offsets keep an end that already lies on a multiple from moving out a whole step
  // when the division is a hair off.
  const double first = std::floor(low / step + 1e-9) * step;
  const double last = std::ceil(high / step - 1e-9) * step;
  std::vector<double> ticks;
  // Repeated addition gathers error, so the end test has some slack and each tick is rounded back
  // to a multiple of the step.
  for (double t = first; t <= last + step * 1e-6; t += step)
    ticks.push_back(std::round(t / step) * step);
  return ticks;
}

// The order matters: the value ticks come first, their widest label sets the left margin, the
// margin sets the plot's width, and the width sets how many point numbers fit.
PlotChart::Frame PlotChart::frame() const
{
  Frame f;
  const QFontMetrics metrics(font());
  const int lineHeight = metrics.height();
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSizeF(font().pointSizeF() * 1.2);
  f.headerHeight = m_title.isEmpty() ? 0 : QFontMetrics(bold).height() + 6;

  // An empty chart still gets a value axis, from 0 to 1.
  double low = 0;
  double high = 1;
  if (!m_rows.empty()) {
    const auto [lo, hi] = std::minmax_element(m_rows.begin(), m_rows.end());
    low = *lo;
    high = *hi;
    // Some air above and below the line.
    const double pad = (high - low) * 0.06;
    low -= pad;
    high += pad;
  }
  const int ySpace = std::max(40, height() - f.headerHeight - 3 * lineHeight - 2 * plotChartMargin);
  // Allows about one step for three text lines: 300 pixels with 15-pixel lines give 300 / 45, so
  // 6.
  f.yTicks = niceTicks(low, high, std::clamp(ySpace / (lineHeight * 3), 2, 10));
  f.yLow = f.yTicks.front();
  f.yHigh = f.yTicks.back();
  f.yDecimals = f.yTicks.size() > 1 ? plotChartDecimals(f.yTicks[1] - f.yTicks[0]) : 0;

  int labelWidth = 0;
  for (double t : f.yTicks)
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(plotChartNumber(t, f.yDecimals)));
  const int left = plotChartMargin + (m_axisTitle.isEmpty() ? 0 : lineHeight + 6) + labelWidth + plotChartTickLength + 4;
  const int top = plotChartMargin + f.headerHeight + lineHeight / 2;
  // Point numbers are centred on their ticks, so one at the right edge needs half its width beyond
  // the plot.
  const int right = plotChartMargin + metrics.horizontalAdvance(QStringLiteral("0000.00")) / 2;
  const int bottom = plotChartMargin + 2 * lineHeight + plotChartTickLength;
  // The lower limit of 20 keeps the plot's width and height from reaching zero, since pointAt()
  // divides by the width.
  f.plot = QRectF(left, top, std::max(20, width() - left - right), std::max(20, height() - top - bottom));

  if (!m_rows.empty()) {
    const int lastPoint = m_firstPoint + int(m_rows.size()) - 1;
    const int labelRoom = metrics.horizontalAdvance(QString::number(lastPoint)) * 2 + 8;
    const int maxXTicks = std::clamp(int(f.plot.width() / labelRoom), 2, 12);
    // Round ticks can be fractional or lie beyond the rows, so only whole point numbers within
    // them are kept. For points 1 to 3 with a step of 0.5, that leaves 1, 2 and 3.
    std::vector<double> ticks = niceTicks(m_firstPoint, lastPoint, maxXTicks);
    for (double t : ticks)
      if (t >= m_firstPoint && t <= lastPoint && std::fabs(t - std::round(t)) < 1e-9)
        f.xTicks.push_back(t);
    if (f.xTicks.empty())
      f.xTicks.push_back(m_firstPoint);
  }
  return f;
}

// Reverses Frame::x() and rounds to the nearest row; the height within the plot plays no part. In
// a plot 400 wide with 5 rows, 130 pixels from the left is 0.325 * 4 = 1.3, which gives data point
// 2.
int PlotChart::pointAt(const QPoint& position) const
{
  if (m_rows.empty())
    return 0;
  const Frame f = frame();
  // The first and last rows lie on the plot's border, so 8 pixels around it count too. The share
  // can then leave 0..1, and the clamp below brings it back to a row.
  const QRectF area = f.plot.adjusted(-8, -8, 8, 8);
  if (!area.contains(position))
    return 0;
  if (m_rows.size() < 2)
    return 1;
  const double share = (position.x() - f.plot.left()) / f.plot.width();
  const long nearest = std::lround(share * double(m_rows.size() - 1));
  return int(std::clamp<long>(nearest, 0, long(m_rows.size()) - 1)) + 1;
}

QPoint PlotChart::pointPosition(int dataPoint) const
{
  // Numbers outside the rows yield the point (0, 0), which is not a place on the line.
  if (dataPoint < 1 || size_t(dataPoint) > m_rows.size())
    return {};
  const Frame f = frame();
  return QPointF(f.x(m_firstPoint + dataPoint - 1, m_firstPoint, m_rows.size()), f.y(m_rows[size_t(dataPoint - 1)]))
      .toPoint();
}

void PlotChart::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(200, 204, 212));
  // Half a pixel inwards puts the one-pixel border on whole pixels, so antialiasing does not blur
  // it.
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  const Frame f = frame();
  const QFontMetrics metrics(font());
  const size_t rows = m_rows.size();

  if (!m_title.isEmpty()) {
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(font().pointSizeF() * 1.2);
    p.setFont(bold);
    p.setPen(plotChartTextColour);
    p.drawText(QRect(0, plotChartMargin, width(), f.headerHeight), Qt::AlignHCenter | Qt::AlignTop, m_title);
    p.setFont(font());
  }

  // Grid and value labels.
  for (double t : f.yTicks) {
    const double y = f.y(t);
    p.setPen(QPen(plotChartGridColour, 1));
    p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
    p.setPen(plotChartAxisColour);
    p.drawLine(QPointF(f.plot.left() - plotChartTickLength, y), QPointF(f.plot.left(), y));
    const QString label = plotChartNumber(t, f.yDecimals);
    p.drawText(QRectF(0, y - metrics.height() / 2.0, f.plot.left() - plotChartTickLength - 4, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, label);
  }
  for (double t : f.xTicks) {
    const double x = f.x(t, m_firstPoint, rows);
    p.setPen(QPen(plotChartGridColour, 1));
    p.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
    p.setPen(plotChartAxisColour);
    p.drawLine(QPointF(x, f.plot.bottom()), QPointF(x, f.plot.bottom() + plotChartTickLength));
    const QString label = QString::number(qint64(std::llround(t)));
    p.drawText(QRectF(x - 60, f.plot.bottom() + plotChartTickLength + 2, 120, metrics.height()),
               Qt::AlignHCenter | Qt::AlignTop, label);
  }
  p.setPen(QPen(plotChartAxisColour, 1));
  p.drawLine(f.plot.bottomLeft(), f.plot.bottomRight());
  p.drawLine(f.plot.bottomLeft(), f.plot.topLeft());

  if (!m_axisTitle.isEmpty()) {
    p.save();
    p.setPen(plotChartTextColour);
    p.translate(plotChartMargin, f.plot.center().y());
    // After this turn x runs up the window and y to the right, so the text rectangle is laid out
    // by the plot's height.
    p.rotate(-90);
    p.drawText(QRectF(-f.plot.height() / 2, 0, f.plot.height(), metrics.height()), Qt::AlignCenter, m_axisTitle);
    p.restore();
  }

  // Grid and axes stay visible without data, but the extremes looked up below need at least one
  // row.
  if (rows == 0)
    return;

  // The line, with a light band beneath it.
  QPainterPath line;
  for (size_t i = 0; i < rows; ++i) {
    const QPointF at(f.x(m_firstPoint + double(i), m_firstPoint, rows), f.y(m_rows[i]));
    if (i == 0)
      line.moveTo(at);
    else
      line.lineTo(at);
  }
  if (rows > 1) {
    // The band is a closed copy, so the stroke drawn later follows the data and not the lower edge
    // too.
    QPainterPath band = line;
    band.lineTo(f.plot.right(), f.plot.bottom());
    band.lineTo(f.plot.left(), f.plot.bottom());
    band.closeSubpath();
    QLinearGradient shade(0, f.plot.top(), 0, f.plot.bottom());
    shade.setColorAt(0, QColor(31, 95, 168, 70));
    shade.setColorAt(1, QColor(31, 95, 168, 8));
    p.save();
    p.setClipRect(f.plot);
    p.fillPath(band, shade);
    p.restore();
  }
  p.setPen(QPen(plotChartLineColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
  // A lone row has no line segment, so its marker is what makes it visible.
  if (rows <= size_t(plotChartMarkerLimit)) {
    p.setBrush(Qt::white);
    p.setPen(QPen(plotChartLineColour, 1.5));
    for (size_t i = 0; i < rows; ++i)
      p.drawEllipse(QPointF(f.x(m_firstPoint + double(i), m_firstPoint, rows), f.y(m_rows[i])), 3, 3);
  }

  // Minimum and maximum lines, labelled at their right end.
  if (m_statistics.minimum || m_statistics.maximum) {
    const auto [lo, hi] = std::minmax_element(m_rows.begin(), m_rows.end());
    // Twentieths of a point become pixels at 96 per inch: 1440 / 96 = 15, so the default width of
    // 20 gives 1.33 pixels.
    QPen pen(m_statistics.colour, std::max(1.0, m_statistics.width / 15.0), plotChartPenStyle(m_statistics.penStyle));
    const int decimals = std::min(2, f.yDecimals + 1);
    auto statisticLine = [&](double value, bool above) {
      const double y = f.y(value);
      p.setPen(pen);
      p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
      p.setPen(m_statistics.colour.darker(140));
      const QString text = plotChartNumber(value, decimals);
      // The maximum is labelled above its line and the minimum below, so the two texts stay apart
      // even when the values are equal.
      const double textTop = above ? y - metrics.height() - 1 : y + 1;
      p.drawText(QRectF(f.plot.right() - 200, textTop, 196, metrics.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    if (m_statistics.maximum)
      statisticLine(*hi, true);
    if (m_statistics.minimum)
      statisticLine(*lo, false);
  }

  // The point under the mouse.
  if (m_hovered >= 1 && size_t(m_hovered) <= rows) {
    const double value = m_rows[size_t(m_hovered - 1)];
    const QPointF at(f.x(m_firstPoint + m_hovered - 1, m_firstPoint, rows), f.y(value));
    p.setPen(QPen(QColor(200, 60, 40), 1, Qt::DashLine));
    p.drawLine(QPointF(at.x(), f.plot.top()), QPointF(at.x(), f.plot.bottom()));
    p.setPen(QPen(QColor(200, 60, 40), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(at, 4.5, 4.5);
    const QString text = QStringLiteral("%1: %2")
                             .arg(m_firstPoint + m_hovered - 1)
                             .arg(plotChartNumber(value, std::min(3, f.yDecimals + 2)));
    QRectF box(0, 0, metrics.horizontalAdvance(text) + 12, metrics.height() + 6);
    box.moveBottomLeft(at + QPointF(8, -8));
    // The label starts at the upper right of the point and changes sides where it would cross the
    // plot's right or top edge.
    if (box.right() > f.plot.right())
      box.moveRight(at.x() - 8);
    if (box.top() < f.plot.top())
      box.moveTop(at.y() + 8);
    p.setPen(QColor(160, 164, 172));
    p.setBrush(QColor(255, 255, 240, 235));
    p.drawRoundedRect(box, 3, 3);
    p.setPen(plotChartTextColour);
    p.drawText(box, Qt::AlignCenter, text);
  }
}

void PlotChart::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  const int point = pointAt(event->position().toPoint());
  if (point > 0)
    Q_EMIT pointSelected(1, point);
}

void PlotChart::mouseMoveEvent(QMouseEvent* event)
{
  const int point = pointAt(event->position().toPoint());
  // Repaints are limited to a change of row, since most small moves stay nearest to the same one.
  if (point != m_hovered) {
    m_hovered = point;
    update();
  }
}

void PlotChart::leaveEvent(QEvent*)
{
  // No move event follows once the mouse is outside, so the marker has to be removed here.
  if (m_hovered != 0) {
    m_hovered = 0;
    update();
  }
}
