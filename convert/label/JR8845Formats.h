// Label formats of the JR8845 scale line: a header block ('9': the format
// number and three legend numbers) followed by its field blocks (':'), in
// the older model's usages, coordinates and fonts. Nothing is ever written
// in these forms; these functions turn them into the current model.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/label/LabelFormat.h"

#include <cstddef>
#include <optional>

namespace labelfmt {

// A '9' block: 8 digits.
struct JR8845_HEADER {
  WORD number;
  BYTE legend1; // for usage 11
  BYTE legend2; // 12
  BYTE legend3; // 13
};
// A ':' block: 17 characters.
struct JR8845_FIELD {
  BYTE usage;  // the older model's
  BYTE type;   // the raw character; '0' for an empty field
  WORD left;   // the older model's units
  WORD top;
  WORD right;
  WORD bottom;
  BYTE font;   // compared with font characters by code
};

// The block's values; nullopt when the block is shorter than its fields.
TZ418CNV_EXPORT std::optional<JR8845_HEADER> ReadJR8845Header(const BYTE* data, std::size_t length);
TZ418CNV_EXPORT std::optional<JR8845_FIELD> ReadJR8845Field(const BYTE* data, std::size_t length);

// The usage of an older model's usage (above 24: 29).
TZ418CNV_EXPORT BYTE JR8845UsageToVeldra(BYTE usage);
// The label rotation a format number gives: 0 to 19 → 0, 20 to 39 → 1,
// 40 to 59 → 2, from 60 → 0.
TZ418CNV_EXPORT BYTE JR8845FormatNumberToRotation(WORD number);
// The height value of a font character's code; nullopt outside '1' to 'I'.
TZ418CNV_EXPORT std::optional<int> JR8845FontHeight(BYTE font);
// The field's rectangle, as read (left, top, right, bottom = XLeft, YTop,
// XRight, YBottom), into the label's units: scaled by the field's rotation,
// tall enough for its font, moved off the older model's margin, and stored
// the current way (top holds YBottom, bottom YTop) as 16-bit values.
TZ418CNV_EXPORT void JR8845CoOrdsToVeldra(CField& field);

} // namespace labelfmt
