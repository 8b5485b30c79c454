// Database data files of the engine layer: the marker that makes them ours,
// files that are not ours left exactly as they were, the table list and the
// properties.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFileHeader.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/support/DataFileTest.h"

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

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
