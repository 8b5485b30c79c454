// The remote bitmaps the tool keeps: the three transfers under way, the last
// display bitmap, the label bitmap (448 × 1165, the label at its bottom) and
// the receipt roll (448 × 2700, the newest receipt at the bottom, older ones
// scrolled up and lost above the top). Pure; the views draw these images.
#pragma once

#include "servicetool/remote/RemoteBitmap.h"

#include <QImage>

#include <array>

class RemoteBitmapState
{
public:
  RemoteBitmapState();

  // At start-up: no bitmaps, no transfers, receipts upright.
  void resetRemoteBitmaps();
  void fillBitReverseTable();
  // At closing.
  void freeRemoteBitmaps();
  // A change of the main tab abandons the three transfers.
  void clearBitmapTransfers();

  BitmapTransfer& transfer(BitmapKind kind) { return transfers_[size_t(kind)]; }

  // From a completed transfer's bytes (exactly rows × 56, checked by it).
  void buildDisplayBitmap(const QByteArray& data, int rows);
  void buildLabelBitmap(const QByteArray& data, int rows);
  void buildReceiptBitmap(const QByteArray& data, int rows, bool upright);

  const QImage& displayBitmap() const { return display_; }
  const QImage& labelBitmap() const { return label_; }
  const QImage& receiptRoll() const { return receipts_; }
  int labelHeight() const { return labelHeight_; }
  int receiptHeight() const { return receiptHeight_; }

private:
  std::array<BitmapTransfer, 3> transfers_;
  std::array<uchar, 256> bitReverse_{};
  QImage display_;
  QImage label_;
  QImage receipts_;
  int labelHeight_ = 0;
  int receiptHeight_ = 0;
};
