// The recordset class every part of the system uses: each call runs under
// the process-wide database lock (CMTDaoDatabase::m_cs), exactly as
// CMTDaoDatabase's calls do. Opening calls GetDefaultSQL and DoFieldExchange,
// which take the lock again on the same thread.
//
// Not locked, as they only read flags of the recordset itself: IsOpen,
// CanUpdate, CanAppend, CanScroll, IsBOF, IsEOF, IsDeleted, GetSQL.
//
// The lock serialises single calls, not sequences: a recordset and its
// database belong to one thread at a time.
#pragma once
#include "tz418L1_export.h"
#include "platform/dao/DaoRecordset.h"

class TZ418L1_EXPORT CMTDaoRecordset : public CDaoRecordset {
  TZ_DECLARE_DYNCREATE(CMTDaoRecordset)

public:
  explicit CMTDaoRecordset(CDaoDatabase* pDatabase = nullptr);
  ~CMTDaoRecordset() override;

  void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0) override;
  void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const char* lpszSQL = nullptr, int nOptions = 0) override;
  void Close() override;
  void Move(long lRows) override;
  void AddNew() override;
  void Edit() override;
  void Update() override;
  void Delete() override;
  void CancelUpdate() override;
  COleVariant GetFieldValue(int nIndex) override;
  COleVariant GetFieldValue(const char* lpszName) override;
  void GetFieldValue(int nIndex, COleVariant& varValue) override;
  void GetFieldValue(const char* lpszName, COleVariant& varValue) override;
  void SetFieldValue(int nIndex, const COleVariant& varValue) override;
  void SetFieldValue(const char* lpszName, const COleVariant& varValue) override;
  void Requery() override;
  std::string GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;

  void SetFieldValue(int nIndex, const char* lpszValue);
  void SetFieldValue(const char* lpszName, const char* lpszValue);
  void SetFieldValueNull(int nIndex);
  void SetFieldValueNull(const char* lpszName);
  void MoveNext();
  void MovePrev();
  void MoveFirst();
  void MoveLast();
  long GetRecordCount();
  long GetAbsolutePosition();
  void SetAbsolutePosition(long lPosition);
  short GetEditMode();
  void SetFieldDirty(void* pv, BOOL bDirty = TRUE);
  void SetFieldNull(void* pv, BOOL bNull = TRUE);
  BOOL IsFieldDirty(void* pv);
  BOOL IsFieldNull(void* pv);
  BOOL IsFieldNullable(void* pv);
  short GetFieldCount();
  void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldInfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
  void GetFieldInfo(const char* lpszName, CDaoFieldInfo& fieldInfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
  std::string GetName();
  short GetType();
};
