// What the special-character keyboard shows: banks of scale codes above the
// plain Latin range, which bank is current, how many banks a target accepts
// and up to which position. The keyboard window draws and clicks; this decides.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

class TZ418L1_EXPORT CExKeyboardBanks {
public:
  static constexpr int BANK_SIZE = 20;
  static constexpr int BANK_COUNT = 7;
  static constexpr int NO_LIMIT = -1;

  // Scale codes of the Latin set, key by key; 0 is an empty key.
  static constexpr BYTE b1_specials[BANK_SIZE] = {0x5D, 0x22, 0x7B, 0x5B, 0x5E, 0x5C, 0x5F, 0x7C, 0x7E, 0x7D,
                                                  0x81, 0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89};
  static constexpr BYTE b2_specials[BANK_SIZE] = {0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93,
                                                  0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D};
  static constexpr BYTE b3_specials[BANK_SIZE] = {0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                                  0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1};
  static constexpr BYTE b4_specials[BANK_SIZE] = {0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB,
                                                  0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5};
  static constexpr BYTE b5_specials[BANK_SIZE] = {0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
                                                  0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9};
  static constexpr BYTE b6_specials[BANK_SIZE] = {0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3,
                                                  0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0x00, 0x00, 0x00};
  static constexpr BYTE b7_specials[BANK_SIZE] = {0x00, 0x00, 0x00, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,
                                                  0xF8, 0xF9, 0xFA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  static constexpr const BYTE* SpChar_Table[BANK_COUNT] = {b1_specials, b2_specials, b3_specials, b4_specials,
                                                           b5_specials, b6_specials, b7_specials};

  // keys: how many keys the keyboard has (at least 1).
  explicit CExKeyboardBanks(int keys = BANK_SIZE);

  void SetKeyCount(int keys);
  int GetKeyCount() const { return m_keys; }

  // Makes bank 1..GetBankCount() current; any other value changes nothing.
  // Returns the bank current before.
  BYTE SelectBank(BYTE bank);
  BYTE GetCurrentBank() const { return m_bank; }
  int GetBankCount() const { return m_banksOffered; }
  // The bank (1..7) holding code, whose position (1 + 20 * (bank - 1) + index)
  // becomes the position limit; a code in no bank (or not positive) sets the
  // limit to 0 and gives bank 1.
  int GetBankCount(int code);
  int GetPositionLimit() const { return m_positionLimit; }

  // Offers the banks up to the one holding highestCode, which is also the
  // highest character the keys let through.
  void EnableButtons(bool enable, int highestCode);
  bool IsEnabled() const { return m_enabled; }

  // The code of key 0..keys-1 in the current bank; 0 for an empty key. A bank
  // has 20 codes: keys past them are empty.
  BYTE KeyCode(int key) const;
  bool IsKeyEnabled(int key) const;

private:
  int m_keys;
  BYTE m_bank = 1;
  int m_banksOffered = BANK_COUNT;
  bool m_enabled = true;
  int m_positionLimit = NO_LIMIT;
};
