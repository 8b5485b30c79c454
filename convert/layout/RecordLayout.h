// Record layouts as data. A record that the data families keep in several
// forms (fixed-width fields of a block file, a binary record of a database row
// or host command, an XML section) is described once, as a table with one row
// per field: where its value lives in a plain values struct, the generations
// (version indexes) that have it, its initial value, and its form in each
// storage. One generic codec per form (BlockCodec.h, BinaryCodec.h, XmlCodec.h)
// reads and writes any table; many records or texts in one block, row or XML
// element are collections (Collection.h). What differs between generations
// beyond adding, dropping or widening fields stays in small named functions
// beside each table.
//
// A values struct is standard-layout (so offsetof is defined); a field binds
// a member of it, a single element of an array member, or an array member
// whole (numbers, texts, or nested records described by a layout of their own):
//
//   struct MY_VALUES { BYTE m_nMode; ULONGLONG m_nSteps[2]; char m_szName[17]; };
//   constexpr FieldDef kMyFields[] = {
//     Gap("header space").Binary(BinaryBytes(21)),
//     Field("mode", TZ_LAYOUT_VALUE(MY_VALUES, m_nMode)).Initial(1)
//       .Block(BlockDecimal(3)).Binary(BinaryBytes()).Xml(XmlAttribute("Sales", "Mode", 10).Bounds(2, 2, 255)),
//     Field("steps 2", TZ_LAYOUT_ELEMENT(MY_VALUES, m_nSteps, 1)).Since(10) ...
//   };
//
// Places follow the table. In the block and the binary form the fields a
// generation has follow one another in table order, so a field inserted or
// dropped in a generation moves the ones after it in that generation only. A
// field widened in a generation is two rows binding the same member with
// disjoint generations; a member that two forms keep in different places is
// one row per form. Gap rows keep reserved places (with generations of their
// own). Forms:
//   block  Decimal numbers of the codec's widths (3, 4, 5, 6, 10, 11, 19, 20),
//          ByteDigits (each byte as 3 digits), Raw bytes, a Text ended by a
//          NUL, Nested records.
//   binary bytes in the record's byte order ('N' records are big-endian,
//          every other letter little-endian) unless a field fixes its own,
//          bit fields in a storage unit, texts ended by a NUL. Record size and
//          CVN by generation.
//   XML    attributes of child elements of the section, in XML order; array
//          elements as repeated item elements, keyed (Printer Ref="1") or in
//          document order; defaults and bounds applied as CXmlReader does,
//          except to the codes a row lets Pass.
// Lengths that come from the data: CountFrom (an earlier number field holds
// the elements of an array, or the characters of a text or byte array) and
// ToEnd (a text or byte array takes the rest of its block or row).
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace reclayout {

inline constexpr int kFirstGeneration = 0;
inline constexpr int kLastGeneration = 32;

// Gap: a row that binds no member (a reserved place).
enum class ValueType : BYTE { U8, S8, U16, S16, U32, S32, U64, S64, Text, Bytes, Nested, Gap };

constexpr bool IsNumber(ValueType type)
{
  return type != ValueType::Text && type != ValueType::Bytes && type != ValueType::Nested && type != ValueType::Gap;
}

constexpr bool IsSigned(ValueType type)
{
  return type == ValueType::S8 || type == ValueType::S16 || type == ValueType::S32 || type == ValueType::S64;
}

// Bytes of a number type; 0 for the others.
constexpr std::size_t NumberSize(ValueType type)
{
  switch (type) {
  case ValueType::U8:
  case ValueType::S8:
    return 1;
  case ValueType::U16:
  case ValueType::S16:
    return 2;
  case ValueType::U32:
  case ValueType::S32:
    return 4;
  case ValueType::U64:
  case ValueType::S64:
    return 8;
  default:
    return 0;
  }
}

// Where a field's value lives in its values struct.
struct ValueRef {
  ValueType type = ValueType::U8;
  std::size_t offset = 0; // of the first element
  std::size_t size = 0;   // of one element (a text's or byte array's whole buffer)
  std::size_t count = 1;  // elements
};

template <class T>
constexpr ValueType NumberTypeOf()
{
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "a layout number is an integer");
  static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
  // A single char is a scale character: unsigned.
  constexpr bool isSigned = std::is_signed_v<T> && !std::is_same_v<T, char>;
  if constexpr (sizeof(T) == 1)
    return isSigned ? ValueType::S8 : ValueType::U8;
  else if constexpr (sizeof(T) == 2)
    return isSigned ? ValueType::S16 : ValueType::U16;
  else if constexpr (sizeof(T) == 4)
    return isSigned ? ValueType::S32 : ValueType::U32;
  else
    return isSigned ? ValueType::S64 : ValueType::U64;
}

// The value reference of a member of type M at offset: char[N] is a text,
// char[M][N] M texts, BYTE[N] raw bytes, other integer arrays numbers,
// structs (and arrays of them) nested records.
template <class M>
constexpr ValueRef DescribeMember(std::size_t offset)
{
  if constexpr (std::is_array_v<M>) {
    using E = std::remove_extent_t<M>;
    constexpr std::size_t n = std::extent_v<M>;
    if constexpr (std::is_same_v<E, char>) {
      return {ValueType::Text, offset, n, 1};
    } else if constexpr (std::is_array_v<E>) {
      static_assert(std::is_same_v<std::remove_extent_t<E>, char>, "two-dimensional members are texts");
      return {ValueType::Text, offset, std::extent_v<E>, n};
    } else if constexpr (std::is_same_v<E, BYTE>) {
      return {ValueType::Bytes, offset, n, 1};
    } else if constexpr (std::is_class_v<E>) {
      static_assert(std::is_standard_layout_v<E> && std::is_trivially_copyable_v<E>);
      return {ValueType::Nested, offset, sizeof(E), n};
    } else {
      return {NumberTypeOf<E>(), offset, sizeof(E), n};
    }
  } else if constexpr (std::is_class_v<M>) {
    static_assert(std::is_standard_layout_v<M> && std::is_trivially_copyable_v<M>);
    return {ValueType::Nested, offset, sizeof(M), 1};
  } else {
    return {NumberTypeOf<M>(), offset, sizeof(M), 1};
  }
}

template <class Values, class M>
constexpr ValueRef Bind(std::size_t offset)
{
  static_assert(std::is_standard_layout_v<Values>, "a values struct is standard-layout");
  static_assert(std::is_trivially_copyable_v<Values>, "a values struct is plain data");
  return DescribeMember<M>(offset);
}

// One element of an array member.
template <class Values, class M>
constexpr ValueRef BindElement(std::size_t offset, std::size_t index)
{
  static_assert(std::is_array_v<M>, "an element of an array member");
  if (index >= std::extent_v<M>)
    throw std::out_of_range("array element beyond the member");
  using E = std::remove_extent_t<M>;
  return Bind<Values, E>(offset + index * sizeof(E));
}

// A run of elements of an array member.
template <class Values, class M>
constexpr ValueRef BindElements(std::size_t offset, std::size_t first, std::size_t count)
{
  static_assert(std::is_array_v<M>, "elements of an array member");
  if (count == 0 || first + count > std::extent_v<M>)
    throw std::out_of_range("array elements beyond the member");
  using E = std::remove_extent_t<M>;
  ValueRef ref = Bind<Values, E>(offset + first * sizeof(E));
  ref.count = count;
  return ref;
}

// A BYTE array as numbers rather than raw bytes.
template <class Values, class M>
constexpr ValueRef BindNumbers(std::size_t offset)
{
  static_assert(std::is_array_v<M> && std::is_integral_v<std::remove_extent_t<M>>);
  using E = std::remove_extent_t<M>;
  return {NumberTypeOf<E>(), offset, sizeof(E), std::extent_v<M>};
}

// Generations (version indexes, inclusive) that have a field.
struct Generations {
  int first = kFirstGeneration;
  int last = kLastGeneration;
  constexpr bool Has(int generation) const { return generation >= first && generation <= last; }
};

enum class BlockEncoding : BYTE {
  None,       // not in the block form
  Decimal,    // a number of width digits (the codec's widths)
  ByteDigits, // each byte as 3 digits; width = 3 x bytes
  Raw,        // width bytes as they are
  Text,       // a text's characters and a NUL (the codec's string field)
  Nested,     // each element's fields by its own layout, one element after the other
};

struct BlockSpec {
  BlockEncoding encoding = BlockEncoding::None;
  std::size_t width = 0; // characters of one element (Text and Nested: from the value)
};

constexpr BlockSpec BlockDecimal(std::size_t digits)
{
  return {BlockEncoding::Decimal, digits};
}
constexpr BlockSpec BlockByteDigits(std::size_t digits)
{
  return {BlockEncoding::ByteDigits, digits};
}
constexpr BlockSpec BlockRaw(std::size_t bytes)
{
  return {BlockEncoding::Raw, bytes};
}
constexpr BlockSpec BlockText()
{
  return {BlockEncoding::Text, 0};
}
constexpr BlockSpec BlockNested()
{
  return {BlockEncoding::Nested, 0};
}

enum class ByteOrder : BYTE {
  Record, // the record's letter: 'N' big-endian, any other little-endian
  Little,
  Big,
};

struct BinarySpec {
  bool present = false;
  std::size_t width = 0;  // bytes of one element; 0: the member's (a bit field: its storage unit)
  std::size_t stride = 0; // from one element to the next; 0: width
  BYTE bitShift = 0;      // bit fields: lowest bit within the unit
  BYTE bitCount = 0;      // 0: the whole unit
  bool terminated = false; // a text's characters and a NUL
  ByteOrder order = ByteOrder::Record;

  constexpr BinarySpec Stride(std::size_t bytes) const
  {
    BinarySpec s = *this;
    s.stride = bytes;
    return s;
  }
  constexpr BinarySpec Order(ByteOrder policy) const
  {
    BinarySpec s = *this;
    s.order = policy;
    return s;
  }
};

// The next width bytes of the record (0: the member's size).
constexpr BinarySpec BinaryBytes(std::size_t width = 0)
{
  BinarySpec s;
  s.present = true;
  s.width = width;
  return s;
}
// bitCount bits from bit shift of a unitBytes-wide number. A bit field shares
// the unit of the row before it (in the generation) when that row is a bit
// field of the same unit width and shift is not 0; otherwise it opens the
// next unit of the record.
constexpr BinarySpec BinaryBits(std::size_t unitBytes, BYTE shift, BYTE bitCount)
{
  BinarySpec s = BinaryBytes(unitBytes);
  s.bitShift = shift;
  s.bitCount = bitCount;
  return s;
}
// A text's characters and a NUL.
constexpr BinarySpec BinaryText()
{
  BinarySpec s = BinaryBytes();
  s.terminated = true;
  return s;
}

enum class XmlForm : BYTE {
  None,
  Attribute, // a number or text attribute
  Character, // a one-byte number written as one scale character
  Base64,    // raw bytes as the element's Base64 content
};

struct XmlSpec {
  XmlForm form = XmlForm::None;
  const char* element = nullptr;   // child element of the section (null: the section element itself)
  const char* attribute = nullptr; // name of the attribute
  int order = 0;                   // position in the section
  // Array elements (or a single bound element) as repeated item elements.
  const char* item = nullptr;
  const char* key = nullptr; // key attribute; null: items in document order
  LONGLONG keyValue = 1;     // key of the first element; element i has keyValue + i
  // Keys read with the reader's bounds: one beyond the items lands on the
  // nearer one, a missing or unreadable one on keyDefault (otherwise such
  // items are passed over).
  bool keyClamped = false;
  LONGLONG keyDefault = 0;
  // Numbers: default, lowest, highest (as the member type's bits).
  bool bounded = false;
  ULONGLONG def = 0;
  ULONGLONG min = 0;
  ULONGLONG max = 0;
  const char* maxLimit = nullptr; // a named limit of the caller that replaces max
  // Numbers: codes (as the member type's bits) that hold the value's place
  // and are read as written, past the bounds; every other value is bounded.
  std::span<const ULONGLONG> passed;
  // Texts: characters kept on reading (0: the buffer less its NUL); encoding label.
  std::size_t maxChars = 0;
  const char* label = nullptr;

  template <class T>
  constexpr XmlSpec Bounds(T defaultValue, T lowest, T highest) const
  {
    XmlSpec s = *this;
    s.bounded = true;
    s.def = static_cast<ULONGLONG>(defaultValue);
    s.min = static_cast<ULONGLONG>(lowest);
    s.max = static_cast<ULONGLONG>(highest);
    return s;
  }
  constexpr XmlSpec Pass(std::span<const ULONGLONG> codes) const
  {
    XmlSpec s = *this;
    s.passed = codes;
    return s;
  }
  constexpr XmlSpec MaxLimit(const char* name) const
  {
    XmlSpec s = *this;
    s.maxLimit = name;
    return s;
  }
  constexpr XmlSpec Item(const char* itemElement, const char* keyAttribute, LONGLONG firstKey = 1) const
  {
    XmlSpec s = *this;
    s.item = itemElement;
    s.key = keyAttribute;
    s.keyValue = firstKey;
    return s;
  }
  constexpr XmlSpec ClampKey(LONGLONG defaultKey) const
  {
    XmlSpec s = *this;
    s.keyClamped = true;
    s.keyDefault = defaultKey;
    return s;
  }
  constexpr XmlSpec Text(std::size_t characters, const char* encodingLabel) const
  {
    XmlSpec s = *this;
    s.maxChars = characters;
    s.label = encodingLabel;
    return s;
  }
};

constexpr XmlSpec XmlAttribute(const char* element, const char* attribute, int order)
{
  XmlSpec s;
  s.form = XmlForm::Attribute;
  s.element = element;
  s.attribute = attribute;
  s.order = order;
  return s;
}
constexpr XmlSpec XmlCharacter(const char* element, const char* attribute, int order)
{
  XmlSpec s = XmlAttribute(element, attribute, order);
  s.form = XmlForm::Character;
  return s;
}
constexpr XmlSpec XmlBase64(const char* element, int order)
{
  XmlSpec s = XmlAttribute(element, nullptr, order);
  s.form = XmlForm::Base64;
  return s;
}

// How long a field is in the block and binary forms.
enum class Extent : BYTE {
  Fixed,     // its width (arrays: every element)
  CountFrom, // an earlier number field holds the elements of an array, or the characters of a text or byte array
  ToEnd,     // a text or byte array takes the rest of the block or row
};

struct Layout;

// One row of a layout table.
struct FieldDef {
  const char* name = "";
  ValueRef value;
  Generations generations;
  ULONGLONG initial = 0; // numbers: the construction value, as the member type's bits (gaps: the block digits)
  BlockSpec block;
  BinarySpec binary;
  XmlSpec xml;
  Extent extent = Extent::Fixed;
  const char* countField = nullptr; // CountFrom: the name of the number field
  bool secret = false;              // never shown (DescribeValues masks it)
  const Layout* nested = nullptr;   // the layout of a nested record
  BYTE heldBits = 0;                // numbers: the low bits the record holds in these generations; 0 all

  constexpr FieldDef Since(int generation) const
  {
    FieldDef f = *this;
    f.generations.first = generation;
    return f;
  }
  constexpr FieldDef In(int first, int last) const
  {
    FieldDef f = *this;
    f.generations = {first, last};
    return f;
  }
  template <class T>
  constexpr FieldDef Initial(T value) const
  {
    FieldDef f = *this;
    f.initial = static_cast<ULONGLONG>(value);
    return f;
  }
  constexpr FieldDef Block(BlockSpec spec) const
  {
    FieldDef f = *this;
    f.block = spec;
    return f;
  }
  constexpr FieldDef Binary(BinarySpec spec) const
  {
    FieldDef f = *this;
    f.binary = spec;
    return f;
  }
  constexpr FieldDef Xml(XmlSpec spec) const
  {
    FieldDef f = *this;
    f.xml = spec;
    return f;
  }
  // Arrays: as many elements as the number field named holds (at most the
  // member's); a single text or byte array: as many characters or bytes. On
  // writing, a text's own length is written into that field.
  constexpr FieldDef CountFrom(const char* numberField) const
  {
    FieldDef f = *this;
    f.extent = Extent::CountFrom;
    f.countField = numberField;
    return f;
  }
  // A text or byte array that takes the rest of its block or row (no NUL).
  constexpr FieldDef ToEnd() const
  {
    FieldDef f = *this;
    f.extent = Extent::ToEnd;
    return f;
  }
  // The record of these generations keeps only the low bits of the number
  // (a bit field): readers and writers of every form and KeepHeldValues drop
  // the rest, as storing into the bit field did.
  constexpr FieldDef Bits(BYTE count) const
  {
    FieldDef f = *this;
    f.heldBits = count;
    return f;
  }
  // A row without a form: only which generations hold the member (and with
  // how many bits), for KeepHeldValues and SetAddedFieldsInitial.
  constexpr FieldDef Held() const { return *this; }
  constexpr FieldDef Secret() const
  {
    FieldDef f = *this;
    f.secret = true;
    return f;
  }
  constexpr FieldDef Nested(const Layout& layout) const
  {
    FieldDef f = *this;
    f.nested = &layout;
    return f;
  }
  constexpr bool Has(int generation) const { return generations.Has(generation); }
  constexpr bool IsGap() const { return value.type == ValueType::Gap; }
};

constexpr FieldDef Field(const char* name, ValueRef value)
{
  FieldDef f;
  f.name = name;
  f.value = value;
  return f;
}

// A reserved place: skipped on reading; on writing a binary gap keeps the
// bytes that are there (zero in a new record), a block gap writes its initial
// value (Decimal) or zeros (Raw, ByteDigits).
constexpr FieldDef Gap(const char* name)
{
  return Field(name, ValueRef{ValueType::Gap, 0, 0, 1});
}

// Size and version number (CVN) of the binary record from a generation on.
struct RecordVersion {
  int firstGeneration = kFirstGeneration;
  std::size_t size = 0;
  WORD cvn = 0;
};

// The XML section that holds the record: its element and the comment it opens with.
struct XmlSection {
  const char* element = nullptr;
  const char* comment = nullptr;
};

// A record's table; made by MakeLayout.
struct Layout {
  const char* name = "";
  std::size_t valuesSize = 0; // sizeof the values struct
  std::span<const FieldDef> fields;
  std::span<const RecordVersion> records; // ascending first generations; empty: sized by the fields
  XmlSection xml;
  bool counted = false; // a row counts by another (CountFrom): writers look for counts to derive
};

constexpr bool HasCountFrom(std::span<const FieldDef> fields)
{
  for (const FieldDef& field : fields)
    if (field.extent == Extent::CountFrom)
      return true;
  return false;
}

template <class Values>
constexpr Layout MakeLayout(const char* name, std::span<const FieldDef> fields,
                            std::span<const RecordVersion> records = {}, XmlSection xml = {})
{
  static_assert(std::is_standard_layout_v<Values> && std::is_trivially_copyable_v<Values>);
  return Layout{name, sizeof(Values), fields, records, xml, HasCountFrom(fields)};
}

// The caller's named limits (an editor limit, a count the converter knows):
// the value, or nullopt when it has none of that name.
using Limits = std::function<std::optional<ULONGLONG>(std::string_view name)>;

// Problems of a table, one text each; empty when it is sound: values inside
// the struct, widths the codecs can write, binary fields inside the record,
// XML names present, codes passed past the XML bounds that the member holds,
// counts that name an earlier number field, and the
// mistakes of copied rows: two rows of one form binding the same member in a
// common generation, binary bit fields overlapping in their unit, array
// elements overlapping.
TZ418CNV_EXPORT std::vector<std::string> CheckLayout(const Layout& layout);

// Characters of the block form of a generation: the sum of its fields'
// widths. A field whose length comes from the data counts with its least (a
// terminated text its NUL, a counted or trailing part nothing).
TZ418CNV_EXPORT std::size_t BlockSize(const Layout& layout, int generation);
// Bytes of the binary record of a generation: its RecordVersion's size, or,
// when the layout names none, the sum of its binary fields (counted as
// BlockSize counts).
TZ418CNV_EXPORT std::size_t RecordSize(const Layout& layout, int generation);
// CVN of the binary record of a generation; 0 when the layout names none.
TZ418CNV_EXPORT WORD RecordCVN(const Layout& layout, int generation);

// The layout as a generation has it, as a text: which rows (of nested
// layouts too) the generation holds and which record version. Two
// generations with the same text write and read the record alike.
TZ418CNV_EXPORT const std::string& LayoutFormOf(const Layout& layout, int generation);
// The rows alone, without the record version: two generations with the
// same text hold the same values (KeepHeldValues, a row image of its own).
TZ418CNV_EXPORT const std::string& FieldsFormOf(const Layout& layout, int generation);

// Bytes as text, two hex digits each (DescribeValues, forms of passes).
TZ418CNV_EXPORT void AppendBytes(std::string& out, const BYTE* bytes, std::size_t size);

// Throws std::invalid_argument when valuesSize is not the layout's.
TZ418CNV_EXPORT void CheckValuesSize(const Layout& layout, std::size_t valuesSize);

// Every field (of every generation) to its initial value; texts and bytes empty.
TZ418CNV_EXPORT void SetInitialValues(const Layout& layout, void* values, std::size_t valuesSize);
// Converting up: fields that toGeneration has and fromGeneration lacks get
// their initial values.
TZ418CNV_EXPORT void SetAddedFieldsInitial(const Layout& layout, void* values, std::size_t valuesSize,
                                           int fromGeneration, int toGeneration);
// The values as a record of generation holds them: members that no row of
// the generation binds go back to their initial values, numbers of rows with
// Bits keep only those bits. What a record copied from another generation's
// values keeps.
TZ418CNV_EXPORT void KeepHeldValues(const Layout& layout, void* values, std::size_t valuesSize, int generation);
// A number masked to the bits the row holds (all of it without Bits).
TZ418CNV_EXPORT ULONGLONG HeldNumber(const FieldDef& field, ULONGLONG bits);

// SetAddedFieldsInitial and KeepHeldValues of one move between two
// generations, worked out once for the many records of a bucket.
class TZ418CNV_EXPORT GenerationMove {
public:
  GenerationMove(const Layout& layout, int fromGeneration, int toGeneration);
  void SetAddedFieldsInitial(void* values, std::size_t valuesSize) const;
  void KeepHeldValues(void* values, std::size_t valuesSize) const;
  template <class Values>
  void SetAddedFieldsInitial(Values& values) const
  {
    SetAddedFieldsInitial(&values, sizeof values);
  }
  template <class Values>
  void KeepHeldValues(Values& values) const
  {
    KeepHeldValues(&values, sizeof values);
  }

private:
  const Layout* m_layout;
  std::shared_ptr<const void> m_added; // the bytes SetAddedFieldsInitial writes
  const void* m_held;                  // the generation's plan of KeepHeldValues
};

// "name=value, ..." of the members of a generation (each once), secret ones as
// "<hidden>": the only form in which values may reach a log or a message.
TZ418CNV_EXPORT std::string DescribeValues(const Layout& layout, const void* values, std::size_t valuesSize,
                                           int generation);

template <class Values>
void SetInitialValues(const Layout& layout, Values& values)
{
  SetInitialValues(layout, &values, sizeof values);
}
template <class Values>
void SetAddedFieldsInitial(const Layout& layout, Values& values, int fromGeneration, int toGeneration)
{
  SetAddedFieldsInitial(layout, &values, sizeof values, fromGeneration, toGeneration);
}
template <class Values>
void KeepHeldValues(const Layout& layout, Values& values, int generation)
{
  KeepHeldValues(layout, &values, sizeof values, generation);
}
template <class Values>
std::string DescribeValues(const Layout& layout, const Values& values, int generation)
{
  return DescribeValues(layout, &values, sizeof values, generation);
}

} // namespace reclayout

// A member of a standard-layout values struct, an element of an array member,
// or an integer array member taken as numbers.
#define TZ_LAYOUT_VALUE(Values, member) (::reclayout::Bind<Values, decltype(Values::member)>(offsetof(Values, member)))
#define TZ_LAYOUT_ELEMENT(Values, member, index)                                                                    \
  (::reclayout::BindElement<Values, decltype(Values::member)>(offsetof(Values, member), (index)))
// count elements of an array member from element first, as one array.
#define TZ_LAYOUT_ELEMENTS(Values, member, first, count)                                                           \
  (::reclayout::BindElements<Values, decltype(Values::member)>(offsetof(Values, member), (first), (count)))
#define TZ_LAYOUT_NUMBERS(Values, member)                                                                           \
  (::reclayout::BindNumbers<Values, decltype(Values::member)>(offsetof(Values, member)))
