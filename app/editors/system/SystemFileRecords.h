// The system records of the system data file the editors hold: every record
// of the file's system family (what no page edits, and what the pages edit
// as the file held it), in the generation the editors hold the file in. A
// save of the file puts them into its converter first and the pages' own
// data over them, so what no page changed comes back as the file held it.
#pragma once
#include "convert/system/SystemRecords.h"

#include <memory>

class CFileConvert;

class CSystemFileRecords {
public:
  CSystemFileRecords();
  ~CSystemFileRecords();
  CSystemFileRecords(const CSystemFileRecords&) = delete;
  CSystemFileRecords& operator=(const CSystemFileRecords&) = delete;

  // The records of the loaded converter's system family (none without one).
  void Keep(const CFileConvert& convert);
  void Forget();
  bool Held() const { return m_records != nullptr; }

  // The records into the system family of a converter being filled for a
  // save: as they are when it holds the generation and scale type they were
  // kept in, else brought to its generation through a file of their own
  // converted by the front door. 0 when the converter took them or none are
  // held; the data-file error when they could not be brought to its
  // generation.
  int PutInto(CFileConvert& convert) const;

private:
  std::unique_ptr<sysdata::SYSTEM_DATA> m_records;
  int m_generation = -1;
  int m_scaleType = 0;
};
