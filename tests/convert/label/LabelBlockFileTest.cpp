// Label formats in the block files of 00001 to 00400: what each generation
// writes and reads back, the panel logo numbers between the editors and the
// files, the HN-series numbering and limits, the built-in nutrition formats,
// saving down, fields a file places badly, damaged blocks, and saves that
// cannot be made.
#include "convert/label/FormatRules.h"
#include "convert/label/NutritionFormats.h"
#include "core/datafile/DCUError.h"
#include "core/print/RectHelpers.h"
#include "tests/convert/label/LabelTestSupport.h"

#include <QFile>

#include <algorithm>

namespace {

using namespace tztest;

// A save of 00400 one generation down writes this usage as 0, while a database generation saving
// down to a block file keeps it.
constexpr BYTE kUsageText4 = 74;
// HN output holds the parameter of this usage to 20: a 21 is written as 0.
constexpr BYTE kUsageLegend = 11;

// A field's record in a block, at field index i.
std::string FieldAt(const std::string& block, std::size_t i)
{
  // A block is a 69-character header, then 45-character field records, then 5 end digits. Field 2,
  // for example, starts at 69 + 90 = 159. An index past the last field is not caught here unless
  // it also runs past the end of the string, where substr throws; just behind the last field it
  // returns the end digits.
  return block.substr(69 + 45 * i, 45);
}

// The parameter of a field record (3 digits at 32).
int ParameterOf(const std::string& fieldRecord)
{
  // A record is laid out as 9 digits (usage in the first three, type in the last three), four
  // 5-digit coordinates, 3 digits of font, 3 of parameter and 10 of the reserved value. The
  // parameter so starts at 9 + 20 + 3 = 32. stoi reads base 10, so "010" is 10 and not an octal 8.
  return std::stoi(fieldRecord.substr(32, 3));
}

int UsageOf(const std::string& fieldRecord)
{
  return std::stoi(fieldRecord.substr(0, 3));
}

int NumberOf(const std::string& block)
{
  // The number as the file holds it, which for a save between scale series differs from the number
  // in the bucket.
  return std::stoi(block.substr(0, 3));
}

std::size_t FieldsIn(const std::string& block)
{
  // The division rounds down, so a block with a partial record at its end counts only its whole
  // ones. Tests that need the exact length compare block.size() as well. A block shorter than 74
  // characters would wrap the unsigned subtraction.
  return (block.size() - 69 - 5) / 45;
}

// The parts are the usage and type digits, the four coordinates, font 068 with parameter 000, and
// the reserved value. A default CField has font 'D', which is 68, so a padded record is not all
// zeros; the unused entries of the built-in formats are, and the two must not be mixed up in
// expectations.
const std::string kBlank = "000000000" "00000000000000000000" "068000" "0000000000";

// Gives the tests one path from labels to the raw blocks of a saved file, so that they can check
// single digits and not only what a load makes of them.
class LabelBlockFile : public LabelFixture {
protected:
  // A label with the fields given, inside the label.
  static std::unique_ptr<CLabel> LabelWith(BYTE number, std::vector<CField> fields)
  {
    // Header values come from SampleLabel and only the fields are replaced. The fields are not
    // checked or repaired here, so a test can also pass ones that lie outside the label.
    auto label = SampleLabel(number);
    label->m_Fields = std::move(fields);
    return label;
  }

  // The blocks written by the family of index holding labels (downgrade:
  // one generation down), the action given.
  std::vector<std::string> Written(int index, std::vector<std::unique_ptr<CLabel>> labels, int downgrade = 0,
                                   int action = 0)
  {
    // Labels go in through Put and not through FillFormatBucket, so the repairs made to an
    // editor's bucket do not remove the badly placed fields some tests depend on.
    CFMT_00001& family = Formats(index, action);
    for (auto& label : labels)
      Put(family, std::move(label));
    // The name is fixed because several tests load the same file again after this call. A second
    // call in one test replaces it, so read what is needed first.
    const std::string path = Path("written.dat");
    // EXPECT and not ASSERT, as a function that returns a value cannot use the fatal form. After a
    // failed save the callers' own size checks or at(0) stop the test.
    EXPECT_EQ(SaveTo(path, downgrade), 1);
    return FormatBlocks(path);
  }

  std::vector<std::string> Written(int index, std::unique_ptr<CLabel> label, int downgrade = 0, int action = 0)
  {
    // The vector is filled by push_back because an initializer list copies its elements and a
    // unique_ptr cannot be copied.
    std::vector<std::unique_ptr<CLabel>> labels;
    labels.push_back(std::move(label));
    return Written(index, std::move(labels), downgrade, action);
  }
};

TEST_F(LabelBlockFile, EveryGenerationReadsWhatItWrites)
{
  for (int index = gen::k00001; index <= gen::k00400; ++index) {
    SCOPED_TRACE(index);
    // The field count sets the block size: 69 + 26 * 45 + 5 = 1244 characters before 00330 and 69
    // + 50 * 45 + 5 = 2324 from it on.
    const int fields = index < gen::k00330 ? 26 : 50;
    CFMT_00001& family = Formats(index);
    EXPECT_EQ(family.GetNumberOfLabelFields(), fields);
    Put(family, SampleLabel(5));
    Put(family, SampleLabel(99));
    const std::string path = Path("walk.dat");
    ASSERT_EQ(SaveTo(path), 1);
    const std::vector<std::string> blocks = FormatBlocks(path);
    // From 00400 on the built-in nutrition formats follow.
    ASSERT_EQ(blocks.size(), index == gen::k00400 ? 6u : 2u);
    EXPECT_EQ(blocks[0].size(), 69u + 45u * static_cast<std::size_t>(fields) + 5u);
    EXPECT_EQ(FieldAt(blocks[0], 4), kBlank);

    // What is read has the blank records too, so the expected label is padded to the same count
    // before the comparison. The label rectangle is checked on its own, against the full head
    // width and greatest length.
    const FormatBucket read = LoadAny(path, index);
    ASSERT_EQ(read.count(5), 1u);
    CLabel expected = *SampleLabel(5);
    CFMT_00001::PadFields(expected.m_Fields, fields);
    EXPECT_TRUE(SameLabel(*read.at(5), expected));
    EXPECT_EQ(read.at(5)->m_rcLabel, CRect(0, 0, 597, CLabel::MaxLabelLength()));
  }
}

TEST_F(LabelBlockFile, ABlockOf00320ReadBy00330IsFilledTo50)
{
  // Two logos with 00320's panel numbers and a barcode that shares the number 10. The barcode
  // shows that renumbering goes by usage and not by parameter alone.
  auto label = LabelWith(3, {MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', 10),
                             MakeField(kUsageLogo, 210, 400, 400, 300, '3', 'D', 11),
                             MakeField(kUsageBarcode, 10, 200, 300, 100, '2', 0, 10)});
  ASSERT_EQ(Written(gen::k00320, std::move(label)).at(0).size(), 69u + 26 * 45 + 5);
  const std::string file00320 = Path("written.dat");

  CFMT_00001& family = Formats(gen::k00330);
  ASSERT_EQ(LoadBlocksInto(*m_converter, file00320, 1), CDCUFile::kDiskDone);
  // Loading leaves the 26 fields of the older block as they are; the fill to 50 shows only in the
  // file saved afterwards. Code that reads the bucket after a load must not count on the
  // generation's own field number.
  ASSERT_EQ(family.Formats().at(3)->m_Fields.size(), 26u);
  const std::string path = Path("up.dat");
  ASSERT_EQ(SaveTo(path), 1);
  const std::string block = FormatBlocks(path).at(0);
  EXPECT_EQ(FieldsIn(block), 50u);
  // The panels take 00330's numbers; a barcode of format 10 keeps it.
  EXPECT_EQ(ParameterOf(FieldAt(block, 0)), 100);
  EXPECT_EQ(ParameterOf(FieldAt(block, 1)), 101);
  EXPECT_EQ(ParameterOf(FieldAt(block, 2)), 10);
  // And the editors see the panels as theirs.
  const CLabel& forEditor = *family.GetFormatBucket()->at(3);
  // GetFormatBucket gives the editors' numbers, whatever the file holds: 100 and 101 in the block
  // above come out as the two panel constants.
  EXPECT_EQ(forEditor.m_Fields[0].m_nParameter, kLargePanelLogo);
  EXPECT_EQ(forEditor.m_Fields[1].m_nParameter, kSmallPanelLogo);
  EXPECT_EQ(forEditor.m_Fields[2].m_nParameter, 10);
}

TEST_F(LabelBlockFile, EditorPanelsTakeEachGenerationsNumbers)
{
  struct Case {
    int index;
    int large;
    int small;
  };
  // The generations cover each change of numbering: 253 and 252 at 00001, 10 and 11 from 00002 to
  // 00320, 100 and 101 at 00330, then 253 and 252 again from 00340.
  for (const Case c : {Case{gen::k00001, 253, 252}, Case{gen::k00002, 10, 11}, Case{gen::k00320, 10, 11},
                       Case{gen::k00330, 100, 101}, Case{gen::k00340, 253, 252}, Case{gen::k00400, 253, 252}}) {
    SCOPED_TRACE(c.index);
    FormatBucket editor;
    editor[4] = LabelWith(4, {MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', kLargePanelLogo),
                              MakeField(kUsageLogo, 210, 400, 400, 300, '3', 'D', kSmallPanelLogo)});
    CFMT_00001& family = Formats(c.index);
    // The translation to the generation's numbers must work on the family's copy. If it changed
    // the editor's label, a second save would start from numbers the editor does not know.
    family.FillFormatBucket(&editor);
    // The editor's own label keeps its numbers.
    EXPECT_EQ(editor.at(4)->m_Fields[0].m_nParameter, kLargePanelLogo);
    const std::string path = Path("panels.dat");
    ASSERT_EQ(SaveTo(path), 1);
    const std::string block = FormatBlocks(path).at(0);
    EXPECT_EQ(ParameterOf(FieldAt(block, 0)), c.large);
    EXPECT_EQ(ParameterOf(FieldAt(block, 1)), c.small);
    // Filled up to the generation's fields with blank ones.
    EXPECT_EQ(family.Formats().at(4)->m_Fields.size(), static_cast<std::size_t>(family.GetNumberOfLabelFields()));

    // Loaded again, the editors see their own numbers.
    LoadAny(path, c.index);
    // The cast goes from the loader's base class to the block file family, and gives null if the
    // loader set up some other family; the ASSERT stops before it is used.
    CFMT_00001* loader = dynamic_cast<CFMT_00001*>(m_loader->GetFormatBaseClass());
    ASSERT_NE(loader, nullptr);
    const CLabel& forEditor = *loader->GetFormatBucket()->at(4);
    EXPECT_EQ(forEditor.m_Fields[0].m_nParameter, kLargePanelLogo);
    EXPECT_EQ(forEditor.m_Fields[1].m_nParameter, kSmallPanelLogo);
  }
}

TEST_F(LabelBlockFile, FillRepairsTheEditorsBucketAndCopiesIt)
{
  FormatBucket editor;
  // One field for each outcome: the barcode stays untouched, the box loses its font 200 for font
  // 2, and the last two are removed.
  auto label = LabelWith(8, {MakeField(kUsageBarcode, 10, 200, 300, 100, '2', 'D', 3),
                             MakeField(kUsageBox, 10, 500, 300, 400, '1', 200),
                             MakeField(1, 10, 500, 15, 400), // 5 wide: too small
                             MakeField(1, 700, 500, 800, 400)}); // outside the label
  label->m_Fields[0].m_dwReserved = 42;
  label->m_Fields[0].m_nAttr1 = 9;
  editor[8] = std::move(label);
  editor[9] = nullptr;
  CFMT_00001& family = Formats(gen::k00310);
  Put(family, SampleLabel(8));
  Put(family, SampleLabel(20));
  family.FillFormatBucket(&editor);
  // The repair works in place on the editor's own bucket, so the caller sees four fields become
  // two. Only the copy is then padded to 26, and the blank at index 2 is the first padded one.
  ASSERT_EQ(editor.at(8)->m_Fields.size(), 2u);
  EXPECT_EQ(editor.at(8)->m_Fields[0].m_nFont, 'D') << "a barcode's font is kept";
  EXPECT_EQ(editor.at(8)->m_Fields[1].m_nFont, 2);

  const CLabel& copy = *family.Formats().at(8);
  ASSERT_EQ(copy.m_Fields.size(), 26u);
  // The reserved value 42 is cleared in the copy while the attribute 9 is carried over, so the
  // copy is not a plain assignment of the field.
  EXPECT_EQ(copy.m_Fields[0].m_dwReserved, 0u);
  EXPECT_EQ(copy.m_Fields[0].m_nAttr1, 9);
  EXPECT_EQ(copy.m_Fields[1].m_nFont, 2);
  EXPECT_EQ(copy.m_Fields[2].m_nUsage, 0);
  EXPECT_NE(family.Formats().at(8).get(), editor.at(8).get());
  // Labels of other numbers stay; an empty entry of the editor's adds nothing.
  EXPECT_EQ(family.Formats().count(20), 1u);
  EXPECT_EQ(family.Formats().count(9), 0u);
  // At 00310 the flag stays false even after a fill; the same call at 00400 sets it, as the
  // nutrition test checks.
  EXPECT_FALSE(family.IsBucketFromEditor());
}

TEST_F(LabelBlockFile, OtherScaleSeriesNumberFormatsTheirWay)
{
  struct Case {
    int index;
    int action;
    std::vector<int> numbers;
    std::vector<int> written;
  };
  // The shift for HN to Q starts after 15: 15 stays, 16 becomes 16 + 88 = 104 and 99 becomes 187.
  // The last two cases differ in their limit: 00340 writes up to 103, whereas in 00400 the numbers
  // from 100 on are left to the built-in formats.
  const Case cases[] = {
    // HN to Q series: numbers after 15 move up by 88.
    {gen::k00340, 2, {0, 15, 16, 20}, {0, 15, 104, 108}},
    {gen::k00400, 2, {15, 16, 99}, {15, 104, 187}},
    // Q to HN series: the Q-only formats 16 to 103 stay behind.
    {gen::k00340, 4, {3, 16, 103}, {3}},
    {gen::k00400, 4, {3, 16, 99}, {3}},
    // Same series: as held, below the generation's limit.
    {gen::k00340, 0, {16, 103, 104}, {16, 103}},
    {gen::k00400, 0, {16, 99, 104}, {16, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " action " << c.action);
    FormatBucket editor;
    for (const int number : c.numbers)
      editor[static_cast<WORD>(number)] = SampleLabel(static_cast<BYTE>(number));
    CFMT_00001& family = Formats(c.index, c.action);
    family.FillFormatBucket(&editor); // no built-in formats after an editor's bucket without them
    const std::string path = Path("series.dat");
    ASSERT_EQ(SaveTo(path), 1);
    std::vector<int> written;
    for (const std::string& block : FormatBlocks(path))
      written.push_back(NumberOf(block));
    // The order counts as well as the numbers: blocks are expected in ascending order of format
    // number.
    EXPECT_EQ(written, c.written);
    // The bucket keeps its own numbers.
    for (const int number : c.numbers)
      EXPECT_EQ(family.Formats().at(static_cast<WORD>(number))->m_nNumber, number);
  }
}

TEST_F(LabelBlockFile, HNOutputKeepsLogosLegendsAndBarcodesWithinItsLimits)
{
  // Q to HN (action 4) at 00340: no custom logos, 20 sales messages, 9 barcode formats.
  auto label = LabelWith(2, {MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', 5),
                             MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', kLargePanelLogo),
                             MakeField(kUsageLegend, 10, 400, 200, 300, '1', 'D', 21),
                             MakeField(kUsageLegend, 10, 400, 200, 300, '1', 'D', 20),
                             MakeField(kUsageBarcode, 10, 400, 200, 300, '2', 0, 10),
                             MakeField(kUsageBarcode, 10, 400, 200, 300, '2', 0, 9)});
  // Label 2 is used because action 4 leaves out formats 16 to 103. A custom logo 5 becomes 254,
  // while parameters over a limit become 0: legend 21 goes and 20 stays, barcode 10 goes and 9
  // stays.
  const std::string block = Written(gen::k00340, std::move(label), 0, 4).at(0);
  const std::vector<int> parameters = {254, 253, 0, 20, 0, 9};
  for (std::size_t i = 0; i < parameters.size(); ++i)
    EXPECT_EQ(ParameterOf(FieldAt(block, i)), parameters[i]) << i;

  // A Q-series 00340 file keeps custom logos and the Q limits.
  auto q = LabelWith(2, {MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', 5),
                         MakeField(kUsageBarcode, 10, 400, 200, 300, '2', 0, 15),
                         MakeField(kUsageBarcode, 10, 400, 200, 300, '2', 0, 16)});
  // Without an action the barcode limit is 15 and not 9, so 15 is written and 16 becomes 0, and
  // logo 5 keeps its number.
  const std::string qBlock = Written(gen::k00340, std::move(q)).at(0);
  EXPECT_EQ(ParameterOf(FieldAt(qBlock, 0)), 5);
  EXPECT_EQ(ParameterOf(FieldAt(qBlock, 1)), 15);
  EXPECT_EQ(ParameterOf(FieldAt(qBlock, 2)), 0);
}

TEST_F(LabelBlockFile, SavingDownWritesWhatTheGenerationBelowHolds)
{
  // Thirty fields are more than the 26 of the older generations and fewer than the 50 of the newer
  // ones, so they show whether a save cuts, pads or writes the list as it is.
  std::vector<CField> thirty;
  for (int i = 0; i < 30; ++i)
    thirty.push_back(MakeField(1, 10, 300, 400, 250));
  struct Case {
    const char* what;
    int index;
    int downgrade;
    std::vector<CField> fields;
    std::size_t written;                 // field records
    std::vector<std::pair<std::size_t, int>> parameters; // field, parameter
    std::vector<std::pair<std::size_t, int>> usages;     // field, usage
  };
  // A usage the lower generation lacks is written as 0 in its place and the fields after it do not
  // move: in the first case 29 becomes 0 at index 1. Field counts act in two ways. Short lists are
  // padded to 26 or 50, but a long list is cut only in some generations: 00330 cuts 60 to 50 and
  // its save down cuts 30 to 26, while 00003 writes all 30 and 00400 all 60.
  const Case cases[] = {
    {"00001 has no usage after 28", gen::k00002, 1,
     {MakeField(28, 10, 300, 400, 250), MakeField(29, 10, 300, 400, 250)}, 26, {}, {{0, 28}, {1, 0}}},
    {"00330 down to 26 fields and 00320's panels", gen::k00330, 1,
     [&] {
       // Changes a copy, since the 00003 case further down needs the thirty plain fields.
       std::vector<CField> f = thirty;
       f[0] = MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', 100);
       f[1] = MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', 101);
       return f;
     }(),
     26, {{0, 10}, {1, 11}}, {}},
    {"00340 down: 00330's panels", gen::k00340, 1,
     {MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', kLargePanelLogo),
      MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', kSmallPanelLogo)},
     50, {{0, 100}, {1, 101}}, {}},
    {"00350 down: 00340 keeps 253 and 252", gen::k00350, 1,
     {MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', kLargePanelLogo),
      MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', kSmallPanelLogo)},
     50, {{0, 253}, {1, 252}}, {}},
    {"00350 keeps its panels", gen::k00350, 0,
     {MakeField(kUsageLogo, 10, 400, 200, 300, '3', 'D', kLargePanelLogo)}, 50, {{0, 253}}, {}},
    {"00400 down: no text4", gen::k00400, 1,
     {MakeField(kUsageText4, 10, 300, 400, 250), MakeField(1, 10, 300, 400, 250)}, 50, {}, {{0, 0}, {1, 1}}},
    {"a database generation's block file keeps text4", gen::kP4000, 1, {MakeField(kUsageText4, 10, 300, 400, 250)},
     50, {}, {{0, kUsageText4}}},
    {"00003 writes every field", gen::k00003, 0, thirty, 30, {}, {{29, 1}}},
    {"00330 writes 50 at most", gen::k00330, 0, std::vector<CField>(60, MakeField(1, 10, 300, 400, 250)), 50, {}, {}},
    {"00400 writes every field", gen::k00400, 0, std::vector<CField>(60, MakeField(1, 10, 300, 400, 250)), 60, {},
     {{59, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Label 7 lies below 100, so it is the first block even where the built-in nutrition formats
    // follow it.
    const std::vector<std::string> blocks = Written(c.index, LabelWith(7, c.fields), c.downgrade);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(NumberOf(blocks[0]), 7);
    EXPECT_EQ(FieldsIn(blocks[0]), c.written);
    for (const auto& [field, parameter] : c.parameters)
      EXPECT_EQ(ParameterOf(FieldAt(blocks[0], field)), parameter) << field;
    for (const auto& [field, usage] : c.usages)
      EXPECT_EQ(UsageOf(FieldAt(blocks[0], field)), usage) << field;
  }
  // 00002 writes formats up to 103 in its own files, up to 99 in 00001's.
  std::vector<std::unique_ptr<CLabel>> labels;
  labels.push_back(SampleLabel(99));
  labels.push_back(SampleLabel(100));
  EXPECT_EQ(Written(gen::k00002, std::move(labels), 0).size(), 2u);
  // A vector that was moved from is valid but its content is not specified; clear brings it back
  // to a known empty state before it is filled again.
  labels.clear();
  labels.push_back(SampleLabel(99));
  labels.push_back(SampleLabel(100));
  EXPECT_EQ(Written(gen::k00002, std::move(labels), 1).size(), 1u);
}

TEST_F(LabelBlockFile, BuiltInNutritionFormatsFollowAFilesFormats)
{
  struct Case {
    const char* what;
    int index;
    int downgrade;
    bool older;
  };
  // The last value says which set of built-in formats is expected, and it follows the generation
  // written and not the one held: 00400 saved down to 00350 gets the older set, and P4000 saved
  // down to 00400 the newer one.
  for (const Case c : {Case{"00400", gen::k00400, 0, false}, Case{"00400 down to 00350", gen::k00400, 1, true},
                       Case{"P4000 down to 00400", gen::kP4000, 1, false}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<CLabel>> labels;
    labels.push_back(SampleLabel(1));
    labels.push_back(SampleLabel(101)); // the file's own 101 goes: the built-in takes its place
    const std::vector<std::string> blocks = Written(c.index, std::move(labels), c.downgrade);
    ASSERT_EQ(blocks.size(), 5u);
    std::vector<int> numbers;
    for (const std::string& block : blocks)
      numbers.push_back(NumberOf(block));
    EXPECT_EQ(numbers, (std::vector<int>{1, 100, 101, 102, 103}));
    // The header parts add up to 9 + 10 + 30 + 10 + 10 = 69. The description is 29 characters and
    // a NUL, added as a separate string because a NUL inside the literal would end it there.
    EXPECT_EQ(blocks[1].substr(0, 69), "100000000" "0000000000" "This is Nutri Format 100     " + std::string(1, '\0') +
                                         "0000000000" "0000000000");
    EXPECT_EQ(FieldAt(blocks[1], 0), "021000051" "00007008300049500040" "068253" "0000000000");
    // Both sets place this field alike, at left 177, top 741, right 438, bottom 713. They differ
    // in how they name its content: the older one has usage 51 with parameter 0, the newer one
    // usage 73 with parameter 29.
    EXPECT_EQ(FieldAt(blocks[1], 1), c.older ? "051000049" "00177007410043800713" "055000" "0000000000"
                                             : "073000049" "00177007410043800713" "055029" "0000000000");
    EXPECT_EQ(FieldAt(blocks[1], 2), c.older ? "052000049" "00300007070043800677" "055000" "0000000000"
                                             : "073000049" "00300007070043800677" "055030" "0000000000");
    // Entries after the last nutrient field are zero, font too.
    EXPECT_EQ(FieldAt(blocks[1], 23), std::string(45, '0'));
    EXPECT_EQ(FieldsIn(blocks[1]), 50u);
    EXPECT_EQ(blocks[3].substr(3, 3), "002");
  }

  // Formats the designer made come alone, and none from 100 on; a set the
  // designer opened from a file with the built-in formats gets them back
  // (whatever it holds under their numbers).
  struct EditorCase {
    std::vector<BYTE> numbers;
    std::vector<int> written;
  };
  // The set {1, 104} holds none of the numbers 100 to 103, so only format 1 is written. In the
  // second, one entry under a built-in number, 101, is enough to bring all four back.
  for (const EditorCase& c : {EditorCase{{1, 104}, {1}}, EditorCase{{1, 101}, {1, 100, 101, 102, 103}}}) {
    SCOPED_TRACE(c.numbers.back());
    FormatBucket editor;
    for (const BYTE number : c.numbers)
      editor[number] = SampleLabel(number);
    CFMT_00001& family = Formats(gen::k00400);
    family.FillFormatBucket(&editor);
    EXPECT_TRUE(family.IsBucketFromEditor());
    const std::string path = Path("designer.dat");
    ASSERT_EQ(SaveTo(path), 1);
    std::vector<int> numbers;
    for (const std::string& block : FormatBlocks(path))
      numbers.push_back(NumberOf(block));
    EXPECT_EQ(numbers, c.written);
  }
}

TEST_F(LabelBlockFile, TheBuiltInFormatsLieInsideTheirLabels)
{
  for (const bool older : {false, true}) {
    for (const FORMAT_RECORD& format : labelfmt::NutritionFormats(older)) {
      SCOPED_TRACE(testing::Message() << int(format.number) << (older ? " older" : ""));
      CLabel label;
      // The rotation has to be set before SetLabelRect, which swaps width and length for rotation
      // 1. Set afterwards, the fields would be checked against the wrong area.
      label.m_nRotation = format.rotation;
      label.SetLabelRect(597, CLabel::MaxLabelLength());
      int used = 0;
      for (const FORMAT_FIELD& entry : format.fields) {
        if (entry.usage == 0)
          continue;
        ++used;
        CField field = labelfmt::FieldFrom(entry, false);
        const CRect before = field.m_rcField;
        // Both checks take the rectangle by pointer and the first can clip it, so a true result
        // alone proves little. The comparison with the rectangle from before shows that nothing
        // had to be moved or cut.
        EXPECT_TRUE(lFieldWithinBounds(label.m_rcLabel, &field.m_rcField));
        EXPECT_TRUE(RectWithinMin(field.m_nUsage, &field.m_rcField));
        EXPECT_EQ(field.m_rcField, before);
      }
      // Formats 100 and 102 use 23 entries and 101 and 103 use 24. That is why entry 23 of format
      // 100 is the first all-zero record in the test above.
      EXPECT_EQ(used, format.number % 2 == 0 ? 23 : 24);
    }
  }
}

TEST_F(LabelBlockFile, FieldsAFilePlacesBadlyKeepTheirPlaceEmpty)
{
  // Against a width of 597, the second field starts beyond the edge at 700, the third is 15 - 10 =
  // 5 units wide, and the fourth runs from 500 to 900 and is cut at 597.
  auto label = LabelWith(6, {MakeField(1, 10, 300, 400, 250), MakeField(1, 700, 300, 800, 250),
                             MakeField(1, 10, 300, 15, 250), MakeField(1, 500, 300, 900, 250)});
  label->m_nWidth = 900;
  ASSERT_EQ(Written(gen::k00310, std::move(label)).size(), 1u);
  const FormatBucket read = LoadAny(Path("written.dat"), gen::k00310);
  const CLabel& got = *read.at(6);
  EXPECT_EQ(got.m_nWidth, 597u) << "no wider than the head";
  // A load blanks a bad field where the repair of an editor's bucket removes it. The count stays
  // 26 and the good field at index 3 keeps its index.
  ASSERT_EQ(got.m_Fields.size(), 26u);
  EXPECT_EQ(got.m_Fields[0].m_nUsage, 1);
  EXPECT_EQ(got.m_Fields[1].m_nUsage, 0) << "wholly outside";
  EXPECT_EQ(got.m_Fields[2].m_nUsage, 0) << "too small";
  EXPECT_EQ(got.m_Fields[3].m_nUsage, 1) << "partly outside: clipped";
  EXPECT_EQ(got.m_Fields[3].m_rcField.right, 597);
}

TEST_F(LabelBlockFile, AWidthIsReadAsWrittenUpToTheHeads)
{
  // The built-in nutrition formats carry none (0).
  struct Case {
    DWORD written;
    DWORD read;
  };
  // Only a width above 597 is changed. A 0 must come back as 0 and must not be replaced by the
  // head's width.
  for (const Case c : {Case{0, 0}, Case{300, 300}, Case{597, 597}, Case{900, 597}}) {
    SCOPED_TRACE(c.written);
    auto label = LabelWith(6, {MakeField(1, 10, 300, 400, 250)});
    label->m_nWidth = c.written;
    ASSERT_EQ(Written(gen::k00350, std::move(label)).size(), 1u);
    EXPECT_EQ(LoadAny(Path("written.dat"), gen::k00350).at(6)->m_nWidth, c.read);
  }
}

TEST_F(LabelBlockFile, BlocksAreReadNoFurtherThanTheyHold)
{
  CFMT_00001& family = Formats(gen::k00330);
  // The width of ten nines is more than a 32-bit DWORD can hold (4294967295) and must still come
  // out as 597. The description is filled with NULs to its 30 characters, so the header has
  // exactly 69.
  const std::string header = "004000000" "9999999999" + std::string("Kept") + std::string(26, '\0') +
                             "0000000005" "0000000006";
  std::string field = "001000049" "00010003000040000250" "068000" "0000000033";
  struct Case {
    const char* what;
    std::string data;
    bool taken;
    std::size_t fields;
  };
  // Only whole records of 45 count: the 20 characters of a cut field and the 5 end digits are both
  // left over and ignored. A header of 68 characters is one short and the block is refused.
  const Case cases[] = {
    {"header only", header, true, 0},
    {"a field and part of another", header + field + field.substr(0, 20), true, 1},
    {"two fields and the end digits", header + field + field + "00000", true, 2},
    {"shorter than a header", header.substr(0, 68), false, 0},
    {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    family.Formats().clear();
    // Label 4 is held beforehand under the number the data carries, so a refused block can be seen
    // to leave it unchanged and an accepted one to replace its values.
    Put(family, SampleLabel(4));
    std::string data = c.data;
    const bool taken = family.LoadQSeriesFormats(reinterpret_cast<const BYTE*>(data.data()), data.size(), false);
    EXPECT_EQ(taken, c.taken);
    const CLabel& held = *family.Formats().at(4);
    if (!c.taken) {
      EXPECT_TRUE(SameLabel(held, *SampleLabel(4)));
      continue;
    }
    EXPECT_EQ(held.m_strDescription, "Kept");
    EXPECT_EQ(held.m_nWidth, 597u);
    EXPECT_EQ(held.m_dwHeaderValue2, 6u);
    // LoadQSeriesFormats adds no blank fields: 0, 1 or 2 are held here although 00330 has 50.
    ASSERT_EQ(held.m_Fields.size(), c.fields);
    if (c.fields > 0) {
      EXPECT_EQ(held.m_Fields[0].m_dwReserved, 33u);
    }
  }
}

TEST_F(LabelBlockFile, ADamagedBlockRefusesTheFileAndChangesNothing)
{
  // A label file whose second block is cut short.
  TestCodec writer;
  writer.SetFileType('F');
  writer.SetProdName("Veldra Q");
  writer.SetHeaderParams('F', 0, gen::k00320);
  writer.writer = [](TestCodec& out) {
    out.OpenBlock('B');
    // This first block is a complete header of 69 characters without fields, so the refusal comes
    // from the second one, whose 7 characters are too few for a header.
    out.SendString(std::string("001000000") + "0000000597" + "One" + std::string(27, ' ') + "0000000000" +
                   "0000000000");
    out.OpenBlock('B');
    out.SendString("0020000");
  };
  const std::string path = Path("damaged.dat");
  ASSERT_EQ(Save(writer, path), CDCUFile::kDiskDone);

  CFMT_00001& family = Formats(gen::k00320);
  Put(family, SampleLabel(9));
  // The label held before the load must still be there unchanged after the refusal, even though
  // the file's first block was good.
  EXPECT_EQ(LoadBlocksInto(*m_converter, path, 0), CDCUFile::kRejected);
  ASSERT_EQ(family.Formats().count(9), 1u);
  EXPECT_TRUE(SameLabel(*family.Formats().at(9), *SampleLabel(9)));

  // A label file holds label formats only: another family's block is damage.
  writer.writer = [](TestCodec& out) {
    out.OpenBlock('5'); // a store name, which the system family would take
    out.SendString("000Corner shop");
  };
  const std::string foreign = Path("foreign.dat");
  ASSERT_EQ(Save(writer, foreign), CDCUFile::kDiskDone);
  Formats(gen::k00320);
  EXPECT_EQ(LoadBlocksInto(*m_converter, foreign, 0), CDCUFile::kRejected);
}

TEST_F(LabelBlockFile, ASaveThatCannotBeMadeSaysSoAndLeavesTheFile)
{
  const std::string path = Path("kept.dat");
  WriteAll(path, "the file that was there");
  CFMT_00001& family = Formats(gen::k00400);
  auto label = SampleLabel(3);
  // The hex escape ends at the n because that is not a hex digit. A letter from a to f in its
  // place would be read as part of the escape.
  label->m_strDescription = std::string("Bad\x02name");
  Put(family, std::move(label));
  EXPECT_EQ(SaveTo(path), 0);
  EXPECT_EQ(m_converter->GetError(), DCUERR_NOT_VALID_FILE);
  EXPECT_EQ(ReadAll(path), "the file that was there");
  // One entry in the folder means the failed save left no second file beside the old one.
  EXPECT_EQ(Entries().size(), 1u);

  // A folder that does not exist.
  Formats(gen::k00400);
  EXPECT_EQ(SaveTo(Path("missing/labels.dat")), 0);
}

} // namespace
