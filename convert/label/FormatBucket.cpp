// Label formats and the bucket operations.
#include "convert/label/FormatBucket.h"

#include "core/print/RectHelpers.h"
#include "platform/pressmark/ResolutionFactors.h"

#include <utility>

CLabel::CLabel() : m_nMaxLength(MaxLabelLength()) {}

LONG CLabel::MaxLabelLength()
{
  // Truncated after each division, as the engine computes it.
  return (prResFactor1 * 6000 / prResFactor2) * 5 / 4;
}

void CLabel::SetLabelRect(LONG width, LONG length)
{
  switch (m_nRotation) {
  case 1:
    m_rcLabel = CRect(0, 0, length, width);
    break;
  case 0:
  case 2:
  case 3:
    m_rcLabel = CRect(0, 0, width, length);
    break;
  default:
    break;
  }
}

namespace labelfmt {

void AddToBucket(FormatBucket& bucket, const CLabelFormat* format, bool keepOrder)
{
  if (format == nullptr)
    return;
  auto label = std::make_unique<CLabel>();
  CopyHeader(label.get(), format);
  // Ordered by usage: a field lands at its usage, moving those from there up.
  std::vector<const CField*> byUsage;
  std::vector<CField> fields;
  fields.reserve(format->m_objects.size());
  for (const std::unique_ptr<CDrawObj>& object : format->m_objects) {
    if (!object)
      continue;
    const CField& attributes = object->m_field;
    CField field;
    field.m_rcField = NormaliseForLines(object->m_position, attributes.m_nUsage == kUsageLine);
    field.m_dwReserved = attributes.m_dwReserved;
    field.m_nFont = attributes.m_nFont;
    field.m_nRotation = attributes.m_nRotation;
    field.m_nParameter = attributes.m_nParameter;
    field.m_nType = attributes.m_nType;
    field.m_nUsage = attributes.m_nUsage;
    fields.push_back(field);
  }
  if (keepOrder) {
    label->m_Fields = std::move(fields);
  } else {
    for (const CField& field : fields) {
      const std::size_t usage = field.m_nUsage;
      if (usage < byUsage.size())
        byUsage.insert(byUsage.begin() + static_cast<std::ptrdiff_t>(usage), &field);
      else {
        byUsage.resize(usage + 1, nullptr);
        byUsage[usage] = &field;
      }
    }
    for (const CField* field : byUsage)
      if (field != nullptr)
        label->m_Fields.push_back(*field);
  }
  bucket[format->m_nNumber] = std::move(label);
}

void RemoveBucketObjects(FormatBucket& bucket)
{
  for (auto& entry : bucket)
    entry.second.reset();
}

void CopyHeader(CLabel* to, const CLabel* from)
{
  if (to == nullptr || from == nullptr)
    return;
  to->m_strDescription = from->m_strDescription;
  to->m_nNumber = from->m_nNumber;
  to->m_rcLabel = from->m_rcLabel;
  to->m_nWidth = from->m_nWidth;
  to->m_nRotation = from->m_nRotation;
  to->m_nHeaderByte = from->m_nHeaderByte;
  to->m_dwHeaderValue1 = from->m_dwHeaderValue1;
  to->m_dwHeaderValue2 = from->m_dwHeaderValue2;
}

void AdjustForLabelErrors(FormatBucket* bucket)
{
  if (bucket == nullptr)
    return;
  for (auto& entry : *bucket) {
    CLabel* label = entry.second.get();
    if (label == nullptr)
      continue;
    std::vector<CField>& fields = label->m_Fields;
    // A line's or box's font byte is its width. A barcode's prints nothing
    // and is kept.
    for (CField& field : fields)
      if ((field.m_nUsage == kUsageBox || field.m_nUsage == kUsageLine) && (field.m_nFont == 0 || field.m_nFont >= 128))
        field.m_nFont = 2;
    // A field wholly outside the label, or too small for its kind, goes;
    // one partly outside is clipped into it. An entry without a usage
    // prints nothing: it keeps its place, so the fields after it keep theirs.
    std::vector<CField> kept;
    kept.reserve(fields.size());
    for (CField& field : fields)
      if (field.m_nUsage == 0 ||
          (lFieldWithinBounds(label->m_rcLabel, &field.m_rcField) && RectWithinMin(field.m_nUsage, &field.m_rcField)))
        kept.push_back(field);
    fields = std::move(kept);
  }
}

} // namespace labelfmt
