/*
 * Keeps a table of 256 key codes by 19 layout columns, each cell holding a scale key number or 0
 * for none. addPcKeyMapping turns a legend into a cell, trying the named keys first and single
 * characters after them, and a later entry for the same cell replaces the earlier one.
 * pcKeyToScaleKey reads the cells back, so apart from Ctrl it finds nothing until the table has
 * been filled.
 */
#include "servicetool/remote/PcKeyMap.h"

#include "servicetool/remote/KeyLegendTables.h"

#include <QString>

namespace {

struct NamedKey
{
  const char* legend;
  int code;
};

// Legends that stand for a PC key of their own (exact letter case).
constexpr NamedKey namedKeys[] = {
    {"<  >", 32}, {"Font", 113}, {"<<<", 37}, {">>>", 39}, {"Yes", 35},   {"Shift", 16}, {"HOME", 36},
    {"Hme", 36},  {"Tst/H", 36}, {"Up", 38},  {"LF", 45},  {"ENTER", 13}, {"Clr", 8},    {"Test", 114},
};

struct FixedCharacter
{
  int column;
  int keyNumber;
  char16_t character; // 0: no character
};

// Layouts whose keys carry another script: these keys answer to a fixed
// Latin letter instead of their legend.
constexpr FixedCharacter fixedCharacters[] = {
    {2, 3, u'J'},   {2, 4, u'V'},   {12, 40, u'J'}, {12, 41, u'V'}, {7, 40, u'J'},  {7, 56, 0},
    {7, 45, 0},     {3, 1, u'Q'},   {3, 2, u'W'},   {3, 28, u'X'},  {8, 14, u'Q'},  {8, 15, u'W'},
    {8, 56, u'X'},  {13, 14, u'Q'}, {13, 15, u'W'}, {13, 41, u'X'},
};

bool isLetterOrDigit(char16_t ch)
{
  return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

} // namespace

void PcKeyMap::clear()
{
  for (auto& row : m_map)
    row.fill(0);
}

uint8_t PcKeyMap::entry(int code, int column) const
{
  if (code < 0 || code >= codes || column < 0 || column >= columns)
    return 0;
  return m_map[std::size_t(code)][std::size_t(column)];
}

void PcKeyMap::setEntry(int code, int column, uint8_t keyNumber)
{
  if (code < 0 || code >= codes || column < 0 || column >= columns)
    return;
  m_map[std::size_t(code)][std::size_t(column)] = keyNumber;
}

void PcKeyMap::addPcKeyMapping(int column, int keyNumber, const KeyLegendTables& legends)
{
  // Cells are bytes, so a larger number would wrap in the casts below.
  if (keyNumber < 0 || keyNumber > 255)
    return;
  const QString legend = legends.managerLegend(keyNumber, column);
  for (const NamedKey& named : namedKeys) {
    if (legend == QLatin1String(named.legend)) {
      setEntry(named.code, column, uint8_t(keyNumber));
      return;
    }
  }
  if (legend.size() != 1)
    return;

  char16_t ch = legend.at(0).unicode();
  int number = keyNumber;
  if (column == 4 || column == 9 || column == 14) {
    // These layouts share the Latin keys of the layout four columns before.
    const QString latin = legends.managerLegend(keyNumber, column - 4);
    ch = latin.size() == 1 ? latin.at(0).unicode() : 0;
  } else {
    for (const FixedCharacter& fixed : fixedCharacters) {
      if (fixed.column == column && fixed.keyNumber == keyNumber) {
        // A 0 here sends the entry to row 0, so the key gets no letter.
        ch = fixed.character;
        break;
      }
    }
    // In this column X is entered with key number 41, although it was key 56 that received the
    // letter.
    if (column == 8 && keyNumber == 56)
      number = 41;
  }
  if (ch >= codes)
    return;
  // Digits and capitals have the same value as character and as virtual-key code: a 7 goes to row
  // 55.
  setEntry(ch, column, isLetterOrDigit(ch) ? uint8_t(number) : 0);
}

uint8_t PcKeyMap::pcKeyToScaleKey(int code, int managerLayout, bool lkFamily) const
{
  if (code == ctrlKeyCode)
    return serviceKeyNumber;
  // LK layouts 0 to 3 use columns 15 to 18; layout 4 gives 19, which entry() answers with 0.
  const int column = managerLayout + (lkFamily ? 15 : 0);
  return entry(code, column);
}
