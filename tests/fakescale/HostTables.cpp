/*
 * Keeps the simulated scale's per-command state in maps that share one mutex. Each access takes
 * the lock for a single call and hands back copies, so a result stays valid after another thread
 * changes the tables. Reading a command that was never set up adds no entry and gives a neutral
 * answer, such as 0, an empty value or nullopt. The responder reads the settings here first, then
 * finds, stores or clears records according to them.
 */
#include "tests/fakescale/HostTables.h"

namespace fakescale {
namespace {

// Looks up without inserting, as operator[] would. The caller must already hold the mutex, because
// the map is read in place.
template <typename Map>
typename Map::mapped_type ValueOr(const Map& map, int key, typename Map::mapped_type fallback)
{
  const auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

}  // namespace

void HostTables::SetPrefixLength(int command, int length)
{
  std::lock_guard lock(m_mutex);
  // A negative length counts as 0. Records already stored keep the keys they were filed under.
  m_prefixLengths[command] = qMax(0, length);
}

int HostTables::PrefixLength(int command) const
{
  std::lock_guard lock(m_mutex);
  return ValueOr(m_prefixLengths, command, 0);
}

void HostTables::SetTable(int command, const QByteArray& content)
{
  std::lock_guard lock(m_mutex);
  // The erase also drops records filed under other keys. With empty content no entry remains, so
  // FindRecord reports nothing rather than an empty record.
  m_records.erase(command);
  if (!content.isEmpty())
    m_records[command][QByteArray()] = content;
}

QByteArray HostTables::Table(int command) const
{
  std::lock_guard lock(m_mutex);
  QByteArray all;
  const auto it = m_records.find(command);
  if (it != m_records.end())
    for (const auto& [key, data] : it->second)
      all += data;
  return all;
}

void HostTables::SetRecord(int command, const QByteArray& key, const QByteArray& data)
{
  std::lock_guard lock(m_mutex);
  m_records[command][key] = data;
}

// Takes no lock itself: FindRecord does, and std::mutex must not be locked twice by one thread. A
// missing record and an empty one look alike here; use FindRecord to tell them apart.
QByteArray HostTables::Record(int command, const QByteArray& key) const
{
  return FindRecord(command, key).value_or(QByteArray());
}

std::optional<QByteArray> HostTables::FindRecord(int command, const QByteArray& key) const
{
  std::lock_guard lock(m_mutex);
  const auto table = m_records.find(command);
  if (table == m_records.end())
    return std::nullopt;
  const auto record = table->second.find(key);
  if (record == table->second.end())
    return std::nullopt;
  return record->second;
}

QList<QByteArray> HostTables::RecordKeys(int command) const
{
  std::lock_guard lock(m_mutex);
  QList<QByteArray> keys;
  const auto it = m_records.find(command);
  if (it != m_records.end())
    for (const auto& [key, data] : it->second)
      keys.append(key);
  return keys;
}

void HostTables::ClearTable(int command)
{
  std::lock_guard lock(m_mutex);
  // Only records go; the command's prefix length, statuses, series and script stay in force.
  m_records.erase(command);
}

void HostTables::SetReplyStatus(int command, qint16 status)
{
  std::lock_guard lock(m_mutex);
  m_replyStatuses[command] = status;
}

qint16 HostTables::ReplyStatus(int command) const
{
  std::lock_guard lock(m_mutex);
  return ValueOr(m_replyStatuses, command, qint16(0));
}

void HostTables::SetEmptyStatus(int command, qint16 status)
{
  std::lock_guard lock(m_mutex);
  m_emptyStatuses[command] = status;
}

qint16 HostTables::EmptyStatus(int command) const
{
  std::lock_guard lock(m_mutex);
  // A command's own status wins over the default even when it is 0.
  return ValueOr(m_emptyStatuses, command, m_defaultEmptyStatus);
}

void HostTables::SetDefaultEmptyStatus(qint16 status)
{
  std::lock_guard lock(m_mutex);
  m_defaultEmptyStatus = status;
}

void HostTables::SetSeries(int command, const SeriesTable& series)
{
  std::lock_guard lock(m_mutex);
  m_series[command] = series;
  // Set under the same lock as the series, so no reader sees one without the other. A later
  // SetPrefixLength changes the length but not the series.
  m_prefixLengths[command] = qMax(0, series.keyLength);
}

std::optional<SeriesTable> HostTables::Series(int command) const
{
  std::lock_guard lock(m_mutex);
  const auto it = m_series.find(command);
  if (it == m_series.end())
    return std::nullopt;
  return it->second;
}

void HostTables::SetQueryScript(int command, const ScriptedQuery& script)
{
  std::lock_guard lock(m_mutex);
  if (script)
    m_scripts[command] = script;
  else
    m_scripts.erase(command);
}

ScriptedQuery HostTables::QueryScript(int command) const
{
  std::lock_guard lock(m_mutex);
  const auto it = m_scripts.find(command);
  // The caller runs its copy after the lock is released, so a script may itself use these tables
  // without deadlock.
  return it == m_scripts.end() ? ScriptedQuery() : it->second;
}

void HostTables::SetClearedTables(int command, const QList<int>& commands)
{
  std::lock_guard lock(m_mutex);
  if (commands.isEmpty())
    m_clearedTables.erase(command);
  else
    m_clearedTables[command] = commands;
}

QList<int> HostTables::ClearedTables(int command) const
{
  std::lock_guard lock(m_mutex);
  const auto it = m_clearedTables.find(command);
  return it == m_clearedTables.end() ? QList<int>() : it->second;
}

void HostTables::ClearRecordsFrom(int command, const QByteArray& keyStart)
{
  std::lock_guard lock(m_mutex);
  const auto table = m_records.find(command);
  if (table == m_records.end())
    return;
  // An empty keyStart matches every key. With keyStart "a", keys "a" and "ab" go and "b" stays.
  std::erase_if(table->second, [&](const auto& record) { return record.first.startsWith(keyStart); });
}

}  // namespace fakescale
