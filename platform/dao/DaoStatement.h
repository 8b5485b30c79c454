// One prepared SQL statement of the engine layer, and the rules every
// statement follows: the SQL text is ours, names of tables and fields stand in
// it only as quoted identifiers, and every value is bound as a parameter.
// Internal to the engine layer (its users include sqlite3.h).
#pragma once
#include "platform/dao/OleVariant.h"

#include <sqlite3.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDaoStatement {
public:
  // Prepares sql on db; a CDaoException when the engine refuses it.
  CDaoStatement(sqlite3* db, const std::string& sql);
  ~CDaoStatement();
  CDaoStatement(const CDaoStatement&) = delete;
  CDaoStatement& operator=(const CDaoStatement&) = delete;

  // Parameters count from 1.
  void BindNull(int index);
  void BindInt64(int index, sqlite3_int64 value);
  void BindText(int index, std::string_view text);
  void BindBlob(int index, const std::vector<BYTE>& bytes);
  void Bind(int index, const COleVariant& value);

  // True when a row is ready; false when the statement is done.
  bool Step();
  // Ready to run again, with no parameter bound.
  void Reset();

  int ColumnType(int column) const;
  sqlite3_int64 ColumnInt64(int column) const;
  // The column's bytes, whatever its storage (a number as its text).
  std::string ColumnText(int column) const;
  std::vector<BYTE> ColumnBytes(int column) const;
  // The same without a copy, good until the statement steps or resets.
  std::string_view ColumnTextView(int column) const;
  std::span<const BYTE> ColumnBytesView(int column) const;

private:
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

// name as an SQL identifier: in double quotes, each quote doubled.
std::string QuoteIdentifier(std::string_view name);

// Runs SQL text of our own that takes no values.
void ExecuteOwnSql(sqlite3* db, const char* sql);

// A CDaoException with the engine's own code and message for rc.
[[noreturn]] void ThrowEngineError(sqlite3* db, int rc);
