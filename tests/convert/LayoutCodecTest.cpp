// The layout engine on a sample record that uses every kind of field: each
// number type, a text, raw bytes, an array, bit fields sharing a unit, nested
// records and a field added in a later generation. Its three forms are pinned
// with golden bytes and text; the readers take damaged and short input.
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/LayoutValue.h"
#include "convert/layout/BlockCodec.h"
#include "convert/layout/RecordLayout.h"
#include "convert/layout/XmlCodec.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"
#include "tests/core/datafile/DCUFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace reclayout;
using tztest::Bytes;

// The nested record takes 9 characters in a block (five digits, then four raw bytes) and 6 bytes
// in a binary record (a WORD, then the tag). The stride of items and the sizes checked below rest
// on these figures.
struct SAMPLE_ITEM {
  WORD m_nCode;
  char m_szTag[4];
};

// The struct is no image of the 68-byte record. m_nDelta ends at offset 6 and m_nTotal, a DWORD,
// normally starts at 8 because of its alignment, while in the record it follows directly at 6. The
// codecs therefore go member by member through the table, and a comparison must do the same.
struct SAMPLE_VALUES {
  BYTE m_nMode;
  std::int8_t m_nTrim;
  WORD m_nCount;
  std::int16_t m_nDelta;
  DWORD m_nTotal;
  LONG m_nBalance;
  // Unsigned 64-bit values get a block place of 19 digits each. In XML they are spread over Motor
  // elements whose Ref counts from 1, so Ref="2" is m_nSteps[1].
  ULONGLONG m_nSteps[2];
  // A signed number's block place includes its sign: 20 characters hold "-" and 19 digits.
  LONGLONG m_nDrift;
  // Eight characters and a NUL. The XML form caps the text at 8 for the same reason, and a reader
  // that finds no NUL in its place must still leave one in the last byte.
  char m_szName[9];
  // Raw bytes in three notations: "001002003" in the block, the bytes themselves in the record,
  // and Base64 "AQID" in XML. The field is marked secret, so descriptions show no value for it.
  BYTE m_abKey[3];
  // The record gives this only the low four bits of a two-byte unit, so just 0 to 15 survive the
  // binary form, while XML and the block take the whole byte.
  BYTE m_nLow;
  // Takes the other twelve bits of the unit that m_nLow starts, hence at most 4095 in the binary
  // form.
  WORD m_nHigh;
  SAMPLE_ITEM m_items[2];
  // It is the last field of the table, so the older block and record are plain prefixes of the
  // newer ones. Tests cut the golden data at 141 characters and at 64 bytes for this reason; a
  // field added behind it would need new golden data.
  DWORD m_nExtra;
};

// Codes that hold a number's place and pass its XML bounds as they are.
constexpr ULONGLONG kCodeMarks[] = {65535};
// The marks are held as unsigned 64-bit patterns, so a negative code goes in sign-extended by the
// cast. It matches only a value read as -100; 100 is bounded like any other number.
constexpr ULONGLONG kTrimMarks[] = {static_cast<ULONGLONG>(LONGLONG{-100})};

// Bounds take the default, the lowest and the highest value, here 0, 0 and 99. The passed code
// 65535 lies outside them and is still kept when read.
constexpr FieldDef kItemFields[] = {
  Field("code", TZ_LAYOUT_VALUE(SAMPLE_ITEM, m_nCode))
    .Block(BlockDecimal(5)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, "Code", 1).Bounds(0, 0, 99).Pass(kCodeMarks)),
  Field("tag", TZ_LAYOUT_VALUE(SAMPLE_ITEM, m_szTag))
    .Block(BlockRaw(4)).Binary(BinaryBytes(4)).Xml(XmlAttribute(nullptr, "Tag", 2)),
};
constexpr Layout kItemLayout = MakeLayout<SAMPLE_ITEM>("sample item", kItemFields);

// Table order fixes the order in block and record, while the number behind each XML name orders
// the XML form. So Drift (30) is written before the Motor elements (31), and Extra (24) follows
// Balance (23) inside Counts although its field comes last here. Initial values are separate from
// XML defaults: count starts at 7, but an unreadable Count attribute reads as 0.
constexpr FieldDef kSampleFields[] = {
  Field("mode", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nMode)).Initial(1)
    .Block(BlockDecimal(3)).Binary(BinaryBytes()).Xml(XmlAttribute("Setup", "Mode", 10).Bounds(1, 1, 4)),
  Field("trim", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nTrim))
    .Block(BlockDecimal(4)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, "Trim", 1).Bounds(0, -5, 5).Pass(kTrimMarks)),
  Field("count", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nCount)).Initial(7)
    .Block(BlockDecimal(5)).Binary(BinaryBytes())
    .Xml(XmlAttribute("Counts", "Count", 20).Bounds(0, 0, 65535).MaxLimit("maxCount")),
  Field("delta", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nDelta))
    .Block(BlockDecimal(6)).Binary(BinaryBytes()).Xml(XmlAttribute("Counts", "Delta", 21)),
  Field("total", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nTotal))
    .Block(BlockDecimal(10)).Binary(BinaryBytes()).Xml(XmlAttribute("Counts", "Total", 22)),
  Field("balance", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nBalance))
    .Block(BlockDecimal(11)).Binary(BinaryBytes()).Xml(XmlAttribute("Counts", "Balance", 23)),
  Field("steps", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nSteps))
    .Block(BlockDecimal(19)).Binary(BinaryBytes())
    .Xml(XmlAttribute("Motors", "Steps", 31).Item("Motor", "Ref", 1)),
  Field("drift", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nDrift))
    .Block(BlockDecimal(20)).Binary(BinaryBytes()).Xml(XmlAttribute("Motors", "Drift", 30)),
  Field("name", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_szName))
    .Block(BlockRaw(9)).Binary(BinaryBytes()).Xml(XmlAttribute("Names", "Name", 40).Text(8, xmlKwUnicodeLabel)),
  Field("key", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_abKey)).Secret()
    .Block(BlockByteDigits(9)).Binary(BinaryBytes()).Xml(XmlBase64("Key", 50)),
  Field("low", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nLow))
    .Block(BlockDecimal(3)).Binary(BinaryBits(2, 0, 4)).Xml(XmlAttribute("Flags", "Low", 60)),
  Field("high", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nHigh))
    .Block(BlockDecimal(5)).Binary(BinaryBits(2, 4, 12)).Xml(XmlAttribute("Flags", "High", 61)),
  Field("items", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_items)).Nested(kItemLayout)
    .Block(BlockNested()).Binary(BinaryBytes().Stride(6))
    .Xml(XmlAttribute("Items", nullptr, 70).Item("Item", nullptr)),
  Field("extra", TZ_LAYOUT_VALUE(SAMPLE_VALUES, m_nExtra)).Since(3)
    .Block(BlockDecimal(10)).Binary(BinaryBytes()).Xml(XmlAttribute("Counts", "Extra", 24)),
};
// Each entry gives the first generation it holds for, the record size and the number RecordCVN
// returns. The last entry whose generation is not above the asked one counts: 2 finds 64 and 100,
// while 3 and 32 both find the entry with 68 and 300. The sizes must agree with the binary places
// of the fields.
constexpr RecordVersion kSampleRecords[] = {{0, 64, 100}, {3, 68, 300}};
// The last pair names the section element and the comment written as its first child.
constexpr Layout kSampleLayout =
  MakeLayout<SAMPLE_VALUES>("sample", kSampleFields, kSampleRecords, {"Sample", "Sample record"});

constexpr int kOld = 2; // a generation without the extra field
constexpr int kNew = 3;

// The values are picked so that a slip in width, sign or byte order changes the golden forms:
// negative numbers in each signed width, unsigned ones beyond the signed range, and a bit field
// with all its bits set.
SAMPLE_VALUES Sample()
{
  SAMPLE_VALUES v{};
  v.m_nMode = 2;
  v.m_nTrim = -3;
  v.m_nCount = 300;
  v.m_nDelta = -2;
  // Above 2147483647, so treating it as signed would show. It is 0xEE6B2800, which the
  // little-endian record holds as 00 28 6B EE.
  v.m_nTotal = 4000000000u;
  v.m_nBalance = -123456;
  v.m_nSteps[0] = 1;
  // Fills all 19 digits of its block place and exceeds the largest signed 64-bit number,
  // 9223372036854775807.
  v.m_nSteps[1] = 9999999999999999999ull;
  v.m_nDrift = -99;
  std::strcpy(v.m_szName, "Kite");
  v.m_abKey[0] = 1;
  v.m_abKey[1] = 2;
  v.m_abKey[2] = 3;
  // Together with m_nHigh this makes the shared unit 4095 << 4 | 9 = 0xFFF9.
  v.m_nLow = 9;
  v.m_nHigh = 4095;
  v.m_items[0] = {11, "ab"};
  v.m_items[1] = {12, "cd"};
  v.m_nExtra = 7;
  return v;
}

// The length is passed because the golden texts hold NULs; a string built from the bare literal
// would end at the first one.
Bytes B(const char* text, std::size_t n)
{
  return Bytes(text, n);
}

// The golden block of Sample() in generation 3.
const Bytes kGoldenBlock = Bytes("002-00300300-000024000000000-0000123456") + "0000000000000000001" +
                           "9999999999999999999" + "-0000000000000000099" + B("Kite\0\0\0\0\0", 9) + "001002003" +
                           "009" + "04095" + B("00011ab\0\0", 9) + B("00012cd\0\0", 9) + "0000000007";

// Takes int so that numbers and characters can stand side by side in one list; each is cut down to
// a byte.
std::vector<BYTE> Hex(std::initializer_list<int> bytes)
{
  std::vector<BYTE> out;
  for (int b : bytes)
    out.push_back(static_cast<BYTE>(b));
  return out;
}

// Only numbers are affected by the byte order. Name, key and tags read the same here and in the
// big-endian record below, and the two-byte bit-field unit is turned as one number, F9 FF against
// FF F9.
const std::vector<BYTE> kGoldenLittle = Hex({
  0x02, 0xFD, 0x2C, 0x01, 0xFE, 0xFF, 0x00, 0x28, 0x6B, 0xEE, 0xC0, 0x1D, 0xFE, 0xFF,  // mode .. balance
  0x01, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xE7, 0x89, 0x04, 0x23, 0xC7, 0x8A,          // steps
  0x9D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                                      // drift
  'K', 'i', 't', 'e', 0, 0, 0, 0, 0, 1, 2, 3,                                          // name, key
  0xF9, 0xFF,                                                                          // high << 4 | low
  0x0B, 0x00, 'a', 'b', 0, 0, 0x0C, 0x00, 'c', 'd', 0, 0,                              // items
  0x07, 0, 0, 0,                                                                       // extra
});

const std::vector<BYTE> kGoldenBig = Hex({
  0x02, 0xFD, 0x01, 0x2C, 0xFF, 0xFE, 0xEE, 0x6B, 0x28, 0x00, 0xFF, 0xFE, 0x1D, 0xC0,
  0, 0, 0, 0, 0, 0, 0, 0x01, 0x8A, 0xC7, 0x23, 0x04, 0x89, 0xE7, 0xFF, 0xFF,
  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x9D,
  'K', 'i', 't', 'e', 0, 0, 0, 0, 0, 1, 2, 3,
  0xFF, 0xF9,
  0x00, 0x0B, 'a', 'b', 0, 0, 0x00, 0x0C, 'c', 'd', 0, 0,
  0, 0, 0, 0x07,
});

// Member by member: the struct has padding, which no codec touches.
bool Same(const SAMPLE_VALUES& a, const SAMPLE_VALUES& b)
{
  // The tag is compared over all four bytes, not as a C string, so leftovers behind a NUL count as
  // a difference.
  const auto item = [](const SAMPLE_ITEM& x, const SAMPLE_ITEM& y) {
    return x.m_nCode == y.m_nCode && std::memcmp(x.m_szTag, y.m_szTag, sizeof x.m_szTag) == 0;
  };
  // Name and key are compared whole as well. That is what lets a test see that a reader
  // zero-filled the rest of a text instead of leaving old bytes there.
  return a.m_nMode == b.m_nMode && a.m_nTrim == b.m_nTrim && a.m_nCount == b.m_nCount && a.m_nDelta == b.m_nDelta &&
         a.m_nTotal == b.m_nTotal && a.m_nBalance == b.m_nBalance && a.m_nSteps[0] == b.m_nSteps[0] &&
         a.m_nSteps[1] == b.m_nSteps[1] && a.m_nDrift == b.m_nDrift &&
         std::memcmp(a.m_szName, b.m_szName, sizeof a.m_szName) == 0 &&
         std::memcmp(a.m_abKey, b.m_abKey, sizeof a.m_abKey) == 0 && a.m_nLow == b.m_nLow && a.m_nHigh == b.m_nHigh &&
         item(a.m_items[0], b.m_items[0]) && item(a.m_items[1], b.m_items[1]) && a.m_nExtra == b.m_nExtra;
}

// Values whose every byte is set, so that a field read or left alone shows.
SAMPLE_VALUES Filled()
{
  // The fill leaves no member zero and gives no text a NUL: m_nExtra becomes 0x5A5A5A5A and the
  // name nine times 'Z'. Readers that count on zeroed values would be caught by it.
  SAMPLE_VALUES v;
  std::memset(&v, 0x5A, sizeof v);
  return v;
}

// Sends a block through a real file on disk, so the tests compare what a codec reads back and not
// just what the layout handed to the writer.
class LayoutBlockTest : public tztest::CodecFiles {
protected:
  // The data of the one block written with the fields of generation.
  Bytes WriteBlockData(const SAMPLE_VALUES& values, int generation)
  {
    tztest::TestCodec writer;
    writer.SetFileType('P');
    writer.SetProdName("Veldra Q");
    // The callback runs during Save, so the references it captures to values and generation must
    // still be valid then. The block has to be opened before WriteBlock can add to it.
    writer.writer = [&](tztest::TestCodec& codec) {
      codec.OpenBlock('R');
      WriteBlock(codec, kSampleLayout, values, generation);
    };
    // A function that returns a value cannot use the ASSERT macros, which return without one. A
    // failure is therefore only recorded, and the code goes on to the load.
    EXPECT_EQ(Save(writer, Path()), CDCUFile::kDiskDone);
    tztest::TestCodec reader;
    Expect(reader);
    EXPECT_EQ(Load(reader, Path()), CDCUFile::kDiskDone);
    // An empty result stands for a file without blocks, so the caller's comparison fails instead
    // of front() being called on an empty container.
    return reader.blocks.empty() ? Bytes() : reader.blocks.front().data;
  }
};

} // namespace

// The block widths before extra are 3 + 4 + 5 + 6 + 10 + 11 + 38 + 20 + 9 + 9 + 3 + 5 + 18 = 141,
// and extra adds 10. In the record they come to 64 bytes, with low and high counted once as two
// bytes, and extra adds 4.
TEST(LayoutTable, SampleTableIsSoundAndSizedPerGeneration)
{
  EXPECT_TRUE(CheckLayout(kSampleLayout).empty()) << ::testing::PrintToString(CheckLayout(kSampleLayout));
  EXPECT_EQ(BlockSize(kSampleLayout, kOld), 141u);
  EXPECT_EQ(BlockSize(kSampleLayout, kNew), 151u);
  EXPECT_EQ(RecordSize(kSampleLayout, kOld), 64u);
  EXPECT_EQ(RecordSize(kSampleLayout, kNew), 68u);
  EXPECT_EQ(RecordCVN(kSampleLayout, kOld), 100);
  EXPECT_EQ(RecordCVN(kSampleLayout, 32), 300);
  EXPECT_EQ(BlockSize(kItemLayout, kOld), 9u);
}

// Each case joins one sound field with one faulty field and names a fragment of the message it
// expects.
TEST(LayoutTable, CheckFindsTheMistakesOfATable)
{
  struct V {
    BYTE a;
    WORD b;
    char t[5];
  };
  struct Case {
    const char* what;
    FieldDef field;
    const char* expected;
  };
  // Stands first in each table, so that the name "a" exists as a number field before the faulty
  // one. CountFrom("a") is then refused because a single value has no count, and not because the
  // name is unknown.
  const FieldDef good = Field("a", TZ_LAYOUT_VALUE(V, a)).Block(BlockDecimal(3));
  // One more than a WORD can hold.
  static constexpr ULONGLONG kTooWide[] = {65536};
  // The faults lie close to the rules they break: a bit field from bit 12 that is 8 wide ends at
  // 20 in a unit of 16, and 10 characters are no whole number of three-digit bytes.
  const Case cases[] = {
    {"terminated number", Field("b", TZ_LAYOUT_VALUE(V, b)).Block(BlockText()), "terminated block text"},
    {"count of a single number", Field("b", TZ_LAYOUT_VALUE(V, b)).Block(BlockDecimal(5)).CountFrom("a"),
     "a count of a single value"},
    {"count that names no field before", Field("t", TZ_LAYOUT_VALUE(V, t)).Block(BlockRaw(0)).CountFrom("b"),
     "its count b is no number field before it"},
    {"a gap with an XML form", Gap("g").Block(BlockDecimal(3)).Xml(XmlAttribute("E", "G", 1)), "gap has no XML"},
    {"width the codec cannot write", Field("b", TZ_LAYOUT_VALUE(V, b)).Block(BlockDecimal(7)), "decimal width"},
    {"decimal text", Field("t", TZ_LAYOUT_VALUE(V, t)).Block(BlockDecimal(3)), "non-number"},
    {"byte digits not by threes", Field("t", TZ_LAYOUT_VALUE(V, t)).Block(BlockByteDigits(10)), "multiple of 3"},
    {"bit field outside its unit", Field("b", TZ_LAYOUT_VALUE(V, b)).Binary(BinaryBits(2, 12, 8)),
     "outside its unit"},
    {"odd binary width", Field("b", TZ_LAYOUT_VALUE(V, b)).Binary(BinaryBytes(3)), "width not 1, 2, 4 or 8"},
    {"XML without a section", Field("b", TZ_LAYOUT_VALUE(V, b)).Xml(XmlAttribute("E", "B", 1)), "section element"},
    {"a passed code the member cannot hold",
     Field("b", TZ_LAYOUT_VALUE(V, b)).Xml(XmlAttribute(nullptr, "B", 1).Bounds(0, 0, 9).Pass(kTooWide)),
     "cannot hold"},
    {"a passed code of a text", Field("t", TZ_LAYOUT_VALUE(V, t)).Xml(XmlAttribute(nullptr, "T", 1).Pass(kCodeMarks)),
     "no number attribute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FieldDef fields[] = {good, c.field};
    const Layout layout = MakeLayout<V>("broken", fields);
    const auto problems = CheckLayout(layout);
    ASSERT_FALSE(problems.empty());
    // Only the first problem is looked at. The cases with an XML form have no section element
    // either, so the field's own fault must be reported ahead of that one.
    EXPECT_NE(problems.front().find(c.expected), std::string::npos) << problems.front();
  }
  // A binary field beyond the record the table names.
  const FieldDef fields[] = {Gap("lead").Binary(BinaryBytes(3)), Field("b", TZ_LAYOUT_VALUE(V, b)).Binary(BinaryBytes())};
  // The gap covers bytes 0 to 2 and b bytes 3 and 4, so the fields need five bytes where the table
  // states four.
  constexpr RecordVersion small[] = {{0, 4, 1}};
  EXPECT_FALSE(CheckLayout(MakeLayout<V>("short", fields, small)).empty());
}

TEST(LayoutValues, InitialValuesAndFieldsAddedOnTheWayUp)
{
  // Starting from set bytes shows that fields without an initial value of their own are cleared
  // and not skipped.
  SAMPLE_VALUES v = Filled();
  SetInitialValues(kSampleLayout, v);
  SAMPLE_VALUES expected{};
  expected.m_nMode = 1;
  expected.m_nCount = 7;
  EXPECT_TRUE(Same(v, expected));

  // Converting up from a generation without the extra field: only it starts anew.
  v = Sample();
  // Only fields whose first generation is above the old one and not above the new one are reset.
  // Extra has no initial value of its own, so 7 becomes 0; between equal generations nothing
  // qualifies.
  SetAddedFieldsInitial(kSampleLayout, v, kOld, kNew);
  SAMPLE_VALUES up = Sample();
  up.m_nExtra = 0;
  EXPECT_TRUE(Same(v, up));
  v = Sample();
  SetAddedFieldsInitial(kSampleLayout, v, kNew, kNew);
  EXPECT_TRUE(Same(v, Sample()));
}

TEST(LayoutValues, DescriptionHidesSecretFields)
{
  // The secret field keeps its name in the description and only its value is replaced. The search
  // for "010203" also rules out that the bytes appear as hex digits.
  const std::string text = DescribeValues(kSampleLayout, Sample(), kNew);
  EXPECT_NE(text.find("mode=2, trim=-3, count=300"), std::string::npos) << text;
  EXPECT_NE(text.find("steps=[1, 9999999999999999999]"), std::string::npos) << text;
  EXPECT_NE(text.find("name=\"Kite\""), std::string::npos) << text;
  EXPECT_NE(text.find("key=<hidden>"), std::string::npos) << text;
  EXPECT_EQ(text.find("010203"), std::string::npos) << text;
  EXPECT_NE(text.find("items=[{code=11, tag=\"ab\"}, {code=12, tag=\"cd\"}]"), std::string::npos) << text;
  EXPECT_EQ(DescribeValues(kSampleLayout, Sample(), kOld).find("extra"), std::string::npos);
}

TEST(LayoutValues, ValuesOfAnotherRecordAreRefused)
{
  // The mismatch of types compiles; it is found at run time, by an exception and not by a return
  // value.
  BYTE other[4] = {};
  EXPECT_THROW(SetInitialValues(kSampleLayout, other), std::invalid_argument);
}

TEST_F(LayoutBlockTest, GoldenBlockOfEachGeneration)
{
  EXPECT_EQ(WriteBlockData(Sample(), kNew), kGoldenBlock);
  EXPECT_EQ(WriteBlockData(Sample(), kOld), kGoldenBlock.substr(0, 141));
}

TEST_F(LayoutBlockTest, TextsAreWrittenUpToTheirEndAndZeroFilled)
{
  SAMPLE_VALUES v = Sample();
  // The nine bytes copied end in "garbag", so the member holds no NUL in its last byte. The writer
  // must stop at the NUL after "Ab" and fill the rest with zeros.
  std::memcpy(v.m_szName, "Ab\0garbage", 9); // bytes after the NUL never reach the file
  const Bytes data = WriteBlockData(v, kNew);
  // The name starts at 97: 39 characters up to balance, 38 for the two steps and 20 for drift.
  EXPECT_EQ(data.substr(97, 9), B("Ab\0\0\0\0\0\0\0", 9));
}

TEST(LayoutBlock, ReadsTheGoldenBlockBack)
{
  // The old generation is given the whole 151 characters as well. A block longer than the
  // generation needs is accepted, and its tail is not read.
  for (const int generation : {kOld, kNew}) {
    SCOPED_TRACE(generation);
    SAMPLE_VALUES v{};
    ASSERT_TRUE(ReadBlock(kSampleLayout, reinterpret_cast<const BYTE*>(kGoldenBlock.data()), kGoldenBlock.size(), v,
                          generation));
    SAMPLE_VALUES expected = Sample();
    if (generation == kOld)
      expected.m_nExtra = 0; // not in the old block: left as it was
    EXPECT_TRUE(Same(v, expected)) << DescribeValues(kSampleLayout, v, kNew);
  }
}

TEST(LayoutBlock, TextsAreReadUpToTheirFirstNulAndZeroFilled)
{
  // What follows a NUL in the file never reaches the values, whatever they held.
  Bytes data = kGoldenBlock;
  data.replace(97, 9, B("Ab\0xyzuvw", 9));
  SAMPLE_VALUES v = Filled();
  ASSERT_TRUE(ReadBlock(kSampleLayout, reinterpret_cast<const BYTE*>(data.data()), data.size(), v, kNew));
  EXPECT_EQ(std::string(v.m_szName, sizeof v.m_szName), std::string("Ab\0\0\0\0\0\0\0", 9));
}

TEST(LayoutBlock, ShortBlockIsRefusedAndChangesNothing)
{
  // 140 is one short of the older block and 150 one short of the newer. With the newer generation
  // asked for, all four must be refused, and before the first field is stored, since the values
  // are compared with their fill afterwards.
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{140}, std::size_t{150}}) {
    SCOPED_TRACE(length);
    // Exactly length bytes, so a read beyond them shows under the address sanitizer.
    std::vector<BYTE> data(kGoldenBlock.begin(), kGoldenBlock.begin() + static_cast<std::ptrdiff_t>(length));
    SAMPLE_VALUES v = Filled();
    EXPECT_FALSE(ReadBlock(kSampleLayout, data.data(), data.size(), v, kNew));
    EXPECT_TRUE(Same(v, Filled()));
  }
  SAMPLE_VALUES v = Filled();
  // A null pointer is refused even with a length that would be enough.
  EXPECT_FALSE(ReadBlock(kSampleLayout, nullptr, 200, v, kNew));
}

TEST(LayoutBlock, DamagedDigitsAndTextsGiveBoundedValues)
{
  Bytes damaged = kGoldenBlock;
  damaged.replace(0, 3, "x12");                 // not a number: 0
  damaged.replace(7, 5, " 7zz9");               // stops at the first non-digit
  // Twenty digits replace nineteen, so everything behind them moves up by one. The name and key
  // must be damaged after this step, because they are placed by absolute offset. Drift and the
  // fields from low on are now read one character off, which is why they are not asserted.
  damaged.replace(58, 19, "99999999999999999999"); // more digits than the field: the field's own 19
  damaged.replace(97, 9, "ABCDEFGHI");          // no NUL: the text keeps its own
  damaged.replace(106, 9, "999-12abc");         // byte digits out of range or broken
  // Cuts off the one character gained above, so the block has its exact length again.
  damaged.resize(kGoldenBlock.size());
  SAMPLE_VALUES v{};
  ASSERT_TRUE(ReadBlock(kSampleLayout, reinterpret_cast<const BYTE*>(damaged.data()), damaged.size(), v, kNew));
  EXPECT_EQ(v.m_nMode, 0);
  EXPECT_EQ(v.m_nCount, 7);
  EXPECT_EQ(v.m_nSteps[1], 9999999999999999999ull);
  EXPECT_STREQ(v.m_szName, "ABCDEFGH");
  EXPECT_EQ(v.m_szName[8], '\0');
  // The parsed number is cut to a byte, not bounded: 999 - 3 * 256 = 231, and -12 becomes 244.
  // "abc" has no digits and gives 0.
  EXPECT_EQ(v.m_abKey[0], static_cast<BYTE>(999));
  EXPECT_EQ(v.m_abKey[1], static_cast<BYTE>(-12));
  EXPECT_EQ(v.m_abKey[2], 0);
}

TEST(LayoutBinary, GoldenRecordsInBothByteOrders)
{
  EXPECT_EQ(PackRecord(kSampleLayout, Sample(), kNew, 'H'), kGoldenLittle);
  EXPECT_EQ(PackRecord(kSampleLayout, Sample(), kNew, 'N'), kGoldenBig);
  // Any letter but 'N' is little-endian.
  EXPECT_EQ(PackRecord(kSampleLayout, Sample(), kNew, 'I'), kGoldenLittle);
  // Fields of a later generation take no bytes at all, so the older record ends right after the
  // items.
  const std::vector<BYTE> old = PackRecord(kSampleLayout, Sample(), kOld, 'N');
  EXPECT_EQ(old, std::vector<BYTE>(kGoldenBig.begin(), kGoldenBig.begin() + 64));
}

TEST(LayoutBinary, RecordsReadBackInTheirByteOrder)
{
  for (const char order : {'H', 'N'}) {
    SCOPED_TRACE(order);
    const std::vector<BYTE>& golden = order == 'N' ? kGoldenBig : kGoldenLittle;
    SAMPLE_VALUES v{};
    ASSERT_TRUE(UnpackRecord(kSampleLayout, golden, v, kNew, order));
    EXPECT_TRUE(Same(v, Sample())) << DescribeValues(kSampleLayout, v, kNew);
  }
}

TEST(LayoutBinary, ShortRecordIsAnErrorThatChangesNothing)
{
  SAMPLE_VALUES v = Filled();
  // One byte short of the newer record, yet three more than the older one needs, so the same span
  // is refused for one generation and read for the other.
  const std::span<const BYTE> shortRecord(kGoldenLittle.data(), 67);
  EXPECT_FALSE(UnpackRecord(kSampleLayout, shortRecord, v, kNew, 'H'));
  EXPECT_TRUE(Same(v, Filled()));
  // The same bytes are a whole record of the older generation.
  EXPECT_TRUE(UnpackRecord(kSampleLayout, shortRecord, v, kOld, 'H'));
  // The field is newer than the record, so unpacking leaves the fill in it and does not reset it;
  // that is the job of SetAddedFieldsInitial.
  EXPECT_EQ(v.m_nExtra, 0x5A5A5A5Au);
  // The packing overload that writes into a caller's buffer checks its size first: one byte too
  // few, and nothing is written.
  std::vector<BYTE> out(67, 0xAA);
  EXPECT_FALSE(PackRecord(kSampleLayout, Sample(), kNew, 'H', out));
  EXPECT_EQ(out, std::vector<BYTE>(67, 0xAA));
}

TEST(LayoutBinary, PackingLeavesBytesOutsideTheFieldsAsTheyAre)
{
  struct V {
    BYTE flag;
  };
  // The gap claims byte 0 without a member behind it, and flag takes two bits from bit 3 of byte
  // 1. The third byte of the record below belongs to no field.
  const FieldDef fields[] = {Gap("lead").Binary(BinaryBytes(1)),
                             Field("flag", TZ_LAYOUT_VALUE(V, flag)).Binary(BinaryBits(1, 3, 2))};
  const Layout layout = MakeLayout<V>("bits", fields);
  std::vector<BYTE> record(3, 0xFF);
  // Packing into an existing buffer merges bit fields: 0xFF with bits 3 and 4 cleared is 0xE7, and
  // 1 << 3 makes it 0xEF. Clearing the whole unit first would lose the neighbouring bits.
  ASSERT_TRUE(PackRecord(layout, V{1}, 0, 'H', record));
  EXPECT_EQ(record, Hex({0xFF, 0xEF, 0xFF})); // bits 3-4 of byte 1 become 01
  V v{};
  ASSERT_TRUE(UnpackRecord(layout, record, v, 0, 'H'));
  EXPECT_EQ(v.flag, 1);
}

TEST(LayoutBinary, SignedNumbersInNarrowerPlacesAreSignExtended)
{
  struct V {
    LONG wide;
    std::int16_t bits;
  };
  // A four-byte member gets a place of two bytes, and a two-byte member three bits starting at bit
  // 1. Reading must widen both by their sign bit and not with zeros.
  const FieldDef fields[] = {
    Field("wide", TZ_LAYOUT_VALUE(V, wide)).Binary(BinaryBytes(2)),
    Field("bits", TZ_LAYOUT_VALUE(V, bits)).Binary(BinaryBits(1, 1, 3)),
  };
  const Layout layout = MakeLayout<V>("narrow", fields);
  const std::vector<BYTE> record = PackRecord(layout, V{-2, -3}, 0, 'N');
  // -3 in three bits is 101, or 5, and shifted by one it gives 0x0A. On reading, the top bit of
  // 101 is the sign, so the value is -3 again and not 5.
  EXPECT_EQ(record, Hex({0xFF, 0xFE, 0x0A}));
  V v{};
  ASSERT_TRUE(UnpackRecord(layout, record, v, 0, 'N'));
  EXPECT_EQ(v.wide, -2);
  EXPECT_EQ(v.bits, -3);
}

TEST(LayoutBinary, NumbersSideBySideTravelTogetherOnlyWhereTheyLieSoInTheValuesToo)
{
  // first and second follow each other in the record but not in the values;
  // the array and neg do in both; fixed keeps its own byte order.
  struct V {
    // Declared ahead of first on purpose. Copying the two as one run because their places in the
    // record touch would swap them.
    WORD second;
    WORD first;
    WORD array[3];
    std::int16_t neg;
    // Its field names big-endian itself, so its bytes are A1 B2 C3 D4 in both cases below,
    // whichever order the caller asks for.
    DWORD fixed;
  };
  const FieldDef fields[] = {
    Field("first", TZ_LAYOUT_VALUE(V, first)).Binary(BinaryBytes()),
    Field("second", TZ_LAYOUT_VALUE(V, second)).Binary(BinaryBytes()),
    Field("array", TZ_LAYOUT_VALUE(V, array)).Binary(BinaryBytes()),
    Field("neg", TZ_LAYOUT_VALUE(V, neg)).Binary(BinaryBytes()),
    Field("fixed", TZ_LAYOUT_VALUE(V, fixed)).Binary(BinaryBytes().Order(ByteOrder::Big)),
  };
  const Layout layout = MakeLayout<V>("side by side", fields);
  const V values{0x0304, 0x0102, {0x1122, 0x3344, 0x5566}, -2, 0xA1B2C3D4};
  // With both orders in the table, a run of numbers moved as one piece must still be turned number
  // by number: the array's 11 22 33 44 becomes 22 11 44 33.
  const struct {
    char order;
    std::vector<BYTE> record;
  } cases[] = {
    {'N', Hex({0x01, 0x02, 0x03, 0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xFF, 0xFE, 0xA1, 0xB2, 0xC3, 0xD4})},
    {'H', Hex({0x02, 0x01, 0x04, 0x03, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0xFE, 0xFF, 0xA1, 0xB2, 0xC3, 0xD4})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    EXPECT_EQ(PackRecord(layout, values, 0, c.order), c.record);
    V v{};
    ASSERT_TRUE(UnpackRecord(layout, c.record, v, 0, c.order));
    EXPECT_EQ(v.first, 0x0102);
    EXPECT_EQ(v.second, 0x0304);
    EXPECT_EQ(v.array[0], 0x1122);
    EXPECT_EQ(v.array[2], 0x5566);
    EXPECT_EQ(v.neg, -2);
    EXPECT_EQ(v.fixed, 0xA1B2C3D4u);
  }
}

TEST(LayoutBinary, ReversingTheByteOrderTurnsOneFormIntoTheOther)
{
  std::vector<BYTE> record = kGoldenLittle;
  // Two fields lie in the bit-field unit. Turning it once for each of them would restore the old
  // order and leave F9 FF in place.
  ASSERT_TRUE(ReverseRecordByteOrder(kSampleLayout, record, kNew));
  EXPECT_EQ(record, kGoldenBig); // the shared bit-field unit is reversed once
  ASSERT_TRUE(ReverseRecordByteOrder(kSampleLayout, record, kNew));
  EXPECT_EQ(record, kGoldenLittle);
  // Shorter than the record of this generation, so the call must refuse it before turning the
  // first number.
  std::vector<BYTE> shortRecord(kGoldenLittle.begin(), kGoldenLittle.begin() + 60);
  EXPECT_FALSE(ReverseRecordByteOrder(kSampleLayout, shortRecord, kNew));
  EXPECT_EQ(shortRecord, std::vector<BYTE>(kGoldenLittle.begin(), kGoldenLittle.begin() + 60));
}

namespace {

// Writes and reads sections through files in the test's own directory, with the codec always
// placed inside a Root element as it would be in a larger document.
class LayoutXmlTest : public tztest::CodecFiles {
protected:
  std::string WriteSection(const SAMPLE_VALUES& values, int generation)
  {
    const std::string path = Path("sample.xml");
    CXmlWriter writer;
    EXPECT_TRUE(writer.Open(path.c_str()));
    writer.SetIndent(true);
    writer.StartDocument(nullptr, "UTF-8", nullptr);
    writer.StartElement("Root");
    int elements = 0;
    // The callback is run for each element written below the section. The count leaves out the
    // section element itself.
    WriteXmlSection(writer, kSampleLayout, values, generation, [&] { ++elements; });
    writer.EndElement();
    // Close comes before the file is read, as the text may not be complete on disk until then.
    EXPECT_TRUE(writer.Close());
    m_elements = elements;
    return ReadAll(path);
  }

  // Reads the sections of a document whose root holds body.
  SAMPLE_VALUES ReadSections(const std::string& body, SAMPLE_VALUES values, int generation = kNew,
                             std::optional<ULONGLONG> maxCount = std::nullopt)
  {
    const std::string path = Path("in.xml");
    WriteAll(path, "<?xml version=\"1.0\"?>\n<Root>" + body + "</Root>\n");
    CXmlReader reader;
    EXPECT_TRUE(reader.Open(path.c_str(), "UTF-8", 0));
    ++reader;
    // Limits are looked up by name while reading. An empty answer leaves the field's own highest
    // value in force.
    const XmlLimits limits = [&](std::string_view name) -> std::optional<ULONGLONG> {
      return name == "maxCount" ? maxCount : std::nullopt;
    };
    // The codec moves on in the document only through this callback, so the caller keeps control
    // of each step.
    ReadXmlSections(reader, kSampleLayout, values, generation, limits, [&] { ++reader; });
    // Reading must consume the whole document, whatever the body holds: back at depth 0, with
    // nothing left to read.
    EXPECT_EQ(reader.GetDepth(), 0);
    EXPECT_EQ(reader.ReadNextNode(), CXmlReader::kEndOfDocument);
    return values;
  }

  // The element count of the last WriteSection call.
  int m_elements = 0;
};

const char* const kGoldenXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Sample Trim="-3">
    <!--Sample record-->
    <Setup Mode="2"/>
    <Counts Count="300" Delta="-2" Total="4000000000" Balance="-123456" Extra="7"/>
    <Motors Drift="-99">
      <Motor Ref="1" Steps="1"/>
      <Motor Ref="2" Steps="9999999999999999999"/>
    </Motors>
    <Names Name="Kite"/>
    <Key>AQID</Key>
    <Flags Low="9" High="4095"/>
    <Items>
      <Item Code="11" Tag="ab"/>
      <Item Code="12" Tag="cd"/>
    </Items>
  </Sample>
</Root>
)";

} // namespace

TEST_F(LayoutXmlTest, GoldenSection)
{
  EXPECT_EQ(WriteSection(Sample(), kNew), kGoldenXml);
  EXPECT_EQ(m_elements, 11); // seven elements and four items
  const std::string old = WriteSection(Sample(), kOld);
  // An attribute newer than the generation is left out, not written with a default.
  EXPECT_EQ(old.find("Extra"), std::string::npos);
}

TEST_F(LayoutXmlTest, SectionReadsBack)
{
  const std::string golden = kGoldenXml;
  const std::size_t start = golden.find("<Sample");
  const std::size_t end = golden.find("</Root>");
  // Read onto set bytes, so an attribute or item the reader skipped would show up in the
  // comparison.
  const SAMPLE_VALUES v = ReadSections(golden.substr(start, end - start), Filled());
  EXPECT_TRUE(Same(v, Sample())) << DescribeValues(kSampleLayout, v, kNew);
}

TEST_F(LayoutXmlTest, MissingAttributesTakeDefaultsAndValuesAreBounded)
{
  // An element that is present settles all its fields: Counts has no Delta, so -2 becomes the
  // default 0. Motors and Items are absent, and their fields keep the values passed in.
  SAMPLE_VALUES v = ReadSections(R"(<Sample Trim="-9"><Setup Mode="7"/><Counts Count="x" Total="99999999999"/>)"
                                 R"(<Names Name="Much too long"/><Flags Low="300"/></Sample>)",
                                 Sample());
  EXPECT_EQ(v.m_nTrim, -5);                 // below its lowest
  EXPECT_EQ(v.m_nMode, 4);                  // above its highest
  EXPECT_EQ(v.m_nCount, 0);                 // unreadable: the default
  EXPECT_EQ(v.m_nDelta, 0);                 // missing: the default
  EXPECT_EQ(v.m_nTotal, 4294967295u);       // beyond the type
  EXPECT_EQ(v.m_nExtra, 0u);
  EXPECT_STREQ(v.m_szName, "Much too");     // at most 8 characters
  EXPECT_EQ(v.m_nLow, 255);
  // Elements that are not there leave their fields alone.
  EXPECT_EQ(v.m_nDrift, -99);
  EXPECT_EQ(v.m_nSteps[1], 9999999999999999999ull);
  EXPECT_EQ(v.m_items[1].m_nCode, 12);
}

TEST_F(LayoutXmlTest, PassedCodesKeepTheirValueAndEverythingElseIsBounded)
{
  struct Case {
    const char* trim;
    const char* code;
    int expectedTrim;
    WORD expectedCode;
  };
  // The text is turned into a number first and then compared with the codes, so blanks and a plus
  // sign do not matter. One step away, -99 and 65534 are bounded to -5 and 99.
  const Case cases[] = {
    {"-100", "65535", -100, 65535}, // the codes, as written
    {" -100 ", "+65535", -100, 65535},
    {"-99", "65534", -5, 99},       // next to them: bounded as ever
    {"100", "-1", 5, 0},            // the code's other spelling is no code
    {"x", "65536", 0, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trim) + " " + c.code);
    const SAMPLE_VALUES v = ReadSections(std::string("<Sample Trim=\"") + c.trim + "\"><Items><Item Code=\"" + c.code +
                                           "\"/></Items></Sample>",
                                         Sample());
    EXPECT_EQ(v.m_nTrim, c.expectedTrim);
    EXPECT_EQ(v.m_items[0].m_nCode, c.expectedCode);
  }
  // Written as held: a code reads back as it was.
  SAMPLE_VALUES marked = Sample();
  // The writer applies no bounds, so -100 and 65535 go out as they are. Without the passed codes,
  // they would come back as -5 and 99.
  marked.m_nTrim = -100;
  marked.m_items[1].m_nCode = 65535;
  const std::string text = WriteSection(marked, kNew);
  const std::size_t start = text.find("<Sample");
  const std::size_t end = text.find("</Root>");
  EXPECT_TRUE(Same(ReadSections(text.substr(start, end - start), Filled()), marked));
}

TEST_F(LayoutXmlTest, ANamedLimitReplacesTheHighestValue)
{
  // The named limit takes the place of the field's 65535, so 50 is cut to 33. Without an answer
  // for the name, 50 stays.
  EXPECT_EQ(ReadSections(R"(<Sample><Counts Count="50"/></Sample>)", Sample(), kNew, 33).m_nCount, 33);
  EXPECT_EQ(ReadSections(R"(<Sample><Counts Count="50"/></Sample>)", Sample(), kNew).m_nCount, 50);
}

TEST_F(LayoutXmlTest, KeyedItemsAreFiledByTheirKey)
{
  struct Case {
    const char* what;
    const char* motors;
    ULONGLONG first;
    ULONGLONG second;
  };
  // An item's index is its key less the lowest key 1. Keys 0 and 3 fall outside the two entries
  // and are dropped, as is a key that is no number, while a missing key counts as 1. An item that
  // is found but lacks Steps sets its entry to the default 0.
  const Case cases[] = {
    {"second before first", R"(<Motor Ref="2" Steps="22"/><Motor Ref="1" Steps="11"/>)", 11, 22},
    {"key outside the items", R"(<Motor Ref="3" Steps="33"/><Motor Ref="0" Steps="5"/>)", 100, 200},
    {"unreadable key", R"(<Motor Ref="two" Steps="33"/>)", 100, 200},
    {"no key: the lowest", R"(<Motor Steps="44"/>)", 44, 200},
    {"missing value: the default", R"(<Motor Ref=" 2 "/>)", 100, 0},
    {"other elements between", R"(<Note Ref="1" Steps="9"/><Motor Ref="2" Steps="7"><Deep/></Motor>)", 100, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SAMPLE_VALUES v = Sample();
    // Start values that occur in no case, so an entry left alone can be told from one set to 0.
    v.m_nSteps[0] = 100;
    v.m_nSteps[1] = 200;
    v = ReadSections(std::string("<Sample><Motors>") + c.motors + "</Motors></Sample>", v);
    EXPECT_EQ(v.m_nSteps[0], c.first);
    EXPECT_EQ(v.m_nSteps[1], c.second);
  }
}

TEST_F(LayoutXmlTest, ItemsWithoutKeyFillInDocumentOrder)
{
  // Other elements between the items do not use up an index, and the third item is dropped because
  // the array holds two. The missing Tag clears the "cd" that was there before.
  const SAMPLE_VALUES v = ReadSections(R"(<Sample><Items><Item Code="1" Tag="x"/><Other/><Item Code="2"/>)"
                                       R"(<Item Code="3" Tag="z"/></Items></Sample>)",
                                       Sample());
  EXPECT_EQ(v.m_items[0].m_nCode, 1);
  EXPECT_STREQ(v.m_items[0].m_szTag, "x");
  EXPECT_EQ(v.m_items[1].m_nCode, 2);
  EXPECT_STREQ(v.m_items[1].m_szTag, ""); // missing text: empty
}

TEST_F(LayoutXmlTest, SectionsElsewhereAndEmptyOnesAreWalkedOver)
{
  // The nested section with Mode 3 must not count, and the empty one must not end the walk, or the
  // Mode 4 behind it would be missed.
  SAMPLE_VALUES v = ReadSections(R"(<Other><Sample><Setup Mode="3"/></Sample></Other><Sample/>)"
                                 R"(<Sample><Setup Mode="4"/></Sample>)",
                                 Sample());
  EXPECT_EQ(v.m_nMode, 4); // only sections directly in the root count
  v = ReadSections("", Sample());
  EXPECT_TRUE(Same(v, Sample()));
}

TEST_F(LayoutXmlTest, EmptyBase64EmptiesTheBytesAndBrokenBase64EndsTheDocument)
{
  // The reader hands over no bytes at all for these: nothing may be copied from them.
  for (const char* key : {"<Key/>", "<Key></Key>"}) {
    SCOPED_TRACE(key);
    const SAMPLE_VALUES v = ReadSections(std::string("<Sample>") + key + "</Sample>", Sample());
    EXPECT_EQ(v.m_abKey[0], 0);
    EXPECT_EQ(v.m_abKey[1], 0);
    EXPECT_EQ(v.m_abKey[2], 0);
    EXPECT_EQ(v.m_nMode, 2); // the rest as it was
  }
  // Content that is no Base64 makes the document unreadable: the walk stops there.
  const std::string path = Path("in.xml");
  WriteAll(path, "<?xml version=\"1.0\"?>\n<Root><Sample><Key>!!</Key></Sample></Root>\n");
  CXmlReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), "UTF-8", 0));
  ++reader;
  SAMPLE_VALUES values = Sample();
  // Broken content is reported by an exception that passes through the layout code to the caller,
  // not by a default value.
  EXPECT_THROW(ReadXmlSections(reader, kSampleLayout, values, kNew, XmlLimits{}, [&] { ++reader; }), CXmlException);
}

namespace {

// Narrow numbers of both signs, bit fields of both signs sharing a unit of
// two bytes, a copied array and a nested record, one member the form leaves
// out; and a table of texts and raw bytes.
struct BACK_ITEM {
  // With small behind it this takes three bytes in the record, while the struct normally has four
  // because of its padding. Copies of the nested items must therefore work member by member.
  WORD amount;
  std::int8_t small;
};
struct BACK_VALUES {
  // Its place has two bytes, so it comes back only up to 65535.
  DWORD narrow;
  // One byte in the record: only -128 to 127 come back.
  std::int32_t signedNarrow;
  // The low five bits of the shared unit, 0 to 31.
  WORD flags;
  // Bits 5 to 7 of the same unit, read as signed: -4 to 3.
  std::int16_t signedFlags;
  WORD array[3];
  BACK_ITEM items[2];
  // Has a field but no binary place, so neither the read nor the copy may touch it, and its value
  // has no say in whether the record comes back.
  DWORD notInForm;
  // Loses its upper four bytes in the record, so only values below 4294967296 come back.
  ULONGLONG wide;
};
constexpr FieldDef kBackItemFields[] = {
  Field("amount", TZ_LAYOUT_VALUE(BACK_ITEM, amount)).Binary(BinaryBytes()),
  Field("small", TZ_LAYOUT_VALUE(BACK_ITEM, small)).Binary(BinaryBytes()),
};
constexpr Layout kBackItemLayout = MakeLayout<BACK_ITEM>("come back item", kBackItemFields);
constexpr FieldDef kBackFields[] = {
  Field("narrow", TZ_LAYOUT_VALUE(BACK_VALUES, narrow)).Binary(BinaryBytes(2)),
  Field("signed narrow", TZ_LAYOUT_VALUE(BACK_VALUES, signedNarrow)).Binary(BinaryBytes(1)),
  Field("flags", TZ_LAYOUT_VALUE(BACK_VALUES, flags)).Binary(BinaryBits(2, 0, 5)),
  Field("signed flags", TZ_LAYOUT_VALUE(BACK_VALUES, signedFlags)).Binary(BinaryBits(2, 5, 3)),
  Field("array", TZ_LAYOUT_VALUE(BACK_VALUES, array)).Binary(BinaryBytes()),
  Field("items", TZ_LAYOUT_VALUE(BACK_VALUES, items)).Nested(kBackItemLayout).Binary(BinaryBytes()),
  Field("not in form", TZ_LAYOUT_VALUE(BACK_VALUES, notInForm)),
  Field("wide", TZ_LAYOUT_VALUE(BACK_VALUES, wide)).Binary(BinaryBytes(4)),
};
constexpr Layout kBackLayout = MakeLayout<BACK_VALUES>("come back", kBackFields);

// Whether v comes back by the plan, checked against a record packed and read
// back onto values that start elsewhere: the plan's copy must equal the read
// exactly when it says the values come back.
template <class Values>
bool ComesBackAsRead(const Layout& layout, const Values& v, char order)
{
  // Both targets start from the same bytes, so padding and members outside the form are equal from
  // the outset. A difference found by memcmp then comes from a member that was read or copied
  // differently.
  Values read;
  std::memset(&read, 0x5A, sizeof read);
  Values copied = read;
  EXPECT_TRUE(UnpackRecord(layout, PackRecord(layout, v, 0, order), read, 0, order));
  EXPECT_TRUE(CopyRecordMembers(layout, &v, &copied, sizeof v, 0));
  const bool comesBack = RecordComesBack(layout, &v, sizeof v, 0);
  // The equality is tested in both directions: a promise to come back that does not hold fails,
  // and so does a refusal for values that would have come back unchanged.
  EXPECT_EQ(std::memcmp(&copied, &read, sizeof read) == 0, comesBack) << DescribeValues(layout, v, 0);
  return comesBack;
}

} // namespace

TEST(LayoutBinary, ValuesComeBackExactlyWhenTheRecordReadsBackAsThem)
{
  const std::vector<std::string> errors = CheckLayout(kBackLayout);
  ASSERT_TRUE(errors.empty()) << errors.front();
  // A fixed seed gives the same sequence on each run, so the round number in a failure trace is
  // enough to find the values again.
  std::mt19937 random(4100);
  int cameBack = 0;
  int changed = 0;
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    BACK_VALUES v;
    auto* bytes = reinterpret_cast<BYTE*>(&v);
    for (std::size_t i = 0; i < sizeof v; ++i)
      bytes[i] = static_cast<BYTE>(random());
    // Mostly values that fit, now and then one that does not.
    v.narrow &= random() % 8 ? 0xFFFFu : 0xFFFFFFFFu;
    // The cast keeps the low byte and widens it by its sign, which always fits the one-byte place:
    // a low byte of 0x80 becomes -128.
    v.signedNarrow = random() % 8 ? static_cast<std::int8_t>(v.signedNarrow) : v.signedNarrow;
    v.flags &= random() % 8 ? 0x1Fu : 0xFFFFu;
    // The remainder keeps the sign of the number, so it lies between -3 and 3, within the three
    // signed bits.
    v.signedFlags = static_cast<std::int16_t>(random() % 8 ? (v.signedFlags % 4) : v.signedFlags);
    v.wide &= random() % 8 ? 0xFFFFFFFFULL : ~0ULL;
    for (const char order : {'N', 'H'})
      (ComesBackAsRead(kBackLayout, v, order) ? cameBack : changed)++;
  }
  // Each round is counted once per byte order, 4000 in all. Five members each fit in about seven
  // rounds of eight, and 0.875 to the fifth power is about 0.51, so both counts should be near
  // 2000. The floors of 1000 make sure that neither outcome goes untested.
  EXPECT_GT(cameBack, 1000);
  EXPECT_GT(changed, 1000);

  // Texts and raw bytes: a text comes back when it fits before its place's
  // NUL with zeros after it, raw bytes whenever their place holds them.
  struct T {
    BYTE code;
    char tag[6];   // a place of four: three characters
    char name[4];  // a place of six: three characters (the member's NUL)
    BYTE raw[3];   // a place of five
  };
  // The places differ from the member sizes in both directions. "abc" followed by zeros comes back
  // in tag, but "abcd" does not, since the place of four needs its last byte for the NUL. In the
  // places wider than their members, the member is what sets the limit.
  static constexpr FieldDef kTextFields[] = {
    Field("code", TZ_LAYOUT_VALUE(T, code)).Binary(BinaryBytes()),
    Field("tag", TZ_LAYOUT_VALUE(T, tag)).Binary(BinaryBytes(4)),
    Field("name", TZ_LAYOUT_VALUE(T, name)).Binary(BinaryBytes(6)),
    Field("raw", TZ_LAYOUT_VALUE(T, raw)).Binary(BinaryBytes(5)),
  };
  static constexpr Layout kTextLayout = MakeLayout<T>("come back text", kTextFields);
  int textsBack = 0;
  int textsChanged = 0;
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    T t;
    auto* bytes = reinterpret_cast<BYTE*>(&t);
    // About two thirds of the bytes are letters from a to c and the rest can be any byte, so NULs
    // also turn up by chance in the texts and raw bytes.
    for (std::size_t i = 0; i < sizeof t; ++i)
      bytes[i] = static_cast<BYTE>(random() % 3 ? 'a' + random() % 3 : random());
    // Mostly texts as a C string holds them: zeros from a NUL on.
    for (const auto& [text, size] : {std::pair{t.tag, sizeof t.tag}, std::pair{t.name, sizeof t.name}})
      if (random() % 4) {
        text[random() % 5] = '\0';
        detail::NormaliseText(reinterpret_cast<BYTE*>(text), size);
      }
    (ComesBackAsRead(kTextLayout, t, 'N') ? textsBack : textsChanged)++;
  }
  // As above, both outcomes need a fair share of the 2000 rounds, or the comparison inside the
  // helper would prove only one direction.
  EXPECT_GT(textsBack, 200);
  EXPECT_GT(textsChanged, 200);
}
