#include "tests/fakescale/SeriesTable.h"

#include "tests/fakescale/HostTables.h"

namespace fakescale {
namespace {

quint32 ReadIndex(const QByteArray& key, int at, char byteOrder)
{
  quint32 value = 0;
  for (int i = 0; i < 4; ++i) {
    const int from = byteOrder == 'N' ? at + i : at + 3 - i;
    value = (value << 8) | quint8(key.at(from));
  }
  return value;
}

void WriteIndex(QByteArray& key, int at, quint32 value, char byteOrder)
{
  for (int i = 0; i < 4; ++i) {
    const int to = byteOrder == 'N' ? at + 3 - i : at + i;
    key[to] = char(quint8(value >> (8 * i)));
  }
}

}  // namespace

std::optional<SeriesHit> FindInSeries(const HostTables& tables, int command, const SeriesTable& series,
                                      const QByteArray& key, char byteOrder)
{
  if (series.indexOffset < 0 || key.size() < series.indexOffset + 4)
    return std::nullopt;
  const qint64 stride = qMax(1, series.indexStride);
  const qint64 wanted = ReadIndex(key, series.indexOffset, byteOrder);
  // The first record at the index or after it.
  const qint64 position = (wanted + stride - 1) / stride;
  const QList<QByteArray> keys = tables.RecordKeys(command);
  if (position >= keys.size())
    return std::nullopt;
  SeriesHit hit;
  hit.key = key;
  WriteIndex(hit.key, series.indexOffset, quint32(position * stride), byteOrder);
  hit.record = tables.Record(command, keys.at(qsizetype(position)));
  return hit;
}

QByteArray SeriesFilingKey(const SeriesTable& series, const QByteArray& data)
{
  if (data.size() < series.numberOffset + series.numberWidth)
    return data;
  return data.mid(series.numberOffset, series.numberWidth);
}

}  // namespace fakescale
