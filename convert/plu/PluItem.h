// One PLU record as a bucket holds it: the values of its generation, its
// texts, the fixed nutrition block and the flexible nutrition panel, and the
// editor's modified flag. The family handler (CPLU_00001 and later) makes,
// reads and writes these; the product editor's bucket holds them in the
// editor generation. A record is plain data, so a bucket of many thousands
// stays small: the codec and link state live once, in the handler.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/plu/PluValues.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TZ418CNV_EXPORT CPLUItem {
public:
  // A new record of generation: its initial values and its number of texts
  // (all empty); with a number, PLUNumber is it and BarcodeNumber the number
  // without its department.
  explicit CPLUItem(int generation);
  CPLUItem(int generation, ULONGLONG pluNumber);

  int Generation() const { return m_generation; }

  int IsModified() const { return m_modified; }
  void SetModified(int modified) { m_modified = modified; }
  // The low 32 bits of the PLU number, and its department.
  long GetPLUNumber() const { return static_cast<long>(static_cast<DWORD>(values.PLUNumber)); }
  BYTE GetDeptNumber() const { return plu::DepartmentOf(values.PLUNumber); }
  // The short text when there is one, else the long text (generation 00001:
  // its only text).
  std::string GetDisplayString() const;
  // Empties text 0.
  void InitVeldraText();

  // The text of index, empty beyond the record's texts.
  const std::string& Text(std::size_t index) const;

  PLU_VALUES values{};
  NUTRI_DETAILS nutri{};
  FLEX_NUTRI_DETAILS panel{};
  std::vector<std::string> texts;

private:
  int m_generation;
  int m_modified = 0;
};

// A PLU bucket: records by their 64-bit PLU number. The bucket owns them.
using PLUBucket = std::unordered_map<ULONGLONG, std::unique_ptr<CPLUItem>>;

// The numbers of the records a bucket holds, ascending: the order every
// writer follows, so the same records give the same bytes.
TZ418CNV_EXPORT std::vector<ULONGLONG> SortedPLUNumbers(const PLUBucket& bucket);
