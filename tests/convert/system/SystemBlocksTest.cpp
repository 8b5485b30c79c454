// The system blocks kind by kind: golden bytes of a whole file, what each
// generation writes differently, the readers' bounds and what they refuse.
#include "convert/system/SystemLayouts.h"
#include "core/app/AppCore.h"
#include "platform/settings/Profile.h"
#include "tests/convert/system/SystemTestSupport.h"
#include "tests/support/TestSettings.h"

#include <algorithm>

namespace {

using namespace tztest;
using sysdata::SYSTEM_DATA;

// Each test sets up an object in one of two ways. Written and Save go through a whole file on
// disk, so they cover the writers and the order of blocks, while Read hands a single block
// straight to the object and skips the file. Settings live outside the object and the barcode
// reader changes them, so they are cleared around each test.
class SystemBlocks : public SystemFixture {
protected:
  void SetUp() override
  {
    SystemFixture::SetUp();
    // Settings a test left behind would otherwise answer the GetProfileString checks of the next
    // one.
    ClearAllSettings();
  }
  void TearDown() override { ClearAllSettings(); }

  // The blocks an object of generation writes from data (downgrade: for the
  // generation before).
  std::vector<std::string> Written(int generation, const SYSTEM_DATA& data, int downgrade = 0, int action = 0,
                                   char letter = 0)
  {
    // The action picks the kind of output. 0 is the default here, and tests that pass 3, 4, 5 or 8
    // expect other blocks or another settings section.
    CSIS_00002& system = System(generation, action);
    system.Data() = data;
    // The file name is the same on each call, so a later call replaces the file of the one before.
    // The carcass name test relies on it when it loads blocks.dat after calling this.
    const std::string path = Save(system, "blocks.dat", downgrade);
    // A letter of 0 asks for the blocks of the whole file in their order, any other for the blocks
    // that start with it.
    return letter ? BlocksOf(path, letter) : BlocksOf(path);
  }

  // Hands one block to an object as its converter would.
  static bool Read(CSIS_00002& system, QSeriesBlockKind kind, const std::string& data, int convert = 0)
  {
    std::vector<BYTE> bytes(data.begin(), data.end());
    bytes.push_back(0); // the codec's buffer holds a zero after the block
    // The size leaves out the zero added above, so a reader that honours it has to find the end of
    // a text inside the block itself. A text without its own closing zero is thus refused although
    // a zero follows it in memory. A convert of 1 marks a block in the layout of the generation
    // before, which is how the upgrade tests call this.
    return system.LoadQSeriesBlock(QSeriesBlock{kind, bytes.data(), data.size(), convert, 0, 0});
  }

  // The texts shown to the user so far, in the order of the calls, for tests that expect a
  // warning.
  std::vector<std::string> Messages() const
  {
    std::vector<std::string> texts;
    for (const auto& call : m_prompt.Calls())
      texts.push_back(call.text);
    return texts;
  }
};

// Every block of a 00310 system file in its own layout, byte for byte.
TEST_F(SystemBlocks, A00310SystemFileIsWrittenByteForByte)
{
  // The sample is trimmed and changed in a few places so that the expected blocks below stay short
  // and show where lists are filled up.
  SYSTEM_DATA data = SampleSystem(gen::k00310);
  data.barcodeFormats[0].resize(2);
  data.salesSecurityLevels.resize(3);
  data.managerSecurityLevels.resize(2);
  // 33 machines of each kind at three digits make 99 characters per list. The values set below sit
  // at the two far ends of the block, the first department and the last scroll entry, so a list
  // that is too short or shifted shows at once.
  data.departmentAssignments.assign(33, 0);
  data.scrollAssignments.assign(33, 0);
  data.departmentAssignments[0] = 5;
  data.scrollAssignments[32] = 9;
  // This letter is the E before the bar in the expected C block.
  data.euroData[0].currency[0] = 'E';
  // 32 machines at three digits each. With the 005 in front or the 009 behind, each run makes up
  // the 33 entries of one list.
  const std::string zeros96(96, '0');
  const std::vector<std::string> expected = {
    "3:000Good morning|",
    "4:000Good night|",
    "5:000Corner Market|",
    "1:000Fresh today|",
    "1:001|",
    "1:002Special offer|",
    "7:000Welcome|",
    "D:000Meat|",
    "D:001Cheese|",
    "A:00000002AAAAVPPPPP0|00000102AAAAVPPPPP1|001",
    "A:00100221TTTTVPPPPPC|000",
    "<:00000000000120",
    "<:001-0000000005",
    "<:00200000000000",
    "6:0010001200200300001007003004" + std::string(200, 'd') + "|",
    "=:0000000001750",
    "=:0010000000500",
    "=:0024000000000",
    "@:000Butchery|",
    "@:001Deli|",
    "`:00001Ireland|",
    "`:00002France|",
    "b:00010Plant A|",
    "a:00020Abattoir B|",
    "a:00021Abattoir C|",
    "c:%B %O %C|",
    "d:1234567|",
    "F:ABCDEFGH|00100200300045006",
    "p:000255Lot 7|00077Heifer|",
    "p:001007",
    "V:B|Born in|000",
    "W:10|Batch|",
    "W:K1|Kill date|",
    "r:00001Steer|",
    "s:00002Angus|",
    "t:00003Beef|",
    "u:Weight|-0000000400000010000065535",
    "C:-000000001200000001956001E|001000000255",
    "e:000Ann|052055049049000000000000000002001003",
    "e:001|000000000000000000000000000000001000",
    "f:Training|",
    "g:0000010000000010002Staff|",
    "T:000001-00000000030000000010003500204600000000005-000000000100000099999000000000000001000Cash|",
    "S:00000001010010200103001040010500106001070010800109001001Summer|",
    "i:002",
    "U:00000R1|Hotel|open|",
    "U:00001|",
    "Z:001000001003",
    "q:000",
    "I:005" + zeros96 + zeros96 + "009",
    // Sales levels filled with 0 to 22, manager levels with 1 to 40.
    "O:000000001002" + std::string(19 * 3, '0'),
    "O:001000001" + [] {
      // The manager list holds two levels, 000 and 001, and is filled up with 38 times 001 to
      // reach 40. The sales list above holds three and is filled up with 19 times 000 to reach 22.
      std::string ones;
      for (int i = 0; i < 38; ++i)
        ones += "001";
      return ones;
    }(),
    "q:004006",
  };
  // The vectors are compared whole, so the order of the blocks counts as much as their bytes. A
  // new block kind or a moved writer needs a change at the matching place in the list.
  EXPECT_EQ(Written(gen::k00310, data), expected);
}

TEST_F(SystemBlocks, AnEmptyObjectWritesOnlyTheSingleValueKinds)
{
  // The table kinds have no entries and so give no block, while the kinds with one value per
  // system go out even when that value is empty or zero.
  EXPECT_EQ(Written(gen::k00003, SYSTEM_DATA{}),
            (std::vector<std::string>{"c:|", "d:|", "f:|", "i:000", "Z:000000000"}));
  // From 00005 the carcass format defaults to the translated text and the
  // set-up, the system parameter and the set-ups' own 'q' are written too.
  const std::string format = GetLangString(4, "defaultCarcassFormat", 6115);
  // A text of its own, never the key.
  EXPECT_FALSE(format.empty());
  // The format is looked up the same way as in the writer, so the comparison below would also hold
  // if both got the key back. This check rules that out.
  EXPECT_EQ(format.find("defaultCarcassFormat"), std::string::npos);
  EXPECT_EQ(Written(gen::k00005, SYSTEM_DATA{}),
            (std::vector<std::string>{"c:" + format + "|", "d:|", "j:000000000", "f:|", "i:000", "Z:000000000",
                                      "q:000", "O:000" + std::string(60, '0'), "O:001" + [] {
                                        std::string ones;
                                        // At 00005 the security tables are smaller than at 00310:
                                        // 60 zeros are 20 sales levels, and this loop gives 31
                                        // manager levels. The defaults differ as well, 000 for
                                        // sales and 001 for managers.
                                        for (int i = 0; i < 31; ++i)
                                          ones += "001";
                                        return ones;
                                      }(),
                                      "q:000"}));
}

TEST_F(SystemBlocks, OnlyTheFirstSignOnStoreAndSignOffTextIsWritten)
{
  // The lists may hold more texts than the file takes. Those after the first are dropped from the
  // output without an error.
  SYSTEM_DATA data;
  data.signOnTexts = {"one", "two", "three"};
  data.storeNameTexts = {"shop", "other"};
  EXPECT_EQ(Written(gen::k00002, data, 0, 0, '3'), std::vector<std::string>{"3:000one|"});
  EXPECT_EQ(Written(gen::k00002, data, 0, 0, '5'), std::vector<std::string>{"5:000shop|"});
}

TEST_F(SystemBlocks, BarcodeFormatsByGeneration)
{
  SYSTEM_DATA data;
  sysdata::BARCODE_FORMAT ean128{};
  ean128.type = 5;
  ean128.secondCode = 4;
  Put(ean128.format, "01NNNNNNNNNNNN");
  // The same entry goes into two sub-tables because the text that replaces it depends on the
  // sub-table: 02AAAAVPPPPPC in 0 and 02TTTTVPPPPPC in 2. A block reads as sub-table, then type,
  // format, bar and second code for each entry, so 000, 005, 01NNNNNNNNNNNN and 004 here. The
  // second code survives the replacement.
  data.barcodeFormats[0] = {ean128};
  data.barcodeFormats[2] = {ean128};
  const struct {
    int generation;
    int downgrade;
    std::vector<std::string> blocks;
  } cases[] = {
    // Generations that cannot print EAN-128 get type 3; sub-table 2 goes
    // out although sub-table 1 is empty.
    {gen::k00004, 0, {"A:00000302AAAAVPPPPPC|004", "A:00200302TTTTVPPPPPC|004"}},
    {gen::k00330, 1, {"A:00000302AAAAVPPPPPC|004", "A:00200302TTTTVPPPPPC|004"}},
    {gen::k00350, 0, {"A:00000501NNNNNNNNNNNN|004", "A:00200501NNNNNNNNNNNN|004"}},
    {gen::k00003, 0, {"A:00000501NNNNNNNNNNNN|004", "A:00200501NNNNNNNNNNNN|004"}},
    // 00340 in its own layout adds six formats to sub-table 0.
    {gen::k00340, 0,
     {"A:00000501NNNNNNNNNNNN|004" + [] {
        // The six formats join the block of sub-table 0 behind the entry held and do not form
        // blocks of their own. Written for the generation before, they are left out again.
        std::string six;
        for (int i = 0; i < 6; ++i)
          six += "00302AAAAVPPPPPC|001";
        return six;
      }(),
      "A:00200501NNNNNNNNNNNN|004"}},
    {gen::k00340, 1, {"A:00000501NNNNNNNNNNNN|004", "A:00200501NNNNNNNNNNNN|004"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    EXPECT_EQ(Written(c.generation, data, c.downgrade, 0, 'A'), c.blocks);
  }
  // The entry held keeps its type.
  CSIS_00002& system = System(gen::k00004);
  system.Data() = data;
  // Type 3 is put into what goes to the file and not into the data, so saving for an older printer
  // does not lose the EAN-128 entry.
  Save(system, "kept.dat");
  EXPECT_EQ(system.Data().barcodeFormats[0][0].type, 5);
}

TEST_F(SystemBlocks, SubTableZeroFillsNineFormatsAndTheUsersSettings)
{
  CSIS_00002& system = System(gen::k00310);
  std::string block = "000";
  // The remainder keeps the types between 0 and 3, one digit each. Entry 9 gets type 1, which is
  // why its setting below starts with 1.
  for (int k = 1; k <= 9; ++k)
    block += "00" + std::to_string(k % 4) + "02AAAAVPPPP" + std::to_string(k) + std::string(1, '\0') + "000";
  block += "00302AAAAVPPPPPC" + std::string(1, '\0') + "001"; // a tenth: not the reader's
  ASSERT_TRUE(Read(system, QSeriesBlockKind::BarcodeFormats, block));
  // The tenth entry is well formed, yet it is passed over without refusing the block.
  ASSERT_EQ(system.Data().barcodeFormats[0].size(), 9u);
  EXPECT_STREQ(system.Data().barcodeFormats[0][8].format, "02AAAAVPPPP9");
  // A setting holds the type digit directly followed by the format, here 1 and 02AAAAVPPPP1.
  // Settings count from 1, the list from 0.
  EXPECT_EQ(GetProfileString("Barcode Formats", "Barcode 1", ""), "102AAAAVPPPP1");
  EXPECT_EQ(GetProfileString("Barcode Formats", "Barcode 9", ""), "102AAAAVPPPP9");
  // HN output keeps its own section.
  CSIS_00002& hn = System(gen::k00310, 3);
  ASSERT_TRUE(Read(hn, QSeriesBlockKind::BarcodeFormats, "000" "002" "21HN" + std::string(1, '\0') + "000"));
  EXPECT_EQ(GetProfileString("HN Barcode Formats", "Barcode 1", ""), "221HN");
  // A block with fewer entries gives what it holds; a cut entry refuses the block.
  CSIS_00002& other = System(gen::k00310);
  EXPECT_TRUE(Read(other, QSeriesBlockKind::BarcodeFormats, "001" "002" "X" + std::string(1, '\0') + "000"));
  EXPECT_EQ(other.Data().barcodeFormats[1].size(), 1u);
  // The second code needs three digits and has one. The type and the text before it are whole, but
  // the entry is not taken over in part, as the empty list below shows.
  EXPECT_FALSE(Read(other, QSeriesBlockKind::BarcodeFormats, "000" "002" "Y" + std::string(1, '\0') + "0"));
  EXPECT_TRUE(other.Data().barcodeFormats[0].empty());
  // A sub-table beyond 2 has no table: left out and noted.
  EXPECT_TRUE(Read(other, QSeriesBlockKind::BarcodeFormats, "007" "002" "Z" + std::string(1, '\0') + "000"));
  EXPECT_EQ(other.Notes().size(), 1u);
}

TEST_F(SystemBlocks, CarcassReferencesByGeneration)
{
  SYSTEM_DATA data;
  // The three entries separate two rules. Older layouts write an entry for each reference and drop
  // the name when the number is 0, so "No number" shrinks to 00000. Newer ones go by the name:
  // number 0 with a name is written in full and number 3 without one is left out.
  data.carcassOrigins = {Ref(1, "Ireland"), Ref(0, "No number"), Ref(3, "")};
  // At 00004 a block starts with a three-digit index before the five-digit number, so 00200003 is
  // index 2 with number 3. From 00005 the index is gone. A downgrade goes back to the rule and the
  // layout of the generation before.
  const struct {
    int generation;
    int downgrade;
    std::vector<std::string> blocks;
  } cases[] = {
    {gen::k00004, 0, {"`:00000001Ireland|", "`:00100000", "`:00200003"}},
    {gen::k00005, 0, {"`:00001Ireland|", "`:00000", "`:00003"}},
    {gen::k00005, 1, {"`:00000001Ireland|", "`:00100000", "`:00200003"}},
    {gen::k00006, 1, {"`:00001Ireland|", "`:00000", "`:00003"}},
    // 00300 in its own layout and every later generation leave unnamed ones out.
    {gen::k00300, 0, {"`:00001Ireland|", "`:00000No number|"}},
    {gen::k00300, 1, {"`:00001Ireland|", "`:00000", "`:00003"}},
    {gen::k00310, 1, {"`:00001Ireland|", "`:00000No number|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.generation) + "/" + std::to_string(c.downgrade));
    EXPECT_EQ(Written(c.generation, data, c.downgrade, 0, '`'), c.blocks);
  }
}

// Names are held at their own length, yet a block file's name is as long
// as its field allows: one far past the usual 40 characters comes back and
// goes out again byte for byte, in each of the seven lists, and one beyond
// the field is cut to it.
TEST_F(SystemBlocks, CarcassNamesUpToTheFieldsWidthRoundTripThroughABlockFile)
{
  using List = std::vector<sysdata::CARCASS_REF> SYSTEM_DATA::*;
  const struct {
    List list;
    char letter;
  } lists[] = {
    {&SYSTEM_DATA::carcassOrigins, '`'},      {&SYSTEM_DATA::cuttingReferences, 'b'},
    {&SYSTEM_DATA::slaughterReferences, 'a'}, {&SYSTEM_DATA::carcassCategories, 'r'},
    {&SYSTEM_DATA::carcassBreeds, 's'},       {&SYSTEM_DATA::carcassTypes, 't'},
    {&SYSTEM_DATA::carcassSpecies, 'v'},
  };
  // One less than the room, which leaves a place for the closing zero.
  const std::string widest(sysdata::kTextRoom - 1, 'w');
  // Lengths of 5, 41, 203 and the full field. The second is just past the usual 40, and the "end"
  // of the third shows that the tail is kept too.
  const std::string names[] = {"Short", std::string(41, 'n'), std::string(200, 'm') + "end", widest};
  for (const auto& l : lists) {
    SCOPED_TRACE(std::string(1, l.letter));
    SYSTEM_DATA data;
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < std::size(names); ++i) {
      (data.*l.list).push_back(Ref(static_cast<WORD>(i + 1), names[i]));
      // Four zeros and one digit make the five-digit number, which holds as long as there are
      // fewer than ten names.
      blocks.push_back(std::string(1, l.letter) + ":0000" + std::to_string(i + 1) + names[i] + "|");
    }
    // 00400 holds all seven lists, species included. A failure stops the test here, since the load
    // below reads the file this call has just written.
    ASSERT_EQ(Written(gen::k00400, data, 0, 0, l.letter), blocks);

    CSIS_00002& back = System(gen::k00400);
    ASSERT_EQ(Load(back, Path("blocks.dat"), 0), CDCUFile::kDiskDone);
    const std::vector<sysdata::CARCASS_REF>& read = back.Data().*l.list;
    ASSERT_EQ(read.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
      EXPECT_EQ(read[i].number, i + 1);
      EXPECT_EQ(read[i].name, names[i]);
    }
    // The second save takes another name and writes from what was read, so equal blocks show that
    // reading lost nothing.
    EXPECT_EQ(BlocksOf(Save(back, "again.dat"), l.letter), blocks);
  }
  // Both readers: the name with its number's record, and the name after it.
  CSIS_00002& cut = System(gen::k00400);
  // The name is six characters longer than its field. A category and an origin are read because
  // the two kinds go through different readers, and both have to cut at the same place.
  ASSERT_TRUE(Read(cut, QSeriesBlockKind::CarcassCategory, "00001" + widest + "beyond" + '\0'));
  ASSERT_TRUE(Read(cut, QSeriesBlockKind::CarcassOrigin, "00001" + widest + "beyond" + '\0'));
  EXPECT_EQ(cut.Data().carcassCategories.at(0).name, widest);
  EXPECT_EQ(cut.Data().carcassOrigins.at(0).name, widest);
}

// The seven lists run to 70,000 entries of short names: an entry takes the
// room of its name, not of the widest name a file may hold.
TEST(CarcassReference, TakesTheRoomOfItsNameNotOfTheWidestField)
{
  // A fixed buffer as wide as the field inside the entry would fail this bound, since the entry
  // may take less than a quarter of that width.
  EXPECT_LT(sizeof(sysdata::CARCASS_REF), sysdata::kTextRoom / 4);
}

TEST_F(SystemBlocks, A00005TableWrittenFor00004KeepsAHundredAndSaysSo)
{
  SYSTEM_DATA data;
  for (int i = 0; i < 150; ++i)
    data.carcassOrigins.push_back(Ref(static_cast<WORD>(i + 1), "Origin " + std::to_string(i)));
  const std::vector<std::string> blocks = Written(gen::k00005, data, 1, 0, '`');
  // The layout of 00004 has an index, and the table written for it ends at 100 entries, numbered
  // 000 to 099. Of the 150 held, the first 100 go out in their order.
  ASSERT_EQ(blocks.size(), 100u);
  EXPECT_EQ(blocks.front().substr(0, 5), "`:000");
  EXPECT_EQ(blocks.back().substr(0, 5), "`:099");
  ASSERT_EQ(Messages().size(), 1u);
  // The user is told how many were dropped, 150 less 100, in one message and not in one per entry.
  EXPECT_NE(Messages()[0].find("50 origin references"), std::string::npos) << Messages()[0];
}

TEST_F(SystemBlocks, From00006AnOriginIsKeptOncePerNumberAndOnlyWithAName)
{
  CSIS_00002& system = System(gen::k00006);
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CarcassOrigin, "00001Ireland" + std::string(1, '\0')));
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CarcassOrigin, "00001Eire" + std::string(1, '\0')));
  // A number without a name is a sound block, so the reader accepts it, but from 00006 it adds
  // nothing to the list.
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CarcassOrigin, "00002"));
  ASSERT_EQ(system.Data().carcassOrigins.size(), 1u);
  // The first name read for a number stays. The later block is accepted and dropped, and does not
  // replace it.
  EXPECT_EQ(system.Data().carcassOrigins[0].name, "Ireland");
  // Cutting references and 00005 origins keep every block.
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CuttingRef, "00001A" + std::string(1, '\0')));
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CuttingRef, "00001A" + std::string(1, '\0')));
  EXPECT_EQ(system.Data().cuttingReferences.size(), 2u);
  CSIS_00002& older = System(gen::k00005);
  // The same block that 00006 drops is held by 00005, where a nameless number still has its place
  // in the list.
  EXPECT_TRUE(Read(older, QSeriesBlockKind::CarcassOrigin, "00002"));
  EXPECT_EQ(older.Data().carcassOrigins.size(), 1u);
}

TEST_F(SystemBlocks, AnOriginIsLookedForInTheListAsItStandsAtItsBlock)
{
  CSIS_00002& system = System(gen::k00006);
  // Builds the block of one origin: the number padded to five digits, the name and its closing
  // zero, so 7 and "Seven" give 00007Seven. Numbers of more than five digits do not fit.
  const auto origin = [](int number, const std::string& name) {
    const std::string digits = std::to_string(number);
    return std::string(5 - digits.size(), '0') + digits + name + '\0';
  };
  // Thousands of origins, each number twice: the list grows (and moves) between the blocks.
  for (const char* round : {"First", "Second"})
    for (int number = 1; number <= 3000; ++number)
      ASSERT_TRUE(Read(system, QSeriesBlockKind::CarcassOrigin, origin(number, round)));
  // 6000 blocks were read and the second 3000 found their numbers taken. Any lookup kept beside
  // the list has to stay right while the list reallocates.
  ASSERT_EQ(system.Data().carcassOrigins.size(), 3000u);
  EXPECT_EQ(system.Data().carcassOrigins.front().name, "First");
  EXPECT_EQ(system.Data().carcassOrigins.back().name, "First");

  // The data replaced between two blocks: its own numbers count, not the ones read before.
  SYSTEM_DATA other;
  other.carcassOrigins = {Ref(7, "Seven"), Ref(9, "Nine")};
  // The list now holds 7 and 9. Number 1 was read before but is gone, so "Again" is added, while 7
  // is present and "Twice" is dropped, which leaves 7, 9, 1.
  system.Data() = other;
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CarcassOrigin, origin(1, "Again")));
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CarcassOrigin, origin(7, "Twice")));
  // Replaced in place, as long as before and ending in the same number.
  system.Data().carcassOrigins = {Ref(7, "Seven"), Ref(5, "Five"), Ref(1, "Again")};
  // The new list has three entries and ends in 1, just like the one before, so comparing the
  // length and the last number would not notice the change. Number 9 has gone and is added again,
  // number 5 has come in and is refused.
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CarcassOrigin, origin(9, "Nine again")));
  EXPECT_TRUE(Read(system, QSeriesBlockKind::CarcassOrigin, origin(5, "Five again")));
  std::vector<std::string> names;
  for (const sysdata::CARCASS_REF& ref : system.Data().carcassOrigins)
    names.push_back(std::to_string(ref.number) + " " + ref.name.str());
  EXPECT_EQ(names, (std::vector<std::string>{"7 Seven", "5 Five", "1 Again", "9 Nine again"}));
}

TEST_F(SystemBlocks, The00002CarcassBarcodeIsShortenedForTheGenerationBefore)
{
  SYSTEM_DATA data;
  // 14 characters. The generation before gets 12: two of the nine zeros in the middle go, and the
  // 12 in front and the 345 behind stay. The step from 00003 back to 00002 changes nothing.
  data.carcassBarcode = "12" + std::string(9, '0') + "345";
  EXPECT_EQ(Written(gen::k00002, data, 1, 0, 'd'),
            std::vector<std::string>{"d:12" + std::string(7, '0') + "345|"});
  EXPECT_EQ(Written(gen::k00002, data, 0, 0, 'd'), std::vector<std::string>{"d:" + data.carcassBarcode + "|"});
  EXPECT_EQ(Written(gen::k00003, data, 1, 0, 'd'), std::vector<std::string>{"d:" + data.carcassBarcode + "|"});
  data.carcassBarcode = std::string(30, '9');
  // A longer barcode is also cut for the generation before, from 30 digits to 25.
  EXPECT_EQ(Written(gen::k00002, data, 1, 0, 'd'), std::vector<std::string>{"d:" + std::string(25, '9') + "|"});
}

TEST_F(SystemBlocks, CarcassSetUpByGeneration)
{
  SYSTEM_DATA data;
  Put(data.settings.carcassSetupText, "TEXT");
  data.settings.carcassSetup[0] = 1;
  data.settings.carcassSetup[1] = 2;
  data.settings.carcassSetup[2] = 3;
  // Written with five digits as 00044, where the other set-up values take three.
  data.settings.carcassSetupValue = 44;
  // These two joined at different generations: the first is written from 00320, the second from
  // 00340, so a file for the generation before 00340 ends with 005.
  data.settings.carcassSetupMore[0] = 5;
  data.settings.carcassSetupMore[1] = 6;
  const struct {
    int generation;
    int downgrade;
    char letter;
    std::string block;
  } cases[] = {
    {gen::k00005, 1, 'j', "j:001002"},
    {gen::k00005, 0, 'j', "j:001002003"},
    {gen::k00300, 1, 'j', "j:001002003"},
    {gen::k00300, 0, 'F', "F:TEXT|00100200300044"},
    {gen::k00320, 0, 'F', "F:TEXT|00100200300044005"},
    {gen::k00340, 0, 'F', "F:TEXT|00100200300044005006"},
    {gen::k00340, 1, 'F', "F:TEXT|00100200300044005"},
    {gen::k00400, 1, 'F', "F:TEXT|00100200300044005006"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(Written(c.generation, data, c.downgrade, 0, c.letter), std::vector<std::string>{c.block});
  }
}

// An upgrade gives what a generation adds its fixed first values: the 00300
// set-up text and value, the fourth totals value, the added system parameters.
TEST_F(SystemBlocks, AnUpgradeStartsTheAddedValuesFromTheirFixedValues)
{
  CSIS_00002& system = System(gen::k00300);
  // The old block has three values and nothing else. The text and the 00030 in the F block below
  // come from the upgrade, while 007, 008 and 009 are carried over.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::CarcassSetup, "007008009", 1));
  ASSERT_TRUE(Read(system, QSeriesBlockKind::TotalsReportConfig, "001002003", 1));
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SystemParameters, "004", 1));
  const std::string path = Save(system, "up.dat");
  EXPECT_EQ(BlocksOf(path, 'F'), std::vector<std::string>{"F:XWYTTUUVV|00700800900030"});
  EXPECT_EQ(BlocksOf(path, 'Z'), std::vector<std::string>{"Z:001002003001"});
  EXPECT_EQ(BlocksOf(path, 'q'), (std::vector<std::string>{"q:000", "q:004000"}));
  // Written for 00006 the values it added stay out.
  CSIS_00002& back = System(gen::k00300);
  ASSERT_TRUE(Read(back, QSeriesBlockKind::TotalsReportConfig, "001002003", 1));
  ASSERT_TRUE(Read(back, QSeriesBlockKind::SystemParameters, "004", 1));
  // The added values were filled in by the upgrade and are held in the object, but the older
  // layout has no place for them, so the file goes back to the blocks that were read.
  const std::string down = Save(back, "down.dat", 1);
  EXPECT_EQ(BlocksOf(down, 'Z'), std::vector<std::string>{"Z:001002003"});
  EXPECT_EQ(BlocksOf(down, 'q'), std::vector<std::string>{"q:004"});

  CSIS_00002& newest = System(gen::k00400);
  // The value added to the system parameters depends on the generation: 0 at 00300, 1 at 00340 and
  // 9 at 00400. It goes behind those read, so 001002003 becomes 001002003009.
  ASSERT_TRUE(Read(newest, QSeriesBlockKind::SystemParameters, "001002003", 1));
  EXPECT_EQ(BlocksOf(Save(newest, "p.dat"), 'q'), (std::vector<std::string>{"q:000", "q:001002003009"}));
  CSIS_00002& at340 = System(gen::k00340);
  ASSERT_TRUE(Read(at340, QSeriesBlockKind::SystemParameters, "001002", 1));
  EXPECT_EQ(BlocksOf(Save(at340, "p.dat"), 'q'), (std::vector<std::string>{"q:000", "q:001002001"}));
}

TEST_F(SystemBlocks, The00300UpgradeCodesDataNamesAndAIEntriesByPlace)
{
  CSIS_00002& system = System(gen::k00300);
  for (int i = 0; i < 21; ++i) {
    // Pads the index to three digits for 0 to 20. A third digit of its own would need another
    // case.
    const std::string index = (i < 10 ? "00" : "0") + std::to_string(i);
    ASSERT_TRUE(Read(system, QSeriesBlockKind::CarcassAI, index + "ai" + std::string(1, '\0'), 1));
    ASSERT_TRUE(Read(system, QSeriesBlockKind::CarcassDataName, index + "dn" + std::string(1, '\0'), 1));
  }
  const std::string path = Save(system, "codes.dat");
  const std::vector<std::string> ai = BlocksOf(path, 'W');
  // The code comes from the place in the old table: index 10 gives A, 15 gives K0 and 16 gives K1.
  // The last two places, 19 and 20, have no code and are written with an empty one.
  const char* aiCodes[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A",
                           "B", "E", "I", "J", "K0", "K1", "Q", "Z", "", ""};
  ASSERT_EQ(ai.size(), 21u);
  for (std::size_t i = 0; i < ai.size(); ++i)
    EXPECT_EQ(ai[i], std::string("W:") + aiCodes[i] + "|ai|");
  const std::vector<std::string> names = BlocksOf(path, 'V');
  ASSERT_EQ(names.size(), 21u);
  // The data names have a table of their own. It agrees with the other at place 12, where both
  // give E, but has W at place 20, where the other has none. The upgrade also adds the 001 at the
  // end.
  EXPECT_EQ(names[12], "V:E|dn|001");
  EXPECT_EQ(names[20], "V:W|dn|001");
  // For 00006 the index comes back instead.
  CSIS_00002& back = System(gen::k00300);
  // The index written for 00006 is the entry's place in the list, here 000, and not the place 16
  // that K1 has in the upgrade table. Loading such a file again can therefore give another code.
  ASSERT_TRUE(Read(back, QSeriesBlockKind::CarcassAI, std::string("K1") + '\0' + "kill" + '\0'));
  EXPECT_EQ(BlocksOf(Save(back, "down.dat", 1), 'W'), std::vector<std::string>{"W:000kill|"});
}

TEST_F(SystemBlocks, TheSecondAITableGoesToQSeriesOutputOnly)
{
  SYSTEM_DATA data;
  data.carcassAI = {AI("10", "Batch")};
  data.carcassSecondAI = {AI("21", "Serial")};
  // The first three digits are the table number, so 00010 is table 0 with code 10 and 00121 is
  // table 1 with code 21.
  EXPECT_EQ(Written(gen::k00350, data, 0, 0, 'W'),
            (std::vector<std::string>{"W:00010|Batch|", "W:00121|Serial|"}));
  for (int action : {3, 4, 5, 8}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(Written(gen::k00350, data, 0, action, 'W'), std::vector<std::string>{"W:00010|Batch|"});
  }
  // 00340 keeps table 0 and says what it cannot hold.
  CSIS_00002& at340 = System(gen::k00340);
  // Table 1 does not refuse the block. The entry is left out and noted, so the rest of a file can
  // still be read.
  EXPECT_TRUE(Read(at340, QSeriesBlockKind::CarcassAI, std::string("00121") + '\0' + "Serial" + '\0'));
  EXPECT_TRUE(at340.Data().carcassSecondAI.empty());
  EXPECT_EQ(at340.Notes().size(), 1u);
  // The layout before 00340 has no table number, so the code follows the letter directly.
  EXPECT_EQ(Written(gen::k00340, data, 1, 0, 'W'), std::vector<std::string>{"W:10|Batch|"});
}

TEST_F(SystemBlocks, OnlineCarcassRecordsKeepTheirState)
{
  CSIS_00002& system = System(gen::k00006);
  // Index 000 and state 007 with no text behind them. Such a record is whole, and it is written
  // back just as short.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::CarcassOnlineRecord, "000007"));
  ASSERT_TRUE(Read(system, QSeriesBlockKind::CarcassOnlineRecord, std::string("001255Lot") + '\0' + "00012Cow" + '\0'));
  ASSERT_EQ(system.Data().onlineCarcassRecords.size(), 2u);
  EXPECT_EQ(system.Data().onlineCarcassRecords[0].state, 7);
  EXPECT_STREQ(system.Data().onlineCarcassRecords[1].first, "Lot");
  // The layout of 00006 carries one text, which fills both fields. Data moved to an older object
  // therefore has a second text to write.
  EXPECT_STREQ(system.Data().onlineCarcassRecords[1].second, "Lot");
  EXPECT_EQ(BlocksOf(Save(system, "online.dat"), 'p'),
            (std::vector<std::string>{"p:000007", "p:001255Lot|00012Cow|"}));
  // 00005 writes the text twice for 00004, whose form its upgrade reads back.
  SYSTEM_DATA data;
  data.onlineCarcassRecords = system.Data().onlineCarcassRecords;
  EXPECT_EQ(Written(gen::k00005, data, 1, 0, 'p'),
            (std::vector<std::string>{"p:000007", "p:001255Lot|Lot|00012Cow|"}));
  CSIS_00002& up = System(gen::k00005);
  // Two different texts show that the upgrade keeps them apart and does not copy the first over
  // the second.
  ASSERT_TRUE(Read(up, QSeriesBlockKind::CarcassOnlineRecord, std::string("000255A") + '\0' + "B" + '\0' + "00001C" + '\0', 1));
  EXPECT_STREQ(up.Data().onlineCarcassRecords[0].first, "A");
  EXPECT_STREQ(up.Data().onlineCarcassRecords[0].second, "B");
}

TEST_F(SystemBlocks, SpeciesGoToFilesThatHoldThem)
{
  SYSTEM_DATA data;
  // The nameless species is left out wherever species are written. They exist from 00350, so 00400
  // still writes them for the generation before, while 00350 writes none for its own.
  data.carcassSpecies = {Ref(5, "Bovine"), Ref(6, "")};
  EXPECT_EQ(Written(gen::k00350, data, 0, 0, 'v'), std::vector<std::string>{"v:00005Bovine|"});
  EXPECT_EQ(Written(gen::k00400, data, 1, 0, 'v'), std::vector<std::string>{"v:00005Bovine|"});
  EXPECT_TRUE(Written(gen::k00350, data, 1, 0, 'v').empty());
}

TEST_F(SystemBlocks, ReadersInsertByIndexAndBoundWhatTheyCopy)
{
  CSIS_00002& system = System(gen::k00310);
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SalesMessages, std::string("000a") + '\0'));
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SalesMessages, std::string("001b") + '\0'));
  // The list has two entries, so places 2 to 4 are filled with empty texts before the new one goes
  // in at 5.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SalesMessages, std::string("005f") + '\0'));
  EXPECT_EQ(system.Data().salesMessages, (std::vector<std::string>{"a", "b", "", "", "", "f"}));
  // Reading index 1 again inserts and does not replace, so the list grows by one. Blocks are
  // expected in rising order, as a file has them.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SalesMessages, std::string("001x") + '\0'));
  EXPECT_EQ(system.Data().salesMessages[1], "x");
  EXPECT_EQ(system.Data().salesMessages[2], "b") << "an index inside the list moves the rest up";

  // Texts longer than their fields are cut to them.
  const std::string longText(40, 'n');
  ASSERT_TRUE(Read(system, QSeriesBlockKind::OperDetails, "002" + longText + '\0' + std::string(36, '0')));
  // Index 2 in an empty list creates operators 0 and 1 with their default values first.
  ASSERT_EQ(system.Data().operators.size(), 3u);
  EXPECT_EQ(std::string(system.Data().operators[2].name), std::string(16, 'n'));
  EXPECT_EQ(system.Data().operators[0].logState, 1) << "a missing operator has log state 1";
  ASSERT_TRUE(Read(system, QSeriesBlockKind::Discount, "000001" "0000000001" "002" + longText + '\0'));
  EXPECT_EQ(std::string(system.Data().discounts[0].text), std::string(16, 'n'));
  // The 85 digits stand for the numeric fields between the index and the description. All of them
  // have to be there, or the text is looked for at the wrong place.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::PaymentKeys, "000" + std::string(85, '0') + longText + '\0'));
  EXPECT_EQ(std::string(system.Data().paymentKeys[0].description), std::string(16, 'n'));
  ASSERT_TRUE(Read(system, QSeriesBlockKind::BatchPromoTable, "000" + std::string(53, '0') + longText + '\0'));
  // This name has room for 20 characters, where the texts checked above have 16.
  EXPECT_EQ(std::string(system.Data().batchPromotions[0].name), std::string(20, 'n'));

  // Indexes a signed byte cannot hold are left out and noted.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::GroupNames, std::string("200g") + '\0'));
  // 128 is the first index past the largest a signed byte holds, 127. The discount read earlier
  // stays the only one, and the block still counts as read.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::Discount, "128001" "0000000001" "002d" + std::string(1, '\0')));
  EXPECT_TRUE(system.Data().groupNames.empty());
  EXPECT_EQ(system.Data().discounts.size(), 1u);
  EXPECT_EQ(system.Notes().size(), 2u);
}

TEST_F(SystemBlocks, DamagedBlocksAreRefusedAndChangeNothing)
{
  using K = QSeriesBlockKind;
  // The cases cover a text without its closing zero, a number with digits missing and a block that
  // ends before its last field. For StoredTare the three-digit index is there, but four digits
  // follow in place of the eleven characters a written block has.
  const struct {
    K kind;
    std::string data;
  } cases[] = {
    {K::SalesMessages, "000no end"},
    {K::StoredTare, "0000000"},
    {K::TaxRates, "00"},
    {K::AddLabel, "001000120020030000100700300" + std::string(10, 'd')},
    {K::EuroData, "-0000000012"},
    {K::OperDetails, std::string("000Ann") + '\0' + "052"},
    {K::Discount, "000001"},
    {K::PaymentKeys, "000001-000"},
    {K::AccountRecord, "12"},
    {K::AccountRecord, "00001R1"},
    {K::TotalsReportConfig, "001"},
    {K::BatchPromoTable, "00000001"},
    {K::SystemParameters, "0"},
    {K::SecurityLevels, "0"},
    {K::CarcassOrigin, "0001"},
    {K::CarcassSetup, "001"},
    {K::CarcassOnlineRecord, "000255Lot"},
    {K::CarcassDataName, "B"},
    {K::CarcassAI, "000"},
    {K::CarcassCategory, "00001"},
    {K::CarcassLimits, std::string("w") + '\0' + "-00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QSeriesBlockKindName(c.kind) + (": " + c.data));
    CSIS_00002& system = System(gen::k00310);
    // The object starts with full sample data, so a reader that changes or clears a list before it
    // finds the damage shows up in the comparison.
    system.Data() = SampleSystem(gen::k00310);
    const std::string before = Save(system, "before.dat");
    EXPECT_FALSE(Read(system, c.kind, c.data));
    // The whole file is compared and not just the kind read, so a change to another table is found
    // as well.
    EXPECT_EQ(BlocksOf(Save(system, "after.dat")), BlocksOf(before));
    // Drops the converters of this case so that the next one starts afresh. The reference system
    // is not to be used after this line.
    m_converters.clear();
  }
}

TEST_F(SystemBlocks, ShortButSoundBlocksGiveWhatTheyHold)
{
  CSIS_00002& system = System(gen::k00310);
  // Five machines of each kind; the rest of the 33 are 0.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::Assignments, "001002003004005" "011012013014015"));
  ASSERT_EQ(system.Data().departmentAssignments.size(), 33u);
  EXPECT_EQ(system.Data().departmentAssignments[4], 5);
  EXPECT_EQ(system.Data().scrollAssignments[0], 11);
  EXPECT_EQ(system.Data().scrollAssignments[5], 0);
  // A write always carries the 33 of each.
  EXPECT_EQ(BlocksOf(Save(system, "a.dat"), 'I')[0].size(), 2u + 66 * 3);
  // Security levels: as many as the block holds.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SecurityLevels, "000" "001002"));
  EXPECT_EQ(system.Data().salesSecurityLevels, (std::vector<BYTE>{1, 2}));
  // The table number alone is a sound block and leaves that list empty. The writer fills up what
  // is missing when it saves.
  ASSERT_TRUE(Read(system, QSeriesBlockKind::SecurityLevels, "001"));
  EXPECT_TRUE(system.Data().managerSecurityLevels.empty());
}

TEST_F(SystemBlocks, LayoutsAreSoundAndPinsAreNeverShown)
{
  using namespace sysdata;
  for (const reclayout::Layout* layout :
       {&Number3Layout(), &Number5Layout(), &StoredTareLayout(), &TaxRateLayout(), &BarcodeFormatLayout(),
        &EuroDataLayout(), &AddLabelLayout(), &OperatorLayout(), &DiscountLayout(), &PaymentKeyLayout(),
        &AccountRecordLayout(), &BatchPromotionLayout(), &NutrientLayout(), &CarcassRefLayout(),
        &OnlineRecordStateLayout(), &OnlineRecordLayout(), &CarcassDataNameLayout(),
        &CarcassAILayout(), &CarcassLimitsLayout(), &TotalsReportConfigLayout(), &AccountEntryLayout(),
        &SystemParametersLayout(), &CarcassSetupLayout()}) {
    SCOPED_TRACE(layout->name);
    // The check gives back what it found wrong with a layout, so an empty result means it is
    // sound.
    EXPECT_TRUE(reclayout::CheckLayout(*layout).empty());
  }
  OPERATOR_DETAILS op = DefaultOperator();
  // Copies the four digits without a closing zero, as the field holds bytes and not a text.
  std::memcpy(op.pin, "4711", 4);
  const std::string shown = reclayout::DescribeValues(OperatorLayout(), op, gen::k00400);
  // 52 is the character code of the digit 4, the form in which a list of byte values would give
  // the PIN away. The next check makes sure the field is still named as hidden and not simply
  // missing.
  EXPECT_EQ(shown.find("52"), std::string::npos) << shown;
  EXPECT_NE(shown.find("<hidden>"), std::string::npos) << shown;
}

TEST_F(SystemBlocks, CurrencyTableAndCounts)
{
  EXPECT_STREQ(CSIS_00002::Currency_TBL[0], "");
  // The table holds single-byte text: 0xA3 is the pound sign and 0x80 the euro sign in
  // Windows-1252. The place in the table is the currency's number, so entries cannot be moved.
  EXPECT_STREQ(CSIS_00002::Currency_TBL[1], "\xA3");
  EXPECT_STREQ(CSIS_00002::Currency_TBL[35], "\x80");
  EXPECT_STREQ(CSIS_00002::Currency_TBL[34], "Lt");
  EXPECT_STREQ(CSIS_00002::Currency_TBL[58], "LEI");
  // At 00400 the two counts differ, 44 and 45, while 00350 gives 44 for both, so one cannot be
  // derived from the other.
  EXPECT_EQ(System(gen::k00400).GetThisMaxManagerSecurity(), 44);
  EXPECT_EQ(System(gen::k00400).GetLastMaxManagerSecurity(), 45);
  EXPECT_EQ(System(gen::k00350).GetThisMaxManagerSecurity(), 44);
  EXPECT_EQ(System(gen::k00350).GetLastMaxManagerSecurity(), 44);
  EXPECT_EQ(System(gen::k00004).GetLastMaxSalesSecurity(), 16);
  EXPECT_EQ(System(gen::k00002).GetMaxLabelBarcodes(), 10);
}

} // namespace
