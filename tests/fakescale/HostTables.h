// What the simulated scale keeps per command number: its records, how long the
// command's prefix is, and the statuses a test wants it to answer with.
// Shared between the test's thread and the scale's thread.
#pragma once

#include "tests/fakescale/ScriptedQuery.h"
#include "tests/fakescale/SeriesTable.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <map>
#include <mutex>
#include <optional>

namespace fakescale {

// A command's records are keyed by the command prefix of the request that
// stored them (its first prefix-length bytes after the header), the way a
// scale files a record under its key. With prefix length 0 a command has one
// record, under the empty key, which is its whole table.
class HostTables {
public:
  void SetPrefixLength(int command, int length);
  int PrefixLength(int command) const;

  // Replaces the table by one record under the empty key; empty content clears it.
  void SetTable(int command, const QByteArray& content);
  // Every record of the command, in key order, one after the other.
  QByteArray Table(int command) const;

  void SetRecord(int command, const QByteArray& key, const QByteArray& data);
  QByteArray Record(int command, const QByteArray& key) const;
  std::optional<QByteArray> FindRecord(int command, const QByteArray& key) const;
  QList<QByteArray> RecordKeys(int command) const;
  void ClearTable(int command);

  // Status of every reply to the command (0: serve the request normally).
  void SetReplyStatus(int command, qint16 status);
  qint16 ReplyStatus(int command) const;
  // Status of a query that finds no record (0: reply without data).
  void SetEmptyStatus(int command, qint16 status);
  qint16 EmptyStatus(int command) const;
  // The same for every command without a status of its own.
  void SetDefaultEmptyStatus(qint16 status);

  // Makes the command's table a series (SeriesTable.h); its prefix length
  // becomes the series' key length.
  void SetSeries(int command, const SeriesTable& series);
  std::optional<SeriesTable> Series(int command) const;

  // Queries of the command answered by a script (ScriptedQuery.h); an empty
  // script ends that.
  void SetQueryScript(int command, const ScriptedQuery& script);
  ScriptedQuery QueryScript(int command) const;

  // A clear of the command empties, instead of its own table, the records of
  // these commands filed under a key that starts with the clear's prefix (a
  // scale clearing the totals of one period at once); an empty list ends that.
  void SetClearedTables(int command, const QList<int>& commands);
  QList<int> ClearedTables(int command) const;
  void ClearRecordsFrom(int command, const QByteArray& keyStart);

private:
  mutable std::mutex m_mutex;
  std::map<int, std::map<QByteArray, QByteArray>> m_records;
  std::map<int, int> m_prefixLengths;
  std::map<int, qint16> m_replyStatuses;
  std::map<int, qint16> m_emptyStatuses;
  qint16 m_defaultEmptyStatus = 0;
  std::map<int, SeriesTable> m_series;
  std::map<int, ScriptedQuery> m_scripts;
  std::map<int, QList<int>> m_clearedTables;
};

}  // namespace fakescale
