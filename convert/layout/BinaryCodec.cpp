// One codec for the binary form of every layout.
#include "convert/layout/BinaryCodec.h"

#include "convert/layout/LayoutPlans.h"
#include "convert/layout/LayoutValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace reclayout {

namespace {

using detail::ElementAt;
using detail::Form;
using detail::LoadNumber;
using detail::StoreNumber;

using Units = std::vector<std::pair<std::size_t, std::size_t>>;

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

// Where a packer writes: out (null: nowhere) up to capacity bytes. A place
// beyond the capacity is not written; the end the packer returns tells how
// far the record reaches.
struct Output {
  BYTE* out;
  std::size_t capacity;

  BYTE* At(std::size_t pos, std::size_t width) const
  {
    return out && pos <= capacity && width <= capacity - pos ? out + pos : nullptr;
  }
};

// A bit field's storage unit: the one of the bit field before when it shares
// it, else a new one at `at`, which moves past it. True for a new unit.
bool TakeBitUnit(const FieldDef*& before, const FieldDef& field, int generation, std::size_t width, std::size_t& at,
                 std::size_t& unitAt)
{
  const bool fresh = !detail::SharesUnit(before, field, generation);
  if (fresh) {
    unitAt = at;
    at += width;
  }
  before = &field;
  return fresh;
}

// Writes the fields of a generation from at where they fit the output;
// returns their end.
std::size_t PackFields(const Layout& layout, const void* values, int generation, char order, const Output& o,
                       std::size_t at)
{
  const bool counted = detail::HasCountedRows(layout);
  const FieldDef* before = nullptr;
  std::size_t unitAt = 0;
  for (const FieldDef& field : layout.fields) {
    if (!detail::InForm(field, Form::Binary, generation))
      continue;
    const std::size_t width = detail::BinaryElementWidth(field, generation);
    const bool big = BigEndian(field.binary, order);
    if (detail::IsBitField(field)) {
      TakeBitUnit(before, field, generation, width, at, unitAt);
      BYTE* unitOut = o.At(unitAt, width);
      if (unitOut && !field.IsGap()) {
        const ULONGLONG bits = LoadNumber(ElementAt(values, field.value, 0), field.value.type);
        const ULONGLONG mask = BitMask(field.binary.bitCount) << field.binary.bitShift;
        const ULONGLONG unit = ReadUnit(unitOut, width, big);
        WriteUnit(unitOut, width, (unit & ~mask) | ((bits << field.binary.bitShift) & mask), big);
      }
      continue;
    }
    before = &field;
    if (field.IsGap()) {
      at += width;
      continue;
    }
    if (field.extent != Extent::Fixed && detail::CountsCharacters(field)) {
      const std::size_t n = detail::WrittenCharacters(layout, field, values, generation, Form::Binary);
      if (BYTE* place = o.At(at, n))
        detail::PlaceBytes(ElementAt(values, field.value, 0), field.value, place, n, n);
      at += n;
      continue;
    }
    const std::size_t elements =
      counted ? detail::WrittenElements(layout, field, values, generation, Form::Binary) : field.value.count;
    const std::size_t stride = field.binary.stride;
    std::size_t running = at;
    for (std::size_t i = 0; i < elements; ++i) {
      const BYTE* value = ElementAt(values, field.value, i);
      const std::size_t pos = stride ? at + i * stride : running;
      switch (field.value.type) {
      case ValueType::Text:
        if (field.binary.terminated) {
          const std::size_t length = detail::TextLength(value, field.value.size);
          if (BYTE* place = o.At(pos, length + 1)) {
            std::memcpy(place, value, length);
            place[length] = 0;
          }
          running = pos + length + 1;
        } else {
          // The place keeps a terminating NUL.
          if (BYTE* place = o.At(pos, width))
            detail::PlaceBytes(value, field.value, place, width, width > 0 ? width - 1 : 0);
          running = pos + width;
        }
        break;
      case ValueType::Bytes:
        if (BYTE* place = o.At(pos, width))
          detail::PlaceBytes(value, field.value, place, width, width);
        running = pos + width;
        break;
      case ValueType::Nested:
        running = std::max(PackFields(*field.nested, value, generation, order, o, pos),
                           pos + RecordSize(*field.nested, generation));
        break;
      case ValueType::Gap:
        break;
      default:
        if (BYTE* place = o.At(pos, width))
          WriteUnit(place, width,
                    counted ? detail::WrittenNumber(layout, field, value, values, generation, Form::Binary)
                            : LoadNumber(value, field.value.type),
                    big);
        running = pos + width;
        break;
      }
    }
    if (elements > 0)
      at = stride ? at + stride * (elements - 1) + width : running;
  }
  return at;
}

// The end of a record of values written from start: the record's size, or
// the end of its fields where that lies beyond.
std::size_t RecordEnd(const Layout& layout, const void* values, int generation, std::size_t start)
{
  const std::size_t end = PackFields(layout, values, generation, '\0', Output{nullptr, 0}, start);
  return std::max(end, start + RecordSize(layout, generation));
}

struct ReadContext {
  const BYTE* in;
  std::size_t size;
  int generation;
  char order;
  Units* units; // collects the storage units that follow the record's order
};

// Reads the fields of a generation at `at` into values and moves `at` past
// them; false when the bytes end first (values may then be partly written).
bool UnpackFields(const ReadContext& c, const Layout& layout, std::size_t& at, void* values)
{
  const FieldDef* before = nullptr;
  std::size_t unitAt = 0;
  for (const FieldDef& field : layout.fields) {
    if (!detail::InForm(field, Form::Binary, c.generation))
      continue;
    const std::size_t width = detail::BinaryElementWidth(field, c.generation);
    const bool big = BigEndian(field.binary, c.order);
    const bool follows = field.binary.order == ByteOrder::Record;
    if (detail::IsBitField(field)) {
      if (!detail::SharesUnit(before, field, c.generation)) {
        if (c.size - at < width)
          return false;
        unitAt = at;
        at += width;
        if (c.units && follows && width > 1)
          c.units->emplace_back(unitAt, width);
      }
      before = &field;
      if (!field.IsGap()) {
        ULONGLONG bits = (ReadUnit(c.in + unitAt, width, big) >> field.binary.bitShift) & BitMask(field.binary.bitCount);
        if (IsSigned(field.value.type))
          bits = detail::SignExtend(bits, field.binary.bitCount);
        StoreNumber(ElementAt(values, field.value, 0), field.value.type, bits);
      }
      continue;
    }
    before = &field;
    if (field.IsGap()) {
      if (c.size - at < width)
        return false;
      at += width;
      continue;
    }
    // A count read before it: the elements of an array, the bytes of a text.
    std::size_t elements = field.value.count;
    ULONGLONG counted = 0;
    if (field.extent == Extent::CountFrom) {
      const FieldDef* source = detail::CountSource(layout, field, c.generation, Form::Binary);
      if (!source)
        return false;
      counted = LoadNumber(ElementAt(values, source->value, 0), source->value.type);
      if (IsSigned(source->value.type) && static_cast<LONGLONG>(counted) < 0)
        counted = 0;
      if (!detail::CountsCharacters(field)) {
        if (counted > field.value.count)
          return false;
        elements = static_cast<std::size_t>(counted);
      }
    }
    if (field.extent != Extent::Fixed && detail::CountsCharacters(field)) {
      const std::size_t left = c.size - at;
      if (field.extent == Extent::CountFrom && counted > left)
        return false;
      const std::size_t n = field.extent == Extent::ToEnd ? left : static_cast<std::size_t>(counted);
      detail::TakeBytes(ElementAt(values, field.value, 0), field.value, c.in + at, n);
      at += n;
      continue;
    }
    const std::size_t stride = field.binary.stride;
    std::size_t running = at;
    for (std::size_t i = 0; i < elements; ++i) {
      BYTE* value = ElementAt(values, field.value, i);
      std::size_t pos = stride ? at + i * stride : running;
      if (pos > c.size)
        return false;
      const std::size_t left = c.size - pos;
      switch (field.value.type) {
      case ValueType::Text:
        if (field.binary.terminated) {
          const void* nul = std::memchr(c.in + pos, 0, left);
          if (!nul)
            return false;
          const auto length = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - (c.in + pos));
          detail::TakeBytes(value, field.value, c.in + pos, length);
          running = pos + length + 1;
          break;
        }
        [[fallthrough]];
      case ValueType::Bytes:
        if (left < width)
          return false;
        detail::TakeBytes(value, field.value, c.in + pos, width);
        running = pos + width;
        break;
      case ValueType::Nested: {
        if (left < RecordSize(*field.nested, c.generation))
          return false;
        std::size_t end = pos;
        if (!UnpackFields(c, *field.nested, end, value))
          return false;
        running = std::max(end, pos + RecordSize(*field.nested, c.generation));
        break;
      }
      case ValueType::Gap:
        break;
      default: {
        if (left < width)
          return false;
        ULONGLONG bits = ReadUnit(c.in + pos, width, big);
        if (IsSigned(field.value.type))
          bits = detail::SignExtend(bits, static_cast<unsigned>(width * 8));
        StoreNumber(value, field.value.type, bits);
        if (c.units && follows && width > 1)
          c.units->emplace_back(pos, width);
        running = pos + width;
        break;
      }
      }
    }
    if (elements > 0) {
      const std::size_t end = stride ? at + stride * (elements - 1) + width : running;
      if (end > c.size)
        return false;
      at = end;
    }
  }
  return true;
}

// A record whose every field has a fixed place (no counts, no text running
// to a NUL or to the end): its fields flattened once into the places they
// take, nested records and all, for the many records of a table.
struct FixedOp {
  // Copy: numbers whose member is as wide as their place, count of them side
  // by side in both.
  enum class Kind : BYTE { Number, Bits, Bytes, Copy };
  Kind kind = Kind::Number;
  ValueType type = ValueType::U8;
  ByteOrder order = ByteOrder::Record;
  BYTE shift = 0;
  BYTE bits = 0;
  std::size_t value = 0; // the member element's offset in the values
  ValueRef ref;          // Bytes: the member element
  std::size_t pos = 0;   // in the record
  std::size_t width = 0;
  std::size_t count = 1;
};

struct FixedPlan {
  bool fixed = true;
  std::size_t size = 0; // RecordSize
  std::size_t end = 0;  // where the fields end
  std::size_t need = 0; // the bytes a read needs
  std::vector<FixedOp> ops;
};

// The fields of a generation from place at and values offset base: false
// when one has no fixed place. at becomes their end.
bool FlattenFixed(const Layout& layout, int generation, std::size_t base, std::size_t& at, FixedPlan& plan)
{
  if (detail::HasCountedRows(layout))
    return false;
  const FieldDef* before = nullptr;
  std::size_t unitAt = 0;
  for (const FieldDef& field : layout.fields) {
    if (!detail::InForm(field, Form::Binary, generation))
      continue;
    const std::size_t width = detail::BinaryElementWidth(field, generation);
    if (detail::IsBitField(field)) {
      if (TakeBitUnit(before, field, generation, width, at, unitAt))
        plan.need = std::max(plan.need, at);
      if (!field.IsGap())
        plan.ops.push_back({FixedOp::Kind::Bits, field.value.type, field.binary.order, field.binary.bitShift,
                            field.binary.bitCount, base + field.value.offset, field.value, unitAt, width});
      continue;
    }
    before = &field;
    if (field.IsGap()) {
      at += width;
      plan.need = std::max(plan.need, at);
      continue;
    }
    if (field.extent != Extent::Fixed || (field.value.type == ValueType::Text && field.binary.terminated))
      return false;
    const std::size_t stride = field.binary.stride;
    std::size_t running = at;
    for (std::size_t i = 0; i < field.value.count; ++i) {
      const std::size_t pos = stride ? at + i * stride : running;
      const std::size_t value = base + field.value.offset + i * field.value.size;
      switch (field.value.type) {
      case ValueType::Text:
      case ValueType::Bytes: {
        ValueRef element = field.value;
        element.count = 1;
        plan.ops.push_back({FixedOp::Kind::Bytes, field.value.type, field.binary.order, 0, 0, value, element, pos, width});
        running = pos + width;
        break;
      }
      case ValueType::Nested: {
        const std::size_t size = RecordSize(*field.nested, generation);
        std::size_t end = pos;
        if (!FlattenFixed(*field.nested, generation, value, end, plan))
          return false;
        running = std::max(end, pos + size);
        plan.need = std::max(plan.need, pos + size);
        break;
      }
      case ValueType::Gap:
        break;
      default:
        plan.ops.push_back({FixedOp::Kind::Number, field.value.type, field.binary.order, 0, 0, value, field.value, pos,
                            width});
        running = pos + width;
        break;
      }
      plan.need = std::max(plan.need, running);
    }
    if (field.value.count > 0)
      at = stride ? at + stride * (field.value.count - 1) + width : running;
    plan.need = std::max(plan.need, at);
  }
  return true;
}

// A number as wide as its member is its bytes in the record's order, so it
// is copied (turned where that order is not the machine's); neighbours in
// both the record and the values go as one run (an array, a table of
// nested records).
std::vector<FixedOp> CopiesJoined(const std::vector<FixedOp>& ops)
{
  std::vector<FixedOp> joined;
  joined.reserve(ops.size());
  for (FixedOp op : ops) {
    if (op.kind == FixedOp::Kind::Number && op.width == NumberSize(op.type))
      op.kind = FixedOp::Kind::Copy;
    if (!joined.empty() && op.kind == FixedOp::Kind::Copy) {
      FixedOp& last = joined.back();
      const std::size_t span = last.width * last.count;
      if (last.kind == FixedOp::Kind::Copy && last.width == op.width && last.order == op.order &&
          last.pos + span == op.pos && last.value + span == op.value) {
        ++last.count;
        continue;
      }
    }
    joined.push_back(op);
  }
  return joined;
}

FixedPlan MakeFixedPlan(const Layout& layout, int generation)
{
  FixedPlan plan;
  plan.size = RecordSize(layout, generation);
  std::size_t at = 0;
  plan.fixed = FlattenFixed(layout, generation, 0, at, plan);
  plan.end = at;
  if (plan.fixed)
    plan.ops = CopiesJoined(plan.ops);
  else
    plan.ops.clear();
  return plan;
}

template <class Unit, Unit (*Turn)(Unit)>
void TurnUnits(BYTE* to, const BYTE* from, std::size_t count)
{
  for (std::size_t i = 0; i < count; ++i) {
    Unit unit;
    std::memcpy(&unit, from + i * sizeof unit, sizeof unit);
    unit = Turn(unit);
    std::memcpy(to + i * sizeof unit, &unit, sizeof unit);
  }
}

// Written out so that any compiler makes one instruction of each.
std::uint16_t Turn16(std::uint16_t v)
{
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}
std::uint32_t Turn32(std::uint32_t v)
{
  return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
}
std::uint64_t Turn64(std::uint64_t v)
{
  return (std::uint64_t{Turn32(static_cast<std::uint32_t>(v))} << 32) | Turn32(static_cast<std::uint32_t>(v >> 32));
}

// count numbers of width bytes from one side to the other; turn: each
// number's bytes the other way round.
void CopyUnits(BYTE* to, const BYTE* from, std::size_t width, std::size_t count, bool turn)
{
  if (!turn || width == 1) {
    std::memcpy(to, from, width * count);
    return;
  }
  switch (width) {
  case 2: TurnUnits<std::uint16_t, Turn16>(to, from, count); break;
  case 4: TurnUnits<std::uint32_t, Turn32>(to, from, count); break;
  case 8: TurnUnits<std::uint64_t, Turn64>(to, from, count); break;
  default:
    for (std::size_t i = 0; i < count; ++i)
      std::reverse_copy(from + i * width, from + (i + 1) * width, to + i * width);
    break;
  }
}

// Whether a number in the byte order big is the other way round from the
// machine's own.
bool Turned(bool big)
{
  return big != (std::endian::native == std::endian::big);
}

const FixedPlan& FixedPlanOf(const Layout& layout, int generation)
{
  return detail::KeptPlan<FixedPlan>(layout, generation, MakeFixedPlan);
}

void UnpackFixed(const FixedPlan& plan, const BYTE* in, char order, void* values)
{
  auto* out = static_cast<BYTE*>(values);
  for (const FixedOp& op : plan.ops) {
    const bool big = op.order == ByteOrder::Record ? IsBigEndianLetter(order) : op.order == ByteOrder::Big;
    switch (op.kind) {
    case FixedOp::Kind::Number: {
      ULONGLONG bits = ReadUnit(in + op.pos, op.width, big);
      if (IsSigned(op.type))
        bits = detail::SignExtend(bits, static_cast<unsigned>(op.width * 8));
      StoreNumber(out + op.value, op.type, bits);
      break;
    }
    case FixedOp::Kind::Bits: {
      ULONGLONG bits = (ReadUnit(in + op.pos, op.width, big) >> op.shift) & BitMask(op.bits);
      if (IsSigned(op.type))
        bits = detail::SignExtend(bits, op.bits);
      StoreNumber(out + op.value, op.type, bits);
      break;
    }
    case FixedOp::Kind::Bytes:
      detail::TakeBytes(out + op.value, op.ref, in + op.pos, op.width);
      break;
    case FixedOp::Kind::Copy:
      CopyUnits(out + op.value, in + op.pos, op.width, op.count, Turned(big));
      break;
    }
  }
}

void PackFixed(const FixedPlan& plan, const void* values, char order, BYTE* out)
{
  const auto* in = static_cast<const BYTE*>(values);
  for (const FixedOp& op : plan.ops) {
    const bool big = op.order == ByteOrder::Record ? IsBigEndianLetter(order) : op.order == ByteOrder::Big;
    switch (op.kind) {
    case FixedOp::Kind::Number:
      WriteUnit(out + op.pos, op.width, LoadNumber(in + op.value, op.type), big);
      break;
    case FixedOp::Kind::Bits: {
      const ULONGLONG bits = LoadNumber(in + op.value, op.type);
      const ULONGLONG mask = BitMask(op.bits) << op.shift;
      const ULONGLONG unit = ReadUnit(out + op.pos, op.width, big);
      WriteUnit(out + op.pos, op.width, (unit & ~mask) | ((bits << op.shift) & mask), big);
      break;
    }
    case FixedOp::Kind::Bytes:
      // A text's place keeps a terminating NUL.
      detail::PlaceBytes(in + op.value, op.ref, out + op.pos, op.width,
                         op.type == ValueType::Text ? (op.width > 0 ? op.width - 1 : 0) : op.width);
      break;
    case FixedOp::Kind::Copy:
      CopyUnits(out + op.pos, in + op.value, op.width, op.count, Turned(big));
      break;
    }
  }
}

// Whether a record packed from some values reads back as they are, worked
// out once for a layout and generation: the numbers narrower than their
// members and the bit fields to look at, and the members a read sets.
// Usable only where every field has a fixed place of its own, in the record
// and in the values.
struct ComeBackPlan {
  bool usable = false;
  // A text comes back when its characters fit before the NUL its place keeps
  // and its member holds zeros after them, as a read leaves it.
  struct TextFit {
    std::size_t offset;
    std::size_t size;
    std::size_t most; // characters
  };
  std::vector<TextFit> texts;
  std::vector<std::pair<std::size_t, std::size_t>> members; // offset, size; joined where side by side
  // The members of a small record scattered in many runs, as words over the
  // whole values that keep every other byte (detail::BlendWords). Empty
  // where the runs are copied.
  std::vector<ULONGLONG> keepWords;
  // The checks as bounds of their members, by member type (U8 to S64 in
  // ValueType's order): a number comes back within them.
  struct Bound {
    std::size_t offset;
    LONGLONG low; // signed members
    ULONGLONG high;
  };
  static constexpr std::size_t kNumberTypes = 8;
  std::array<std::vector<Bound>, kNumberTypes> bounds;
};

static_assert(static_cast<int>(ValueType::U8) == 0 && static_cast<int>(ValueType::S8) == 1 &&
              static_cast<int>(ValueType::U16) == 2 && static_cast<int>(ValueType::S16) == 3 &&
              static_cast<int>(ValueType::U32) == 4 && static_cast<int>(ValueType::S32) == 5 &&
              static_cast<int>(ValueType::U64) == 6 && static_cast<int>(ValueType::S64) == 7);

// The numbers to check as bounds: a number read back from bits bits of its
// place is all of it when an unsigned one is below 2^bits and a signed one
// within -2^(bits-1) and 2^(bits-1) - 1.
void BoundChecks(ComeBackPlan& plan, const std::vector<FixedOp>& checks)
{
  for (const FixedOp& op : checks) {
    const unsigned bits = op.kind == FixedOp::Kind::Bits ? op.bits : static_cast<unsigned>(op.width * 8);
    const auto type = static_cast<std::size_t>(op.type);
    if (bits >= 64 || type >= ComeBackPlan::kNumberTypes)
      continue;
    ComeBackPlan::Bound bound{op.value, 0, 0};
    if (IsSigned(op.type) && bits > 0) {
      bound.low = -(LONGLONG{1} << (bits - 1));
      bound.high = static_cast<ULONGLONG>((LONGLONG{1} << (bits - 1)) - 1);
    } else if (!IsSigned(op.type)) {
      bound.high = BitMask(bits);
    }
    plan.bounds[type].push_back(bound);
  }
}

template <class T>
bool AllWithin(const std::vector<ComeBackPlan::Bound>& bounds, const BYTE* values)
{
  bool within = true;
  for (const ComeBackPlan::Bound& b : bounds) {
    T member;
    std::memcpy(&member, values + b.offset, sizeof member);
    if constexpr (std::is_signed_v<T>)
      within &= static_cast<LONGLONG>(member) >= b.low && static_cast<LONGLONG>(member) <= static_cast<LONGLONG>(b.high);
    else
      within &= static_cast<ULONGLONG>(member) <= b.high;
  }
  return within;
}

void MaskMembers(ComeBackPlan& plan, std::size_t valuesSize)
{
  if (valuesSize / sizeof(ULONGLONG) > detail::kWordsPerRun * plan.members.size())
    return;
  std::vector<BYTE> keep(valuesSize, 0xFF);
  for (const auto& [offset, size] : plan.members) {
    if (offset + size > valuesSize)
      return;
    std::fill_n(keep.begin() + static_cast<std::ptrdiff_t>(offset), size, BYTE{0});
  }
  plan.keepWords = detail::AsWords(keep);
}

ComeBackPlan MakeComeBackPlan(const Layout& layout, int generation)
{
  ComeBackPlan plan;
  const FixedPlan& fixed = FixedPlanOf(layout, generation);
  if (!fixed.fixed)
    return plan;
  // Places in the record: whole bytes, or the bits of a unit.
  struct Place {
    std::size_t pos;
    std::size_t width;
    ULONGLONG bits; // 0: the whole bytes
  };
  std::vector<Place> places;
  // The numbers a place narrower than their member, or bits of a unit, hold.
  std::vector<FixedOp> checks;
  std::vector<std::pair<std::size_t, std::size_t>> members;
  for (const FixedOp& op : fixed.ops) {
    switch (op.kind) {
    case FixedOp::Kind::Bytes:
      // Raw bytes come back whole where their place holds them all.
      if (op.ref.size == 0 || op.width == 0 || (op.ref.type != ValueType::Text && op.ref.size > op.width))
        return plan;
      if (op.ref.type == ValueType::Text)
        plan.texts.push_back({op.value, op.ref.size, std::min(op.width - 1, op.ref.size - 1)});
      places.push_back({op.pos, op.width, 0});
      members.emplace_back(op.value, op.ref.size);
      break;
    case FixedOp::Kind::Copy:
      places.push_back({op.pos, op.width * op.count, 0});
      members.emplace_back(op.value, op.width * op.count);
      break;
    case FixedOp::Kind::Number:
      if (op.width > sizeof(ULONGLONG))
        return plan;
      places.push_back({op.pos, op.width, 0});
      members.emplace_back(op.value, NumberSize(op.type));
      // A place as wide as the member or wider holds any of its numbers.
      if (op.width < NumberSize(op.type))
        checks.push_back(op);
      break;
    case FixedOp::Kind::Bits:
      if (op.width > sizeof(ULONGLONG) || op.bits == 0 || op.shift + op.bits > 8 * op.width)
        return plan;
      places.push_back({op.pos, op.width, BitMask(op.bits) << op.shift});
      members.emplace_back(op.value, NumberSize(op.type));
      checks.push_back(op);
      break;
    }
  }
  // No two fields may share a byte of the record (bit fields: a bit of the
  // same unit) or of the values.
  for (std::size_t i = 0; i < places.size(); ++i)
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      const Place& a = places[i];
      const Place& b = places[j];
      if (a.pos >= b.pos + b.width || b.pos >= a.pos + a.width)
        continue;
      if (a.bits == 0 || b.bits == 0 || a.pos != b.pos || a.width != b.width || (a.bits & b.bits) != 0)
        return plan;
    }
  std::sort(members.begin(), members.end());
  for (std::size_t i = 1; i < members.size(); ++i)
    if (members[i - 1].first + members[i - 1].second > members[i].first)
      return plan;
  for (const auto& [offset, size] : members) {
    if (!plan.members.empty() && plan.members.back().first + plan.members.back().second == offset)
      plan.members.back().second += size;
    else
      plan.members.emplace_back(offset, size);
  }
  MaskMembers(plan, layout.valuesSize);
  BoundChecks(plan, checks);
  plan.usable = true;
  return plan;
}

const ComeBackPlan& ComeBackPlanOf(const Layout& layout, int generation)
{
  return detail::KeptPlan<ComeBackPlan>(layout, generation, MakeComeBackPlan);
}

} // namespace

RecordComeBack::RecordComeBack(const Layout& layout, int generation)
  : m_layout(&layout), m_plan(&ComeBackPlanOf(layout, generation))
{
}

bool RecordComeBack::Holds(const void* values, std::size_t valuesSize) const
{
  CheckValuesSize(*m_layout, valuesSize);
  const auto& plan = *static_cast<const ComeBackPlan*>(m_plan);
  if (!plan.usable)
    return false;
  // Each type in a loop of its own, without a branch per number.
  const auto* in = static_cast<const BYTE*>(values);
  for (const ComeBackPlan::TextFit& text : plan.texts) {
    const BYTE* member = in + text.offset;
    const std::size_t length = detail::TextLength(member, text.size);
    if (length > text.most ||
        std::any_of(member + length, member + text.size, [](BYTE c) { return c != 0; }))
      return false;
  }
  const auto& b = plan.bounds;
  return AllWithin<std::uint8_t>(b[0], in) && AllWithin<std::int8_t>(b[1], in) &&
         AllWithin<std::uint16_t>(b[2], in) && AllWithin<std::int16_t>(b[3], in) &&
         AllWithin<std::uint32_t>(b[4], in) && AllWithin<std::int32_t>(b[5], in) &&
         AllWithin<std::uint64_t>(b[6], in) && AllWithin<std::int64_t>(b[7], in);
}

bool RecordComeBack::CopyMembers(const void* from, void* to, std::size_t valuesSize) const
{
  CheckValuesSize(*m_layout, valuesSize);
  const auto& plan = *static_cast<const ComeBackPlan*>(m_plan);
  if (!plan.usable)
    return false;
  if (!plan.keepWords.empty()) {
    // A record copied onto itself is left as it is.
    if (from != to)
      detail::BlendWords(static_cast<BYTE*>(to), static_cast<const BYTE*>(from), plan.keepWords);
    return true;
  }
  for (const auto& [offset, size] : plan.members)
    std::memcpy(static_cast<BYTE*>(to) + offset, static_cast<const BYTE*>(from) + offset, size);
  return true;
}

bool RecordComeBack::ClearAllButMembers(void* values, std::size_t valuesSize) const
{
  CheckValuesSize(*m_layout, valuesSize);
  const auto& plan = *static_cast<const ComeBackPlan*>(m_plan);
  if (!plan.usable)
    return false;
  auto* out = static_cast<BYTE*>(values);
  std::size_t end = 0;
  for (const auto& [offset, size] : plan.members) {
    std::fill(out + end, out + offset, BYTE{0});
    end = offset + size;
  }
  std::fill(out + end, out + valuesSize, BYTE{0});
  return true;
}

bool RecordComesBack(const Layout& layout, const void* values, std::size_t valuesSize, int generation)
{
  return RecordComeBack(layout, generation).Holds(values, valuesSize);
}

bool CopyRecordMembers(const Layout& layout, const void* from, void* to, std::size_t valuesSize, int generation)
{
  return RecordComeBack(layout, generation).CopyMembers(from, to, valuesSize);
}

bool PackRecord(const Layout& layout, const void* values, std::size_t valuesSize, int generation, char order,
                std::span<BYTE> out)
{
  CheckValuesSize(layout, valuesSize);
  if (out.size() < RecordEnd(layout, values, generation, 0))
    return false;
  PackFields(layout, values, generation, order, Output{out.data(), out.size()}, 0);
  return true;
}

void AppendRecord(std::vector<BYTE>& out, const Layout& layout, const void* values, std::size_t valuesSize,
                  int generation, char order)
{
  CheckValuesSize(layout, valuesSize);
  const std::size_t start = out.size();
  if (const FixedPlan& plan = FixedPlanOf(layout, generation); plan.fixed) {
    out.resize(start + std::max(plan.size, plan.end), 0);
    PackFixed(plan, values, order, out.data() + start);
    return;
  }
  // The record's size is what it takes unless texts or counts reach further:
  // then once more with the room they need.
  out.resize(start + RecordSize(layout, generation), 0);
  const std::size_t end = PackFields(layout, values, generation, order, Output{out.data(), out.size()}, start);
  if (end > out.size()) {
    out.resize(end, 0);
    PackFields(layout, values, generation, order, Output{out.data(), out.size()}, start);
  }
}

std::vector<BYTE> PackRecord(const Layout& layout, const void* values, std::size_t valuesSize, int generation,
                             char order)
{
  std::vector<BYTE> record;
  AppendRecord(record, layout, values, valuesSize, generation, order);
  return record;
}

bool RecordCursor::Read(const Layout& layout, void* values, std::size_t valuesSize, int generation)
{
  CheckValuesSize(layout, valuesSize);
  const FixedPlan& plan = FixedPlanOf(layout, generation);
  const std::size_t size = plan.size;
  if (Left() < size)
    return false;
  if (plan.fixed) {
    // Nothing is read from bytes that end first.
    if (Left() < plan.need)
      return false;
    UnpackFixed(plan, m_in.data() + m_offset, m_order, values);
    m_offset += std::max(plan.end, size);
    return true;
  }
  const ReadContext context{m_in.data(), m_in.size(), generation, m_order, nullptr};
  std::size_t at = m_offset;
  detail::ValuesBackup backup(values, valuesSize);
  if (!UnpackFields(context, layout, at, values)) {
    backup.Restore();
    return false;
  }
  m_offset = std::max(at, m_offset + size);
  return true;
}

bool UnpackRecord(const Layout& layout, std::span<const BYTE> in, void* values, std::size_t valuesSize,
                  int generation, char order)
{
  return RecordCursor(in, order).Read(layout, values, valuesSize, generation);
}

bool ReverseRecordByteOrder(const Layout& layout, std::span<BYTE> record, int generation, char from)
{
  if (record.size() < RecordSize(layout, generation))
    return false;
  // The places of the units come from a reading of the record in its present order.
  Units units;
  std::vector<BYTE> scratch(layout.valuesSize, 0);
  const ReadContext context{record.data(), record.size(), generation, from, &units};
  std::size_t at = 0;
  if (!UnpackFields(context, layout, at, scratch.data()))
    return false;
  std::sort(units.begin(), units.end());
  units.erase(std::unique(units.begin(), units.end()), units.end());
  for (const auto& [pos, width] : units)
    std::reverse(record.begin() + static_cast<std::ptrdiff_t>(pos),
                 record.begin() + static_cast<std::ptrdiff_t>(pos + width));
  return true;
}

} // namespace reclayout
