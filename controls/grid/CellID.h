// Cell addresses of the grid control: one cell, and a rectangular range of cells.
#pragma once
#include "tz418L1_export.h"

#include <algorithm>

class TZ418L1_EXPORT CCellID
{
public:
  int row = -1;
  int col = -1;

  constexpr CCellID() = default;
  constexpr CCellID(int nRow, int nCol) : row(nRow), col(nCol) {}

  // Structural check only; whether the cell lies inside a grid is the grid's question.
  constexpr bool IsValid() const { return row >= 0 && col >= 0; }
  constexpr bool operator==(const CCellID&) const = default;
};

class TZ418L1_EXPORT CCellRange
{
public:
  constexpr CCellRange() = default;
  constexpr CCellRange(int minRow, int minCol, int maxRow, int maxCol)
      : m_nMinRow(minRow), m_nMinCol(minCol), m_nMaxRow(maxRow), m_nMaxCol(maxCol)
  {
  }

  constexpr void Set(int minRow, int minCol, int maxRow, int maxCol)
  {
    m_nMinRow = minRow;
    m_nMinCol = minCol;
    m_nMaxRow = maxRow;
    m_nMaxCol = maxCol;
  }

  // Structural check; the grid adds that the maxima lie inside it.
  constexpr bool IsValid() const
  {
    return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0 && m_nMinRow <= m_nMaxRow &&
           m_nMinCol <= m_nMaxCol;
  }
  constexpr bool InRange(int row, int col) const
  {
    return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
  }
  constexpr bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }
  constexpr int Count() const { return (m_nMaxRow - m_nMinRow + 1) * (m_nMaxCol - m_nMinCol + 1); }
  constexpr CCellID GetTopLeft() const { return {m_nMinRow, m_nMinCol}; }
  constexpr CCellRange Intersect(const CCellRange& other) const
  {
    return {std::max(m_nMinRow, other.m_nMinRow), std::max(m_nMinCol, other.m_nMinCol),
            std::min(m_nMaxRow, other.m_nMaxRow), std::min(m_nMaxCol, other.m_nMaxCol)};
  }

  constexpr int GetMinRow() const { return m_nMinRow; }
  constexpr int GetMinCol() const { return m_nMinCol; }
  constexpr int GetMaxRow() const { return m_nMaxRow; }
  constexpr int GetMaxCol() const { return m_nMaxCol; }
  constexpr bool operator==(const CCellRange&) const = default;

private:
  int m_nMinRow = -1;
  int m_nMinCol = -1;
  int m_nMaxRow = -1;
  int m_nMaxCol = -1;
};
