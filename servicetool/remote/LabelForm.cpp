/*
 * Sets the scroll range and the view offset of the label window from the number of rows in the
 * label.
 */
#include "servicetool/remote/LabelForm.h"

#include "servicetool/core/Language.h"
#include "servicetool/remote/RemoteBitmap.h"

#include <QScrollBar>

LabelForm::LabelForm(const QImage& labelBitmap, QWidget* parent)
  : PrinterBitmapForm(labelBitmap, QStringLiteral("LabelForm"), parent)
{
}

void LabelForm::Form_Load()
{
  InitLabel(labelRows_);
  setWindowTitle(language::text(QStringLiteral("MISC"), QStringLiteral("capLabel"), 344));
}

void LabelForm::InitLabel(int labelRows)
{
  // Stored first because resizeRule() reads it.
  labelRows_ = labelRows;
  applyResizeRule();
  // Leaves the rows above the label out of the range: with 1165 bitmap rows, a 400-row label gives
  // a minimum of 765.
  VScroll1()->setMinimum(remotebitmap::kLabelRows - labelRows);
  VScroll1()->setValue(VScroll1()->maximum());
  setYOffset(remotebitmap::kLabelRows - height());
  setXOffset(0);
  update();
}

PrinterFormLayout LabelForm::resizeRule() const
{
  return printerform::labelLayout(width(), height(), labelRows_, barWidth(), barHeight(), VScroll1()->pageStep());
}
