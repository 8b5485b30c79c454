// Where the keys of the three on-screen keyboards sit (twips, in their
// frames) and which key numbers the fixed touch keys send. The main keyboard
// has 13 keys a row, its button 61 removed and button 60 twice as wide; the
// LK keyboard is the part of a 12 x 7 key matrix its housing has.
#pragma once

#include <QRectF>

namespace KeyboardGeometry {

constexpr int mainButtonCount = 65; // buttons 0..64
constexpr int removedMainButton = 61;
constexpr int wideMainButton = 60;
constexpr int serviceKeyCode = 127;
constexpr int fixedButtonCount = 20;
constexpr int lkKeyCount = 84;

// Main keyboard button i (0..64; empty for the removed one).
QRectF mainKeyRect(int i);
QRectF fixedKeyRect(int i);
bool lkKeyExists(int n);
// LK key n (1..84); empty for a key the housing lacks.
QRectF lkKeyRect(int n);

// Key code (key number - 1) of fixed touch button i: 84 + row + 8 x column.
int fixedKeyCode(int i);
bool isFixedKeyCode(int code);
// The button of a fixed touch key code, or -1.
int fixedKeyIndex(int code);

} // namespace KeyboardGeometry
