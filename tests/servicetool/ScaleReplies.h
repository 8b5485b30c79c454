// Replies as a scale sends them, for feeding the dispatcher and the simulated scale.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstddef>

// The compiler passes the literal's length without its closing null, so embedded nulls are kept:
// ":CLOSE:\0"_bytes has 8 bytes.
inline QByteArray operator""_bytes(const char* text, std::size_t size)
{
  return QByteArray(text, qsizetype(size));
}

namespace scalereply
{
// Bitmap bytes that look like replies, so a reader cutting by separators fails.
inline QByteArray BitmapData(qsizetype size)
{
  static const QByteArray pattern = ":CPU:\0:WIDEEXE:\x01\xff:DSPBMP:"_bytes;
  QByteArray data;
  // Appends whole 25-byte patterns and then cuts: a size of 60 grows to 75 and is truncated to 60.
  while (data.size() < size)
    data.append(pattern);
  data.truncate(size);
  return data;
}

inline QByteArray BE32(quint32 value)
{
  QByteArray bytes(4, '\0');
  qToBigEndian(value, bytes.data());
  return bytes;
}

inline QByteArray Padded(QByteArray reply, qsizetype size, char fill = '0')
{
  // A reply that already has the wanted size or more is left as it is, never shortened.
  reply.append(QByteArray(size - reply.size(), fill));
  return reply;
}

inline QByteArray DisplayFrame()
{
  return Padded(":DISPFRAME:0012345 00001299 00016076 000150  HELLO WORLD     3222 10000010000000000", 85, ' ');
}

// Sales layout digit at position 71, manager layout digit at 72.
inline QByteArray Config(char sales, char manager)
{
  // Pads to 70 bytes first, so the two digits land at positions 71 and 72, counted from one.
  QByteArray reply = Padded(":VLD_CONFIG:", 70, '1');
  reply.append(sales).append(manager);
  return Padded(reply, 85);
}

inline QByteArray DisplayHeader(quint32 total)
{
  return Padded(":DSPBMP:00:", 85, ' ') + BE32(total);
}

inline QByteArray DisplayChunk(int number, qsizetype dataSize)
{
  // Number 3 gives ":DSPBMP:03:"; number 0 would look like the header's start.
  return ":DSPBMP:" + QByteArray::number(number).rightJustified(2, '0') + ":" + BitmapData(dataSize);
}

inline QByteArray LabelHeader(quint32 total, quint32 height)
{
  // 24 bytes in all: 14 of tag and number, a space, two 4-byte big-endian values and a closing
  // null.
  return ":LABELBMP:000:" + QByteArray(1, ' ') + BE32(total) + BE32(height) + QByteArray(1, '\0');
}

inline QByteArray LabelChunk(int number, qsizetype dataSize)
{
  return ":LABELBMP:" + QByteArray::number(number).rightJustified(3, '0') + ": " + BitmapData(dataSize);
}

inline QByteArray ReceiptHeader(quint32 total, quint32 height, bool upright)
{
  // Laid out like the label header, but the last byte carries the upright flag as 1 or 0.
  return ":RECEIPTBMP:000:" + QByteArray(1, ' ') + BE32(total) + BE32(height) + QByteArray(1, upright ? '\1' : '\0');
}

inline QByteArray ReceiptChunk(int number, qsizetype dataSize)
{
  return ":RECEIPTBMP:" + QByteArray::number(number).rightJustified(3, '0') + ": " + BitmapData(dataSize);
}
} // namespace scalereply
