// The scale's side of remote mode as bytes: display frames, bitmap headers and
// chunks as the scale sends them, for the remote tests.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRandomGenerator>

namespace remotetest {

struct FrameFields
{
  QByteArray weight = "0000000";      // 7
  QByteArray unitPrice = "00000000";  // 8
  QByteArray totalPrice = "00000000"; // 8
  QByteArray tare = "000000";         // 6
  QByteArray alpha = "                "; // 16
  QByteArray decimals = "0000";       // weight, unit price, total price, tare
  QByteArray leds = "00000000000000000"; // 17
};

inline QByteArray be32(quint32 value)
{
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[i] = char(value >> (24 - 8 * i));
  return bytes;
}

// Positions 12 to 84 of a frame.
inline QByteArray frameBody(const FrameFields& f)
{
  QByteArray body = f.weight + ' ' + f.unitPrice + ' ' + f.totalPrice + ' ' + f.tare + "  " + f.alpha + ' ' +
                    f.decimals + ' ' + f.leds;
  Q_ASSERT(body.size() == 73);
  return body;
}

inline QByteArray displayFrame(const FrameFields& f = {})
{
  return ":DISPFRAME:" + frameBody(f) + '\0';
}

inline QByteArray displayHeader(quint32 total, const FrameFields& f = {})
{
  return ":DSPBMP:00:" + frameBody(f) + '\0' + be32(total);
}

inline QByteArray number(int n, int digits)
{
  return QByteArray::number(n).rightJustified(digits, '0');
}

// Header and chunks of a whole transfer, as the scale cuts it.
inline QList<QByteArray> displayTransfer(const QByteArray& bits, const FrameFields& f = {})
{
  QList<QByteArray> replies{displayHeader(quint32(bits.size()), f)};
  for (qsizetype at = 0, n = 1; at < bits.size(); at += 512, ++n)
    replies << ":DSPBMP:" + number(int(n), 2) + ':' + bits.mid(at, 512);
  return replies;
}

// 24 bytes: the verb, one byte not read, the byte count, the rows and one more byte.
inline QByteArray labelHeader(quint32 total, quint32 rows)
{
  return ":LABELBMP:000:" + QByteArray(1, '\0') + be32(total) + be32(rows) + '\0';
}

inline QList<QByteArray> labelTransfer(const QByteArray& bits, quint32 rows, quint32 total)
{
  QList<QByteArray> replies{labelHeader(total, rows)};
  // The last chunk number is total ÷ 560 + 1, so a whole number of chunks ends with an empty one.
  for (qsizetype n = 1; n <= qsizetype(total / 560) + 1; ++n)
    replies << ":LABELBMP:" + number(int(n), 3) + ':' + QByteArray(1, '\0') + bits.mid((n - 1) * 560, 560);
  return replies;
}

inline QList<QByteArray> labelTransfer(const QByteArray& bits, quint32 rows)
{
  return labelTransfer(bits, rows, quint32(bits.size()));
}

inline QList<QByteArray> receiptTransfer(const QByteArray& bits, quint32 rows, bool upright)
{
  const quint32 total = quint32(bits.size());
  QList<QByteArray> replies{":RECEIPTBMP:000:" + QByteArray(1, '\0') + be32(total) + be32(rows) +
                            QByteArray(1, upright ? '\1' : '\0')};
  for (qsizetype n = 1; n <= qsizetype(total / 560) + 1; ++n)
    replies << ":RECEIPTBMP:" + number(int(n), 3) + ':' + QByteArray(1, '\0') + bits.mid((n - 1) * 560, 560);
  return replies;
}

inline QByteArray joined(const QList<QByteArray>& replies)
{
  QByteArray all;
  for (const QByteArray& r : replies)
    all += r;
  return all;
}

// Bits with every byte value, NUL and ":" among them, so nothing may cut by separators.
inline QByteArray noisyBits(qsizetype size, quint32 seed)
{
  QRandomGenerator random(seed);
  QByteArray bits(size, '\0');
  for (qsizetype i = 0; i < size; ++i)
    bits[i] = char(random.bounded(256));
  return bits;
}

// The bitmap bytes of an image drawn in black on white (448 wide, any rows).
inline QByteArray bitsOf(const QImage& drawing)
{
  const QImage mono = drawing.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  const bool blackIsOne = qGray(mono.color(1)) < 128;
  QByteArray bits;
  for (int y = 0; y < mono.height(); ++y)
  {
    const uchar* line = mono.constScanLine(y);
    for (int x = 0; x < 56; ++x)
      bits += char(blackIsOne ? line[x] : uchar(~line[x]));
  }
  return bits;
}

// Whether pixel (x, y) of the scale's bits is a printed dot.
inline bool dotAt(const QByteArray& bits, int x, int y)
{
  return (quint8(bits[y * 56 + x / 8]) >> (7 - x % 8)) & 1;
}

} // namespace remotetest
