// Which record kinds each table of a system-data database file holds, in the
// order they are written, and the reader of each table id: a data table over
// the row writers and readers of SystemRecordRows.h and SystemCarcassRows.h.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRows.h"

#include <optional>
#include <span>

namespace sysdata {

enum class SystemTable { System, Carcass, Nutri, Email };

using RowWriter = void (*)(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows);
using RowReader = bool (*)(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length);
// What reading every row the writer makes of from (written: the writer's
// context, without its notes) gives to, the reader's notes included, without
// the rows; false where the read of a row would fail. The pass drops the
// writer's data after it, so a step may take from's data of its kind rather
// than copy them (the writer's rows are all made before the first step).
using RowStep = bool (*)(SYSTEM_DATA& from, const RowContext& written, SYSTEM_DATA& to, const RowContext& context);
// What the writer of a kind that steps notes of data, in its place among the
// writer's notes (the rows themselves are not made).
using RowWriteNotes = void (*)(const SYSTEM_DATA& data, const RowContext& context);
// Room for count more rows of a kind read as one large entry each.
using RowRoom = void (*)(SYSTEM_DATA& data, std::size_t count);

// A kind as the objects of some generations hold it (from P4100 several
// kinds are held in their row form, with writers and readers of their own).
struct RowKind {
  WORD tableId;
  SystemTable table;
  int firstGeneration; // of the object, inclusive
  int lastGeneration;
  RowWriter write;
  RowReader read;
  // For a pass in memory between two objects of generations it spans; null
  // where the rows go between them.
  RowStep step = nullptr;
  // For a kind of thousands of large entries: room for a run of its rows
  // before they are read, so that the entries are not moved as they grow.
  RowRoom room = nullptr;
  // For a kind that steps and whose writer notes something; null where it
  // notes nothing.
  RowWriteNotes writeNotes = nullptr;
};

// The kinds of a table that an object of generation writes, in writing order.
TZ418CNV_EXPORT std::vector<const RowKind*> RowKindsOf(SystemTable table, int generation);
// The kind of a table id for an object of generation; null for an id no
// reader of that generation knows.
TZ418CNV_EXPORT const RowKind* FindRowKind(WORD tableId, int generation);
// The record version a row of a table id carries when an object of
// generation writes it, converting up or saving down (a generation keeps the
// versions of the one before it unless it changes them); nullopt for ids
// whose writers stamp their own.
TZ418CNV_EXPORT std::optional<WORD> RowVersionOf(WORD tableId, int generation, bool downgrading);

// The name of a table in the file.
TZ418CNV_EXPORT const char* TableName(SystemTable table);

} // namespace sysdata
