// Table definitions over the SQLite C API. Field types travel in the declared
// column types: SMALLINT 16-bit, INTEGER 32-bit, VARCHAR(n) text, BLOB long
// binary.
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoEngine.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoStatement.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>

TZ_IMPLEMENT_DYNAMIC(CDaoTableDef, CObject)

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string Upper(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The field type and size a declared column type stands for.
void DecodeColumnType(const std::string& declared, CDaoFieldInfo& info)
{
  const std::string type = Upper(declared);
  if (type == "SMALLINT") {
    info.m_nType = dbInteger;
    info.m_lSize = 2;
  } else if (type == "INTEGER" || type == "INT") {
    info.m_nType = dbLong;
    info.m_lSize = 4;
  } else if (type.starts_with("VARCHAR(") && type.ends_with(")")) {
    long size = 0;
    const char* first = type.data() + 8;
    const char* last = type.data() + type.size() - 1;
    const auto [end, error] = std::from_chars(first, last, size);
    info.m_nType = dbText;
    info.m_lSize = error == std::errc() && end == last && size > 0 && size <= kDaoMaxTextSize ? size : kDaoMaxTextSize;
  } else if (type == "TEXT") {
    info.m_nType = dbText;
    info.m_lSize = kDaoMaxTextSize;
  } else if (type == "BLOB") {
    info.m_nType = dbLongBinary;
    info.m_lSize = 0;
  } else {
    info.m_nType = 0;
    info.m_lSize = 0;
  }
}

std::string EncodeColumnType(const CDaoFieldInfo& field)
{
  switch (field.m_nType) {
  case dbInteger: return "SMALLINT";
  case dbLong: return "INTEGER";
  case dbText: return "VARCHAR(" + std::to_string(field.m_lSize) + ")";
  default: return "BLOB";
  }
}

} // namespace

CDaoTableDef::CDaoTableDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoTableDef::~CDaoTableDef()
{
  Lock lock(AfxGetDaoLock());
  CDaoTableDef::Close();
}

void CDaoTableDef::Create(const char* name, long)
{
  Lock lock(AfxGetDaoLock());
  if (m_bOpen)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The table definition is open already.");
  if (!m_pDatabase || !m_pDatabase->IsOpen())
    AfxThrowDaoException(CDaoException::kNotOpen, "The database is not open.");
  if (!name || !*name)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "A table needs a name.");
  m_strName = name;
  m_fields.clear();
  m_bNew = true;
  m_bOpen = true;
  m_pDatabase->Attach(this);
}

void CDaoTableDef::CreateField(const char* name, short type, long size, long attributes)
{
  Lock lock(AfxGetDaoLock());
  if (!m_bOpen || !m_bNew)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "Fields are added only to a table being created.");
  if (!name || !*name)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "A field needs a name.");
  CDaoFieldInfo field;
  field.m_strName = name;
  field.m_nType = type;
  field.m_lAttributes = attributes;
  field.m_nOrdinalPosition = static_cast<short>(m_fields.size());
  switch (type) {
  case dbInteger: field.m_lSize = 2; break;
  case dbLong: field.m_lSize = 4; break;
  case dbLongBinary: field.m_lSize = 0; break;
  case dbText:
    if (size < 1 || size > kDaoMaxTextSize)
      AfxThrowDaoException(CDaoException::kUnsupported, "A text field holds 1 to 255 characters.");
    field.m_lSize = size;
    break;
  default:
    AfxThrowDaoException(CDaoException::kUnsupported, "Field type " + std::to_string(type) + " is not offered.");
  }
  m_fields.push_back(std::move(field));
}

void CDaoTableDef::Append()
{
  Lock lock(AfxGetDaoLock());
  if (!m_bOpen || !m_bNew)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "Only a table being created can be appended.");
  if (m_fields.empty())
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The table '" + m_strName + "' has no fields.");
  CDaoStatement exists(m_pDatabase->Handle(), "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
  exists.BindText(1, m_strName);
  if (exists.Step())
    AfxThrowDaoException(CDaoException::kAlreadyExists, "Table '" + m_strName + "' already exists.");
  std::string sql = "CREATE TABLE " + QuoteIdentifier(m_strName) + " (";
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (i)
      sql += ", ";
    sql += QuoteIdentifier(m_fields[i].m_strName) + ' ' + EncodeColumnType(m_fields[i]);
  }
  sql += ')';
  CDaoStatement create(m_pDatabase->Handle(), sql);
  create.Step();
  m_bNew = false;
}

void CDaoTableDef::Open(const char* name)
{
  Lock lock(AfxGetDaoLock());
  if (m_bOpen)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The table definition is open already.");
  if (!m_pDatabase || !m_pDatabase->IsOpen())
    AfxThrowDaoException(CDaoException::kNotOpen, "The database is not open.");
  const std::string wanted = name ? name : "";
  CDaoStatement find(m_pDatabase->Handle(),
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  find.BindText(1, wanted);
  if (!find.Step())
    AfxThrowDaoException(CDaoException::kItemNotFound, "No table named '" + wanted + "'.");
  m_strName = find.ColumnText(0);
  m_fields = ReadFields(*m_pDatabase, m_strName);
  m_bNew = false;
  m_bOpen = true;
  m_pDatabase->Attach(this);
}

std::vector<CDaoFieldInfo> CDaoTableDef::ReadFields(CDaoDatabase& database, const std::string& table)
{
  std::vector<CDaoFieldInfo> fields;
  CDaoStatement columns(database.Handle(), "SELECT name, type, \"notnull\" FROM pragma_table_info(?1) ORDER BY cid");
  columns.BindText(1, table);
  while (columns.Step()) {
    CDaoFieldInfo field;
    field.m_strName = columns.ColumnText(0);
    DecodeColumnType(columns.ColumnText(1), field);
    field.m_bRequired = columns.ColumnInt64(2) != 0;
    field.m_nOrdinalPosition = static_cast<short>(fields.size());
    fields.push_back(std::move(field));
  }
  return fields;
}

void CDaoTableDef::Close()
{
  Lock lock(AfxGetDaoLock());
  if (!m_bOpen)
    return;
  m_bOpen = false;
  m_bNew = false;
  m_fields.clear();
  if (m_pDatabase)
    m_pDatabase->Detach(this);
}

void CDaoTableDef::RequireOpen() const
{
  if (!m_bOpen)
    AfxThrowDaoException(CDaoException::kNotOpen, "The table definition is not open.");
}

std::string CDaoTableDef::GetName()
{
  Lock lock(AfxGetDaoLock());
  RequireOpen();
  return m_strName;
}

short CDaoTableDef::GetFieldCount()
{
  Lock lock(AfxGetDaoLock());
  RequireOpen();
  return static_cast<short>(m_fields.size());
}

void CDaoTableDef::GetFieldInfo(int index, CDaoFieldInfo& info, DWORD)
{
  Lock lock(AfxGetDaoLock());
  RequireOpen();
  if (index < 0 || static_cast<std::size_t>(index) >= m_fields.size())
    AfxThrowDaoException(CDaoException::kItemNotFound, "No field at index " + std::to_string(index) + ".");
  info = m_fields[static_cast<std::size_t>(index)];
}

void CDaoTableDef::GetFieldInfo(const char* name, CDaoFieldInfo& info, DWORD)
{
  Lock lock(AfxGetDaoLock());
  RequireOpen();
  const std::string wanted = Upper(name ? name : "");
  for (const CDaoFieldInfo& field : m_fields) {
    if (Upper(field.m_strName) == wanted) {
      info = field;
      return;
    }
  }
  AfxThrowDaoException(CDaoException::kItemNotFound, "No field named '" + std::string(name ? name : "") + "'.");
}

long CDaoTableDef::GetRecordCount()
{
  Lock lock(AfxGetDaoLock());
  RequireOpen();
  if (m_bNew)
    return 0;
  CDaoStatement count(m_pDatabase->Handle(), "SELECT count(*) FROM " + QuoteIdentifier(m_strName));
  count.Step();
  return static_cast<long>(count.ColumnInt64(0));
}
