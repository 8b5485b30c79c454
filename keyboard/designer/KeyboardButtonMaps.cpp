// The key numbering of the physical keyboards with a fixed numbering: the
// first grid position carries the highest key number and the last key 1.
#include "keyboard/designer/Keyboard.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Grid positions without a key, as [first, last] runs.
struct CellRun {
  UINT first;
  UINT last;
};

// The LK 66 keyboard is an 84-cell grid whose top right 6 x 3 block has no keys.
constexpr std::array<CellRun, 3> kLK66Holes{{{6, 11}, {18, 23}, {30, 35}}};

int ReverseMap(UINT cell, UINT gridSize, std::span<const CellRun> holes = {})
{
  if (cell >= gridSize)
    return -1;
  if (std::any_of(holes.begin(), holes.end(), [cell](const CellRun& run) { return cell >= run.first && cell <= run.last; }))
    return -1;
  return static_cast<int>(gridSize - cell);
}

} // namespace

int CKeyboard::ButtonMap65(UINT cell) { return ReverseMap(cell, 65); }
int CKeyboard::ButtonMap117(UINT cell) { return ReverseMap(cell, 117); }
int CKeyboard::ButtonMap66(UINT cell) { return ReverseMap(cell, 84, kLK66Holes); }
int CKeyboard::ButtonMap84(UINT cell) { return ReverseMap(cell, 84); }
