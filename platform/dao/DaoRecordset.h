// The rows of one table: our small stand-in for the framework's recordset,
// over the SQLite C API.
//
// A recordset opens on a table (never on SQL text: no SQL is taken from a
// caller) and walks its rows in their stored order. Rows are read a batch at
// a time (one statement for many rows, the keys learnt with them), so a walk
// from the first row to the last reads the table once; a batch is read again
// when anything was written through the database since. Rows are added with AddNew/Update,
// changed with Edit/Update and removed with Delete; values are read and
// written by field name or position, or through members bound in
// DoFieldExchange (DaoFieldExchange.h).
//
// The calls take no lock: the system uses CMTDaoRecordset, which runs them
// under the engine lock. Failures throw CDaoException.
#pragma once
#include "tz418L1_export.h"
#include "platform/dao/DaoFieldExchange.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/OleVariant.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDaoDatabase;
class CDaoStatement;
class CDaoTableDef;

class TZ418L1_EXPORT CDaoRecordset : public CObject {
  TZ_DECLARE_DYNAMIC(CDaoRecordset)

public:
  explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
  // Closes the recordset.
  ~CDaoRecordset() override;
  CDaoRecordset(const CDaoRecordset&) = delete;
  CDaoRecordset& operator=(const CDaoRecordset&) = delete;

  // Opens on the table of an open (appended) table definition. Open types
  // dbOpenTable and dbOpenDynaset can change rows, dbOpenSnapshot only reads;
  // dbReadOnly forbids changes, dbAppendOnly starts with no rows and adds.
  // The first row, if any, becomes current.
  virtual void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0);
  // Opens on the table that lpszSQL (or, when null, GetDefaultSQL) names, as
  // "PLU Data" or "[PLU Data]". Any other text gives kItemNotFound: SQL text
  // is never run.
  virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const char* lpszSQL = nullptr, int nOptions = 0);
  virtual void Close();
  BOOL IsOpen() const { return m_bOpen; }

  // Moves rows forward (negative: back) from the current row; past either end
  // the recordset stands at BOF or EOF. A move from BOF or EOF in that
  // direction, or any move in an empty recordset, gives kNoCurrentRecord. A
  // move abandons an unfinished AddNew or Edit.
  virtual void Move(long lRows);
  void MoveNext();
  void MovePrev();
  void MoveFirst();
  void MoveLast();
  // Read without the lock: they answer at once whatever other threads do. A
  // deleted row stays current, neither BOF nor EOF, until the next move.
  BOOL IsBOF() const { return !m_bOpen || (!m_bDeleted && (m_keys.empty() || m_lPos < 0)); }
  BOOL IsEOF() const
  {
    return !m_bOpen || (!m_bDeleted && (m_keys.empty() || m_lPos >= static_cast<long>(m_keys.size())));
  }
  BOOL IsDeleted() const { return m_bDeleted; }

  // Rows in the recordset (those added through it included, deleted ones not).
  long GetRecordCount();
  // The current row's position from 0; -1 without a current row.
  long GetAbsolutePosition();
  void SetAbsolutePosition(long lPosition);

  // AddNew clears the bound members and starts a new row; Edit starts
  // changing the current row; Update stores the row (the added row joins the
  // end of the recordset, the current row stays current); CancelUpdate drops
  // the changes. Delete removes the current row at once.
  virtual void AddNew();
  virtual void Edit();
  virtual void Update();
  virtual void Delete();
  virtual void CancelUpdate();
  short GetEditMode() const { return m_nEditMode; }

  // Field values by name (case does not matter) or position: the current
  // row's, or during AddNew and Edit the value the row will get. A number
  // field gives VT_I2 or VT_I4, a text VT_BSTR, a long binary a byte array,
  // an empty field VT_NULL.
  virtual COleVariant GetFieldValue(const char* lpszName);
  virtual COleVariant GetFieldValue(int nIndex);
  virtual void GetFieldValue(const char* lpszName, COleVariant& varValue);
  virtual void GetFieldValue(int nIndex, COleVariant& varValue);
  // During AddNew or Edit only. The value must fit the field (kTypeMismatch,
  // kFieldTooSmall); a bound field's member takes it too.
  virtual void SetFieldValue(const char* lpszName, const COleVariant& varValue);
  virtual void SetFieldValue(int nIndex, const COleVariant& varValue);
  void SetFieldValue(const char* lpszName, const char* lpszValue);
  void SetFieldValue(int nIndex, const char* lpszValue);
  void SetFieldValueNull(const char* lpszName);
  void SetFieldValueNull(int nIndex);

  // Bound members, by address; null means every bound member.
  void SetFieldDirty(void* pv, BOOL bDirty = TRUE);
  // Null clears the member and marks it changed; FALSE only clears the mark.
  void SetFieldNull(void* pv, BOOL bNull = TRUE);
  BOOL IsFieldDirty(void* pv);
  BOOL IsFieldNull(void* pv);
  BOOL IsFieldNullable(void* pv);

  short GetFieldCount();
  void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldInfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
  void GetFieldInfo(const char* lpszName, CDaoFieldInfo& fieldInfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

  std::string GetName();
  short GetType();
  // The table the recordset was opened on.
  std::string GetSQL() const { return m_strTable; }
  BOOL CanUpdate() const { return m_bOpen && !m_bReadOnly; }
  BOOL CanAppend() const { return CanUpdate(); }
  BOOL CanScroll() const { return m_bOpen; }

  // Reads the table's rows again; the first becomes current.
  virtual void Requery();

  // The table Open names when given no text; empty here.
  virtual std::string GetDefaultSQL();
  // Binds members with the DFX_ functions; binds none here.
  virtual void DoFieldExchange(CDaoFieldExchange* pFX);

  CDaoDatabase* m_pDatabase;
  // The number of members DoFieldExchange binds; Open refuses another number.
  int m_nFields = 0;
  int m_nDefaultType = dbOpenDynaset;

private:
  void OpenTable(const std::string& table, const std::vector<CDaoFieldInfo>& fields, int nOpenType, int nOptions);
  // Forgets the keys and rows read: the next move reads the table again.
  void LoadKeys();
  // Every key of the table known.
  void EnsureAllKeys();
  // The rows from position first on (first at most the keys known) into the
  // batch, learning their keys.
  void FetchBatch(long first);
  // Forgets the rows read ahead.
  void DropBatch();
  // Keys known up to position, or every key when the table ends before it.
  void FetchUntil(long position);
  void LoadRow(); // the current row into the row values and the members
  void MoveTo(long position);
  void RequireCurrent() const;
  void RequireOpen() const;
  void EndEdit(); // the edit ends; the members show the current row again
  // The statement of an insert or an update of these columns, its text made
  // and prepared anew only when the last write's columns differ.
  CDaoStatement& WriteStatement(short mode, const std::vector<std::pair<int, COleVariant>>& values);
  int ColumnOf(const char* name) const;
  int ColumnOf(int index) const;
  CDaoFieldBinding* BindingOf(void* pv);
  CDaoFieldBinding* BindingOfColumn(int column);
  bool MemberChanged(const CDaoFieldBinding& binding) const;
  COleVariant CurrentValue(int column) const;
  void SetColumnValue(int column, const COleVariant& value);

  bool m_bOpen = false;
  bool m_bReadOnly = false;
  bool m_bAppendOnly = false;
  bool m_bDeleted = false;
  int m_nOpenType = dbOpenDynaset;
  short m_nEditMode = dbEditNone;
  std::string m_strTable;
  std::vector<CDaoFieldInfo> m_fields;
  std::vector<CDaoFieldBinding> m_bindings;
  std::vector<std::int64_t> m_keys; // row ids in stored order, as far as known
  bool m_bAllKeys = false;          // m_keys holds every row's key
  long m_lPos = 0;                  // index into m_keys; -1 BOF, size EOF
  std::vector<COleVariant> m_row;   // the current row's values
  std::map<int, COleVariant> m_pending; // values of unbound fields set during an edit
  std::unique_ptr<CDaoStatement> m_readBatch;
  // The last write's statement, its edit mode and columns: rows of one
  // shape reuse it.
  std::unique_ptr<CDaoStatement> m_write;
  short m_writeMode = dbEditNone;
  std::vector<int> m_writeColumns;
  // Rows read ahead: those from position m_lBatchFirst on, one key each and
  // the values of a row after the other, good while the database's count of
  // changes is m_nBatchChanges. A row is taken once: its values change
  // places with the current row's. The values are set over again by the
  // next batch, which so reuses the room they hold.
  std::vector<COleVariant> m_batch;
  std::vector<std::int64_t> m_batchKeys;
  std::vector<char> m_batchTaken;
  long m_lBatchFirst = 0;
  long long m_nBatchChanges = -1;
};
