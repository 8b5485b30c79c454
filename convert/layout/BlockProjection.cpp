/*
 * Works out what a record's values would be after being written to a block and read back, without
 * making the block. The constructor flattens a layout's fields for one generation into a list of
 * parts with offsets from the start of the record, and Project walks that list from one set of
 * values to another. Small numbers are copied directly and others go through DecimalThroughBlock.
 * Layouts whose field lengths vary cannot be flattened; Project then returns false, as it does for
 * text or raw bytes that hold a framing control.
 */
#include "convert/layout/BlockProjection.h"

#include "convert/layout/BlockCodec.h"
#include "convert/layout/LayoutPlans.h"
#include "convert/layout/LayoutValue.h"
#include "core/datafile/DCUFraming.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace reclayout {

namespace {

using detail::LoadNumber;
using detail::StoreNumber;

constexpr ULONGLONG PowerOfTen(std::size_t n)
{
  ULONGLONG value = 1;
  for (std::size_t i = 0; i < n; ++i)
    value *= 10;
  return value;
}

// Below this a number of width characters comes back as written whatever the
// formatter's type for the width (16, 32 or 64 bits, signed or not): it has
// a digit to spare and no sign. Others take the formatter and the reader.
constexpr ULONGLONG PlainBound(std::size_t width)
{
  // Width 0 would wrap in width - 1, and above 20 the power of ten no longer fits 64 bits. A bound
  // of 0 sends every number through the formatter.
  if (width == 0 || width > 20)
    return 0;
  // Width 5 gives 10000, the smaller of 10^4 and 2^15. Width 6 gives 32768, because there 10^5 is
  // above the type's limit.
  const ULONGLONG digits = PowerOfTen(width - 1);
  const ULONGLONG type = width <= 6 ? (1ULL << 15) : width <= 11 ? (1ULL << 31) : (1ULL << 63);
  return digits < type ? digits : type;
}

bool RefusedByFraming(const BYTE* bytes, std::size_t n)
{
  for (std::size_t i = 0; i < n; ++i)
    if (dcu::IsFrameControl(bytes[i]))
      return true;
  return false;
}

// Also the size of the buffer in Project. Flatten refuses longer parts, so Project can fill it
// without a check of its own.
constexpr std::size_t kLongestPlace = 256;

// The parts of a layout's form in generation at base, in the order written.
bool Flatten(const Layout& layout, int generation, bool numeric, std::size_t base,
             std::vector<BlockProjection::Part>& parts)
{
  if (layout.counted)
    return false;
  for (const FieldDef& field : layout.fields) {
    // Gaps belong to no member, so a round trip changes nothing in the values for them.
    if (!detail::InForm(field, detail::Form::Block, generation) || field.IsGap())
      continue;
    if (field.extent != Extent::Fixed)
      return false;
    const BlockSpec& block = field.block;
    for (std::size_t i = 0; i < field.value.count; ++i) {
      ValueRef element = field.value;
      // Offsets are made absolute here: with base 16, field offset 4 and size 2, the second
      // element lies at 22. Project then needs no knowledge of nesting.
      element.offset = base + field.value.offset + i * field.value.size;
      element.count = 1;
      switch (block.encoding) {
      case BlockEncoding::None:
        break;
      case BlockEncoding::Decimal:
        // Passing all ones through HeldNumber gives the mask of the bits this field keeps, so
        // Project can apply it with a plain and.
        parts.push_back({block.encoding, element, block.width, HeldNumber(field, ~0ULL), PlainBound(block.width)});
        break;
      case BlockEncoding::Raw:
      case BlockEncoding::ByteDigits: {
        const std::size_t n = block.encoding == BlockEncoding::Raw ? block.width : block.width / 3;
        if (n > kLongestPlace || (numeric && block.encoding == BlockEncoding::Raw))
          return false;
        parts.push_back({block.encoding, element, n, ~0ULL, 0});
        break;
      }
      case BlockEncoding::Text:
        if (numeric)
          return false;
        // The width stays 0 because a text's length is known only from the values, and Project
        // measures it then.
        parts.push_back({block.encoding, element, 0, ~0ULL, 0});
        break;
      case BlockEncoding::Nested:
        // The element's offset becomes the base for the nested fields, whose parts join the same
        // list in written order.
        if (!field.nested || !Flatten(*field.nested, generation, numeric, element.offset, parts))
          return false;
        break;
      }
    }
  }
  return true;
}

} // namespace

// Only the layout's address is kept, so the layout must outlive the projection.
BlockProjection::BlockProjection(const Layout& layout, int generation, bool numericBlock) : m_layout(&layout)
{
  // A failed Flatten can leave some parts in the list, so m_usable has to be asked before the list
  // is relied on.
  m_usable = Flatten(layout, generation, numericBlock, 0, m_parts);
  for (const Part& part : m_parts) {
    switch (part.encoding) {
    // The sum is an upper figure for the listed parts. A Decimal of width 5 adds 5, 4 Raw bytes
    // add 8, 4 ByteDigits bytes add 12, and a Text in a member of 10 adds 21.
    case BlockEncoding::Decimal: m_mostWeight += part.width; break;
    case BlockEncoding::Raw: m_mostWeight += 2 * part.width; break;
    case BlockEncoding::ByteDigits: m_mostWeight += 3 * part.width; break;
    case BlockEncoding::Text: m_mostWeight += 2 * part.value.size + 1; break;
    default: break;
    }
  }
}

bool BlockProjection::Leads(const BlockProjection& other) const
{
  // The count is compared first because std::equal below reads as many parts from other as this
  // one has. Layouts are matched by address, so an equal copy of a table does not count as the
  // same.
  if (!m_usable || !other.m_usable || m_layout != other.m_layout || m_parts.size() > other.m_parts.size())
    return false;
  // True when these parts are the first ones of other, in the same order. The plain bound is left
  // out, since it follows from the encoding and width.
  return std::equal(m_parts.begin(), m_parts.end(), other.m_parts.begin(), [](const Part& a, const Part& b) {
    return a.encoding == b.encoding && a.value.offset == b.value.offset && a.value.size == b.value.size &&
           a.value.type == b.value.type && a.width == b.width && a.held == b.held;
  });
}

bool BlockProjection::Project(const void* from, void* to, std::size_t valuesSize) const
{
  // Checked before m_usable, so a wrong size is treated alike for every layout.
  CheckValuesSize(*m_layout, valuesSize);
  if (!m_usable)
    return false;
  const auto* in = static_cast<const BYTE*>(from);
  auto* out = static_cast<BYTE*>(to);
  // Each Raw or digit part fills its width of the place before it is read.
  std::array<BYTE, kLongestPlace> place;
  for (const Part& part : m_parts) {
    const BYTE* source = in + part.value.offset;
    BYTE* target = out + part.value.offset;
    switch (part.encoding) {
    case BlockEncoding::Decimal: {
      // The row's bits, as its writer and reader keep them.
      const ULONGLONG written = LoadNumber(source, part.value.type) & part.held;
      // In a field of width 5, 1234 is below the bound of 10000 and is copied; 12345 is formatted
      // and read back.
      const ULONGLONG read =
        written < part.plainBelow ? written : DecimalThroughBlock(written, part.width, part.value.type);
      StoreNumber(target, part.value.type, read & part.held);
      break;
    }
    case BlockEncoding::Raw:
    case BlockEncoding::ByteDigits:
      detail::PlaceBytes(source, part.value, place.data(), part.width, part.width);
      // Only Raw bytes are tested, because ByteDigits go into a block as digits. A refusal here or
      // for a text can leave earlier parts already stored in to, so its values mean nothing after
      // false.
      if (part.encoding == BlockEncoding::Raw && RefusedByFraming(place.data(), part.width))
        return false;
      detail::TakeBytes(target, part.value, place.data(), part.width);
      break;
    case BlockEncoding::Text: {
      const std::size_t n = detail::TextLength(source, part.value.size);
      if (RefusedByFraming(source, n))
        return false;
      // Goes through TakeBytes, as a text read from a block does, so the target is filled by the
      // same rule.
      detail::TakeBytes(target, part.value, source, n);
      break;
    }
    default:
      break;
    }
  }
  return true;
}

bool ProjectBlock(const Layout& layout, const void* from, void* to, std::size_t valuesSize, int generation,
                  bool numericBlock)
{
  // Flattens the layout anew on each call; Shared avoids that for repeated use.
  return BlockProjection(layout, generation, numericBlock).Project(from, to, valuesSize);
}

namespace {

// The kept projections of data blocks and of numeric ones, apart.
template <bool Numeric>
struct KeptProjection : BlockProjection {
  // KeptPlan is given no numeric flag, so the flag is made part of the type: the two kinds differ
  // in which layouts they accept and must not stand in for each other.
  KeptProjection(const Layout& layout, int generation) : BlockProjection(layout, generation, Numeric) {}
};

} // namespace

// Turns the run-time flag into one of the two types. The lambda builds the projection for
// KeptPlan, and the caller gets a reference to the kept object, not a copy.
const BlockProjection& BlockProjection::Shared(const Layout& layout, int generation, bool numericBlock)
{
  if (numericBlock)
    return detail::KeptPlan<KeptProjection<true>>(
      layout, generation, [](const Layout& l, int g) { return KeptProjection<true>(l, g); });
  return detail::KeptPlan<KeptProjection<false>>(
    layout, generation, [](const Layout& l, int g) { return KeptProjection<false>(l, g); });
}

} // namespace reclayout
