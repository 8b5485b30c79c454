// The fixed keyboards of P5200 and the machine data before them. Up to
// P5000 a scale's keys are the operator keyboard (what each key position
// does) and the dedicated keys (the function and value behind a key); from
// P5200 each fixed keyboard of a scale model is a keyboard record of the
// keyboard family with one button per key position. Going up, the three
// fixed keyboards are built from the operator keyboard; going down, the
// dedicated keys are taken back from the fixed keyboards:
//   ID 2  "Fixed 65"   buttons 0..65 from positions 0..65
//   ID 3  "Fixed 117"  buttons 0..117 from positions 0..117
//   ID 5  "Fixed TK"   button 0 empty, buttons 1..104 from positions 129..232
// Keyboards 2 and 3 give the dedicated keys 1 to 40 from columns 5 to 12 of
// their five rows of 13 positions, keyboard 3 the keys 41 to 92 from
// positions 66 to 117, keyboard 5 the keys from 93 on from positions 129 on.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/keyboard/KeyboardRecords.h"
#include "convert/machine/MachineRecords.h"

#include <cstddef>
#include <span>
#include <vector>

namespace machine {

struct FixedKeyboardDef {
  DWORD id;
  const char* description;
  WORD numberOfButtons; // highest button position
  WORD firstButton;     // buttons below it stay empty
  WORD positionOffset;  // button b comes from operator position b + offset
};
TZ418CNV_EXPORT std::span<const FixedKeyboardDef> FixedKeyboardDefs();

// The fixed keyboards' Type, record version and the ids of their rows.
inline constexpr WORD kFixedKeyboardCVN = 5200;
inline constexpr short kFixedKeyboardDestination = 253;

// The button Type of an old key function code (operator entries of types 4
// and 6); 0 for a code without one. Codes 48 to 57 (numbers) become 50.
TZ418CNV_EXPORT BYTE OldFuncToNew(BYTE code);
inline constexpr BYTE kNumericButton = 50;
// The key functions that are no dedicated key: 46 to 62.
TZ418CNV_EXPORT bool IsFunctionOrNumeric(int type);

// One button per operator position. An entry of type 3 takes its dedicated
// key's function and value (function 255 reads as 0, in keys as well); a
// number beyond keys throws CInvalidArgException. Types 4 and 6 take the new
// function of their code (Val the code for numbers); other types are empty.
TZ418CNV_EXPORT std::vector<keyboard::KEYSTRUC> ButtonsFromOperatorKeys(std::span<const OPERATOR_KEY> operatorKeys,
                                                                        std::vector<DEDICATED_KEY>& keys);
// The three fixed keyboards, each holding positions 0 to NumberOfButtons;
// positions beyond the operator keyboard are empty. None for an empty
// operator keyboard.
TZ418CNV_EXPORT std::vector<keyboard::COMBINED> BuildFixedKeyboards(std::span<const OPERATOR_KEY> operatorKeys,
                                                                    std::vector<DEDICATED_KEY>& keys);
// A fixed keyboard's record (21 zero bytes where the command header goes, the
// key of the fixed keyboards, the head, the buttons) in a byte order.
TZ418CNV_EXPORT std::vector<BYTE> FixedKeyboardRecord(const keyboard::COMBINED& keyboard, char order);

// The dedicated key a button of a fixed keyboard stands for; -1 for none.
TZ418CNV_EXPORT int DedicatedKeyOfButton(DWORD keyboardId, std::size_t position);
// Fills keys from the fixed keyboards of bucket (Type 3, any ID but 4):
// every button that carries a key function (neither empty nor a function
// or number key) becomes its dedicated key, the array growing with zero
// keys to reach it.
TZ418CNV_EXPORT void RebuildDedicatedKeys(const keyboard::KEYBucket& bucket, std::vector<DEDICATED_KEY>& keys);

} // namespace machine
