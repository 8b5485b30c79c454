// Which scale key a PC key presses, per manager layout: derived from the
// manager legends while the key layout file is read. Rows are the PC's
// virtual-key codes (as Windows numbers them), columns the manager layouts.
#pragma once

#include <array>
#include <cstdint>

struct KeyLegendTables;

class PcKeyMap
{
public:
  static constexpr int codes = 256;
  static constexpr int columns = 19;
  // The Ctrl key always presses the Service key.
  static constexpr int ctrlKeyCode = 17;
  static constexpr uint8_t serviceKeyNumber = 128;

  void clear();
  // 0 (no key) outside the table.
  uint8_t entry(int code, int column) const;
  void setEntry(int code, int column, uint8_t keyNumber);

  // Enters the manager legend of key in column into the map: the named keys
  // (space, arrows, Enter ...), or a one-character legend as the letter or
  // digit key of that character; any other character clears its entry.
  void addPcKeyMapping(int column, int keyNumber, const KeyLegendTables& legends);

  // The scale key of a PC key in the scale's manager layout (the LK family's
  // columns begin at 15); 0 when the key sends nothing or the layout lies
  // outside the map.
  uint8_t pcKeyToScaleKey(int code, int managerLayout, bool lkFamily) const;

private:
  std::array<std::array<uint8_t, columns>, codes> m_map{};
};
