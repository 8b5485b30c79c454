#include "servicetool/remote/RemoteBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct KindLayout
{
  const char* name;
  qsizetype totalAt;  // 0-based offset of the header's BE32 byte count
  qsizetype rowsAt;   // of the BE32 row count; -1: rows follow from the total
  qsizetype headerSize;
  qsizetype numberAt; // of the chunk number
  qsizetype numberDigits;
  qsizetype dataAt;
  qsizetype chunkData;
};

constexpr KindLayout kLayouts[] = {
  {"display", 85, -1, 89, 8, 2, 11, 512},
  {"label", 15, 19, 24, 10, 3, 15, 560},
  {"receipt", 17, 21, 26, 12, 3, 17, 560},
};
constexpr qsizetype kReceiptOrientationAt = 25;

const KindLayout& layoutOf(BitmapKind kind)
{
  return kLayouts[int(kind)];
}

quint32 readBE32(const QByteArray& bytes, qsizetype at)
{
  quint32 value = 0;
  for (qsizetype i = at; i < at + 4; ++i)
    value = (value << 8) | quint8(bytes[i]);
  return value;
}

// The chunk's number, or -1 when its digits are not all digits.
int chunkNumber(const QByteArray& reply, const KindLayout& layout)
{
  if (reply.size() < layout.numberAt + layout.numberDigits)
    return -1;
  int number = 0;
  for (qsizetype i = layout.numberAt; i < layout.numberAt + layout.numberDigits; ++i)
  {
    const char c = reply[i];
    if (c < '0' || c > '9')
      return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}
} // namespace

namespace remotebitmap {

qint64 roundHalfEven(double value)
{
  return qint64(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

std::array<uchar, 256> makeBitReverseTable()
{
  std::array<uchar, 256> table{};
  for (int i = 0; i < 256; ++i)
  {
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (i & (1 << bit))
        reversed |= 0x80 >> bit;
    table[size_t(i)] = uchar(reversed);
  }
  return table;
}

QByteArray turnedReceiptBytes(const QByteArray& data, const std::array<uchar, 256>& bitReverse)
{
  QByteArray turned(data.size(), '\0');
  const qsizetype n = data.size();
  for (qsizetype i = 0; i < n; ++i)
    turned[i] = char(bitReverse[quint8(data[n - 1 - i])]);
  return turned;
}

QImage monoImageFromBytes(const QByteArray& bytes, int rows)
{
  QImage image(kWidth, rows, QImage::Format_Mono);
  if (image.isNull())
    return image;
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < rows; ++y)
  {
    uchar* line = image.scanLine(y);
    const qsizetype at = qsizetype(y) * kBytesPerRow;
    const qsizetype available = std::clamp<qsizetype>(bytes.size() - at, 0, kBytesPerRow);
    if (available > 0)
      std::memcpy(line, bytes.constData() + at, size_t(available));
    std::memset(line + available, 0, size_t(kBytesPerRow - available));
  }
  return image;
}

} // namespace remotebitmap

BitmapTransfer::Outcome BitmapTransfer::Refuse(const QString& why)
{
  Abandon();
  refusal_ = QStringLiteral("%1 bitmap: %2").arg(QLatin1String(layoutOf(kind_).name), why);
  return Outcome::Refused;
}

void BitmapTransfer::Abandon()
{
  active_ = false;
  data_.clear();
}

BitmapTransfer::Outcome BitmapTransfer::TruncatedHeader()
{
  return Refuse(QStringLiteral("the header came incomplete"));
}

BitmapTransfer::Outcome BitmapTransfer::Header(const QByteArray& reply)
{
  const KindLayout& layout = layoutOf(kind_);
  if (reply.size() < layout.headerSize)
    return TruncatedHeader();
  refusal_.clear();
  padded_ = false;

  const qint64 total = readBE32(reply, layout.totalAt);
  const qint64 rows = layout.rowsAt < 0 ? total / remotebitmap::kBytesPerRow : readBE32(reply, layout.rowsAt);
  qint64 limit = kind_ == BitmapKind::Label ? remotebitmap::kLabelRows : remotebitmap::kReceiptRows;
  if (kind_ == BitmapKind::Display)
    limit = remotebitmap::kLargeDisplayRows;

  // A label or receipt is drawn from rows × 56 bytes: bytes beyond are not
  // drawn, missing ones stay white. A total beyond the tallest picture of its
  // kind could never be drawn.
  const bool printed = kind_ != BitmapKind::Display && total > 0 && rows > 0 && rows <= limit &&
                       total <= limit * remotebitmap::kBytesPerRow;
  const bool displayRows = rows == remotebitmap::kSmallDisplayRows || rows == remotebitmap::kLargeDisplayRows;
  const bool display =
      kind_ == BitmapKind::Display && total > 0 && total == rows * remotebitmap::kBytesPerRow && displayRows;
  if (!printed && !display)
    return Refuse(QStringLiteral("%1 bytes for %2 rows announced").arg(total).arg(rows));

  active_ = true;
  data_.clear();
  data_.reserve(total);
  next_ = 1;
  total_ = total;
  rows_ = int(rows);
  if (kind_ == BitmapKind::Display)
    chunkCount_ = int(remotebitmap::roundHalfEven(double(total) / layout.chunkData));
  if (kind_ == BitmapKind::Receipt)
    upright_ = reply[kReceiptOrientationAt] != '\0';
  return Outcome::Pending;
}

int BitmapTransfer::LastChunkNumber() const
{
  if (kind_ == BitmapKind::Display)
    return chunkCount_;
  // A total of whole chunks ends with a chunk that adds no bytes.
  return int(total_ / layoutOf(kind_).chunkData) + 1;
}

BitmapTransfer::Outcome BitmapTransfer::Chunk(const QByteArray& reply)
{
  const KindLayout& layout = layoutOf(kind_);
  if (!active_ || chunkNumber(reply, layout) != next_)
    return Outcome::Ignored;

  data_.append(reply.mid(layout.dataAt, layout.chunkData));
  if (data_.size() > total_)
    return Refuse(QStringLiteral("more than the %1 bytes announced arrived").arg(total_));
  if (next_ == LastChunkNumber())
  {
    active_ = false;
    // The last chunk came short (the line went quiet): what is missing stays blank.
    received_ = data_.size();
    padded_ = received_ < total_;
    data_.resize(total_, '\0');
    return Outcome::Complete;
  }
  ++next_;
  return Outcome::Pending;
}
