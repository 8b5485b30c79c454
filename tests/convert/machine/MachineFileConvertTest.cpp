// Machine data through the front door: the real converters carry a
// machine-data file up through every block generation and back down, and a
// damaged file or one holding another kind's blocks gives its error and
// leaves everything as it was.
#include "convert/framework/FileConvert.h"
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/machine/MachineRows.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/machine/MachineTestSupport.h"
#include "tests/support/DataFileTest.h"

#include <functional>

namespace {

using namespace tztest;

constexpr const char* kLetters = "ABCDEFGLPS";

class MachineFileConvertTest : public DataFileTest {
protected:
  // A machine-data file of generation index from what fill puts in the family.
  std::string WriteMachineFile(const std::string& name, int index, const std::function<void(CMAC_00002&)>& fill)
  {
    CFileConvert facade(std::string(), Path(name), index, 0, 'N');
    facade.SuppressDialogs(1);
    const int saved = facade.SaveBucketToFile('D', index, 0, [&fill](CConv_00001& converter) {
      if (auto* machine = dynamic_cast<CMAC_00002*>(converter.GetMachineBaseClass()))
        fill(*machine);
    });
    EXPECT_EQ(saved, 1) << "error " << facade.GetLastError();
    return Path(name);
  }

  // Converts in into out of generation target: 1, or 0 with the error in error.
  int Convert(const std::string& in, const std::string& out, int target, int* error = nullptr)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int done = facade.Create(0, kLetters);
    if (error)
      *error = facade.GetLastError();
    return done;
  }

  // A block file of the data kind 'D' in generation index with the blocks given.
  void WriteBlocks(const std::string& path, int index, const std::vector<TestCodec::Block>& blocks)
  {
    TestCodec codec;
    codec.SetHeaderParams('D', 0, index);
    codec.SetVerName(GetAVersionLong(index));
    codec.writer = [&blocks](TestCodec& out) {
      for (const TestCodec::Block& block : blocks) {
        out.OpenBlock(block.type);
        for (char c : block.data)
          out.SendAsciiChar(static_cast<BYTE>(c));
      }
    };
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    codec.SetOutputFile(file, nullptr, 0);
    ASSERT_EQ(codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
    file.Close();
  }
};

void Sample(CMAC_00002& machine)
{
  std::vector<UINT> values = Numbered(18, 4000000000u);
  values[8] = 6; // the label barcode
  machine.SetMachineValues(values, machine::MachineValuesRead(gen::k00002));
  // Keys 197 to 199 and key entries at 18, 31 and 44 would be renumbered on
  // the way through 00004: none here.
  machine.DedicatedKeys() = {{1, 100}, {}, {}, {}, {}, {7, 55}};
  machine.DedicatedKeys().resize(197);
  machine.DedicatedKeys()[196] = {3, 9999999999999999999ull}; // the most 19 digits hold
  for (BYTE position = 0; position < 40; ++position)
    machine.OperatorKeys().push_back({static_cast<BYTE>(position % 6), static_cast<BYTE>(position * 5),
                                      static_cast<BYTE>(position % 3)});
  for (std::size_t i = 0; i < machine.CustomMenus().size(); ++i)
    machine.CustomMenus()[i] = static_cast<BYTE>(i % 2);
}

} // namespace

TEST_F(MachineFileConvertTest, AFileWalksUpThroughEveryBlockGenerationAndBackUnchanged)
{
  const std::string first = WriteMachineFile("00002", gen::k00002, &Sample);
  ASSERT_EQ(GetFileVersionIndex(first, "D", nullptr, nullptr), gen::k00002);
  const BlockFileContent start = ReadBlockFile(first);
  ASSERT_EQ(start.result, CDCUFile::kDiskDone);
  ASSERT_EQ(BlocksOf(start, 'G').size(), 1u);
  ASSERT_EQ(BlocksOf(start, 'N').size(), 197u);
  ASSERT_EQ(BlocksOf(start, 'Y').size(), 39u);

  SaveMachineBarcodeRefToRegistry(1);
  const std::string top = Path("00400");
  ASSERT_EQ(Convert(first, top, gen::k00400), 1);
  EXPECT_EQ(GetFileVersionIndex(top, "D", nullptr, nullptr), gen::k00400);
  EXPECT_EQ(GetMachineBarcodeRefFromRegistry(), 6) << "kept on the way into 00004";
  const BlockFileContent up = ReadBlockFile(top);
  ASSERT_EQ(BlocksOf(up, 'G').size(), 1u);
  EXPECT_EQ(BlocksOf(up, 'G')[0].size(), 11u + 41u * 3u) << "the 42 values P4000 reads";
  EXPECT_EQ(BlocksOf(up, 'H').at(0).size(), 23u * 3u);

  const std::string back = Path("back");
  ASSERT_EQ(Convert(top, back, gen::k00002), 1);
  const BlockFileContent down = ReadBlockFile(back);
  EXPECT_EQ(down.versionName, start.versionName);
  ASSERT_EQ(down.blocks.size(), start.blocks.size());
  for (std::size_t i = 0; i < start.blocks.size(); ++i) {
    EXPECT_EQ(down.blocks[i].type, start.blocks[i].type) << i;
    EXPECT_EQ(down.blocks[i].data, start.blocks[i].data) << i;
  }
}

TEST_F(MachineFileConvertTest, DamagedFilesAndOtherKindsBlocksAreRefusedAndChangeNothing)
{
  const Bytes g00340 = GValues(Numbered(38));
  const Bytes h00340 = tztest::Entries(std::vector<int>(23, 1));
  struct Case {
    const char* name;
    std::vector<TestCodec::Block> blocks;
  };
  const Case cases[] = {
    {"a short 'G' block", {{'G', 0, g00340.substr(0, g00340.size() - 4)}, {'H', 0, h00340}}},
    {"a short 'H' block", {{'G', 0, g00340}, {'H', 0, h00340.substr(0, 60)}}},
    {"a short key", {{'N', 0, "000001"}, {'G', 0, g00340}, {'H', 0, h00340}}},
    {"a product record", {{'G', 0, g00340}, {'H', 0, h00340}, {'8', 0, Bytes(120, '0')}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = Path("in");
    WriteBlocks(in, gen::k00340, c.blocks);
    ASSERT_EQ(GetFileVersionIndex(in, "D", nullptr, nullptr), gen::k00340);
    const std::string before = ReadRaw(in);
    int error = 0;
    EXPECT_EQ(Convert(in, Path("out"), gen::k00350, &error), 0);
    EXPECT_NE(error, 0);
    EXPECT_EQ(ReadRaw(in), before);
    EXPECT_EQ(Entries(), (std::set<std::string>{"in"}));
  }

  // The same file whole converts.
  WriteBlocks(Path("in"), gen::k00340, {{'G', 0, g00340}, {'H', 0, h00340}});
  EXPECT_EQ(Convert(Path("in"), Path("out"), gen::k00350), 1);
}

namespace {

// A converter of index that has loaded the machine-data file at path (a
// file of its own generation).
std::unique_ptr<CConv_00001> LoadedConverter(const std::string& path, int index)
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(index);
  converter->Initialise(index, 0, 1, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('D', 0, index);
  converter->SetOutputParamsAll('N', nullptr, 0);
  EXPECT_EQ(converter->OpenFileToLoadFrom(path.c_str(), 'D', nullptr, 1), 0) << path;
  return converter;
}

// Machine data whose keys the fixed keyboards carry at their own numbers:
// the operator entries at 19 and 70 name the dedicated keys 9 and 45, which
// keyboards 2 and 3 give back from those positions.
void Walker(CMAC_00002& machine)
{
  // Every position of the largest layout: 00400's files carry them all.
  machine.SetMachineValues(machine::MachineValuesFromRecord(SampleParams(), 42), machine::MachineValuesRead(gen::kP4000));
  machine.DedicatedKeys().assign(60, machine::DEDICATED_KEY{});
  machine.DedicatedKeys()[9] = {12, 777};
  machine.DedicatedKeys()[45] = {13, 888};
  machine.OperatorKeys().assign(234, machine::OPERATOR_KEY{4, 211, 0});
  machine.OperatorKeys()[19] = {3, 9, 0};
  machine.OperatorKeys()[70] = {3, 45, 0};
  for (std::size_t i = 0; i < machine.CustomMenus().size(); ++i)
    machine.CustomMenus()[i] = static_cast<BYTE>(i % 3 == 0);
}

} // namespace

TEST_F(MachineFileConvertTest, AFileWalksThroughEveryDatabaseAndXmlGenerationAndBack)
{
  const std::string first = WriteMachineFile("00400", gen::k00400, &Walker);
  const BlockFileContent start = ReadBlockFile(first);
  ASSERT_EQ(start.result, CDCUFile::kDiskDone);

  // Up: the block/database border, the fixed keyboards of P5200, the database/XML border.
  const std::string top = Path("top");
  ASSERT_EQ(Convert(first, top, gen::kP7700), 1);
  EXPECT_EQ(GetFileVersionIndex(top, "D", nullptr, nullptr), gen::kP7700);
  {
    const std::unique_ptr<CConv_00001> converter = LoadedConverter(top, gen::kP7700);
    auto* machine = dynamic_cast<CMAC_P4100*>(converter->GetMachineBaseClass());
    ASSERT_NE(machine, nullptr);
    machine::MACHINE_PARAMS expected = SampleParams();
    // What the block files never carried, and what the later generations added.
    expected.m_nPassportBarcode = 0;
    expected.m_nPrintkeySetup = 0;
    expected.m_nLabelPrintSpeed = expected.m_nReceiptPrintSpeed = expected.m_nPrinter2PrintSpeed = 100;
    expected.m_nDisplayLogo = 0;
    expected.m_nDisplayLogoID = 0;
    const DWORD touch[] = {1, 1, 1, 4, 4}; // 10 read back within the XML range
    std::copy(std::begin(touch), std::end(touch), std::begin(expected.m_nTouchScreenID));
    expected.m_nReceiptBarcodeHeight = 20;
    expected.m_nLabelPromoMode = 0;
    expected.m_nLabelTakenMessage = 1;
    expected.m_nTearBarFitted = 1;
    EXPECT_TRUE(SameParams(machine->MachineParams(), expected));
    std::vector<BYTE> menus(28, 0);
    for (std::size_t i = 0; i < 23; ++i)
      menus[i] = static_cast<BYTE>(i % 3 == 0);
    EXPECT_EQ(machine->CustomMenus(), menus);
    auto* keyboards = dynamic_cast<CKEY_P5200*>(converter->GetKeyboardBaseClass());
    ASSERT_NE(keyboards, nullptr);
    ASSERT_EQ(keyboards->Bucket().size(), 3u);
    const keyboard::COMBINED& three = *keyboards->Bucket().at(keyboard::KeyboardBucketKey(3, 3));
    ASSERT_GT(three.Buttons.size(), 70u);
    EXPECT_EQ(three.Buttons[70].Type, 13);
    EXPECT_EQ(three.Buttons[70].Val, 888u);
    EXPECT_EQ(three.Buttons[1].Type, 46);
  }

  // Down again to the block files: the keys come back from the keyboards.
  const std::string back = Path("back");
  ASSERT_EQ(Convert(top, back, gen::k00400), 1);
  EXPECT_EQ(GetFileVersionIndex(back, "D", nullptr, nullptr), gen::k00400);
  const BlockFileContent down = ReadBlockFile(back);
  EXPECT_EQ(down.versionName, start.versionName);
  const std::vector<Bytes> values = BlocksOf(down, 'G');
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].substr(0, 11 + 41 * 3), BlocksOf(start, 'G').at(0));
  EXPECT_EQ(values[0].substr(11 + 41 * 3), "000000000000000") << "the five values past the positions";
  EXPECT_EQ(BlocksOf(down, 'H'), BlocksOf(start, 'H'));
  const std::vector<Bytes> keys = BlocksOf(down, 'N');
  ASSERT_GE(keys.size(), 46u);
  EXPECT_EQ(keys[9], "009" + DigitsOf(12, 3) + DigitsOf(777, 19));
  EXPECT_EQ(keys[45], "045" + DigitsOf(13, 3) + DigitsOf(888, 19));
  EXPECT_EQ(keys[10], "010" + DigitsOf(0, 3) + DigitsOf(0, 19));
  EXPECT_TRUE(BlocksOf(down, 'Y').empty()) << "the operator keyboard stays behind in the fixed keyboards";
}

TEST_F(MachineFileConvertTest, TheDatabaseAndXmlBordersBothWays)
{
  // Block files and P4000: one step up and back gives the same blocks.
  const std::string block = WriteMachineFile("00400", gen::k00400, &Walker);
  const std::string p4000 = Path("p4000");
  ASSERT_EQ(Convert(block, p4000, gen::kP4000), 1);
  EXPECT_EQ(GetFileVersionIndex(p4000, "D", nullptr, nullptr), gen::kP4000);
  const std::string again = Path("again");
  ASSERT_EQ(Convert(p4000, again, gen::k00400), 1);
  const BlockFileContent start = ReadBlockFile(block);
  const BlockFileContent end = ReadBlockFile(again);
  ASSERT_EQ(BlocksOf(end, 'N').size(), BlocksOf(start, 'N').size());
  EXPECT_EQ(BlocksOf(end, 'N'), BlocksOf(start, 'N'));
  EXPECT_EQ(BlocksOf(end, 'Y'), BlocksOf(start, 'Y'));
  EXPECT_EQ(BlocksOf(end, 'H'), BlocksOf(start, 'H'));
  EXPECT_EQ(BlocksOf(end, 'G').at(0).substr(0, 11 + 41 * 3), BlocksOf(start, 'G').at(0));

  // P6400 and P7000: the rows come back as they were, keyboards and hot keys too.
  const std::string p6400 = Path("p6400");
  ASSERT_EQ(Convert(block, p6400, gen::kP6400), 1);
  {
    // Hot keys, which no block file carries, in the scale's order.
    MachineDbFile file = ReadMachineDb(p6400);
    std::vector<MachineRow> rows = file.machine;
    std::vector<BYTE> hot(1422, 0);
    hot[0] = 0x12;
    hot[1] = 0x34;
    hot[2] = 7;
    rows.push_back(RowOf(93, 5300, hot));
    WriteMachineDb(p6400, gen::kP6400, rows, file.keyboards);
  }
  const MachineDbFile before = ReadMachineDb(p6400);
  const std::string p7000 = Path("p7000");
  ASSERT_EQ(Convert(p6400, p7000, gen::kP7000), 1);
  EXPECT_NE(ReadRaw(p7000).find("<ManagerHotkey Ref=\"0\" State=\"4660\" SubSequence=\"7\""), std::string::npos)
    << "State read in the row's byte order";
  const std::string down = Path("down");
  ASSERT_EQ(Convert(p7000, down, gen::kP6400), 1);
  const MachineDbFile after = ReadMachineDb(down);
  ASSERT_TRUE(after.opened);
  EXPECT_EQ(after.Commands(), (std::vector<short>{24, 93, 94}));
  for (const short command : {24, 93, 94}) {
    SCOPED_TRACE(command);
    ASSERT_NE(before.Find(command), nullptr);
    std::vector<BYTE> expected = before.Find(command)->Payload();
    // Touch screens 3 and 4 (10 since P5200) are read back within the XML range 0 to 4.
    if (command == 24)
      expected[55 + 15] = expected[55 + 19] = 4;
    EXPECT_EQ(after.Find(command)->Payload(), expected);
  }
  ASSERT_EQ(after.keyboards.size(), before.keyboards.size());
  for (std::size_t i = 0; i < after.keyboards.size(); ++i)
    EXPECT_EQ(after.keyboards[i].data, before.keyboards[i].data) << i;
}

namespace {

// Every hot key the XML generations hold (255, each its own and none zero)
// and 28 custom menus, mostly on.
void FullTables(CMAC_00002& machine)
{
  auto& later = dynamic_cast<CMAC_P4100&>(machine);
  later.MachineParams() = SampleParams();
  later.HotKeys().assign(255 * machine::kHotKeyBytes, 0);
  for (std::size_t entry = 0; entry < 255; ++entry)
    machine::SetHotKey(later.HotKeys(), entry,
                       {static_cast<WORD>(0x0100 + entry), static_cast<BYTE>(entry), 1, 2, static_cast<BYTE>(~entry)});
  later.CustomMenus().assign(28, 1);
  later.CustomMenus()[5] = 0;
}

} // namespace

TEST_F(MachineFileConvertTest, FullHotKeyAndMenuTablesWalkDownFromP7300KeepingWhatEachGenerationHolds)
{
  const std::string top = WriteMachineFile("top", gen::kP7300, &FullTables);
  std::vector<BYTE> hotKeys;
  std::vector<BYTE> menus;
  {
    const std::unique_ptr<CConv_00001> converter = LoadedConverter(top, gen::kP7300);
    auto* machine = dynamic_cast<CMAC_P4100*>(converter->GetMachineBaseClass());
    ASSERT_NE(machine, nullptr);
    hotKeys = machine->HotKeys();
    menus = machine->CustomMenus();
  }
  ASSERT_EQ(hotKeys.size(), 255u * 6u);
  ASSERT_EQ(menus.size(), 28u);

  struct Case {
    int target;
    std::size_t hotKeys; // entries the generation holds
    std::size_t menus;
    short hotKeyCvn;     // of row 93 in the database generations
  };
  const Case cases[] = {
    {gen::kP7200, 255, 28, 0}, {gen::kP7100, 255, 28, 0},    {gen::kP7000, 255, 28, 0},
    {gen::kP6400, 237, 28, 5300}, {gen::kP6200, 237, 28, 5300}, {gen::kP6100, 237, 28, 5300},
    {gen::kP6000, 237, 28, 5300}, {gen::kP5300, 237, 28, 5300}, {gen::kP5200, 227, 28, 5200},
    {gen::kP5000, 202, 25, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string out = Path("down" + std::to_string(c.target));
    ASSERT_EQ(Convert(top, out, c.target), 1);
    ASSERT_EQ(GetFileVersionIndex(out, "D", nullptr, nullptr), c.target);
    if (c.hotKeyCvn != 0) {
      const MachineDbFile file = ReadMachineDb(out);
      ASSERT_NE(file.Find(93), nullptr);
      EXPECT_EQ(file.Find(93)->cvn, c.hotKeyCvn);
      EXPECT_EQ(file.Find(93)->Payload().size(), c.hotKeys * 6);
      ASSERT_NE(file.Find(94), nullptr);
      EXPECT_EQ(file.Find(94)->Payload().size(), c.menus);
    }
    const std::unique_ptr<CConv_00001> converter = LoadedConverter(out, c.target);
    auto* machine = dynamic_cast<CMAC_P4100*>(converter->GetMachineBaseClass());
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->HotKeys(), std::vector<BYTE>(hotKeys.begin(), hotKeys.begin() + c.hotKeys * 6));
    EXPECT_EQ(machine->CustomMenus(), std::vector<BYTE>(menus.begin(), menus.begin() + c.menus));
  }
}
