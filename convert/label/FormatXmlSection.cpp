// The LabelFile section's writer and reader.
#include "convert/label/FormatXmlSection.h"

#include "convert/label/FormatLayouts.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <string>
#include <utility>

namespace labelfmt {

namespace {

constexpr BYTE kNumberFontType = '4';
constexpr BYTE kHighestUsage = 90;
constexpr BYTE kHighestLabelRotation = 2;
constexpr BYTE kHighestFieldRotation = 3;
constexpr DWORD kHighestCoordinate = 0xFFFF;

bool AnyLabel(const FormatBucket& bucket)
{
  return std::any_of(bucket.begin(), bucket.end(), [](const auto& entry) { return entry.second != nullptr; });
}

void WriteField(CXmlWriter& writer, const CField& field)
{
  writer.StartElement(xmlFieldStr);
  writer.Attribute(xmlUsageStr, field.m_nUsage);
  writer.Attribute(xmlRotationStr, field.m_nRotation);
  writer.Attribute(xmlTypeStr, static_cast<char>(field.m_nType));
  writer.Attribute(xmlXLeftStr, static_cast<int>(field.m_rcField.left));
  writer.Attribute(xmlYTopStr, static_cast<int>(field.m_rcField.bottom));
  writer.Attribute(xmlXRightStr, static_cast<int>(field.m_rcField.right));
  writer.Attribute(xmlYBottomStr, static_cast<int>(field.m_rcField.top));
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
  reader.Attribute(xmlUsageStr, field.m_nUsage, BYTE{0}, BYTE{0}, kHighestUsage);
  reader.Attribute(xmlRotationStr, field.m_nRotation, BYTE{0}, BYTE{0}, kHighestFieldRotation);
  const std::string type = reader.Attribute(xmlTypeStr, 1, xmlKwUnicodeLabel);
  field.m_nType = type.empty() ? 0 : static_cast<BYTE>(type[0]);
  DWORD edges[4] = {};
  const char* names[4] = {xmlXLeftStr, xmlYTopStr, xmlXRightStr, xmlYBottomStr};
  for (int i = 0; i < 4; ++i)
    reader.Attribute(names[i], edges[i], DWORD{0}, DWORD{0}, kHighestCoordinate);
  field.m_rcField = CRect(static_cast<LONG>(edges[0]), static_cast<LONG>(edges[3]), static_cast<LONG>(edges[2]),
                          static_cast<LONG>(edges[1]));
  if (field.m_nType == kNumberFontType) {
    reader.Attribute(xmlFontStr, field.m_nFont, BYTE{1}, BYTE{1}, BYTE{255});
  } else {
    // What the writer writes comes back: a field without a font (a logo, a
    // barcode) has an empty Font, and a line's or box's is its width.
    char font = 'D';
    const bool width = field.m_nUsage == kUsageLine || field.m_nUsage == kUsageBox;
    if (!reader.Attribute(xmlFontStr, font) || (font != 0 && !width))
      reader.Attribute(xmlFontStr, font, 'D', '1', 'X');
    field.m_nFont = static_cast<BYTE>(font);
  }
  reader.Attribute(xmlParameterStr, field.m_nParameter, BYTE{0}, BYTE{0}, BYTE{255});
  return field;
}

void ReadFormat(CXmlReader& reader, FormatBucket& formats, BYTE maxLabelFormats, const XmlNextNode& next)
{
  auto label = std::make_unique<CLabel>();
  reader.Attribute(xmlRefStr, label->m_nNumber, maxLabelFormats, BYTE{0}, maxLabelFormats);
  reader.Attribute(xmlRotationStr, label->m_nRotation, BYTE{0}, BYTE{0}, kHighestLabelRotation);
  // As the block files keep it: no width (0) stays, a larger one than the head's is the head's.
  reader.Attribute(xmlWidthStr, label->m_nWidth, kLabelWidth, DWORD{0}, kLabelWidth);
  label->m_strDescription = reader.Attribute(xmlDescriptionStr, static_cast<int>(kDescriptionChars), xmlKwUnicodeLabel);
  label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
  ForEachChild(reader, next, [&](const std::string& name) {
    if (name != xmlFieldsStr)
      return;
    ForEachChild(reader, next, [&](const std::string& field) {
      if (field == xmlFieldStr && label->m_Fields.size() < kRecordFields)
        label->m_Fields.push_back(ReadField(reader));
    });
  });
  std::unique_ptr<CLabel>& held = formats[label->m_nNumber];
  held = std::move(label);
}

} // namespace

void WriteLabelFile(CXmlWriter& writer, const FormatBucket& bucket, int maxLabelFormats, const XmlProgress& progress)
{
  if (!AnyLabel(bucket))
    return;
  writer.StartElement(xmlLabelFileStr);
  writer.Comment(kLabelFileComment);
  writer.StartElement(xmlLabelFormatsStr);
  for (const auto& entry : bucket) {
    const CLabel* label = entry.second.get();
    if (label == nullptr || label->m_nNumber > maxLabelFormats)
      continue;
    writer.StartElement(xmlLabelFormatStr);
    writer.Attribute(xmlRefStr, label->m_nNumber);
    writer.Attribute(xmlRotationStr, label->m_nRotation);
    writer.Attribute(xmlWidthStr, label->m_nWidth);
    writer.Attribute(xmlDescriptionStr, label->m_strDescription.c_str(), xmlKwUnicodeLabel);
    writer.StartElement(xmlFieldsStr);
    const std::size_t fields = std::min(label->m_Fields.size(), kRecordFields);
    for (std::size_t i = 0; i < fields; ++i) {
      if (label->m_Fields[i].m_nUsage != 0)
        WriteField(writer, label->m_Fields[i]);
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
