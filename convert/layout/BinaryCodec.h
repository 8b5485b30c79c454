// The binary form of a layout: the record of a database row or host command,
// multi-byte numbers in the record's byte order ('N' big-endian, any other
// letter little-endian, unless a field fixes its own), bit fields in their
// storage units. See RecordLayout.h for the tables.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"

#include <span>
#include <vector>

namespace reclayout {

constexpr bool IsBigEndianLetter(char order)
{
  return order == 'N';
}

// Writes the fields of a generation into out (bytes no field covers are left
// as they are). False, and out untouched, when out is shorter than the record.
TZ418CNV_EXPORT bool PackRecord(const Layout& layout, const void* values, std::size_t valuesSize, int generation,
                                char order, std::span<BYTE> out);
// The record of a generation: RecordSize bytes, zero where no field is.
TZ418CNV_EXPORT std::vector<BYTE> PackRecord(const Layout& layout, const void* values, std::size_t valuesSize,
                                             int generation, char order);
// Takes the fields of a generation from a record. A record shorter than the
// generation's is refused: false, and the values are not touched. Longer
// records are accepted (the rest is not looked at). Texts end at their first
// NUL and keep their own.
TZ418CNV_EXPORT bool UnpackRecord(const Layout& layout, std::span<const BYTE> in, void* values,
                                  std::size_t valuesSize, int generation, char order);
// Reverses, in place, the byte order of every multi-byte number that follows
// the record's order (each storage unit once): turns a record between 'N' and
// little-endian. False, and nothing changed, when the record is short.
TZ418CNV_EXPORT bool ReverseRecordByteOrder(const Layout& layout, std::span<BYTE> record, int generation);

template <class Values>
bool PackRecord(const Layout& layout, const Values& values, int generation, char order, std::span<BYTE> out)
{
  return PackRecord(layout, &values, sizeof values, generation, order, out);
}
template <class Values>
std::vector<BYTE> PackRecord(const Layout& layout, const Values& values, int generation, char order)
{
  return PackRecord(layout, &values, sizeof values, generation, order);
}
template <class Values>
bool UnpackRecord(const Layout& layout, std::span<const BYTE> in, Values& values, int generation, char order)
{
  return UnpackRecord(layout, in, &values, sizeof values, generation, order);
}

} // namespace reclayout
