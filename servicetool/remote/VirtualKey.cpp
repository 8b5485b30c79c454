/*
 * Turns a Qt key into a Windows virtual-key code, by number ranges where the codes run in order
 * and by table search elsewhere. fromKeyEvent only unpacks the event; fromQtKey tries the keypad
 * rules, then digits and letters, function keys and named keys, and the first match wins.
 */
#include "servicetool/remote/VirtualKey.h"

#include <QKeyEvent>

namespace VirtualKey {

namespace {

struct KeyCode
{
  int qtKey;
  int code;
};

// Qt reports a shifted character as a key of its own, so both characters of one key share a code:
// Key_Equal and Key_Plus give 187.
constexpr KeyCode namedKeys[] = {
    {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},      {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},      {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},        {Qt::Key_Pause, 19},      {Qt::Key_CapsLock, 20},    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},      {Qt::Key_PageUp, 33},     {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},       {Qt::Key_Left, 37},       {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},       {Qt::Key_Print, 44},      {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
    {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},     {Qt::Key_Plus, 187},      {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},     {Qt::Key_Question, 191},  {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
};

// The keypad's own codes.
constexpr KeyCode keypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

} // namespace

int fromQtKey(int qtKey, bool keypad)
{
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
      return 96 + (qtKey - Qt::Key_0);
    // Keypad keys without an entry here fall through to the general rules: the keypad's Enter
    // still gives 13, while its slash gives 111 instead of 191.
    for (const KeyCode& key : keypadKeys)
      if (key.qtKey == qtKey)
        return key.code;
  }
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return qtKey; // the character codes of digits and capital letters
  // Qt numbers F1 to F24 consecutively, so F5 gives 112 + 4 = 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return 112 + (qtKey - Qt::Key_F1);
  for (const KeyCode& key : namedKeys)
    if (key.qtKey == qtKey)
      return key.code;
  return 0;
}

int fromKeyEvent(const QKeyEvent& event)
{
  return fromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

} // namespace VirtualKey
