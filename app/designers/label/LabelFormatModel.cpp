// The designer's format and its passage to and from the bucket.
#include "app/designers/label/LabelFormatModel.h"

#include "app/designers/label/DefaultLabelFormats.h"
#include "app/designers/label/FieldOrder.h"
#include "app/designers/label/FieldUsage.h"
#include "convert/label/FormatBucket.h"
#include "core/print/RectHelpers.h"
#include "platform/pressmark/ResolutionFactors.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// A field as the families pad a format with it: nothing to carry.
bool IsPaddingField(const CField& field)
{
  const CField blank;
  return field.m_nUsage == 0 && field.m_nType == 0 && field.m_nRotation == 0 && field.m_nParameter == 0 &&
         field.m_dwReserved == 0 && (field.m_nFont == blank.m_nFont || field.m_nFont == 0) &&
         field.m_rcField == CRect() && field.m_nAttr1 == blank.m_nAttr1 && field.m_nAttr2 == blank.m_nAttr2 &&
         field.m_nAttr3 == blank.m_nAttr3;
}

} // namespace

CDesignerFormat::CDesignerFormat(const LabelDesignLimits& limits, CLabelDoc* doc) : m_pDoc(doc), m_limits(limits)
{
  SetBaseSize();
  m_nRotation = 0;
  m_rcLabel = CRect(0, 0, m_baseWidth, m_baseHeight);
}

CDesignerFormat::CDesignerFormat(const LabelDesignLimits& limits, BYTE number, CLabelDoc* doc, const ObjectMaker& make)
  : CDesignerFormat(limits, doc)
{
  m_nNumber = number;
  using QSPrinterWrapper::SCALEVARIANT;
  const SCALEVARIANT variant = limits.scaleType == 1   ? QSPrinterWrapper::SCALE_HN
                               : limits.scaleType == 2 ? QSPrinterWrapper::SCALE_LK
                                                       : QSPrinterWrapper::SCALE_STANDARD;
  if (const QSPrinterWrapper::ONE_FORMAT_DEF* record = QSPrinterWrapper::DefaultLabelFormat(variant, number))
    LoadDefault(*record, number, make);
}

void CDesignerFormat::LoadDefault(const QSPrinterWrapper::ONE_FORMAT_DEF& record, BYTE number, const ObjectMaker& make)
{
  SetOrientation(record.rotation == 0 || record.rotation == 2 ? record.rotation : 1);
  m_nNumber = number;
  m_strDescription.assign(record.description, strnlen(record.description, sizeof record.description));
  if (record.fields == nullptr)
    return;
  const int count = std::min(m_limits.maxLabelFields, QSPrinterWrapper::kDefaultFormatFields);
  for (int i = 0; i < count; ++i) {
    const QSPrinterWrapper::ONE_FIELD_DEF& row = record.fields[i];
    if (row.usage == 0)
      continue;
    const int shape = static_cast<int>(labelusage::ShapeForUsage(row.usage));
    std::unique_ptr<CDrawObj> object = make ? make(shape) : std::make_unique<CDrawObj>();
    if (!object)
      continue;
    CField& field = object->m_field;
    field.m_nUsage = row.usage;
    field.m_nType = static_cast<BYTE>(row.type);
    field.m_nFont = row.usage == labelusage::kLogo ? BYTE{0} : static_cast<BYTE>(row.font);
    field.m_nRotation = row.rotation;
    field.m_nParameter = row.parameter;
    object->m_position = NormaliseForLines(CRect(row.xLeft, row.yBottom, row.xRight, row.yTop), row.usage == labelusage::kLine);
    m_objects.push_back(std::move(object));
  }
}

void CDesignerFormat::SetBaseSize()
{
  // Dots to 0.1 mm: 448 dots give 597.
  m_baseWidth = static_cast<LONG>(m_limits.headDots) * 4 / 3;
  m_baseHeight = static_cast<LONG>(prResFactor2) * m_limits.maxLabelDots / prResFactor1;
}

void CDesignerFormat::SetOrientation(int orientation)
{
  m_nRotation = static_cast<BYTE>(orientation);
  m_rcLabel = orientation == 1 ? CRect(0, 0, m_baseHeight, m_baseWidth) : CRect(0, 0, m_baseWidth, m_baseHeight);
}

CRect CDesignerFormat::GetExtent() const
{
  return CRect(0, 0, m_rcLabel.Width(), m_rcLabel.Height());
}

void CDesignerFormat::LoadFromLabel(const CLabel& label, const ObjectMaker& make)
{
  labelfmt::CopyHeader(this, &label);
  m_dwDesignerValue = label.m_dwDesignerValue;
  m_nMaxLength = label.m_nMaxLength;

  std::vector<const CField*> kept;
  kept.reserve(label.m_Fields.size());
  for (const CField& field : label.m_Fields) {
    if (IsPaddingField(field))
      continue;
    if (m_limits.pluTextCount == 1 && (field.m_nUsage == labelusage::kText2 || field.m_nUsage == labelusage::kText3))
      continue;
    kept.push_back(&field);
  }

  std::vector<std::size_t> order(kept.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  if (!m_limits.keepFieldOrder) {
    std::vector<BYTE> usages;
    usages.reserve(kept.size());
    for (const CField* field : kept)
      usages.push_back(field->m_nUsage);
    if (std::optional<std::vector<std::size_t>> insertion = fieldorder::InsertionFor(usages))
      order = std::move(*insertion);
  }

  for (const std::size_t i : order) {
    const CField& field = *kept[i];
    const int shape = static_cast<int>(labelusage::ShapeForUsage(field.m_nUsage));
    std::unique_ptr<CDrawObj> object = make ? make(shape) : std::make_unique<CDrawObj>();
    if (!object)
      continue;
    object->m_field = field;
    object->m_position = NormaliseForLines(field.m_rcField, field.m_nUsage == labelusage::kLine);
    m_objects.push_back(std::move(object));
  }
}

std::vector<BYTE> CDesignerFormat::ObjectUsages() const
{
  std::vector<BYTE> usages;
  usages.reserve(m_objects.size());
  for (const std::unique_ptr<CDrawObj>& object : m_objects)
    usages.push_back(object ? object->m_field.m_nUsage : BYTE{0});
  return usages;
}

std::vector<const CDrawObj*> CDesignerFormat::FieldPositions() const
{
  std::vector<const CDrawObj*> positions;
  for (const int index : fieldorder::Positions(ObjectUsages(), m_limits.keepFieldOrder))
    positions.push_back(index >= 0 ? m_objects[static_cast<std::size_t>(index)].get() : nullptr);
  return positions;
}

std::vector<const CDrawObj*> CDesignerFormat::FieldOrder() const
{
  std::vector<const CDrawObj*> order;
  for (const std::size_t index : fieldorder::Order(ObjectUsages(), m_limits.keepFieldOrder))
    if (m_objects[index])
      order.push_back(m_objects[index].get());
  return order;
}

std::unique_ptr<CLabel> CDesignerFormat::ToLabel() const
{
  auto label = std::make_unique<CLabel>();
  labelfmt::CopyHeader(label.get(), this);
  label->m_dwDesignerValue = m_dwDesignerValue;
  const std::vector<const CDrawObj*> order = FieldOrder();
  label->m_Fields.reserve(order.size());
  for (const CDrawObj* object : order) {
    CField field = object->m_field;
    field.m_rcField = NormaliseForLines(object->m_position, field.m_nUsage == labelusage::kLine);
    label->m_Fields.push_back(field);
  }
  return label;
}

void CDesignerFormat::AddToBucket(FormatBucket& bucket) const
{
  bucket[m_nNumber] = ToLabel();
}

FormatBucket FormatsToBucket(const std::vector<CDesignerFormat*>& formats)
{
  FormatBucket bucket;
  for (CDesignerFormat* format : formats) {
    if (format == nullptr)
      continue;
    format->AddToBucket(bucket);
    format->m_changed = 0;
  }
  return bucket;
}
