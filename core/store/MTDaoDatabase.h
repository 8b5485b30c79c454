// The database class every part of the system uses: each call runs under the
// one process-wide database lock, so no two threads are ever inside the
// database engine at once.
//
// Every locked call takes m_cs, calls the engine's call of the same name with
// the same arguments and returns its result unchanged. Nothing is caught: an
// exception leaves with the lock released. IsOpen reads the open flag without
// the lock. The lock is re-entrant, because calls made under it call others.
//
// Lock order: m_cs is never taken while CDaoThreadInit's own lock is held,
// nor the other way round.
#pragma once
#include "tz418L1_export.h"
#include "platform/dao/DaoDatabase.h"

#include <mutex>

class TZ418L1_EXPORT CMTDaoDatabase : public CDaoDatabase {
  TZ_DECLARE_DYNCREATE(CMTDaoDatabase)

public:
  // The process-wide re-entrant database lock (the engine lock of
  // platform/dao, which table definitions take as well).
  static std::recursive_mutex& m_cs;

  // The database runs in the calling thread's engine; there is no workspace
  // to give, as there is no logon.
  CMTDaoDatabase();
  ~CMTDaoDatabase() override;

  void Create(const char* name, const char* locale = nullptr, int options = 0) override;
  void Open(const char* name, BOOL exclusive = FALSE, BOOL readOnly = FALSE, const char* connect = "") override;
  void Close() override;

  BOOL CanUpdate();
  BOOL CanTransact();
  std::string GetName();
  std::string GetConnect();
  short GetTableDefCount();
  void GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD options = AFX_DAO_PRIMARY_INFO);
  void GetTableDefInfo(const char* name, CDaoTableDefInfo& info, DWORD options = AFX_DAO_PRIMARY_INFO);
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  void CreateProperty(const char* name, short type, const COleVariant& value, BOOL ddl);
  BOOL GetProperty(const char* name, COleVariant& value);
};
