// Where each key of the LK 66 and LK 84 keyboards is printed: the key's
// place in the print matrix and the offset of that place.
#include "keyboard/designer/KeyboardTypes.h"

#include <array>

namespace {

constexpr int kLK66Rows = 6;
constexpr int kLK66Columns = 7;
constexpr int kLK84Rows = 6;
constexpr int kLK84Columns = 3;
constexpr WORD kNotInMatrix = 0xFFFF;

constexpr std::array<std::array<int, kLK66Columns>, kLK66Rows> kLK66Matrix{{
  {84, 83, 82, 81, 80, 79, 72},
  {71, 70, 69, 68, 67, 60, 59},
  {58, 57, 56, 55, 48, 47, 46},
  {45, 44, 43, 36, 35, 34, 33},
  {32, 31, 24, 23, 22, 21, 20},
  {19, 12, 11, 10, 9, 8, 7},
}};

constexpr std::array<std::array<int, kLK84Columns>, kLK84Rows> kLK84Matrix{{
  {30, 29, 28},
  {27, 26, 25},
  {18, 17, 16},
  {15, 14, 13},
  {6, 5, 4},
  {3, 2, 1},
}};

// Indexed by row x columns + column; x is always 0.
const std::array<QPoint, kLK66Rows * kLK66Columns> kLK66Offsets{{
  {0, 8},  {0, 8},  {0, 8},  {0, 8},  {0, 8},  {0, 8},  {0, 18}, {0, 18}, {0, 18}, {0, 18}, {0, 19},
  {0, 19}, {0, 24}, {0, 24}, {0, 26}, {0, 27}, {0, 28}, {0, 29}, {0, 30}, {0, 32}, {0, 34}, {0, 36},
  {0, 38}, {0, 40}, {0, 36}, {0, 38}, {0, 42}, {0, 46}, {0, 48}, {0, 51}, {0, 42}, {0, 46}, {0, 50},
  {0, 54}, {0, 56}, {0, 62}, {0, 48}, {0, 54}, {0, 60}, {0, 64}, {0, 70}, {0, 76},
}};

const std::array<QPoint, kLK84Rows * kLK84Columns> kLK84Offsets{{
  {0, 54}, {0, 54}, {0, 54}, {0, 53}, {0, 53}, {0, 52}, {0, 65}, {0, 63}, {0, 61},
  {0, 58}, {0, 56}, {0, 54}, {0, 78}, {0, 73}, {0, 69}, {0, 65}, {0, 61}, {0, 58},
}};

template <std::size_t Rows, std::size_t Columns>
WORD FindInMatrix(const std::array<std::array<int, Columns>, Rows>& matrix, int key)
{
  for (std::size_t row = 0; row < Rows; ++row) {
    for (std::size_t column = 0; column < Columns; ++column) {
      if (matrix[row][column] == key)
        return static_cast<WORD>((column << 8) | row);
    }
  }
  return kNotInMatrix;
}

template <std::size_t N>
const QPoint* PrintOffsetAt(const std::array<QPoint, N>& offsets, int rows, int columns, DWORD matrix)
{
  const int row = static_cast<int>(matrix & 0xFF);
  const int column = static_cast<int>((matrix >> 8) & 0xFF);
  if (row >= rows || column >= columns)
    return nullptr;
  return &offsets[static_cast<std::size_t>(row * columns + column)];
}

} // namespace

WORD CKeyboardTypes::GetNormalisedLK66Matrix(int key) { return FindInMatrix(kLK66Matrix, key); }

WORD CKeyboardTypes::GetNormalisedLK84Matrix(int key) { return FindInMatrix(kLK84Matrix, key); }

const QPoint* CKeyboardTypes::GetLK66PrintOffset(DWORD matrix)
{
  return PrintOffsetAt(kLK66Offsets, kLK66Rows, kLK66Columns, matrix);
}

const QPoint* CKeyboardTypes::GetLK84PrintOffset(DWORD matrix)
{
  return PrintOffsetAt(kLK84Offsets, kLK84Rows, kLK84Columns, matrix);
}
