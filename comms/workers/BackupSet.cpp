/*
 * Replaces a set of files together or not at all. Each file is written under a part name from
 * Begin and confirmed with Keep; Commit then swaps the kept parts in for their targets. A file
 * dropped on the way marks the set broken, and Commit then discards it and leaves the targets
 * alone.
 */
#include "comms/workers/BackupSet.h"

#include <QFile>

namespace {

bool Exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }
void Remove(const std::string& path) { QFile::remove(QString::fromStdString(path)); }
bool Rename(const std::string& from, const std::string& to)
{
  return QFile::rename(QString::fromStdString(from), QString::fromStdString(to));
}

} // namespace

CBackupSet::~CBackupSet() { Discard(); }

std::string CBackupSet::Begin(const std::string& target)
{
  Drop();
  m_current = target;
  const std::string part = target + kPartSuffix;
  Remove(part);
  return part;
}

void CBackupSet::Keep()
{
  if (m_current.empty())
    return;
  m_kept.push_back({m_current + kPartSuffix, m_current});
  m_current.clear();
}

void CBackupSet::Drop()
{
  if (m_current.empty())
    return;
  Remove(m_current + kPartSuffix);
  m_current.clear();
  m_broken = true;
}

bool CBackupSet::Commit()
{
  // A file begun but not kept counts as dropped, so it breaks the set here.
  Drop();
  if (m_broken) {
    Discard();
    return false;
  }
  // The previous files step aside first, so that every new one can take its
  // place, and all can go back if one cannot.
  std::vector<const Part*> aside;
  bool placed = true;
  for (const Part& file : m_kept) {
    if (!Exists(file.target))
      continue;
    const std::string previous = file.target + kPreviousSuffix;
    // QFile::rename does not overwrite, so a leftover under this name would make the step fail.
    Remove(previous);
    if (!Rename(file.target, previous)) {
      placed = false;
      break;
    }
    aside.push_back(&file);
  }
  std::vector<const Part*> done;
  for (const Part& file : m_kept) {
    if (!placed)
      break;
    if (!Rename(file.part, file.target)) {
      placed = false;
      break;
    }
    done.push_back(&file);
  }
  // New files go first, to free the names that the previous files take back below.
  if (!placed) {
    for (const Part* file : done)
      Remove(file->target);
  }
  for (const Part* file : aside) {
    const std::string previous = file->target + kPreviousSuffix;
    if (placed)
      Remove(previous);
    else
      Rename(previous, file->target);
  }
  // After a success the parts have already moved, so this just empties the list for the next set.
  Discard();
  return placed;
}

void CBackupSet::Discard()
{
  Drop();
  for (const Part& file : m_kept)
    Remove(file.part);
  m_kept.clear();
  m_broken = false;
}
