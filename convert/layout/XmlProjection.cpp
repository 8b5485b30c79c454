// The XML form's round trip on values: the rules of XmlCodec.cpp's writer
// and reader, applied to the members instead of to the text between them.
#include "convert/layout/XmlProjection.h"

#include "convert/layout/LayoutValue.h"
#include "convert/layout/XmlFields.h"
#include "platform/xml/XmlTextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace reclayout {

namespace {

using detail::ElementAt;
using detail::LoadNumber;
using detail::StoreNumber;

using detail::OnXmlContainer;
using detail::SameXmlName;

} // namespace

namespace {

constexpr std::size_t kPrintableBlock = 64;

// Whether any byte of a block is below 0x20 or above 0x7E: one comparison
// each, without a branch, which the compiler does a register's width of
// bytes at a time (the answer kept in a byte, so that nothing widens).
bool BlockOutsidePrintable(const unsigned char* bytes)
{
  unsigned char outside = 0;
  for (std::size_t i = 0; i < kPrintableBlock; ++i)
    outside |= static_cast<unsigned char>(static_cast<unsigned char>(bytes[i] - 0x20) > 0x7E - 0x20);
  return outside != 0;
}

} // namespace

bool PrintableAscii(std::string_view text)
{
  // Long texts a block at a time, so one that is not stops early; the rest
  // (most texts are short) eight bytes at a time, each test exact for a
  // whole word: no byte's borrow or carry can set another's top bit falsely
  // once a lower one is outside.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  for (; left >= kPrintableBlock; left -= kPrintableBlock, bytes += kPrintableBlock)
    if (BlockOutsidePrintable(bytes))
      return false;
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kTops = 0x8080808080808080ULL;
  for (; left >= sizeof(std::uint64_t); left -= sizeof(std::uint64_t), bytes += sizeof(std::uint64_t)) {
    std::uint64_t x;
    std::memcpy(&x, bytes, sizeof x);
    const std::uint64_t below = (x - kOnes * 0x20) & ~x & kTops;
    const std::uint64_t above = ((x + kOnes * (127 - 0x7E)) | x) & kTops;
    if ((below | above) != 0)
      return false;
  }
  for (; left > 0; --left, ++bytes)
    if (*bytes < 0x20 || *bytes > 0x7E)
      return false;
  return true;
}

std::string XmlTextThroughFile(std::string_view text, std::size_t keep, const char* label)
{
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  if (PrintableAscii(text))
    return std::string(text.substr(0, std::min(keep, text.size())));
  if (IsKwUnicodeLabel(label)) {
    std::string bytes = DecodeKwUnicode(EncodeKwUnicode(text));
    if (bytes.size() > keep)
      bytes.resize(keep);
    return bytes;
  }
  return TruncateUtf8(CleanXmlText(text), keep);
}

std::string XmlCharThroughFile(char c, const char* label)
{
  if (c == '\0')
    return {};
  const std::string_view text(&c, 1);
  if (PrintableAscii(text))
    return std::string(text);
  return XmlTextThroughFile(text, std::string::npos, label);
}

void XmlFieldThroughFile(std::string_view text, std::size_t keep, const char* label, char* field, std::size_t size)
{
  if (size == 0)
    return;
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  // Printable ASCII, nearly every text, is copied without a string between.
  std::string other;
  if (!PrintableAscii(text)) {
    other = XmlTextThroughFile(text, keep, label);
    text = other;
  }
  const std::size_t length = std::min({text.size(), keep, size - 1});
  std::memmove(field, text.data(), length);
  std::memset(field + length, 0, size - length);
}

struct XmlProjection::Plan {
  // One attribute (or the element's Base64 content) read back into the
  // member element at offset.
  struct Value {
    // Copy: size bytes taken as they are (numbers the reader's bounds do
    // not narrow, Base64 bytes, and runs of them side by side).
    enum class Kind { Unsigned, Signed, Character, Text, Base64, Copy };
    Kind kind = Kind::Unsigned;
    // A number without codes passed past its bounds: a clamp of its width.
    enum class Clamp : BYTE { None, U8, U16, U32, U64, S8, S16, S32, S64 };
    Clamp clamp = Clamp::None;
    ValueRef ref;           // count 1
    std::size_t offset = 0; // from the start of the values the plan works on
    // Numbers: the reader's bounds in its type, in order (signed ones as
    // their 64-bit bits), and a character's default.
    ULONGLONG low = 0;
    ULONGLONG high = 0;
    BYTE charDefault = 0;
    std::span<const ULONGLONG> passed;
    bool passedInLong = false; // only codes a 32-bit number holds are passed
    // Texts: the bytes kept and the encoding label.
    std::size_t keep = 0;
    const char* label = nullptr;
    std::size_t size = 0; // Copy: the bytes
  };
  // An array (or one bound element) written as items, element i with key
  // first + i: all of them, or as many as a count member holds.
  struct Items {
    ValueRef ref;
    std::size_t offset = 0;
    const FieldDef* countSource = nullptr; // its member at countOffset
    std::size_t countOffset = 0;
    Value value;                  // plain items: element 0's
    std::unique_ptr<Plan> nested; // nested items: the record's plan
    // Counted nested items: for a count of n, the values of the first n
    // elements as one plan of the container's (n - 1 here); empty when the
    // elements go one by one through nested.
    std::vector<std::unique_ptr<Plan>> counted;
  };
  std::vector<Value> values;
  std::vector<Items> items;
  bool usable = true;

  // The values compiled for the many records of a conversion: copies,
  // clamps of each width and unsigned numbers with codes of each width,
  // each in a run of its own kind; the rest (signed numbers with codes,
  // characters, texts, Base64, and any value whose member another value
  // also reads back) as they come, after them.
  struct Span {
    std::size_t offset = 0;
    std::size_t size = 0;
  };
  struct Bound {
    std::size_t offset = 0;
    ULONGLONG low = 0;
    ULONGLONG high = 0;
  };
  static constexpr std::size_t kClampKinds = 9;
  std::vector<Span> copies;
  std::vector<Bound> clamps[kClampKinds];
  // Unsigned numbers with codes, by their width: 1, 2, 4 and 8 bytes.
  static constexpr std::size_t kCodedWidths = 4;
  std::vector<Value> coded[kCodedWidths];
  // The coded numbers of a width side by side with the same bounds and
  // codes (a table's column of amounts): count of them from value's offset.
  struct CodedRun {
    Value value;
    std::size_t count = 0;
  };
  std::vector<CodedRun> codedRuns[kCodedWidths];
  std::vector<Value> rest;
  // The one-byte clamps of a record's values, all at once over a window of
  // whole blocks of them: each byte between its low and high (0 and 255
  // where no clamp reads it) and taken only where a clamp reads it. A record
  // has a score of such bytes, scattered among its other members.
  static constexpr std::size_t kByteBlock = 16;
  std::size_t valuesSize = 0; // of the values the plan works on; 0: unknown
  std::size_t byteWindowAt = 0;
  std::vector<BYTE> byteLow, byteHigh, byteTaken;
  // Which of the runs above hold anything: a record's few values, and each
  // element of a nested record, pass by the empty ones without a look.
  enum Present : std::uint32_t {
    kCodedAt = kClampKinds, // bits 0 to 8: clamps of that kind, then the coded widths
    kCopies = 1u << (kCodedAt + kCodedWidths),
    kRest = kCopies << 1,
    kItems = kCopies << 2,
    kByteWindow = kCopies << 3,
  };
  std::uint32_t present = 0;

  void Build(const Layout& layout, int generation, const Limits& limits, std::size_t base);
  // The values of group's first count elements, at their places in the
  // container.
  static void AppendElements(const Items& group, std::size_t count, std::vector<Value>& into);
  void JoinCopies();
  void Compile();
  void MakeByteWindow();
  void ClampByteWindow(const BYTE* from, BYTE* to) const;
  void ProjectAt(const BYTE* from, BYTE* to) const;
  // Everything ProjectAt reads, written out (XmlProjection::Form).
  void AppendForm(std::string& form) const;
};

namespace {

using Plan = XmlProjection::Plan;

// The reader's bounds narrowed to the type it reads with, in order.
using Bounds = detail::XmlNumberBounds;

template <class T>
void Ordered(const Bounds& b, ULONGLONG& low, ULONGLONG& high)
{
  T lo = static_cast<T>(b.min);
  T hi = static_cast<T>(b.max);
  if (hi < lo)
    std::swap(lo, hi);
  low = static_cast<ULONGLONG>(lo);
  high = static_cast<ULONGLONG>(hi);
}

// The value plan of a field's element at offset; false when the field
// carries nothing that is read back (a gap, bytes as an attribute, a nested
// record without items).
bool MakeValue(const FieldDef& field, std::size_t offset, const Limits& limits, Plan::Value& v)
{
  const XmlSpec& x = field.xml;
  const ValueType type = field.value.type;
  v = Plan::Value{};
  v.ref = field.value;
  v.ref.count = 1;
  v.offset = offset;
  if (x.form == XmlForm::Base64) {
    if (type == ValueType::Gap)
      return false;
    v.kind = Plan::Value::Kind::Base64;
    return true;
  }
  if (type == ValueType::Text) {
    if (x.form == XmlForm::Character)
      return false;
    v.kind = Plan::Value::Kind::Text;
    v.keep = x.maxChars ? x.maxChars : field.value.size - 1;
    v.label = x.label;
    return true;
  }
  if (!IsNumber(type))
    return false;
  const Bounds b = detail::XmlBoundsOf(field, limits);
  if (x.form == XmlForm::Character) {
    v.kind = Plan::Value::Kind::Character;
    Ordered<BYTE>(b, v.low, v.high);
    v.charDefault = static_cast<BYTE>(std::clamp(static_cast<BYTE>(b.def), static_cast<BYTE>(v.low),
                                                 static_cast<BYTE>(v.high)));
    return true;
  }
  v.passed = x.passed;
  // The type the reader reads the number with, which its bounds are cut to.
  switch (type) {
  case ValueType::U8: Ordered<BYTE>(b, v.low, v.high); break;
  case ValueType::U16: Ordered<WORD>(b, v.low, v.high); break;
  case ValueType::U32: Ordered<DWORD>(b, v.low, v.high); break;
  case ValueType::U64: Ordered<ULONGLONG>(b, v.low, v.high); break;
  case ValueType::S8:
  case ValueType::S16:
  case ValueType::S32:
    v.kind = Plan::Value::Kind::Signed;
    Ordered<LONG>(b, v.low, v.high);
    break;
  case ValueType::S64:
    v.kind = Plan::Value::Kind::Signed;
    // Codes are looked for with a 32-bit reader: only values it holds pass.
    v.passedInLong = true;
    Ordered<LONGLONG>(b, v.low, v.high);
    break;
  default:
    return false;
  }
  if (v.passed.empty()) {
    static constexpr Plan::Value::Clamp kClamps[] = {
      Plan::Value::Clamp::U8,  Plan::Value::Clamp::S8,  Plan::Value::Clamp::U16, Plan::Value::Clamp::S16,
      Plan::Value::Clamp::U32, Plan::Value::Clamp::S32, Plan::Value::Clamp::U64, Plan::Value::Clamp::S64,
    };
    v.clamp = kClamps[static_cast<int>(type)];
  }
  return true;
}

// A member clamped as the reader clamps it: unsigned ones in their own
// type, signed ones in the reader's (bounds as 64-bit bits), then stored
// back in the member's width.
template <class T>
void ClampMember(const BYTE* source, BYTE* target, ULONGLONG low, ULONGLONG high)
{
  T member;
  std::memcpy(&member, source, sizeof member);
  if constexpr (std::is_signed_v<T>) {
    const auto value = static_cast<LONGLONG>(member);
    const auto lo = static_cast<LONGLONG>(low);
    const auto hi = static_cast<LONGLONG>(high);
    member = static_cast<T>(value < lo ? lo : hi < value ? hi : value);
  } else {
    const auto lo = static_cast<T>(low);
    const auto hi = static_cast<T>(high);
    member = member < lo ? lo : hi < member ? hi : member;
  }
  std::memcpy(target, &member, sizeof member);
}

// The value of v's kind at offset (v's own, or an item element's).
void ProjectValue(const Plan::Value& v, std::size_t offset, const BYTE* from, BYTE* to)
{
  const BYTE* source = from + offset;
  BYTE* target = to + offset;
  switch (v.clamp) {
  case Plan::Value::Clamp::U8: return ClampMember<std::uint8_t>(source, target, v.low, v.high);
  case Plan::Value::Clamp::U16: return ClampMember<std::uint16_t>(source, target, v.low, v.high);
  case Plan::Value::Clamp::U32: return ClampMember<std::uint32_t>(source, target, v.low, v.high);
  case Plan::Value::Clamp::U64: return ClampMember<std::uint64_t>(source, target, v.low, v.high);
  case Plan::Value::Clamp::S8: return ClampMember<std::int8_t>(source, target, v.low, v.high);
  case Plan::Value::Clamp::S16: return ClampMember<std::int16_t>(source, target, v.low, v.high);
  case Plan::Value::Clamp::S32: return ClampMember<std::int32_t>(source, target, v.low, v.high);
  case Plan::Value::Clamp::S64: return ClampMember<std::int64_t>(source, target, v.low, v.high);
  case Plan::Value::Clamp::None: break;
  }
  switch (v.kind) {
  case Plan::Value::Kind::Unsigned: {
    const ULONGLONG bits = LoadNumber(source, v.ref.type);
    // Within the bounds a number comes back whether it is a code or not.
    if (bits >= v.low && bits <= v.high) {
      StoreNumber(target, v.ref.type, bits);
      return;
    }
    if (!v.passed.empty() && std::find(v.passed.begin(), v.passed.end(), bits) != v.passed.end()) {
      StoreNumber(target, v.ref.type, bits);
      return;
    }
    StoreNumber(target, v.ref.type, std::clamp(bits, v.low, v.high));
    return;
  }
  case Plan::Value::Kind::Signed: {
    const auto value = static_cast<LONGLONG>(LoadNumber(source, v.ref.type));
    const bool inLong = value >= std::numeric_limits<LONG>::min() && value <= std::numeric_limits<LONG>::max();
    if (!v.passed.empty() && (!v.passedInLong || inLong) &&
        std::find(v.passed.begin(), v.passed.end(), static_cast<ULONGLONG>(value)) != v.passed.end()) {
      StoreNumber(target, v.ref.type, static_cast<ULONGLONG>(value));
      return;
    }
    const auto low = static_cast<LONGLONG>(v.low);
    const auto high = static_cast<LONGLONG>(v.high);
    StoreNumber(target, v.ref.type, static_cast<ULONGLONG>(std::clamp(value, low, high)));
    return;
  }
  case Plan::Value::Kind::Character: {
    // The writer takes the member's first byte.
    const auto c = static_cast<char>(*source);
    BYTE result = v.charDefault;
    if (c == '\0') {
      result = std::clamp(BYTE{0}, static_cast<BYTE>(v.low), static_cast<BYTE>(v.high));
    } else {
      const std::string bytes = DecodeKwUnicode(EncodeKwUnicode(std::string_view(&c, 1)));
      if (bytes.size() <= 1) {
        const BYTE read = bytes.empty() ? BYTE{0} : static_cast<BYTE>(bytes[0]);
        result = std::clamp(read, static_cast<BYTE>(v.low), static_cast<BYTE>(v.high));
      }
    }
    StoreNumber(target, v.ref.type, result);
    return;
  }
  case Plan::Value::Kind::Text: {
    const std::size_t size = v.ref.size;
    const std::size_t length = detail::TextLength(source, size);
    XmlFieldThroughFile(std::string_view(reinterpret_cast<const char*>(source), length), v.keep, v.label,
                        reinterpret_cast<char*>(target), size);
    detail::NormaliseText(target, size);
    return;
  }
  case Plan::Value::Kind::Base64:
    detail::TakeBytes(target, v.ref, source, v.ref.size);
    return;
  case Plan::Value::Kind::Copy:
    std::memcpy(target, source, v.size);
    return;
  }
}

// The clamps of one width, one after the other.
template <class T>
void ClampAll(const std::vector<Plan::Bound>& bounds, const BYTE* from, BYTE* to)
{
  for (const Plan::Bound& b : bounds)
    ClampMember<T>(from + b.offset, to + b.offset, b.low, b.high);
}

// The clamps of the kinds present (bit k: kind k).
void ClampRuns(const std::vector<Plan::Bound> (&clamps)[Plan::kClampKinds], std::uint32_t present, const BYTE* from,
               BYTE* to)
{
  using Clamp = Plan::Value::Clamp;
  const auto run = [&]<class T>(Clamp c, T*) {
    const auto k = static_cast<std::size_t>(c);
    if (present & (1u << k))
      ClampAll<T>(clamps[k], from, to);
  };
  run(Clamp::U8, static_cast<std::uint8_t*>(nullptr));
  run(Clamp::U16, static_cast<std::uint16_t*>(nullptr));
  run(Clamp::U32, static_cast<std::uint32_t*>(nullptr));
  run(Clamp::U64, static_cast<std::uint64_t*>(nullptr));
  run(Clamp::S8, static_cast<std::int8_t*>(nullptr));
  run(Clamp::S16, static_cast<std::int16_t*>(nullptr));
  run(Clamp::S32, static_cast<std::int32_t*>(nullptr));
  run(Clamp::S64, static_cast<std::int64_t*>(nullptr));
}

// count elements of v's kind, stride bytes apart from offset on: the kind
// looked at once.
template <class T>
void ClampElements(const Plan::Value& v, std::size_t offset, std::size_t stride, std::size_t count, const BYTE* from,
                   BYTE* to)
{
  for (std::size_t e = 0, at = offset; e < count; ++e, at += stride)
    ClampMember<T>(from + at, to + at, v.low, v.high);
}

// count unsigned numbers with codes in a member type of T, stride bytes
// apart: each as ProjectValue takes it back, the type looked at once.
template <class T>
void PassElements(const Plan::Value& v, std::size_t offset, std::size_t stride, std::size_t count, const BYTE* from,
                  BYTE* to)
{
  for (std::size_t e = 0, at = offset; e < count; ++e, at += stride) {
    T member;
    std::memcpy(&member, from + at, sizeof member);
    const ULONGLONG bits = member;
    if ((bits < v.low || bits > v.high) && std::find(v.passed.begin(), v.passed.end(), bits) == v.passed.end())
      member = static_cast<T>(std::clamp(bits, v.low, v.high));
    std::memcpy(to + at, &member, sizeof member);
  }
}

void ProjectElements(const Plan::Value& v, std::size_t offset, std::size_t stride, std::size_t count,
                     const BYTE* from, BYTE* to)
{
  using Clamp = Plan::Value::Clamp;
  switch (v.clamp) {
  case Clamp::U8: return ClampElements<std::uint8_t>(v, offset, stride, count, from, to);
  case Clamp::U16: return ClampElements<std::uint16_t>(v, offset, stride, count, from, to);
  case Clamp::U32: return ClampElements<std::uint32_t>(v, offset, stride, count, from, to);
  case Clamp::U64: return ClampElements<std::uint64_t>(v, offset, stride, count, from, to);
  case Clamp::S8: return ClampElements<std::int8_t>(v, offset, stride, count, from, to);
  case Clamp::S16: return ClampElements<std::int16_t>(v, offset, stride, count, from, to);
  case Clamp::S32: return ClampElements<std::int32_t>(v, offset, stride, count, from, to);
  case Clamp::S64: return ClampElements<std::int64_t>(v, offset, stride, count, from, to);
  case Clamp::None: break;
  }
  if (v.kind == Plan::Value::Kind::Copy) {
    if (stride == v.size) {
      std::memcpy(to + offset, from + offset, count * stride);
      return;
    }
    for (std::size_t e = 0, at = offset; e < count; ++e, at += stride)
      std::memcpy(to + at, from + at, v.size);
    return;
  }
  if (v.kind == Plan::Value::Kind::Unsigned) {
    switch (v.ref.type) {
    case ValueType::U8: return PassElements<std::uint8_t>(v, offset, stride, count, from, to);
    case ValueType::U16: return PassElements<std::uint16_t>(v, offset, stride, count, from, to);
    case ValueType::U32: return PassElements<std::uint32_t>(v, offset, stride, count, from, to);
    case ValueType::U64: return PassElements<std::uint64_t>(v, offset, stride, count, from, to);
    default: break;
    }
  }
  for (std::size_t e = 0, at = offset; e < count; ++e, at += stride)
    ProjectValue(v, at, from, to);
}

// A run of coded numbers mostly all lies within its bounds: then it comes
// back as it is, looked at in one sweep.
template <class T>
void PassRuns(const std::vector<Plan::CodedRun>& runs, const BYTE* from, BYTE* to)
{
  for (const Plan::CodedRun& run : runs) {
    const Plan::Value& v = run.value;
    const BYTE* source = from + v.offset;
    // The largest, and the smallest only for a lower bound other than 0
    // (rare), each without a branch per member.
    T largest = 0;
    for (std::size_t e = 0; e < run.count; ++e) {
      T member;
      std::memcpy(&member, source + e * sizeof member, sizeof member);
      largest = std::max(largest, member);
    }
    T smallest = 0;
    if (v.low != 0) {
      smallest = std::numeric_limits<T>::max();
      for (std::size_t e = 0; e < run.count; ++e) {
        T member;
        std::memcpy(&member, source + e * sizeof member, sizeof member);
        smallest = std::min(smallest, member);
      }
    }
    if (run.count != 0 && smallest >= v.low && largest <= v.high)
      std::memcpy(to + v.offset, source, run.count * sizeof(T));
    else
      PassElements<T>(v, v.offset, sizeof(T), run.count, from, to);
  }
}

// The list of coded numbers of v's width; none for another kind or type.
std::vector<Plan::Value>* CodedOf(Plan& plan, const Plan::Value& v)
{
  if (v.kind != Plan::Value::Kind::Unsigned || v.clamp != Plan::Value::Clamp::None)
    return nullptr;
  switch (v.ref.type) {
  case ValueType::U8: return &plan.coded[0];
  case ValueType::U16: return &plan.coded[1];
  case ValueType::U32: return &plan.coded[2];
  case ValueType::U64: return &plan.coded[3];
  default: return nullptr;
  }
}

// Whether a clamp of the member's type between low and high leaves every
// value as it is.
template <class T>
bool TakesEveryValue(ULONGLONG low, ULONGLONG high)
{
  if constexpr (std::is_signed_v<T>)
    return static_cast<LONGLONG>(low) <= std::numeric_limits<T>::min() &&
           static_cast<LONGLONG>(high) >= std::numeric_limits<T>::max();
  else
    return static_cast<T>(low) == 0 && static_cast<T>(high) == std::numeric_limits<T>::max();
}

// The value as a copy of its bytes when what the reader reads back is
// always what was written.
bool ComesBackAsItIs(const Plan::Value& v)
{
  using Clamp = Plan::Value::Clamp;
  switch (v.clamp) {
  case Clamp::U8: return TakesEveryValue<std::uint8_t>(v.low, v.high);
  case Clamp::U16: return TakesEveryValue<std::uint16_t>(v.low, v.high);
  case Clamp::U32: return TakesEveryValue<std::uint32_t>(v.low, v.high);
  case Clamp::U64: return TakesEveryValue<std::uint64_t>(v.low, v.high);
  case Clamp::S8: return TakesEveryValue<std::int8_t>(v.low, v.high);
  case Clamp::S16: return TakesEveryValue<std::int16_t>(v.low, v.high);
  case Clamp::S32: return TakesEveryValue<std::int32_t>(v.low, v.high);
  case Clamp::S64: return TakesEveryValue<std::int64_t>(v.low, v.high);
  case Clamp::None: break;
  }
  return v.kind == Plan::Value::Kind::Base64 && v.ref.type == ValueType::Bytes;
}

// The number field a counted array takes its count from (the writer's rule).
const FieldDef* CountSourceOf(const Layout& layout, const FieldDef& field, int generation)
{
  const FieldDef* source = nullptr;
  for (const FieldDef& row : layout.fields) {
    if (&row == &field)
      break;
    if (row.Has(generation) && IsNumber(row.value.type) && row.value.count == 1 && field.countField &&
        std::strcmp(row.name, field.countField) == 0)
      source = &row;
  }
  return source;
}

} // namespace

void XmlProjection::Plan::Build(const Layout& layout, int generation, const Limits& limits, std::size_t base)
{
  const std::vector<const FieldDef*> fields = detail::XmlFieldsInOrder(layout, generation);
  // Names of the elements, by the run they are written in, and the item names
  // right inside the container.
  std::vector<const char*> runs;
  std::set<std::string_view> topItems;
  // Item groups: (element, item name) -> the fields and their keys.
  struct Group {
    std::vector<const FieldDef*> fields;
  };
  std::map<std::pair<std::string_view, std::string_view>, Group> groups;

  // An attribute (or content) of the container or of a child element.
  const auto addValue = [&](const FieldDef& field) {
    Value v;
    if (field.value.type != ValueType::Nested && MakeValue(field, base + field.value.offset, limits, v))
      values.push_back(v);
  };
  const char* lastElement = nullptr;
  bool inRun = false;
  for (const FieldDef* field : fields) {
    if (OnXmlContainer(*field)) {
      inRun = false;
      addValue(*field);
      continue;
    }
    const char* element = field->xml.element;
    if (!inRun || !SameXmlName(element, lastElement)) {
      // A new run: an element written twice reads as neither run.
      if (element) {
        if (std::any_of(runs.begin(), runs.end(), [&](const char* r) { return SameXmlName(r, element); }))
          usable = false;
        runs.push_back(element);
      }
      lastElement = element;
      inRun = true;
    }
    if (!field->xml.item) {
      addValue(*field);
      continue;
    }
    if (!element)
      topItems.insert(field->xml.item);
    groups[{element ? element : "", field->xml.item}].fields.push_back(field);
  }
  // The reader takes an element right inside the container for a top item
  // of the same name too.
  for (const char* run : runs)
    if (topItems.count(run))
      usable = false;

  for (const auto& [name, group] : groups) {
    const FieldDef& head = *group.fields.front();
    const bool keyed = head.xml.key != nullptr;
    // Items of document order: one element, one field.
    if (!keyed && (group.fields.size() != 1 || head.value.count != 1 || head.extent == Extent::CountFrom))
      usable = false;
    // Keyed items: each key belongs to one field, or to fields of attributes
    // of their own that are written for every key they have (parallel
    // arrays): the writer puts a key's attributes on one element and the
    // reader takes each back from it.
    const auto ownAttributeOfEveryKey = [](const FieldDef& field) {
      return field.value.type != ValueType::Nested && field.extent != Extent::CountFrom &&
             field.xml.attribute != nullptr && field.xml.form != XmlForm::Base64;
    };
    for (std::size_t i = 0; i < group.fields.size(); ++i)
      for (std::size_t j = i + 1; j < group.fields.size(); ++j) {
        const FieldDef& a = *group.fields[i];
        const FieldDef& b = *group.fields[j];
        const LONGLONG aLast = a.xml.keyValue + static_cast<LONGLONG>(a.value.count) - 1;
        const LONGLONG bLast = b.xml.keyValue + static_cast<LONGLONG>(b.value.count) - 1;
        const bool apart = ownAttributeOfEveryKey(a) && ownAttributeOfEveryKey(b) &&
                           !SameXmlName(a.xml.attribute, b.xml.attribute);
        if (a.xml.keyValue <= bLast && b.xml.keyValue <= aLast && !apart)
          usable = false;
      }
    for (const FieldDef* field : group.fields) {
      // Items of a fixed count are values of their own places.
      if (field->extent != Extent::CountFrom) {
        for (std::size_t e = 0; e < field->value.count; ++e) {
          const std::size_t at = base + field->value.offset + e * field->value.size;
          if (field->value.type == ValueType::Nested) {
            if (!field->nested) {
              usable = false;
              break;
            }
            Plan record;
            record.Build(*field->nested, generation, limits, at);
            for (const FieldDef& row : field->nested->fields)
              if (row.Has(generation) && OnXmlContainer(row) && keyed && SameXmlName(row.xml.attribute, head.xml.key))
                usable = false;
            usable = usable && record.usable;
            values.insert(values.end(), record.values.begin(), record.values.end());
            for (Items& nested : record.items)
              this->items.push_back(std::move(nested));
          } else {
            if (keyed && SameXmlName(field->xml.attribute, head.xml.key))
              usable = false;
            Value v;
            if (MakeValue(*field, at, limits, v))
              values.push_back(v);
          }
        }
        continue;
      }
      Items items;
      items.ref = field->value;
      items.offset = base + field->value.offset;
      if (field->extent == Extent::CountFrom && !detail::CountsCharacters(*field)) {
        items.countSource = CountSourceOf(layout, *field, generation);
        if (!items.countSource) {
          // No count: the writer writes none.
          continue;
        }
        items.countOffset = base + items.countSource->value.offset;
      }
      if (field->value.type == ValueType::Nested) {
        if (!field->nested) {
          usable = false;
          continue;
        }
        items.nested = std::make_unique<Plan>();
        items.nested->Build(*field->nested, generation, limits, 0);
        // The item's key attribute must not be read as one of the record's.
        for (const FieldDef& row : field->nested->fields)
          if (row.Has(generation) && OnXmlContainer(row) && keyed && SameXmlName(row.xml.attribute, head.xml.key))
            usable = false;
        if (!items.nested->usable)
          usable = false;
      } else {
        if (keyed && SameXmlName(field->xml.attribute, head.xml.key))
          usable = false;
        if (!MakeValue(*field, 0, limits, items.value))
          continue;
      }
      this->items.push_back(std::move(items));
    }
  }
}

void XmlProjection::Plan::AppendElements(const Items& group, std::size_t count, std::vector<Value>& into)
{
  for (std::size_t e = 0; e < count; ++e)
    for (Value v : group.nested->values) {
      v.offset += group.offset + e * group.ref.size;
      into.push_back(v);
    }
}

// Values that come back as they are become copies, and copies of bytes side
// by side one copy; the values keep their order, as a member may be read
// back by more than one.
void XmlProjection::Plan::JoinCopies()
{
  for (Items& group : items)
    if (group.nested) {
      group.nested->JoinCopies();
    } else if (ComesBackAsItIs(group.value)) {
      group.value.size = group.value.ref.size;
      group.value.kind = Value::Kind::Copy;
      group.value.clamp = Value::Clamp::None;
    }
  // Nested items always written whole (no count member, no items of their
  // own) whose bytes no other items share become values of their elements'
  // own, after the record's: they are read back after them.
  constexpr std::size_t kMostFlattened = 4096;
  const auto bytesShared = [this](const Items& group) {
    const std::size_t end = group.offset + group.ref.count * group.ref.size;
    return std::any_of(items.begin(), items.end(), [&](const Items& other) {
      return &other != &group && other.offset < end && group.offset < other.offset + other.ref.count * other.ref.size;
    });
  };
  for (auto group = items.begin(); group != items.end();) {
    const Plan* nested = group->nested.get();
    if (!nested || group->countSource || !nested->items.empty() || !nested->usable ||
        nested->values.size() * group->ref.count > kMostFlattened || bytesShared(*group)) {
      ++group;
      continue;
    }
    AppendElements(*group, group->ref.count, values);
    group = items.erase(group);
  }
  // Nested items as many as a count member says (the sell-by dates): each
  // count's elements joined into one plan, so that a record takes them in
  // one go rather than element by element.
  for (Items& group : items) {
    group.counted.clear();
    const Plan* nested = group.nested.get();
    const std::size_t n = group.ref.count;
    if (!nested || !group.countSource || !nested->items.empty() || !nested->usable ||
        nested->values.size() * n * (n + 1) / 2 > kMostFlattened)
      continue;
    for (std::size_t count = 1; count <= n; ++count) {
      auto plan = std::make_unique<Plan>();
      AppendElements(group, count, plan->values);
      plan->JoinCopies();
      group.counted.push_back(std::move(plan));
    }
  }

  std::vector<Value> joined;
  joined.reserve(values.size());
  for (Value v : values) {
    if (v.kind != Value::Kind::Copy && ComesBackAsItIs(v)) {
      v.size = v.ref.size;
      v.kind = Value::Kind::Copy;
      v.clamp = Value::Clamp::None;
    }
    if (v.kind == Value::Kind::Copy && !joined.empty() && joined.back().kind == Value::Kind::Copy &&
        joined.back().offset + joined.back().size == v.offset) {
      joined.back().size += v.size;
      continue;
    }
    joined.push_back(v);
  }
  values = std::move(joined);
  Compile();
}

void XmlProjection::Plan::Compile()
{
  copies.clear();
  for (std::vector<Bound>& run : clamps)
    run.clear();
  for (std::vector<Value>& run : coded)
    run.clear();
  for (std::vector<CodedRun>& runs : codedRuns)
    runs.clear();
  rest.clear();
  // The bytes each value writes; a value whose bytes another value writes
  // too keeps its place among the rest, as the last one written wins.
  const auto bytesOf = [](const Value& v) { return v.kind == Value::Kind::Copy ? v.size : v.ref.size; };
  std::vector<std::size_t> order(values.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a].offset < values[b].offset; });
  std::vector<bool> shared(values.size(), false);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Value& v = values[order[k]];
    for (std::size_t j = k + 1; j < order.size() && values[order[j]].offset < v.offset + bytesOf(v); ++j) {
      shared[order[k]] = true;
      shared[order[j]] = true;
    }
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    if (shared[i])
      rest.push_back(v);
    else if (v.kind == Value::Kind::Copy)
      copies.push_back({v.offset, v.size});
    else if (v.clamp != Value::Clamp::None)
      clamps[static_cast<std::size_t>(v.clamp)].push_back({v.offset, v.low, v.high});
    else if (std::vector<Value>* run = CodedOf(*this, v))
      run->push_back(v);
    else
      rest.push_back(v);
  }
  for (std::size_t w = 0; w < kCodedWidths; ++w) {
    std::vector<Value> byOffset = coded[w];
    std::sort(byOffset.begin(), byOffset.end(), [](const Value& a, const Value& b) { return a.offset < b.offset; });
    for (const Value& v : byOffset) {
      const std::size_t width = std::size_t{1} << w;
      if (!codedRuns[w].empty()) {
        CodedRun& last = codedRuns[w].back();
        const Value& head = last.value;
        if (head.offset + last.count * width == v.offset && head.low == v.low && head.high == v.high &&
            head.passed.data() == v.passed.data() && head.passed.size() == v.passed.size()) {
          ++last.count;
          continue;
        }
      }
      codedRuns[w].push_back({v, 1});
    }
  }
  MakeByteWindow();
  present = 0;
  for (std::size_t k = 0; k < kClampKinds; ++k)
    present |= clamps[k].empty() ? 0u : 1u << k;
  for (std::size_t w = 0; w < kCodedWidths; ++w)
    present |= codedRuns[w].empty() ? 0u : 1u << (kCodedAt + w);
  present |= (copies.empty() ? 0u : kCopies) | (rest.empty() ? 0u : kRest) | (items.empty() ? 0u : kItems) |
             (byteTaken.empty() ? 0u : kByteWindow);
}

void XmlProjection::Plan::MakeByteWindow()
{
  std::vector<Bound>& bytes = clamps[static_cast<std::size_t>(Value::Clamp::U8)];
  byteLow.clear();
  byteHigh.clear();
  byteTaken.clear();
  // A few are as quick one by one.
  constexpr std::size_t kFewest = 4;
  if (bytes.size() < kFewest || valuesSize == 0)
    return;
  const auto [first, last] = std::minmax_element(bytes.begin(), bytes.end(),
                                                 [](const Bound& a, const Bound& b) { return a.offset < b.offset; });
  const std::size_t length = (last->offset - first->offset) / kByteBlock * kByteBlock + kByteBlock;
  if (length > valuesSize)
    return;
  byteWindowAt = std::min(first->offset, valuesSize - length);
  byteLow.assign(length, 0);
  byteHigh.assign(length, 0xFF);
  byteTaken.assign(length, 0);
  for (const Bound& b : bytes) {
    const std::size_t at = b.offset - byteWindowAt;
    byteLow[at] = static_cast<BYTE>(b.low);
    byteHigh[at] = static_cast<BYTE>(b.high);
    byteTaken[at] = 0xFF;
  }
  bytes.clear();
}

void XmlProjection::Plan::ClampByteWindow(const BYTE* __restrict from, BYTE* __restrict to) const
{
  // The records and the bounds apart, the compiler takes the window a
  // register at a time.
  const BYTE* __restrict low = byteLow.data();
  const BYTE* __restrict high = byteHigh.data();
  const BYTE* __restrict taken = byteTaken.data();
  for (std::size_t at = 0; at < byteTaken.size(); at += kByteBlock)
    for (std::size_t i = at; i < at + kByteBlock; ++i) {
      const BYTE clamped = std::min(std::max(from[i], low[i]), high[i]);
      to[i] = static_cast<BYTE>((clamped & taken[i]) | (to[i] & ~taken[i]));
    }
}

void XmlProjection::Plan::ProjectAt(const BYTE* from, BYTE* to) const
{
  if (present & kCopies)
    for (const Span& copy : copies)
      std::memcpy(to + copy.offset, from + copy.offset, copy.size);
  constexpr std::uint32_t kClamps = (1u << kClampKinds) - 1;
  if (present & kClamps)
    ClampRuns(clamps, present, from, to);
  if (present & kByteWindow)
    ClampByteWindow(from + byteWindowAt, to + byteWindowAt);
  constexpr std::uint32_t kCoded = ((1u << kCodedWidths) - 1) << kCodedAt;
  if (present & kCoded) {
    PassRuns<std::uint8_t>(codedRuns[0], from, to);
    PassRuns<std::uint16_t>(codedRuns[1], from, to);
    PassRuns<std::uint32_t>(codedRuns[2], from, to);
    PassRuns<std::uint64_t>(codedRuns[3], from, to);
  }
  if (present & kRest)
    for (const Value& v : rest)
      ProjectValue(v, v.offset, from, to);
  if ((present & kItems) == 0)
    return;
  for (const Items& group : items) {
    std::size_t count = group.ref.count;
    if (group.countSource)
      count = detail::Bounded(*group.countSource, LoadNumber(from + group.countOffset, group.countSource->value.type),
                              group.ref.count);
    if (!group.nested) {
      ProjectElements(group.value, group.offset, group.ref.size, count, from, to);
      continue;
    }
    if (!group.counted.empty()) {
      if (count != 0)
        group.counted[count - 1]->ProjectAt(from, to);
      continue;
    }
    for (std::size_t e = 0; e < count; ++e) {
      const std::size_t at = group.offset + e * group.ref.size;
      group.nested->ProjectAt(from + at, to + at);
    }
  }
}

XmlProjection::XmlProjection(const Layout& layout, int generation, const Limits& limits)
  : m_plan(std::make_unique<Plan>())
{
  m_plan->Build(layout, generation, limits, 0);
  m_plan->valuesSize = layout.valuesSize;
  m_plan->JoinCopies();
}

XmlProjection::XmlProjection() : m_plan(std::make_unique<Plan>()) {}

void XmlProjection::Join(XmlProjection&& other)
{
  if (!other.m_plan)
    return;
  m_plan->usable = m_plan->usable && other.m_plan->usable;
  // Both work on the same values; an empty projection knows none.
  if (m_plan->valuesSize == 0 || other.m_plan->valuesSize == 0)
    m_plan->valuesSize = std::max(m_plan->valuesSize, other.m_plan->valuesSize);
  else
    m_plan->valuesSize = std::min(m_plan->valuesSize, other.m_plan->valuesSize);
  m_plan->values.insert(m_plan->values.end(), other.m_plan->values.begin(), other.m_plan->values.end());
  for (Plan::Items& items : other.m_plan->items)
    m_plan->items.push_back(std::move(items));
  other.m_plan.reset();
  m_plan->JoinCopies();
}

XmlProjection::~XmlProjection() = default;
XmlProjection::XmlProjection(XmlProjection&&) noexcept = default;
XmlProjection& XmlProjection::operator=(XmlProjection&&) noexcept = default;

namespace {

// The named limits a layout's fields (nested ones among them) read.
void CollectLimitNames(const Layout& layout, std::vector<const char*>& names)
{
  for (const FieldDef& field : layout.fields) {
    if (field.xml.maxLimit != nullptr)
      names.push_back(field.xml.maxLimit);
    if (field.nested != nullptr)
      CollectLimitNames(*field.nested, names);
  }
}

} // namespace

const XmlProjection& XmlProjection::Shared(const Layout& layout, int generation, const Limits& limits)
{
  std::vector<const char*> names;
  CollectLimitNames(layout, names);
  std::vector<std::optional<ULONGLONG>> values;
  values.reserve(names.size());
  for (const char* name : names)
    values.push_back(limits ? limits(name) : std::nullopt);

  using Key = std::tuple<const Layout*, int, std::vector<std::optional<ULONGLONG>>>;
  static std::mutex guard;
  // Node-based: a projection handed out stays where it is as others are added.
  static std::map<Key, XmlProjection> made;
  const std::lock_guard<std::mutex> lock(guard);
  Key key{&layout, generation, std::move(values)};
  auto found = made.find(key);
  if (found == made.end())
    found = made.emplace(std::move(key), XmlProjection(layout, generation, limits)).first;
  return found->second;
}

namespace {

void AppendNumbers(std::string& form, std::initializer_list<ULONGLONG> numbers)
{
  for (const ULONGLONG number : numbers) {
    form += std::to_string(number);
    form += ' ';
  }
}

void AppendValueForm(std::string& form, const Plan::Value& v)
{
  AppendNumbers(form, {static_cast<ULONGLONG>(v.kind), static_cast<ULONGLONG>(v.clamp),
                       static_cast<ULONGLONG>(v.ref.type), v.ref.offset, v.ref.size, v.ref.count, v.offset, v.low,
                       v.high, v.charDefault, v.passedInLong, v.keep, v.size, v.passed.size()});
  for (const ULONGLONG code : v.passed)
    AppendNumbers(form, {code});
  form += v.label ? v.label : "-";
  form += ';';
}

} // namespace

void XmlProjection::Plan::AppendForm(std::string& form) const
{
  AppendNumbers(form, {usable, present, valuesSize, copies.size()});
  for (const Span& copy : copies)
    AppendNumbers(form, {copy.offset, copy.size});
  for (const std::vector<Bound>& kind : clamps) {
    AppendNumbers(form, {kind.size()});
    for (const Bound& b : kind)
      AppendNumbers(form, {b.offset, b.low, b.high});
  }
  AppendNumbers(form, {byteWindowAt, byteLow.size()});
  form.append(byteLow.begin(), byteLow.end());
  form.append(byteHigh.begin(), byteHigh.end());
  form.append(byteTaken.begin(), byteTaken.end());
  for (const std::vector<CodedRun>& width : codedRuns) {
    AppendNumbers(form, {width.size()});
    for (const CodedRun& run : width) {
      AppendNumbers(form, {run.count});
      AppendValueForm(form, run.value);
    }
  }
  AppendNumbers(form, {rest.size()});
  for (const Value& v : rest)
    AppendValueForm(form, v);
  AppendNumbers(form, {items.size()});
  for (const Items& group : items) {
    // A count member's bounds are its field's: a row of a constant table,
    // known by its address.
    AppendNumbers(form, {static_cast<ULONGLONG>(group.ref.type), group.ref.offset, group.ref.size, group.ref.count,
                         group.offset, reinterpret_cast<std::uintptr_t>(group.countSource), group.countOffset,
                         group.counted.size()});
    AppendValueForm(form, group.value);
    form += group.nested ? '{' : '-';
    if (group.nested)
      group.nested->AppendForm(form);
    for (const std::unique_ptr<Plan>& plan : group.counted)
      plan->AppendForm(form);
    form += '}';
  }
}

std::string XmlProjection::Form() const
{
  std::string form;
  if (m_plan)
    m_plan->AppendForm(form);
  return form;
}

bool XmlProjection::Usable() const
{
  return m_plan && m_plan->usable;
}

void XmlProjection::Project(const void* from, void* to, std::size_t valuesSize) const
{
  if (!Usable())
    return;
  (void)valuesSize;
  m_plan->ProjectAt(static_cast<const BYTE*>(from), static_cast<BYTE*>(to));
}

} // namespace reclayout
