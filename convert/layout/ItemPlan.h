// What every form's collection reader and writer shares: how many items a
// container holds, which items a writer writes under which numbers, the
// header with its count, and the items a reader holds back until the whole
// container was sound (not part of the library's interface).
#pragma once
#include "convert/layout/Collection.h"
#include "convert/layout/LayoutValue.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace reclayout::detail {

// The first number field of that name in a layout that the generation has.
const FieldDef* NumberField(const Layout& layout, const char* name, int generation);

// Items a reader takes from one container: a count, or nullopt for "until it
// ends". False when the header's count is beyond the collection's bound.
// Throws std::invalid_argument when a named limit is missing.
bool ItemsToRead(const Collection& collection, const void* header, int generation, const Limits& limits,
                 std::optional<std::size_t>& count);

struct WrittenItem {
  LONGLONG number;
  const void* item; // a record's values or a const std::string*
};

// The items a writer writes, in order: with position keys, numbers from the
// first on (blank items where none is held); with a fixed count or a limit
// exactly that many position items, or at most that many others; never more
// than the collection's most. Throws std::invalid_argument when a named limit
// is missing.
class ItemsToWrite {
public:
  ItemsToWrite(const Collection& collection, const ItemStore& items, int generation, const Limits& limits);
  const std::vector<WrittenItem>& Items() const { return m_items; }
  // A record whose number field (Field keys) is set to its number: a scratch copy.
  const void* RecordFor(const WrittenItem& item);

private:
  const Collection& m_collection;
  int m_generation;
  std::vector<BYTE> m_blank;
  std::string m_blankText;
  std::vector<BYTE> m_keyed;
  std::vector<WrittenItem> m_items;
};

// A header's values for a reader: a copy of the caller's, or its initial
// values when the caller lent none.
std::vector<BYTE> HeaderScratch(const Collection& collection, HeaderValues header);
// A header's values for a writer: as HeaderScratch, with the count field
// (CountFrom) set to the items written.
std::vector<BYTE> HeaderToWrite(const Collection& collection, HeaderValues header, std::size_t items,
                                int generation);

// Items read from one container, filed only when all of it was sound.
class PendingItems {
public:
  PendingItems(const Collection& collection, const ItemStore& items);
  // Room for about that many items (a hint, bounded).
  void Reserve(std::size_t items);
  // A new record with the layout's initial values, to be read into; valid
  // until the next one is added.
  BYTE* AddRecord();
  void AddText(std::string text);
  // The number of the last item added.
  void Number(LONGLONG number) { m_numbers.back() = number; }
  std::size_t Size() const { return m_numbers.size(); }
  // Throws away the last item added (one that was refused).
  void DropLast();
  // Files every item held; items whose number has no place are passed over.
  void FileAll() const;

private:
  const Collection& m_collection;
  const ItemStore& m_items;
  std::size_t m_valuesSize;
  std::vector<BYTE> m_records;
  std::vector<std::string> m_texts;
  std::vector<LONGLONG> m_numbers;
};

// Characters of a text item of that length that a writer writes and a
// reader keeps: at most its bound and what a length before it can say.
std::size_t TextCharacters(const TextItem& text, std::size_t length, Form form);

// The items of a collection read from a block or row, the same in both forms:
// the header, the count, then each item's number and record or text. keyWidth
// is what a number before an item takes, itemWidth a record's width (for the
// reservation); readKey(at) reads such a number and readText(at, text) a text.
// On false nothing is filed and cursor and header stay as they were.
template <class Cursor, class ReadKey, class ReadText>
bool ReadItems(Cursor& cursor, const Collection& c, const ItemStore& items, int generation, HeaderValues header,
               const Limits& limits, std::size_t keyWidth, std::size_t itemWidth, ReadKey readKey,
               ReadText readText)
{
  PendingItems pending(c, items);
  Cursor at = cursor;
  std::vector<BYTE> head = HeaderScratch(c, header);
  if (c.header && !at.Read(*c.header, head.data(), head.size(), generation))
    return false;
  std::optional<std::size_t> count;
  if (!ItemsToRead(c, head.data(), generation, limits, count))
    return false;
  if (count)
    pending.Reserve(*count);
  else if (c.record)
    pending.Reserve(at.Left() / std::max<std::size_t>(1, keyWidth + itemWidth));
  const FieldDef* keyField = c.key == KeyRule::Field && c.record ? NumberField(*c.record, c.keyField, generation) : nullptr;
  for (std::size_t i = 0; count ? i < *count : !at.AtEnd(); ++i) {
    if (!count && c.most && i >= c.most)
      return false;
    LONGLONG number = c.first + static_cast<LONGLONG>(i);
    if (c.key == KeyRule::Before) {
      if (at.Left() < keyWidth)
        return false;
      number = readKey(at);
      at.MoveTo(at.Offset() + keyWidth);
    }
    if (c.record) {
      BYTE* values = pending.AddRecord();
      if (!at.Read(*c.record, values, c.record->valuesSize, generation))
        return false;
      if (keyField)
        number = static_cast<LONGLONG>(LoadNumber(ElementAt(values, keyField->value, 0), keyField->value.type));
    } else {
      std::string text;
      if (!readText(at, text))
        return false;
      pending.AddText(std::move(text));
    }
    pending.Number(number);
  }
  pending.FileAll();
  if (c.header && header.out)
    std::memcpy(header.out, head.data(), head.size());
  cursor = at;
  return true;
}

} // namespace reclayout::detail
