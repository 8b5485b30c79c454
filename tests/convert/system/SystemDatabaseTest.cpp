// System files of the first database generation: the tables the flags
// choose, the rows of a conversion, a walk between 00400 and P4000 through
// the front door, and files that cannot be taken.
#include "convert/framework/FileConvert.h"
#include "convert/system/SystemDatabaseFamily.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using namespace tztest;

// Adds a reload helper to SystemFixture. The tests use it to compare a converted file with what a
// P4000 object makes of it.
class SystemDatabase : public SystemFixture {
protected:

  // What a file of P4000 holds, as the rows an object that loaded it writes.
  std::map<std::string, std::vector<DatabaseRow>> Reloaded(const std::string& path)
  {
    // A new object loads the file and saves it again in its own generation, so what is returned
    // has passed through memory once. A load failure is recorded without stopping, as the function
    // returns a value.
    CSIS_00002& system = System(gen::kP4000, 0, CConv_00001::kAllDataKinds);
    EXPECT_EQ(system.GetOwner()->OpenFileToLoadFrom(path.c_str(), 'S', nullptr, 1), 0);
    return ReadDatabase(Save(system, "reloaded.mdb")).rows;
  }
};


TEST_F(SystemDatabase, TheFlagsChooseTheTables)
{
  // Flags are bits that add up: 0x01 gives System Data and 0x03 adds PLU Data, so 0x02 stands for
  // PLU Data. The tables come in a fixed order whichever bits are set, and the lists are compared
  // in that order.
  const struct {
    int flags;
    std::vector<std::string> tables;
  } cases[] = {
    {0x28, {"Carcass Data", "Nutri Defs Data"}},
    {0x01, {"System Data"}},
    {0x03, {"System Data", "PLU Data"}},
    {0x14, {"Logo Data", "Label Format Data"}},
    // The other families' tables go whether or not they hold anything.
    {0xFF, {"System Data", "Carcass Data", "Nutri Defs Data", "PLU Data", "Logo Data", "Label Format Data"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    CSIS_00002& system = System(gen::kP4000, 0, c.flags);
    system.Data() = SampleSystem(gen::k00400);
    const DatabaseFile file = ReadDatabase(Save(system, "flags.mdb"));
    EXPECT_EQ(file.type, 'S');
    EXPECT_EQ(file.tables, c.tables);
    m_converters.clear();
  }
}

TEST_F(SystemDatabase, RowsOfAConversionCarryThePCsHeader)
{
  CSIS_00002& system = System(gen::kP4000, 0, CConv_00001::kAllDataKinds);
  system.Data() = SampleSystem(gen::k00400);
  const DatabaseFile file = ReadDatabase(Save(system, "rows.mdb"));
  const std::vector<DatabaseRow>& rows = file.rows.at("System Data");
  ASSERT_FALSE(rows.empty());
  // The position is part of the check: the row of kind 86 has to be the first one in the table.
  EXPECT_EQ(rows.front().command, 86) << "system parameters come first";
  for (const DatabaseRow& row : rows) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(row.srcId, 100);
    EXPECT_EQ(row.destId, 255);
    EXPECT_EQ(row.status, 0);
    EXPECT_EQ(row.endian, "N");
    EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
    // The data of each row starts with 21 zero bytes ahead of its contents, and they count towards
    // dataSize. Code that reads a field from a row must add 21 to its offset.
    EXPECT_EQ(std::vector<BYTE>(row.data.begin(), row.data.begin() + 21), std::vector<BYTE>(21, 0));
  }
  EXPECT_FALSE(file.rows.at("Carcass Data").empty());
}

TEST_F(SystemDatabase, SavingDownFromP4000WritesTheBlockFileOf00400)
{
  CSIS_00002& system = System(gen::kP4000, 0, CConv_00001::kAllDataKinds);
  system.Data() = SampleSystem(gen::k00400);
  // The argument 1 saves for the generation below P4000. That is 00400, so the result is a block
  // file and is read with ReadBlockFile instead of ReadDatabase.
  const std::string path = Save(system, "down.dat", 1);
  const BlockFileContent content = ReadBlockFile(path);
  EXPECT_EQ(content.result, CDCUFile::kDiskDone);
  EXPECT_EQ(content.fileType, 'S');
  EXPECT_EQ(content.versionName, GetAVersionLong(gen::k00400));
  // The four system parameters and the species go down with it.
  EXPECT_EQ(BlocksOf(path, 'q'), std::vector<std::string>{"q:004006002007"});
  EXPECT_EQ(BlocksOf(path, 'v'), std::vector<std::string>{"v:00005Bovine|"});
}

TEST_F(SystemDatabase, A00400FileWalksToP4000AndBack)
{
  CSIS_00002& first = System(gen::k00400);
  first.Data() = SampleSystem(gen::k00400);
  // The rows join an online record and the limits of its lot, and keep
  // only used records, whose number is their description's length and 1.
  sysdata::SYSTEM_DATA& data = first.Data();
  // The list is cut or grown to exactly one online record before its number is set, so the test
  // does not depend on how many the sample holds.
  data.onlineCarcassRecords.resize(1);
  data.onlineCarcassRecords[0].number = 7;
  Put(data.carcassLimits[0].name, "Lot 7");
  // AI numbers travel as numbers.
  Put(data.carcassAI[1].ai, "11");
  const std::string in = Save(first, "in.dat");
  const std::string up = Path("up.mdb");
  int error = 0;
  ASSERT_TRUE(ConvertSystemFile(in, up, gen::kP4000, &error)) << error;
  ASSERT_EQ(GetFileVersionIndex(up, "S", nullptr, nullptr), gen::kP4000);
  const DatabaseFile database = ReadDatabase(up);
  EXPECT_EQ(database.tables.front(), "System Data");
  // The database file loads and saves as it is.
  const auto reloaded = Reloaded(up);
  for (const auto& [name, rows] : database.rows)
    EXPECT_TRUE(SameRows(reloaded.at(name), rows)) << name;

  const std::string down = Path("down.dat");
  ASSERT_TRUE(ConvertSystemFile(up, down, gen::k00400, &error)) << error;
  CSIS_00002& again = System(gen::k00400);
  ASSERT_EQ(Load(again, down, 0), CDCUFile::kDiskDone);
  // The expected side is loaded from in.dat and not taken from first. Both sides have then been
  // through one block-file load, so differences that loading makes cancel out and what remains
  // comes from the walk.
  CSIS_00002& original = System(gen::k00400);
  ASSERT_EQ(Load(original, in, 0), CDCUFile::kDiskDone);
  // What the rows cannot carry: the euro currency text and its four bytes,
  // and a second value that is no power of ten.
  auto& euro = original.Data().euroData.front();
  // The original is changed to match what can come back from the rows, and not the other way
  // round. A valueB of 1 is a power of ten, 10 to the 0. These changes must come before the
  // original is saved for comparison.
  std::memset(euro.currency, 0, sizeof euro.currency);
  std::memset(euro.extra, 0, sizeof euro.extra);
  euro.valueB = 1;
  EXPECT_EQ(BlocksOf(Save(again, "again.dat")), BlocksOf(Save(original, "original.dat")));
}

TEST_F(SystemDatabase, AP4000FileWalksToP4100AndBackAsItWas)
{
  CSIS_00002& system = System(gen::kP4000, 0, CConv_00001::kAllDataKinds);
  system.Data() = SampleSystem(gen::k00400);
  system.Data().carcassAI[1].ai[0] = '1';
  system.Data().carcassAI[1].ai[1] = '1';
  const std::string in = Save(system, "in.mdb");
  const std::string up = Path("up.mdb");
  int error = 0;
  ASSERT_TRUE(ConvertSystemFile(in, up, gen::kP4100, &error)) << error;
  ASSERT_EQ(GetFileVersionIndex(up, "S", nullptr, nullptr), gen::kP4100);
  // The manager-security row grows to P4100's size.
  const DatabaseFile upper = ReadDatabase(up);
  // Both iterators come from the same vector, because at() returns a reference into the const
  // file. The assertion below guards the dereference in case no row of kind 96 exists.
  const auto manager = std::find_if(upper.rows.at("System Data").begin(), upper.rows.at("System Data").end(),
                                    [](const DatabaseRow& row) { return row.command == 96; });
  ASSERT_NE(manager, upper.rows.at("System Data").end());
  EXPECT_EQ(manager->data.size(), 2964u);
  const std::string down = Path("down.mdb");
  ASSERT_TRUE(ConvertSystemFile(up, down, gen::kP4000, &error)) << error;
  // The same rows; P4100 writes the special barcode formats after the others.
  const auto sorted = [](std::vector<DatabaseRow> rows) {
    // As rows are sorted by kind and bytes, moved barcode format rows do not count as a
    // difference, but a lost, added or changed row does.
    std::stable_sort(rows.begin(), rows.end(), [](const DatabaseRow& a, const DatabaseRow& b) {
      return std::tie(a.command, a.data) < std::tie(b.command, b.data);
    });
    return rows;
  };
  const DatabaseFile before = ReadDatabase(in);
  const DatabaseFile after = ReadDatabase(down);
  for (const auto& [name, rows] : before.rows)
    EXPECT_TRUE(SameRows(sorted(after.rows.at(name)), sorted(rows))) << name;
}

TEST_F(SystemDatabase, FilesThatCannotBeTakenGiveAnErrorAndChangeNothing)
{
  CSIS_00002& system = System(gen::kP4000, 0, CConv_00001::kAllDataKinds);
  system.Data() = SampleSystem(gen::k00400);
  const std::string good = Save(system, "good.mdb");

  // A row cut short, and another family's row too short for its record.
  const auto rewrite = [&](const std::string& name, const std::function<void(CFileSystem&)>& change) {
    const std::string path = Path(name.c_str());
    // QFile::copy does not overwrite an existing file, so each call needs a name of its own. The
    // changes are made to the copy, and good.mdb stays usable as the source for the next one.
    QFile::copy(QString::fromStdString(good), QString::fromStdString(path));
    CFileSystem fs;
    fs.OpenDB(path.c_str(), FALSE, FALSE, "");
    change(fs);
    // The change is committed before the database is closed, so the loaders that open the file
    // afterwards see it.
    fs.CommitDB();
    fs.Close();
    return path;
  };
  const std::string cut = rewrite("cut.mdb", [](CFileSystem& fs) {
    CDaoTableDef table(&fs);
    table.Open("System Data");
    CFCRecordset row(&fs);
    row.Open(&table, dbOpenTable, 0);
    row.Edit();
    // The bytes and the stored size are both set to 30, so they agree with each other. The row is
    // rejected for being too short for its kind, not for a wrong size field.
    row.m_Data.resize(30);
    row.m_lDataSize = 30;
    // Update writes the fields marked as changed. The vector was altered directly, so the mark is
    // set by hand.
    row.SetFieldDirty(&row.m_Data);
    row.Update();
    row.Close();
  });
  const std::string logos = rewrite("logos.mdb", [](CFileSystem& fs) {
    CDaoTableDef table(&fs);
    table.Open("Logo Data");
    CFCRecordset row(&fs);
    row.Open(&table, dbOpenTable, 0);
    row.AddNew();
    // The header makes this a row of kind 37 with version 3400, followed by 10 bytes of data. That
    // is less than the 21 bytes that stand before the contents of a row.
    row.SetRecordHeader(37, 3400, 'N', 0);
    row.m_Data.assign(10, 1);
    row.m_lDataSize = 10;
    row.SetFieldDirty(&row.m_Data);
    // A record begun with AddNew starts with its fields null, so the data field must be marked as
    // not null as well as changed for its bytes to be stored.
    row.SetFieldNull(&row.m_Data, FALSE);
    row.Update();
    row.Close();
  });
  for (const std::string& path : {cut, logos}) {
    SCOPED_TRACE(path);
    CSIS_00002& loader = System(gen::kP4000, 0, CConv_00001::kAllDataKinds);
    EXPECT_EQ(loader.GetOwner()->OpenFileToLoadFrom(path.c_str(), 'S', nullptr, 1), kLoadDataError);
    const std::string out = path + ".out";
    int error = 0;
    EXPECT_FALSE(ConvertSystemFile(path, out, gen::k00400, &error));
    // A conversion that fails while reading must not leave an output file behind, since a caller
    // could take it for a result.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
  }
  // An unknown table and an unknown row are passed over.
  const std::string unknown = rewrite("unknown.mdb", [](CFileSystem& fs) {
    CDaoTableDef table(&fs);
    CFCRecordset row(&fs);
    row.CreateMessageTableFields(table, "Notes", false);
  });
  CSIS_00002& loader = System(gen::kP4000, 0, CConv_00001::kAllDataKinds);
  EXPECT_EQ(loader.GetOwner()->OpenFileToLoadFrom(unknown.c_str(), 'S', nullptr, 1), 0);
}

TEST_F(SystemDatabase, CarcassOnlyAndNutrientFiles)
{
  CSIS_00002& system = System(gen::kP4000);
  system.Data() = SampleSystem(gen::k00400);
  // Resizing to 3 fixes the number of nutrients whatever the sample holds, so the nutrient file
  // has entries to write.
  system.Data().nutrients.resize(3);
  const std::string carcass = Path("carcass.mdb");
  // The last argument 0 writes the object's own generation. The same call with 1 further down
  // writes the block file of the generation below. Both return 1 on success.
  ASSERT_EQ(system.OpenFileToSaveJustCarcass(carcass.c_str(), nullptr, 0), 1);
  DatabaseFile file = ReadDatabase(carcass);
  EXPECT_EQ(file.type, 'B');
  EXPECT_EQ(file.tables, std::vector<std::string>{"Carcass Data"});
  const std::string nutri = Path("nutri.mdb");
  ASSERT_EQ(system.OpenFileToSaveJustNutri(nutri.c_str(), nullptr, 0), 1);
  file = ReadDatabase(nutri);
  EXPECT_EQ(file.type, 'C');
  EXPECT_EQ(file.tables, std::vector<std::string>{"Nutri Defs Data"});
  CSIS_00002& reader = System(gen::kP4000);
  EXPECT_EQ(reader.OpenNutriFileToLoadFrom(nutri.c_str(), nullptr, 1), 0);
  // The error code comes from the missing file and not from the state of the reader, which has
  // just loaded a valid nutrient file.
  EXPECT_EQ(reader.OpenNutriFileToLoadFrom(Path("none.mdb").c_str(), nullptr, 1), kLoadDataError);
  // Down from P4000 they are the block files of 00400.
  const std::string down = Path("carcass.dat");
  ASSERT_EQ(system.OpenFileToSaveJustCarcass(down.c_str(), nullptr, 1), 1);
  EXPECT_EQ(ReadBlockFile(down).fileType, 'B');
}

} // namespace

namespace {

using namespace tztest;

class SystemDatabaseBlocks : public SystemFixture {
protected:
  // Feeds one block's text straight to the system object without a file. The convert value is
  // passed on in the block; the test below uses 1.
  static bool Read(CSIS_00002& system, QSeriesBlockKind kind, const std::string& data, int convert)
  {
    std::vector<BYTE> bytes(data.begin(), data.end());
    // The closing zero is outside the length passed on, which is data.size(). It is added before
    // bytes.data() is taken, because push_back may move the buffer.
    bytes.push_back(0);
    return system.LoadQSeriesBlock(QSeriesBlock{kind, bytes.data(), data.size(), convert, 0, 0});
  }
};

TEST_F(SystemDatabaseBlocks, P4000TakesTheBlocksOf00400ItsOwnWay)
{
  CSIS_00002& system = System(gen::kP4000);
  // The layout is a three-digit block index, then 85 characters that begin with the three-digit
  // key type, then the name with its closing zero. Here the index is 2 and the type is 1, followed
  // by 82 zeros.
  const std::string key = "002" "001" + std::string(85 - 3, '0') + "Card" + std::string(1, '\0');
  const std::string none = "003" "000" + std::string(85 - 3, '0') + "None" + std::string(1, '\0');
  ASSERT_TRUE(Read(system, QSeriesBlockKind::PaymentKeys, key, 1));
  // A key of type 0 is dropped without an error: the read still returns true, and the list keeps
  // just the first key.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::PaymentKeys, none, 1));
  ASSERT_EQ(system.Data().numberedPaymentKeys.size(), 1u) << "a key of type 0 is no key";
  EXPECT_EQ(system.Data().numberedPaymentKeys[0].keyNumber, 3) << "block index 2 is key 3";
  // Four system parameters, a security log entry and 23 sales levels.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SystemParameters, "001002003004", 1));
  // The text holds the numbers 1 to 11 in fields of fixed width: six of five digits, two of three,
  // one of five and two of three, 47 characters in total.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SecurityLog, "000010000200003000040000500006" "007008" "00009" "010011", 1));
  // The text is three digits followed by 23 levels of three digits each, 3 + 69 = 72 characters.
  // Each of the 23 levels must become an entry in the list.
  std::string sales = "000";
  for (int i = 0; i < 23; ++i)
    sales += "001";
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SecurityLevels, sales, 1));
  EXPECT_EQ(system.Data().salesSecurityLevels.size(), 23u);
  EXPECT_EQ(system.Data().securityLog.size(), 1u);

  // Saved down, the key goes back under its block index; the log has no
  // place in a database file and the save says so.
  const std::string down = Save(system, "down.dat", 1);
  const std::vector<std::string> keys = BlocksOf(down, 'T');
  ASSERT_EQ(keys.size(), 1u);
  // Key number 3 is written as block index 2, the reverse of the step made on loading, and the
  // type 001 follows it.
  EXPECT_EQ(keys[0].substr(0, 8), "T:002001");
  EXPECT_EQ(BlocksOf(down, 'q'), std::vector<std::string>{"q:001002003004"});
  // This save has no third argument and so writes P4000's own database format. The file is still
  // made, and the loss of the log is reported through the prompt, whose last message is checked
  // below.
  Save(system, "database.mdb");
  ASSERT_FALSE(m_prompt.Calls().empty());
  EXPECT_NE(m_prompt.Calls().back().text.find("security log"), std::string::npos);
}

} // namespace
