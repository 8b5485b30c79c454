// One reader and writer for the block-file form of every collection.
#include "convert/layout/BlockItems.h"

#include "convert/layout/ItemPlan.h"
#include "core/datafile/DCUFields.h"
#include "core/datafile/DCUFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace reclayout {

namespace {

using detail::Form;

// The length goes to SendMemBlock as a BYTE: a text of 300 characters is sent as 255 and 45.
constexpr std::size_t kLongestMemBlock = 255;

void WriteDecimal(CDCUFile& out, ULONGLONG bits, std::size_t width)
{
  if (width <= 11)
    out.SendBinaryToAscii(static_cast<DWORD>(bits), static_cast<BYTE>(width));
  else
    out.SendBinaryToAsciiLongLong(bits, static_cast<BYTE>(width));
}

// Used for item numbers and for text counts. The result is signed, so ReadText can tell a negative
// count from a large one.
LONGLONG ReadDecimal(const BYTE* text, std::size_t width)
{
  return ReadAsciiToBinaryLongLong(text, static_cast<BYTE>(width));
}

void WriteBytes(CDCUFile& out, const char* bytes, std::size_t n)
{
  for (std::size_t done = 0; done < n; done += kLongestMemBlock)
    out.SendMemBlock(reinterpret_cast<const BYTE*>(bytes) + done,
                     static_cast<BYTE>(std::min(kLongestMemBlock, n - done)));
}

// A text item at the cursor; false when the data ends first.
bool ReadText(BlockCursor& at, const TextItem& item, std::string& text)
{
  const BYTE* data = at.Data() + at.Offset();
  std::size_t length = 0;
  std::size_t after = 0;
  switch (item.end) {
  case TextEnd::Terminated: {
    // The search stops at the end of the data, so a text without its NUL is refused and not read
    // on into other memory.
    const void* nul = std::memchr(data, 0, at.Left());
    if (!nul)
      return false;
    length = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - data);
    after = length + 1;
    break;
  }
  case TextEnd::Counted: {
    if (at.Left() < item.digits)
      return false;
    const LONGLONG counted = ReadDecimal(data, item.digits);
    // The sign is tested first, since the cast would turn -1 into a huge number. With 10
    // characters left and 3 count digits, a count of 7 fits and 8 is refused.
    if (counted < 0 || static_cast<ULONGLONG>(counted) > at.Left() - item.digits)
      return false;
    // Only the start of the text moves here; after still counts the digits, because the cursor has
    // not passed them yet.
    data += item.digits;
    length = static_cast<std::size_t>(counted);
    after = item.digits + length;
    break;
  }
  case TextEnd::ToEnd:
    length = at.Left();
    after = length;
    break;
  }
  text.assign(reinterpret_cast<const char*>(data), detail::TextCharacters(item, length, Form::Block));
  // The one place where the cursor moves, after every check, so a refused text leaves it where it
  // was.
  at.MoveTo(at.Offset() + after);
  return true;
}

void WriteText(CDCUFile& out, const TextItem& item, const std::string& text)
{
  // Worked out before the switch so that the count written and the characters sent use the same n.
  std::size_t n = detail::TextCharacters(item, text.size(), Form::Block);
  switch (item.end) {
  case TextEnd::Terminated:
    // A NUL inside would end it early for every reader.
    n = std::min(n, std::strlen(text.c_str()));
    WriteBytes(out, text.data(), n);
    out.SendAsciiChar(0);
    break;
  case TextEnd::Counted:
    WriteDecimal(out, n, item.digits);
    WriteBytes(out, text.data(), n);
    break;
  // No mark or count is written. The reader takes everything up to the end of the block, so
  // anything written after such a text would be read as part of it.
  case TextEnd::ToEnd:
    WriteBytes(out, text.data(), n);
    break;
  }
}

} // namespace

bool ReadBlockItems(BlockCursor& cursor, const Collection& c, const ItemStore& items, int generation,
                    HeaderValues header, const Limits& limits)
{
  // detail::ReadItems does the walk and is told how this form differs: the digits of a number, the
  // size of a record (0 when the items are texts), how to peek at a number and how to take a text.
  return detail::ReadItems(
    cursor, c, items, generation, header, limits, c.keyDigits, c.record ? BlockSize(*c.record, generation) : 0,
    [&](const BlockCursor& at) { return ReadDecimal(at.Data() + at.Offset(), c.keyDigits); },
    [&](BlockCursor& at, std::string& text) { return ReadText(at, c.text, text); });
}

void WriteBlockItems(CDCUFile& out, const Collection& c, const ItemStore& items, int generation, HeaderValues header,
                     const Limits& limits)
{
  // The plan comes first because the header is written before the items but has to hold their
  // count.
  detail::ItemsToWrite plan(c, items, generation, limits);
  if (c.header) {
    const std::vector<BYTE> head = detail::HeaderToWrite(c, header, plan.Items().size(), generation);
    WriteBlock(out, *c.header, head.data(), head.size(), generation);
  }
  for (const detail::WrittenItem& item : plan.Items()) {
    // The number stands before its item, where the reader peeks for it, so this order must not
    // change.
    if (c.key == KeyRule::Before)
      WriteDecimal(out, static_cast<ULONGLONG>(item.number), c.keyDigits);
    // Without a record layout the items are texts, and the item pointer is then read as a
    // std::string.
    if (c.record)
      WriteBlock(out, *c.record, plan.RecordFor(item), c.record->valuesSize, generation);
    else
      WriteText(out, c.text, *static_cast<const std::string*>(item.item));
  }
}

} // namespace reclayout
