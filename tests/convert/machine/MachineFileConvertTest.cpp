// Machine data through the front door: the real converters carry a
// machine-data file up through every block generation and back down, and a
// damaged file or one holding another kind's blocks gives its error and
// leaves everything as it was.
#include "convert/framework/FileConvert.h"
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
