// Adding, changing and deleting rows, and field values by name, position or
// bound member.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFieldValue.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoStatement.h"

#include <utility>

// Carries an edit from AddNew or Edit to Update or CancelUpdate. AddNew and Edit set m_nEditMode
// and a cached value for each binding; new values then go into bound members, directly or through
// SetColumnValue, or into m_pending for unbound fields. Update gathers the members that are marked
// dirty or differ from their cache, adds m_pending, and writes them with the statement from
// WriteStatement. EndEdit then loads the current row again, so the members show what is stored.
bool CDaoRecordset::MemberChanged(const CDaoFieldBinding& binding) const
{
  // The cache holds VT_EMPTY after AddNew, which no member value equals.
  return binding.m_bCached && MemberValue(binding) != binding.m_cache;
}

// The position is not touched, so the current row is there again when the edit ends. Because a
// cached member counts as changed from the start, one the caller leaves alone is stored with its
// cleared value, not as null.
void CDaoRecordset::AddNew()
{
  RequireOpen();
  if (!CanAppend())
    AfxThrowDaoException(CDaoException::kReadOnly, "The recordset cannot add rows.");
  m_pending.clear();
  for (CDaoFieldBinding& binding : m_bindings) {
    ClearMember(binding);
    binding.m_bNull = true;
    binding.m_bDirty = false;
    binding.m_cache = COleVariant();
  }
  m_nEditMode = dbEditAdd;
}

void CDaoRecordset::Edit()
{
  RequireOpen();
  if (!CanUpdate())
    AfxThrowDaoException(CDaoException::kReadOnly, "The recordset cannot change rows.");
  RequireCurrent();
  m_pending.clear();
  for (CDaoFieldBinding& binding : m_bindings) {
    binding.m_bDirty = false;
    // The cache is taken now, so a value assigned to a member before Edit was called becomes part
    // of it and is not noticed as a change.
    binding.m_cache = MemberValue(binding);
  }
  m_nEditMode = dbEditInProgress;
}

// Preparing the statement, and even making its text, took longer than
// writing the row; a table's rows mostly share one shape. A reused statement
// is reset first, whatever its last step gave.
CDaoStatement& CDaoRecordset::WriteStatement(short mode, const std::vector<std::pair<int, COleVariant>>& values)
{
  // The order counts as well as the columns, because the parameters are bound by their place in
  // the list.
  const auto sameColumns = [&] {
    if (m_writeColumns.size() != values.size())
      return false;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (m_writeColumns[i] != values[i].first)
        return false;
    return true;
  };
  if (m_write && m_writeMode == mode && sameColumns()) {
    m_write->Reset();
    return *m_write;
  }
  // The old statement goes before the new one is prepared. If preparing throws, m_write is null
  // and a later call cannot reuse a statement that does not match m_writeColumns.
  m_write.reset();
  m_writeColumns.clear();
  const std::string table = QuoteIdentifier(m_strTable);
  const auto name = [&](std::size_t i) {
    return QuoteIdentifier(m_fields[static_cast<std::size_t>(values[i].first)].m_strName);
  };
  std::string sql;
  if (mode == dbEditAdd) {
    std::string names;
    std::string parameters;
    for (std::size_t i = 0; i < values.size(); ++i) {
      names += (i ? ", " : "") + name(i);
      parameters += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    // SQLite takes no empty column list, so a row without any values needs the DEFAULT VALUES
    // form.
    sql = values.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                         : "INSERT INTO " + table + " (" + names + ") VALUES (" + parameters + ")";
  } else {
    std::string assignments;
    for (std::size_t i = 0; i < values.size(); ++i)
      assignments += (i ? ", " : "") + name(i) + " = ?" + std::to_string(i + 1);
    // The key takes the parameter after the last value. For two columns the text is, quoting
    // aside, UPDATE T SET A = ?1, B = ?2 WHERE rowid = ?3.
    sql = "UPDATE " + table + " SET " + assignments + " WHERE rowid = ?" + std::to_string(values.size() + 1);
  }
  m_write = std::make_unique<CDaoStatement>(m_pDatabase->Handle(), sql);
  m_writeMode = mode;
  for (const auto& value : values)
    m_writeColumns.push_back(value.first);
  return *m_write;
}

// When a value does not fit or a statement fails, the exception leaves the edit mode and the
// values set so far in place, so the caller can correct them and call Update again, or cancel.
void CDaoRecordset::Update()
{
  RequireOpen();
  if (m_nEditMode == dbEditNone)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "Update without AddNew or Edit.");

  // The fields to write, checked against their fields before anything is sent.
  std::vector<std::pair<int, COleVariant>> values;
  for (const CDaoFieldBinding& binding : m_bindings) {
    const bool changed = MemberChanged(binding);
    if (!binding.m_bDirty && !changed)
      continue;
    // An assignment to the member outweighs the null mark: if the field was null at Edit and the
    // member is then set to 7, the 7 is written.
    const bool null = binding.m_bNull && !changed;
    const CDaoFieldInfo& field = m_fields[static_cast<std::size_t>(binding.m_nColumn)];
    COleVariant value = FitFieldValue(null ? COleVariant::Null() : MemberValue(binding), field);
    // This is the limit given with the binding, checked besides the field's own; 0 means the
    // binding sets none.
    if (binding.m_kind == DfxKind::Text && binding.m_lMaxLength > 0 && !value.IsNull() &&
        value.GetString().size() > static_cast<std::size_t>(binding.m_lMaxLength))
      AfxThrowDaoException(CDaoException::kFieldTooSmall, "Text too long for field '" + field.m_strName + "'.");
    values.emplace_back(binding.m_nColumn, std::move(value));
  }
  // These were fitted to their fields in SetColumnValue, and a bound column does not get in here,
  // so they are taken as they are.
  for (const auto& [column, value] : m_pending)
    values.emplace_back(column, value);

  sqlite3* handle = m_pDatabase->Handle();
  // If the keys were completed only after the insert, the query would already find the new row and
  // its key would be listed twice.
  if (m_nEditMode == dbEditAdd) {
    // The new row joins the end of the keys, which must all be known first.
    EnsureAllKeys();
    CDaoStatement& insert = WriteStatement(dbEditAdd, values);
    for (std::size_t i = 0; i < values.size(); ++i)
      insert.Bind(static_cast<int>(i + 1), values[i].second);
    insert.Step();
    insert.Reset();
    // A recordset standing at EOF stays there.
    const bool atEnd = m_lPos >= static_cast<long>(m_keys.size());
    // SQLite gives the rowid of the connection's latest insert, so this must be read before
    // another insert runs on it. The key goes to the end of the list whatever its value, and takes
    // its sorted place only after Requery.
    m_keys.push_back(sqlite3_last_insert_rowid(handle));
    // With 3 rows, EOF is position 3; once the new key is added, position 3 would be the new row,
    // so it becomes 4.
    if (atEnd)
      m_lPos = static_cast<long>(m_keys.size());
  } else if (!values.empty()) {
    CDaoStatement& update = WriteStatement(dbEditInProgress, values);
    for (std::size_t i = 0; i < values.size(); ++i)
      update.Bind(static_cast<int>(i + 1), values[i].second);
    update.BindInt64(static_cast<int>(values.size() + 1), m_keys[static_cast<std::size_t>(m_lPos)]);
    update.Step();
    update.Reset();
  }
  EndEdit();
}

void CDaoRecordset::CancelUpdate()
{
  RequireOpen();
  if (m_nEditMode == dbEditNone)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "CancelUpdate without AddNew or Edit.");
  EndEdit();
}

// The current row was already taken from its batch, so LoadRow reads it from the table, which
// undoes member changes after CancelUpdate. Without a current row the members keep their values
// and lose only their marks.
void CDaoRecordset::EndEdit()
{
  m_nEditMode = dbEditNone;
  m_pending.clear();
  if (!m_bDeleted && m_lPos >= 0 && m_lPos < static_cast<long>(m_keys.size()))
    LoadRow();
  else
    for (CDaoFieldBinding& binding : m_bindings)
      binding.m_bDirty = false;
}

void CDaoRecordset::Delete()
{
  RequireOpen();
  if (!CanUpdate())
    AfxThrowDaoException(CDaoException::kReadOnly, "The recordset cannot delete rows.");
  RequireCurrent();
  m_nEditMode = dbEditNone;
  m_pending.clear();
  CDaoStatement remove(m_pDatabase->Handle(), "DELETE FROM " + QuoteIdentifier(m_strTable) + " WHERE rowid = ?1");
  remove.BindInt64(1, m_keys[static_cast<std::size_t>(m_lPos)]);
  remove.Step();
  // The key is removed only after the statement succeeded. With the keys 5, 9, 12 at position 1,
  // the list becomes 5, 12 and m_lPos now points at 12; m_bDeleted keeps that row from passing for
  // the current one until a move.
  m_keys.erase(m_keys.begin() + m_lPos);
  m_bDeleted = true;
}

// During an edit, values set for unbound fields come first, then bound members, then the stored
// row. Outside an edit the stored value is given, even if a bound member has been assigned since.
COleVariant CDaoRecordset::CurrentValue(int column) const
{
  if (m_nEditMode != dbEditNone) {
    if (const auto pending = m_pending.find(column); pending != m_pending.end())
      return pending->second;
    for (const CDaoFieldBinding& binding : m_bindings)
      if (binding.m_nColumn == column)
        return binding.m_bNull && !MemberChanged(binding) ? COleVariant::Null() : MemberValue(binding);
    // A new row has no stored values yet, so an unset field must not fall through to the current
    // row's.
    if (m_nEditMode == dbEditAdd)
      return COleVariant::Null();
  }
  // Needed because m_row still holds the last row's values at BOF, at EOF and after Delete.
  RequireCurrent();
  return m_row[static_cast<std::size_t>(column)];
}

COleVariant CDaoRecordset::GetFieldValue(const char* lpszName)
{
  RequireOpen();
  return CurrentValue(ColumnOf(lpszName));
}

COleVariant CDaoRecordset::GetFieldValue(int nIndex)
{
  RequireOpen();
  return CurrentValue(ColumnOf(nIndex));
}

void CDaoRecordset::GetFieldValue(const char* lpszName, COleVariant& varValue)
{
  RequireOpen();
  varValue = CurrentValue(ColumnOf(lpszName));
}

void CDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue)
{
  RequireOpen();
  varValue = CurrentValue(ColumnOf(nIndex));
}

void CDaoRecordset::SetColumnValue(int column, const COleVariant& value)
{
  if (m_nEditMode == dbEditNone)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "Field values are set only during AddNew or Edit.");
  // The value is fitted before anything changes, so a refused one leaves the edit as it was.
  COleVariant fitted = FitFieldValue(value, m_fields[static_cast<std::size_t>(column)]);
  if (CDaoFieldBinding* binding = BindingOfColumn(column)) {
    SetMemberValue(*binding, fitted);
    binding->m_bNull = fitted.IsNull();
    binding->m_bDirty = true;
    // During AddNew the empty cache would make a null set here look like an assignment, and Update
    // would store the member's value in its place.
    binding->m_cache = MemberValue(*binding); // the marks decide from here
    return;
  }
  m_pending[column] = std::move(fitted);
}

void CDaoRecordset::SetFieldValue(const char* lpszName, const COleVariant& varValue)
{
  RequireOpen();
  SetColumnValue(ColumnOf(lpszName), varValue);
}

void CDaoRecordset::SetFieldValue(int nIndex, const COleVariant& varValue)
{
  RequireOpen();
  SetColumnValue(ColumnOf(nIndex), varValue);
}

void CDaoRecordset::SetFieldValue(const char* lpszName, const char* lpszValue)
{
  RequireOpen();
  SetColumnValue(ColumnOf(lpszName), COleVariant(lpszValue));
}

void CDaoRecordset::SetFieldValue(int nIndex, const char* lpszValue)
{
  RequireOpen();
  SetColumnValue(ColumnOf(nIndex), COleVariant(lpszValue));
}

void CDaoRecordset::SetFieldValueNull(const char* lpszName)
{
  RequireOpen();
  SetColumnValue(ColumnOf(lpszName), COleVariant::Null());
}

void CDaoRecordset::SetFieldValueNull(int nIndex)
{
  RequireOpen();
  SetColumnValue(ColumnOf(nIndex), COleVariant::Null());
}

// Clearing the mark takes the field out of the next write; during AddNew its column is left out of
// the INSERT, so the table's default applies. Marks set before AddNew or Edit are lost, as both
// reset them.
void CDaoRecordset::SetFieldDirty(void* pv, BOOL bDirty)
{
  RequireOpen();
  auto mark = [&](CDaoFieldBinding& binding) {
    binding.m_bDirty = bDirty != FALSE;
    if (!bDirty)
      binding.m_cache = MemberValue(binding); // a cleared mark also forgets a change
  };
  if (!pv) {
    for (CDaoFieldBinding& binding : m_bindings)
      mark(binding);
    return;
  }
  mark(*BindingOf(pv));
}

void CDaoRecordset::SetFieldNull(void* pv, BOOL bNull)
{
  RequireOpen();
  auto mark = [&](CDaoFieldBinding& binding) {
    if (bNull) {
      ClearMember(binding);
      binding.m_bDirty = true;
      // With the cache equal to the cleared member, Update sees no change and stores null.
      // Assigning that same cleared value afterwards is not seen either; SetFieldNull with FALSE
      // drops the null mark, and the value is then stored.
      binding.m_cache = MemberValue(binding);
    }
    binding.m_bNull = bNull != FALSE;
  };
  if (!pv) {
    for (CDaoFieldBinding& binding : m_bindings)
      mark(binding);
    return;
  }
  mark(*BindingOf(pv));
}

BOOL CDaoRecordset::IsFieldDirty(void* pv)
{
  RequireOpen();
  const CDaoFieldBinding& binding = *BindingOf(pv);
  // The cache is compared only during an edit, because outside one it may date from an earlier
  // row.
  return binding.m_bDirty || (m_nEditMode != dbEditNone && MemberChanged(binding));
}

BOOL CDaoRecordset::IsFieldNull(void* pv)
{
  RequireOpen();
  const CDaoFieldBinding& binding = *BindingOf(pv);
  // Follows the rule in Update: a member changed during the edit is no longer null, even though
  // its mark is still set.
  return binding.m_bNull && !(m_nEditMode != dbEditNone && MemberChanged(binding));
}

BOOL CDaoRecordset::IsFieldNullable(void* pv)
{
  RequireOpen();
  // Answers from the table's definition, not from the value the field has now.
  return !m_fields[static_cast<std::size_t>(BindingOf(pv)->m_nColumn)].m_bRequired;
}
