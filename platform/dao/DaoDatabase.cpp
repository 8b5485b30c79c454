// Database data files over the SQLite C API.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoEngine.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFileHeader.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoStatement.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>

TZ_IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)

namespace {

// Tables the engine keeps for itself are not the database's tables.
constexpr const char* kListTables =
  "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid";

std::string SystemErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

[[noreturn]] void ThrowFileError(const std::string& name, int error)
{
  AfxThrowDaoFileException(error, "'" + name + "': " + SystemErrorText(error));
}

// Every call into the engine runs under the engine lock (DaoEngine.h): the
// database's operations take it here, the recordsets' in CMTDaoRecordset.
// The connection's own lock, taken by SQLite for every value read, would
// only be taken again.
sqlite3* OpenHandle(const char* name, int flags)
{
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(name, &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    try {
      ThrowEngineError(handle, rc);
    } catch (...) {
      sqlite3_close_v2(handle);
      throw;
    }
  }
  sqlite3_extended_result_codes(handle, 1);
  return handle;
}

// Opens one of our files and reads its schema, so a damaged file fails here
// rather than later.
sqlite3* OpenAndReadSchema(const char* name, BOOL exclusive, BOOL readOnly)
{
  sqlite3* handle = OpenHandle(name, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  try {
    if (exclusive)
      ExecuteOwnSql(handle, "PRAGMA locking_mode = EXCLUSIVE;");
    ExecuteOwnSql(handle, "SELECT count(*) FROM sqlite_master;");
  } catch (...) {
    sqlite3_close_v2(handle);
    throw;
  }
  return handle;
}

// A writer killed inside a transaction leaves a hot journal, and SQLite rolls
// it back only on a connection that may write: a short read-write open puts
// the file back as it was before that transaction.
void RollBackHotJournal(const char* name)
{
  try {
    sqlite3* handle = OpenAndReadSchema(name, FALSE, FALSE);
    sqlite3_close_v2(handle);
  } catch (const CDaoException& e) {
    throw CDaoException(e.GetErrorCode(),
                        "'" + std::string(name) + "' was left unfinished by an interrupted write and cannot be put back: " +
                          e.what(),
                        "SQLite");
  }
}

// What every new data file holds before its tables: our marker and the
// properties table.
std::string NewFileSetup()
{
  return "PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(kDaoApplicationId)) +
         "; PRAGMA user_version = " + std::to_string(kDaoLayoutVersion) + "; CREATE TABLE " +
         QuoteIdentifier(CDaoDatabase::kPropertiesTable) +
         " (\"Name\" TEXT PRIMARY KEY NOT NULL, \"Type\" INTEGER NOT NULL,"
         " \"Flags\" INTEGER NOT NULL, \"Value\" BLOB);";
}

} // namespace

CDaoDatabase::CDaoDatabase() = default;

CDaoDatabase::~CDaoDatabase() { CDaoDatabase::Close(); }

void CDaoDatabase::Create(const char* name, const char*, int)
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (IsOpen())
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The database is open already.");
  if (!name || !*name)
    AfxThrowDaoException(CDaoException::kFileError, "No file name given.");
  std::shared_ptr<CDaoEngine> engine = CDaoEngine::StartThreadEngine();

  // Made exclusively, so an existing file is never opened as a new one.
  std::FILE* file = std::fopen(name, "wbx");
  if (!file) {
    const int error = errno;
    if (error == EEXIST)
      AfxThrowDaoException(CDaoException::kAlreadyExists, "Database '" + std::string(name) + "' already exists.");
    ThrowFileError(name, error);
  }
  std::fclose(file);

  sqlite3* handle = nullptr;
  try {
    handle = OpenHandle(name, SQLITE_OPEN_READWRITE);
    // A new file is written without waiting for the disk and made durable
    // once, when its frame is complete.
    const std::string setup = "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; " + NewFileSetup() +
                              " PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;";
    ExecuteOwnSql(handle, setup.c_str());
    if (!SyncFile(name))
      ThrowFileError(name, EIO);
  } catch (...) {
    sqlite3_close_v2(handle);
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
    throw;
  }
  m_pHandle = handle;
  m_bReadOnly = false;
  m_strName = name;
  m_strConnect.clear();
  m_pEngine = std::move(engine);
}

void CDaoDatabase::Open(const char* name, BOOL exclusive, BOOL readOnly, const char* connect)
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (IsOpen())
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The database is open already.");
  if (!name || !*name)
    AfxThrowDaoException(CDaoException::kFileError, "No file name given.");
  std::shared_ptr<CDaoEngine> engine = CDaoEngine::StartThreadEngine();

  // The header decides before the engine reads the file, so a foreign file
  // (or a foreign SQLite database with its journal) is left exactly as it is.
  // A file that cannot be read is a file error, not a foreign file.
  BYTE header[kDaoFileHeaderSize];
  std::size_t got = 0;
  if (const int error = ReadDaoFileHeader(name, header, got))
    ThrowFileError(name, error);
  if (!IsDaoDataFileHeader(header, got))
    AfxThrowDaoException(CDaoException::kNotADataFile, "'" + std::string(name) + "' is not a TZ418 data file.");

  sqlite3* handle = nullptr;
  try {
    handle = OpenAndReadSchema(name, exclusive, readOnly);
  } catch (const CDaoException& e) {
    // Only SQLite's own verdict counts as a hot journal: a journal that a live
    // writer still holds is not one, and is never rolled back here.
    if (!readOnly || e.GetErrorCode() != SQLITE_READONLY_ROLLBACK)
      throw;
    RollBackHotJournal(name);
    handle = OpenAndReadSchema(name, exclusive, readOnly);
  }
  m_pHandle = handle;
  m_bReadOnly = readOnly != FALSE;
  m_strName = name;
  m_strConnect = connect ? connect : "";
  m_pEngine = std::move(engine);
}

void CDaoDatabase::CreateInMemory(const char* name)
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (IsOpen())
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The database is open already.");
  std::shared_ptr<CDaoEngine> engine = CDaoEngine::StartThreadEngine();
  sqlite3* handle = OpenHandle(":memory:", SQLITE_OPEN_READWRITE);
  try {
    ExecuteOwnSql(handle, NewFileSetup().c_str());
  } catch (...) {
    sqlite3_close_v2(handle);
    throw;
  }
  m_pHandle = handle;
  m_bReadOnly = false;
  m_strName = name != nullptr ? name : "";
  m_strConnect.clear();
  m_pEngine = std::move(engine);
}

std::vector<BYTE> CDaoDatabase::Image()
{
  const std::lock_guard locked(AfxGetDaoLock());
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(Handle(), "main", &size, 0);
  if (bytes == nullptr)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The database could not be copied.");
  std::vector<BYTE> image(bytes, bytes + size);
  sqlite3_free(bytes);
  return image;
}

void CDaoDatabase::OpenImage(const std::vector<BYTE>& image, const char* name)
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (IsOpen())
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The database is open already.");
  const std::string shown = name != nullptr ? name : "";
  if (!IsDaoDataFileHeader(image.data(), image.size()))
    AfxThrowDaoException(CDaoException::kNotADataFile, "'" + shown + "' is not a TZ418 data file.");
  std::shared_ptr<CDaoEngine> engine = CDaoEngine::StartThreadEngine();
  sqlite3* handle = OpenHandle(":memory:", SQLITE_OPEN_READWRITE);
  try {
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (copy == nullptr)
      ThrowEngineError(handle, SQLITE_NOMEM);
    std::memcpy(copy, image.data(), image.size());
    const auto size = static_cast<sqlite3_int64>(image.size());
    const int rc = sqlite3_deserialize(handle, "main", copy, size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK)
      ThrowEngineError(handle, rc);
    ExecuteOwnSql(handle, "SELECT count(*) FROM sqlite_master;");
  } catch (...) {
    sqlite3_close_v2(handle);
    throw;
  }
  m_pHandle = handle;
  m_bReadOnly = true;
  m_strName = shown;
  m_strConnect.clear();
  m_pEngine = std::move(engine);
}

void CDaoDatabase::Close()
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (!IsOpen())
    return;
  // Closing detaches, so walk copies.
  for (CDaoRecordset* recordset : std::vector<CDaoRecordset*>(m_recordsets))
    recordset->CDaoRecordset::Close();
  for (CDaoTableDef* tableDef : std::vector<CDaoTableDef*>(m_tableDefs))
    tableDef->CDaoTableDef::Close();
  CloseHandle();
}

void CDaoDatabase::CloseHandle()
{
  // Closing with a transaction open rolls it back.
  sqlite3_close_v2(m_pHandle);
  m_pHandle = nullptr;
  m_bInTransaction = false;
  m_bReadOnly = false;
  m_recordsets.clear();
  m_tableDefs.clear();
  m_pEngine.reset();
}

long long CDaoDatabase::Changes() const
{
  const std::lock_guard locked(AfxGetDaoLock());
  return m_pHandle ? static_cast<long long>(sqlite3_total_changes64(m_pHandle)) : -1;
}

sqlite3* CDaoDatabase::Handle()
{
  if (!m_pHandle)
    AfxThrowDaoException(CDaoException::kNotOpen, "The database is not open.");
  return m_pHandle;
}

BOOL CDaoDatabase::CanUpdate() { return IsOpen() && !m_bReadOnly; }

BOOL CDaoDatabase::CanTransact() { return IsOpen(); }

std::string CDaoDatabase::GetName()
{
  Handle();
  return m_strName;
}

std::string CDaoDatabase::GetConnect()
{
  Handle();
  return m_strConnect;
}

short CDaoDatabase::GetTableDefCount()
{
  const std::lock_guard locked(AfxGetDaoLock());
  CDaoStatement list(Handle(), kListTables);
  long count = 0;
  while (list.Step())
    ++count;
  return static_cast<short>(std::min<long>(count, std::numeric_limits<short>::max()));
}

void CDaoDatabase::GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD options)
{
  const std::lock_guard locked(AfxGetDaoLock());
  CDaoStatement list(Handle(), kListTables);
  for (int i = 0; list.Step(); ++i) {
    if (i == index) {
      const std::string name = list.ColumnText(0);
      list.Reset();
      FillTableDefInfo(name, info, options);
      return;
    }
  }
  AfxThrowDaoException(CDaoException::kItemNotFound, "No table at index " + std::to_string(index) + ".");
}

void CDaoDatabase::GetTableDefInfo(const char* name, CDaoTableDefInfo& info, DWORD options)
{
  const std::lock_guard locked(AfxGetDaoLock());
  CDaoStatement find(Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  find.BindText(1, name ? name : "");
  if (!find.Step())
    AfxThrowDaoException(CDaoException::kItemNotFound, "No table named '" + std::string(name ? name : "") + "'.");
  const std::string found = find.ColumnText(0);
  find.Reset();
  FillTableDefInfo(found, info, options);
}

void CDaoDatabase::FillTableDefInfo(const std::string& name, CDaoTableDefInfo& info, DWORD options)
{
  info = CDaoTableDefInfo{};
  info.m_strName = name;
  info.m_bUpdatable = CanUpdate() != FALSE;
  info.m_lAttributes = name == kPropertiesTable ? dbSystemObject : 0;
  if (options & AFX_DAO_SECONDARY_INFO) {
    CDaoStatement count(Handle(), "SELECT count(*) FROM " + QuoteIdentifier(name));
    count.Step();
    info.m_lRecordCount = static_cast<long>(count.ColumnInt64(0));
  }
}

void CDaoDatabase::BeginTrans()
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (m_bInTransaction)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "A transaction is open already.");
  // A writable database takes the write lock at once and keeps it to the end.
  ExecuteOwnSql(Handle(), m_bReadOnly ? "BEGIN;" : "BEGIN IMMEDIATE;");
  m_bInTransaction = true;
}

void CDaoDatabase::UseScratchWrites()
{
  const std::lock_guard locked(AfxGetDaoLock());
  ExecuteOwnSql(Handle(), "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");
}

bool CDaoDatabase::SyncFile(const char* path)
{
#ifdef _WIN32
  (void)path;
  return true;
#else
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0)
    return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
#endif
}

void CDaoDatabase::CommitTrans()
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (!m_bInTransaction)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "No transaction is open.");
  ExecuteOwnSql(Handle(), "COMMIT;");
  m_bInTransaction = false;
}

void CDaoDatabase::Rollback()
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (!m_bInTransaction)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "No transaction is open.");
  m_bInTransaction = false;
  ExecuteOwnSql(Handle(), "ROLLBACK;");
}

void CDaoDatabase::CreateProperty(const char* name, short type, const COleVariant& value, BOOL ddl)
{
  const std::lock_guard locked(AfxGetDaoLock());
  if (!name || !*name)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "A property needs a name.");
  if (m_bReadOnly)
    AfxThrowDaoException(CDaoException::kReadOnly, "The database is open read-only.");
  CDaoStatement insert(Handle(), "INSERT INTO " + QuoteIdentifier(kPropertiesTable) +
                                   " (\"Name\", \"Type\", \"Flags\", \"Value\") VALUES (?1, ?2, ?3, ?4)");
  insert.BindText(1, name);
  insert.BindInt64(2, type);
  insert.BindInt64(3, ddl ? 1 : 0);
  insert.Bind(4, value);
  try {
    insert.Step();
  } catch (const CDaoException& e) {
    if (e.GetErrorCode() == SQLITE_CONSTRAINT_PRIMARYKEY || e.GetErrorCode() == SQLITE_CONSTRAINT_UNIQUE)
      AfxThrowDaoException(CDaoException::kAlreadyExists, "A property named '" + std::string(name) + "' exists already.");
    throw;
  }
}

BOOL CDaoDatabase::GetProperty(const char* name, COleVariant& value)
{
  const std::lock_guard locked(AfxGetDaoLock());
  sqlite3* handle = Handle();
  {
    CDaoStatement table(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    table.BindText(1, kPropertiesTable);
    if (!table.Step())
      return FALSE;
  }
  CDaoStatement find(handle, "SELECT \"Value\" FROM " + QuoteIdentifier(kPropertiesTable) +
                               " WHERE \"Name\" = ?1 ORDER BY rowid LIMIT 1");
  find.BindText(1, name ? name : "");
  if (!find.Step())
    return FALSE;
  switch (find.ColumnType(0)) {
  case SQLITE_NULL:
    value = COleVariant::Null();
    break;
  case SQLITE_INTEGER: {
    const sqlite3_int64 number = find.ColumnInt64(0);
    if (number < std::numeric_limits<LONG>::min() || number > std::numeric_limits<LONG>::max())
      AfxThrowDaoException(CDaoException::kTypeMismatch, "Property value out of range.");
    value = COleVariant(static_cast<LONG>(number));
    break;
  }
  case SQLITE_TEXT:
    value = COleVariant(find.ColumnText(0));
    break;
  default:
    value = COleVariant(find.ColumnBytes(0));
    break;
  }
  return TRUE;
}

BOOL CDaoDatabase::RemoveUnusedFile(const char* name)
{
  if (!name || !*name)
    return FALSE;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(name, &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(handle);
    return FALSE;
  }
  // Busy when a connection of any process (this one included) holds the file
  // for writing. A hot journal is rolled back on the way; the file goes anyway.
  bool removed = false;
  if (sqlite3_exec(handle, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK) {
    // Removed while the lock is ours, so no writer can take the file meanwhile;
    // the journal first, so a failure never leaves a journal without its file.
    std::error_code journal;
    std::error_code file;
    std::filesystem::remove(std::string(name) + "-journal", journal);
    removed = !journal && std::filesystem::remove(name, file) && !file;
  }
  sqlite3_close_v2(handle);
  return removed ? TRUE : FALSE;
}

void CDaoDatabase::Attach(CDaoRecordset* recordset) { m_recordsets.push_back(recordset); }

void CDaoDatabase::Detach(CDaoRecordset* recordset) { std::erase(m_recordsets, recordset); }

void CDaoDatabase::Attach(CDaoTableDef* tableDef) { m_tableDefs.push_back(tableDef); }

void CDaoDatabase::Detach(CDaoTableDef* tableDef) { std::erase(m_tableDefs, tableDef); }
