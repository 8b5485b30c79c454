// Locked forwards of the recordset calls.
#include "core/store/MTDaoRecordset.h"
#include "core/store/MTDaoDatabase.h"

#include <mutex>

TZ_IMPLEMENT_DYNCREATE(CMTDaoRecordset, CDaoRecordset)

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
} // namespace

CMTDaoRecordset::CMTDaoRecordset(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {}

CMTDaoRecordset::~CMTDaoRecordset()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Close();
}

void CMTDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Open(pTableDef, nOpenType, nOptions);
}

void CMTDaoRecordset::Open(int nOpenType, const char* lpszSQL, int nOptions)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Open(nOpenType, lpszSQL, nOptions);
}

void CMTDaoRecordset::Close()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Close();
}

void CMTDaoRecordset::Move(long lRows)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Move(lRows);
}

void CMTDaoRecordset::AddNew()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::AddNew();
}

void CMTDaoRecordset::Edit()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Edit();
}

void CMTDaoRecordset::Update()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Update();
}

void CMTDaoRecordset::Delete()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Delete();
}

void CMTDaoRecordset::CancelUpdate()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::CancelUpdate();
}

COleVariant CMTDaoRecordset::GetFieldValue(int nIndex)
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetFieldValue(nIndex);
}

COleVariant CMTDaoRecordset::GetFieldValue(const char* lpszName)
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetFieldValue(lpszName);
}

void CMTDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::GetFieldValue(nIndex, varValue);
}

void CMTDaoRecordset::GetFieldValue(const char* lpszName, COleVariant& varValue)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::GetFieldValue(lpszName, varValue);
}

void CMTDaoRecordset::SetFieldValue(int nIndex, const COleVariant& varValue)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetFieldValue(nIndex, varValue);
}

void CMTDaoRecordset::SetFieldValue(const char* lpszName, const COleVariant& varValue)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetFieldValue(lpszName, varValue);
}

void CMTDaoRecordset::Requery()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::Requery();
}

std::string CMTDaoRecordset::GetDefaultSQL()
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetDefaultSQL();
}

void CMTDaoRecordset::DoFieldExchange(CDaoFieldExchange* pFX)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::DoFieldExchange(pFX);
}

void CMTDaoRecordset::SetFieldValue(int nIndex, const char* lpszValue)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetFieldValue(nIndex, lpszValue);
}

void CMTDaoRecordset::SetFieldValue(const char* lpszName, const char* lpszValue)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetFieldValue(lpszName, lpszValue);
}

void CMTDaoRecordset::SetFieldValueNull(int nIndex)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetFieldValueNull(nIndex);
}

void CMTDaoRecordset::SetFieldValueNull(const char* lpszName)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetFieldValueNull(lpszName);
}

void CMTDaoRecordset::MoveNext()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::MoveNext();
}

void CMTDaoRecordset::MovePrev()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::MovePrev();
}

void CMTDaoRecordset::MoveFirst()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::MoveFirst();
}

void CMTDaoRecordset::MoveLast()
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::MoveLast();
}

long CMTDaoRecordset::GetRecordCount()
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetRecordCount();
}

long CMTDaoRecordset::GetAbsolutePosition()
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetAbsolutePosition();
}

void CMTDaoRecordset::SetAbsolutePosition(long lPosition)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetAbsolutePosition(lPosition);
}

short CMTDaoRecordset::GetEditMode()
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetEditMode();
}

void CMTDaoRecordset::SetFieldDirty(void* pv, BOOL bDirty)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetFieldDirty(pv, bDirty);
}

void CMTDaoRecordset::SetFieldNull(void* pv, BOOL bNull)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::SetFieldNull(pv, bNull);
}

BOOL CMTDaoRecordset::IsFieldDirty(void* pv)
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::IsFieldDirty(pv);
}

BOOL CMTDaoRecordset::IsFieldNull(void* pv)
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::IsFieldNull(pv);
}

BOOL CMTDaoRecordset::IsFieldNullable(void* pv)
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::IsFieldNullable(pv);
}

short CMTDaoRecordset::GetFieldCount()
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetFieldCount();
}

void CMTDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldInfo, DWORD dwInfoOptions)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::GetFieldInfo(nIndex, fieldInfo, dwInfoOptions);
}

void CMTDaoRecordset::GetFieldInfo(const char* lpszName, CDaoFieldInfo& fieldInfo, DWORD dwInfoOptions)
{
  Lock lock(CMTDaoDatabase::m_cs);
  CDaoRecordset::GetFieldInfo(lpszName, fieldInfo, dwInfoOptions);
}

std::string CMTDaoRecordset::GetName()
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetName();
}

short CMTDaoRecordset::GetType()
{
  Lock lock(CMTDaoDatabase::m_cs);
  return CDaoRecordset::GetType();
}
