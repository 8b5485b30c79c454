/*
 * Reads and writes the memory test dialog's values through ServiceSettings. Each history is a run
 * of numbered keys beside the plain key that holds the current text. load gathers everything into
 * one Fields, while the dump fields and each history are saved separately.
 */
#include "servicetool/maintenance/MemDumpSettings.h"

#include "servicetool/core/ServiceSettings.h"

namespace MemDumpSettings {
namespace {

namespace ss = ServiceSettings;

// The number follows one blank, so entry 3 of "MapFileName" is "MapFileName 3". Reading and
// writing both build their keys here and so stay in step.
QString entryKey(const QString& key, int entry) { return key + u' ' + QString::number(entry); }

QStringList storedHistory(const QString& key)
{
  QStringList entries;
  for (int entry = 0; entry < historyEntries; ++entry) {
    // Entries never stored fall back to their defaults (the map files').
    const QString value = ss::getSetting(ss::MemDump, entryKey(key, entry));
    // Empty entries are dropped, so an index in the returned list can be lower than the entry's
    // number in the settings.
    if (!value.isEmpty())
      entries << value;
  }
  return entries;
}

} // namespace

Fields load()
{
  Fields fields;
  fields.startAddr = ss::getSetting(ss::MemDump, ss::StartAddr);
  fields.bytesCount = ss::getSetting(ss::MemDump, ss::BytesCount);
  fields.colsCount = ss::getSetting(ss::MemDump, ss::ColsCount);
  fields.variableName = ss::getSetting(ss::MemDump, ss::VariableName);
  fields.variableHistory = storedHistory(ss::VariableName);
  fields.mapFileName = ss::getSetting(ss::MemDump, ss::MapFileName);
  fields.mapHistory = storedHistory(ss::MapFileName);
  return fields;
}

void saveDumpFields(const QString& startAddr, const QString& bytesCount, const QString& colsCount)
{
  ss::saveSetting(ss::MemDump, ss::StartAddr, startAddr);
  ss::saveSetting(ss::MemDump, ss::BytesCount, bytesCount);
  ss::saveSetting(ss::MemDump, ss::ColsCount, colsCount);
}

void saveHistory(const QString& key, const QString& text, const QStringList& listEntries)
{
  ss::saveSetting(ss::MemDump, key, text);
  ss::saveSetting(ss::MemDump, entryKey(key, 0), text);
  int entry = 1;
  // The counter moves just when an entry is written, which leaves no gap for the skipped text.
  // Saving "b" with the list a, b, c stores b as entry 0, a as 1 and c as 2.
  for (const QString& listed : listEntries)
    if (listed != text)
      ss::saveSetting(ss::MemDump, entryKey(key, entry++), listed);
}

} // namespace MemDumpSettings
