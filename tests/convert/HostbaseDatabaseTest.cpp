// The family base's database data files: the receive, send and load frames
// with their results (a failed receive leaves the old file), the table
// helpers and the byte order taken from a table's first row; and the
// block-file save, which replaces a file only when the save succeeded.
#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/Hostbase.h"
#include "core/datafile/CancelException.h"
#include "core/store/FileSystem.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/host/HComms.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Runs the receive, load, send and block-save frames of CHostbase with scripted families in place
// of real ones. The converter creates the families from their runtime classes, so the tests reach
// the hooks through the global g_db: a test sets the script, calls a frame, and the hooks write or
// count rows, log themselves and then throw or return as told. The tests compare the frame's
// result with the log, the files left in the folder and the closed database. SetUp resets the
// script before it builds the converter, and a second family class serves the block-file save
// alone.
enum class Fail { None, Dao, Cancel };

// What the hooks do and what they saw. A set fail wins over result, because Finish throws before
// it reaches the return.
struct DbScript {
  Fail fail = Fail::None;
  int result = 0;
  int rows = 2;
  char endian = 'N';
  // Starts at -1 so that a hook which never opened the table differs from one that counted 0 rows.
  int rowsRead = -1;
  std::vector<std::string> log;
};
DbScript g_db;

constexpr const char* kTable = "Test Data";

class CTestDbFamily : public CHostbase {
  TZ_DECLARE_DYNCREATE(CTestDbFamily)
public:
  // Leaves the new table open on the family's row, which ReceiveAllData then fills, so this hook
  // has to run first. The failed-receive test checks that order in the log.
  void SetFileVersionAndTable(CDaoTableDef& table) override
  {
    g_db.log.push_back("SetFileVersionAndTable");
    OpenNewTable(table, kTable, false);
  }
  int ReceiveAllData(CHComms*, CFCRecordset* row, int expected) override
  {
    g_db.log.push_back("ReceiveAllData " + std::to_string(expected));
    for (int i = 0; i < g_db.rows; ++i) {
      row->AddNew();
      row->m_Data = {static_cast<BYTE>(i), 0x11, 0x22};
      // Stores the script's byte order with the row. This is the value a later OpenTableRead hands
      // to the converter.
      row->SetRecordHeader(40, 5000, g_db.endian, 0);
      // The length comes from the bytes, 3 for each row here, and the field is marked changed and
      // not null before Update stores the row.
      row->m_lDataSize = static_cast<LONG>(row->m_Data.size());
      row->SetFieldDirty(&row->m_Data);
      row->SetFieldNull(&row->m_Data, FALSE);
      row->Update();
    }
    // The rows are already written when a scripted failure strikes, so a failed receive fails with
    // a partly filled new file and not with an empty one.
    return Finish();
  }
  int SendAllData(CHComms*, CFileSystem& fs) override
  {
    g_db.log.push_back("SendAllData");
    ReadRows(fs);
    return Finish();
  }
  int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl*, int downgrade) override
  {
    // The argument goes into the log text, which lets a test see that the last argument of
    // OpenFileToLoadFrom arrives here: 1 gives "BlobToInternalData 1".
    g_db.log.push_back("BlobToInternalData " + std::to_string(downgrade));
    ReadRows(fs);
    return Finish();
  }

private:
  void ReadRows(CFileSystem& fs)
  {
    CDaoTableDef table(&fs);
    OpenTableRead(table, kTable);
    // Set only after the open succeeded; if OpenTableRead throws, the count keeps its earlier
    // value.
    g_db.rowsRead = 0;
    for (CFCRecordset& row = Row(); !row.IsEOF(); row.MoveNext())
      ++g_db.rowsRead;
  }
  // Ends each data hook: a database error or a cancel leaves as an exception for the frame to turn
  // into a result, anything else is returned as it stands.
  int Finish()
  {
    if (g_db.fail == Fail::Dao)
      AfxThrowDaoException(CDaoException::kInvalidOperation, "test failure");
    if (g_db.fail == Fail::Cancel)
      AfxThrowCancelException(CCancelException::userCancelled, 0);
    return g_db.result;
  }
};
TZ_IMPLEMENT_DYNCREATE(CTestDbFamily, CHostbase)

// Writes one block of the block file.
class CTestBlockFamily : public CHostbase {
  TZ_DECLARE_DYNCREATE(CTestBlockFamily)
public:
  void SendDataBlock() override
  {
    OpenBlock('F');
    SendBinaryToAscii(123, 3);
  }
};
TZ_IMPLEMENT_DYNCREATE(CTestBlockFamily, CHostbase)

class HostbaseDatabaseTest : public tztest::DataFileTest {
protected:
  void SetUp() override
  {
    g_db = DbScript{};
    ConvFamilyClasses classes;
    // The two scripted classes sit in different slots, so the block-file test can fetch its own
    // family from the same converter.
    classes.plu = TZ_RUNTIME_CLASS(CTestDbFamily);
    classes.formats = TZ_RUNTIME_CLASS(CTestBlockFamily);
    conv = CreateConverterAt(kConvP5000, classes);
    conv->Initialise(17, 0, 1, 0, 255);
    family = conv->GetFamily(FamilySlot::PLU);
    ASSERT_NE(family, nullptr);
  }
  void TearDown() override { g_db = DbScript{}; }

  // A data file received whole with the rows of the script.
  std::string Received(const std::string& name)
  {
    const std::string path = Path(name);
    // The script is put aside so that a case can ask for a good file whatever failure it has set.
    // Rows and byte order stay as the caller chose them, since they decide what goes into the
    // file.
    const DbScript saved = g_db;
    g_db.fail = Fail::None;
    g_db.result = 0;
    EXPECT_EQ(family->OnHostReceiveAll(&comms, path.c_str()), 0);
    g_db = saved;
    g_db.log.clear();
    return path;
  }

  tztest::RecordingPrompt prompt;
  CHComms comms;
  std::unique_ptr<CConv_00001> conv;
  // Comes from conv and is not deleted here; it must not be used once conv is gone.
  CHostbase* family = nullptr;
};

} // namespace

TEST_F(HostbaseDatabaseTest, AReceivedFileLoadsBackWithItsRows)
{
  const std::string path = Received("plu.db");
  EXPECT_EQ(family->GetComms(), &comms);
  EXPECT_EQ(family->OpenFileToLoadFrom(path.c_str(), nullptr, 1), 0);
  EXPECT_EQ(g_db.log, std::vector<std::string>{"BlobToInternalData 1"});
  EXPECT_EQ(g_db.rowsRead, 2);
  // A successful receive leaves the data file alone in the folder, with no temporary file beside
  // it.
  EXPECT_EQ(std::set<std::string>{"plu.db"}, Entries());
  EXPECT_FALSE(conv->FileSystem().IsOpen()) << "closed after the load";
}

TEST_F(HostbaseDatabaseTest, AFailedReceiveReportsItAndLeavesTheOldFile)
{
  const struct {
    const char* what;
    Fail fail;
    int familyResult;
    int result;
  } cases[] = {
    {"database error", Fail::Dao, 0, kHostDbCreateFailed},
    {"cancel", Fail::Cancel, 0, CCancelException::kHostMsgUserCancelled},
    {"the scale's failure", Fail::None, -1120, -1120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew in each round, so a round that damaged the file cannot hide behind the one
    // before.
    const std::string path = WriteRaw("old.db", "old content");
    g_db.fail = c.fail;
    g_db.result = c.familyResult;
    g_db.log.clear();
    EXPECT_EQ(family->OnHostReceiveAll(&comms, path.c_str()), c.result);
    // All three cases get as far as the family's receive, and the frame passes -1 as the expected
    // count.
    EXPECT_EQ(g_db.log, (std::vector<std::string>{"SetFileVersionAndTable", "ReceiveAllData -1"}));
    EXPECT_EQ(ReadRaw(path), "old content");
    EXPECT_EQ(std::set<std::string>{"old.db"}, Entries());
    EXPECT_FALSE(conv->FileSystem().IsOpen());
  }
  // With the script back to success, the missing folder is the only cause of failure. It gives the
  // same code as a database error in the middle of a receive.
  g_db = DbScript{};
  EXPECT_EQ(family->OnHostReceiveAll(&comms, Path("none/new.db").c_str()), kHostDbCreateFailed);
}

TEST_F(HostbaseDatabaseTest, ALoadReportsADatabaseErrorAsSixAndACancelAsTen)
{
  const std::string good = Received("good.db");
  const std::string junk = WriteRaw("junk.db", "not a database");
  // The last two cases script a success, so their error can only come from the frame failing to
  // open the file or its table.
  const struct {
    const char* what;
    std::string path;
    Fail fail;
    int familyResult;
    int result;
  } cases[] = {
    {"loaded", good, Fail::None, 0, 0},
    {"family's result", good, Fail::None, 3, 3},
    {"database error", good, Fail::Dao, 0, kLoadDataError},
    {"cancel", good, Fail::Cancel, 0, CDCUFile::kCancelled},
    {"not a data file", junk, Fail::None, 0, kLoadDataError},
    {"missing file", Path("missing.db"), Fail::None, 0, kLoadDataError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_db.fail = c.fail;
    g_db.result = c.familyResult;
    EXPECT_EQ(family->OpenFileToLoadFrom(c.path.c_str(), nullptr, 0), c.result);
    EXPECT_FALSE(conv->FileSystem().IsOpen());
  }
  // A load that fails must not rewrite the file it could not read.
  EXPECT_EQ(ReadRaw(junk), "not a database");
}

TEST_F(HostbaseDatabaseTest, ASendReportsADatabaseErrorAsUnsupportedData)
{
  const std::string good = Received("good.db");
  const struct {
    const char* what;
    std::string path;
    Fail fail;
    int familyResult;
    int result;
  } cases[] = {
    {"sent", good, Fail::None, 0, 0},
    {"the scale's failure", good, Fail::None, -1130, -1130},
    {"database error", good, Fail::Dao, 0, kHostUnsupported},
    {"cancel", good, Fail::Cancel, 0, CCancelException::kHostMsgUserCancelled},
    {"missing file", Path("missing.db"), Fail::None, 0, kHostUnsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_db.fail = c.fail;
    g_db.result = c.familyResult;
    // Reset for each case, as a send that read nothing would otherwise still show the 2 of the
    // case before.
    g_db.rowsRead = -1;
    EXPECT_EQ(family->OnHostSendAll(&comms, c.path.c_str()), c.result);
    if (c.path == good) {
      EXPECT_EQ(g_db.rowsRead, 2);
    }
    EXPECT_FALSE(conv->FileSystem().IsOpen());
  }
}

TEST_F(HostbaseDatabaseTest, ATableOpenedForReadingGivesTheConverterItsFirstRowsByteOrder)
{
  // With rows, the converter starts from the opposite order, so a change shows: a row marked 'N'
  // turns 'H' into 'N'. Without rows nothing carries the script's 'H', and a converter set to 'N'
  // stays at 'N'.
  const struct {
    const char* what;
    int rows;
    char endian;
    char before;
    char after;
  } cases[] = {
    {"network order", 2, 'N', 'H', 'N'},
    {"host order", 1, 'H', 'N', 'H'},
    {"no rows", 0, 'H', 'H', 'H'},
    {"no rows, network order kept", 0, 'H', 'N', 'N'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_db.rows = c.rows;
    g_db.endian = c.endian;
    const std::string path = Received("order.db");
    // Set after the receive, so the load starts from a known order whatever the receive left
    // behind.
    conv->SetByteOrder(c.before);
    EXPECT_EQ(family->OpenFileToLoadFrom(path.c_str(), nullptr, 1), 0) << "an empty table loads";
    EXPECT_EQ(g_db.rowsRead, c.rows);
    EXPECT_EQ(conv->GetByteOrder(), c.after);
  }
}

TEST_F(HostbaseDatabaseTest, ANewTableReplacesTheOneTheRowWasOn)
{
  const std::string path = Path("two.db");
  CFileSystem& fs = conv->FileSystem();
  ASSERT_EQ(fs.CreateDB(path.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions), 1);
  CDaoTableDef table(&fs);
  // The last argument decides the layout: false gives a row of 8 fields, true one of 9.
  family->OpenNewTable(table, "First Data", false);
  EXPECT_EQ(family->Row().m_nFields, 8);
  family->OpenNewTable(table, "Keyboard Data", true);
  EXPECT_TRUE(family->Row().IsOpen());
  EXPECT_EQ(family->Row().m_nFields, 9);
  EXPECT_EQ(table.GetName(), "Keyboard Data");
  // The row is still open on the second table and is closed before the database is committed.
  family->Row().Close();
  ASSERT_EQ(fs.CommitDB(), 1);

  fs.OpenDB(path.c_str(), 0, 1, "");
  CDaoTableDef first(&fs);
  family->OpenTableRead(first, "First Data");
  // The first table survived the row's move to the second one, with its 8 fields and no records.
  EXPECT_EQ(family->Row().m_nFields, 8);
  EXPECT_TRUE(family->Row().IsEOF());
  EXPECT_THROW(family->OpenTableRead(first, "Missing Data"), CDaoException);
  fs.Close();
}

TEST_F(HostbaseDatabaseTest, TheBlockFileSaveReplacesTheFileOnlyWhenItSucceeds)
{
  CHostbase* block = conv->GetFamily(FamilySlot::Formats);
  ASSERT_NE(block, nullptr);
  conv->Initialise(15, 0, 1, 0, 255);
  conv->SetHeaderParamsAll('F', 0, 15);
  const std::string path = WriteRaw("formats.dat", "old content");

  // A downgrading save marks the file one index lower: 15 without it, 14 with it.
  const struct {
    int downgrade;
    int index;
  } saves[] = {{0, 15}, {1, 14}};
  for (const auto& s : saves) {
    SCOPED_TRACE(s.downgrade);
    EXPECT_EQ(block->StoreFMTData(path.c_str(), nullptr, s.downgrade), 1);
    char letter = 0;
    int scaleType = -1;
    EXPECT_EQ(GetFileVersionIndex(path, "F", &letter, &scaleType), s.index);
    EXPECT_EQ(letter, 'F');
    EXPECT_EQ(std::set<std::string>{"formats.dat"}, Entries());
  }
  // 0 stands for a known file that is not XML; a file that cannot be recognised gives a negative
  // value.
  EXPECT_EQ(CHostbase::VersionIsNewXmlFormat(path.c_str()), 0);

  const std::string saved = ReadRaw(path);
  // The request is made before the save begins, so StoreFMTData must not clear it on entry.
  block->StopFileProcessing(); // the save is cancelled at its first block
  EXPECT_EQ(block->StoreFMTData(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(ReadRaw(path), saved);
  EXPECT_EQ(std::set<std::string>{"formats.dat"}, Entries()) << "no temporary file left";

  EXPECT_EQ(block->StoreFMTData(Path("none/formats.dat").c_str(), nullptr, 0), 0);
  EXPECT_EQ(block->StoreFMTData(nullptr, nullptr, 0), 0);
}
