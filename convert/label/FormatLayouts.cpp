// The label-format layouts and the passage between a label and its values.
#include "convert/label/FormatLayouts.h"

#include "convert/framework/GenerationIndexes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace labelfmt {

namespace {

using reclayout::BinaryBytes;
using reclayout::BlockDecimal;
using reclayout::BlockRaw;
using reclayout::Field;
using reclayout::FieldDef;
using reclayout::Gap;
using reclayout::RecordVersion;

using FF = FORMAT_FIELD;
using FR = FORMAT_RECORD;

// Ties a label field and a label format to their places in the block text and the binary record,
// and copies values between those plain structs and the bucket's CField and CLabel. For writing,
// HeaderOf fills the header and WrittenField one field; for reading, TakeHeader and FieldFrom go
// the other way. The header functions leave the fields alone, so a caller has to move them one by
// one. The order of entries in the two tables is the order of the bytes, and the vertical edges
// change names on the way out and change back on the way in.
constexpr FieldDef kFieldFields[] = {
  Field("usage", TZ_LAYOUT_VALUE(FF, usage)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("rotation", TZ_LAYOUT_VALUE(FF, rotation)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  // A character's code: type '1' is written 049.
  Field("type", TZ_LAYOUT_VALUE(FF, type)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("XLeft", TZ_LAYOUT_VALUE(FF, xLeft)).Block(BlockDecimal(5)).Binary(BinaryBytes(2)),
  Field("YTop", TZ_LAYOUT_VALUE(FF, yTop)).Block(BlockDecimal(5)).Binary(BinaryBytes(2)),
  Field("XRight", TZ_LAYOUT_VALUE(FF, xRight)).Block(BlockDecimal(5)).Binary(BinaryBytes(2)),
  Field("YBottom", TZ_LAYOUT_VALUE(FF, yBottom)).Block(BlockDecimal(5)).Binary(BinaryBytes(2)),
  Field("font", TZ_LAYOUT_VALUE(FF, font)).Initial('D').Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("parameter", TZ_LAYOUT_VALUE(FF, parameter)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("reserved", TZ_LAYOUT_VALUE(FF, reserved)).Block(BlockDecimal(10)).Binary(BinaryBytes(4)),
};

// The widths come to 3+3+3+5+5+5+5+3+3+10 = 45 characters and 1+1+1+2+2+2+2+1+1+4 = 17 bytes.
// kFormatFields nests this layout, so a byte added here lengthens the record by 50.
constexpr reclayout::Layout kFieldLayout = reclayout::MakeLayout<FF>("label field", kFieldFields);

// Binary widths are 21 for the gap, 1 for the number, 44 for the rest of the header, 50 x 17 = 850
// for the fields and 2 for the trailing word: 918, which is kRecordSize. An entry without Block
// takes no place in the block header, whose widths are 3+3+3+10+30+10+10 = 69.
constexpr FieldDef kFormatFields[] = {
  Gap("command header").Binary(BinaryBytes(21)),
  Field("number", TZ_LAYOUT_VALUE(FR, number)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("rotation", TZ_LAYOUT_VALUE(FR, rotation)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("header byte", TZ_LAYOUT_VALUE(FR, headerByte)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("width", TZ_LAYOUT_VALUE(FR, width)).Initial(kLabelWidth).Block(BlockDecimal(10)).Binary(BinaryBytes(4)),
  // 30 bytes up to the first NUL; a record keeps a NUL in its 30th.
  Field("description", TZ_LAYOUT_VALUE(FR, description))
    .Block(BlockRaw(kDescriptionPlace))
    .Binary(BinaryBytes(kDescriptionPlace)),
  Field("header value 1", TZ_LAYOUT_VALUE(FR, headerValue1)).Block(BlockDecimal(10)).Binary(BinaryBytes(4)),
  Field("header value 2", TZ_LAYOUT_VALUE(FR, headerValue2)).Block(BlockDecimal(10)).Binary(BinaryBytes(4)),
  // The block form writes the fields one by one after the header.
  Field("fields", TZ_LAYOUT_VALUE(FR, fields)).Binary(BinaryBytes()).Nested(kFieldLayout),
  Field("trailing word", TZ_LAYOUT_VALUE(FR, trailing)).Binary(BinaryBytes(2)),
};

// Both rows have the same size, so only the version number tells the two records apart.
constexpr RecordVersion kFormatRecords[] = {
  {reclayout::kFirstGeneration, kRecordSize, 4000},
  {gen::kP5200, kRecordSize, 5200},
};

constexpr reclayout::Layout kFormatLayout =
  reclayout::MakeLayout<FR>("label format", kFormatFields, kFormatRecords);

// Undoes the cast to DWORD in WrittenField: with a 32-bit LONG, an edge of -1 leaves as 0xFFFFFFFF
// and is -1 again here.
LONG ToLong(DWORD value)
{
  return static_cast<LONG>(value);
}

} // namespace

const reclayout::Layout& FieldLayout()
{
  return kFieldLayout;
}

const reclayout::Layout& FormatLayout()
{
  return kFormatLayout;
}

// Differs from ZeroEntry in the font alone: 'D' is code 68, so a blank field shows 068 there in a
// block. The same letter is the font's Initial in kFieldFields; change both together.
FORMAT_FIELD BlankField()
{
  FORMAT_FIELD blank{};
  blank.font = 'D';
  return blank;
}

FORMAT_FIELD ZeroEntry()
{
  return FORMAT_FIELD{};
}

FORMAT_FIELD WrittenField(const CField& field)
{
  FORMAT_FIELD values{};
  values.usage = field.m_nUsage;
  values.rotation = field.m_nRotation;
  values.type = field.m_nType;
  values.xLeft = static_cast<DWORD>(field.m_rcField.left);
  // The rectangle's bottom goes out as YTop and its top as YBottom: top 10 and bottom 50 give yTop
  // 50 and yBottom 10. FieldFrom has to keep the opposite crossing.
  values.yTop = static_cast<DWORD>(field.m_rcField.bottom);
  values.xRight = static_cast<DWORD>(field.m_rcField.right);
  values.yBottom = static_cast<DWORD>(field.m_rcField.top);
  values.font = field.m_nFont;
  values.parameter = field.m_nParameter;
  return values;
}

CField FieldFrom(const FORMAT_FIELD& values, bool withReserved)
{
  CField field;
  field.m_nUsage = values.usage;
  field.m_nRotation = values.rotation;
  field.m_nType = values.type;
  // CRect takes left, top, right, bottom, so yBottom stands second and yTop last.
  field.m_rcField =
    CRect(ToLong(values.xLeft), ToLong(values.yBottom), ToLong(values.xRight), ToLong(values.yTop));
  field.m_nFont = values.font;
  field.m_nParameter = values.parameter;
  // Without the flag the member keeps what the CField constructor gave it.
  if (withReserved)
    field.m_dwReserved = values.reserved;
  return field;
}

FORMAT_RECORD HeaderOf(const CLabel& label)
{
  FORMAT_RECORD values{};
  values.number = label.m_nNumber;
  values.rotation = label.m_nRotation;
  values.headerByte = label.m_nHeaderByte;
  values.width = label.m_nWidth;
  // At most 30 bytes go into the 31-byte array, so the zeroed last byte still ends the text; of a
  // 40-byte description the last 10 are dropped.
  const std::size_t n = std::min(label.m_strDescription.size(), kDescriptionPlace);
  std::memcpy(values.description, label.m_strDescription.data(), n);
  values.headerValue1 = label.m_dwHeaderValue1;
  values.headerValue2 = label.m_dwHeaderValue2;
  return values;
}

void TakeHeader(const FORMAT_RECORD& values, CLabel& label)
{
  label.m_nNumber = values.number;
  label.m_nRotation = values.rotation;
  label.m_nHeaderByte = values.headerByte;
  label.m_nWidth = values.width;
  // Stops at the first NUL, or after 30 bytes when there is none, so a description that fills its
  // whole place is read without running on.
  label.m_strDescription.assign(values.description, strnlen(values.description, kDescriptionPlace));
  label.m_dwHeaderValue1 = values.headerValue1;
  label.m_dwHeaderValue2 = values.headerValue2;
}

} // namespace labelfmt
