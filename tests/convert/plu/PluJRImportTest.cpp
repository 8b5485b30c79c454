// The JR8845 and JR5573 PLU imports: their mappings and text conversions, the
// record imports across the generations, and the two fixture files read
// through the block codec.
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluItem.h"
#include "convert/plu/PluJRImport.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/file/File.h"
#include "platform/settings/Profile.h"
#include "tests/convert/plu/PluTestSupport.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace plu;

namespace {

constexpr WORD kWeighed = kJRWeighed;
// Each control character is held as a std::string, so that the + chains below start from a string
// operand and never add a char to a literal's pointer.
const std::string kSI(1, kJRSI), kSO(1, kJRSO), kBEL(1, kJRBel);

// Bytes in a heap block of exactly their size: a read past them trips the
// address sanitizer.
std::vector<BYTE> Exact(const std::string& text)
{
  // The iterator pair does not convert to BYTE, so these braces pick the range constructor and not
  // a two-element list. Embedded NULs are copied like other characters, and an empty text gives a
  // size of 0 with a data() that may be null.
  return {text.begin(), text.end()};
}

using FieldList = std::initializer_list<std::pair<std::size_t, std::string>>;

// A record block of size digits '0', the fields written over them.
std::string Record(std::size_t size, FieldList fields)
{
  // The filler is the digit '0' and not a NUL or a blank, so a numeric field that a test does not
  // set still reads as zero.
  std::string block(size, '0');
  // Fields are written in list order, so a later one overwrites an earlier one where they overlap.
  // A field must end inside the block: replace() would lengthen the string for one that runs past
  // the end, and the block would no longer have the size the test asked for.
  for (const auto& [at, text] : fields)
    block.replace(at, text.size(), text);
  return block;
}

// The flags field of a JR8845 block.
std::string Flags(WORD flags)
{
  // The field holds the flags as decimal text, not hex: 0x0D98 is 3480 and gives "3480", 0x0040
  // gives "0064". The value must stay at or below 9999, because with a fifth digit the unsigned
  // padding count would wrap.
  std::string text = std::to_string(flags);
  return std::string(4 - text.size(), '0') + text;
}

// A nutrition part: "Per 100g" and "4" padded with BEL, format digit 0, order
// digit 1, then the values (calories 250, fat calories 90, six amount and
// percentage pairs, sugars, protein and the four percentages).
const std::string kNutrition = std::string("Per 100g") + std::string(12, kJRBel) + "4" + std::string(9, kJRBel) +
                               "01" + "0250" + "0090" + "0010015" + "0003016" + "0020007" + "0300013" +
                               "0040013" + "0002008" + "0012" + "0005" + "002" + "004" + "006" + "008";
// These are the values of kNutrition in the order of NUTRI_DETAILS::Values. The part has calories
// before fat calories, while the array has fat calories at index 0 and calories at index 1; from
// index 2 on, both run in the same order.
constexpr WORD kNutritionValues[20] = {90, 250, 10, 15, 3, 16, 20, 7, 300, 13, 40, 13, 2, 8, 12, 5, 2, 4, 6, 8};

// One text with every separator in it. The part between the two SI is the short text, everything
// up to the first SO without its SI is the long text "abApples Cox", each SO starts a further
// text, and BEL starts the nutrition part. The \x10 in "Grown in\x10Kent" has to come out as a
// space.
const std::string kPendingText = "ab" + kSI + "Apples" + kSI + " Cox" + kSO + "Grown in\x10Kent" + kSO +
                                 "Keep cool" + kBEL + kNutrition;

// The version decides the block layout, and pending is the text gathered from the text blocks
// before the record. The copy lives until the import has returned, so the importer may read it but
// the item must not point into it.
bool Import8845(const std::string& block, UINT version, const std::string& pending, CPLUItem& item)
{
  const std::vector<BYTE> exact = Exact(block);
  return ImportJR8845Record(exact.data(), exact.size(), version, pending, item);
}

// Unlike the JR8845 form this takes no block version: the importer knows a single layout.
bool Import5573(const std::string& block, const std::string& pending, CPLUItem& item)
{
  const std::vector<BYTE> exact = Exact(block);
  return ImportJR5573Record(exact.data(), exact.size(), pending, item);
}

// The settings are cleared on both sides of each test, because an article number goes through the
// barcode templates in the profile. A template left by one test would change the BarcodeNumber
// another one expects.
class JRImport : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
};

} // namespace

// ---- Mappings ----------------------------------------------------------------

TEST(JRMappings, DatesStatusTripAndNetWeight)
{
  // The offset is in tenths and is rounded to the nearest whole, halves upward: (1235 + 5) / 10 is
  // 124, while 1234 gives 123. 5 becomes 1 and not 0, and the highest four-digit value, 9999,
  // gives 1000.
  EXPECT_EQ(JR8845DateOffsetToVeldra(1234), 123);
  EXPECT_EQ(JR8845DateOffsetToVeldra(1235), 124);
  EXPECT_EQ(JR8845DateOffsetToVeldra(5), 1);
  EXPECT_EQ(JR8845DateOffsetToVeldra(9999), 1000);
  // Codes 0 to 2 move up by one, as 0 means "no date" on the target side; codes from 3 on have no
  // counterpart and give 0.
  const BYTE dateTypes[] = {1, 2, 3, 0, 0, 0};
  for (BYTE code = 0; code < 6; ++code)
    EXPECT_EQ(JR8845DateTypeToVeldra(code), dateTypes[code]) << int(code);

  // The weighed bit wins over the price base bit: 0x0040 alone gives 2, but 0x00C0, with both set,
  // gives 0.
  EXPECT_EQ(JR8845StatusToVeldra(0x0000), 1);
  EXPECT_EQ(JR8845StatusToVeldra(0x0040), 2);
  EXPECT_EQ(JR8845StatusToVeldra(0x00C0), 0);

  // Bit 0x0080 makes the trip a weight and 0x0010 picks its divisor: 360 / 18 is 20, 360 / 4 is
  // 90. Without the weighed bit the quantity is taken and 0x0010 has no effect. Type 4 takes the
  // quantity even for a weighed item, so its column is 7 where type 1 has 20 or 90.
  const struct {
    WORD flags;
    DWORD weight, quantity;
    DWORD older;     // up to 00310
    DWORD byType[2]; // 00320 on, promotion types 1 and 4
  } trips[] = {
    {0x0090, 360, 7, 20, {20, 7}},
    {0x0080, 360, 7, 90, {90, 7}},
    {0x0010, 360, 7, 7, {7, 7}},
    {0x0000, 360, 0x1FFFF, 0xFFFF, {0x1FFFF, 0x1FFFF}}, // the older form keeps 16 bits
  };
  for (const auto& t : trips) {
    SCOPED_TRACE(t.flags);
    // The form without a promotion type is the one with the 16-bit result; passing a type selects
    // the full 32 bits.
    EXPECT_EQ(JR8845TripValueToVeldra(t.flags, t.weight, t.quantity), t.older);
    EXPECT_EQ(JR8845TripValueToVeldra(t.flags, t.weight, t.quantity, 1), t.byType[0]);
    EXPECT_EQ(JR8845TripValueToVeldra(t.flags, t.weight, t.quantity, 4), t.byType[1]);
  }

  // The divisors are those of the trip weight: 500 / 4 is 125 and, with 0x0010, 540 / 18 is 30. A
  // weighed item, a non-zero third argument or a weight of 0 leaves no net weight.
  EXPECT_EQ(JR8845WeightBreak2ToVeldraNet(0x0000, 500, 0), 125);
  EXPECT_EQ(JR8845WeightBreak2ToVeldraNet(0x0010, 540, 0), 30);
  EXPECT_EQ(JR8845WeightBreak2ToVeldraNet(kWeighed, 500, 0), 0);
  EXPECT_EQ(JR8845WeightBreak2ToVeldraNet(0x0000, 500, 1), 0);
  EXPECT_EQ(JR8845WeightBreak2ToVeldraNet(0x0000, 0, 0), 0);

  // The JR5573 status is a plain code, not a set of bits: 2 stays 2 and 3 becomes 0. The record
  // tests below add that 1 stays 1 and 5 becomes 0.
  EXPECT_EQ(JR5573StatusToVeldra(2), 2);
  EXPECT_EQ(JR5573StatusToVeldra(3), 0);
}

TEST(JRMappings, PromotionTypeBySelectorAndGeneration)
{
  // Selectors 0 to 7 with the promotion on.
  const struct {
    // The table has two steps. Selector 5 gains type 2 with 00002, and selectors 1 to 4 gain
    // theirs with 00320; until then they give 0. Selectors 6 and 7 have no type in any of these
    // generations.
    int generation;
    BYTE types[8];
  } cases[] = {
    {gen::k00001, {1, 0, 0, 0, 0, 0, 0, 0}},
    {gen::k00002, {1, 0, 0, 0, 0, 2, 0, 0}},
    {gen::k00310, {1, 0, 0, 0, 0, 2, 0, 0}},
    {gen::k00320, {1, 5, 4, 3, 1, 2, 0, 0}},
    {gen::k00400, {1, 5, 4, 3, 1, 2, 0, 0}},
  };
  for (const auto& c : cases)
    for (BYTE selector = 0; selector < 8; ++selector) {
      EXPECT_EQ(JR8845PromoToVeldra(selector, kJRPromotionOn, c.generation), c.types[selector])
        << c.generation << " " << int(selector);
      // The selector counts only while the promotion flag is set; without it even selector 0,
      // which is type 1 everywhere, must give 0.
      EXPECT_EQ(JR8845PromoToVeldra(selector, 0x0000, c.generation), 0);
    }
}

TEST_F(JRImport, ArticleNumberThroughTheOlderTemplates)
{
  // The default template takes the article as it stands.
  EXPECT_EQ(JR8845ArticleNumberToVeldra("0000000123456", 1, true), 123456u);
  // The last argument stands for the 00001 rules: the same thirteen digits are kept in full here
  // and give 0 below, where it is true.
  EXPECT_EQ(JR8845ArticleNumberToVeldra("1234567890123", 1, false), 1234567890123u);
  // 00001 keeps no article number of more than six digits.
  EXPECT_EQ(JR8845ArticleNumberToVeldra("1234567890123", 1, true), 0u);
  EXPECT_EQ(JR8845ArticleNumberToVeldra("", 1, true), 0u);

  // An 'A' takes the article's digit at its place and a '0' puts a zero there, so seven A and six
  // zeros turn 1234567890123 into 1234567000000. The entry belongs to template 3 alone, and
  // template 1 still passes the number through.
  ASSERT_TRUE(WriteProfileString("Barcode Templates", "Template 3", "AAAAAAA000000"));
  EXPECT_EQ(JR8845ArticleNumberToVeldra("1234567890123", 3, false), 1234567000000u);
  EXPECT_EQ(JR8845ArticleNumberToVeldra("1234567890123", 1, false), 1234567890123u);
}

// ---- Texts ---------------------------------------------------------------------

TEST(JRTexts, ShortLongFurtherTextsAndNutritionPart)
{
  // Text 0 comes from between the SI pair, or, when there is no SI at all, from the whole text cut
  // to 16 characters: "Twenty characters " ends up as "Twenty character". A single SI gives an
  // empty text 0, not the fallback. Texts 1 to 3 are the first three parts between SO; a fourth is
  // dropped, though its letters still show in a text 0 built from the whole text.
  const struct {
    const char* name;
    std::string pending;
    std::array<std::string, 4> texts;
    std::string nutrition;
  } cases[] = {
    {"all parts", kPendingText, {"Apples", "abApples Cox", "Grown in Kent", "Keep cool"}, kNutrition},
    {"no SI: text 0 from the whole text, past its SO", "Twenty characters " + kSO + "two",
     {"Twenty character", "Twenty characters ", "two", ""}, ""},
    {"one SI only", "ab" + kSI + "cd", {"", "abcd", "", ""}, ""},
    {"empty short text", kSI + kSI + "long", {"", "long", "", ""}, ""},
    {"printer commands left out of text 0", "\x1b" "B\x05Net\x80" "1" + kSO + "x",
     {"Net 1x", "\x1b" "B\x05Net 1", "x", ""}, ""},
    {"more texts than four", "a" + kSO + "b" + kSO + "c" + kSO + "d", {"abcd", "a", "b", "c"}, ""},
    {"nutrition part only", kBEL + "123", {"", "", "", ""}, "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<std::string, 4> texts;
    // The return value is what follows the BEL, while the texts go out through the array. The
    // array is new for each case, so a text the call leaves alone compares as "".
    EXPECT_EQ(JR8845ConvertSpecialTextChars(c.pending, texts), c.nutrition);
    EXPECT_EQ(texts, c.texts);
  }
}

TEST(JRTexts, OnlyTheFirst1500CharactersCount)
{
  // The cut to 1500 characters comes before the search for BEL. With 1550 characters in front of
  // it the BEL lies behind the cut, so the nutrition part is lost and not merely moved.
  const std::string pending = std::string(1550, 'x') + kBEL + kNutrition;
  std::array<std::string, 4> texts;
  EXPECT_EQ(JR8845ConvertSpecialTextChars(pending, texts), "");
  EXPECT_EQ(texts[1], std::string(1500, 'x'));
  EXPECT_EQ(JR8845ConvertSpecialTextChars(pending), std::string(1500, 'x'));
}

TEST(JRTexts, FirstGenerationFormAndHelpers)
{
  // Without the array argument the function returns one text: all up to the first SO, with the SI
  // characters taken out and the short text left in its place.
  EXPECT_EQ(JR8845ConvertSpecialTextChars("ab" + kSI + "Name" + kSI + " rest" + kSO + "second"), "abName rest");
  EXPECT_EQ(JR8845ConvertSpecialTextChars(kPendingText), "abApples Cox");
  // The literals are split because a hex escape takes every hex digit that follows: "\x80b" would
  // be a single, too large character. Characters from 0x80 up and control characters such as 0x10
  // become spaces, so the length does not change.
  EXPECT_EQ(ReplaceBadJRChars("a\x80" "b\x10" "c\xFF"), "a b c ");
  // Here characters are removed and not replaced: ESC goes together with the character after it,
  // 0x05 and 0x80 go alone, and 0x7F stays. The ESC at the very end has no character after it and
  // must not cause a read past the string.
  EXPECT_EQ(AsciiStringToDisplay("A\x1b" "BC\x7F\x80" "D\x05\x1b"), "AC\x7F" "D");
  // Only the SI characters go; the SO has to survive, since it still separates the texts.
  EXPECT_EQ(StripTextViewers(kSI + "a" + kSI + "b" + kSO), "ab" + kSO);

  // The second argument limits the range: the BEL at index 1 becomes a NUL, the one at index 3
  // lies outside the three characters and stays. The comparison names a length of 4 because the
  // result has a NUL in its middle.
  char buffer[] = "a\ab\a";
  RemoveNutriChars(buffer, 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("a\0b\a", 4));
}

TEST(JRTexts, TextBlocksAppendToThePendingText)
{
  // A text can be spread over several blocks, so each call appends and never replaces. The length
  // argument decides how much is taken, 3 of "Apples" giving "App", and no terminator is expected.
  std::string pending;
  const std::vector<BYTE> a = Exact("Apples");
  AppendJR8845Text(a.data(), a.size(), pending);
  AppendJR8845Text(a.data(), 3, pending);
  EXPECT_EQ(pending, "ApplesApp");

  pending.clear();
  const std::vector<BYTE> b = Exact("000042Golden");
  AppendJR5573Text(b.data(), b.size(), pending);
  AppendJR5573Text(b.data(), 6, pending); // nothing after the six unused characters
  // The length 11 is spelled out because the literal has a NUL inside. After the six skipped
  // characters the text ends at that NUL, so "ab" is appended and "cd" is not.
  const std::vector<BYTE> withNul = Exact(std::string("123456ab\0cd", 11));
  AppendJR5573Text(withNul.data(), withNul.size(), pending);
  // A null block adds nothing, whatever length comes with it.
  AppendJR8845Text(nullptr, 5, pending);
  EXPECT_EQ(pending, "Goldenab");
}

TEST(JRTexts, NutritionPartWholeAndShort)
{
  // The BEL padding is trimmed from both strings. Format digit 0 is stored as 1 and order digit 1
  // as 0, so neither is copied as it stands.
  NUTRI_DETAILS whole{};
  LoadJR8845NutriToVeldra(kNutrition, whole);
  EXPECT_STREQ(whole.ServingSize, "Per 100g");
  EXPECT_STREQ(whole.ServingsPerContainer, "4");
  EXPECT_EQ(whole.Format, 1);
  EXPECT_EQ(whole.Order, 0);
  for (std::size_t i = 0; i < 20; ++i)
    EXPECT_EQ(whole.Values[i], kNutritionValues[i]) << kNutriValueNames[i];

  // Shorter parts, each in a block of exactly its size: what is there is
  // read, a field cut short stays 0.
  const struct {
    // The lengths sit on the field edges: serving size 0 to 19, servings 20 to 29, format digit at
    // 30, order digit at 31, calories 32 to 35, and the last percentage 99 to 101. So 35 leaves
    // calories at 0 and 36 reads 250, and likewise 101 and 102 for the last value. The strings
    // differ from the numbers: a cut one keeps what is there, as in "Per 1".
    std::size_t length;
    const char* servingSize;
    const char* servings;
    BYTE format;
    WORD calories;
    WORD iron;
  } cases[] = {
    {0, "", "", 0, 0, 0},
    {5, "Per 1", "", 0, 0, 0},
    {24, "Per 100g", "4", 0, 0, 0},
    {31, "Per 100g", "4", 1, 0, 0},
    {35, "Per 100g", "4", 1, 0, 0},
    {36, "Per 100g", "4", 1, 250, 0},
    {101, "Per 100g", "4", 1, 250, 0},
    {102, "Per 100g", "4", 1, 250, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // The view has no terminator behind it, so a loader that treated the part as a C string would
    // run off the end of the vector.
    const std::vector<char> exact(kNutrition.begin(), kNutrition.begin() + static_cast<std::ptrdiff_t>(c.length));
    NUTRI_DETAILS n{};
    n.Values[5] = 77; // everything is written
    LoadJR8845NutriToVeldra(std::string_view(exact.data(), exact.size()), n);
    EXPECT_STREQ(n.ServingSize, c.servingSize);
    EXPECT_STREQ(n.ServingsPerContainer, c.servings);
    EXPECT_EQ(n.Format, c.format);
    EXPECT_EQ(n.Values[1], c.calories);
    EXPECT_EQ(n.Values[19], c.iron);
    // Values[5] is the percentage of the second pair. 40 characters lie before the pairs and each
    // takes 4 + 3, so it ends at 40 + 2 * 7 = 54. Shorter parts must turn the 77 set above into 0.
    EXPECT_EQ(n.Values[5], c.length >= 54 ? 16 : 0);
  }
}

// ---- JR8845 records --------------------------------------------------------------

namespace {

// Weighed with the divisor 18, barcode, promotion, nutrition and a
// conditional promotion message.
constexpr WORD kSampleFlags = 0x0D98;

// The block is a complete 112-character record whose flags take the last four characters, 108 to
// 111. Fields in more replace the defaults, and a larger size adds '0' characters behind them.
std::string SampleJR8845(FieldList more = {}, std::size_t size = 112)
{
  std::string block = Record(size, {{0, "2"},
                                    {1, "000123"},
                                    {7, "0"},
                                    {8, "0035"},
                                    {12, "2"},
                                    {13, "1234"},
                                    {17, "0000000123456"},
                                    {30, "000199"},
                                    {36, "000150"},
                                    {42, "000140"},
                                    {48, "0000360"},
                                    {55, "0000540"},
                                    {62, "04"},
                                    {64, "05"},
                                    {66, "03"},
                                    {68, "1"},
                                    {69, "2"},
                                    {72, "02"},
                                    {76, "07"},
                                    {78, "0000400"},
                                    {85, "07"},
                                    {87, "1"},
                                    {88, "04"},
                                    {90, "05"},
                                    {92, "2"},
                                    {94, "0"},
                                    {95, "09"},
                                    {106, "06"},
                                    {108, Flags(kSampleFlags)}});
  // The overrides go in after the defaults, so a test names just the fields it changes and can set
  // the flags again.
  for (const auto& [at, text] : more)
    block.replace(at, text.size(), text);
  return block;
}

} // namespace

TEST_F(JRImport, JR8845RecordInEachGeneration)
{
  // These columns depend on the generation; what is the same in all of them is checked directly in
  // the loop. 00001 has the record code and department but not the fields added in 00002. The
  // promotion number arrives with 00003, the second promotion price and trigger with 00340 (540 /
  // 18 = 30), and 00400 sets NutriPanel in place of NutriPresent.
  const struct {
    int generation;
    BYTE tax2, group, promotionMessage, conditional, nutriPresent, nutriPanel, promotionNumber;
    WORD recordCode;
    BYTE department;
    LONG promotionPrice2;
    DWORD promotionTrigger2;
    const char* text0;
    WORD calories;
  } cases[] = {
    {gen::k00001, 0, 0, 0, 0, 0, 0, 0, 4, 2, 0, 0, "abApples Cox", 0},
    {gen::k00002, 2, 5, 9, 1, 1, 0, 0, 0, 0, 0, 0, "Apples", 250},
    {gen::k00003, 2, 5, 9, 1, 1, 0, 6, 0, 0, 0, 0, "Apples", 250},
    {gen::k00006, 2, 5, 9, 1, 1, 0, 6, 0, 0, 0, 0, "Apples", 250},
    {gen::k00320, 2, 5, 9, 1, 1, 0, 6, 0, 0, 0, 0, "Apples", 250},
    {gen::k00340, 2, 5, 9, 1, 1, 0, 6, 0, 0, 140, 30, "Apples", 250},
    {gen::k00400, 2, 5, 9, 1, 0, 1, 6, 0, 0, 140, 30, "Apples", 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    CPLUItem item(c.generation);
    ASSERT_TRUE(Import8845(SampleJR8845(), 0, kPendingText, item));
    const PLU_VALUES& v = item.values;
    EXPECT_EQ(v.PLUNumber, MakePLUNumber(2, 123));
    EXPECT_EQ(v.Dates[0].Type, 1);
    // The field "0035" is in tenths and rounds up to 4; "1234" below gives 123.
    EXPECT_EQ(v.Dates[0].Offset, 4);
    EXPECT_EQ(v.Dates[1].Type, 3);
    EXPECT_EQ(v.Dates[1].Offset, 123);
    EXPECT_EQ(v.StandardPrice, 199);
    EXPECT_EQ(v.PromotionPrice1, 150);
    EXPECT_EQ(v.PromotionType, 1);
    EXPECT_EQ(v.PromotionTrigger1, 20u); // 360 / 18
    EXPECT_EQ(v.NetWeight, 0);           // weighed
    EXPECT_EQ(v.ProportionalTare, 0);
    EXPECT_EQ(v.TareNumber, 3);
    EXPECT_EQ(v.FormatNumber, 7);
    EXPECT_EQ(v.BarcodeFormat, 1);
    EXPECT_EQ(v.BarcodeNumber, 123456u);
    EXPECT_EQ(v.SalesMessage[0], 4);
    EXPECT_EQ(v.SalesMessage[1], 5);
    EXPECT_EQ(v.Tax1, 1);
    EXPECT_EQ(v.Status, 0);
    EXPECT_EQ(v.PriceMultiple, 0); // weighed
    EXPECT_EQ(v.BarcodeEnabled, 1);
    EXPECT_EQ(v.PriceBase, 0);
    EXPECT_EQ(v.TraceOn, 0);

    EXPECT_EQ(v.Tax2, c.tax2);
    EXPECT_EQ(v.GroupNumber, c.group);
    EXPECT_EQ(v.PromotionMessage, c.promotionMessage);
    EXPECT_EQ(v.PromotionConditional, c.conditional);
    EXPECT_EQ(v.NutriPresent, c.nutriPresent);
    EXPECT_EQ(v.NutriPanel, c.nutriPanel);
    EXPECT_EQ(v.PromotionNumber, c.promotionNumber);
    EXPECT_EQ(v.RecordCode, c.recordCode);
    EXPECT_EQ(v.Department, c.department);
    EXPECT_EQ(v.PromotionPrice2, c.promotionPrice2);
    EXPECT_EQ(v.PromotionTrigger2, c.promotionTrigger2);
    EXPECT_EQ(item.Text(0), c.text0);
    EXPECT_EQ(item.Nutri().Values[1], c.calories);
    // 00001 has one text with its length beside it, 2 + 6 + 4 = 12 characters for "abApples Cox".
    // Later generations spread the text over four entries and leave TextLength at 0.
    if (c.generation == gen::k00001) {
      EXPECT_EQ(v.TextLength, 12); // its text 0
      EXPECT_EQ(v.NonZeroTotal, 0);
      EXPECT_EQ(item.Text(1), "");
    } else {
      EXPECT_EQ(item.Text(1), "abApples Cox");
      EXPECT_EQ(item.Text(2), "Grown in Kent");
      EXPECT_EQ(item.Text(3), "Keep cool");
      EXPECT_EQ(v.TextLength, 0);
    }
  }
  // The panel of 00400 keeps its defaults; the JR nutrition is in the fixed block.
  CPLUItem latest(gen::k00400);
  ASSERT_TRUE(Import8845(SampleJR8845(), 0, kPendingText, latest));
  EXPECT_EQ(latest.Panel().ServingSize, 1);
  EXPECT_EQ(latest.Panel().StandardMeasure, 100);
  EXPECT_STREQ(latest.Nutri().ServingSize, "Per 100g");
  EXPECT_EQ(latest.Text(4), "");
}

TEST_F(JRImport, JR8845PricesStatusAndPriceMultiple)
{
  const struct {
    // Without the weighed bit the net weight is 540 / 4 = 135, as 0x0010 is clear in every row.
    // The price base bit sets PriceBase even on a weighed item, but turns the prices negative only
    // when the item is not weighed. A multiple of "00" is raised to 1 for a priced item, and "04"
    // drops to 0 for a weighed one.
    WORD flags;
    const char* multiple;
    LONG price, promotionPrice;
    BYTE status, priceBase, multiple00006;
    WORD netWeight;
  } cases[] = {
    {0x0040, "04", -150, -120, 2, 1, 4, 135},  // price base: negative prices
    {0x00C0, "04", 150, 120, 0, 1, 0, 0},      // weighed: prices as they stand, no multiple
    {0x0000, "00", 150, 120, 1, 0, 1, 135},    // a priced item has a multiple of at least 1
    {0x0000, "07", 150, 120, 1, 0, 7, 135},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string block =
      SampleJR8845({{30, "000150"}, {36, "000120"}, {55, "0000540"}, {62, c.multiple}, {108, Flags(c.flags)}});
    // 00003 lies before the price multiple and 00006 is the first generation with it; the other
    // expectations hold on both sides of that step.
    for (int generation : {gen::k00003, gen::k00006, gen::k00400}) {
      CPLUItem item(generation);
      ASSERT_TRUE(Import8845(block, 0, "", item));
      EXPECT_EQ(item.values.StandardPrice, c.price);
      EXPECT_EQ(item.values.PromotionPrice1, c.promotionPrice);
      EXPECT_EQ(item.values.Status, c.status);
      EXPECT_EQ(item.values.PriceBase, c.priceBase);
      EXPECT_EQ(item.values.NetWeight, c.netWeight); // 540 / 4
      // Before 00006 the record has no multiple.
      EXPECT_EQ(item.values.PriceMultiple, generation >= gen::k00006 ? c.multiple00006 : 0) << generation;
    }
  }
}

TEST_F(JRImport, JR8845DateCodesWithoutADateType)
{
  // Code 3 differs from the other codes without a type: its type is 0, yet the offset 123 is kept,
  // while 4 and 9 clear the offset too.
  const struct {
    const char* code;
    BYTE type;
    WORD offset;
  } cases[] = {{"3", 0, 123}, {"4", 0, 0}, {"9", 0, 0}, {"1", 2, 123}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    for (int generation : {gen::k00001, gen::k00006}) {
      CPLUItem item(generation);
      ASSERT_TRUE(Import8845(SampleJR8845({{7, c.code}, {8, "1234"}}), 0, "", item));
      EXPECT_EQ(item.values.Dates[0].Type, c.type);
      EXPECT_EQ(item.values.Dates[0].Offset, c.offset);
    }
  }
}

TEST_F(JRImport, JR8845PromotionKindsFrom00320)
{
  // Weighed (divisor 4), promotion on; free count 7, free weight 400, trip
  // weight 360 and quantity 2.
  const struct {
    // For weighed items the trigger is the trip weight, 360 / 4 = 90, except for type 4, which
    // takes the quantity 2. From 00320 on PromotionPrice1 also carries other amounts: the free
    // weight 400 / 4 = 100 for type 3, the free count 7 for type 4 and 0 for type 5. Where the
    // selector has no type yet, price and trigger are still filled in.
    const char* selector;
    int generation;
    BYTE type;
    LONG promotionPrice;
    DWORD trigger;
  } cases[] = {
    {"3", gen::k00310, 0, 150, 90},
    {"3", gen::k00320, 3, 100, 90}, // the free weight as a trip value
    {"2", gen::k00320, 4, 7, 2},    // the free count; a count promotion triggers by quantity
    {"1", gen::k00320, 5, 0, 90},
    {"5", gen::k00320, 2, 150, 90},
    {"5", gen::k00310, 2, 150, 90},
    {"5", gen::k00001, 0, 150, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.generation));
    CPLUItem item(c.generation);
    ASSERT_TRUE(Import8845(SampleJR8845({{94, c.selector}, {108, Flags(kWeighed | kJRPromotionOn)}}), 0, "", item));
    EXPECT_EQ(item.values.PromotionType, c.type);
    EXPECT_EQ(item.values.PromotionPrice1, c.promotionPrice);
    EXPECT_EQ(item.values.PromotionTrigger1, c.trigger);
  }
}

TEST_F(JRImport, JR8845FirstGenerationFields)
{
  CPLUItem item(gen::k00001);
  // The same block goes through two generations. NonZeroTotal exists as a result only in 00001,
  // and the thirteen-digit article is dropped there but kept in 00002.
  const std::string block = SampleJR8845({{17, "1234567000001"}, {108, Flags(kJRNonZeroTotal | kJRPromotionOn)}});
  ASSERT_TRUE(Import8845(block, 0, "Short" + kSO + "rest", item));
  EXPECT_EQ(item.values.RecordCode, 4);
  EXPECT_EQ(item.values.NonZeroTotal, 1);
  EXPECT_EQ(item.values.BarcodeNumber, 0u); // more than six digits
  EXPECT_EQ(item.Text(0), "Short");
  EXPECT_EQ(item.values.TextLength, 5);

  CPLUItem later(gen::k00002);
  ASSERT_TRUE(Import8845(block, 0, "", later));
  EXPECT_EQ(later.values.BarcodeNumber, 1234567000001u);
  EXPECT_EQ(later.values.NonZeroTotal, 0);
}

TEST_F(JRImport, JR8845NutritionNeedsItsFlagAndAPart)
{
  // NutriPresent follows the flag alone, so it is 1 even when no part came with the text. The
  // values need both. The part cut to 34 characters ends inside calories, which stay 0, while the
  // serving size before them is read.
  const struct {
    const char* name;
    WORD flags;
    std::string pending;
    WORD calories;
    const char* servingSize;
  } cases[] = {
    {"flag and part", kJRNutriPresent, "a" + kBEL + kNutrition, 250, "Per 100g"},
    {"part without the flag", 0, "a" + kBEL + kNutrition, 0, ""},
    {"flag without a part", kJRNutriPresent, "a" + kBEL, 0, ""},
    {"a short part", kJRNutriPresent, "a" + kBEL + kNutrition.substr(0, 34), 0, "Per 100g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPLUItem item(gen::k00006);
    ASSERT_TRUE(Import8845(SampleJR8845({{108, Flags(c.flags)}}), 0, c.pending, item));
    EXPECT_EQ(item.values.NutriPresent, c.flags ? 1 : 0);
    EXPECT_EQ(item.Nutri().Values[1], c.calories);
    EXPECT_STREQ(item.Nutri().ServingSize, c.servingSize);
  }
}

TEST_F(JRImport, JR8845BlockTooShortLeavesTheRecord)
{
  // Version 3 blocks have no promotion number and their flags at 111.
  const struct {
    // A block is accepted from the end of its flags on: 108 + 4 = 112 for versions 0 and 2, 111 +
    // 4 = 115 for version 3. The length 112 therefore passes or fails by version alone.
    UINT version;
    std::size_t length;
    bool read;
  } cases[] = {
    {0, 111, false}, {0, 112, true}, {2, 112, true}, {3, 112, false}, {3, 114, false}, {3, 115, true}, {0, 0, false},
  };
  // Flags without a status bit at 108, the price base at 111.
  const std::string block = SampleJR8845({{106, "06"}, {108, "0000"}, {111, Flags(kJRPriceBase)}}, 115);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.length));
    for (int generation : {gen::k00001, gen::k00003, gen::k00400}) {
      // The number 777 fills both the PLU and the barcode number on construction. Together with
      // the text "kept" it shows that a refused block has changed nothing, instead of leaving a
      // half-filled record.
      CPLUItem item(generation, 777);
      item.SetText(1, "kept");
      EXPECT_EQ(Import8845(block.substr(0, c.length), c.version, "new", item), c.read);
      if (!c.read) {
        EXPECT_EQ(item.values.PLUNumber, 777u);
        EXPECT_EQ(item.values.BarcodeNumber, 777u);
        EXPECT_EQ(item.values.StandardPrice, 0);
        EXPECT_EQ(item.Text(0), "");
        EXPECT_EQ(item.Text(1), "kept");
        continue;
      }
      const bool version3 = c.version == 3;
      EXPECT_EQ(item.values.Status, version3 ? 2 : 1);
      // The '06' at 106 is present in every block, so a 0 for version 3 shows that the layout has
      // no such field and not that the data was empty.
      EXPECT_EQ(item.values.PromotionNumber, generation >= gen::k00003 && !version3 ? 6 : 0);
    }
  }
  CPLUItem item(gen::k00001);
  EXPECT_FALSE(ImportJR8845Record(nullptr, 112, 0, "", item));
  // Generations beyond the block files are not imported here.
  CPLUItem database(gen::kP4000);
  EXPECT_FALSE(Import8845(SampleJR8845(), 0, "", database));
}

// ---- JR5573 records --------------------------------------------------------------

namespace {

// The pieces add up to 28 characters. The arguments must keep their widths of 3, 1 and 1, as a
// longer or shorter one would move the fields behind it.
std::string SampleJR5573(const char* dateOffset = "300", const char* status = "1", const char* flags = "3")
{
  return std::string("000042") + "0" + dateOffset + "123456" + "000250" + "1" + "00" + "2" + status + flags;
}

} // namespace

TEST_F(JRImport, JR5573RecordInEachGeneration)
{
  // The raw text is 25 characters, ESC and 'B' included, which is the TextLength in 00001. The
  // literal is split so that 'B' is not taken into the hex escape.
  const std::string pending = "Golden \x1b" "BDelicious apples";
  const struct {
    // Text 0 changes its meaning along the generations: the raw text in 00001, empty in 00002, the
    // display text without its printer command cut to 16 characters from 00003, and the longer
    // form from 00006. Text 1 holds the raw text from 00002 on.
    int generation;
    const char* text0;
    const char* text1;
    WORD recordCode, textLength;
    BYTE priceMultiple;
  } cases[] = {
    {gen::k00001, "Golden \x1b" "BDelicious apples", "", 65, 25, 0},
    {gen::k00002, "", "Golden \x1b" "BDelicious apples", 0, 0, 0},
    {gen::k00003, "Golden Delicious", "Golden \x1b" "BDelicious apples", 0, 0, 0},
    {gen::k00005, "Golden Delicious", "Golden \x1b" "BDelicious apples", 0, 0, 0},
    {gen::k00006, "Golden Delicious apples", "Golden \x1b" "BDelicious apples", 0, 0, 1},
    {gen::k00340, "Golden Delicious apples", "Golden \x1b" "BDelicious apples", 0, 0, 1},
    {gen::k00400, "Golden Delicious apples", "Golden \x1b" "BDelicious apples", 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    CPLUItem item(c.generation);
    ASSERT_TRUE(Import5573(SampleJR5573(), pending, item));
    const PLU_VALUES& v = item.values;
    EXPECT_EQ(v.PLUNumber, 42u);
    EXPECT_EQ(v.Dates[0].Offset, 44); // 300 in 8 bits
    EXPECT_EQ(v.Dates[0].Type, 1);
    EXPECT_EQ(v.Dates[1].Type, 0);
    EXPECT_EQ(v.BarcodeNumber, 123456u);
    EXPECT_EQ(v.BarcodeFormat, 1);
    EXPECT_EQ(v.StandardPrice, 250);
    EXPECT_EQ(v.TareNumber, 1);
    EXPECT_EQ(v.Tax1, 2);
    EXPECT_EQ(v.Status, 1);
    EXPECT_EQ(v.BarcodeEnabled, 1);
    EXPECT_EQ(v.PriceBase, 1);
    EXPECT_EQ(item.Text(0), c.text0);
    EXPECT_EQ(item.Text(1), c.text1);
    EXPECT_EQ(v.RecordCode, c.recordCode);
    EXPECT_EQ(v.TextLength, c.textLength);
    EXPECT_EQ(v.PriceMultiple, c.priceMultiple);
  }
}

TEST_F(JRImport, JR5573DatesStatusAndLongTexts)
{
  // The date type follows the offset as stored: 256 is 0 in 8 bits, so it gives type 0 just like
  // "000", while 45 gives type 1. In the last field 1 enables the barcode and 2 sets the price
  // base, so the default "3" does both. The price multiple is 1 unless the status comes out as 0.
  const struct {
    const char* offset;
    const char* status;
    const char* flags;
    WORD dateOffset;
    BYTE dateType, status_, barcodeEnabled, priceBase, priceMultiple;
  } cases[] = {
    {"256", "1", "1", 0, 0, 1, 1, 0, 1},
    {"045", "2", "2", 45, 1, 2, 0, 1, 1},
    {"000", "5", "0", 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    CPLUItem item(gen::k00006);
    ASSERT_TRUE(Import5573(SampleJR5573(c.offset, c.status, c.flags), "", item));
    EXPECT_EQ(item.values.Dates[0].Offset, c.dateOffset);
    EXPECT_EQ(item.values.Dates[0].Type, c.dateType);
    EXPECT_EQ(item.values.Status, c.status_);
    EXPECT_EQ(item.values.BarcodeEnabled, c.barcodeEnabled);
    EXPECT_EQ(item.values.PriceBase, c.priceBase);
    EXPECT_EQ(item.values.PriceMultiple, c.priceMultiple);
  }

  const std::string longText(2000, 'a');
  for (int generation : {gen::k00003, gen::k00006}) {
    CPLUItem item(generation);
    ASSERT_TRUE(Import5573(SampleJR5573(), longText, item));
    // Text 0 is bounded by 16 or 1500 characters depending on the generation; text 1 takes all
    // 2000 and is not cut.
    EXPECT_EQ(item.Text(0).size(), generation == gen::k00003 ? 16u : 1500u);
    EXPECT_EQ(item.Text(1), longText);
  }
}

TEST_F(JRImport, JR5573BlockTooShortLeavesTheRecord)
{
  for (int generation : {gen::k00001, gen::k00006}) {
    CPLUItem item(generation, 777);
    // 27 is one character less than the full record, the nearest length that must be refused. The
    // text is held back as well, so a refused block leaves no trace of it in the item.
    EXPECT_FALSE(Import5573(SampleJR5573().substr(0, 27), "text", item));
    EXPECT_EQ(item.values.PLUNumber, 777u);
    EXPECT_EQ(item.Text(0), "");
    EXPECT_EQ(item.Text(1), "");
  }
}

// ---- The fixture files -------------------------------------------------------------

namespace {

// Reads an older line's file as the converter's codec does (the header of
// its length skipped) and keeps its blocks.
class OlderFileReader : public CDCUFile {
public:
  struct Block {
    BYTE type;
    UINT version;
    // This is a copy of the block's bytes, so the blocks stay usable whatever the reader does with
    // its buffer afterwards.
    std::string data;
  };

  OlderFileReader(int scaleType, std::size_t headerSize) : m_headerSize(headerSize) { SetScaleType(scaleType); }

  int CheckHeader() override
  {
    // At least two bytes must follow the header, or the file is rejected before anything behind
    // the header is looked at.
    if (GetReceivedLength() < m_headerSize + 2)
      return kRejected;
    // The header's contents are not checked, only stepped over. The blocks behind it then arrive
    // one by one in LoadDataBlock.
    return UploadFiles(GetBlockBuffer() + m_headerSize);
  }

  void LoadDataBlock(BYTE* data, BYTE type) override
  {
    blocks.push_back({type, GetCurrentBlockVersion(),
                      std::string(reinterpret_cast<const char*>(data), GetReceivedLengthFrom(data))});
  }

  std::vector<Block> blocks;

private:
  std::size_t m_headerSize;
};

// The records of a fixture imported into generation, in file order.
std::vector<CPLUItem> ImportFixture(const char* name, int scaleType, int generation)
{
  // Header lengths differ by model: 29 bytes for scale type 4 (JR8845), 24 for the JR5573 files. A
  // wrong length would start the block reading in the middle of the data.
  OlderFileReader reader(scaleType, scaleType == 4 ? 29 : 24);
  CFile file(tztest::PluFixturePath(name), CFile::modeRead);
  reader.SetOutputFile(file, nullptr, 0);
  EXPECT_EQ(reader.LoadDCUFileFromDisk(), CDCUFile::kDiskDone);
  std::vector<CPLUItem> records;
  std::string pending;
  // Block order matters: type '0' text blocks come before the type '8' record they belong to, and
  // gather in pending until that record takes them.
  for (const auto& block : reader.blocks) {
    const std::vector<BYTE> data = Exact(block.data);
    if (block.type == '0') {
      (scaleType == 4 ? AppendJR8845Text : AppendJR5573Text)(data.data(), data.size(), pending);
      continue;
    }
    EXPECT_EQ(block.type, '8');
    // The reference is valid only until the next emplace_back, which may move the records, so it
    // is used within this pass alone.
    CPLUItem& item = records.emplace_back(generation);
    EXPECT_TRUE(scaleType == 4 ? ImportJR8845Record(data.data(), data.size(), block.version, pending, item)
                               : ImportJR5573Record(data.data(), data.size(), pending, item));
    // Without this the next record would start with the texts of the one before it.
    pending.clear();
  }
  return records;
}

} // namespace

TEST(JRFixtures, AreRecognisedAsOlderModelFiles)
{
  const struct {
    const char* name;
    int scaleType;
  } cases[] = {{"jr8845_plu.dat", 4}, {"jr5573_plu.dat", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start at 0, a value no case expects, so a call that recognised the file but
    // left them unset would fail here.
    char kind = 0;
    int scaleType = 0;
    EXPECT_EQ(GetFileVersionIndex(tztest::PluFixturePath(c.name), "P", &kind, &scaleType), kOlderModelVersionIndex);
    EXPECT_EQ(kind, 'P');
    EXPECT_EQ(scaleType, c.scaleType);
  }
}

TEST_F(JRImport, FixturesReadThroughTheCodecAndImport)
{
  // The sizes are asserted before the elements are used, so a file that yields too few records
  // ends the test instead of indexing past the vector. The first record covers the four texts and
  // the nutrition part, the second a negative price, a net weight and a multiple.
  const auto jr8845 = ImportFixture("jr8845_plu.dat", 4, gen::k00006);
  ASSERT_EQ(jr8845.size(), 2u);
  EXPECT_EQ(jr8845[0].values.PLUNumber, MakePLUNumber(2, 123));
  EXPECT_EQ(jr8845[0].values.PromotionTrigger1, 90u);
  EXPECT_EQ(jr8845[0].values.Dates[1].Offset, 123);
  EXPECT_EQ(jr8845[0].Texts(), (std::vector<std::string>{"Apples", "abApples Cox", "Grown in Kent", "Keep cool"}));
  EXPECT_EQ(jr8845[0].Nutri().Values[19], 8);
  EXPECT_EQ(jr8845[1].values.PLUNumber, 4567u);
  EXPECT_EQ(jr8845[1].values.StandardPrice, -150);
  EXPECT_EQ(jr8845[1].values.PromotionType, 2);
  EXPECT_EQ(jr8845[1].values.PromotionNumber, 0);
  EXPECT_EQ(jr8845[1].values.NetWeight, 125);
  EXPECT_EQ(jr8845[1].values.PriceMultiple, 3);
  EXPECT_EQ(jr8845[1].Text(1), "Bread roll");

  // The same file goes through 00001 rules, where the only text lands in text 0 with its length,
  // 10 for "Bread roll", and not in text 1 as above.
  const auto first = ImportFixture("jr8845_plu.dat", 4, gen::k00001);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1].values.NonZeroTotal, 1);
  EXPECT_EQ(first[1].Text(0), "Bread roll");
  EXPECT_EQ(first[1].values.TextLength, 10);

  // 00003 is chosen because its 16-character limit shows: text 0 ends after "Golden Delicious"
  // while text 1 keeps the whole text. The second record's own "Plain loaf" shows that the first
  // one's text was not carried over.
  const auto jr5573 = ImportFixture("jr5573_plu.dat", 3, gen::k00003);
  ASSERT_EQ(jr5573.size(), 2u);
  EXPECT_EQ(jr5573[0].values.PLUNumber, 42u);
  EXPECT_EQ(jr5573[0].values.Dates[0].Offset, 44);
  EXPECT_EQ(jr5573[0].Text(0), "Golden Delicious");
  EXPECT_EQ(jr5573[0].Text(1), "Golden Delicious apples");
  EXPECT_EQ(jr5573[1].values.BarcodeNumber, 777u);
  EXPECT_EQ(jr5573[1].values.Status, 0);
  EXPECT_EQ(jr5573[1].Text(0), "Plain loaf");
}
