// What the memory test dialog keeps between uses (settings section "MemDump"):
// the three dump fields, and the variable and map file names with their
// histories of eight entries ("<key> 0" to "<key> 7", most recent first).
#pragma once

#include <QString>
#include <QStringList>

namespace MemDumpSettings {

inline constexpr int historyEntries = 8;

struct Fields
{
  QString startAddr;
  QString bytesCount;
  QString colsCount;
  QString variableName;
  QStringList variableHistory; // the non-empty stored entries, in entry order
  QString mapFileName;
  QStringList mapHistory;      // stored (or default) entries that are not empty
};

Fields load();

void saveDumpFields(const QString& startAddr, const QString& bytesCount, const QString& colsCount);

// key ("VariableName" or "MapFileName") and "<key> 0" take text; the list's
// entries that differ from it follow, in list order, from entry 1 on.
void saveHistory(const QString& key, const QString& text, const QStringList& listEntries);

} // namespace MemDumpSettings
