// Recordsets over the SQLite C API: a key list of the table's rows in stored
// order, the current row read by its key, and statements whose only SQL text
// is ours with quoted names and bound values.
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFieldValue.h"
#include "platform/dao/DaoStatement.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <cctype>
#include <utility>

TZ_IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

namespace {

bool SameName(const std::string& a, const std::string& b)
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

} // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoRecordset::~CDaoRecordset() { CDaoRecordset::Close(); }

void CDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
  if (m_bOpen)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The recordset is open already.");
  if (!pTableDef || !pTableDef->IsOpen() || pTableDef->m_bNew)
    AfxThrowDaoException(CDaoException::kNotOpen, "The table definition is not open, or not yet appended.");
  if (!m_pDatabase)
    m_pDatabase = pTableDef->m_pDatabase;
  if (m_pDatabase != pTableDef->m_pDatabase)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The table belongs to another database.");
  OpenTable(pTableDef->m_strName, pTableDef->m_fields, nOpenType, nOptions);
}

void CDaoRecordset::Open(int nOpenType, const char* lpszSQL, int nOptions)
{
  if (m_bOpen)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The recordset is open already.");
  std::string table = lpszSQL ? std::string(lpszSQL) : GetDefaultSQL();
  if (table.size() >= 2 && table.front() == '[' && table.back() == ']')
    table = table.substr(1, table.size() - 2);
  CDaoTableDef tableDef(m_pDatabase);
  tableDef.Open(table.c_str());
  OpenTable(tableDef.m_strName, tableDef.m_fields, nOpenType, nOptions);
}

void CDaoRecordset::OpenTable(const std::string& table, const std::vector<CDaoFieldInfo>& fields, int nOpenType,
                              int nOptions)
{
  if (!m_pDatabase || !m_pDatabase->IsOpen())
    AfxThrowDaoException(CDaoException::kNotOpen, "The database is not open.");
  const int type = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
  if (type != dbOpenTable && type != dbOpenDynaset && type != dbOpenSnapshot)
    AfxThrowDaoException(CDaoException::kUnsupported, "Open type " + std::to_string(type) + " is not offered.");

  std::vector<CDaoFieldBinding> bindings;
  CDaoFieldExchange exchange(this, bindings);
  DoFieldExchange(&exchange);
  if (static_cast<int>(bindings.size()) != m_nFields)
    AfxThrowDaoException(CDaoException::kBindError, std::to_string(bindings.size()) + " members bound, " +
                                                       std::to_string(m_nFields) + " expected.");
  for (CDaoFieldBinding& binding : bindings) {
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const CDaoFieldInfo& f) { return SameName(f.m_strName, binding.m_strName); });
    if (field == fields.end())
      AfxThrowDaoException(CDaoException::kBindError, "Table '" + table + "' has no field '" + binding.m_strName + "'.");
    if (!CanBind(binding.m_kind, *field))
      AfxThrowDaoException(CDaoException::kBindError, "Member of '" + binding.m_strName + "' has the wrong type.");
    binding.m_nColumn = static_cast<int>(field - fields.begin());
  }

  m_readRow = std::make_unique<CDaoStatement>(m_pDatabase->Handle(),
                                              "SELECT * FROM " + QuoteIdentifier(table) + " WHERE rowid = ?1");
  m_strTable = table;
  m_fields = fields;
  m_bindings = std::move(bindings);
  m_nOpenType = type;
  m_bReadOnly = !m_pDatabase->CanUpdate() || type == dbOpenSnapshot || (nOptions & dbReadOnly) != 0;
  m_bAppendOnly = (nOptions & dbAppendOnly) != 0;
  m_bOpen = true;
  m_pDatabase->Attach(this);
  try {
    LoadKeys();
    MoveTo(0);
  } catch (...) {
    Close();
    throw;
  }
}

void CDaoRecordset::LoadKeys()
{
  m_keys.clear();
  if (m_bAppendOnly)
    return;
  CDaoStatement keys(m_pDatabase->Handle(), "SELECT rowid FROM " + QuoteIdentifier(m_strTable) + " ORDER BY rowid");
  while (keys.Step())
    m_keys.push_back(keys.ColumnInt64(0));
}

void CDaoRecordset::Close()
{
  if (!m_bOpen)
    return;
  m_readRow.reset();
  m_bOpen = false;
  m_bDeleted = false;
  m_nEditMode = dbEditNone;
  m_bindings.clear();
  m_fields.clear();
  m_keys.clear();
  m_row.clear();
  m_pending.clear();
  if (m_pDatabase)
    m_pDatabase->Detach(this);
}

void CDaoRecordset::RequireOpen() const
{
  if (!m_bOpen)
    AfxThrowDaoException(CDaoException::kNotOpen, "The recordset is not open.");
}

void CDaoRecordset::RequireCurrent() const
{
  RequireOpen();
  if (m_bDeleted || m_lPos < 0 || m_lPos >= static_cast<long>(m_keys.size()))
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No current record.");
}

void CDaoRecordset::LoadRow()
{
  CDaoStatement& read = *m_readRow;
  read.Reset();
  read.BindInt64(1, m_keys[static_cast<std::size_t>(m_lPos)]);
  std::vector<COleVariant> row;
  try {
    if (!read.Step())
      AfxThrowDaoException(CDaoException::kNoCurrentRecord, "The record no longer exists.");
    row.reserve(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i)
      row.push_back(ReadFieldValue(read, static_cast<int>(i), m_fields[i]));
  } catch (...) {
    read.Reset();
    throw;
  }
  read.Reset();
  m_row = std::move(row);
  for (CDaoFieldBinding& binding : m_bindings) {
    const COleVariant& value = m_row[static_cast<std::size_t>(binding.m_nColumn)];
    SetMemberValue(binding, value);
    binding.m_bNull = value.IsNull();
    binding.m_bDirty = false;
  }
}

void CDaoRecordset::MoveTo(long position)
{
  m_nEditMode = dbEditNone;
  m_pending.clear();
  const long from = m_lPos;
  const bool fromDeleted = m_bDeleted;
  const long size = static_cast<long>(m_keys.size());
  m_bDeleted = false;
  m_lPos = std::clamp(position, -1L, size);
  if (m_lPos < 0 || m_lPos >= size)
    return;
  try {
    LoadRow();
  } catch (...) {
    // A row that cannot be read is not moved to: the old row stays current.
    m_lPos = from;
    m_bDeleted = fromDeleted;
    throw;
  }
}

void CDaoRecordset::Move(long lRows)
{
  RequireOpen();
  if (lRows == 0) {
    RequireCurrent();
    MoveTo(m_lPos);
    return;
  }
  if ((lRows > 0 && IsEOF()) || (lRows < 0 && IsBOF()))
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No current record.");
  // A deleted row's place lies between its neighbours; its successor now
  // stands at the deleted row's index.
  const long from = m_bDeleted && lRows > 0 ? m_lPos - 1 : m_lPos;
  const long size = static_cast<long>(m_keys.size());
  MoveTo(from + std::clamp(lRows, -size - 2, size + 2));
}

void CDaoRecordset::MoveNext() { Move(1); }

void CDaoRecordset::MovePrev() { Move(-1); }

void CDaoRecordset::MoveFirst()
{
  RequireOpen();
  if (m_keys.empty())
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No current record.");
  MoveTo(0);
}

void CDaoRecordset::MoveLast()
{
  RequireOpen();
  if (m_keys.empty())
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No current record.");
  MoveTo(static_cast<long>(m_keys.size()) - 1);
}

long CDaoRecordset::GetRecordCount()
{
  RequireOpen();
  return static_cast<long>(m_keys.size());
}

long CDaoRecordset::GetAbsolutePosition()
{
  RequireOpen();
  return !m_bDeleted && m_lPos >= 0 && m_lPos < static_cast<long>(m_keys.size()) ? m_lPos : -1;
}

void CDaoRecordset::SetAbsolutePosition(long lPosition)
{
  RequireOpen();
  if (lPosition < 0 || lPosition >= static_cast<long>(m_keys.size()))
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No record at position " + std::to_string(lPosition) + ".");
  MoveTo(lPosition);
}

void CDaoRecordset::Requery()
{
  RequireOpen();
  m_bAppendOnly = false;
  LoadKeys();
  MoveTo(0);
}

std::string CDaoRecordset::GetDefaultSQL() { return std::string(); }

void CDaoRecordset::DoFieldExchange(CDaoFieldExchange*) {}

short CDaoRecordset::GetFieldCount()
{
  RequireOpen();
  return static_cast<short>(m_fields.size());
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldInfo, DWORD)
{
  RequireOpen();
  fieldInfo = m_fields[static_cast<std::size_t>(ColumnOf(nIndex))];
}

void CDaoRecordset::GetFieldInfo(const char* lpszName, CDaoFieldInfo& fieldInfo, DWORD)
{
  RequireOpen();
  fieldInfo = m_fields[static_cast<std::size_t>(ColumnOf(lpszName))];
}

std::string CDaoRecordset::GetName()
{
  RequireOpen();
  return m_strTable;
}

short CDaoRecordset::GetType()
{
  RequireOpen();
  return static_cast<short>(m_nOpenType);
}

int CDaoRecordset::ColumnOf(const char* name) const
{
  const std::string wanted = name ? name : "";
  for (std::size_t i = 0; i < m_fields.size(); ++i)
    if (SameName(m_fields[i].m_strName, wanted))
      return static_cast<int>(i);
  AfxThrowDaoException(CDaoException::kItemNotFound, "No field named '" + wanted + "'.");
}

int CDaoRecordset::ColumnOf(int index) const
{
  if (index < 0 || static_cast<std::size_t>(index) >= m_fields.size())
    AfxThrowDaoException(CDaoException::kItemNotFound, "No field at index " + std::to_string(index) + ".");
  return index;
}

CDaoFieldBinding* CDaoRecordset::BindingOf(void* pv)
{
  for (CDaoFieldBinding& binding : m_bindings)
    if (binding.m_pMember == pv)
      return &binding;
  AfxThrowDaoException(CDaoException::kBindError, "The member is not bound.");
}

CDaoFieldBinding* CDaoRecordset::BindingOfColumn(int column)
{
  for (CDaoFieldBinding& binding : m_bindings)
    if (binding.m_nColumn == column)
      return &binding;
  return nullptr;
}
