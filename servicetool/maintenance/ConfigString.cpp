/*
 * Translates between the selected values of a ConfigTemplate and the fixed-position text exchanged
 * with the scale. fieldOf describes the layout, and both directions walk the same four banks of
 * sixteen slots by it. decode stores each value together with the characters it came as; encode
 * sends those characters back while the value is unchanged and otherwise writes the number afresh.
 * Both stop at the first slot they cannot handle and name it in their result.
 */
#include "servicetool/maintenance/ConfigString.h"

#include "servicetool/core/LenientNumber.h"

namespace configstring {

namespace {

using configtemplate::maxBanks;
using configtemplate::maxOptions;

// The reply's 12-character prefix fills positions 0 to 11, so the version takes 12 to 15 and the
// first separator 16. A bank and its separator take 17 characters, which puts the next ones at 33,
// 50, 67 and 84.
constexpr qsizetype versionAt = 12;  // 0-based, in the reply
constexpr qsizetype versionSize = 4;
constexpr qsizetype firstSeparatorAt = 16;

// A position past the end gives NUL, so a short reply shows up as a missing separator instead of
// an out-of-range read.
char charAt(const QByteArray& text, qsizetype pos)
{
  return pos >= 0 && pos < text.size() ? text[pos] : '\0';
}

char base36Char(int value)
{
  if (value < 10)
    return char('0' + value);
  // 55 is 'A' minus 10: 10 becomes 'A' and 35 becomes 'Z'.
  return char(value + 55);
}

// Codes from 'G' up are not limited to letters of the base: 'Z' gives 35, but 'a' gives 97 - 55 =
// 42. Characters below 'G' that are no digit or letter give 0. The unsigned code keeps bytes above
// 0x7F from turning negative.
int base36Value(char c)
{
  const uchar code = uchar(c);
  if (code >= 'G')
    return code - 55;
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return 0;
}

double numberIn(const QByteArray& text, qsizetype pos, qsizetype size)
{
  return readLenientNumber(QString::fromLatin1(text.mid(pos, size)));
}

// A Covered slot counts as one character: decode reads the second digit of the pair there, while
// encode skips the slot.
qsizetype widthOf(Field field) { return field == Field::TwoDigits ? 2 : 1; }

// The value a decimal field's characters decode to; a sign or blank reads as
// a smaller number, never below 0.
uint8_t decimalValue(const QByteArray& chars)
{
  const double value = numberIn(chars, 0, chars.size());
  return uint8_t(value < 0 ? 0 : value);
}

// Characters that may go back as they came: never a NUL (it would end the
// message's argument) nor a ":" (it would read as a separator).
QByteArray keptAsSent(const QByteArray& chars)
{
  // An empty result cannot match a field's width, so encode writes such a slot from its number.
  for (char c : chars)
    if (uchar(c) < 0x20 || uchar(c) > 0x7E || c == ':')
      return {};
  return chars;
}

uint8_t fieldValue(Field field, const QByteArray& chars)
{
  return field == Field::Base36 ? uint8_t(base36Value(charAt(chars, 0))) : decimalValue(chars);
}

} // namespace

// Each TwoDigits slot must be followed by a Covered one, or the bank would no longer fill sixteen
// characters: in bank 1, slot 4 writes two and slot 5 none.
Field fieldOf(int bank, int slot)
{
  if ((bank == 0 && slot == 0) || (bank == 3 && slot == 3))
    return Field::Base36;
  if ((bank == 1 && slot == 4) || (bank == 3 && (slot == 0 || slot == 12)))
    return Field::TwoDigits;
  if ((bank == 1 && slot == 5) || (bank == 3 && (slot == 1 || slot == 13)))
    return Field::Covered;
  return Field::Digit;
}

int fieldMaximum(Field field)
{
  switch (field) {
  case Field::Base36: return 35;
  case Field::TwoDigits: return 99;
  case Field::Digit: return 9;
  case Field::Covered: break;
  }
  return 0;
}

Encoded encode(const configtemplate::ConfigTemplate& t)
{
  Encoded result;
  // A fifth digit or a minus sign would break the four-digit field; this also stops the -1 that
  // the parser stores for a VERSION line without "=".
  if (t.version < 0 || t.version > 9999) {
    result.versionOutOfRange = true;
    return result;
  }
  QByteArray text = ":" + QByteArray::number(t.version).rightJustified(4, '0') + ":";
  for (int b = 0; b < maxBanks; ++b) {
    for (int s = 0; s < maxOptions; ++s) {
      const Field field = fieldOf(b, s);
      if (field == Field::Covered)
        continue;
      const configtemplate::ConfigOption& option = t.option(b, s);
      // What the scale sent goes back as it came, while it still holds.
      if (option.received.size() == widthOf(field) && fieldValue(field, option.received) == option.selected) {
        // A base-36 'a', decoded as 42, can go back by this path alone, since the check below
        // refuses values above 35.
        text.append(option.received);
        continue;
      }
      const int value = option.selected;
      if (value > fieldMaximum(field)) {
        result.bank = b;
        result.slot = s;
        return result;
      }
      switch (field) {
      case Field::Base36: text.append(base36Char(value)); break;
      case Field::TwoDigits: text.append(QByteArray::number(value).rightJustified(2, '0')); break;
      default: text.append(char('0' + value)); break;
      }
    }
    text.append(':');
  }
  result.text = text;
  return result;
}

Decoded decode(const QByteArray& reply, configtemplate::ConfigTemplate& t)
{
  Decoded result;
  result.lengthWrong = reply.size() != replyLength;
  // Compared before anything is stored, so a reply for another version leaves the template
  // untouched.
  if (numberIn(reply, versionAt, versionSize) != t.version) {
    result.versionMismatch = true;
    return result;
  }
  qsizetype pos = firstSeparatorAt;
  for (int b = 0; b < maxBanks; ++b) {
    if (charAt(reply, pos) != ':') {
      result.separatorMissingBank = b;
      return result;
    }
    ++pos;
    const int16_t count = t.banks[std::size_t(b)].optionCount;
    // The position advances for slots beyond the bank's count too: bank 0 starts at 17 and ends at
    // 33, where the next separator is expected.
    for (int s = 0; s < maxOptions; ++s, ++pos) {
      if (s >= count)
        continue;
      configtemplate::ConfigOption& option = t.option(b, s);
      const Field field = fieldOf(b, s);
      const QByteArray chars = reply.mid(pos, widthOf(field));
      if (field == Field::Base36) {
        // Base-36 slots skip the comparison with choiceCount made below for decimal fields.
        option.selected = fieldValue(field, chars);
        option.received = keptAsSent(chars);
        continue;
      }
      const double value = numberIn(reply, pos, widthOf(field));
      // Choices count from 0: with 3 of them, 0 to 2 pass and 3 stops the decoding. A count of 0
      // means the slot has no choices to compare with, and its value is taken.
      if (value >= option.choiceCount && option.choiceCount != 0) {
        result.tooBigBank = b;
        result.tooBigSlot = s;
        return result;
      }
      option.selected = decimalValue(chars);
      option.received = keptAsSent(chars);
    }
  }
  return result;
}

} // namespace configstring
