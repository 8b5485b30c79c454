// Key layouts, the data kind of the type letter 'G' (from P5200 on): the
// touch keyboards (pages of buttons on the scale's screen) and the fixed
// keyboard of each scale model. One keyboard is a head (KEYBOARD_TEMPLATE), a
// button per position (KEYSTRUC) and the keyboard editor's own design file.
// These are the values the family, the editors and the machine-data family
// share; their wire and row forms are the tables of KeyboardLayouts.h, and in
// memory every number is in the PC's order.
#pragma once
#include "platform/types/WinTypes.h"

#include <map>
#include <memory>
#include <vector>

namespace keyboard {

// The head of a keyboard (45 bytes in host records and rows).
struct KEYBOARD_TEMPLATE {
  DWORD ID;             // 1..999999; a fixed keyboard: its keyboard model (2..11)
  char Description[31]; // at most 30 characters and a NUL
  BYTE Type;            // 0, 1, 2 touch keyboard kinds; 3 the fixed keyboard
  BYTE ButtonText;      // 0 or 1
  BYTE SortOrder;       // 0 or 1
  BYTE ButtonSize;      // 1..4
  WORD NumberOfButtons; // highest button position: positions 0..NumberOfButtons
  BYTE Reserved[4];     // zero in heads the tools make, carried otherwise
};

// One button (49 bytes).
struct KEYSTRUC {
  BYTE Type;          // key function; 0 and 255: an empty position
  BYTE Status;        // carried for the scale
  ULONGLONG Val;      // the value the key function uses; all bits set: none
  char LotNumber[31]; // at most 30 characters and a NUL; used by Type 29
  ULONGLONG GTIN;     // 0..99999999999999; used by Type 29
};

// The selection part of every table-120 record (10 bytes).
struct KEYBOARDKEY {
  DWORD FirstID; // first keyboard ID of the range
  DWORD LastID;  // last keyboard ID of the range
  BYTE Kind;     // 1 the fixed keyboard, 0 touch keyboards
  BYTE Index;    // the record asked for within the range, from 0
};

// One keyboard in memory. Buttons is indexed by button position; a keyboard
// read from a row or a reply holds the whole buttons that it carried (at most
// NumberOfButtons + 1), one read from XML holds NumberOfButtons + 1 entries
// or more. DesignFile is the keyboard editor's file of this keyboard, byte
// for byte.
struct COMBINED {
  KEYBOARD_TEMPLATE Template{};
  std::vector<KEYSTRUC> Buttons;
  std::vector<BYTE> DesignFile;
};

// The key a keyboard is kept under, in the family's bucket and the editor's:
// its ID and its Type. IDs that differ only above their low 16 bits stay apart.
inline constexpr ULONGLONG KeyboardBucketKey(DWORD id, BYTE type)
{
  return (static_cast<ULONGLONG>(id) << 8) | type;
}
inline ULONGLONG KeyboardBucketKey(const KEYBOARD_TEMPLATE& head)
{
  return KeyboardBucketKey(head.ID, head.Type);
}

// Keyboards by KeyboardBucketKey, each owned by the map; walked in key order.
using KEYBucket = std::map<ULONGLONG, std::unique_ptr<COMBINED>>;

// Button Types with a meaning of their own here.
inline constexpr BYTE kEmptyButton = 0;
inline constexpr BYTE kUnusedButton = 255;
inline constexpr BYTE kLotButton = 29; // carries LotNumber and GTIN
inline constexpr ULONGLONG kNoValue = ~ULONGLONG{0};
// The Type of the fixed keyboard; its Kind in a KEYBOARDKEY.
inline constexpr BYTE kFixedKeyboard = 3;
inline constexpr BYTE kFixedKind = 1;
inline constexpr BYTE kTouchKind = 0;

} // namespace keyboard
