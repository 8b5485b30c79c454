// The window with the last label the scale printed. The label sits at the
// bottom of the 448 × 1165 label bitmap; each new label is first shown from
// its bottom.
#pragma once

#include "servicetool/remote/PrinterBitmapForm.h"

class LabelForm : public PrinterBitmapForm
{
  Q_OBJECT

public:
  LabelForm(const QImage& labelBitmap, QWidget* parent);

  // Prepares the bars for a new label of labelRows rows.
  void InitLabel(int labelRows);
  int labelRows() const { return labelRows_; }

protected:
  void Form_Load() override;
  PrinterFormLayout resizeRule() const override;

private:
  int labelRows_ = 0;
};
