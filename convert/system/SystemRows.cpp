// Rows of the system data: the helpers every row kind shares (SystemRows.h).
#include "convert/system/SystemRows.h"

#include <cstring>

namespace sysdata {

// Length counts the header space too. A caller that appends its record or text afterwards passes
// only the bytes that stand before it.
SystemRow NewRow(WORD tableId, WORD cvn, std::size_t length)
{
  SystemRow row;
  row.tableId = tableId;
  row.cvn = cvn;
  row.data.assign(length, 0);
  return row;
}

// The bytes must already exist: at() throws past the end instead of growing the row.
void PutBig16(std::vector<BYTE>& data, std::size_t at, WORD value)
{
  data.at(at) = static_cast<BYTE>(value >> 8);
  data.at(at + 1) = static_cast<BYTE>(value);
}

void PutBig32(std::vector<BYTE>& data, std::size_t at, DWORD value)
{
  PutBig16(data, at, static_cast<WORD>(value >> 16));
  PutBig16(data, at + 2, static_cast<WORD>(value));
}

// Reads two bytes with no length check, so the caller must have checked the row first.
WORD GetBig16(const BYTE* data)
{
  return static_cast<WORD>((data[0] << 8) | data[1]);
}

DWORD GetBig32(const BYTE* data)
{
  return (DWORD{GetBig16(data)} << 16) | GetBig16(data + 2);
}

void PutOrdered16(std::vector<BYTE>& data, std::size_t at, WORD value, char byteOrder)
{
  if (byteOrder == 'N') {
    PutBig16(data, at, value);
    return;
  }
  data.at(at) = static_cast<BYTE>(value);
  data.at(at + 1) = static_cast<BYTE>(value >> 8);
}

WORD GetOrdered16(const BYTE* data, char byteOrder)
{
  return byteOrder == 'N' ? GetBig16(data) : static_cast<WORD>(data[0] | (data[1] << 8));
}

void PutOrdered32(std::vector<BYTE>& data, std::size_t at, DWORD value, char byteOrder)
{
  if (byteOrder == 'N') {
    PutBig32(data, at, value);
    return;
  }
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i)
    data.at(at + static_cast<std::size_t>(i)) = static_cast<BYTE>(value >> (8 * i));
}

DWORD GetOrdered32(const BYTE* data, char byteOrder)
{
  if (byteOrder == 'N')
    return GetBig32(data);
  return DWORD{data[0]} | (DWORD{data[1]} << 8) | (DWORD{data[2]} << 16) | (DWORD{data[3]} << 24);
}

std::string TextAt(const BYTE* data, std::size_t length, std::size_t at)
{
  // A text that would start at or past the end of the row reads as empty, which is no failure.
  if (data == nullptr || at >= length)
    return {};
  const auto* start = reinterpret_cast<const char*>(data + at);
  const void* nul = std::memchr(start, 0, length - at);
  // Without a NUL the text takes all the remaining bytes, so the search never leaves the row.
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : length - at;
  return std::string(start, n);
}

void AppendText(std::vector<BYTE>& data, std::string_view text)
{
  data.insert(data.end(), text.begin(), text.end());
  data.push_back(0);
}

SystemRow TextRow(WORD tableId, WORD cvn, BYTE index, const std::string& text)
{
  // The row starts with 22 bytes, so the append puts the text at 22; "AB" gives 25 bytes with its
  // NUL.
  SystemRow row = NewRow(tableId, cvn, kRowHeaderSpace + 1);
  row.data[kRowHeaderSpace] = index;
  AppendText(row.data, text);
  return row;
}

void Note(const RowContext& context, const std::string& text)
{
  // A context without a notes list drops the text, so callers need no check of their own.
  if (context.notes != nullptr)
    context.notes->push_back(text);
}

std::size_t ByteNumberable(const RowContext& context, std::size_t size, const char* what)
{
  constexpr std::size_t kByteNumbers = 256;
  if (size <= kByteNumbers)
    return size;
  // A list of 300 notes 44 left out and returns 256, so the caller's last index is 255 and fits a
  // byte.
  Note(context, std::to_string(size - kByteNumbers) + " " + what +
                  " beyond the highest number a row can carry were left out.");
  return kByteNumbers;
}

BYTE ReversedBits(BYTE value)
{
  BYTE reversed = 0;
  // Bit 0 goes to bit 7 and so on: 0x06 becomes 0x60. Applying it twice gives the first value
  // back, so writer and reader can share it.
  for (int bit = 0; bit < 8; ++bit)
    if (value & (1u << bit))
      reversed = static_cast<BYTE>(reversed | (0x80u >> bit));
  return reversed;
}

} // namespace sysdata
