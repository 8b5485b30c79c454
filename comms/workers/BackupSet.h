// The files of one backup set as they arrive: each is received beside its
// place as name + ".part"; only when every file of the set has come whole do
// they take the previous set's places, all of them, so a backup that fails
// part way leaves the previous set whole and no ".part" behind.
#pragma once
#include "TzComms_export.h"

#include <string>
#include <vector>

class TZCOMMS_EXPORT CBackupSet {
public:
  static constexpr const char* kPartSuffix = ".part";
  // Where a previous file waits while the new set is put in place.
  static constexpr const char* kPreviousSuffix = ".prev";

  CBackupSet() = default;
  ~CBackupSet();
  CBackupSet(const CBackupSet&) = delete;
  CBackupSet& operator=(const CBackupSet&) = delete;

  // The part file to receive target into (a part left by a run that ended
  // abruptly is removed first). It is the current file until Keep or Drop.
  std::string Begin(const std::string& target);
  // The current file came whole: it waits for the rest of the set.
  void Keep();
  // The current file did not come whole: its part goes, and the set can no
  // longer be put in place.
  void Drop();
  // Every file of the set takes its place. False when a file did not come
  // whole or could not be placed; the previous set is then in place as it
  // was. The parts go either way, and a new set may begin.
  bool Commit();
  // The set is abandoned: every part goes, the previous set stays.
  void Discard();
  bool Empty() const { return m_kept.empty() && m_current.empty(); }

private:
  struct Part {
    std::string part;
    std::string target;
  };
  std::vector<Part> m_kept;
  std::string m_current; // its target; its part is m_current + kPartSuffix
  bool m_broken = false;  // a file of the set did not come whole
};
