// The LabelFile section's writer and reader.
#include "convert/label/FormatXmlSection.h"

#include "convert/label/FormatLayouts.h"
#include "convert/layout/XmlProjection.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace labelfmt {

namespace {

// Writes the bucket's labels as a LabelFile section, reads such a section back, and works out
// without any text what that reading would give. WriteLabelFile and WriteField make the elements,
// ReadLabelFile walks down to ReadFormat and ReadField, and ProjectLabelFile with ProjectField
// follows the same two passes value by value. The limits declared here serve both the reader and
// the projection. A change to an attribute, a range or a skipped field has to be made on all three
// paths, or the projection no longer matches the file.
constexpr BYTE kNumberFontType = '4';
constexpr BYTE kHighestUsage = 90;
constexpr BYTE kHighestLabelRotation = 2;
constexpr BYTE kHighestFieldRotation = 3;
// The greatest edge that fits the two bytes an edge has in the binary record.
constexpr DWORD kHighestCoordinate = 0xFFFF;

// The bucket can hold entries without a label, so its size alone does not tell whether there is
// something to write.
bool AnyLabel(const FormatBucket& bucket)
{
  return std::any_of(bucket.begin(), bucket.end(), [](const auto& entry) { return entry.second != nullptr; });
}

void WriteField(CXmlWriter& writer, const CField& field)
{
  writer.StartElement(xmlFieldStr);
  writer.Attribute(xmlUsageStr, field.m_nUsage);
  writer.Attribute(xmlRotationStr, field.m_nRotation);
  // Written as a character, so type '4' appears as 4 and not as its code 52.
  writer.Attribute(xmlTypeStr, static_cast<char>(field.m_nType));
  writer.Attribute(xmlXLeftStr, static_cast<int>(field.m_rcField.left));
  // As in the record, the rectangle's bottom is YTop and its top YBottom; ReadField crosses them
  // back.
  writer.Attribute(xmlYTopStr, static_cast<int>(field.m_rcField.bottom));
  writer.Attribute(xmlXRightStr, static_cast<int>(field.m_rcField.right));
  writer.Attribute(xmlYBottomStr, static_cast<int>(field.m_rcField.top));
  // The same byte has two forms: font 68 is written as the number 68 for type '4' and as the
  // letter D for other types. The reader has to know the type before it reads the font.
  if (field.m_nType == kNumberFontType)
    writer.Attribute(xmlFontStr, static_cast<int>(field.m_nFont));
  else
    writer.Attribute(xmlFontStr, static_cast<char>(field.m_nFont));
  writer.Attribute(xmlParameterStr, field.m_nParameter);
  writer.EndElement();
}

// Walks the children of the element the reader stands on, calling visit at
// each direct child; leaves the reader on the element's end node.
template <class Visit>
void ForEachChild(CXmlReader& reader, const XmlNextNode& next, Visit visit)
{
  // visit may walk deeper itself: a nested call ends on the end node of the child, one level below
  // this element, and the next step from there goes on to the following sibling. The loop ends
  // when the depth is back at the starting element's.
  const int depth = reader.GetDepth();
  next();
  while (reader.GetDepth() > depth) {
    if (reader.GetDepth() == depth + 1) {
      const std::string name = reader.GetValidElementName();
      if (!name.empty())
        visit(name);
    }
    next();
  }
}

CField ReadField(const CXmlReader& reader)
{
  CField field;
  // The last two arguments are the lowest and highest value kept: a usage of 95 is read as 90.
  reader.Attribute(xmlUsageStr, field.m_nUsage, BYTE{0}, BYTE{0}, kHighestUsage);
  reader.Attribute(xmlRotationStr, field.m_nRotation, BYTE{0}, BYTE{0}, kHighestFieldRotation);
  const std::string type = reader.Attribute(xmlTypeStr, 1, xmlKwUnicodeLabel);
  field.m_nType = type.empty() ? 0 : static_cast<BYTE>(type[0]);
  DWORD edges[4] = {};
  const char* names[4] = {xmlXLeftStr, xmlYTopStr, xmlXRightStr, xmlYBottomStr};
  for (int i = 0; i < 4; ++i)
    reader.Attribute(names[i], edges[i], DWORD{0}, DWORD{0}, kHighestCoordinate);
  // names puts YTop at index 1 and YBottom at 3, while CRect wants the top second and the bottom
  // last, hence 3 before 1.
  field.m_rcField = CRect(static_cast<LONG>(edges[0]), static_cast<LONG>(edges[3]), static_cast<LONG>(edges[2]),
                          static_cast<LONG>(edges[1]));
  if (field.m_nType == kNumberFontType) {
    reader.Attribute(xmlFontStr, field.m_nFont, BYTE{1}, BYTE{1}, BYTE{255});
  } else {
    // What the writer writes comes back: a field without a font (a logo, a
    // barcode) has an empty Font, and a line's or box's is its width.
    char font = 'D';
    const bool width = field.m_nUsage == kUsageLine || field.m_nUsage == kUsageBox;
    // The first read takes the value without a range. It stands if it is empty, or if the field is
    // a line or box; otherwise the font is read again within '1' to 'X', so a text font of 'Z'
    // becomes 'X'. A failed first read also goes to the ranged one.
    if (!reader.Attribute(xmlFontStr, font) || (font != 0 && !width))
      reader.Attribute(xmlFontStr, font, 'D', '1', 'X');
    field.m_nFont = static_cast<BYTE>(font);
  }
  reader.Attribute(xmlParameterStr, field.m_nParameter, BYTE{0}, BYTE{0}, BYTE{255});
  return field;
}

// ---- The same without the text: each value as WriteField and WriteLabelFile
// write it and ReadField and ReadFormat read it back ----

using reclayout::NumberThroughFile;

// The bytes the scale text of a char attribute reads back as (none for NUL,
// which is written as an empty value).
std::string CharThrough(BYTE c)
{
  return reclayout::XmlCharThroughFile(static_cast<char>(c), xmlKwUnicodeLabel);
}

// A char attribute read as one byte: empty is NUL, more than one byte none.
std::optional<BYTE> ScaleCharThrough(BYTE c)
{
  // More than one byte is no single character for the reader; ProjectField then takes the font
  // 'D', where ReadField's ranged read ends.
  const std::string bytes = CharThrough(c);
  if (bytes.size() > 1)
    return std::nullopt;
  return bytes.empty() ? BYTE{0} : static_cast<BYTE>(bytes[0]);
}

std::optional<CField> ProjectField(const CField& written)
{
  CField field;
  field.m_nUsage = NumberThroughFile<BYTE>(written.m_nUsage, 0, kHighestUsage);
  field.m_nRotation = NumberThroughFile<BYTE>(written.m_nRotation, 0, kHighestFieldRotation);
  const std::string type = CharThrough(written.m_nType);
  field.m_nType = type.empty() ? 0 : static_cast<BYTE>(type[0]);
  // The edge passes through int because WriteField writes it as one; 70000 comes back as 65535.
  const auto edge = [](LONG value) {
    return static_cast<LONG>(NumberThroughFile<DWORD>(static_cast<int>(value), 0, kHighestCoordinate));
  };
  // Top and bottom keep their places here, since the writer's crossing and the reader's cancel
  // out.
  field.m_rcField = CRect(edge(written.m_rcField.left), edge(written.m_rcField.top), edge(written.m_rcField.right),
                          edge(written.m_rcField.bottom));
  // The writer chooses the font's form by the type it has, the reader by the
  // type it read.
  const bool number = field.m_nType == kNumberFontType;
  // If only one of the two types is '4', the font would be written in one form and read in the
  // other; no result is foretold, and ProjectLabelFile gives up.
  if (number != (written.m_nType == kNumberFontType))
    return std::nullopt;
  if (number) {
    // A number font of 0 reads back as 1, the lowest the reader keeps.
    field.m_nFont = NumberThroughFile<BYTE>(static_cast<int>(written.m_nFont), 1, 255);
  } else {
    const std::optional<BYTE> font = ScaleCharThrough(written.m_nFont);
    const bool width = field.m_nUsage == kUsageLine || field.m_nUsage == kUsageBox;
    if (!font)
      field.m_nFont = 'D';
    else if (*font != 0 && !width)
      field.m_nFont = std::clamp(*font, static_cast<BYTE>('1'), static_cast<BYTE>('X'));
    else
      field.m_nFont = *font;
  }
  field.m_nParameter = written.m_nParameter;
  return field;
}

void ReadFormat(CXmlReader& reader, FormatBucket& formats, BYTE maxLabelFormats, const XmlNextNode& next)
{
  auto label = std::make_unique<CLabel>();
  // A number above the maximum is held to it: with a maximum of 99, a Ref of 120 is stored as 99.
  reader.Attribute(xmlRefStr, label->m_nNumber, maxLabelFormats, BYTE{0}, maxLabelFormats);
  reader.Attribute(xmlRotationStr, label->m_nRotation, BYTE{0}, BYTE{0}, kHighestLabelRotation);
  // As the block files keep it: no width (0) stays, a larger one than the head's is the head's.
  reader.Attribute(xmlWidthStr, label->m_nWidth, kLabelWidth, DWORD{0}, kLabelWidth);
  label->m_strDescription = reader.Attribute(xmlDescriptionStr, static_cast<int>(kDescriptionChars), xmlKwUnicodeLabel);
  // The rectangle comes from the head's width and the greatest length, not from the width just
  // read.
  label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
  ForEachChild(reader, next, [&](const std::string& name) {
    if (name != xmlFieldsStr)
      return;
    ForEachChild(reader, next, [&](const std::string& field) {
      // Fields past the fiftieth are passed over while the walk goes on, so the reader still ends
      // where the caller expects it.
      if (field == xmlFieldStr && label->m_Fields.size() < kRecordFields)
        label->m_Fields.push_back(ReadField(reader));
    });
  });
  // The number is taken while label still owns the format. An earlier format under that number is
  // freed by the assignment, so the last one read stays.
  std::unique_ptr<CLabel>& held = formats[label->m_nNumber];
  held = std::move(label);
}

} // namespace

void WriteLabelFile(CXmlWriter& writer, const FormatBucket& bucket, int maxLabelFormats, const XmlProgress& progress)
{
  // With no label not even an empty section is written; ProjectLabelFile returns false in the same
  // case.
  if (!AnyLabel(bucket))
    return;
  writer.StartElement(xmlLabelFileStr);
  writer.Comment(kLabelFileComment);
  writer.StartElement(xmlLabelFormatsStr);
  for (const auto& entry : bucket) {
    const CLabel* label = entry.second.get();
    // A label above the maximum is left out here, while the reader would hold its number to the
    // maximum.
    if (label == nullptr || label->m_nNumber > maxLabelFormats)
      continue;
    writer.StartElement(xmlLabelFormatStr);
    writer.Attribute(xmlRefStr, label->m_nNumber);
    writer.Attribute(xmlRotationStr, label->m_nRotation);
    writer.Attribute(xmlWidthStr, label->m_nWidth);
    writer.Attribute(xmlDescriptionStr, label->m_strDescription.c_str(), xmlKwUnicodeLabel);
    writer.StartElement(xmlFieldsStr);
    const std::size_t fields = std::min(label->m_Fields.size(), kRecordFields);
    // The limit counts places, not written fields: of 52 fields with three unused among the first
    // 50, 47 are written. Fields after an unused one move up when read back, because no gap is
    // marked.
    for (std::size_t i = 0; i < fields; ++i) {
      if (label->m_Fields[i].m_nUsage != 0)
        WriteField(writer, label->m_Fields[i]);
      // Progress is reported for unused fields too, and an empty function is allowed.
      if (progress)
        progress();
    }
    writer.EndElement();
    writer.EndElement();
    if (progress)
      progress();
  }
  writer.EndElement();
  writer.EndElement();
}

bool ProjectLabelFile(const FormatBucket& bucket, int writerMaxLabelFormats, FormatBucket& formats,
                      BYTE readerMaxLabelFormats)
{
  if (!AnyLabel(bucket))
    return false;
  // Labels gather here first, so a field that cannot be projected leaves formats unchanged.
  FormatBucket read;
  for (const auto& entry : bucket) {
    const CLabel* written = entry.second.get();
    if (written == nullptr || written->m_nNumber > writerMaxLabelFormats)
      continue;
    auto label = std::make_unique<CLabel>();
    // The writer's maximum has already dropped labels; the reader's now holds the number, so a
    // written 120 becomes 99 if the reader keeps 99.
    label->m_nNumber = NumberThroughFile<BYTE>(written->m_nNumber, 0, readerMaxLabelFormats);
    label->m_nRotation = NumberThroughFile<BYTE>(written->m_nRotation, 0, kHighestLabelRotation);
    label->m_nWidth = NumberThroughFile<DWORD>(written->m_nWidth, 0, kLabelWidth);
    label->m_strDescription =
      reclayout::XmlTextThroughFile(written->m_strDescription, kDescriptionChars, xmlKwUnicodeLabel);
    label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
    const std::size_t fields = std::min(written->m_Fields.size(), kRecordFields);
    label->m_Fields.reserve(fields);
    for (std::size_t i = 0; i < fields; ++i) {
      // Unused fields are skipped just as WriteLabelFile skips them, which keeps the two field
      // lists equally long.
      if (written->m_Fields[i].m_nUsage == 0)
        continue;
      std::optional<CField> field = ProjectField(written->m_Fields[i]);
      if (!field)
        return false;
      label->m_Fields.push_back(std::move(*field));
    }
    read[label->m_nNumber] = std::move(label);
  }
  // Replaces formats of the same number and leaves the other entries of formats alone.
  for (auto& entry : read)
    formats[entry.first] = std::move(entry.second);
  return true;
}

// The reader has to stand on the LabelFile element. Elements with other names are passed over at
// both levels, and formats already in the bucket stay unless one of the same number is read.
void ReadLabelFile(CXmlReader& reader, FormatBucket& formats, BYTE maxLabelFormats, const XmlNextNode& next)
{
  ForEachChild(reader, next, [&](const std::string& name) {
    if (name != xmlLabelFormatsStr)
      return;
    ForEachChild(reader, next, [&](const std::string& format) {
      if (format == xmlLabelFormatStr)
        ReadFormat(reader, formats, maxLabelFormats, next);
    });
  });
}

} // namespace labelfmt
