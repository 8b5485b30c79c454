/*
 * Maps a key and the current bank to a scale code and decides which codes the keys let through.
 * SelectBank keeps m_bank within the banks offered, never more than BANK_COUNT, so KeyCode can
 * index the table with it.
 */
#include "controls/textedit/ExKeyboardBanks.h"

#include <algorithm>

CExKeyboardBanks::CExKeyboardBanks(int keys) : m_keys(std::max(keys, 1)) {}

void CExKeyboardBanks::SetKeyCount(int keys) { m_keys = std::max(keys, 1); }

BYTE CExKeyboardBanks::SelectBank(BYTE bank)
{
  const BYTE previous = m_bank;
  if (bank >= 1 && bank <= m_banksOffered)
    m_bank = bank;
  return previous;
}

int CExKeyboardBanks::GetBankCount(int code)
{
  m_positionLimit = 0;
  // Keeps 0 from matching an empty key in the table.
  if (code <= 0)
    return 1;
  for (int bank = 0; bank < BANK_COUNT; ++bank)
    for (int index = 0; index < BANK_SIZE; ++index)
      if (SpChar_Table[bank][index] == code) {
        m_positionLimit = 1 + BANK_SIZE * bank + index;
        return bank + 1;
      }
  return 1;
}

void CExKeyboardBanks::EnableButtons(bool enable, int highestCode)
{
  m_enabled = enable;
  m_banksOffered = GetBankCount(highestCode);
}

BYTE CExKeyboardBanks::KeyCode(int key) const
{
  if (key < 0 || key >= std::min(m_keys, BANK_SIZE))
    return 0;
  return SpChar_Table[m_bank - 1][key];
}

bool CExKeyboardBanks::IsKeyEnabled(int key) const
{
  if (!m_enabled || KeyCode(key) == 0)
    return false;
  // The code's place in the table, counted as GetBankCount counts the limit,
  // so a keyboard of other than 20 keys lets through the same codes.
  const int position = key + (m_bank - 1) * BANK_SIZE;
  // Highest code 0x8C, bank 2 index 2, gives the limit 23: key 2 of that bank is at 22 and
  // enabled, key 3 at 23 is not.
  return m_positionLimit == NO_LIMIT || position < m_positionLimit;
}
