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
  m_carried.clear();
  m_padding.clear();
  m_ownOrder = false;
  m_loadedEntries = label.m_Fields.size();

  std::size_t end = label.m_Fields.size();
  while (end > 0 && label.m_Fields[end - 1].m_nUsage == 0)
    --end;
  m_padding.assign(label.m_Fields.begin() + static_cast<std::ptrdiff_t>(end), label.m_Fields.end());

  std::vector<const CField*> kept;
  kept.reserve(end);
  for (std::size_t i = 0; i < end; ++i) {
    const CField& field = label.m_Fields[i];
    const bool unprinted = m_limits.pluTextCount == 1 &&
                           (field.m_nUsage == labelusage::kText2 || field.m_nUsage == labelusage::kText3);
    if (field.m_nUsage == 0 || unprinted)
      m_carried.push_back({i, field});
    else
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
    else
      m_ownOrder = true;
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
  for (const int index : fieldorder::Positions(ObjectUsages(), FieldsKeepOrder()))
    positions.push_back(index >= 0 ? m_objects[static_cast<std::size_t>(index)].get() : nullptr);
  return positions;
}

std::vector<const CDrawObj*> CDesignerFormat::FieldOrder() const
{
  std::vector<const CDrawObj*> order;
  for (const std::size_t index : fieldorder::Order(ObjectUsages(), FieldsKeepOrder()))
    if (m_objects[index])
      order.push_back(m_objects[index].get());
  return order;
}

std::unique_ptr<CLabel> CDesignerFormat::ToLabel() const
{
  auto label = std::make_unique<CLabel>();
  labelfmt::CopyHeader(label.get(), this);
  label->m_dwDesignerValue = m_dwDesignerValue;
  std::vector<CField>& fields = label->m_Fields;
  const std::vector<const CDrawObj*> order = FieldOrder();
  fields.reserve(std::max(order.size() + m_carried.size(), m_loadedEntries));
  for (const CDrawObj* object : order) {
    CField field = object->m_field;
    field.m_rcField = NormaliseForLines(object->m_position, field.m_nUsage == labelusage::kLine);
    fields.push_back(field);
  }
  // An empty entry holds nothing: it gives way when the fields need its room.
  const std::size_t room = std::max(static_cast<std::size_t>(std::max(m_limits.maxLabelFields, 0)), m_loadedEntries);
  const bool roomForEmpty = fields.size() + m_carried.size() <= room;
  for (const CarriedEntry& entry : m_carried) {
    if (entry.field.m_nUsage == 0 && !roomForEmpty)
      continue;
    fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(std::min(entry.index, fields.size())), entry.field);
  }
  // Fields added since take the first places of the padding; the rest keep theirs.
  const std::size_t total = fields.size() + m_padding.size();
  const std::size_t taken = total > m_loadedEntries ? std::min(total - m_loadedEntries, m_padding.size()) : 0;
  fields.insert(fields.end(), m_padding.begin() + static_cast<std::ptrdiff_t>(taken), m_padding.end());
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
