// The PC key of a key event as a Windows virtual-key code: the key layout
// file's PC key map is keyed by those numbers (letters and digits by their
// character codes, the numeric keypad at 96..111, F1 at 112 ...).
#pragma once

class QKeyEvent;

namespace VirtualKey {

// 0 for a key without a code.
int fromKeyEvent(const QKeyEvent& event);
// The same from Qt's key and whether it came from the keypad.
int fromQtKey(int qtKey, bool keypad);

} // namespace VirtualKey
