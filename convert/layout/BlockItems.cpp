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

constexpr std::size_t kLongestMemBlock = 255;

void WriteDecimal(CDCUFile& out, ULONGLONG bits, std::size_t width)
{
  if (width <= 11)
    out.SendBinaryToAscii(static_cast<DWORD>(bits), static_cast<BYTE>(width));
  else
    out.SendBinaryToAsciiLongLong(bits, static_cast<BYTE>(width));
}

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
    if (counted < 0 || static_cast<ULONGLONG>(counted) > at.Left() - item.digits)
      return false;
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
  at.MoveTo(at.Offset() + after);
  return true;
}

void WriteText(CDCUFile& out, const TextItem& item, const std::string& text)
{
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
  case TextEnd::ToEnd:
    WriteBytes(out, text.data(), n);
    break;
  }
}

} // namespace

bool ReadBlockItems(BlockCursor& cursor, const Collection& c, const ItemStore& items, int generation,
                    HeaderValues header, const Limits& limits)
{
  detail::PendingItems pending(c, items);
  BlockCursor at = cursor;
  std::vector<BYTE> head = detail::HeaderScratch(c, header);
  if (c.header && !at.Read(*c.header, head.data(), head.size(), generation))
    return false;
  std::optional<std::size_t> count;
  if (!detail::ItemsToRead(c, head.data(), generation, limits, count))
    return false;
  if (count)
    pending.Reserve(*count);
  else if (c.record)
    pending.Reserve(at.Left() / std::max<std::size_t>(1, c.keyDigits + BlockSize(*c.record, generation)));
  const FieldDef* keyField =
    c.key == KeyRule::Field && c.record ? detail::NumberField(*c.record, c.keyField, generation) : nullptr;
  for (std::size_t i = 0; count ? i < *count : !at.AtEnd(); ++i) {
    if (!count && c.most && i >= c.most)
      return false;
    LONGLONG number = c.first + static_cast<LONGLONG>(i);
    if (c.key == KeyRule::Before) {
      if (at.Left() < c.keyDigits)
        return false;
      number = ReadDecimal(at.Data() + at.Offset(), c.keyDigits);
      at.MoveTo(at.Offset() + c.keyDigits);
    }
    if (c.record) {
      BYTE* values = pending.AddRecord();
      if (!at.Read(*c.record, values, c.record->valuesSize, generation))
        return false;
      if (keyField)
        number = static_cast<LONGLONG>(detail::LoadNumber(detail::ElementAt(values, keyField->value, 0),
                                                          keyField->value.type));
    } else {
      std::string text;
      if (!ReadText(at, c.text, text))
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

void WriteBlockItems(CDCUFile& out, const Collection& c, const ItemStore& items, int generation, HeaderValues header,
                     const Limits& limits)
{
  detail::ItemsToWrite plan(c, items, generation, limits);
  if (c.header) {
    const std::vector<BYTE> head = detail::HeaderToWrite(c, header, plan.Items().size(), generation);
    WriteBlock(out, *c.header, head.data(), head.size(), generation);
  }
  for (const detail::WrittenItem& item : plan.Items()) {
    if (c.key == KeyRule::Before)
      WriteDecimal(out, static_cast<ULONGLONG>(item.number), c.keyDigits);
    if (c.record)
      WriteBlock(out, *c.record, plan.RecordFor(item), c.record->valuesSize, generation);
    else
      WriteText(out, c.text, *static_cast<const std::string*>(item.item));
  }
}

} // namespace reclayout
