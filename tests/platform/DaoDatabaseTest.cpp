// Database data files of the engine layer: the marker that makes them ours,
// files that are not ours left exactly as they were, files that cannot be
// read, the journal of a killed writer, the table list and the properties.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoEngine.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFileHeader.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/support/DataFileTest.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using tztest::DataFileTest;

class DaoDatabaseTest : public DataFileTest {
protected:
  // A SQLite database that some other program made.
  std::string ForeignDatabase(const std::string& name)
  {
    const std::string path = Path(name);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return path;
  }

  static void MakeTable(CDaoDatabase& db, const char* name)
  {
    CDaoTableDef table(&db);
    table.Create(name);
    table.CreateField("Command", dbInteger, 2);
    table.Append();
  }

  template <typename Call> static long ErrorOf(Call&& call)
  {
    try {
      call();
    } catch (const CDaoException& e) {
      return e.GetErrorCode();
    }
    return 0;
  }
};

TEST_F(DaoDatabaseTest, CreatedFileCarriesOurMarkerInItsHeader)
{
  const std::string path = Path("marked.dat");
  {
    CDaoDatabase db;
    db.Create(path.c_str(), ";LANGID=0x0409;CP=1252;COUNTRY=0", 32);
  }
  const std::string bytes = ReadRaw(path);
  ASSERT_GE(bytes.size(), kDaoFileHeaderSize);
  EXPECT_EQ(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(bytes.substr(60, 4), std::string("\0\0\0\1", 4)); // layout version 1
  EXPECT_EQ(bytes.substr(68, 4), "TZ41");
  EXPECT_TRUE(IsDaoDataFile(path.c_str()));
}

TEST_F(DaoDatabaseTest, HeaderCheckRefusesOtherHeaders)
{
  std::array<BYTE, kDaoFileHeaderSize> good{};
  std::memcpy(good.data(), "SQLite format 3", 16);
  good[63] = 1;
  std::memcpy(good.data() + 68, "TZ41", 4);
  ASSERT_TRUE(IsDaoDataFileHeader(good.data(), good.size()));

  const std::vector<std::pair<const char*, std::function<void(std::array<BYTE, kDaoFileHeaderSize>&)>>> changes = {
    {"other magic", [](auto& h) { h[0] = 's'; }},
    {"magic without its zero", [](auto& h) { h[15] = ' '; }},
    {"other application", [](auto& h) { h[71] = '2'; }},
    {"no application", [](auto& h) { std::memset(h.data() + 68, 0, 4); }},
    {"layout 0", [](auto& h) { h[63] = 0; }},
    {"a later layout", [](auto& h) { h[63] = 2; }},
  };
  for (const auto& [what, change] : changes) {
    auto header = good;
    change(header);
    EXPECT_FALSE(IsDaoDataFileHeader(header.data(), header.size())) << what;
  }
  EXPECT_FALSE(IsDaoDataFileHeader(good.data(), kDaoFileHeaderSize - 1));
  EXPECT_FALSE(IsDaoDataFileHeader(nullptr, 0));
}

TEST_F(DaoDatabaseTest, CreateNeverTouchesAnExistingFile)
{
  const std::string path = WriteRaw("old.dat", "precious");
  CDaoDatabase db;
  EXPECT_EQ(ErrorOf([&] { db.Create(path.c_str()); }), CDaoException::kAlreadyExists);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(ReadRaw(path), "precious");
}

TEST_F(DaoDatabaseTest, FilesThatAreNotOursAreRefusedAndLeftAsTheyWere)
{
  struct Case {
    const char* what;
    std::string path;
  };
  const std::string foreign = ForeignDatabase("foreign.db");
  const std::vector<Case> cases = {
    {"text", WriteRaw("notes.txt", "PLU list\n1;Apples\n")},
    {"empty", WriteRaw("empty.dat", "")},
    {"short", WriteRaw("short.dat", std::string("SQLite format 3\0", 16))},
    {"foreign database", foreign},
  };
  for (const Case& c : cases) {
    for (const BOOL readOnly : {TRUE, FALSE}) {
      const std::string before = ReadRaw(c.path);
      const auto entries = Entries();
      CDaoDatabase db;
      EXPECT_EQ(ErrorOf([&] { db.Open(c.path.c_str(), FALSE, readOnly, ""); }), CDaoException::kNotADataFile)
        << c.what;
      EXPECT_FALSE(db.IsOpen()) << c.what;
      EXPECT_EQ(ReadRaw(c.path), before) << c.what;
      EXPECT_EQ(Entries(), entries) << c.what; // no journal, nothing beside
    }
  }

  CDaoDatabase db;
  const std::string missing = Path("missing.dat");
  EXPECT_EQ(ErrorOf([&] { db.Open(missing.c_str()); }), CDaoException::kFileError);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

TEST_F(DaoDatabaseTest, DamagedFileFailsOnOpen)
{
  const std::string path = Path("damaged.dat");
  {
    CDaoDatabase db;
    db.Create(path.c_str());
    MakeTable(db, "PLU Data");
  }
  std::string bytes = ReadRaw(path);
  // Keep the header, spoil the pages behind it.
  for (std::size_t i = kDaoFileHeaderSize; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(0xA5);
  WriteRaw("damaged.dat", bytes);
  CDaoDatabase db;
  EXPECT_THROW(db.Open(path.c_str(), FALSE, TRUE, ""), CDaoException);
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(DaoDatabaseTest, PathsThatCannotBeReadAreFileErrorsWithTheSystemsText)
{
  struct Case {
    const char* what;
    std::string path;
    int error;
  };
  std::filesystem::create_directory(Path("folder.dat"));
  WriteRaw("plain.txt", "a file, not a folder");
  std::vector<Case> cases = {
    {"missing", Path("missing.dat"), ENOENT},
    {"folder in place of the file", Path("folder.dat"), EISDIR},
    {"file in place of a folder", Path("plain.txt/PLU.dat"), ENOTDIR},
  };
  if (geteuid() != 0) { // the permission bits do not stop root
    const std::string locked = Path("locked.dat");
    {
      CDaoDatabase db;
      db.Create(locked.c_str());
    }
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    cases.push_back({"no read permission", locked, EACCES});
  }
  for (const Case& c : cases) {
    for (const BOOL readOnly : {TRUE, FALSE}) {
      const auto entries = Entries();
      CDaoDatabase db;
      try {
        db.Open(c.path.c_str(), FALSE, readOnly, "");
        ADD_FAILURE() << c.what << ": opened";
      } catch (const CDaoException& e) {
        EXPECT_EQ(e.GetErrorCode(), CDaoException::kFileError) << c.what << ": " << e.what();
        EXPECT_EQ(e.GetSystemError(), c.error) << c.what;
        EXPECT_EQ(std::string(e.what()), "'" + c.path + "': " + std::strerror(c.error)) << c.what;
      }
      EXPECT_FALSE(db.IsOpen()) << c.what;
      EXPECT_EQ(Entries(), entries) << c.what;
    }
  }
}

TEST_F(DaoDatabaseTest, ReadOnlyOpenRollsBackTheJournalOfAKilledWriter)
{
  const std::string path = Path("PLU.dat");
  const std::vector<BYTE> version = {'P', 0x00, 0x2D};
  {
    CDaoDatabase db;
    db.Create(path.c_str());
    db.CreateProperty("Version", dbLongBinary, COleVariant(version), TRUE);
  }
  const std::string committed = ReadRaw(path);

  // A writer whose transaction has already written into the file: its cache
  // is too small for the change, so pages go to the file before the commit.
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
  const std::string change = std::string("PRAGMA cache_size = 10; BEGIN; UPDATE \"") +
                             CDaoDatabase::kPropertiesTable +
                             "\" SET \"Value\" = x'00'; CREATE TABLE \"Logo Data\" (\"Data\" BLOB);"
                             " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                             " INSERT INTO \"Logo Data\" SELECT randomblob(3000) FROM n;";
  ASSERT_EQ(sqlite3_exec(writer, change.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(writer);
  ASSERT_NE(ReadRaw(path), committed);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path + "-journal")));

  // Killed now: its file and journal as it leaves them, with no lock on them.
  const std::string killed = Path("killed.dat");
  std::filesystem::copy_file(path, killed);
  std::filesystem::copy_file(path + "-journal", killed + "-journal");

  // The journal of a live writer is not for a reader to roll back.
  {
    CDaoDatabase reader;
    EXPECT_NE(ErrorOf([&] { reader.Open(path.c_str(), FALSE, TRUE, ""); }), 0);
    EXPECT_FALSE(reader.IsOpen());
  }
  ASSERT_EQ(sqlite3_exec(writer, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(writer);
  sqlite3_close(writer);

  // Plain read-only SQLite cannot read what the killed writer left ...
  sqlite3* plain = nullptr;
  ASSERT_EQ(sqlite3_open_v2(killed.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_extended_result_codes(plain, 1);
  EXPECT_EQ(sqlite3_exec(plain, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr),
            SQLITE_READONLY_ROLLBACK);
  sqlite3_close(plain);

  // ... our read-only open puts it back and reads it as it was before.
  CDaoDatabase db;
  db.Open(killed.c_str(), FALSE, TRUE, "");
  COleVariant value;
  ASSERT_TRUE(db.GetProperty("Version", value));
  EXPECT_EQ(value.GetBytes(), version);
  EXPECT_EQ(db.GetTableDefCount(), 1);
  EXPECT_FALSE(db.CanUpdate());
  db.Close();
  EXPECT_EQ(ReadRaw(killed), committed);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(killed + "-journal")));

  // The live writer's commit stands.
  db.Open(path.c_str(), FALSE, TRUE, "");
  EXPECT_EQ(db.GetTableDefCount(), 2);
}

TEST_F(DaoDatabaseTest, UnusedFileIsRemovedOnlyWhenNoWriterHoldsIt)
{
  const std::string path = Path(".PLU.dat.0badf00d.tmp");
  CDaoDatabase writer;
  writer.Create(path.c_str());
  // A transaction that has written nothing yet holds the file all the same.
  writer.BeginTrans();
  EXPECT_FALSE(CDaoDatabase::RemoveUnusedFile(path.c_str()));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
  MakeTable(writer, "PLU Data");
  EXPECT_FALSE(CDaoDatabase::RemoveUnusedFile(path.c_str()));
  writer.CommitTrans();
  EXPECT_EQ(writer.GetTableDefCount(), 2);

  writer.Close();
  EXPECT_TRUE(CDaoDatabase::RemoveUnusedFile(path.c_str()));
  EXPECT_TRUE(Entries().empty());

  const std::string text = WriteRaw("notes.tmp", "not a database");
  EXPECT_FALSE(CDaoDatabase::RemoveUnusedFile(text.c_str()));
  EXPECT_FALSE(CDaoDatabase::RemoveUnusedFile(Path("missing.tmp").c_str()));
  EXPECT_EQ(ReadRaw(text), "not a database");
  EXPECT_EQ(Entries(), (std::set<std::string>{"notes.tmp"}));
}

TEST_F(DaoDatabaseTest, TablesAreListedInCreationOrderWithTheSystemTableFirst)
{
  const std::string path = Path("tables.dat");
  CDaoDatabase db;
  db.Create(path.c_str());
  MakeTable(db, "System Data");
  MakeTable(db, "PLU Data");
  ASSERT_EQ(db.GetTableDefCount(), 3);

  CDaoTableDefInfo info;
  db.GetTableDefInfo(0, info);
  EXPECT_EQ(info.m_strName, CDaoDatabase::kPropertiesTable);
  EXPECT_EQ(info.m_lAttributes, dbSystemObject);
  db.GetTableDefInfo(1, info);
  EXPECT_EQ(info.m_strName, "System Data");
  EXPECT_EQ(info.m_lAttributes, 0);
  db.GetTableDefInfo(2, info, AFX_DAO_ALL_INFO);
  EXPECT_EQ(info.m_strName, "PLU Data");
  EXPECT_EQ(info.m_lRecordCount, 0);
  EXPECT_TRUE(info.m_bUpdatable);

  db.GetTableDefInfo("plu data", info);
  EXPECT_EQ(info.m_strName, "PLU Data");
  EXPECT_EQ(ErrorOf([&] { db.GetTableDefInfo(3, info); }), CDaoException::kItemNotFound);
  EXPECT_EQ(ErrorOf([&] { db.GetTableDefInfo(-1, info); }), CDaoException::kItemNotFound);
  EXPECT_EQ(ErrorOf([&] { db.GetTableDefInfo("Logo Data", info); }), CDaoException::kItemNotFound);
}

TEST_F(DaoDatabaseTest, PropertiesKeepTheirBytesAndTheirNamesUnique)
{
  const std::string path = Path("props.dat");
  const std::vector<BYTE> bytes = {0x00, 'P', 0x00, 0xFF, 0x00};
  {
    CDaoDatabase db;
    db.Create(path.c_str());
    db.CreateProperty("Version", dbLongBinary, COleVariant(bytes), TRUE);
    EXPECT_EQ(ErrorOf([&] { db.CreateProperty("Version", dbLongBinary, COleVariant(bytes), TRUE); }),
              CDaoException::kAlreadyExists);
  }
  CDaoDatabase db;
  db.Open(path.c_str(), FALSE, TRUE, "");
  COleVariant value;
  ASSERT_TRUE(db.GetProperty("Version", value));
  EXPECT_EQ(value.GetType(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(value.GetBytes(), bytes);

  COleVariant untouched(short{7});
  EXPECT_FALSE(db.GetProperty("version", untouched)); // names compare exactly
  EXPECT_EQ(untouched, COleVariant(short{7}));
  EXPECT_EQ(ErrorOf([&] { db.CreateProperty("Other", dbLongBinary, COleVariant(bytes), TRUE); }),
            CDaoException::kReadOnly);
}

TEST_F(DaoDatabaseTest, ClosingTheDatabaseClosesItsRecordsetsAndTables)
{
  const std::string path = Path("close.dat");
  auto db = std::make_unique<CDaoDatabase>();
  db->Create(path.c_str());
  MakeTable(*db, "PLU Data");
  CDaoTableDef table(db.get());
  table.Open("PLU Data");
  CDaoRecordset rs(db.get());
  rs.Open(&table);
  db.reset(); // before the objects opened on it
  EXPECT_FALSE(table.IsOpen());
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_TRUE(rs.IsEOF());
}

} // namespace

TEST_F(DaoDatabaseTest, AnImageInMemoryHoldsWhatItsFileWouldAndMakesNoFile)
{
  const auto entries = Entries();
  std::vector<BYTE> image;
  {
    CDaoDatabase db;
    db.CreateInMemory("pass");
    MakeTable(db, "Rows");
    db.CreateProperty("Version", dbLongBinary, COleVariant(std::vector<BYTE>{1, 2, 3}), TRUE);
    image = db.Image();
  }
  ASSERT_GE(image.size(), kDaoFileHeaderSize);
  EXPECT_TRUE(IsDaoDataFileHeader(image.data(), image.size()));
  {
    CDaoDatabase db;
    db.OpenImage(image, "pass");
    EXPECT_TRUE(db.IsOpen());
    EXPECT_FALSE(db.CanUpdate());
    CDaoTableDefInfo info;
    db.GetTableDefInfo("Rows", info);
    EXPECT_EQ(info.m_strName, "Rows");
    COleVariant version;
    ASSERT_TRUE(db.GetProperty("Version", version));
  }
  // Bytes that are no data file of ours: refused, as a file would be.
  const std::string foreign = ReadRaw(ForeignDatabase("foreign.db"));
  for (const std::vector<BYTE>& bytes :
       {std::vector<BYTE>{}, std::vector<BYTE>(foreign.begin(), foreign.end()), std::vector<BYTE>(image.begin(), image.begin() + 16)}) {
    CDaoDatabase db;
    EXPECT_EQ(ErrorOf([&] { db.OpenImage(bytes, "pass"); }), CDaoException::kNotADataFile);
    EXPECT_FALSE(db.IsOpen());
  }
  std::filesystem::remove(Path("foreign.db"));
  EXPECT_EQ(Entries(), entries);
}

// The database's own operations wait for the engine lock that another
// thread holds: the engine is never entered by two threads at once.
TEST_F(DaoDatabaseTest, ADatabasesOperationsWaitForTheEngineLock)
{
  CDaoDatabase db;
  db.Create(Path("locked.mdb").c_str());
  MakeTable(db, "PLU Data");
  const std::vector<std::function<void()>> operations = {
    [&db] { db.GetTableDefCount(); },
    [&db] {
      db.BeginTrans();
      db.CommitTrans();
    },
    [&db] {
      COleVariant value;
      db.GetProperty("Missing", value);
    },
  };
  for (const auto& operation : operations) {
    std::atomic<bool> done = false;
    std::thread other;
    {
      const std::lock_guard held(AfxGetDaoLock());
      other = std::thread([&] {
        operation();
        done = true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_FALSE(done);
    }
    other.join();
    EXPECT_TRUE(done);
  }
}
