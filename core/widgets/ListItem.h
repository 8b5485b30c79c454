// The row record of the sortable list: one UTF-16 text per column, the row's
// item data and its alignment mask. The list keeps its own copy of every
// row's texts here and draws them itself.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>
#include <vector>

class TZ418L1_EXPORT CListItem {
public:
  // A record of that many empty columns.
  explicit CListItem(int columns = 0);

  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  // A column outside the record throws std::invalid_argument.
  const std::u16string& GetString(int column) const;
  void SetString(int column, std::u16string text);

  DWORD GetItemData() const { return m_dwData; }
  void SetItemData(DWORD data) { m_dwData = data; }
  // Bit i set: column i is drawn right-aligned.
  DWORD GetMask() const { return m_dwMask; }
  void SetMask(DWORD mask) { m_dwMask = mask; }
  bool IsRightAligned(int column) const;

  // An empty column at that place (at the end when beyond it), so the texts
  // stay under their headings when the list gains a column.
  void InsertColumn(int column);

private:
  std::size_t Checked(int column) const;

  std::vector<std::u16string> m_columns;
  DWORD m_dwData = 0;
  DWORD m_dwMask = 0;
};
