// One reader and writer for the binary form of every collection.
#include "convert/layout/BinaryItems.h"

#include "convert/layout/ItemPlan.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace reclayout {

namespace {

using detail::Form;

// Folds the bytes in from the most significant to the least, so the little-endian bytes 34 12 give
// 0x12 and then 0x1234. Nothing is bounds-checked here: the caller must know that width bytes are
// left.
ULONGLONG ReadNumber(const BYTE* at, std::size_t width, char order)
{
  ULONGLONG value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value = (value << 8) | (IsBigEndianLetter(order) ? at[i] : at[width - 1 - i]);
  return value;
}

void AppendNumber(std::vector<BYTE>& out, ULONGLONG value, std::size_t width, char order)
{
  // Kept as an index, not a pointer, because the resize may move the buffer.
  const std::size_t at = out.size();
  out.resize(at + width);
  for (std::size_t i = 0; i < width; ++i) {
    // Byte i counts from the least significant end. Bits above width bytes are dropped: 0x1234 in
    // one byte is written as 0x34.
    const auto b = static_cast<BYTE>(value >> (8 * i));
    out[IsBigEndianLetter(order) ? at + width - 1 - i : at + i] = b;
  }
}

// A text item at the cursor; false when the bytes end first.
bool ReadText(RecordCursor& at, const TextItem& item, std::string& text)
{
  const BYTE* data = at.Bytes().data() + at.Offset();
  std::size_t length = 0;
  std::size_t after = 0;
  switch (item.end) {
  case TextEnd::Terminated: {
    const void* nul = std::memchr(data, 0, at.Left());
    if (!nul)
      return false;
    length = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - data);
    // The NUL is passed over but is no part of the text: "AB" and its NUL give length 2 and after
    // 3.
    after = length + 1;
    break;
  }
  case TextEnd::Counted: {
    if (at.Left() < item.bytes)
      return false;
    const ULONGLONG counted = ReadNumber(data, item.bytes, at.Order());
    // Subtracting cannot wrap after the check above, and the count is compared before it is
    // narrowed. With 10 bytes left and a 2-byte count, 8 is the largest count accepted.
    if (counted > at.Left() - item.bytes)
      return false;
    data += item.bytes;
    length = static_cast<std::size_t>(counted);
    after = item.bytes + length;
    break;
  }
  case TextEnd::ToEnd:
    length = at.Left();
    after = length;
    break;
  }
  // The text may keep fewer characters than are stored, but the cursor still moves by the stored
  // length, so the next item starts at its own first byte.
  text.assign(reinterpret_cast<const char*>(data), detail::TextCharacters(item, length, Form::Binary));
  at.MoveTo(at.Offset() + after);
  return true;
}

void AppendText(std::vector<BYTE>& out, const TextItem& item, const std::string& text, char order)
{
  // Settled before anything is appended, so that a count and the characters after it agree.
  std::size_t n = detail::TextCharacters(item, text.size(), Form::Binary);
  if (item.end == TextEnd::Terminated)
    n = std::min(n, std::strlen(text.c_str())); // a NUL inside would end it early
  if (item.end == TextEnd::Counted)
    AppendNumber(out, n, item.bytes, order);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  if (item.end == TextEnd::Terminated)
    out.push_back(0);
}

} // namespace

bool ReadRecordItems(RecordCursor& cursor, const Collection& c, const ItemStore& items, int generation,
                     HeaderValues header, const Limits& limits)
{
  // The walk over the items is shared with the block form; the two lambdas supply what is binary.
  // The first only peeks at the number through a const cursor, the second moves past the text it
  // reads.
  return detail::ReadItems(
    cursor, c, items, generation, header, limits, c.keyBytes, c.record ? RecordSize(*c.record, generation) : 0,
    [&](const RecordCursor& at) {
      return static_cast<LONGLONG>(ReadNumber(at.Bytes().data() + at.Offset(), c.keyBytes, at.Order()));
    },
    [&](RecordCursor& at, std::string& text) { return ReadText(at, c.text, text); });
}

void AppendRecordItems(std::vector<BYTE>& out, const Collection& c, const ItemStore& items, int generation,
                       char order, HeaderValues header, const Limits& limits)
{
  // Made before the header, whose count needs the number of items that will really be written.
  detail::ItemsToWrite plan(c, items, generation, limits);
  if (c.record)
    out.reserve(out.size() + plan.Items().size() * (c.keyBytes + RecordSize(*c.record, generation)));
  if (c.header) {
    const std::vector<BYTE> head = detail::HeaderToWrite(c, header, plan.Items().size(), generation);
    AppendRecord(out, *c.header, head.data(), head.size(), generation, order);
  }
  for (const detail::WrittenItem& item : plan.Items()) {
    // A negative number keeps its low bytes: -1 in two bytes becomes FF FF.
    if (c.key == KeyRule::Before)
      AppendNumber(out, static_cast<ULONGLONG>(item.number), c.keyBytes, order);
    if (c.record)
      AppendRecord(out, *c.record, plan.RecordFor(item), c.record->valuesSize, generation, order);
    else
      AppendText(out, c.text, *static_cast<const std::string*>(item.item), order);
  }
}

} // namespace reclayout
