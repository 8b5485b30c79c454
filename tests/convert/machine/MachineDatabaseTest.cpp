// Machine data in the database generations: the rows each generation
// writes for itself and for the one below (tables, record versions, sizes,
// golden payloads in both byte orders), loading them back and converting
// up, the dedicated keys across P5000, and damaged files and failed saves
// that change nothing.
#include "convert/machine/MachineRows.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/machine/MachineTestSupport.h"

#include <algorithm>

namespace {

using namespace tztest;
using machine::DEDICATED_KEY;
using machine::OPERATOR_KEY;
using Payload = std::vector<BYTE>;

std::vector<BYTE> HotKeyTable(std::initializer_list<machine::HOT_KEY> entries)
{
  std::vector<BYTE> table(entries.size() * machine::kHotKeyBytes, 0);
  std::size_t i = 0;
  for (const machine::HOT_KEY& hot : entries)
    machine::SetHotKey(table, i++, hot);
  return table;
}

std::vector<BYTE> SampleMenus(std::size_t count = 23)
{
  std::vector<BYTE> menus(count);
  for (std::size_t i = 0; i < count; ++i)
    menus[i] = static_cast<BYTE>(i % 2);
  return menus;
}

// Keys with a P5000 function (43) among them.
std::vector<DEDICATED_KEY> SampleKeys()
{
  return {{7, 0x0102030405060708ull}, {43, 9}, {0, 0}, {12, 5}};
}

std::vector<OPERATOR_KEY> SampleOperatorKeys()
{
  return {{3, 0, 1}, {4, 205, 2}, {3, 3, 0}};
}

class MachineDatabaseTest : public MachineFixture {
protected:
  // The family of index holding the sample data.
  CMAC_P4000& Sample(int index, int action = 1, char order = 'N')
  {
    auto& family = Machine<CMAC_P4000>(index, action, order);
    if (auto* later = dynamic_cast<CMAC_P4100*>(&family)) {
      later->MachineParams() = SampleParams();
      later->HotKeys() = HotKeyTable({{0x1234, 1, 2, 3, 4}, {0xABCD, 5, 6, 7, 8}});
    } else {
      family.SetMachineValues(Numbered(42, 0x01020304u), machine::MachineValuesRead(gen::kP4000));
    }
    family.DedicatedKeys() = SampleKeys();
    family.OperatorKeys() = SampleOperatorKeys();
    family.CustomMenus() = SampleMenus();
    return family;
  }

  MachineDbFile SaveDb(CMAC_00002& family, int downgrade, const char* name = "machine.mdb")
  {
    EXPECT_EQ(family.OpenFileToSaveTo(Path(name).c_str(), nullptr, downgrade), 1);
    return ReadMachineDb(Path(name));
  }

  // Loads the file at path into a new family of index (downgrade set: a file of its own generation).
  CMAC_P4000& Load(const std::string& path, int index, int downgrade, int action = 1, int expected = 0)
  {
    auto& family = Machine<CMAC_P4000>(index, action);
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'D', nullptr, downgrade), expected);
    return family;
  }
};

} // namespace

TEST_F(MachineDatabaseTest, EachGenerationWritesItsTablesForItselfAndTheOneBelow)
{
  struct Case {
    int index;
    int downgrade;
    std::vector<short> commands;
    std::vector<short> cvns;
    std::size_t record;   // bytes of the machine parameter record
    std::size_t hotKeys;  // bytes of row 93
    std::size_t menus;    // bytes of row 94
    std::size_t keyboards; // rows of "Keyboard Data"
  };
  const Case cases[] = {
    {gen::kP4000, 0, {24, 26, 107, 94}, {4000, 4000, 4000, 4000}, 47, 0, 25, 0},
    {gen::kP4100, 0, {24, 26, 107, 93, 94}, {4000, 4000, 4000, 3300, 4000}, 47, 1200, 25, 0},
    // P4000 has no hot keys.
    {gen::kP4100, 1, {24, 26, 107, 94}, {4000, 4000, 4000, 4000}, 47, 0, 25, 0},
    {gen::kP5000, 0, {24, 26, 107, 93, 94}, {5000, 5000, 4000, 5000, 4000}, 55, 1212, 25, 0},
    {gen::kP5000, 1, {24, 26, 107, 93, 94}, {4000, 4000, 4000, 3300, 4000}, 47, 1200, 25, 0},
    // From P5200 the keys are in the fixed keyboards, built here from the operator keyboard.
    {gen::kP5200, 0, {24, 93, 94}, {5200, 5200, 5200}, 75, 1362, 28, 3},
    {gen::kP5200, 1, {24, 26, 93, 94}, {5000, 5000, 5000, 4000}, 55, 1212, 25, 0},
    {gen::kP5300, 0, {24, 93, 94}, {5200, 5300, 5200}, 75, 1422, 28, 0},
    {gen::kP5300, 1, {24, 93, 94}, {5200, 5200, 5200}, 75, 1362, 28, 0},
    {gen::kP6000, 0, {24, 93, 94}, {6000, 5300, 5200}, 76, 1422, 28, 0},
    // Every table in the own form of the generation written: P5300 holds 237 hot keys.
    {gen::kP6000, 1, {24, 93, 94}, {5200, 5300, 5200}, 75, 1422, 28, 0},
    {gen::kP6400, 0, {24, 93, 94}, {6000, 5300, 5200}, 76, 1422, 28, 0},
    {gen::kP6400, 1, {24, 93, 94}, {6000, 5300, 5200}, 76, 1422, 28, 0},
    // P7000 steps down to the database files, in P6400's own form.
    {gen::kP7000, 1, {24, 93, 94}, {6000, 5300, 5200}, 76, 1422, 28, 0},
  };
  for (const Case& c : cases) {
    for (const char order : {'N', 'I'}) {
      SCOPED_TRACE(testing::Message() << "index " << c.index << " downgrade " << c.downgrade << " order " << order);
      const MachineDbFile file = SaveDb(Sample(c.index, 1, order), c.downgrade);
      ASSERT_TRUE(file.opened);
      EXPECT_EQ(GetFileVersionIndex(Path("machine.mdb"), "D", nullptr, nullptr), c.index - c.downgrade);
      EXPECT_EQ(file.type, 'D');
      EXPECT_EQ(file.protocol, GetAVersionShort(c.index - c.downgrade, VERTYPE_PROTOCOL));
      EXPECT_EQ(file.value, 45);
      ASSERT_EQ(file.Commands(), c.commands);
      for (std::size_t i = 0; i < file.machine.size(); ++i) {
        const MachineRow& row = file.machine[i];
        SCOPED_TRACE(row.command);
        EXPECT_EQ(row.cvn, c.cvns[i]);
        EXPECT_EQ(row.endian, std::string(1, order));
        EXPECT_EQ(row.srcId, 100);
        EXPECT_EQ(row.destId, 255);
        EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
        EXPECT_EQ(std::vector<BYTE>(row.data.begin(), row.data.begin() + 21), std::vector<BYTE>(21, 0));
      }
      EXPECT_EQ(file.Find(24)->Payload().size(), c.record);
      if (c.hotKeys > 0) {
        EXPECT_EQ(file.Find(93)->Payload().size(), c.hotKeys);
      }
      EXPECT_EQ(file.Find(94)->Payload().size(), c.menus);
      EXPECT_EQ(file.keyboards.size(), c.keyboards);
      EXPECT_EQ(std::find(file.tables.begin(), file.tables.end(), "Keyboard Data") != file.tables.end(),
                c.keyboards > 0);
    }
  }
}

TEST_F(MachineDatabaseTest, GoldenPayloadsInBothByteOrders)
{
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    const bool big = order == 'N';
    const MachineDbFile file = SaveDb(Sample(gen::kP5000, 1, order), 0);
    ASSERT_TRUE(file.opened);

    // The 55-byte record: TraceCode and the three speeds follow the order.
    const Payload params = file.Find(24)->Payload();
    ASSERT_EQ(params.size(), 55u);
    EXPECT_EQ(Payload(params.begin(), params.begin() + 4), big ? (Payload{1, 2, 3, 4}) : (Payload{4, 3, 2, 1}));
    EXPECT_EQ(params[12], 6) << "label barcode";
    EXPECT_EQ(params[31], 99) << "passport label format";
    EXPECT_EQ(Payload(params.begin() + 41, params.begin() + 47), (Payload{200, 201, 1, 1, 2, 1}));
    EXPECT_EQ(Payload(params.begin() + 47, params.begin() + 53),
              big ? (Payload{1, 2, 3, 4, 5, 6}) : (Payload{2, 1, 4, 3, 6, 5}));
    EXPECT_EQ(Payload(params.begin() + 53, params.end()), (Payload{2, 250}));

    // Keys: function, value big-endian whatever the order; padded to 202.
    const Payload keys = file.Find(26)->Payload();
    ASSERT_EQ(keys.size(), 202u * 9u);
    EXPECT_EQ(Payload(keys.begin(), keys.begin() + 18), (Payload{7, 1, 2, 3, 4, 5, 6, 7, 8, 43, 0, 0, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(Payload(keys.begin() + 27, keys.begin() + 36), (Payload{12, 0, 0, 0, 0, 0, 0, 0, 5}));
    EXPECT_TRUE(std::all_of(keys.begin() + 36, keys.end(), [](BYTE b) { return b == 0; }));

    // Operator keyboard: type, code, status.
    EXPECT_EQ(file.Find(107)->Payload(), (Payload{3, 0, 1, 4, 205, 2, 3, 3, 0}));

    // Hot keys: State in the row's order, the table padded to 1212 bytes.
    const Payload hot = file.Find(93)->Payload();
    ASSERT_EQ(hot.size(), 1212u);
    EXPECT_EQ(Payload(hot.begin(), hot.begin() + 12),
              big ? (Payload{0x12, 0x34, 1, 2, 3, 4, 0xAB, 0xCD, 5, 6, 7, 8})
                  : (Payload{0x34, 0x12, 1, 2, 3, 4, 0xCD, 0xAB, 5, 6, 7, 8}));
    EXPECT_TRUE(std::all_of(hot.begin() + 12, hot.end(), [](BYTE b) { return b == 0; }));

    // Custom menus: every entry, at least 25.
    Payload menus = SampleMenus();
    menus.resize(25, 0);
    EXPECT_EQ(file.Find(94)->Payload(), menus);
  }

  // P4000 packs its value array with TraceCode big-endian in every order.
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    const Payload params = SaveDb(Sample(gen::kP4000, 1, order), 0).Find(24)->Payload();
    Payload expected = {1, 2, 3, 4, 2, 1, 4, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 9};
    for (BYTE v = 18; v <= 41; ++v)
      expected.push_back(v);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(params, expected);
  }

  // From P5200 the menus are exactly those of the generation written (28,
  // P5000's 25), cut or padded.
  CMAC_P4000& many = Sample(gen::kP6000);
  many.CustomMenus() = SampleMenus(30);
  EXPECT_EQ(SaveDb(many, 0).Find(94)->Payload(), SampleMenus(28));
  EXPECT_EQ(SaveDb(many, 1).Find(94)->Payload(), SampleMenus(28));
  CMAC_P4000& p5200 = Sample(gen::kP5200);
  p5200.CustomMenus() = SampleMenus(30);
  EXPECT_EQ(SaveDb(p5200, 1).Find(94)->Payload(), SampleMenus(25));
}

TEST_F(MachineDatabaseTest, AFileLoadsBackAsItWasWritten)
{
  for (const int index : {gen::kP4100, gen::kP5000, gen::kP5300, gen::kP6000, gen::kP6400}) {
    for (const char order : {'N', 'I'}) {
      SCOPED_TRACE(testing::Message() << index << " " << order);
      CMAC_P4000& written = Sample(index, 1, order);
      const machine::MACHINE_DATA held = written.HeldTables();
      SaveDb(written, 0);
      const machine::MACHINE_DATA read = Load(Path("machine.mdb"), index, 1).HeldTables();
      machine::MACHINE_PARAMS expected{};
      reclayout::UnpackRecord(machine::MachineParamsLayout(),
                              reclayout::PackRecord(machine::MachineParamsLayout(), held.params, index, 'I'), expected,
                              index, 'I');
      EXPECT_TRUE(SameParams(read.params, expected));
      std::vector<BYTE> hot = held.hotKeys;
      hot.resize(machine::HotKeyTableSize(index, false), 0);
      EXPECT_EQ(read.hotKeys, hot);
      EXPECT_EQ(read.menus.size(), machine::CustomMenuRowSize(index, false));
      if (index <= gen::kP5000) {
        EXPECT_EQ(read.operatorKeys.size(), 3u);
        EXPECT_EQ(read.operatorKeys[1].m_nCode, 205);
        ASSERT_GE(read.keys.size(), 4u);
        EXPECT_EQ(read.keys[0].m_nValue, 0x0102030405060708ull);
        EXPECT_EQ(read.keys[1].m_nFunction, 43);
      }
    }
  }

  // P4000 keeps the two bytes the block files never carried (and TraceCode
  // big-endian) through a load and a save of its own file.
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    Payload record = {0xA1, 0xB2, 0xC3, 0xD4};
    for (BYTE v = 4; v < 45; ++v)
      record.push_back(v);
    record.push_back(2);
    record.push_back(1);
    WriteMachineDb(Path("p4000.mdb"), gen::kP4000, {RowOf(24, 4000, record, order == 'N' ? "N" : "I")});
    CMAC_P4000& p4000 = Load(Path("p4000.mdb"), gen::kP4000, 1);
    ASSERT_EQ(p4000.MachineValues().size(), 47u);
    EXPECT_EQ(p4000.MachineValues()[0], 0xA1B2C3D4u);
    p4000.SetOutputEndian(static_cast<BYTE>(order));
    EXPECT_EQ(SaveDb(p4000, 0).Find(24)->Payload(), record);
  }
}

TEST_F(MachineDatabaseTest, ConvertingUpGivesWhatTheGenerationAdds)
{
  struct Case {
    int from;
    int action;
    WORD speed;
    DWORD touch3;
    BYTE barcodeHeight;
  };
  const Case cases[] = {
    {gen::kP4100, 1, 100, 0, 0},  {gen::kP4100, 4, 80, 0, 0},  {gen::kP5000, 1, 0x0102, 10, 0},
    {gen::kP5300, 1, 0x0102, 3, 20}, {gen::kP6000, 1, 0x0102, 3, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " action " << c.action);
    SaveDb(Sample(c.from), 0);
    auto& up = dynamic_cast<CMAC_P4100&>(Load(Path("machine.mdb"), c.from + 1, 0, c.action));
    EXPECT_EQ(up.MachineParams().m_nTraceCode, 0x01020304u);
    EXPECT_EQ(up.MachineParams().m_nPassportLabelFormat, 99);
    EXPECT_EQ(up.MachineParams().m_nLabelPrintSpeed, c.speed);
    EXPECT_EQ(up.MachineParams().m_nReceiptPrintSpeed, c.from == gen::kP4100 ? c.speed : 0x0304);
    EXPECT_EQ(up.MachineParams().m_nTouchScreenID[3], c.touch3);
    EXPECT_EQ(up.MachineParams().m_nReceiptBarcodeHeight, c.barcodeHeight);
  }

  // P4000's file converted to P4100: TraceCode is big-endian whatever the row's order.
  Payload record(47, 0);
  record[0] = 0x11;
  record[3] = 0x44;
  WriteMachineDb(Path("p4000.mdb"), gen::kP4000, {RowOf(24, 4000, record, "I")});
  auto& p4100 = dynamic_cast<CMAC_P4100&>(Load(Path("p4000.mdb"), gen::kP4100, 0));
  EXPECT_EQ(p4100.MachineParams().m_nTraceCode, 0x11000044u);
  // and written down again the same way.
  p4100.SetOutputEndian('I');
  EXPECT_EQ(SaveDb(p4100, 1).Find(24)->Payload(), record);
}

TEST_F(MachineDatabaseTest, ReadsIntoP4100AndConversionsIntoP5200KeepTheBarcodeReference)
{
  struct Case {
    int index;
    int downgrade;
    BYTE kept; // 1: the reference stays as it was
  };
  // P4000's values are numbered: its label barcode is value 10.
  for (const Case c : {Case{gen::kP4100, 1, 6}, Case{gen::kP4100, 0, 10}, Case{gen::kP5000, 0, 1},
                       Case{gen::kP5200, 0, 6}, Case{gen::kP5200, 1, 1}, Case{gen::kP5300, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.index << " downgrade " << c.downgrade);
    SaveDb(Sample(c.index - (c.downgrade ? 0 : 1)), 0);
    SaveMachineBarcodeRefToRegistry(1);
    Load(Path("machine.mdb"), c.index, c.downgrade);
    EXPECT_EQ(GetMachineBarcodeRefFromRegistry(), c.kept);
  }
}

TEST_F(MachineDatabaseTest, DedicatedKeysAcrossP5000)
{
  std::vector<DEDICATED_KEY> keys;
  for (BYTE f = 40; f < 48; ++f)
    keys.push_back({f, f});
  keys.resize(205, DEDICATED_KEY{1, 1});
  // Down to P4100: no key of the functions 42 to 45, at most 200.
  const std::vector<DEDICATED_KEY> down = machine::DedicatedKeysWritten(keys, gen::kP5000, gen::kP4100);
  ASSERT_EQ(down.size(), 200u);
  std::vector<BYTE> firstFunctions;
  for (std::size_t i = 0; i < 5; ++i)
    firstFunctions.push_back(down[i].m_nFunction);
  EXPECT_EQ(firstFunctions, (std::vector<BYTE>{40, 41, 46, 47, 1}));
  EXPECT_EQ(machine::DedicatedKeysWritten(keys, gen::kP5000, gen::kP4000).size(), 200u);
  // P4100's own data goes whole.
  EXPECT_EQ(machine::DedicatedKeysWritten(keys, gen::kP4100, gen::kP4100).size(), 205u);
  // Up to P5000 (and down from P5200 to it) at least 202.
  for (const int held : {gen::kP5000, gen::kP5200}) {
    const std::vector<DEDICATED_KEY> up = machine::DedicatedKeysWritten(SampleKeys(), held, gen::kP5000);
    ASSERT_EQ(up.size(), 202u);
    EXPECT_EQ(up[1].m_nFunction, 43);
  }
  EXPECT_EQ(machine::DedicatedKeysWritten(keys, gen::kP5000, gen::kP5000).size(), 205u);

  // Through the files: P5000 to P4100 and back.
  CMAC_P4000& p5000 = Sample(gen::kP5000);
  p5000.DedicatedKeys() = keys;
  EXPECT_EQ(SaveDb(p5000, 1).Find(26)->Payload().size(), 200u * 9u);
  CMAC_P4000& p4100 = Load(Path("machine.mdb"), gen::kP4100, 1);
  EXPECT_EQ(p4100.DedicatedKeys().size(), 200u);
  EXPECT_EQ(SaveDb(p4100, 1, "p4000.mdb").Find(26)->Payload().size(), 200u * 9u);
  CMAC_P4000& up = Load(Path("machine.mdb"), gen::kP5000, 0);
  EXPECT_EQ(SaveDb(up, 0, "up.mdb").Find(26)->Payload().size(), 202u * 9u);

  // An empty key table still gets its row, the header area alone; an empty
  // operator keyboard and hot-key table get none.
  CMAC_P4000& none = Sample(gen::kP4100);
  none.DedicatedKeys().clear();
  none.OperatorKeys().clear();
  dynamic_cast<CMAC_P4100&>(none).HotKeys().clear();
  const MachineDbFile file = SaveDb(none, 0);
  EXPECT_EQ(file.Commands(), (std::vector<short>{24, 26, 94}));
  EXPECT_EQ(file.Find(26)->data.size(), 21u);
  EXPECT_EQ(file.Find(26)->dataSize, 21);
}

TEST_F(MachineDatabaseTest, DamagedFilesGiveTheirErrorAndChangeNothing)
{
  const auto rows = [](short command, std::size_t payload, LONG dataSize = -1) {
    MachineRow row = RowOf(command, 4000, Payload(payload, 7));
    row.dataSize = dataSize;
    return std::vector<MachineRow>{RowOf(26, 4000, Payload(18, 1)), row};
  };
  struct Case {
    const char* what;
    int index;
    int downgrade;
    std::vector<MachineRow> rows;
  };
  const Case cases[] = {
    {"a 47-byte record one short", gen::kP4100, 1, rows(24, 46)},
    {"P4000's record one short", gen::kP4000, 1, rows(24, 46)},
    {"a 75-byte record one short", gen::kP5200, 1, rows(24, 74)},
    {"the 55 bytes a conversion to P5200 reads, one short", gen::kP5200, 0, rows(24, 54)},
    {"a record whose size says less than it holds", gen::kP4100, 1, rows(24, 47, 60)},
    {"a row without its header area", gen::kP5000, 1, rows(94, 0, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteMachineDb(Path("bad.mdb"), c.index - (c.downgrade ? 0 : 1), c.rows);
    CMAC_P4000& family = Sample(c.index);
    const machine::MACHINE_DATA before = family.HeldTables();
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(Path("bad.mdb").c_str(), 'D', nullptr, c.downgrade), 6);
    const machine::MACHINE_DATA after = family.HeldTables();
    EXPECT_TRUE(SameParams(after.params, before.params));
    EXPECT_EQ(after.values, before.values);
    EXPECT_EQ(after.keys.size(), before.keys.size());
    EXPECT_EQ(after.menus, before.menus);
  }

  // A file without the machine table, and no database at all.
  {
    CFileSystem fs;
    fs.CreateDB(Path("other.mdb").c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
    fs.SetVersionDetails('D', GetAVersionShort(gen::kP5000, VERTYPE_PROTOCOL), "Veldra Q", 45, "");
    AddTableRows(fs, "Wizard Data", std::vector<MachineRow>{RowOf(17, 4000, Payload(10, 1))});
    fs.CommitDB();
  }
  WriteAll(Path("text.mdb"), "not a database");
  for (const char* name : {"other.mdb", "text.mdb"}) {
    SCOPED_TRACE(name);
    CMAC_P4000& family = Sample(gen::kP5000);
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(Path(name).c_str(), 'D', nullptr, 1), 6);
    EXPECT_EQ(family.CustomMenus(), SampleMenus());
  }
}

TEST_F(MachineDatabaseTest, ASaveThatFailsLeavesTheFileAsItWas)
{
  WriteAll(Path("machine.mdb"), "the old file");
  // An operator entry naming a key the keys do not have: no keyboard can be built.
  CMAC_P4000& p5200 = Sample(gen::kP5200);
  p5200.OperatorKeys().push_back({3, 4, 0});
  EXPECT_EQ(p5200.OpenFileToSaveTo(Path("machine.mdb").c_str(), nullptr, 0), 0);
  EXPECT_EQ(ReadAll(Path("machine.mdb")), "the old file");
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"machine.mdb"}));
  EXPECT_EQ(p5200.OperatorKeys().size(), 4u) << "the object keeps its data";

  EXPECT_EQ(Sample(gen::kP6000).OpenFileToSaveTo(Path("missing/machine.mdb").c_str(), nullptr, 0), 0);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"machine.mdb"}));
}
