// Locked forwards of the database calls.
#include "core/store/MTDaoDatabase.h"
#include "platform/dao/DaoEngine.h"

TZ_IMPLEMENT_DYNCREATE(CMTDaoDatabase, CDaoDatabase)

std::recursive_mutex& CMTDaoDatabase::m_cs = AfxGetDaoLock();

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
} // namespace

CMTDaoDatabase::CMTDaoDatabase() = default;

CMTDaoDatabase::~CMTDaoDatabase()
{
  Lock lock(m_cs);
  CDaoDatabase::Close();
}

void CMTDaoDatabase::Create(const char* name, const char* locale, int options)
{
  Lock lock(m_cs);
  CDaoDatabase::Create(name, locale, options);
}

void CMTDaoDatabase::Open(const char* name, BOOL exclusive, BOOL readOnly, const char* connect)
{
  Lock lock(m_cs);
  CDaoDatabase::Open(name, exclusive, readOnly, connect);
}

void CMTDaoDatabase::Close()
{
  Lock lock(m_cs);
  CDaoDatabase::Close();
}

BOOL CMTDaoDatabase::CanUpdate()
{
  Lock lock(m_cs);
  return CDaoDatabase::CanUpdate();
}

BOOL CMTDaoDatabase::CanTransact()
{
  Lock lock(m_cs);
  return CDaoDatabase::CanTransact();
}

std::string CMTDaoDatabase::GetName()
{
  Lock lock(m_cs);
  return CDaoDatabase::GetName();
}

std::string CMTDaoDatabase::GetConnect()
{
  Lock lock(m_cs);
  return CDaoDatabase::GetConnect();
}

short CMTDaoDatabase::GetTableDefCount()
{
  Lock lock(m_cs);
  return CDaoDatabase::GetTableDefCount();
}

void CMTDaoDatabase::GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD options)
{
  Lock lock(m_cs);
  CDaoDatabase::GetTableDefInfo(index, info, options);
}

void CMTDaoDatabase::GetTableDefInfo(const char* name, CDaoTableDefInfo& info, DWORD options)
{
  Lock lock(m_cs);
  CDaoDatabase::GetTableDefInfo(name, info, options);
}

void CMTDaoDatabase::BeginTrans()
{
  Lock lock(m_cs);
  CDaoDatabase::BeginTrans();
}

void CMTDaoDatabase::CommitTrans()
{
  Lock lock(m_cs);
  CDaoDatabase::CommitTrans();
}

void CMTDaoDatabase::Rollback()
{
  Lock lock(m_cs);
  CDaoDatabase::Rollback();
}

void CMTDaoDatabase::CreateProperty(const char* name, short type, const COleVariant& value, BOOL ddl)
{
  Lock lock(m_cs);
  CDaoDatabase::CreateProperty(name, type, value, ddl);
}

BOOL CMTDaoDatabase::GetProperty(const char* name, COleVariant& value)
{
  Lock lock(m_cs);
  return CDaoDatabase::GetProperty(name, value);
}
