// The label and receipt windows are twins: a top-level window that draws a
// tall 448-pixel wide bitmap from an offset, with a vertical and a horizontal
// scroll bar and a sizing grip in the corner between them. The twins differ in
// their bitmap, caption and resize rule (PrinterFormLayout).
#pragma once

#include "servicetool/remote/PrinterFormLayout.h"

#include <QWidget>

class QImage;
class QScrollBar;
class QSizeGrip;

class PrinterBitmapForm : public QWidget
{
  Q_OBJECT

public:
  // The bitmap is the caller's and outlives the window.
  PrinterBitmapForm(const QImage& bitmap, const QString& name, QWidget* parent);

  // Shows the window, loading it first when it is new or was closed.
  void showLoaded();
  bool loaded() const { return loaded_; }

  int xOffset() const { return x_; }
  int yOffset() const { return y_; }
  QScrollBar* VScroll1() const { return vscroll_; }
  QScrollBar* HScroll1() const { return hscroll_; }
  QSizeGrip* GripperHandlePicture() const { return grip_; }

protected:
  // The window's own loading, after which the grip is brought to the front.
  virtual void Form_Load() = 0;
  virtual PrinterFormLayout resizeRule() const = 0;
  // Runs the resize rule; nothing while minimised.
  void applyResizeRule();
  void setYOffset(int y) { y_ = y; }
  void setXOffset(int x) { x_ = x; }
  int barWidth() const;
  int barHeight() const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  const QImage& bitmap_;
  QScrollBar* vscroll_;
  QScrollBar* hscroll_;
  QSizeGrip* grip_;
  QWidget* tabStop_;
  int x_ = 0;
  int y_ = 0;
  bool loaded_ = false;
};
