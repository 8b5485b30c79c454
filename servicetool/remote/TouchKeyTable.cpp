/*
 * Translates between touch cells and key numbers through one table stored row by row; both lookups
 * read it through table(), so they cannot disagree.
 */
#include "servicetool/remote/TouchKeyTable.h"

namespace TouchKeyTable {

const std::array<int, rows * columns>& table()
{
  static const std::array<int, rows * columns> keys = {
      113, 105, 97, 89, 161, 169, 177, 73, //
      113, 105, 97, 89, 165, 173, 181, 77, //
      114, 106, 98, 90, 162, 170, 178, 74, //
      114, 106, 98, 90, 166, 174, 182, 78, //
      115, 107, 99, 91, 163, 171, 179, 75, //
      115, 107, 99, 91, 167, 175, 183, 79, //
      116, 108, 100, 92, 164, 172, 180, 76, //
      116, 108, 100, 92, 168, 176, 184, 80, //
  };
  return keys;
}

std::optional<int> keyAt(int row, int column)
{
  if (row < 0 || row >= rows || column < 0 || column >= columns)
    return std::nullopt;
  // Row 1, column 4 is index 12 and gives key 165.
  return table()[std::size_t(row * columns + column)];
}

int firstCellOf(int keyNumber)
{
  // A key two rows high appears twice, so 113 gives cell 0, not 8.
  for (std::size_t cell = 0; cell < table().size(); ++cell)
    if (table()[cell] == keyNumber)
      return int(cell);
  return -1;
}

} // namespace TouchKeyTable
