// The window with the roll of the last receipts and reports the scale
// printed, newest at the bottom. New receipts leave its scroll position as it
// is; only a newly loaded window starts at the bottom.
#pragma once

#include "servicetool/remote/PrinterBitmapForm.h"

class ReceiptForm : public PrinterBitmapForm
{
  Q_OBJECT

public:
  ReceiptForm(const QImage& receiptRoll, QWidget* parent);

protected:
  void Form_Load() override;
  PrinterFormLayout resizeRule() const override;
};
