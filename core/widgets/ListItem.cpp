/*
 * Keeps one row's column texts together with its alignment bits. Reading and writing a text share
 * one range check, and inserting a column moves texts and bits in step.
 */
#include "core/widgets/ListItem.h"

#include <algorithm>
#include <stdexcept>

CListItem::CListItem(int columns) : m_columns(columns > 0 ? static_cast<std::size_t>(columns) : 0) {}

std::size_t CListItem::Checked(int column) const
{
  if (column < 0 || column >= GetColumnCount())
    throw std::invalid_argument("list row record: column " + std::to_string(column) + " outside its " +
                                std::to_string(GetColumnCount()) + " columns");
  return static_cast<std::size_t>(column);
}

const std::u16string& CListItem::GetString(int column) const { return m_columns[Checked(column)]; }

void CListItem::SetString(int column, std::u16string text) { m_columns[Checked(column)] = std::move(text); }

bool CListItem::IsRightAligned(int column) const
{
  // The mask has bits for the first 32 columns only.
  return column >= 0 && column < 32 && (m_dwMask >> column) & 1u;
}

void CListItem::InsertColumn(int column)
{
  const std::size_t at = column < 0 ? 0 : std::min(static_cast<std::size_t>(column), m_columns.size());
  m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at), std::u16string());
  // The alignment bits of the columns behind it move along with their texts.
  if (at < 32) {
    const DWORD below = at == 0 ? 0 : m_dwMask & ((DWORD(1) << at) - 1);
    // With mask binary 101 and a column inserted at 1, below is 1 and above is 1000, giving 1001:
    // column 2's bit now belongs to column 3. At 31 no bit can move up, and shifting by 32 would
    // be undefined.
    const DWORD above = at == 31 ? 0 : (m_dwMask >> at) << (at + 1);
    m_dwMask = below | above;
  }
}
