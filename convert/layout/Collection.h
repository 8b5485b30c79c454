// Collections: many records or texts of one kind in one block, row or XML
// element, each filed by a number. A collection is declared once, as data,
// beside the record's layout, and one reader and writer per form serves
// every collection (BlockItems.h, BinaryItems.h, XmlItems.h):
//
//   // Sub-table [3], then security levels [3] until the block ends, numbered from 0.
//   constexpr Collection kLevels = RecordItems("security levels", kLevelLayout)
//     .WithHeader(kSubTableLayout).KeyAt(0).RepeatToEnd().Xml("Levels", "Level", "Ref");
//   // As many texts as the header's text count, each ended by a NUL, numbered from 0.
//   constexpr Collection kTexts = TextItems("texts", TextTerminated(2000))
//     .WithHeader(kTextCountLayout).KeyAt(0).RepeatCountFrom("text count")
//     .Xml("Texts", "Text", "Ref").XmlText("Val", xmlKwUnicodeLabel);
//   // One "index [3], text" per block, any number of blocks.
//   constexpr Collection kMessages = TextItems("sales messages", TextTerminated(0)).KeyBefore(3, 1).Repeat(1);
//
// The caller keeps the items in a map by number and lends it through
// Items(...): records in a std::map<number, Values>, texts in a
// std::map<number, std::string> or a std::vector<std::string> indexed by
// number. A reader files what it read only when the whole container was
// sound; an item read again under a number replaces the one held there.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace reclayout {

// How many items one container holds.
enum class RepeatRule : BYTE {
  Fixed,     // count items
  CountFrom, // as many as a number field of the header holds; written as the items written
  Limit,     // as many as a named limit of the caller
  ToEnd,     // items until the block or row ends (XML: every item element)
};

// The number an item is filed under.
enum class KeyRule : BYTE {
  Position, // first + the item's position in the container
  Before,   // a number before each item: digits in a block, bytes in a binary record
  Field,    // a number field of the item's record (records only)
};

// How a text item ends.
enum class TextEnd : BYTE {
  Terminated, // its characters and a NUL
  Counted,    // its length before it (digits in a block, bytes in a binary record), then its characters
  ToEnd,      // the rest of the block or row
};

struct TextItem {
  TextEnd end = TextEnd::Terminated;
  std::size_t digits = 0;   // Counted: the length's digits in a block (3, 4, 5, 6, 10, 11)
  std::size_t bytes = 0;    // Counted: the length's bytes in a binary record (1, 2 or 4)
  std::size_t maxChars = 0; // characters kept on reading and written at most (0: no bound)
};

constexpr TextItem TextTerminated(std::size_t maxChars)
{
  return {TextEnd::Terminated, 0, 0, maxChars};
}
constexpr TextItem TextCounted(std::size_t digits, std::size_t bytes, std::size_t maxChars)
{
  return {TextEnd::Counted, digits, bytes, maxChars};
}
constexpr TextItem TextToEnd(std::size_t maxChars)
{
  return {TextEnd::ToEnd, 0, 0, maxChars};
}

struct Collection {
  const char* name = "";
  const Layout* record = nullptr; // record items: their layout; null: text items
  TextItem text;                  // text items
  const Layout* header = nullptr; // fields before the items (a sub-table, a count); null: none

  RepeatRule repeat = RepeatRule::ToEnd;
  std::size_t count = 0;          // Fixed: the items
  const char* source = nullptr;   // CountFrom: the header's number field; Limit: the caller's limit
  std::size_t most = 0;           // at most this many items in one container (0: no bound)

  KeyRule key = KeyRule::Position;
  LONGLONG first = 0;             // Position: the number of the first item
  std::size_t keyDigits = 0;      // Before: digits in a block
  std::size_t keyBytes = 0;       // Before: bytes in a binary record (1, 2, 4 or 8)
  const char* keyField = nullptr; // Field: the record's number field

  // XML: item elements inside element (null: inside the element the caller
  // stands on); the key attribute (null: items in document order; Field keys
  // use the field's own attribute); texts: the attribute that holds the text
  // and its encoding label.
  const char* xmlElement = nullptr;
  const char* xmlItem = nullptr;
  const char* xmlKey = nullptr;
  const char* xmlValue = nullptr;
  const char* xmlLabel = nullptr;

  constexpr Collection WithHeader(const Layout& fields) const
  {
    Collection c = *this;
    c.header = &fields;
    return c;
  }
  constexpr Collection Repeat(std::size_t items) const
  {
    Collection c = *this;
    c.repeat = RepeatRule::Fixed;
    c.count = items;
    return c;
  }
  constexpr Collection RepeatCountFrom(const char* headerField) const
  {
    Collection c = *this;
    c.repeat = RepeatRule::CountFrom;
    c.source = headerField;
    return c;
  }
  constexpr Collection RepeatLimit(const char* limit) const
  {
    Collection c = *this;
    c.repeat = RepeatRule::Limit;
    c.source = limit;
    return c;
  }
  constexpr Collection RepeatToEnd() const
  {
    Collection c = *this;
    c.repeat = RepeatRule::ToEnd;
    return c;
  }
  constexpr Collection Most(std::size_t items) const
  {
    Collection c = *this;
    c.most = items;
    return c;
  }
  constexpr Collection KeyAt(LONGLONG firstNumber) const
  {
    Collection c = *this;
    c.key = KeyRule::Position;
    c.first = firstNumber;
    return c;
  }
  constexpr Collection KeyBefore(std::size_t digits, std::size_t bytes) const
  {
    Collection c = *this;
    c.key = KeyRule::Before;
    c.keyDigits = digits;
    c.keyBytes = bytes;
    return c;
  }
  constexpr Collection KeyIn(const char* recordField) const
  {
    Collection c = *this;
    c.key = KeyRule::Field;
    c.keyField = recordField;
    return c;
  }
  constexpr Collection Xml(const char* element, const char* item, const char* keyAttribute) const
  {
    Collection c = *this;
    c.xmlElement = element;
    c.xmlItem = item;
    c.xmlKey = keyAttribute;
    return c;
  }
  constexpr Collection XmlText(const char* valueAttribute, const char* label) const
  {
    Collection c = *this;
    c.xmlValue = valueAttribute;
    c.xmlLabel = label;
    return c;
  }
};

constexpr Collection RecordItems(const char* name, const Layout& record)
{
  Collection c;
  c.name = name;
  c.record = &record;
  return c;
}
constexpr Collection TextItems(const char* name, TextItem text)
{
  Collection c;
  c.name = name;
  c.text = text;
  return c;
}

// Problems of a declaration, one text each (those of its layouts included);
// empty when it is sound.
TZ418CNV_EXPORT std::vector<std::string> CheckCollection(const Collection& collection);

// The caller's items as the codecs see them. Records are values structs of
// the collection's record layout, texts std::string.
class TZ418CNV_EXPORT ItemStore {
public:
  virtual ~ItemStore() = default;
  // Bytes of one record's values; 0 for texts.
  virtual std::size_t ValuesSize() const = 0;
  // Each item in ascending number: a record's values or a const std::string*.
  virtual void Visit(const std::function<void(LONGLONG number, const void* item)>& visit) const = 0;
  // Files an item under number, replacing one held there; false when the
  // store has no place for the number.
  virtual bool File(LONGLONG number, const void* item) const = 0;
};

// The stores: records by number, texts by number, texts indexed by number
// (the list keeps its size; numbers outside it have no place). A store made
// from a const container serves writers only; filing into it throws
// std::logic_error.
template <class Key, class Values>
class RecordStore final : public ItemStore {
  static_assert(std::is_integral_v<Key> && sizeof(Key) == 8, "records are filed by a 64-bit number");
  static_assert(std::is_standard_layout_v<Values> && std::is_trivially_copyable_v<Values>);

public:
  explicit RecordStore(std::map<Key, Values>& records) : m_view(&records), m_records(&records) {}
  explicit RecordStore(const std::map<Key, Values>& records) : m_view(&records) {}
  std::size_t ValuesSize() const override { return sizeof(Values); }
  void Visit(const std::function<void(LONGLONG, const void*)>& visit) const override
  {
    for (const auto& [number, values] : *m_view)
      visit(static_cast<LONGLONG>(number), &values);
  }
  bool File(LONGLONG number, const void* item) const override
  {
    if (!m_records)
      throw std::logic_error("items lent for writing cannot be filed");
    Values values;
    std::memcpy(&values, item, sizeof values);
    (*m_records)[static_cast<Key>(number)] = values;
    return true;
  }

private:
  const std::map<Key, Values>* m_view;
  std::map<Key, Values>* m_records = nullptr;
};

class TZ418CNV_EXPORT TextStore final : public ItemStore {
public:
  explicit TextStore(std::map<LONGLONG, std::string>& texts) : m_view(&texts), m_texts(&texts) {}
  explicit TextStore(const std::map<LONGLONG, std::string>& texts) : m_view(&texts) {}
  std::size_t ValuesSize() const override { return 0; }
  void Visit(const std::function<void(LONGLONG, const void*)>& visit) const override;
  bool File(LONGLONG number, const void* item) const override;

private:
  const std::map<LONGLONG, std::string>* m_view;
  std::map<LONGLONG, std::string>* m_texts = nullptr;
};

class TZ418CNV_EXPORT TextListStore final : public ItemStore {
public:
  explicit TextListStore(std::vector<std::string>& texts) : m_view(&texts), m_texts(&texts) {}
  explicit TextListStore(const std::vector<std::string>& texts) : m_view(&texts) {}
  std::size_t ValuesSize() const override { return 0; }
  void Visit(const std::function<void(LONGLONG, const void*)>& visit) const override;
  bool File(LONGLONG number, const void* item) const override;

private:
  const std::vector<std::string>* m_view;
  std::vector<std::string>* m_texts = nullptr;
};

template <class Key, class Values>
RecordStore<Key, Values> Items(std::map<Key, Values>& records)
{
  return RecordStore<Key, Values>(records);
}
template <class Key, class Values>
RecordStore<Key, Values> Items(const std::map<Key, Values>& records)
{
  return RecordStore<Key, Values>(records);
}
inline TextStore Items(std::map<LONGLONG, std::string>& texts)
{
  return TextStore(texts);
}
inline TextStore Items(const std::map<LONGLONG, std::string>& texts)
{
  return TextStore(texts);
}
inline TextListStore Items(std::vector<std::string>& texts)
{
  return TextListStore(texts);
}
inline TextListStore Items(const std::vector<std::string>& texts)
{
  return TextListStore(texts);
}

// The values of a collection's header, lent to a reader (filled when the
// whole collection was read) or a writer (left as they are). A const header
// serves writers, and readers that drop what they read.
struct HeaderValues {
  const void* values = nullptr;
  void* out = nullptr;
  std::size_t size = 0;
};

template <class Values>
HeaderValues Header(Values& values)
{
  static_assert(std::is_standard_layout_v<Values> && std::is_trivially_copyable_v<Values>);
  return {&values, &values, sizeof values};
}
template <class Values>
HeaderValues Header(const Values& values)
{
  static_assert(std::is_standard_layout_v<Values> && std::is_trivially_copyable_v<Values>);
  return {&values, nullptr, sizeof values};
}

} // namespace reclayout
