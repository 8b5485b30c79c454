// The records of the system data as rows of a database data file (and as
// records on the host link, which carries the same bytes): one row per
// record, its "Data" the 21 bytes of command-header space and the record
// from byte 21 on. Every kind of record has a writer, which turns the
// object's data into its rows, and a reader, which takes one row back; both
// are plain functions of the data, so the database frame and the host link
// only move rows.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemBlockIO.h"
#include "convert/system/SystemRecords.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace sysdata {

// Bytes before the record in a row's "Data".
inline constexpr std::size_t kRowHeaderSpace = 21;

// One row to store: its table id ("Command"), record version ("CVN") and
// "Data" (header space included, zero).
struct SystemRow {
  WORD tableId = 0;
  WORD cvn = 0;
  std::vector<BYTE> data;
};
using SystemRows = std::vector<SystemRow>;

struct RowContext {
  int dataGeneration = 0; // the object's
  int rowGeneration = 0;  // of the rows read or written (the one before while converting up)
  char byteOrder = 'N';   // the row's code when reading, the output code when writing
  int action = 0;         // the conversion action
  const EDIT_LIMITS* limits = nullptr;
  SystemNotes* notes = nullptr;
};

// A new row of a table id and record version with length bytes of "Data",
// all zero.
TZ418CNV_EXPORT SystemRow NewRow(WORD tableId, WORD cvn, std::size_t length);

// Numbers inside a record: big-endian, or by a byte-order code ('N'
// big-endian, any other little-endian).
TZ418CNV_EXPORT void PutBig16(std::vector<BYTE>& data, std::size_t at, WORD value);
TZ418CNV_EXPORT void PutBig32(std::vector<BYTE>& data, std::size_t at, DWORD value);
TZ418CNV_EXPORT WORD GetBig16(const BYTE* data);
TZ418CNV_EXPORT DWORD GetBig32(const BYTE* data);
TZ418CNV_EXPORT void PutOrdered16(std::vector<BYTE>& data, std::size_t at, WORD value, char byteOrder);
TZ418CNV_EXPORT WORD GetOrdered16(const BYTE* data, char byteOrder);
TZ418CNV_EXPORT void PutOrdered32(std::vector<BYTE>& data, std::size_t at, DWORD value, char byteOrder);
TZ418CNV_EXPORT DWORD GetOrdered32(const BYTE* data, char byteOrder);
// A NUL-ended text at the row's byte at; the text runs at most to the end of
// the row (no NUL needed there).
TZ418CNV_EXPORT std::string TextAt(const BYTE* data, std::size_t length, std::size_t at);
// Appends a text and its NUL.
TZ418CNV_EXPORT void AppendText(std::vector<BYTE>& data, std::string_view text);
// A row of an index byte (or 0) at 21 and a text from 22.
TZ418CNV_EXPORT SystemRow TextRow(WORD tableId, WORD cvn, BYTE index, const std::string& text);

// A record's binary form (layout of context.rowGeneration, numbers by order)
// appended to a row; a new row of header space before plus the record; and
// the record of size bytes at a row's byte at (false, nothing read, for a
// row too short).
template <class Values>
void AppendRecordTo(SystemRow& row, const reclayout::Layout& layout, const Values& values, const RowContext& context,
                    char order)
{
  reclayout::AppendRecord(row.data, layout, values, context.rowGeneration, order);
}
template <class Values>
SystemRow RecordRow(WORD tableId, WORD cvn, std::size_t before, const reclayout::Layout& layout,
                    const Values& values, const RowContext& context, char order)
{
  SystemRow row = NewRow(tableId, cvn, before);
  AppendRecordTo(row, layout, values, context, order);
  return row;
}
template <class Values>
bool TakeRecord(const BYTE* row, std::size_t length, std::size_t at, std::size_t size,
                const reclayout::Layout& layout, Values& values, const RowContext& context, char order)
{
  if (row == nullptr || length < at + size)
    return false;
  return reclayout::UnpackRecord(layout, std::span<const BYTE>(row + at, size), values, context.rowGeneration,
                                 order);
}

// Tells the user, through the context's notes, what a row could not hold.
TZ418CNV_EXPORT void Note(const RowContext& context, const std::string& text);
// How many entries of a list an index byte can number (256); the rest are
// noted as left out.
TZ418CNV_EXPORT std::size_t ByteNumberable(const RowContext& context, std::size_t size, const char* what);
// The byte with its bits in the opposite order (the scale's day bytes).
TZ418CNV_EXPORT BYTE ReversedBits(BYTE value);

} // namespace sysdata
