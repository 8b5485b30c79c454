/*
 * Turns the bytes of finished transfers into the mono images that the views draw. The display
 * bitmap is replaced whole, the label is set on a fresh blank sheet, and receipts add up on one
 * roll that is kept from transfer to transfer. Receipts that are not upright are turned with the
 * bit reverse table, so that table has to be filled before the first of them is built.
 */
#include "servicetool/remote/RemoteBitmapState.h"

#include <algorithm>
#include <cstring>

namespace
{
QImage blankMono(int rows)
{
  QImage image(remotebitmap::kWidth, rows, QImage::Format_Mono);
  if (!image.isNull())
  {
    // Index 0 is white and index 1 black, so fill(0) gives an empty sheet.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
  }
  return image;
}

// Copies `rows` rows of `from` into `into` at row `at` (the tops of both in range).
void copyRows(const QImage& from, QImage& into, int at)
{
  const int rows = std::min(from.height(), into.height() - at);
  for (int y = 0; y < rows; ++y)
    std::memcpy(into.scanLine(at + y), from.constScanLine(y), remotebitmap::kBytesPerRow);
}
} // namespace

RemoteBitmapState::RemoteBitmapState()
  : transfers_{BitmapTransfer(BitmapKind::Display), BitmapTransfer(BitmapKind::Label),
               BitmapTransfer(BitmapKind::Receipt)}
{
  fillBitReverseTable();
}

void RemoteBitmapState::resetRemoteBitmaps()
{
  freeRemoteBitmaps();
  transfers_ = {BitmapTransfer(BitmapKind::Display), BitmapTransfer(BitmapKind::Label),
                BitmapTransfer(BitmapKind::Receipt)};
  labelHeight_ = 0;
  receiptHeight_ = 0;
}

void RemoteBitmapState::fillBitReverseTable()
{
  bitReverse_ = remotebitmap::makeBitReverseTable();
}

void RemoteBitmapState::freeRemoteBitmaps()
{
  display_ = QImage();
  label_ = QImage();
  receipts_ = QImage();
}

void RemoteBitmapState::clearBitmapTransfers()
{
  for (BitmapTransfer& transfer : transfers_)
    transfer.Abandon();
}

void RemoteBitmapState::buildDisplayBitmap(const QByteArray& data, int rows)
{
  display_ = remotebitmap::monoImageFromBytes(data, rows);
}

void RemoteBitmapState::buildLabelBitmap(const QByteArray& data, int rows)
{
  // Keeps the label's full height, even when it exceeds the rows the bitmap can hold.
  labelHeight_ = rows;
  label_ = blankMono(remotebitmap::kLabelRows);
  const QImage label = remotebitmap::monoImageFromBytes(data, rows);
  // The label sits at the bottom; a taller one keeps its bottom rows.
  const int skip = std::max(0, rows - remotebitmap::kLabelRows);
  // With 400 rows skip is 0 and the label starts at row 765; with 1200 rows skip is 35 and it
  // starts at row 0.
  copyRows(label.copy(0, skip, remotebitmap::kWidth, rows - skip), label_,
           remotebitmap::kLabelRows - (rows - skip));
}

void RemoteBitmapState::buildReceiptBitmap(const QByteArray& data, int rows, bool upright)
{
  receiptHeight_ = rows;
  const QByteArray bytes = upright ? data : remotebitmap::turnedReceiptBytes(data, bitReverse_);
  if (receipts_.isNull())
    receipts_ = blankMono(remotebitmap::kReceiptRows);
  const int kept = std::min(rows, remotebitmap::kReceiptRows);
  // The roll moves up like paper; what leaves the top is lost.
  const int stay = remotebitmap::kReceiptRows - kept;
  uchar* bits = receipts_.bits();
  const qsizetype line = receipts_.bytesPerLine();
  // Source and target can overlap, so this must be memmove. A receipt of 500 rows moves the lower
  // 2200 rows up by 500 and leaves rows 2200 to 2699 for itself.
  std::memmove(bits, bits + kept * line, size_t(stay * line));
  const QImage receipt = remotebitmap::monoImageFromBytes(bytes, rows);
  copyRows(receipt.copy(0, rows - kept, remotebitmap::kWidth, kept), receipts_, stay);
}
