// The three files the system family writes (system, carcass-only, nutrient),
// with the other families' blocks in a system file, and system files through
// the front door: a walk up and down, damaged files, saves that fail.
#include "convert/framework/FileConvert.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/plu/PluTestSupport.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <QFile>

#include <algorithm>
#include <set>

namespace {

using namespace tztest;

// Most tests here fill an object with sample data, save it, and judge the file by its list of
// blocks, in which a block's text begins with its letter. Comparing these lists checks content and
// order together.
class SystemFiles : public SystemFixture {
protected:
  // Gives the kinds of block in a file without their number or order. Tests that care about order
  // compare the block lists themselves.
  static std::set<char> Letters(const std::string& path)
  {
    std::set<char> letters;
    for (const std::string& block : BlocksOf(path))
      letters.insert(block[0]);
    return letters;
  }

};

TEST_F(SystemFiles, ASystemFileCarriesTheKindsItsFlagsAsk)
{
  const struct {
    int flags;
    bool plu;
    bool system;
  } cases[] = {
    {CConv_00001::kDataKindSystem, false, true},
    {CConv_00001::kDataKindPLU, true, false},
    {CConv_00001::kDataKindSystem | CConv_00001::kDataKindPLU, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    CSIS_00002& system = System(gen::k00310, 0, c.flags);
    // Both kinds of data are filled in whatever the flags say, so a block missing from the file is
    // due to the flags and not to empty data.
    system.Data() = SampleSystem(gen::k00310);
    auto* plu = dynamic_cast<CPLU_00001*>(system.GetOwner()->GetPLUBaseClass());
    ASSERT_NE(plu, nullptr);
    (*plu->GetPLUBucket())[42] = SampleRecord(gen::k00310, 42);
    const std::string path = Save(system, "system.dat");
    // The type stays 'S' even when the flags ask for PLU records alone.
    EXPECT_EQ(ReadBlockFile(path).fileType, 'S');
    const std::vector<std::string> blocks = BlocksOf(path);
    // Letter '8' stands for the PLU records and 'Z' for the system data; one letter of each is
    // enough to tell whether the kind was written.
    const bool hasPlu = !BlocksOf(path, '8').empty();
    const bool hasSystem = !BlocksOf(path, 'Z').empty();
    EXPECT_EQ(hasPlu, c.plu);
    EXPECT_EQ(hasSystem, c.system);
    if (c.plu) {
      EXPECT_EQ(blocks.front()[0], '8') << "the PLU records come first";
    }
    // Drops this case's converters so that the next one starts with none left over.
    m_converters.clear();
  }
}

TEST_F(SystemFiles, ACarcassOnlyFileHoldsTheCarcassBlocksAlone)
{
  CSIS_00002& system = System(gen::k00310);
  system.Data() = SampleSystem(gen::k00310);
  const std::string carcass = Path("carcass.dat");
  // These saves return 1 when the file was written and 0 when it was not.
  ASSERT_EQ(system.OpenFileToSaveJustCarcass(carcass.c_str(), nullptr, 0), 1);
  const BlockFileContent content = ReadBlockFile(carcass);
  EXPECT_EQ(content.fileType, 'B');
  EXPECT_EQ(content.versionName, GetAVersionLong(gen::k00310));
  EXPECT_EQ(Letters(carcass), (std::set<char>{'`', 'a', 'b', 'c', 'd', 'F', 'p', 'V', 'W', 'r', 's', 't', 'u'}));
  // The same blocks, in the same order, as the carcass part of a system file.
  std::vector<std::string> inSystem;
  // Keeps the blocks of a full system file whose letter also occurs in the carcass file. Equality
  // then means that the two ways of saving agree in text, number and order.
  for (const std::string& block : BlocksOf(Save(system, "system.dat")))
    if (Letters(carcass).count(block[0]) != 0)
      inSystem.push_back(block);
  EXPECT_EQ(BlocksOf(carcass), inSystem);
  // It loads back into a carcass-only object of the generation before.
  CSIS_00002& older = System(gen::k00310);
  // The type letter is set before the load, because the file is of type 'B' and not the 'S' of a
  // system file.
  older.GetOwner()->SetFileTypeLetter('B');
  EXPECT_EQ(Load(older, carcass, 0), CDCUFile::kDiskDone);
  EXPECT_EQ(older.Data().carcassLimits.size(), 1u);

  // Before 00310 there is no such file.
  CSIS_00002& at300 = System(gen::k00300);
  EXPECT_EQ(at300.OpenFileToSaveJustCarcass(Path("none.dat").c_str(), nullptr, 0), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.dat"))));
}

TEST_F(SystemFiles, TheNutrientFileOf00400)
{
  CSIS_00002& system = System(gen::k00400);
  // The units code runs 0 to 4 and starts again, and the amount grows by 1000, so neighbouring
  // records differ and a mix-up of two would show.
  for (int i = 0; i < 12; ++i) {
    sysdata::NUTRIENT_STRUCT n{};
    n.unitsCode = static_cast<BYTE>(i % 5);
    n.decimalPlaces = 1;
    n.rda = 1000u * static_cast<DWORD>(i);
    Put(n.name, "Nutrient " + std::to_string(i));
    system.Data().nutrients.push_back(n);
  }
  const std::string path = Path("nutri.dat");
  ASSERT_EQ(system.OpenFileToSaveJustNutri(path.c_str(), nullptr, 0), 1);
  EXPECT_EQ(ReadBlockFile(path).fileType, 'C');
  const std::vector<std::string> blocks = BlocksOf(path);
  ASSERT_EQ(blocks.size(), 12u);
  EXPECT_EQ(blocks[0], " :000Nutrient 0|0000000000000001");
  // After the letter come the number 011, the name with its NUL shown as a bar, ten digits for the
  // amount 11000, three for units code 11 % 5 = 1 and three for the one decimal place.
  EXPECT_EQ(blocks[11], " :011Nutrient 11|0000011000001001");

  // A definition arriving first at number 7 leaves 0 to 6 empty; names are cut to 20.
  CSIS_00002& reader = System(gen::k00400);
  // The NUL is added as a character of its own, because it belongs to the block and ends the name.
  // Behind it stand the amount 100, units code 2 and one decimal place.
  const std::string block = "007" + std::string(25, 'x') + '\0' + "0000000100" "002" "001";
  ASSERT_TRUE(reader.LoadQSeriesBlock(QSeriesBlock{QSeriesBlockKind::NutriTable,
                                                   reinterpret_cast<BYTE*>(const_cast<char*>(block.data())),
                                                   block.size(), 0, 0, 0}));
  // The number in the block is an index, so the list must grow to 7 + 1 = 8 entries, with the
  // skipped ones zeroed.
  ASSERT_EQ(reader.Data().nutrients.size(), 8u);
  EXPECT_EQ(reader.Data().nutrients[3].rda, 0u);
  EXPECT_EQ(std::string(reader.Data().nutrients[7].name), std::string(20, 'x'));
  EXPECT_EQ(reader.Data().nutrients[7].rda, 100u);

  // The file loads back whole; 00350 has no nutrient file.
  CSIS_00002& again = System(gen::k00400);
  // A nutrient file has type 'C', so the owner gets that letter before loading.
  again.GetOwner()->SetFileTypeLetter('C');
  EXPECT_EQ(Load(again, path, 0), CDCUFile::kDiskDone);
  EXPECT_EQ(again.Data().nutrients.size(), 12u);
  EXPECT_EQ(System(gen::k00350).OpenFileToSaveJustNutri(Path("n350.dat").c_str(), nullptr, 0), 0);
}

TEST_F(SystemFiles, TheNutrientEditorKeepsWhat00400Holds)
{
  CSIS_00002& system = System(gen::k00400);
  for (int i = 0; i < 12; ++i) {
    sysdata::NUTRIENT_STRUCT n{};
    n.unitsCode = static_cast<BYTE>(i);
    n.decimalPlaces = 2;
    n.rda = 77u + static_cast<DWORD>(i);
    Put(n.name, "N" + std::to_string(i));
    system.Data().nutrients.push_back(n);
  }
  std::vector<sysdata::EDITOR_NUTRIENT> editor;
  system.CopyNutriToEditor(editor);
  ASSERT_EQ(editor.size(), 12u);
  // Amounts start at 77, so entry 5 must show 82. Fields that 00400 does not hold, such as the
  // relative value, reach the editor as zero.
  EXPECT_EQ(editor[5].fixed.rda, 82u);
  EXPECT_STREQ(editor[5].fixed.name, "N5");
  EXPECT_EQ(editor[5].fixed.relativeValue, 0);
  // Changes fields that 00400 cannot hold along with the amount, which it can. After a trip
  // through a fresh object only the amount of 90 may remain.
  editor[5].fixed.mediumThreshold = 10;
  editor[5].fixed.relativeValue = 1;
  editor[5].guideMessages[0] = "High";
  editor[5].fixed.rda = 90;

  CSIS_00002& back = System(gen::k00400);
  back.CopyNutriFromEditor(editor);
  ASSERT_EQ(back.Data().nutrients.size(), 12u);
  EXPECT_EQ(back.Data().nutrients[5].rda, 90u);
  std::vector<sysdata::EDITOR_NUTRIENT> again;
  back.CopyNutriToEditor(again);
  EXPECT_EQ(again[5].fixed.mediumThreshold, 0u) << "thresholds are not kept";
  EXPECT_TRUE(again[5].guideMessages[0].empty());
  // Generations before 00400 have no definitions to give.
  std::vector<sysdata::EDITOR_NUTRIENT> none;
  // The list was empty before the call, so this shows that an object of 00350 adds no entries to
  // it.
  System(gen::k00350).CopyNutriToEditor(none);
  EXPECT_TRUE(none.empty());
}

TEST_F(SystemFiles, SavesThatFailSaySoAndLeaveTheFileAsItWas)
{
  CSIS_00002& system = System(gen::k00310);
  system.Data() = SampleSystem(gen::k00310);
  // The folder does not exist, so the file cannot be created; all three kinds of save must report
  // that with 0.
  const std::string missing = Path("no such folder/system.dat");
  EXPECT_EQ(system.OpenFileToSaveTo(missing.c_str(), nullptr, 0), 0);
  EXPECT_EQ(system.OpenFileToSaveJustCarcass(missing.c_str(), nullptr, 0), 0);
  EXPECT_EQ(System(gen::k00400).OpenFileToSaveJustNutri(missing.c_str(), nullptr, 0), 0);

  // A cancel ends the save with 0 and the old file kept.
  const std::string path = Path("kept.dat");
  WriteAll(path, "old contents");
  // The stop is asked for before the save begins, so the save must not clear the request when it
  // starts. The old contents must survive, which rules out truncating the target before the
  // outcome is known.
  system.StopFileProcessing();
  EXPECT_EQ(system.OpenFileToSaveTo(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(ReadAll(path), "old contents");
}

TEST_F(SystemFiles, WhatALoadCouldNotHoldIsToldAtTheSave)
{
  CSIS_00002& system = System(gen::k00400);
  // The 99999 lies beyond 2630, the limit named in the message. The block still loads, so a value
  // that cannot be held is reported to the user later and does not fail the file.
  const std::string block = "00199999001";
  ASSERT_TRUE(system.LoadQSeriesBlock(QSeriesBlock{QSeriesBlockKind::SecurityLevels,
                                                   reinterpret_cast<BYTE*>(const_cast<char*>(block.data())),
                                                   block.size(), 0, 0, 0}));
  Save(system, "told.dat");
  const auto calls = m_prompt.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].text.find("function number beyond 2630"), std::string::npos) << calls[0].text;
  // The first save uses up the message; a second save of the same object must not ask again.
  Save(system, "again.dat");
  EXPECT_EQ(m_prompt.Calls().size(), 1u) << "told once";
}

TEST_F(SystemFiles, SystemFilesWalkThroughTheFrontDoor)
{
  // Each start generation is converted up to 00400 and back down, with the version read from the
  // file itself after both steps. The generation is part of the file names, so one round cannot
  // pick up another round's files.
  for (int start : {gen::k00002, gen::k00300, gen::k00350}) {
    SCOPED_TRACE(start);
    CSIS_00002& system = System(start);
    system.Data() = SampleSystem(start);
    const std::string in = Save(system, "start" + std::to_string(start));
    const std::string up = Path(("up" + std::to_string(start)).c_str());
    ASSERT_TRUE(ConvertSystemFile(in, up, gen::k00400));
    ASSERT_EQ(GetFileVersionIndex(up, "S", nullptr, nullptr), gen::k00400);
    EXPECT_FALSE(BlocksOf(up, 'O').empty());
    const std::string down = Path(("down" + std::to_string(start)).c_str());
    ASSERT_TRUE(ConvertSystemFile(up, down, start));
    ASSERT_EQ(GetFileVersionIndex(down, "S", nullptr, nullptr), start);
    // Back in its generation it loads as it was written.
    CSIS_00002& again = System(start);
    ASSERT_EQ(Load(again, down, 0), CDCUFile::kDiskDone);
    CSIS_00002& first = System(start);
    ASSERT_EQ(Load(first, in, 0), CDCUFile::kDiskDone);
    // Both files are loaded and saved again before comparing, so anything a load and save change
    // by themselves happens on both sides, and a difference left over comes from the walk.
    EXPECT_EQ(BlocksOf(Save(again, "again.dat")), BlocksOf(Save(first, "first.dat")));
  }
}

// Another writer stores an online carcass record not in use as its index and
// an empty text, without the state.
TEST_F(SystemFiles, AnUnusedOnlineCarcassRecordWithoutItsStateLoadsAndConverts)
{
  CSIS_00002& system = System(gen::k00400);
  system.Data() = SampleSystem(gen::k00400);
  // With state 0, record 1 is saved as index 001 and state 000, which is the block text searched
  // for below.
  system.Data().onlineCarcassRecords[1].state = 0;
  const std::string ours = Save(system, "ours.dat");
  std::vector<TestCodec::Block> blocks = ReadBlockFile(ours).blocks;
  const auto unused = std::find_if(blocks.begin(), blocks.end(), [](const TestCodec::Block& b) {
    return b.type == 'p' && b.data == "001000";
  });
  ASSERT_NE(unused, blocks.end());
  // Replaces the state by a bare NUL, an empty text directly after the index. The block is now
  // four bytes long, too short for a reader that expects three digits of state.
  unused->data = std::string("001") + '\0';
  TestCodec codec;
  codec.SetHeaderParams('S', 0, gen::k00400);
  codec.SetVerName(GetAVersionLong(gen::k00400));
  // The writer holds the blocks by reference and runs during the save, so the list must live until
  // then. It sends the bytes one by one, which lets the NUL through.
  codec.writer = [&blocks](TestCodec& c) {
    for (const TestCodec::Block& block : blocks) {
      c.OpenBlock(block.type);
      for (const char byte : block.data)
        c.SendAsciiChar(static_cast<BYTE>(byte));
    }
  };
  const std::string theirs = Path("theirs.dat");
  {
    CFile file(theirs, CFile::modeCreate | CFile::modeWrite);
    codec.SetOutputFile(file, nullptr, 0);
    ASSERT_EQ(codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
    file.Close();
  }

  // Loaded, it is our own file again.
  CSIS_00002& loaded = System(gen::k00400);
  ASSERT_EQ(Load(loaded, theirs, 0), CDCUFile::kDiskDone);
  ASSERT_EQ(loaded.Data().onlineCarcassRecords.size(), 2u);
  EXPECT_EQ(loaded.Data().onlineCarcassRecords[1].state, 0);
  // Saving again must put the state 000 back, so the record ends up in our own form whichever
  // writer stored it.
  EXPECT_EQ(BlocksOf(Save(loaded, "again.dat")), BlocksOf(ours));

  // Up, the record in use becomes a record-panel row; down, both records stay.
  const std::string up = Path("up.mdb");
  ASSERT_TRUE(ConvertSystemFile(theirs, up, gen::kP4000));
  CFileConvert upLoader(up, true);
  ASSERT_EQ(upLoader.Create("S"), 1);
  const auto* upper = dynamic_cast<const CSIS_00002*>(upLoader.GetFamily(FamilySlot::System));
  ASSERT_NE(upper, nullptr);
  ASSERT_FALSE(upper->Data().onlineCarcassRecords.empty());
  EXPECT_STREQ(upper->Data().onlineCarcassRecords[0].second, "Lot 7");
  const std::string down = Path("down.dat");
  ASSERT_TRUE(ConvertSystemFile(theirs, down, gen::k00350));
  // Record 0 keeps its state 255, both texts and the number 00077. Record 1 appears with its state
  // written out, although the source file lacked it.
  EXPECT_EQ(BlocksOf(down, 'p'), (std::vector<std::string>{"p:000255Lot 7|00077Heifer|", "p:001000"}));
}

TEST_F(SystemFiles, DamagedSystemFilesGiveTheirErrorAndChangeNothing)
{
  CSIS_00002& system = System(gen::k00300);
  system.Data() = SampleSystem(gen::k00300);
  const std::string good = ReadAll(Save(system, "good.dat"));
  // A tare block cut short, made by hand.
  TestCodec codec;
  codec.SetHeaderParams('S', 0, gen::k00300);
  codec.SetVerName(GetAVersionLong(gen::k00300));
  codec.writer = [](TestCodec& c) {
    c.OpenBlock('<');
    c.SendBinaryToAscii(0, 3);
    c.SendBinaryToAscii(12, 5);
  };
  {
    CFile file(Path("cut.dat"), CFile::modeCreate | CFile::modeWrite);
    codec.SetOutputFile(file, nullptr, 0);
    ASSERT_EQ(codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
    file.Close();
  }
  std::string badCheck = good;
  // Exclusive-or with a value other than zero changes the byte whatever it was, so the check byte
  // is sure to be wrong.
  badCheck.back() = static_cast<char>(badCheck.back() ^ 0x5A);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
    {"truncated", good.substr(0, good.size() - 40)},
    {"wrong check byte", badCheck},
    {"cut tare", ReadAll(Path("cut.dat"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(Path(c.name), c.bytes);
    const std::string out = Path((std::string(c.name) + ".out").c_str());
    // Starts at 0 so that the -1 must have been set by the conversion.
    int error = 0;
    EXPECT_FALSE(ConvertSystemFile(Path(c.name), out, gen::k00400, &error));
    EXPECT_EQ(error, -1);
    // A failed conversion must leave its input byte for byte as it was and no output file, not
    // even a partly written one.
    EXPECT_EQ(ReadAll(Path(c.name)), c.bytes);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
  }
}

} // namespace
