// A table a scale keeps as a series, as it keeps its PLU store: it files each
// record it is sent under a number the record carries (its PLU number) and
// hands the records out one after another. A query's key holds the index of
// the record wanted; the scale answers with the first record at that index or
// after it, its key giving back that record's index, and past the last record
// with the end status. Records sit at indexes 0, stride, 2 x stride ... so a
// PC that counts for itself instead of following the scale's index misses
// records. A table may hold several series side by side (a scale's lists of
// one kind): the first bytes of the key then choose the series, which walks
// only the records filed under a key that starts with the same bytes.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace fakescale {

class HostTables;

struct SeriesTable {
  int keyLength = 41;       // the command prefix
  int indexOffset = 32;     // of the record index in the key, in the scale's byte order
  int indexWidth = 4;       // bytes of the index: 1, 2 or 4
  int selectorLength = 0;   // leading key bytes that choose the series (0: one series)
  int numberOffset = 0;     // of the number a record is filed under, in its data
  int numberWidth = 8;
  int indexStride = 1;      // between the indexes of neighbouring records (at least 1)
  qint16 endStatus = -1203; // the reply to a query past the last record
  // Bytes at the end of the key that the reply fills from the record's
  // first bytes, the rest of the record following as data: a scale whose
  // reply carries the head of the record in the command prefix (0: none).
  int keyFromRecord = 0;
};

// What a query for the key finds: the record and the key that goes back with
// it (the request's key with the record's index, and the record's head when
// the series puts it there: record is then what follows the head).
struct SeriesHit {
  QByteArray key;
  QByteArray record;
};

// The record of a series table that a query with key asks for, in the scale's
// byte order; empty past the last record or for a key too short to hold an
// index or its selector.
std::optional<SeriesHit> FindInSeries(const HostTables& tables, int command, const SeriesTable& series,
                                      const QByteArray& key, char byteOrder);

// Where a series table files a record sent to it: the number it carries (the
// whole data when it is shorter than that).
QByteArray SeriesFilingKey(const SeriesTable& series, const QByteArray& data);

}  // namespace fakescale
