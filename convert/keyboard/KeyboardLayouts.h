// The forms of a keyboard on the wire and in database rows, as layout tables
// (KeyboardLayouts.cpp): the selection key, the head and the button, and the
// two host records built of them.
//
//   table 120, a keyboard:  0..20 command header, 21..30 KEYBOARDKEY,
//                           31..75 KEYBOARD_TEMPLATE, then one KEYSTRUC of 49
//                           bytes per position from position 0 (a stored
//                           record: a scale's reply or a "Keyboard Data" row)
//   table 119, one button:  0..20 command header, 21..24 keyboard ID,
//                           25 Kind, 26..27 position, 28..76 KEYSTRUC
//
// Multi-byte numbers are in the record's byte order ('N' big-endian, any
// other code little-endian). The same layouts hold in every generation that
// has keyboards. The XML attribute names and bounds of the head and the button
// are rows of the same tables (read and written by KeyboardXmlSection.cpp).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/keyboard/KeyboardRecords.h"
#include "convert/layout/RecordLayout.h"

#include <cstddef>
#include <span>
#include <vector>

namespace keyboard {

// The data-kind letter of a keyboard file.
inline constexpr BYTE kFileTypeLetter = 'G';

// Host tables ("TOUCH KEYBD", "TOUCH KEY").
inline constexpr WORD kKeyboardTable = 120;
inline constexpr WORD kButtonTable = 119;

inline constexpr std::size_t kHeaderSize = 21;
inline constexpr std::size_t kKeySize = 10;
inline constexpr std::size_t kTemplateSize = 45;
inline constexpr std::size_t kButtonSize = 49;
inline constexpr std::size_t kKeyAt = kHeaderSize;                      // 21
inline constexpr std::size_t kTemplateAt = kKeyAt + kKeySize;           // 31
inline constexpr std::size_t kButtonsAt = kTemplateAt + kTemplateSize;  // 76: also a record without buttons
inline constexpr std::size_t kButtonRecordSize = kHeaderSize + 7 + kButtonSize; // 77
// Places within a keyboard record that the database send reads directly.
inline constexpr std::size_t kKindAt = kKeyAt + 8;                      // 29
inline constexpr std::size_t kTemplateIdAt = kTemplateAt;               // 31
inline constexpr std::size_t kTemplateTypeAt = kTemplateAt + 35;        // 66
inline constexpr std::size_t kNumberOfButtonsAt = kTemplateAt + 39;     // 70
// Places within a button record.
inline constexpr std::size_t kButtonIdAt = kHeaderSize;                 // 21
inline constexpr std::size_t kButtonKindAt = kHeaderSize + 4;           // 25
inline constexpr std::size_t kButtonPositionAt = kHeaderSize + 5;       // 26
inline constexpr std::size_t kButtonAt = kHeaderSize + 7;               // 28

// Bytes of a keyboard record holding count buttons.
constexpr std::size_t KeyboardRecordSize(std::size_t count)
{
  return kButtonsAt + kButtonSize * count;
}

// The head of a button record: which keyboard and position the button is.
struct BUTTONKEY {
  DWORD ID;
  BYTE Kind;
  WORD Position;
};

TZ418CNV_EXPORT const reclayout::Layout& KeyLayout();
TZ418CNV_EXPORT const reclayout::Layout& TemplateLayout();
TZ418CNV_EXPORT const reclayout::Layout& ButtonLayout();
TZ418CNV_EXPORT const reclayout::Layout& ButtonKeyLayout();

// The key that asks for (or clears) every keyboard of a kind: FirstID 2 for
// the fixed keyboards (kind 1), else 1; LastID 999999; Index 0.
TZ418CNV_EXPORT KEYBOARDKEY MaxRangeKey(BYTE kind);
// The key of a stored row of a keyboard: its own ID as first and last, Kind
// 1 for the fixed keyboard.
TZ418CNV_EXPORT KEYBOARDKEY RowKeyOf(const KEYBOARD_TEMPLATE& head);

// A keyboard record: 21 zero bytes where the command header goes, the key,
// the head and the buttons given, in order.
TZ418CNV_EXPORT std::vector<BYTE> PackKeyboardRecord(const KEYBOARDKEY& key, const KEYBOARD_TEMPLATE& head,
                                                     std::span<const KEYSTRUC> buttons, char order);
// Writes a part into place (a record of a request being built); false, and
// nothing written, when place is too short.
TZ418CNV_EXPORT bool PackKey(const KEYBOARDKEY& key, char order, std::span<BYTE> place);
TZ418CNV_EXPORT bool PackTemplate(const KEYBOARD_TEMPLATE& head, char order, std::span<BYTE> place);
TZ418CNV_EXPORT bool PackButton(const KEYSTRUC& button, char order, std::span<BYTE> place);
TZ418CNV_EXPORT bool PackButtonKey(const BUTTONKEY& key, char order, std::span<BYTE> place);

// A stored keyboard record (a reply, a row's Data) in a byte order. False,
// and out untouched, when it is shorter than its head (76 bytes). Buttons
// are those the record holds whole, at most NumberOfButtons + 1 of them,
// none when NumberOfButtons is 0; bytes after them are not the keyboard's.
TZ418CNV_EXPORT bool ReadKeyboardRecord(std::span<const BYTE> record, char order, COMBINED& out,
                                        KEYBOARDKEY* key = nullptr);
// What ReadKeyboardRecord makes of the record PackKeyboardRecord writes of
// head and buttons, in either byte order, worked out without the bytes.
// False, and out untouched, where a value would not come back as it is.
TZ418CNV_EXPORT bool ProjectKeyboardRecord(const KEYBOARD_TEMPLATE& head, std::span<const KEYSTRUC> buttons,
                                           COMBINED& out);
// Whether a record holds every button its NumberOfButtons declares, and
// nothing after them (the database send sends buttons only then).
TZ418CNV_EXPORT bool HoldsDeclaredButtons(std::span<const BYTE> record, char order);

} // namespace keyboard
