// System files of the database generations P5000 to P6400: a P4100 file
// walks up to P6400 and back as it was, every generation's own file loads
// and saves unchanged, the record versions of saving down, the e-mail table
// and its own file, and the table names the file holds twice.
#include "convert/system/SystemDatabaseGenerations.h"
#include "convert/system/SystemEmailAlerts.h"
#include "convert/system/SystemRowKinds.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using namespace tztest;
using namespace sysdata;

// The keyboard bit is masked out, so the tests that pass this mask deal with the system tables
// alone. The keyboard test passes kAllDataKinds instead, because it needs the Keyboard Data table.
constexpr int kAllKinds = CConv_00001::kAllDataKinds & ~CConv_00001::kDataKindKeyboards;

// Rows in a stable order: writers of a generation may order some kinds
// differently from those of the next.
std::vector<DatabaseRow> Sorted(std::vector<DatabaseRow> rows)
{
  // Rows are ordered by command and then by their bytes. The record version is not part of the
  // key, so rows equal in both keep their file order, and a version difference still shows when
  // the callers compare cvn.
  std::stable_sort(rows.begin(), rows.end(), [](const DatabaseRow& a, const DatabaseRow& b) {
    return std::tie(a.command, a.data) < std::tie(b.command, b.data);
  });
  return rows;
}

// Builds on SystemFixture, whose System, Save and Path make the converters and files. The helpers
// here use EXPECT and not ASSERT because they return a value, and a fatal gtest assertion compiles
// only in a function returning void.
class SystemDatabaseP5000 : public SystemFixture {
protected:
  // A P4100 file of the block-file sample, made through the front door.
  std::string P4100File()
  {
    // The P4100 file is not saved by a P4100 object. A P4000 object writes p4000.mdb from the
    // 00400 sample, and ConvertSystemFile lifts that file one generation, so the walk starts from
    // a converted file.
    CSIS_00002& system = System(gen::kP4000, 0, kAllKinds);
    system.Data() = SampleSystem(gen::k00400);
    const std::string in = Save(system, "p4000.mdb");
    const std::string out = Path("p4100.mdb");
    int error = 0;
    EXPECT_TRUE(ConvertSystemFile(in, out, gen::kP4100, &error)) << error;
    return out;
  }

  // An object of generation that loaded its own file; the file's rows after
  // it saved them again.
  DatabaseFile LoadAndSave(int generation, const std::string& path, const std::string& name)
  {
    // A fresh object does the loading, so the rows it saves come from the file at path and not
    // from data the test put in memory. The load call returns 0 on success.
    CSIS_00002& system = System(generation, 0, kAllKinds);
    EXPECT_EQ(system.GetOwner()->OpenFileToLoadFrom(path.c_str(), 'S', nullptr, 1), 0) << path;
    return ReadDatabase(Save(system, name));
  }
};

TEST_F(SystemDatabaseP5000, AP4100FileWalksUpToP6400AndBackAsItWas)
{
  const std::string p4100 = P4100File();
  int error = 0;
  std::string previous = p4100;
  // The loop counts through the generation constants as consecutive integers. Each pass converts
  // the file the pass before it wrote, so P6400 is reached in single steps. A failed step ends the
  // test, since the next one would have no input.
  for (int generation = gen::kP5000; generation <= gen::kP6400; ++generation) {
    SCOPED_TRACE(generation);
    const std::string up = Path(("up" + std::to_string(generation) + ".mdb").c_str());
    ASSERT_TRUE(ConvertSystemFile(previous, up, generation, &error)) << error;
    // The version index is read back from the file itself, so this checks the generation stamped
    // into it and not just that the conversion reported success.
    ASSERT_EQ(GetFileVersionIndex(up, "S", nullptr, nullptr), generation);
    previous = up;
  }
  // The record panel became traceability records under a default scheme.
  const DatabaseFile top = ReadDatabase(previous);
  // Rows 111 and 118 must both be present in the carcass table at the top, while row 85, which the
  // climb replaces, must be gone from it. Checking just the new rows would let a leftover old one
  // pass.
  for (const WORD id : {111, 118})
    EXPECT_TRUE(std::any_of(top.rows.at("Carcass Data").begin(), top.rows.at("Carcass Data").end(),
                            [&](const DatabaseRow& row) { return row.command == id; }))
      << id;
  EXPECT_TRUE(std::none_of(top.rows.at("Carcass Data").begin(), top.rows.at("Carcass Data").end(),
                           [](const DatabaseRow& row) { return row.command == 85; }));

  const std::string down = Path("down.mdb");
  // The way down is one call from P6400 to P4100, unlike the climb, which made a separate file for
  // each generation.
  ASSERT_TRUE(ConvertSystemFile(previous, down, gen::kP4100, &error)) << error;
  ASSERT_EQ(GetFileVersionIndex(down, "S", nullptr, nullptr), gen::kP4100);
  // And on down to the block file of 00400.
  const std::string blocks = Path("blocks.dat");
  // The source is again the P6400 file and not down.mdb, so this call covers the whole descent
  // from the database generations into the block format. Just the resulting version index is
  // checked here.
  ASSERT_TRUE(ConvertSystemFile(previous, blocks, gen::k00400, &error)) << error;
  EXPECT_EQ(GetFileVersionIndex(blocks, "S", nullptr, nullptr), gen::k00400);
  // This copy is not const because one byte of the expectation is changed before comparing.
  // Manager states start 21 bytes into the row's data, so state 1413 is byte 21 + 1413 = 1434. The
  // access uses at(), which throws if the row is shorter.
  DatabaseFile before = ReadDatabase(p4100);
  const DatabaseFile after = ReadDatabase(down);
  // P6400 gives manager state 1413 its level 1 whichever way it writes.
  for (DatabaseRow& row : before.rows.at("System Data"))
    if (row.command == 96)
      row.data.at(21 + 1413) = 1;
  EXPECT_EQ(after.tables, before.tables);
  // Tables are matched by name, and both sides are sorted first because the two files may order
  // their rows differently. Command, version and bytes are then compared one by one, so a failure
  // names the row kind.
  for (const auto& [name, rows] : before.rows) {
    SCOPED_TRACE(name);
    const std::vector<DatabaseRow> a = Sorted(after.rows.at(name));
    const std::vector<DatabaseRow> b = Sorted(rows);
    // The sizes must agree before the loop, because it indexes both vectors with the same i.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].command, b[i].command) << i;
      EXPECT_EQ(a[i].cvn, b[i].cvn) << a[i].command;
      EXPECT_EQ(a[i].data, b[i].data) << a[i].command;
    }
  }
}

TEST_F(SystemDatabaseP5000, EveryGenerationLoadsAndSavesItsOwnFileUnchanged)
{
  for (int generation = gen::kP5000; generation <= gen::kP6400; ++generation) {
    SCOPED_TRACE(generation);
    CSIS_00002& system = System(generation, 0, kAllKinds);
    // Each generation starts afresh from the sample in memory, so a difference found in one pass
    // cannot be carried over from another generation's file.
    system.Data() = SampleDatabaseSystem();
    const std::string first = Save(system, "first.mdb");
    const DatabaseFile written = ReadDatabase(first);
    EXPECT_EQ(written.tables,
              (std::vector<std::string>{"System Data", "Carcass Data", "Nutri Defs Data", "PLU Data", "Logo Data",
                                        "Label Format Data", "Email Alerts Data"}));
    // Both files are written by the same generation, so the rows are compared by position without
    // sorting. A change in row order fails the test too.
    const DatabaseFile again = LoadAndSave(generation, first, "again.mdb");
    for (const auto& [name, rows] : written.rows) {
      SCOPED_TRACE(name);
      const std::vector<DatabaseRow>& other = again.rows.at(name);
      ASSERT_EQ(other.size(), rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(other[i].command, rows[i].command) << i;
        EXPECT_EQ(other[i].cvn, rows[i].cvn) << rows[i].command;
        EXPECT_EQ(other[i].data, rows[i].data) << rows[i].command;
      }
    }
    // The converters are dropped at the end of each pass. The reference called system was obtained
    // from them and is not used after this point.
    m_converters.clear();
  }
}

TEST_F(SystemDatabaseP5000, ARichFileWalksDownToP5000AndUpKeepingWhatEveryGenerationHolds)
{
  CSIS_00002& system = System(gen::kP6400, 0, kAllKinds);
  system.Data() = SampleDatabaseSystem();
  const std::string top = Save(system, "top.mdb");
  // What P5000 holds survives the walk: e-mail alerts, schemes, records.
  int error = 0;
  const std::string low = Path("low.mdb");
  // P5000 is the lowest generation of this walk, so whatever it has no room for is lost here. The
  // comparison below is therefore limited to row kinds that are expected to survive.
  ASSERT_TRUE(ConvertSystemFile(top, low, gen::kP5000, &error)) << error;
  const std::string back = Path("back.mdb");
  ASSERT_TRUE(ConvertSystemFile(low, back, gen::kP6400, &error)) << error;
  const DatabaseFile before = ReadDatabase(top);
  const DatabaseFile after = ReadDatabase(back);
  // Picks the rows of one kind out of one table and keeps their file order. A table missing from
  // the file makes at() throw, so it cannot pass as an empty result.
  const auto rowsOf = [](const DatabaseFile& file, const std::string& table, WORD id) {
    std::vector<DatabaseRow> out;
    for (const DatabaseRow& row : file.rows.at(table))
      if (row.command == id)
        out.push_back(row);
    return out;
  };
  for (const auto& [table, id] : std::vector<std::pair<std::string, WORD>>{{"Email Alerts Data", 115},
                                                                            {"Carcass Data", 118},
                                                                            {"Carcass Data", 110},
                                                                            {"System Data", 1},
                                                                            {"System Data", 60}}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(SameRows(rowsOf(after, table, id), rowsOf(before, table, id)));
    // Two empty lists would compare as equal, so the original must hold at least one row of the
    // kind for the comparison above to mean anything.
    EXPECT_FALSE(rowsOf(before, table, id).empty());
  }
}

TEST_F(SystemDatabaseP5000, SavingDownStampsTheVersionsOfTheGenerationBelow)
{
  // Each case names the generation that saves, a row kind and the version expected in the file one
  // generation lower. For example, kind 15 saved down from P6400 carries 6100, but saved down from
  // P6100 it carries 11.
  const struct {
    int generation;
    WORD tableId;
    WORD version;
  } cases[] = {
    {gen::kP6400, 64, 6000}, {gen::kP6400, 15, 6100}, {gen::kP6100, 15, 11},  {gen::kP6000, 98, 4000},
    {gen::kP6000, 118, 5200}, {gen::kP6000, 45, 11},  {gen::kP5300, 4, 4000}, {gen::kP5200, 96, 0xFFFF},
    {gen::kP5200, 111, 5000}, {gen::kP5200, 103, 4000}, {gen::kP5000, 86, 4000}, {gen::kP5000, 85, 3600},
    // A generation that does not change a kind answers as the one before it.
    {gen::kP6100, 87, 4000},   {gen::kP6200, 4, 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.generation) + " table " + std::to_string(c.tableId));
    CSIS_00002& system = System(c.generation, 0, kAllKinds);
    system.Data() = SampleDatabaseSystem();
    // The last argument, 1, makes the object save for the generation below its own. The index
    // check that follows confirms this: it expects c.generation - 1.
    const DatabaseFile file = ReadDatabase(Save(system, "down.mdb", 1));
    EXPECT_EQ(GetFileVersionIndex(Path("down.mdb"), "S", nullptr, nullptr), c.generation - 1);
    bool found = false;
    for (const auto& [name, rows] : file.rows)
      for (const DatabaseRow& row : rows)
        if (row.command == c.tableId) {
          found = true;
          // The cast to WORD lets a version held as -1 match the expected 0xFFFF. Each row of the
          // kind is checked, and found makes sure that there was at least one.
          EXPECT_EQ(static_cast<WORD>(row.cvn), c.version);
        }
    EXPECT_TRUE(found);
    m_converters.clear();
  }
}

TEST_F(SystemDatabaseP5000, TraceabilityRecordsInSeveralRunsOfRowsLoadInTheFilesOrder)
{
  CSIS_00002& system = System(gen::kP5200, 0, kAllKinds);
  system.Data() = SampleDatabaseSystem();
  // The new record is a copy of the sample's last one with another panel and lot. These two fields
  // tell it apart when the order is checked after loading.
  TRACE_RECORD_WITH_REF third = system.Data().traceability.records.back();
  third.panel = 2;
  Put(third.record.lot, "LOT2");
  system.Data().traceability.records.push_back(third);
  // The records are copied before saving, so the expectation does not depend on anything the save
  // might do to the object's data.
  const std::vector<TRACE_RECORD_WITH_REF> saved = system.Data().traceability.records;
  const DatabaseFile written = ReadDatabase(Save(system, "runs.mdb"));

  // The first record's row moved to the table's end: a run of two records
  // and, after the rows of other kinds, a run of one.
  DatabaseFile runs = written;
  // The edit goes to runs, a copy, through a reference into its table. The file's type is later
  // taken from written, which stays as it was read.
  std::vector<DatabaseRow>& carcass = runs.rows.at("Carcass Data");
  const auto first = std::find_if(carcass.begin(), carcass.end(), [](const DatabaseRow& r) { return r.command == 118; });
  ASSERT_NE(first, carcass.end());
  ASSERT_NE(std::next(first), carcass.end());
  // The row is copied before erase, because erasing invalidates the iterator and the element it
  // points to.
  const DatabaseRow moved = *first;
  carcass.erase(first);
  carcass.push_back(moved);
  const std::string path = Path("runs-moved.mdb");
  // The changed file is put together table by table from the rows, in the original table order,
  // since a converter's save would write the records in its own order again.
  WriteDatabaseFile(path, written.type, gen::kP5200, [&](CFileSystem& fs) {
    for (const std::string& table : runs.tables)
      AddTableRows(fs, table.c_str(), runs.rows.at(table));
  });

  CSIS_00002& loader = System(gen::kP5200, 0, kAllKinds);
  ASSERT_EQ(loader.GetOwner()->OpenFileToLoadFrom(path.c_str(), 'S', nullptr, 1), 0);
  const std::vector<TRACE_RECORD_WITH_REF>& loaded = loader.Data().traceability.records;
  ASSERT_EQ(loaded.size(), 3u);
  // Maps loaded positions to saved ones. With record 0 moved to the end the file holds 1, 2, 0, so
  // loaded[0] must equal saved[1] and loaded[2] must equal saved[0]. A loader that stopped after
  // the first run would return two records.
  const std::size_t order[] = {1, 2, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded[i].panel, saved[order[i]].panel);
    EXPECT_STREQ(loaded[i].record.lot, saved[order[i]].record.lot);
    EXPECT_EQ(loaded[i].record.gtin, saved[order[i]].record.gtin);
    EXPECT_STREQ(loaded[i].record.text, saved[order[i]].record.text);
  }
}

TEST_F(SystemDatabaseP5000, TableNamesStandInBothTablesAndLoadOnce)
{
  CSIS_00002& system = System(gen::kP5200, 0, kAllKinds);
  system.Data() = SampleDatabaseSystem();
  const std::string path = Save(system, "names.mdb");
  const DatabaseFile file = ReadDatabase(path);
  for (const char* table : {"System Data", "Carcass Data"})
    EXPECT_EQ(std::count_if(file.rows.at(table).begin(), file.rows.at(table).end(),
                            [](const DatabaseRow& row) { return row.command == 110; }),
              2)
      << table;
  CSIS_00002& loader = System(gen::kP5200, 0, kAllKinds);
  ASSERT_EQ(loader.GetOwner()->OpenFileToLoadFrom(path.c_str(), 'S', nullptr, 1), 0);
  // The file has two rows of kind 110 in each of two tables, four in total, but the loaded list
  // must hold two names. Adding up both tables would give each name twice.
  EXPECT_EQ(loader.Data().traceability.tableNames, (std::vector<std::string>{"Origins", "Plants"}));
}

TEST_F(SystemDatabaseP5000, EmailAlertsHaveTheirOwnTableAndFile)
{
  // The flag chooses the table; generations before P5000 have none.
  const struct {
    int generation;
    int flags;
    bool table;
  } cases[] = {
    {gen::kP5000, CConv_00001::kDataKindSystem | CConv_00001::kDataKindEmailAlerts, true},
    {gen::kP5000, CConv_00001::kDataKindSystem, false},
    {gen::kP4100, CConv_00001::kDataKindSystem | CConv_00001::kDataKindEmailAlerts, false},
  };
  // The sample holds alerts in all three cases, so the table's presence depends on the flag and
  // the generation and not on the data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    CSIS_00002& system = System(c.generation, 0, c.flags);
    system.Data() = SampleDatabaseSystem();
    const DatabaseFile file = ReadDatabase(Save(system, "flags.mdb"));
    EXPECT_EQ(std::count(file.tables.begin(), file.tables.end(), "Email Alerts Data"), c.table ? 1 : 0);
    m_converters.clear();
  }

  CSIS_00002& system = System(gen::kP6000, 0, CConv_00001::kDataKindEmailAlerts);
  system.Data() = SampleDatabaseSystem();
  const std::string path = Path("alerts.mdb");
  // The save calls report success as 1 and the load calls as 0, so the expected values in this
  // test differ by direction.
  ASSERT_EQ(system.OpenFileToSaveJustEmailAlerts(path.c_str(), nullptr, 0), 1);
  const DatabaseFile file = ReadDatabase(path);
  EXPECT_EQ(file.type, 'E');
  ASSERT_EQ(file.tables, std::vector<std::string>{"Email Alerts Data"});
  ASSERT_EQ(file.rows.at("Email Alerts Data").size(), 2u);
  // The order of the two rows matters: the mail details come first and the alert setup second,
  // each with its own fixed length.
  EXPECT_EQ(file.rows.at("Email Alerts Data")[0].data.size(), kEmailDetailsRowLength);
  EXPECT_EQ(file.rows.at("Email Alerts Data")[1].data.size(), kAlertSetupRowLength);

  CSIS_00002& loader = System(gen::kP6000, 0, CConv_00001::kDataKindEmailAlerts);
  ASSERT_EQ(loader.OpenEmailFileToLoadFrom(path.c_str(), nullptr, 1), 0);
  const std::string again = Path("again.mdb");
  ASSERT_EQ(loader.OpenFileToSaveJustEmailAlerts(again.c_str(), nullptr, 0), 1);
  EXPECT_TRUE(SameRows(ReadDatabase(again).rows.at("Email Alerts Data"), file.rows.at("Email Alerts Data")));
  // Before P5000 there is nothing to save or load.
  CSIS_00002& older = System(gen::kP4100, 0, CConv_00001::kDataKindEmailAlerts);
  // An object older than P5000 returns 0 from the save, meaning nothing was written. Its load must
  // fail even though path is a valid alerts file that the P6000 object has just read.
  EXPECT_EQ(older.OpenFileToSaveJustEmailAlerts(Path("none.mdb").c_str(), nullptr, 0), 0);
  EXPECT_NE(older.OpenEmailFileToLoadFrom(path.c_str(), nullptr, 1), 0);
  EXPECT_EQ(loader.OpenEmailFileToLoadFrom(Path("missing.mdb").c_str(), nullptr, 1), kLoadDataError);
}

// A system file carries the touch keyboards of its converter from P5200 on;
// a converter without a keyboard family refuses such a file rather than
// lose them with the next save.
TEST_F(SystemDatabaseP5000, KeyboardsTravelWithTheSystemFile)
{
  CSIS_00002& system = System(gen::kP5200, 0, CConv_00001::kAllDataKinds);
  system.Data() = SampleDatabaseSystem();
  // The cast checks that P5200 has the expected keyboard class. A pointer cast gives null on a
  // mismatch, which the assertion below catches before Store is called.
  auto* keyboards = dynamic_cast<CKEY_P5200*>(system.GetOwner()->GetKeyboardBaseClass());
  ASSERT_NE(keyboards, nullptr);
  keyboards->Store(TouchKeyboard(7));
  // 70000 is above the 16-bit limit of 65535. If the number were narrowed on its way through the
  // file it would come back as 4464, and the bucket comparison would fail.
  keyboards->Store(TouchKeyboard(70000));
  const std::string path = Save(system, "keys.mdb");
  EXPECT_EQ(ReadDatabase(path).tables.back(), "Keyboard Data");

  CSIS_00002& loader = System(gen::kP5200, 0, CConv_00001::kAllDataKinds);
  ASSERT_EQ(loader.GetOwner()->OpenFileToLoadFrom(path.c_str(), 'S', nullptr, 1), 0);
  // A cast to a reference throws std::bad_cast if the loader's keyboard object has another type,
  // so no null check is needed here.
  const auto& loaded = dynamic_cast<CKEY_P5200&>(*loader.GetOwner()->GetKeyboardBaseClass());
  EXPECT_TRUE(SameBucket(loaded.Bucket(), keyboards->Bucket()));
  EXPECT_EQ(ReadDatabase(Save(loader, "again.mdb")).rows, ReadDatabase(path).rows);

  // Without keyboards to write there is no table.
  CSIS_00002& empty = System(gen::kP5200, 0, CConv_00001::kAllDataKinds);
  // The keyboard kind is switched on but nothing was stored. This differs from the system tables,
  // which are written for their flag alone.
  empty.Data() = SampleDatabaseSystem();
  const std::vector<std::string> tables = ReadDatabase(Save(empty, "none.mdb")).tables;
  EXPECT_EQ(std::count(tables.begin(), tables.end(), "Keyboard Data"), 0);

  // The lambda takes the keyboard family out of the class set before the converter is built. The
  // file is the one with the Keyboard Data table that the normal P5200 loader accepted above, so
  // the missing family is what makes the load fail.
  CSIS_00002& lacking = SystemWithout(gen::kP5200, [](ConvFamilyClasses& c) { c.keyboards = nullptr; }, CConv_00001::kAllDataKinds);
  EXPECT_EQ(lacking.GetOwner()->OpenFileToLoadFrom(path.c_str(), 'S', nullptr, 1), kLoadDataError);
}

} // namespace

namespace {

TEST_F(SystemDatabaseP5000, TheEditorsExchangeAlertsAndNutrientsAsTheObjectHoldsThem)
{
  auto& mail = dynamic_cast<CSIS_P5000&>(System(gen::kP5200));
  COMBINED_DETAILS editor{};
  Put(editor.details.password, "open sesame");
  editor.alerts[0] = {1, 0, 1};
  // Data goes from the editor into the object, and the scrambling must be done on the object's
  // copy. FillEmailEditBucket goes the other way and undoes it, so the clear text comes back.
  mail.FillEmailBucket(editor);
  EXPECT_STREQ(editor.details.password, "open sesame") << "the editor's record is left as it was";
  EXPECT_STRNE(mail.Data().emailAlerts.details.password, "open sesame") << "the object holds it scrambled";
  COMBINED_DETAILS back{};
  mail.FillEmailEditBucket(back);
  EXPECT_STREQ(back.details.password, "open sesame");
  EXPECT_EQ(back.alerts[0].alertNumber, 1);

  auto& nutrients = dynamic_cast<CSIS_P6000&>(System(gen::kP6100));
  nutrients.Data() = SampleDatabaseSystem();
  nutrients.Data().nutrientDefinitions[2].fixed.relativeValue = 0;
  // A base value keeps the low 16 bits of rda, so 0x12345 comes out as 0x2345 below.
  nutrients.Data().nutrientDefinitions[2].fixed.rda = 0x12345;
  const std::vector<plu::NUTRIENT_BASE> bases = nutrients.GetNutrientBases();
  // Three definitions give two bases because definition 0 has none. Base i therefore belongs to
  // definition i + 1, while the editor's copy below has three entries and uses the definition
  // numbers directly.
  ASSERT_EQ(bases.size(), 2u) << "definition 1 first";
  EXPECT_EQ(bases[0].relative, 1);
  EXPECT_EQ(bases[0].baseValue, 100);
  EXPECT_EQ(bases[1].relative, 0);
  EXPECT_EQ(bases[1].baseValue, 0x2345);
  std::vector<EDITOR_NUTRIENT> copy;
  nutrients.CopyNutriToEditor(copy);
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[1].guideMessages[1], "High");
  copy[1].guideMessages[2] = "Very high";
  // The whole list is written back, so an editor must start from a filled copy, as here, and
  // change single entries in it.
  nutrients.CopyNutriFromEditor(copy);
  EXPECT_EQ(nutrients.Data().nutrientDefinitions[1].guideMessages[2], "Very high");
}

} // namespace

namespace {

// Converts a file of one data kind through the front door.
bool ConvertKindFile(const std::string& in, const std::string& out, int target, const char* letters)
{
  // Dialogs and backups are switched off before Create, which does the conversion and returns 1 on
  // success. The letters name the kind of file: E for alerts and C for nutrients.
  CFileConvert facade(in, out, target, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  return facade.Create(0, letters) == 1;
}

TEST_F(SystemDatabaseP5000, AlertAndNutrientFilesCrossP6000)
{
  // P6000 adds alert 5 at slot 4 and relative nutrients; going back down
  // gives the P5300 file as it was.
  CSIS_00002& system = System(gen::kP5300, 0, CConv_00001::kAllDataKinds);
  system.Data() = SampleDatabaseSystem();
  EMAIL_ALERTS& mail = system.Data().emailAlerts;
  // These 14 numbers fill slots 0 to 13. Going up, 5 is inserted at slot 4, so 100 moves from slot
  // 4 to 5 and 109 from 13 to 14. The remaining five of the 20 slots stay 0.
  const WORD numbers[] = {1, 2, 3, 4, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
  for (std::size_t i = 0; i < std::size(numbers); ++i)
    mail.alerts[i] = {numbers[i], 0, 1};
  // P5300 data sits in nutrients, while the P6000 object is checked through nutrientDefinitions.
  // Entry 0 is blank and Sodium is entry 1, and the conversion must keep that position.
  system.Data().nutrients = {NUTRIENT_STRUCT{}, NUTRIENT_STRUCT{1, 0, 300, "Sodium"}};
  const std::string alerts = Path("alerts5300.mdb");
  const std::string nutrients = Path("nutri5300.mdb");
  ASSERT_EQ(system.OpenFileToSaveJustEmailAlerts(alerts.c_str(), nullptr, 0), 1);
  ASSERT_EQ(system.OpenFileToSaveJustNutri(nutrients.c_str(), nullptr, 0), 1);

  const std::string alertsUp = Path("alerts6000.mdb");
  const std::string nutrientsUp = Path("nutri6000.mdb");
  ASSERT_TRUE(ConvertKindFile(alerts, alertsUp, gen::kP6000, "E"));
  ASSERT_TRUE(ConvertKindFile(nutrients, nutrientsUp, gen::kP6000, "C"));
  CSIS_00002& upper = System(gen::kP6000, 0, CConv_00001::kAllDataKinds);
  ASSERT_EQ(upper.OpenEmailFileToLoadFrom(alertsUp.c_str(), nullptr, 1), 0);
  ASSERT_EQ(upper.OpenNutriFileToLoadFrom(nutrientsUp.c_str(), nullptr, 1), 0);
  std::vector<WORD> slots;
  for (const ALERT_SETUP_STRUC& slot : upper.Data().emailAlerts.alerts)
    slots.push_back(slot.alertNumber);
  EXPECT_EQ(slots, (std::vector<WORD>{1, 2, 3, 4, 5, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 0, 0, 0, 0, 0}));
  ASSERT_EQ(upper.Data().nutrientDefinitions.size(), 2u);
  EXPECT_STREQ(upper.Data().nutrientDefinitions[1].fixed.name, "Sodium");
  // A nutrient from P5300 has to arrive with relativeValue 0, as that generation had no relative
  // nutrients.
  EXPECT_EQ(upper.Data().nutrientDefinitions[1].fixed.relativeValue, 0);

  const std::string alertsDown = Path("alertsDown.mdb");
  const std::string nutrientsDown = Path("nutriDown.mdb");
  ASSERT_TRUE(ConvertKindFile(alertsUp, alertsDown, gen::kP5300, "E"));
  ASSERT_TRUE(ConvertKindFile(nutrientsUp, nutrientsDown, gen::kP5300, "C"));
  for (const auto& [before, after] : {std::pair{alerts, alertsDown}, std::pair{nutrients, nutrientsDown}}) {
    SCOPED_TRACE(after);
    const DatabaseFile a = ReadDatabase(before);
    const DatabaseFile b = ReadDatabase(after);
    EXPECT_EQ(b.type, a.type);
    // The table lists must match before front() is used on both sides. Each of these files is
    // compared by the rows of its first table.
    ASSERT_EQ(b.tables, a.tables);
    EXPECT_TRUE(SameRows(b.rows.at(b.tables.front()), a.rows.at(a.tables.front())));
  }
}

} // namespace
