// PLU block files of generations 00001 to 00400 as the family writes and
// reads them: the tables are sound, golden bytes of one record per
// generation group, the text and nutrition blocks, and what a handler reads
// back from its own files.
#include "tests/convert/plu/PluTestSupport.h"

#include "convert/layout/BlockCodec.h"

#include <string>

namespace {

using namespace tztest;

// The expected blocks are put together from these strings, which initialise in the order they
// stand: P has to precede its users. Numbers are padded to fixed widths, so P is 123456 in 19
// digits, and a negative price keeps its sign within its 11 characters.
const std::string P = "0000000000000123456";
// The groups add up to the layout sizes checked below. kHead has 43 characters, kMiddle 68 and
// Flags 33, which makes the 144 of 00002. Two more fields of 3 give 150 for 00006, another 3 and 5
// give 158 for 00320, and 3, 3, 11 and 10 give 185 for 00340.
const std::string kHead = P + "00010" "00250" "007" "-0000001250";
const std::string kMiddle = "00000000999" "0000000003" "004" "012" + P + "005006" "001" "00012" "002" "00030";
std::string Flags(const std::string& nutrition)
{
  return "001" "003" "002" "001" "009" "001" "001" + nutrition + "000" "001" "001";
}
const std::string k00002 = kHead + kMiddle + Flags("001");
const std::string k00006 = kHead + "001" + kMiddle + Flags("001") + "008";
const std::string k00320 = kHead + "001" + kMiddle + Flags("001") + "001" "008" "00321";
const std::string k00340 = k00320 + "002" "014" "-0000000040" "0000000006";
// Not built from the shared groups, because 00001 has its fields in another order and repeats the
// number near the end. The total is 153 characters.
const std::string k00001 = "00065" "00016" "004" "00010" "00250" "002" "00000000000" "-0000001250" "001" "0000000003"
                           "00000000999" "001" "00012" "002" "00030" "001" "000" "003" "001" "001" + P + "012" "005006" +
                           P + "000";

class PluBlockFileTest : public PluFixture {
protected:
  // Saves records with the family of index; the blocks of the file.
  std::vector<std::string> Save(int index, int downgrade, std::vector<std::unique_ptr<CPLUItem>> records,
                                int action = 0)
  {
    // One path serves every save of the fixture, so a later save replaces the file of an earlier
    // one. The blocks are returned as copies and stay usable, which lets a test save twice and
    // compare.
    CPLU_00001& plu = Plu(index, action);
    for (auto& record : records)
      Put(plu, std::move(record));
    EXPECT_EQ(plu.OpenFileToSaveTo(Path().c_str(), nullptr, downgrade), 1);
    return BlocksOf(Path());
  }
  std::vector<std::string> SaveOne(int index, int downgrade, std::unique_ptr<CPLUItem> record, int action = 0)
  {
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(std::move(record));
    return Save(index, downgrade, std::move(records), action);
  }
};

} // namespace

TEST(PluLayouts, TablesAreSoundAndBlocksHaveTheirLengths)
{
  // CheckLayout and CheckSteps return what they find wrong, so an empty result is the pass.
  for (const reclayout::Layout* layout : {&plu::PluRecordLayout(), &plu::TextHeadLayout(), &plu::NutriLayout(),
                                          &plu::FlexNutriLayout()})
    EXPECT_TRUE(reclayout::CheckLayout(*layout).empty()) << layout->name;
  EXPECT_TRUE(gensteps::CheckSteps(plu::PluSteps()).empty());
  EXPECT_TRUE(gensteps::CheckSteps(plu::PluEditorSteps()).empty());

  const std::pair<int, std::size_t> sizes[] = {
    {gen::k00001, 153}, {gen::k00001Last, 153}, {gen::k00002, 144}, {gen::k00003, 147}, {gen::k00005, 147},
    {gen::k00006, 150}, {gen::k00310, 150}, {gen::k00320, 158}, {gen::k00330, 158}, {gen::k00340, 185},
    {gen::k00400, 185},
  };
  for (const auto& [generation, size] : sizes)
    EXPECT_EQ(reclayout::BlockSize(plu::PluRecordLayout(), generation), size) << generation;
  // These two sizes leave out the 22 characters of the text head, 19 for the number and 3 for the
  // index. The nutrition block expected further down has 160 characters, which is 138 and that
  // head.
  EXPECT_EQ(reclayout::BlockSize(plu::NutriLayout(), gen::k00002), 138u);
  EXPECT_EQ(reclayout::BlockSize(plu::FlexNutriLayout(), gen::k00400), 527u);
}

TEST_F(PluBlockFileTest, GoldenRecordOfEachGenerationGroup)
{
  struct Case {
    int index;
    int downgrade;
    std::string record;
  };
  // With downgrade 1 the record must have the shape of the generation before: 00003 gives the 144
  // characters of 00002 instead of 147, and 00320 gives the 150 of 00006 instead of 158.
  const Case cases[] = {
    {gen::k00001Last, 0, k00001}, {gen::k00002, 0, k00002}, {gen::k00003, 1, k00002},
    {gen::k00006, 0, k00006},     {gen::k00320, 0, k00320}, {gen::k00320, 1, k00006},
    {gen::k00340, 0, k00340},     {gen::k00350, 0, k00340}, {gen::k00400, 0, k00340},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " downgrade " << c.downgrade);
    const auto blocks = SaveOne(c.index, c.downgrade, SampleRecord(c.index, 123456));
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front(), "8:" + c.record);
  }
}

TEST_F(PluBlockFileTest, TextAndNutritionBlocksFollowTheirRecord)
{
  // The explicit length 21 keeps the zero bytes: 3 digits and 18 zeros. Built from the plain
  // literal, the string would end after "100".
  const std::string nutrition = P + "000" "001" "000" + std::string("100\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 21) +
                                std::string(11, '\0') + "00070" "00020" "00050" "00000" "00060" "00000" "00080" "00000" +
                                "00090" "00000" "00100" "00000" "00040" "00000" "00110" "00030" "00000" "00000" +
                                "00000" "00000";
  const auto blocks = SaveOne(gen::k00002, 0, SampleRecord(gen::k00002, 123456));
  // The order is part of the format: record, nutrition under index 000, texts from 001, end block
  // 255. The third text has 620 characters, so it takes two blocks of 500 and 120 under the same
  // index, and each piece ends with a zero byte.
  const std::vector<std::string> expected = {
    "8:" + k00002,
    "0:" + nutrition,
    "0:" + P + "001Pie" + std::string(1, '\0'),
    "0:" + P + "002Apple pie, baked today 123456" + std::string(1, '\0'),
    "0:" + P + "003" + std::string(500, 'i') + std::string(1, '\0'),
    "0:" + P + "003" + std::string(120, 'i') + std::string(1, '\0'),
    "0:" + P + "004Keep cool" + std::string(1, '\0'),
    "0:" + P + "255",
  };
  EXPECT_EQ(blocks, expected);

  // Generation 00001: one text, in pieces of 500 without index or end block.
  auto record = SampleRecord(gen::k00001, 123456);
  record->SetText(0, std::string(501, 't'));
  const auto old = SaveOne(gen::k00001, 0, std::move(record));
  // One record block and two text pieces. Character 501 goes into a piece of its own, and a 255
  // block would make it four.
  ASSERT_EQ(old.size(), 3u);
  EXPECT_EQ(old[1], "0:" + P + std::string(500, 't') + std::string(1, '\0'));
  EXPECT_EQ(old[2], "0:" + P + "t" + std::string(1, '\0'));
}

TEST_F(PluBlockFileTest, ARecordWithoutTextsHasOnlyItsEndBlock)
{
  auto record = std::make_unique<CPLUItem>(gen::k00002, 42);
  const auto blocks = SaveOne(gen::k00002, 0, std::move(record));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1], "0:" + UDigits(42, 19) + "255");
  auto old = std::make_unique<CPLUItem>(gen::k00001, 42);
  // The older generation closes its texts with no end block, so a record without text leaves a
  // single block.
  EXPECT_EQ(SaveOne(gen::k00001, 0, std::move(old)).size(), 1u);
}

TEST_F(PluBlockFileTest, FlexibleNutritionBlockOf00400)
{
  const auto blocks = SaveOne(gen::k00400, 0, SampleRecord(gen::k00400, 123456));
  ASSERT_GE(blocks.size(), 2u);
  std::string nutrients;
  for (int n = 1; n <= 50; ++n) {
    // Fifty pairs of 5 digits. Nutrients 2 to 11 have ten times their number per serving, 20 to
    // 110; nutrient 20 has 11 and 22; the others are zero. With the 27 characters ahead of them
    // these 500 make the 527 of the layout.
    const int perServing = n >= 2 && n <= 11 ? n * 10 : n == 20 ? 11 : 0;
    nutrients += Digits(perServing, 5) + Digits(n == 20 ? 22 : 0, 5);
  }
  EXPECT_EQ(blocks[1], "0:" + P + "000" "100" "00100" "002" "00100" "000" "000" "00004" + nutrients);
  // Position 7 follows from the order of blocks: record, panel, first and second text, two pieces
  // of the third, the fourth, then this fifth one.
  EXPECT_EQ(blocks[7], "0:" + P + "005Ingredients: apples" + std::string(1, '\0'));
  EXPECT_EQ(blocks.back(), "0:" + P + "255");
}

TEST_F(PluBlockFileTest, EachGenerationReadsBackWhatItWrote)
{
  for (const int index : {gen::k00001, gen::k00002, gen::k00003, gen::k00004, gen::k00005, gen::k00006, gen::k00300,
                          gen::k00310, gen::k00320, gen::k00330, gen::k00340, gen::k00350, gen::k00400}) {
    SCOPED_TRACE(index);
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(SampleRecord(index, 123456));
    records.push_back(SampleRecord(index, 7, 1));
    Save(index, 0, std::move(records));
    CConv_00001& converter = *m_converter;
    // A second converter does the reading, so the records compared can only come from the file.
    // The written ones stay in the fixture's converter and serve as the expectation.
    auto reader = CreateConverter(index);
    reader->Initialise(index, 0, 0, 0, CConv_00001::kAllDataKinds);
    ASSERT_EQ(LoadInto(*reader, Path(), 0), CDCUFile::kDiskDone);
    auto* plu = dynamic_cast<CPLU_00001*>(reader->GetPLUBaseClass());
    ASSERT_NE(plu, nullptr);
    const PLUBucket& read = *plu->GetPLUBucket();
    const PLUBucket& written = *dynamic_cast<CPLU_00001*>(converter.GetPLUBaseClass())->GetPLUBucket();
    ASSERT_EQ(read.size(), written.size());
    for (const auto& [number, record] : written) {
      ASSERT_TRUE(read.count(number)) << number;
      EXPECT_TRUE(SameRecord(*read.at(number), *record)) << number;
    }
  }
}
