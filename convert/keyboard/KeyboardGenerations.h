// What the generations with keyboards (P5200 to P7700) differ in, as tables
// by version index (KeyboardGenerations.cpp): the record version of rows and
// commands, the key functions each offers the editor, the functions a
// generation added (dropped when its data is written for the one below), the
// number of keys of each keyboard and the fixed keyboards a reset code
// clears. The layouts of the records are the same in all of them.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <array>
#include <string>
#include <vector>

namespace keyboard {

// The groups of key functions the editor offers.
enum ASSIGNGROUP : int {
  kStandardGroup = 0,
  kECRGroup = 1,
  kPrepackGroup = 2,
  kFunctionGroup = 3,
};

// Record version (CVN) of the rows and commands of data of generation; with
// downgrading, of that data written for the generation below.
TZ418CNV_EXPORT WORD KeyboardCVN(int generation, bool downgrading);

// Appends the group's key function codes as generation offers them, in the
// editor's order; nothing for a group that is none of the four.
TZ418CNV_EXPORT void AppendAssignments(int generation, int group, std::vector<WORD>& codes);

// Whether a button of Type is left out (XML, the XML generations' sends) or
// zeroed (database rows) when data of generation dataGeneration are written
// in writtenGeneration: empty positions (0, 255) always, and the key
// functions that the generations after the one written added.
TZ418CNV_EXPORT bool IsDroppedButton(BYTE type, int dataGeneration, int writtenGeneration);

// Default number of buttons of a keyboard of Type and ID (the highest
// position), and the highest it may declare, in generation.
TZ418CNV_EXPORT int DefaultNumberOfKeys(int type, int id, int generation);
TZ418CNV_EXPORT int MaxNumberOfKeys(int type, int id, int generation);

// What the tables above make of a write of data of dataGeneration in
// writtenGeneration (the rows of added key functions it drops that hold a
// key function present in the data: another row does nothing to them), and
// of a read of generation (the rows of key counts that hold). Writes, or
// reads, with the same text treat such data alike.
TZ418CNV_EXPORT std::string DroppedFormOf(int dataGeneration, int writtenGeneration,
                                          const std::array<bool, 256>& present);
TZ418CNV_EXPORT std::string KeysFormOf(int generation);

// The fixed keyboards (IDs) a reset code clears in generation, one after the
// other while each clear is done.
TZ418CNV_EXPORT std::vector<DWORD> FixedKeyboardsToReset(int code, int generation);

} // namespace keyboard
