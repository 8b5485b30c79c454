// The store of the database data files: creates and opens them and writes
// and reads their version record. Tables and rows are the families' work
// (through CDaoTableDef and the row recordset).
//
// Creating a file never puts a half-written file in place of a good one:
//   CreateDB(path)   makes a new database in a temporary file beside path
//                    (".<name>.<random>.tmp") and opens it; everything the
//                    caller writes runs in one transaction. path is not touched.
//   ... tables, version record, rows ...
//   CommitDB()       commits, closes and renames the temporary file over path
//                    in one step. Only now does path change.
//   Close(), a new CreateDB or OpenDB, or the destructor before CommitDB
//                    discard the temporary file: path keeps its old content.
// So a save that fails half-way (an exception, a cancel) leaves the old file.
// A save killed with its process leaves its temporary file; the next CreateDB
// for the same path removes it once it is stale (old, and no writer holds it).
//
// There is no logon, workgroup file or table permission: a SQLite file has
// none, and no account or password lives in the code. A path without an
// extension is created as given (no "." is added).
#pragma once
#include "tz418L1_export.h"
#include "core/store/MTDaoDatabase.h"

#include <cstddef>
#include <string>
#include <vector>

class TZ418L1_EXPORT CFileSystem : public CMTDaoDatabase {
  TZ_DECLARE_DYNCREATE(CFileSystem)

public:
  // The version record, stored whole as the version property of every data
  // file; a file format, 162 bytes, every byte not written is 0.
  struct DBFILEVERSION {
    BYTE cFileType;          // 0: data-kind letter, one of "ABCDEFGLPS"
    char szText[16];         // 1: free text (the families write an empty one)
    char szVersion[16];      // 17: short protocol version text of the generation
    char szProduct[21];      // 33: product name
    char szDateTime[100];    // 54: when written, in the user's date and time format
    BYTE byValue;            // 154: the writer's byte (the families write 45)
    BYTE byReserved;         // 155: 0
    BYTE abLanguage[2];      // 156: 0x0809, little-endian
    BYTE abReserved[4];      // 158: 0
  };

  // The name of the version property.
  static const char* const strVersion;

  CFileSystem();
  // Discards an uncommitted creation, then closes.
  ~CFileSystem() override;

  // Starts a new data file for path (see above); locale and options are kept
  // for the callers and mean nothing to SQLite. Returns 1. When path names a
  // folder or a read-only file, or its folder cannot take a new file, tells
  // the user (the path and the system's text) and throws CDaoException
  // (kFileError, with the system's error); nothing is created.
  int CreateDB(const char* path, const char* locale, int options);
  // Makes the created file take the place of path and closes the database.
  // 1 when done; 0 when no creation is open. When the rename fails the user
  // is told, the temporary file is removed, path is untouched and a
  // CDaoException (kFileError) is thrown.
  int CommitDB();
  // Closes; an uncommitted creation is discarded.
  void Close() override;
  // The same frame for a data file kept in memory, which no file stands for:
  // CreateInMemoryDB starts it (path names it in messages), CommitDB keeps
  // its bytes for TakeImage instead of putting a file at path, and
  // OpenImageDB opens such bytes read-only as OpenDB opens a file.
  int CreateInMemoryDB(const char* path);
  std::vector<BYTE> TakeImage();
  int OpenImageDB(const std::vector<BYTE>& image, const char* path);

  // Closes what is open, then opens the data file at path. Returns 1. A file
  // that is not a data file gives CDaoException (kNotADataFile), unchanged; a
  // missing or unreadable one kFileError with the system's error. A file left
  // mid-write by a killed writer is put back as it was before that write.
  // After any database exception the thread's engine is ended, and the next
  // create or open starts it again.
  int OpenDB(const char* path, int exclusive, int readOnly, const char* connect);

  // The permission pass of the original store: a SQLite file has no table
  // permissions, so there is nothing to set. Kept for the callers.
  void SetDatabasePermissions();

  // Writes the version record into the open database, stamped with the
  // current local time; nothing when no database is open. Texts longer than
  // their places are cut (each place keeps its terminating zero). A second
  // record in the same file gives CDaoException (kAlreadyExists).
  void SetVersionDetails(BYTE type, const char* version, const char* product, BYTE value, const char* text);
  // The record of the open database, or, when none is open, of the file at
  // path (opened read-only, and left open). 1 when read; 0, with *record all
  // zero, when the file is no data file, is damaged or holds no record of 162
  // bytes or more.
  int GetProgramInfo(const char* path, DBFILEVERSION* record);
  // From GetProgramInfo: the letter, the texts at 17, 33 and 54 (each read
  // no further than its place) and the byte at 154. The outputs change only
  // when the result is 1.
  int GetVersionDetails(const char* path, BYTE& type, std::string& version, std::string& product,
                        std::string& writtenAt, BYTE& value);

  // The record SetVersionDetails writes, with the time of writing as text.
  static DBFILEVERSION MakeVersionRecord(BYTE type, const char* version, const char* product, BYTE value,
                                         const char* text, const std::string& writtenAt);

  // The path given to the last CreateDB.
  const std::string& GetFileName() const { return m_strFileName; }
  // True between CreateDB and CommitDB (or the discard).
  bool IsCreating() const { return !m_strTempName.empty() || m_bCreatingInMemory; }

private:
  void DiscardCreation();

  std::string m_strFileName;
  std::string m_strTempName;
  bool m_bCreatingInMemory = false;
  std::vector<BYTE> m_image;
};

static_assert(sizeof(CFileSystem::DBFILEVERSION) == 162, "the version record is 162 bytes");
static_assert(offsetof(CFileSystem::DBFILEVERSION, szVersion) == 17);
static_assert(offsetof(CFileSystem::DBFILEVERSION, szProduct) == 33);
static_assert(offsetof(CFileSystem::DBFILEVERSION, szDateTime) == 54);
static_assert(offsetof(CFileSystem::DBFILEVERSION, byValue) == 154);
static_assert(offsetof(CFileSystem::DBFILEVERSION, abLanguage) == 156);
static_assert(offsetof(CFileSystem::DBFILEVERSION, abReserved) == 158);
