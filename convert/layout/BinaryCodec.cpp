// One codec for the binary form of every layout.
#include "convert/layout/BinaryCodec.h"

#include "convert/layout/LayoutValue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace reclayout {

namespace {

using detail::ElementAt;
using detail::LoadNumber;
using detail::StoreNumber;

bool BigEndian(const BinarySpec& spec, char order)
{
  switch (spec.order) {
  case ByteOrder::Little:
    return false;
  case ByteOrder::Big:
    return true;
  case ByteOrder::Record:
    break;
  }
  return IsBigEndianLetter(order);
}

ULONGLONG ReadUnit(const BYTE* at, std::size_t width, bool big)
{
  ULONGLONG value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const BYTE b = big ? at[i] : at[width - 1 - i];
    value = (value << 8) | b;
  }
  return value;
}

void WriteUnit(BYTE* at, std::size_t width, ULONGLONG value, bool big)
{
  for (std::size_t i = 0; i < width; ++i) {
    const auto b = static_cast<BYTE>(value >> (8 * i));
    if (big)
      at[width - 1 - i] = b;
    else
      at[i] = b;
  }
}

ULONGLONG BitMask(unsigned count)
{
  return count >= 64 ? ~ULONGLONG{0} : (ULONGLONG{1} << count) - 1;
}

struct Placed {
  const FieldDef& field;
  std::size_t width;
  std::size_t stride;
};

Placed Place(const FieldDef& field, int generation)
{
  const std::size_t width = detail::BinaryElementWidth(field, generation);
  return {field, width, field.binary.stride ? field.binary.stride : width};
}

// Whether every field of the generation lies within size bytes.
bool Fits(const Layout& layout, std::size_t base, std::size_t size, int generation)
{
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation) || !field.binary.present)
      continue;
    const Placed p = Place(field, generation);
    for (std::size_t i = 0; i < field.value.count; ++i) {
      const std::size_t at = base + field.binary.offset + i * p.stride;
      if (at + p.width > size)
        return false;
      if (field.value.type == ValueType::Nested && !Fits(*field.nested, at, size, generation))
        return false;
    }
  }
  return true;
}

void PackFields(const Layout& layout, const void* values, int generation, char order, BYTE* record)
{
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation) || !field.binary.present)
      continue;
    const Placed p = Place(field, generation);
    const bool big = BigEndian(field.binary, order);
    for (std::size_t i = 0; i < field.value.count; ++i) {
      const BYTE* value = ElementAt(values, field.value, i);
      BYTE* at = record + field.binary.offset + i * p.stride;
      switch (field.value.type) {
      case ValueType::Text:
        // The place keeps a terminating NUL.
        detail::PlaceBytes(value, field.value, at, p.width, p.width > 0 ? p.width - 1 : 0);
        break;
      case ValueType::Bytes:
        detail::PlaceBytes(value, field.value, at, p.width, p.width);
        break;
      case ValueType::Nested:
        PackFields(*field.nested, value, generation, order, at);
        break;
      default: {
        const ULONGLONG bits = LoadNumber(value, field.value.type);
        if (field.binary.bitCount == 0) {
          WriteUnit(at, p.width, bits, big);
        } else {
          const ULONGLONG mask = BitMask(field.binary.bitCount) << field.binary.bitShift;
          const ULONGLONG unit = ReadUnit(at, p.width, big);
          WriteUnit(at, p.width, (unit & ~mask) | ((bits << field.binary.bitShift) & mask), big);
        }
        break;
      }
      }
    }
  }
}

void UnpackFields(const Layout& layout, const BYTE* record, void* values, int generation, char order)
{
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation) || !field.binary.present)
      continue;
    const Placed p = Place(field, generation);
    const bool big = BigEndian(field.binary, order);
    for (std::size_t i = 0; i < field.value.count; ++i) {
      BYTE* value = ElementAt(values, field.value, i);
      const BYTE* at = record + field.binary.offset + i * p.stride;
      switch (field.value.type) {
      case ValueType::Text:
      case ValueType::Bytes:
        detail::TakeBytes(value, field.value, at, p.width);
        break;
      case ValueType::Nested:
        UnpackFields(*field.nested, at, value, generation, order);
        break;
      default: {
        ULONGLONG bits = ReadUnit(at, p.width, big);
        unsigned bitCount = static_cast<unsigned>(p.width * 8);
        if (field.binary.bitCount != 0) {
          bitCount = field.binary.bitCount;
          bits = (bits >> field.binary.bitShift) & BitMask(bitCount);
        }
        if (IsSigned(field.value.type))
          bits = detail::SignExtend(bits, bitCount);
        StoreNumber(value, field.value.type, bits);
        break;
      }
      }
    }
  }
}

void CollectUnits(const Layout& layout, std::size_t base, int generation,
                  std::vector<std::pair<std::size_t, std::size_t>>& units)
{
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation) || !field.binary.present || field.binary.order != ByteOrder::Record)
      continue;
    const Placed p = Place(field, generation);
    for (std::size_t i = 0; i < field.value.count; ++i) {
      const std::size_t at = base + field.binary.offset + i * p.stride;
      if (field.value.type == ValueType::Nested)
        CollectUnits(*field.nested, at, generation, units);
      else if (IsNumber(field.value.type) && p.width > 1)
        units.emplace_back(at, p.width);
    }
  }
}

} // namespace

bool PackRecord(const Layout& layout, const void* values, std::size_t valuesSize, int generation, char order,
                std::span<BYTE> out)
{
  CheckValuesSize(layout, valuesSize);
  const std::size_t size = RecordSize(layout, generation);
  if (out.size() < size || !Fits(layout, 0, size, generation))
    return false;
  PackFields(layout, values, generation, order, out.data());
  return true;
}

std::vector<BYTE> PackRecord(const Layout& layout, const void* values, std::size_t valuesSize, int generation,
                             char order)
{
  std::vector<BYTE> record(RecordSize(layout, generation), 0);
  if (!PackRecord(layout, values, valuesSize, generation, order, record))
    throw std::logic_error(std::string("layout with fields beyond its record: ") + layout.name);
  return record;
}

bool UnpackRecord(const Layout& layout, std::span<const BYTE> in, void* values, std::size_t valuesSize,
                  int generation, char order)
{
  CheckValuesSize(layout, valuesSize);
  const std::size_t size = RecordSize(layout, generation);
  if (in.size() < size || !Fits(layout, 0, in.size(), generation))
    return false;
  UnpackFields(layout, in.data(), values, generation, order);
  return true;
}

bool ReverseRecordByteOrder(const Layout& layout, std::span<BYTE> record, int generation)
{
  if (record.size() < RecordSize(layout, generation) || !Fits(layout, 0, record.size(), generation))
    return false;
  std::vector<std::pair<std::size_t, std::size_t>> units;
  CollectUnits(layout, 0, generation, units);
  std::sort(units.begin(), units.end());
  units.erase(std::unique(units.begin(), units.end()), units.end());
  for (const auto& [at, width] : units)
    std::reverse(record.begin() + static_cast<std::ptrdiff_t>(at),
                 record.begin() + static_cast<std::ptrdiff_t>(at + width));
  return true;
}

} // namespace reclayout
