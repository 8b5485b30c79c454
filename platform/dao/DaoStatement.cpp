// Prepared statements over the SQLite C API.
#include "platform/dao/DaoStatement.h"
#include "platform/dao/DaoException.h"

#include <limits>

void ThrowEngineError(sqlite3* db, int rc)
{
  const long code = db ? sqlite3_extended_errcode(db) : rc;
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw CDaoException(code, message ? message : sqlite3_errstr(rc), "SQLite");
}

std::string QuoteIdentifier(std::string_view name)
{
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '"';
  for (const char c : name) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

void ExecuteOwnSql(sqlite3* db, const char* sql)
{
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK)
    ThrowEngineError(db, rc);
}

CDaoStatement::CDaoStatement(sqlite3* db, const std::string& sql) : m_db(db)
{
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    AfxThrowDaoException(CDaoException::kUnsupported, "Statement too long.");
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(m_stmt);
    ThrowEngineError(db, rc);
  }
}

CDaoStatement::~CDaoStatement() { sqlite3_finalize(m_stmt); }

namespace {
void CheckBind(sqlite3* db, int rc)
{
  if (rc != SQLITE_OK)
    ThrowEngineError(db, rc);
}

int CheckedLength(std::size_t size)
{
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    AfxThrowDaoException(CDaoException::kUnsupported, "Value too large for the database.");
  return static_cast<int>(size);
}
} // namespace

void CDaoStatement::BindNull(int index) { CheckBind(m_db, sqlite3_bind_null(m_stmt, index)); }

void CDaoStatement::BindInt64(int index, sqlite3_int64 value)
{
  CheckBind(m_db, sqlite3_bind_int64(m_stmt, index, value));
}

void CDaoStatement::BindText(int index, std::string_view text)
{
  CheckBind(m_db, sqlite3_bind_text(m_stmt, index, text.data() ? text.data() : "", CheckedLength(text.size()),
                                    SQLITE_TRANSIENT));
}

void CDaoStatement::BindBlob(int index, const std::vector<BYTE>& bytes)
{
  // A null pointer would bind NULL: an empty array stays an empty value.
  if (bytes.empty())
    CheckBind(m_db, sqlite3_bind_zeroblob(m_stmt, index, 0));
  else
    CheckBind(m_db, sqlite3_bind_blob(m_stmt, index, bytes.data(), CheckedLength(bytes.size()), SQLITE_TRANSIENT));
}

void CDaoStatement::Bind(int index, const COleVariant& value)
{
  switch (value.GetType()) {
  case VT_I2:
  case VT_I4:
    BindInt64(index, value.GetLong());
    break;
  case VT_BSTR:
    BindText(index, value.GetString());
    break;
  case VT_ARRAY | VT_UI1:
    BindBlob(index, value.GetBytes());
    break;
  default:
    BindNull(index);
    break;
  }
}

bool CDaoStatement::Step()
{
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  sqlite3_reset(m_stmt);
  ThrowEngineError(m_db, rc);
}

void CDaoStatement::Reset()
{
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
}

int CDaoStatement::ColumnType(int column) const { return sqlite3_column_type(m_stmt, column); }

sqlite3_int64 CDaoStatement::ColumnInt64(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string CDaoStatement::ColumnText(int column) const
{
  return std::string(ColumnTextView(column));
}

std::vector<BYTE> CDaoStatement::ColumnBytes(int column) const
{
  const std::span<const BYTE> bytes = ColumnBytesView(column);
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

std::string_view CDaoStatement::ColumnTextView(int column) const
{
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  const int size = sqlite3_column_bytes(m_stmt, column);
  return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

std::span<const BYTE> CDaoStatement::ColumnBytesView(int column) const
{
  const auto* bytes = static_cast<const BYTE*>(sqlite3_column_blob(m_stmt, column));
  const int size = sqlite3_column_bytes(m_stmt, column);
  return bytes ? std::span<const BYTE>(bytes, static_cast<std::size_t>(size)) : std::span<const BYTE>();
}
