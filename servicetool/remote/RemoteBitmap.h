// Monochrome bitmaps the scale sends in remote mode (its display, printed
// labels and receipts): one transfer record per kind that checks the header's
// sizes and the chunk sequence and collects the bytes, and the making of an
// image from them. Pure; the dispatcher has already framed every chunk.
//
// Bitmaps are 448 pixels wide, 56 bytes a row, rows from the top, the most
// significant bit leftmost; a 1 bit is a printed (black) dot.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>

enum class BitmapKind
{
  Display,
  Label,
  Receipt
};

namespace remotebitmap {

constexpr int kWidth = 448;
constexpr int kBytesPerRow = 56;
constexpr int kLabelRows = 1165;
constexpr int kReceiptRows = 2700;
constexpr int kSmallDisplayRows = 64;
constexpr int kLargeDisplayRows = 128;

// Nearest whole number, a half to the even one.
qint64 roundHalfEven(double value);

// Entry i is i with its 8 bits in reverse order.
std::array<uchar, 256> makeBitReverseTable();

// The receipt bytes of an image that comes turned by 180 degrees: byte order
// reversed and every byte mirrored.
QByteArray turnedReceiptBytes(const QByteArray& data, const std::array<uchar, 256>& bitReverse);

// A 448-pixel wide image of `rows` rows from the bytes (0 bits white, 1 bits
// black). Bytes missing at the end are taken as 0; extra bytes are not read.
QImage monoImageFromBytes(const QByteArray& bytes, int rows);

} // namespace remotebitmap

class BitmapTransfer
{
public:
  enum class Outcome
  {
    Pending,   // taken; more chunks to come
    Ignored,   // a chunk without a transfer, or with another number
    Complete,  // the last chunk came: rows() rows of data() are ready
    Refused    // the transfer was abandoned; refusal() says why
  };

  explicit BitmapTransfer(BitmapKind kind) : kind_(kind) {}

  // A header starts the transfer anew. Sizes are the peer's: a display whose
  // total is not 64 or 128 rows of 56 bytes, or rows or a total beyond what
  // the kind shows, is refused. A label's or receipt's total may differ from
  // its rows × 56: the image reads what there is and leaves the rest white.
  Outcome Header(const QByteArray& reply);
  Outcome Chunk(const QByteArray& reply);
  // A header the line cut short: the transfer is abandoned and refused.
  Outcome TruncatedHeader();
  // A change of the main tab: the transfer under way is forgotten.
  void Abandon();

  BitmapKind kind() const { return kind_; }
  bool active() const { return active_; }
  qint64 total() const { return total_; }
  int next() const { return next_; }
  int chunkCount() const { return chunkCount_; }
  int rows() const { return rows_; }
  bool upright() const { return upright_; }
  // Collected bytes; on completion exactly total() (zero-padded when the
  // last chunk came short).
  const QByteArray& data() const { return data_; }
  // On completion: the last chunk came short and was padded.
  bool padded() const { return padded_; }
  // How many bytes came before the padding.
  qint64 receivedBytes() const { return received_; }
  const QString& refusal() const { return refusal_; }

private:
  Outcome Refuse(const QString& why);
  int LastChunkNumber() const;

  BitmapKind kind_;
  bool active_ = false;
  QByteArray data_;
  qint64 total_ = 0;
  int next_ = 0;
  int chunkCount_ = 0;
  int rows_ = 0;
  bool upright_ = false;
  bool padded_ = false;
  qint64 received_ = 0;
  QString refusal_;
};
