/*
 * Opens the receipt window at the end of the roll and supplies its layout rule.
 */
#include "servicetool/remote/ReceiptForm.h"

#include "servicetool/core/Language.h"
#include "servicetool/remote/RemoteBitmap.h"

#include <QScrollBar>

ReceiptForm::ReceiptForm(const QImage& receiptRoll, QWidget* parent)
  : PrinterBitmapForm(receiptRoll, QStringLiteral("ReceiptForm"), parent)
{
}

void ReceiptForm::Form_Load()
{
  // Must come first: it sets the bar's maximum, which setValue then uses. At height 700 the offset
  // becomes 2700 - 700 = 2000.
  applyResizeRule();
  VScroll1()->setMinimum(0);
  VScroll1()->setValue(VScroll1()->maximum());
  setYOffset(remotebitmap::kReceiptRows - height());
  setXOffset(0);
  setWindowTitle(language::text(QStringLiteral("MISC"), QStringLiteral("capReceipt"), 345));
}

PrinterFormLayout ReceiptForm::resizeRule() const
{
  return printerform::receiptLayout(width(), height(), barWidth(), barHeight(), VScroll1()->pageStep());
}
