// What the PLU text pages read of the editor limits and of the new-record
// template: the text lengths, the highest special character of each
// character set, whether effects and the Arabic keyboard are offered, and
// which texts the template switches on. Plain data, so the rules are tested
// without a window.
#pragma once
#include "convert/framework/EditLimits.h"

#include <QString>

#include <array>

namespace plutext {

// Display text and texts 1 to 6.
inline constexpr int kTextCount = 7;
// The character sets of scale text, as CAEdit::CHARSET numbers them.
inline constexpr int kCharsetCount = 4;

struct TextLimits {
  int textCount = 1;
  int nutriTextCount = 0;
  bool displayTextAllowed = false;
  // Maximum length by text index.
  std::array<int, kTextCount> lengths{};
  // Highest special character by character set; 0: the set is not offered.
  std::array<int, kCharsetCount> maxSpecialChar{};
  bool arabicKeyboardAllowed = false;
  bool textEffectsAllowed = false;
};
TextLimits ReadTextLimits(const EDIT_LIMITS& limits);

// The new-PLU template's "Display Text", "Text1" to "Text6" switches for the
// scale type and the generation of limits, by text index; a switch the
// generation does not offer is off.
std::array<bool, kTextCount> ReadTextSwitches(const EDIT_LIMITS& limits, int scaleType);

// The special-character keyboard of a character set: whether it is offered,
// the first bank the spin reaches and the highest character it lets through.
struct KeyboardRule {
  bool enabled;
  int firstBank;
  int highestChar;
};
KeyboardRule KeyboardFor(const TextLimits& limits, int charset);

// Greek and Cyrillic scales print no Hindi digits.
bool HindiEffectsOffered(int charset);

// The two count lines every scale-text page shows: "characterCount = n" and
// "spaceFree = free".
QString CountLine(long length);
QString FreeLine(long free);
// The character-set line of a scale-text editor: empty for Latin text, else
// the set's name and the name of the keyboard layout.
QString CharsetLine(int charset, int layout);

} // namespace plutext
