/*
 * Finds records in tables that a scale serves as a series. FindInSeries reads the wanted index
 * from the key, rounds it up to a record's position in the order RecordKeys gives, and writes that
 * record's own index into the reply key. SeriesFilingKey cuts out the number a sent record is
 * filed under.
 */
#include "tests/fakescale/SeriesTable.h"

#include "tests/fakescale/HostTables.h"

namespace fakescale {
namespace {

// Any width other than 1 or 2 counts as 4, so the loops below never shift past a quint32.
int WidthOf(const SeriesTable& series)
{
  return series.indexWidth == 1 || series.indexWidth == 2 ? series.indexWidth : 4;
}

// 'N' means the most significant byte comes first, anything else that it comes last: bytes 01 02
// give 258 with 'N' and 513 otherwise.
quint32 ReadIndex(const QByteArray& key, int at, int width, char byteOrder)
{
  quint32 value = 0;
  for (int i = 0; i < width; ++i) {
    const int from = byteOrder == 'N' ? at + i : at + width - 1 - i;
    value = (value << 8) | quint8(key.at(from));
  }
  return value;
}

void WriteIndex(QByteArray& key, int at, int width, quint32 value, char byteOrder)
{
  for (int i = 0; i < width; ++i) {
    const int to = byteOrder == 'N' ? at + width - 1 - i : at + i;
    key[to] = char(quint8(value >> (8 * i)));
  }
}

}  // namespace

std::optional<SeriesHit> FindInSeries(const HostTables& tables, int command, const SeriesTable& series,
                                      const QByteArray& key, char byteOrder)
{
  const int width = WidthOf(series);
  const int selector = qMax(0, series.selectorLength);
  if (series.indexOffset < 0 || key.size() < series.indexOffset + width || key.size() < selector)
    return std::nullopt;
  const qint64 stride = qMax(1, series.indexStride);
  // Held in 64 bits so that rounding up an index near the top of 32 bits can't wrap. With a stride
  // of 10, index 11 gives position 2, and the reply key carries 20.
  const qint64 wanted = ReadIndex(key, series.indexOffset, width, byteOrder);
  // The first record at the index or after it.
  const qint64 position = (wanted + stride - 1) / stride;
  QList<QByteArray> keys = tables.RecordKeys(command);
  if (selector > 0)
    keys.removeIf([&](const QByteArray& filed) { return !filed.startsWith(key.left(selector)); });
  if (position >= keys.size())
    return std::nullopt;
  SeriesHit hit;
  hit.key = key;
  WriteIndex(hit.key, series.indexOffset, width, quint32(position * stride), byteOrder);
  hit.record = tables.Record(command, keys.at(qsizetype(position)));
  if (series.keyFromRecord > 0) {
    const qsizetype head = qMin(qsizetype(series.keyFromRecord), hit.key.size());
    QByteArray filled = hit.record.left(head);
    // A record shorter than the head is filled up with NULs, so the key keeps its length.
    filled.append(QByteArray(head - filled.size(), '\0'));
    hit.key = hit.key.left(hit.key.size() - head) + filled;
    hit.record = hit.record.mid(head);
  }
  return hit;
}

QByteArray SeriesFilingKey(const SeriesTable& series, const QByteArray& data)
{
  if (data.size() < series.numberOffset + series.numberWidth)
    return data;
  return data.mid(series.numberOffset, series.numberWidth);
}

}  // namespace fakescale
