/*
 * Shows a bitmap in a window that may be smaller than it. x_ and y_ hold the bitmap position at
 * the window's top left corner; the scroll bars write them and paintEvent cuts out the part that
 * starts there. resizeRule() supplies the layout that applyResizeRule() gives to the bars and the
 * grip, and loaded_ holds this back until showLoaded() has begun loading the form.
 */
#include "servicetool/remote/PrinterBitmapForm.h"

#include <QCloseEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>

namespace
{
// The windows' first size (the bitmap's width and a part of a label).
constexpr int kInitialWidth = 470;
constexpr int kInitialHeight = 560;

void place(QScrollBar* bar, const ScrollBarPlacement& placement)
{
  bar->setVisible(placement.visible);
  // A hidden bar keeps its last range and value.
  if (!placement.visible)
    return;
  bar->setGeometry(placement.geometry);
  // A maximum below the bar's value pulls the value down, and the valueChanged handler then moves
  // the picture too.
  bar->setMaximum(placement.maximum);
  if (placement.largeChange)
    bar->setPageStep(*placement.largeChange);
}
} // namespace

PrinterBitmapForm::PrinterBitmapForm(const QImage& bitmap, const QString& name, QWidget* parent)
  : QWidget(parent, Qt::Window)
  , bitmap_(bitmap)
  , vscroll_(new QScrollBar(Qt::Vertical, this))
  , hscroll_(new QScrollBar(Qt::Horizontal, this))
  , grip_(new QSizeGrip(this))
  , tabStop_(new QWidget(this))
{
  setObjectName(name);
  vscroll_->setObjectName(QStringLiteral("VScroll1"));
  hscroll_->setObjectName(QStringLiteral("HScroll1"));
  grip_->setObjectName(QStringLiteral("GripperHandlePicture"));
  tabStop_->setObjectName(QStringLiteral("TabStopPicture"));
  tabStop_->setGeometry(0, 0, 0, 0);
  vscroll_->setSingleStep(1);
  hscroll_->setSingleStep(1);
  // Every step while the thumb is dragged moves the picture too.
  connect(vscroll_, &QScrollBar::valueChanged, this, [this](int value) {
    y_ = value;
    update();
  });
  connect(hscroll_, &QScrollBar::valueChanged, this, [this](int value) {
    x_ = value;
    update();
  });
  resize(kInitialWidth, kInitialHeight);
}

int PrinterBitmapForm::barWidth() const
{
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vscroll_);
}

int PrinterBitmapForm::barHeight() const
{
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, hscroll_);
}

void PrinterBitmapForm::showLoaded()
{
  if (!loaded_)
  {
    // Set before the load, so a resize event arriving during Form_Load already applies the layout.
    loaded_ = true;
    Form_Load();
    grip_->raise();
  }
  show();
  raise();
  update();
}

void PrinterBitmapForm::applyResizeRule()
{
  if (isMinimized())
    return;
  const PrinterFormLayout layout = resizeRule();
  place(vscroll_, layout.vertical);
  place(hscroll_, layout.horizontal);
  // Must follow place(), whose new range may have changed y_ through the bar's signal.
  if (layout.yOffset)
    y_ = *layout.yOffset;
  grip_->setVisible(layout.gripVisible);
  if (layout.gripVisible)
    grip_->setGeometry(layout.grip);
}

void PrinterBitmapForm::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (bitmap_.isNull())
    return;
  // Only the part of the bitmap that exists is drawn; what does not fit is clipped.
  const QRect wanted(x_, y_, width(), height());
  // With x_ at 400, a window 300 wide and a bitmap 600 wide, columns 400 to 599 are drawn and the
  // rest stays background. A negative offset moves the picture inwards: y_ at -10 starts it 10
  // pixels down.
  const QRect source = wanted.intersected(bitmap_.rect());
  if (!source.isEmpty())
    painter.drawImage(source.topLeft() - wanted.topLeft(), bitmap_, source);
}

void PrinterBitmapForm::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (loaded_)
    applyResizeRule();
}

void PrinterBitmapForm::closeEvent(QCloseEvent* event)
{
  // Closed windows load anew when they are shown again.
  loaded_ = false;
  QWidget::closeEvent(event);
}
