// The key numbers under the cells of the mirrored display picture when it
// acts as a touch screen: 8 x 8 cells, index = row x 8 + column. The four
// left columns hold keys two rows high.
#pragma once

#include <array>
#include <optional>

namespace TouchKeyTable {

constexpr int rows = 8;
constexpr int columns = 8;

const std::array<int, rows * columns>& table();
// The key number under a cell; nullopt outside the grid.
std::optional<int> keyAt(int row, int column);
// The first cell (searched from 0) holding the key number, or -1.
int firstCellOf(int keyNumber);

} // namespace TouchKeyTable
