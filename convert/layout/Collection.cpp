// Checks of collection declarations, the text stores, and the rules every
// form's collection reader and writer shares.
#include "convert/layout/Collection.h"

#include "convert/layout/ItemPlan.h"
#include "convert/layout/LayoutValue.h"

#include <algorithm>
#include <cstring>

namespace reclayout {

namespace {

// A closed set and not a range: 7, 8 and 9 are refused. So is 0, which is why callers test for 0
// themselves before asking.
bool IsDecimalWidth(std::size_t width)
{
  return width == 3 || width == 4 || width == 5 || width == 6 || width == 10 || width == 11 || width == 19 ||
         width == 20;
}

bool IsUnitWidth(std::size_t bytes)
{
  return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8;
}

// Whether a layout has a number field of that name in any generation.
bool HasNumberField(const Layout& layout, const char* name)
{
  // A match in one generation is enough here, so a declaration can pass and NumberField still find
  // nothing for a given generation. The count must be 1 because readers and writers use element 0
  // alone.
  return name && std::any_of(layout.fields.begin(), layout.fields.end(), [&](const FieldDef& field) {
           return std::strcmp(field.name, name) == 0 && IsNumber(field.value.type) && field.value.count == 1;
         });
}

} // namespace

std::vector<std::string> CheckCollection(const Collection& c)
{
  std::vector<std::string> problems;
  const auto problem = [&](const std::string& what) { problems.push_back(std::string(c.name) + ": " + what); };

  if (c.record) {
    for (std::string& p : detail::CheckTable(*c.record, false))
      problems.push_back(std::move(p));
  } else {
    if (c.text.end == TextEnd::Counted) {
      // The bound of 11 takes out the 19 and 20 that IsDecimalWidth lets through, leaving 3, 4, 5,
      // 6, 10 and 11.
      if (c.text.digits != 0 && (!IsDecimalWidth(c.text.digits) || c.text.digits > 11))
        problem("text length digits the codec cannot write");
      if (c.text.bytes != 0 && c.text.bytes != 1 && c.text.bytes != 2 && c.text.bytes != 4)
        problem("text length bytes not 1, 2 or 4");
      // One of the two widths is enough, so each check above lets a 0 pass as not declared.
      if (c.text.digits == 0 && c.text.bytes == 0)
        problem("a counted text without its length");
    }
    // Such a text takes everything left, so a second item would have nothing to start from.
    if (c.text.end == TextEnd::ToEnd && !(c.repeat == RepeatRule::Fixed && c.count == 1))
      problem("a text to the end is the only item of its container");
    if (c.xmlItem && !c.xmlValue)
      problem("XML text items without their attribute");
  }
  if (c.header)
    for (std::string& p : detail::CheckTable(*c.header, false))
      problems.push_back(std::move(p));

  switch (c.repeat) {
  case RepeatRule::Fixed:
    if (c.count == 0)
      problem("a fixed count of no items");
    break;
  case RepeatRule::CountFrom:
    if (!c.header || !HasNumberField(*c.header, c.source))
      problem(std::string("its count ") + (c.source ? c.source : "(none)") + " is no number field of its header");
    break;
  case RepeatRule::Limit:
    if (!c.source)
      problem("a limit without its name");
    break;
  case RepeatRule::ToEnd:
    break;
  }

  switch (c.key) {
  case KeyRule::Position:
    break;
  case KeyRule::Before:
    if (c.keyDigits != 0 && !IsDecimalWidth(c.keyDigits))
      problem("key digits the codec cannot write");
    if (c.keyBytes != 0 && !IsUnitWidth(c.keyBytes))
      problem("key bytes not 1, 2, 4 or 8");
    if (c.keyDigits == 0 && c.keyBytes == 0)
      problem("a key before each item without its width");
    if (c.xmlItem && !c.xmlKey)
      problem("XML items keyed before each item without a key attribute");
    break;
  case KeyRule::Field:
    if (!c.record || !HasNumberField(*c.record, c.keyField))
      problem(std::string("its key ") + (c.keyField ? c.keyField : "(none)") + " is no number field of its record");
    break;
  }
  return problems;
}

void TextStore::Visit(const std::function<void(LONGLONG, const void*)>& visit) const
{
  for (const auto& [number, text] : *m_view)
    visit(number, &text);
}

// Const because only the caller's map changes, through the pointer held. That pointer is null when
// the store was made from a const map.
bool TextStore::File(LONGLONG number, const void* item) const
{
  if (!m_texts)
    throw std::logic_error("texts lent for writing cannot be filed");
  (*m_texts)[number] = *static_cast<const std::string*>(item);
  return true;
}

void TextListStore::Visit(const std::function<void(LONGLONG, const void*)>& visit) const
{
  for (std::size_t i = 0; i < m_view->size(); ++i)
    visit(static_cast<LONGLONG>(i), &(*m_view)[i]);
}

bool TextListStore::File(LONGLONG number, const void* item) const
{
  if (!m_texts)
    throw std::logic_error("texts lent for writing cannot be filed");
  // The sign is tested first because the cast would turn -1 into a huge number. With five texts, 0
  // to 4 are filed and 5 is turned away; the list is never grown.
  if (number < 0 || static_cast<ULONGLONG>(number) >= m_texts->size())
    return false;
  (*m_texts)[static_cast<std::size_t>(number)] = *static_cast<const std::string*>(item);
  return true;
}

namespace detail {

namespace {

// Position keys never make a writer invent more blank items than this.
constexpr std::size_t kMostPositions = std::size_t{1} << 24;

std::size_t NamedLimit(const Collection& c, const Limits& limits)
{
  // A caller without any limits and one whose limits lack this name end alike, in the exception
  // below.
  const std::optional<ULONGLONG> value = limits ? limits(c.source) : std::nullopt;
  if (!value)
    throw std::invalid_argument(std::string("collection ") + c.name + " needs the limit " + c.source);
  return static_cast<std::size_t>(std::min<ULONGLONG>(*value, kMostPositions));
}

} // namespace

// Unlike HasNumberField this asks for one generation. The result points into the layout's own
// fields, so it lives no longer than they do.
const FieldDef* NumberField(const Layout& layout, const char* name, int generation)
{
  if (!name)
    return nullptr;
  for (const FieldDef& field : layout.fields)
    if (field.Has(generation) && IsNumber(field.value.type) && field.value.count == 1 &&
        std::strcmp(field.name, name) == 0)
      return &field;
  return nullptr;
}

bool ItemsToRead(const Collection& c, const void* header, int generation, const Limits& limits,
                 std::optional<std::size_t>& count)
{
  // Cleared first, since ToEnd reports "until it ends" by leaving count empty.
  count.reset();
  switch (c.repeat) {
  case RepeatRule::Fixed:
    // A most of 0 means no bound, so it must not enter the minimum. A count of 10 with a most of 4
    // gives 4.
    count = c.most ? std::min(c.count, c.most) : c.count;
    break;
  case RepeatRule::CountFrom: {
    const FieldDef* field = c.header && header ? NumberField(*c.header, c.source, generation) : nullptr;
    if (!field)
      return false;
    ULONGLONG bits = LoadNumber(ElementAt(header, field->value, 0), field->value.type);
    // A negative signed count is taken as no items. Left as unsigned bits it would look enormous
    // and be refused below.
    if (IsSigned(field->value.type) && static_cast<LONGLONG>(bits) < 0)
      bits = 0;
    // A count from the data is refused when too large, not cut as Fixed and Limit are: with a most
    // of 100, a header saying 101 fails the read.
    if ((c.most && bits > c.most) || bits > kMostPositions)
      return false;
    count = static_cast<std::size_t>(bits);
    break;
  }
  case RepeatRule::Limit: {
    const std::size_t limit = NamedLimit(c, limits);
    count = c.most ? std::min(limit, c.most) : limit;
    break;
  }
  case RepeatRule::ToEnd:
    break;
  }
  return true;
}

ItemsToWrite::ItemsToWrite(const Collection& c, const ItemStore& items, int generation, const Limits& limits)
  : m_collection(c), m_generation(generation)
{
  // Text stores report a size of 0, so this one comparison also catches texts given for records
  // and the reverse.
  if (items.ValuesSize() != (c.record ? c.record->valuesSize : 0))
    throw std::invalid_argument(std::string("items of another kind for collection ") + c.name);
  std::vector<WrittenItem> held;
  // Only pointers to the caller's items are kept, so the store's container must stay unchanged
  // while this object is in use.
  items.Visit([&](LONGLONG number, const void* item) { held.push_back({number, item}); });
  // The order is needed by back() and lower_bound below. A map with unsigned 64-bit keys visits
  // its largest numbers last, yet they turn negative as LONGLONG and belong first.
  std::sort(held.begin(), held.end(), [](const WrittenItem& a, const WrittenItem& b) { return a.number < b.number; });

  std::optional<std::size_t> exact;
  if (c.repeat == RepeatRule::Fixed)
    exact = c.count;
  else if (c.repeat == RepeatRule::Limit)
    exact = NamedLimit(c, limits);
  std::size_t most = exact ? *exact : kMostPositions;
  if (c.most)
    most = std::min(most, c.most);

  if (c.key != KeyRule::Position) {
    // No blanks are made for these keys, and the lowest numbers win: with a limit of 3, items 2,
    // 5, 9 and 12 are written as 2, 5, 9.
    for (const WrittenItem& item : held)
      if (m_items.size() < most)
        m_items.push_back(item);
    return;
  }

  // Position keys: every number from the first on, blank where none is held.
  std::size_t positions = exact ? *exact : 0;
  // Without an exact count the highest number held decides. With first 1 and items 2 and 4 held,
  // the span is 3 and four positions follow: blank, 2, blank, 4. If all numbers lie below first,
  // nothing is written.
  if (!exact && !held.empty() && held.back().number >= c.first) {
    const auto span = static_cast<ULONGLONG>(held.back().number - c.first);
    if (span >= kMostPositions)
      throw std::invalid_argument(std::string("collection ") + c.name + ": item numbers too far apart");
    positions = static_cast<std::size_t>(span) + 1;
  }
  positions = std::min(positions, most);
  if (c.record) {
    m_blank.resize(c.record->valuesSize);
    SetInitialValues(*c.record, m_blank.data(), m_blank.size());
  }
  // Every blank position shares this one item, so m_blank must not be resized once its address is
  // taken.
  const void* blank = c.record ? static_cast<const void*>(m_blank.data()) : &m_blankText;
  // Items numbered below first have no position and are skipped here.
  auto next = std::lower_bound(held.begin(), held.end(), c.first,
                               [](const WrittenItem& item, LONGLONG number) { return item.number < number; });
  for (std::size_t i = 0; i < positions; ++i) {
    const LONGLONG number = c.first + static_cast<LONGLONG>(i);
    if (next != held.end() && next->number == number)
      m_items.push_back(*next++);
    else
      m_items.push_back({number, blank});
  }
}

// The result for Field keys lies in m_keyed and is overwritten by the next call, so each record
// must be written out before the next is asked for.
const void* ItemsToWrite::RecordFor(const WrittenItem& item)
{
  if (m_collection.key != KeyRule::Field || !m_collection.record)
    return item.item;
  const FieldDef* field = NumberField(*m_collection.record, m_collection.keyField, m_generation);
  if (!field)
    return item.item;
  const auto* values = static_cast<const BYTE*>(item.item);
  m_keyed.assign(values, values + m_collection.record->valuesSize);
  // The number the item is held under wins over what its field says, because a reader files the
  // record by that field. The copy keeps the caller's record as it was.
  StoreNumber(ElementAt(m_keyed.data(), field->value, 0), field->value.type, static_cast<ULONGLONG>(item.number));
  return m_keyed.data();
}

std::vector<BYTE> HeaderScratch(const Collection& c, HeaderValues header)
{
  if (!c.header)
    return {};
  if (header.values) {
    CheckValuesSize(*c.header, header.size);
    const auto* values = static_cast<const BYTE*>(header.values);
    return std::vector<BYTE>(values, values + header.size);
  }
  std::vector<BYTE> scratch(c.header->valuesSize);
  SetInitialValues(*c.header, scratch.data(), scratch.size());
  return scratch;
}

std::vector<BYTE> HeaderToWrite(const Collection& c, HeaderValues header, std::size_t items, int generation)
{
  std::vector<BYTE> scratch = HeaderScratch(c, header);
  // The count has to include blank positions, so items is the size of the written list and not of
  // the caller's map. A generation without the field gets the header unchanged.
  if (c.repeat == RepeatRule::CountFrom && c.header)
    if (const FieldDef* field = NumberField(*c.header, c.source, generation))
      StoreNumber(ElementAt(scratch.data(), field->value, 0), field->value.type, items);
  return scratch;
}

PendingItems::PendingItems(const Collection& collection, const ItemStore& items)
  : m_collection(collection), m_items(items), m_valuesSize(collection.record ? collection.record->valuesSize : 0)
{
  // FileAll passes items as untyped pointers, so a store of the wrong kind or size would misread
  // them. Both mismatches are stopped before anything is read.
  if (collection.record && items.ValuesSize() != m_valuesSize)
    throw std::invalid_argument(std::string("items of another record for collection ") + collection.name);
  if (!collection.record && items.ValuesSize() != 0)
    throw std::invalid_argument(std::string("records given for the texts of collection ") + collection.name);
}

void PendingItems::Reserve(std::size_t items)
{
  // A hint from the data: never more room than a modest bound.
  constexpr std::size_t kMostReserved = std::size_t{1} << 16;
  // Only the reservation is cut, not the items: a count of 100000 reserves 65536 and the vectors
  // grow for the rest.
  items = std::min(items, kMostReserved);
  m_numbers.reserve(items);
  if (m_collection.record)
    m_records.reserve(items * m_valuesSize);
  else
    m_texts.reserve(items);
}

BYTE* PendingItems::AddRecord()
{
  // An offset is kept instead of a pointer because the resize may move the whole buffer.
  const std::size_t at = m_records.size();
  m_records.resize(at + m_valuesSize);
  SetInitialValues(*m_collection.record, m_records.data() + at, m_valuesSize);
  // A placeholder that keeps numbers and records in step until Number() sets the real one.
  m_numbers.push_back(0);
  return m_records.data() + at;
}

void PendingItems::AddText(std::string text)
{
  m_texts.push_back(std::move(text));
  m_numbers.push_back(0);
}

void PendingItems::DropLast()
{
  if (m_numbers.empty())
    return;
  // The number and its item must go together, since FileAll pairs them by index.
  m_numbers.pop_back();
  if (m_collection.record)
    m_records.resize(m_records.size() - m_valuesSize);
  else
    m_texts.pop_back();
}

void PendingItems::FileAll() const
{
  // Items are filed in the order read, so of two with the same number the later one stays.
  for (std::size_t i = 0; i < m_numbers.size(); ++i) {
    if (m_collection.record)
      m_items.File(m_numbers[i], m_records.data() + i * m_valuesSize);
    else
      m_items.File(m_numbers[i], &m_texts[i]);
  }
}

std::size_t TextCharacters(const TextItem& text, std::size_t length, Form form)
{
  std::size_t most = text.maxChars != 0 ? text.maxChars : length;
  if (text.end == TextEnd::Counted) {
    // What the length before the text can say.
    ULONGLONG largest = 0;
    if (form == Form::Block) {
      largest = 1;
      // Three digits give 1000 - 1 = 999. The loop stops at 19 because ten to the 20th no longer
      // fits in 64 bits. With no digits the result is 0 and no characters are kept.
      for (std::size_t i = 0; i < text.digits && i < 19; ++i)
        largest *= 10;
      largest -= 1;
    } else {
      // One byte gives 255, two give 65535. Eight bytes are set apart because shifting a 64-bit
      // value by 64 is undefined.
      largest = text.bytes >= 8 ? ~ULONGLONG{0} : (ULONGLONG{1} << (8 * text.bytes)) - 1;
    }
    if (largest < most)
      most = static_cast<std::size_t>(largest);
  }
  // The smallest of the three bounds holds: 1200 characters with a maxChars of 1000 and three
  // length digits come to 999.
  return std::min(length, most);
}

} // namespace detail

} // namespace reclayout
