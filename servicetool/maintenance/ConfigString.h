// The configuration string that travels to and from the scale, 74 characters:
// ":", the template's version as four digits, ":", then four banks of sixteen
// option slots each closed by ":". Most slots are one decimal digit; a few
// are one base-36 digit or two decimal digits (the slot after a two-digit
// field carries no value of its own). The scale's reply is ":VLD_CONFIG:"
// followed by the string without its leading ":", 85 characters.
#pragma once

#include "servicetool/maintenance/ConfigTemplate.h"

#include <QByteArray>

namespace configstring {

constexpr int stringLength = 74;
constexpr int replyLength = 85;

enum class Field { Digit, TwoDigits, Base36, Covered };
// The field of a slot, by bank 0..3 and slot 0..15.
Field fieldOf(int bank, int slot);
// The largest value the field carries.
int fieldMaximum(Field field);

struct Encoded
{
  QByteArray text;            // the 74 characters when ok
  bool versionOutOfRange = false;
  int bank = -1;              // the first slot whose value does not fit, or -1
  int slot = -1;
  bool ok() const { return !versionOutOfRange && bank < 0; }
};

// Builds the string from every slot of every bank; a slot still holding what
// the scale sent is written with the scale's characters. A value too large for
// its field (or a version outside 0..9999) would shift every later field, so
// the string is refused instead and the slot is named.
Encoded encode(const configtemplate::ConfigTemplate& t);

struct Decoded
{
  bool lengthWrong = false;     // not 85 characters; decoded regardless
  bool versionMismatch = false; // nothing decoded; sending is to be disabled
  int separatorMissingBank = -1; // ":" missing before this bank; decoding stopped
  int tooBigBank = -1;          // value not below the slot's choices; decoding stopped
  int tooBigSlot = -1;
};

// Decodes a reply into the selected values of t (and the characters they came
// as), as far as it is sound; the slots decoded before a fault keep their new
// values. Characters missing from a short reply read as nothing.
Decoded decode(const QByteArray& reply, configtemplate::ConfigTemplate& t);

} // namespace configstring
