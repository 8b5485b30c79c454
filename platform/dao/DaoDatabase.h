// A database data file opened in the engine: our small stand-in for the
// framework's database class, over the SQLite C API.
//
// Only the calls the system makes are here. The calls take no lock: the
// system uses CMTDaoDatabase, which runs each of them under the engine lock.
// Failures throw CDaoException.
#pragma once
#include "tz418L1_export.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/OleVariant.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
class CDaoEngine;
class CDaoRecordset;
class CDaoTableDef;

class TZ418L1_EXPORT CDaoDatabase : public CObject {
  TZ_DECLARE_DYNAMIC(CDaoDatabase)

public:
  // The table that holds the database's properties; listed among the tables
  // with the attribute dbSystemObject.
  static constexpr const char* kPropertiesTable = "TZ418 Properties";

  CDaoDatabase();
  // Closes the database.
  ~CDaoDatabase() override;
  CDaoDatabase(const CDaoDatabase&) = delete;
  CDaoDatabase& operator=(const CDaoDatabase&) = delete;

  // Creates a new data file at name and opens it for writing: our marker in
  // its header (DaoFileHeader.h) and an empty properties table. A file that
  // exists already is never touched (kAlreadyExists). The locale and options
  // of the system's calls have no meaning here: texts are kept byte for byte
  // and the file format is SQLite's.
  virtual void Create(const char* name, const char* locale = nullptr, int options = 0);
  // Opens one of our data files. A file that is not one (its header is
  // checked before the engine sees it) gives kNotADataFile and stays as it
  // was; a missing or unreadable file gives kFileError with the system's
  // error. A file of ours that a writer killed mid-transaction left with a
  // hot journal is rolled back first, also when opened read-only (that needs
  // write access for a moment). exclusive keeps other processes out while it
  // is open; connect is kept for GetConnect.
  virtual void Open(const char* name, BOOL exclusive = FALSE, BOOL readOnly = FALSE, const char* connect = "");
  // Closes the recordsets and table definitions opened on it, rolls back an
  // unfinished transaction and closes the file. Nothing when not open.
  virtual void Close();

  // A data file held in memory, for data that go from one reader to another
  // without a file: CreateInMemory makes a new one as Create makes it (name
  // stands for it in messages), Image gives the bytes its file would hold,
  // and OpenImage opens such bytes read-only as Open opens a file (kNotADataFile
  // for bytes that are not one of our data files; the bytes are copied).
  void CreateInMemory(const char* name);
  std::vector<BYTE> Image();
  void OpenImage(const std::vector<BYTE>& image, const char* name);

  BOOL IsOpen() const { return m_pHandle != nullptr; }
  BOOL CanUpdate();
  BOOL CanTransact();
  std::string GetName();
  std::string GetConnect();

  // The tables in the order they were made, the properties table included.
  short GetTableDefCount();
  void GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD options = AFX_DAO_PRIMARY_INFO);
  void GetTableDefInfo(const char* name, CDaoTableDefInfo& info, DWORD options = AFX_DAO_PRIMARY_INFO);

  // One transaction at a time (the framework keeps these on the workspace).
  // On a writable database the transaction holds the write lock from its
  // start, so no other connection writes the file until it ends.
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  BOOL IsInTransaction() const { return m_bInTransaction; }
  // For a new file that replaces its target only once complete: the engine
  // keeps its journal in memory and does not wait for the disk, so the owner
  // makes the finished file durable once (SyncFile) before it takes its place.
  // A rollback still works; a crash leaves only the scratch file.
  void UseScratchWrites();
  // Waits until the file at path is on the disk; false when it could not.
  static bool SyncFile(const char* path);

  // Database properties: named values kept in the file. Creating a property
  // whose name exists gives kAlreadyExists. ddl marks a property that only
  // its creator may change (kept, not enforced). GetProperty gives FALSE,
  // value untouched, when no property has that name (exact comparison).
  void CreateProperty(const char* name, short type, const COleVariant& value, BOOL ddl);
  BOOL GetProperty(const char* name, COleVariant& value);

  // Removes the database file name and its journal unless a connection of
  // any process holds it for writing (its write lock is taken first and held
  // while they go; a hot journal is rolled back on the way). TRUE when
  // removed; FALSE when a writer holds it, or it cannot be opened, locked or
  // removed. No header check: for files the caller made itself.
  static BOOL RemoveUnusedFile(const char* name);

private:
  friend class CDaoRecordset;
  friend class CDaoTableDef;

  sqlite3* Handle(); // the open handle, or kNotOpen
  // Rows changed through the open handle since it was opened; what a
  // recordset read ahead is good while it stays the same.
  long long Changes() const;
  void Attach(CDaoRecordset* recordset);
  void Detach(CDaoRecordset* recordset);
  void Attach(CDaoTableDef* tableDef);
  void Detach(CDaoTableDef* tableDef);
  void FillTableDefInfo(const std::string& name, CDaoTableDefInfo& info, DWORD options);
  void CloseHandle();

  sqlite3* m_pHandle = nullptr;
  bool m_bReadOnly = false;
  bool m_bInTransaction = false;
  std::string m_strName;
  std::string m_strConnect;
  std::shared_ptr<CDaoEngine> m_pEngine;
  std::vector<CDaoRecordset*> m_recordsets;
  std::vector<CDaoTableDef*> m_tableDefs;
};
