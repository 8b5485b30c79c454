// Places that follow the generations: one table with a field inserted in a
// middle generation, a reserved gap of its own generations and a field
// widened later, written and read in every generation in all three forms;
// and the checks that find the mistakes of copied rows.
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/BlockCodec.h"
#include "convert/layout/RecordLayout.h"
#include "convert/layout/XmlCodec.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"
#include "tests/core/datafile/DCUFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace reclayout;
using tztest::Bytes;

// Runs one field table through block text, binary record and XML in four generations. Each write
// is compared with fixed expected output, and the result is then read over a patterned record, so
// a member the generation lacks shows as untouched. Later tests give CheckLayout rows that
// collide, then check how a move between generations starts added members, sets back ended ones
// and masks bit fields. Several of those compare whole structs byte for byte, padding included.
struct GEN_VALUES {
  WORD m_nCode;
  DWORD m_nPrice;
  BYTE m_nGroup;
  char m_szName[9];
  BYTE m_nLow;
  BYTE m_nHigh;
};

constexpr int kGroupAdded = 2;   // the group number is inserted
constexpr int kReserved = 3;     // two reserved bytes follow it
constexpr int kPriceWidened = 4; // the price grows from 5 digits (2 bytes) to 10 (4 bytes)

using G = GEN_VALUES;
// Rows stand in the order of their places, so the group's row sits between price and name. In
// includes both its ends: the first price row ends at 3 and the second starts at 4, which leaves
// exactly one in each generation. The gap has no member and no XML part; its initial 7 shows as
// 007 in a block, while the expected records hold two zero bytes.
constexpr FieldDef kGenFields[] = {
  Field("code", TZ_LAYOUT_VALUE(G, m_nCode))
    .Block(BlockDecimal(5)).Binary(BinaryBytes()).Xml(XmlAttribute(nullptr, "Code", 1)),
  Field("price", TZ_LAYOUT_VALUE(G, m_nPrice)).In(0, kPriceWidened - 1)
    .Block(BlockDecimal(5)).Binary(BinaryBytes(2)).Xml(XmlAttribute("Price", "Val", 2).Bounds(0u, 0u, 65535u)),
  Field("price", TZ_LAYOUT_VALUE(G, m_nPrice)).Since(kPriceWidened)
    .Block(BlockDecimal(10)).Binary(BinaryBytes(4)).Xml(XmlAttribute("Price", "Val", 2)),
  Field("group", TZ_LAYOUT_VALUE(G, m_nGroup)).Since(kGroupAdded).Initial(9)
    .Block(BlockDecimal(3)).Binary(BinaryBytes()).Xml(XmlAttribute("Group", "Ref", 3)),
  Gap("reserved").Since(kReserved).Initial(7).Block(BlockDecimal(3)).Binary(BinaryBytes(2)),
  Field("name", TZ_LAYOUT_VALUE(G, m_szName))
    .Block(BlockText()).Binary(BinaryBytes()).Xml(XmlAttribute("Name", "Val", 4)),
  Field("low", TZ_LAYOUT_VALUE(G, m_nLow))
    .Block(BlockDecimal(3)).Binary(BinaryBits(1, 0, 4)).Xml(XmlAttribute("Flags", "Low", 5)),
  Field("high", TZ_LAYOUT_VALUE(G, m_nHigh))
    .Block(BlockDecimal(3)).Binary(BinaryBits(1, 4, 4)).Xml(XmlAttribute("Flags", "High", 6)),
};
// The code row names no element of its own, so its value becomes an attribute of the Product
// element itself.
constexpr Layout kGenLayout = MakeLayout<GEN_VALUES>("generations", kGenFields, {}, {"Product", nullptr});

GEN_VALUES Sample()
{
  GEN_VALUES v{};
  v.m_nCode = 12;
  // 34567 is 0x8707: it needs all five digits of the old block row, still fits two bytes, and has
  // two different bytes, so a missed byte swap shows.
  v.m_nPrice = 34567;
  v.m_nGroup = 5;
  std::strcpy(v.m_szName, "Ann");
  v.m_nLow = 3;
  // Low 3 in bits 0 to 3 and high 10 in bits 4 to 7 share one byte of the record: 10 * 16 + 3 =
  // 0xA3.
  v.m_nHigh = 10;
  return v;
}

GEN_VALUES Filled()
{
  GEN_VALUES v;
  // 0x5A differs from zero and from the sample's bytes, so a member left alone stays recognisable.
  std::memset(&v, 0x5A, sizeof v);
  return v;
}

bool Same(const GEN_VALUES& a, const GEN_VALUES& b)
{
  // Padding plays no part, but all nine bytes of the name count: a reader that left 0x5A behind
  // the NUL would fail.
  return a.m_nCode == b.m_nCode && a.m_nPrice == b.m_nPrice && a.m_nGroup == b.m_nGroup &&
         std::memcmp(a.m_szName, b.m_szName, sizeof a.m_szName) == 0 && a.m_nLow == b.m_nLow &&
         a.m_nHigh == b.m_nHigh;
}

std::vector<BYTE> Hex(std::initializer_list<int> bytes)
{
  std::vector<BYTE> out;
  for (int b : bytes)
    out.push_back(static_cast<BYTE>(b));
  return out;
}

struct GenerationCase {
  int generation;
  // Parts with a NUL inside need an explicit length, as in Bytes("Ann\0", 4); without it the text
  // would stop before the NUL that ends the name.
  Bytes block;
  // A record of generation 1 takes 2 + 2 + 9 + 1 = 14 bytes: here the name fills its whole buffer,
  // unlike in the block.
  std::vector<BYTE> little;
  std::vector<BYTE> big;
};

// Sample() in every generation: what follows an inserted or widened field
// moves in that generation only.
const GenerationCase kCases[] = {
  {1, Bytes("0001234567") + Bytes("Ann\0", 4) + "003010",
   Hex({0x0C, 0x00, 0x07, 0x87, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0xA3}),
   Hex({0x00, 0x0C, 0x87, 0x07, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0xA3})},
  {kGroupAdded, Bytes("0001234567005") + Bytes("Ann\0", 4) + "003010",
   Hex({0x0C, 0x00, 0x07, 0x87, 0x05, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0xA3}),
   Hex({0x00, 0x0C, 0x87, 0x07, 0x05, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0xA3})},
  {kReserved, Bytes("0001234567005007") + Bytes("Ann\0", 4) + "003010",
   Hex({0x0C, 0x00, 0x07, 0x87, 0x05, 0, 0, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0xA3}),
   Hex({0x00, 0x0C, 0x87, 0x07, 0x05, 0, 0, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0xA3})},
  {kPriceWidened, Bytes("000120000034567005007") + Bytes("Ann\0", 4) + "003010",
   Hex({0x0C, 0x00, 0x07, 0x87, 0x00, 0x00, 0x05, 0, 0, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0xA3}),
   Hex({0x00, 0x0C, 0x00, 0x00, 0x87, 0x07, 0x05, 0, 0, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0xA3})},
};

// What a reader of a generation leaves: the fields the generation lacks keep their values.
GEN_VALUES ReadInto(GEN_VALUES before, int generation)
{
  // Every other member is held in all generations; the group alone is missing, and only in
  // generation 1. The gap needs no line because it has no member.
  GEN_VALUES expected = Sample();
  if (generation < kGroupAdded)
    expected.m_nGroup = before.m_nGroup;
  return expected;
}

class LayoutGenerationTest : public tztest::CodecFiles {
protected:
  // Saves the values as one block, loads the file with a second codec and returns the first
  // block's data, so the comparison covers what went through the file.
  Bytes WriteBlockData(const GEN_VALUES& values, int generation)
  {
    tztest::TestCodec writer;
    writer.SetFileType('P');
    writer.SetProdName("Veldra Q");
    writer.writer = [&](tztest::TestCodec& codec) {
      codec.OpenBlock('R');
      WriteBlock(codec, kGenLayout, values, generation);
    };
    EXPECT_EQ(Save(writer, Path()), CDCUFile::kDiskDone);
    tztest::TestCodec reader;
    Expect(reader);
    EXPECT_EQ(Load(reader, Path()), CDCUFile::kDiskDone);
    // A failed EXPECT does not leave the function, so front() needs this guard; the empty result
    // then fails the caller's comparison.
    return reader.blocks.empty() ? Bytes() : reader.blocks.front().data;
  }

  std::string WriteXml(const GEN_VALUES& values, int generation)
  {
    const std::string path = Path("generation.xml");
    CXmlWriter writer;
    EXPECT_TRUE(writer.Open(path.c_str()));
    writer.StartDocument(nullptr, "UTF-8", nullptr);
    writer.StartElement("Root");
    WriteXmlSection(writer, kGenLayout, values, generation);
    writer.EndElement();
    EXPECT_TRUE(writer.Close());
    return ReadAll(path);
  }

  // The values passed in are the state before the read. They are a copy, so the caller compares
  // the returned record, where members without an attribute in this generation keep what they had.
  GEN_VALUES ReadXml(const std::string& path, GEN_VALUES values, int generation)
  {
    CXmlReader reader;
    EXPECT_TRUE(reader.Open(path.c_str(), "UTF-8", 0));
    ++reader;
    ReadXmlSections(reader, kGenLayout, values, generation, {}, [&] { ++reader; });
    return values;
  }
};

} // namespace

TEST(LayoutGenerationTable, OneTableServesEveryGeneration)
{
  EXPECT_TRUE(CheckLayout(kGenLayout).empty()) << ::testing::PrintToString(CheckLayout(kGenLayout));
  for (const GenerationCase& c : kCases) {
    SCOPED_TRACE(c.generation);
    // Without data a text counts only its NUL: generation 1 gives 5 + 5 + 1 + 3 + 3 = 17, and the
    // expected block has 20 characters with the three of Ann.
    EXPECT_EQ(BlockSize(kGenLayout, c.generation), c.block.size() - 3); // the name's characters come from the data
    EXPECT_EQ(RecordSize(kGenLayout, c.generation), c.little.size());
  }
}

TEST_F(LayoutGenerationTest, BlockOfEveryGenerationWritesAndReadsBack)
{
  for (const GenerationCase& c : kCases) {
    SCOPED_TRACE(c.generation);
    EXPECT_EQ(WriteBlockData(Sample(), c.generation), c.block);
    GEN_VALUES v = Filled();
    BlockCursor cursor(reinterpret_cast<const BYTE*>(c.block.data()), c.block.size());
    ASSERT_TRUE(cursor.Read(kGenLayout, v, c.generation));
    // A successful read alone would not show digits left over; the cursor must stand right behind
    // the last row.
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_TRUE(Same(v, ReadInto(Filled(), c.generation))) << DescribeValues(kGenLayout, v, kPriceWidened);
    // One character short of the generation's block: refused, nothing changed.
    v = Filled();
    // The cut falls in the last row, high, where all rows before it could still be read; even so
    // none of them may have been stored.
    EXPECT_FALSE(ReadBlock(kGenLayout, reinterpret_cast<const BYTE*>(c.block.data()), c.block.size() - 1, v,
                           c.generation));
    EXPECT_TRUE(Same(v, Filled()));
  }
}

TEST(LayoutGeneration, RecordOfEveryGenerationPacksAndUnpacksInBothOrders)
{
  for (const GenerationCase& c : kCases) {
    for (const char order : {'H', 'N'}) {
      SCOPED_TRACE(std::to_string(c.generation) + order);
      const std::vector<BYTE>& golden = order == 'N' ? c.big : c.little;
      EXPECT_EQ(PackRecord(kGenLayout, Sample(), c.generation, order), golden);
      GEN_VALUES v = Filled();
      ASSERT_TRUE(UnpackRecord(kGenLayout, golden, v, c.generation, order));
      EXPECT_TRUE(Same(v, ReadInto(Filled(), c.generation)));
      // Only the byte shared by low and high is dropped, so a reader that stored members as it
      // went would be caught.
      const std::span<const BYTE> shortRecord(golden.data(), golden.size() - 1);
      v = Filled();
      EXPECT_FALSE(UnpackRecord(kGenLayout, shortRecord, v, c.generation, order));
      EXPECT_TRUE(Same(v, Filled()));
    }
    // Turning works in place and needs the generation to know the widths: the price 07 87 becomes
    // 87 07 up to generation 3, but 07 87 00 00 becomes 00 00 87 07 in generation 4.
    std::vector<BYTE> turned = c.little;
    ASSERT_TRUE(ReverseRecordByteOrder(kGenLayout, turned, c.generation));
    EXPECT_EQ(turned, c.big);
  }
}

TEST_F(LayoutGenerationTest, XmlOfEveryGenerationWritesAndReadsBack)
{
  for (const GenerationCase& c : kCases) {
    SCOPED_TRACE(c.generation);
    const std::string xml = WriteXml(Sample(), c.generation);
    EXPECT_NE(xml.find(R"(<Product Code="12">)"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<Price Val="34567"/>)"), std::string::npos) << xml;
    // Two truth values are compared, so the line demands the group from generation 2 on and its
    // absence before.
    EXPECT_EQ(xml.find(R"(<Group Ref="5"/>)") != std::string::npos, c.generation >= kGroupAdded) << xml;
    EXPECT_EQ(xml.find("reserved"), std::string::npos) << xml;
    const GEN_VALUES v = ReadXml(Path("generation.xml"), Filled(), c.generation);
    EXPECT_TRUE(Same(v, ReadInto(Filled(), c.generation))) << DescribeValues(kGenLayout, v, kPriceWidened);
  }
}

TEST(LayoutGeneration, ConvertingUpStartsInsertedFieldsAndKeepsWidenedOnes)
{
  struct Case {
    int from;
    int to;
    BYTE group;
  };
  const Case cases[] = {
    {1, kGroupAdded, 9},       // inserted: its initial value
    {kGroupAdded, kReserved, 5}, // only a gap was added
    {kReserved, kPriceWidened, 5}, // widened: the price is the same member, carried
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    GEN_VALUES v = Sample();
    // Only a member that the older generation lacks and the newer one has is started: from 1 to 2
    // the group turns from 5 to 9, from 2 to 3 it stays 5.
    SetAddedFieldsInitial(kGenLayout, v, c.from, c.to);
    EXPECT_EQ(v.m_nGroup, c.group);
    // The second price row begins in generation 4, but the first already bound the same member, so
    // the move does not count it as added.
    EXPECT_EQ(v.m_nPrice, 34567u);
    EXPECT_STREQ(v.m_szName, "Ann");
  }
  // The description names each member once.
  const std::string text = DescribeValues(kGenLayout, Sample(), kPriceWidened);
  EXPECT_EQ(text, R"(code=12, price=34567, group=5, name="Ann", low=3, high=10)");
}

TEST(LayoutCopyErrors, CheckFindsRowsThatCollide)
{
  // The members bits and more are separate, so that in the bit cases the overlap in the record is
  // the only collision.
  struct V {
    WORD a;
    WORD pair[2];
    BYTE bits;
    BYTE more;
  };
  struct Case {
    const char* what;
    std::vector<FieldDef> fields;
    const char* expected; // null: sound
  };
  const FieldDef a = Field("a", TZ_LAYOUT_VALUE(V, a));
  // An old row without an end still holds generation 3 when the new one starts there, and 0 to 5
  // meets 5 to 9 in generation 5 alone. Bits 0 to 3 and 2 to 5 share bits 2 and 3; a stride of 1
  // sets two-byte elements one byte apart. The last three cases reuse a member or a byte without
  // sharing a place in the same form and generation.
  const Case cases[] = {
    {"a widened field copied without ending the old row",
     {a.Block(BlockDecimal(5)), a.Since(3).Block(BlockDecimal(10))},
     "binds the member of a again in the block form of generation 3"},
    {"the same in the binary form only",
     {a.In(0, 5).Binary(BinaryBytes(2)), a.In(5, 9).Binary(BinaryBytes(4))},
     "again in the binary form of generation 5"},
    {"the same in XML",
     {a.Xml(XmlAttribute("E", "A", 1)), a.Since(4).Xml(XmlAttribute("E", "B", 2))}, "again in the XML form"},
    {"an element and its whole array",
     {Field("pair", TZ_LAYOUT_VALUE(V, pair)).Binary(BinaryBytes()),
      Field("second", TZ_LAYOUT_ELEMENT(V, pair, 1)).Binary(BinaryBytes())},
     "binds the member of pair again"},
    {"bits that overlap in their unit",
     {Field("low", TZ_LAYOUT_VALUE(V, bits)).Binary(BinaryBits(1, 0, 4)),
      Field("mid", TZ_LAYOUT_VALUE(V, more)).Binary(BinaryBits(1, 2, 4))},
     "its bits overlap those of low"},
    {"bits inserted later over others",
     {Field("low", TZ_LAYOUT_VALUE(V, bits)).Binary(BinaryBits(1, 0, 4)),
      Field("new", TZ_LAYOUT_VALUE(V, a)).Since(6).Binary(BinaryBits(1, 4, 2)),
      Field("high", TZ_LAYOUT_VALUE(V, more)).Binary(BinaryBits(1, 4, 4))},
     "its bits overlap those of new in their unit (generation 6)"},
    {"array elements closer than their width",
     {Field("pair", TZ_LAYOUT_VALUE(V, pair)).Binary(BinaryBytes().Stride(1))}, "array elements overlap"},
    {"one member in different places of two forms", {a.Block(BlockDecimal(5)), a.Binary(BinaryBytes())}, nullptr},
    {"one member in disjoint generations", {a.In(0, 2).Block(BlockDecimal(5)), a.Since(3).Block(BlockDecimal(10))},
     nullptr},
    {"bit fields filling one unit", {Field("low", TZ_LAYOUT_VALUE(V, bits)).Binary(BinaryBits(1, 0, 4)),
                                     Field("high", TZ_LAYOUT_VALUE(V, more)).Binary(BinaryBits(1, 4, 4))},
     nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout layout = MakeLayout<V>("copied", c.fields, {}, {"Copied", nullptr});
    const std::vector<std::string> problems = CheckLayout(layout);
    if (!c.expected) {
      EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
      continue;
    }
    // A collision that lasts over many generations must still give a single message. Stopping here
    // also keeps front() off an empty list.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems.front().find(c.expected), std::string::npos) << problems.front();
  }
}

TEST(LayoutCopyErrors, BitFieldsShareAUnitOnlyWhenTheyFollowOneAnother)
{
  struct V {
    BYTE a;
    BYTE b;
    BYTE c;
  };
  // b opens no unit of its own; c (shift 0) opens the next.
  const FieldDef fields[] = {
    Field("a", TZ_LAYOUT_VALUE(V, a)).Binary(BinaryBits(1, 0, 2)),
    Field("b", TZ_LAYOUT_VALUE(V, b)).Binary(BinaryBits(1, 2, 6)),
    Field("c", TZ_LAYOUT_VALUE(V, c)).Binary(BinaryBits(1, 0, 8)),
  };
  const Layout layout = MakeLayout<V>("units", fields);
  EXPECT_TRUE(CheckLayout(layout).empty());
  EXPECT_EQ(RecordSize(layout, 0), 2u);
  // The first byte is 1 + (2 << 2) = 9; c stands alone in the second.
  EXPECT_EQ(PackRecord(layout, V{1, 2, 3}, 0, 'H'), Hex({0x09, 0x03}));
}

namespace {

// A record whose flags are bit fields from generation 2 on, and a member
// only generation 1 holds.
struct HELD_VALUES {
  BYTE m_nOnly1;
  BYTE m_nFlag;
  WORD m_nPairs[4];
};
// The first row has no place in any form; Held alone ties the member to generations 0 and 1. The
// two flag rows bind one member in disjoint generations, first as a whole byte, then as two bits,
// with three digits in the block both times.
constexpr FieldDef kHeldFields[] = {
  Field("only 1", TZ_LAYOUT_VALUE(HELD_VALUES, m_nOnly1)).In(0, 1).Initial(5).Held(),
  Field("flag", TZ_LAYOUT_VALUE(HELD_VALUES, m_nFlag)).In(0, 1).Block(BlockDecimal(3)),
  Field("flag", TZ_LAYOUT_VALUE(HELD_VALUES, m_nFlag)).Since(2).Bits(2).Block(BlockDecimal(3)),
  // Pair 0 never reaches a block.
  Field("pairs", TZ_LAYOUT_ELEMENTS(HELD_VALUES, m_nPairs, 1, 3)).Block(BlockDecimal(5)),
};
constexpr Layout kHeldLayout = MakeLayout<HELD_VALUES>("held", kHeldFields);

} // namespace

TEST(LayoutHeldValues, BitFieldsKeepTheirBitsAndUnheldMembersGoBack)
{
  ASSERT_TRUE(CheckLayout(kHeldLayout).empty());
  // The flag's three digits and three pairs of five make 3 + 15 = 18.
  EXPECT_EQ(BlockSize(kHeldLayout, 2), 18u);

  HELD_VALUES v{};
  v.m_nOnly1 = 9;
  v.m_nFlag = 7;
  v.m_nPairs[0] = 4;
  KeepHeldValues(kHeldLayout, v, 1);
  EXPECT_EQ(v.m_nOnly1, 9);
  EXPECT_EQ(v.m_nFlag, 7);
  // Bits(2) leaves 7 & 3 = 3, and the member that ended with generation 1 goes back to its initial
  // 5 rather than to zero.
  KeepHeldValues(kHeldLayout, v, 2);
  EXPECT_EQ(v.m_nOnly1, 5) << "generation 2 does not hold it: its initial value";
  EXPECT_EQ(v.m_nFlag, 3) << "two bits";
  EXPECT_EQ(v.m_nPairs[0], 4) << "a member bound in every generation stays";

  // Readers keep the bits; the element run starts at its first element.
  const Bytes data = "007" "00011" "00022" "00033";
  HELD_VALUES read{};
  ASSERT_TRUE(ReadBlock(kHeldLayout, reinterpret_cast<const BYTE*>(data.data()), data.size(), read, 2));
  EXPECT_EQ(read.m_nFlag, 3);
  // The first five digits after the flag, 00011, belong to element 1, so element 0 keeps the zero
  // it had before the read.
  EXPECT_EQ(read.m_nPairs[0], 0);
  EXPECT_EQ(read.m_nPairs[3], 33);
  // A block of generation 1 is also 18 characters long, so the same data serves; its flag row has
  // no bit limit and 007 stays 7.
  ASSERT_TRUE(ReadBlock(kHeldLayout, reinterpret_cast<const BYTE*>(data.data()), data.size(), read, 1));
  EXPECT_EQ(read.m_nFlag, 7);
}

TEST(LayoutHeldValues, BitFieldsOfEveryWidthAndSignKeepTheirLowBitsOnly)
{
  // Signed and unsigned members, a bit field over an array, and two rows
  // of different widths on one member in the same generation.
  struct V {
    std::int8_t s8;
    std::int16_t s16;
    DWORD array[3];
    ULONGLONG wide;
    WORD shared;
  };
  // No row names a generation, so all apply in generation 0, used below. The last row binds the
  // first byte of shared by hand, as an unsigned byte with six bits.
  const FieldDef fields[] = {
    Field("s8", TZ_LAYOUT_VALUE(V, s8)).Bits(3).Held(),
    Field("s16", TZ_LAYOUT_VALUE(V, s16)).Bits(12).Held(),
    Field("array", TZ_LAYOUT_ELEMENTS(V, array, 0, 3)).Bits(20).Held(),
    Field("wide", TZ_LAYOUT_VALUE(V, wide)).Bits(40).Held(),
    Field("shared", TZ_LAYOUT_VALUE(V, shared)).Bits(10).Held(),
    Field("shared low", ValueRef{ValueType::U8, offsetof(V, shared), 1, 1}).Bits(6).Held(),
  };
  const Layout layout = MakeLayout<V>("bit fields", fields);
  // All ones shows each bit that must go, the mixed pattern shows that kept bits stay in place,
  // and zero shows that none are set.
  for (const ULONGLONG fill : {0xFFFFFFFFFFFFFFFFULL, 0x8421A5C3F00F1234ULL, 0ULL}) {
    SCOPED_TRACE(fill);
    V v;
    std::memset(&v, 0, sizeof v);
    v.s8 = static_cast<std::int8_t>(fill);
    v.s16 = static_cast<std::int16_t>(fill >> 8);
    for (DWORD& element : v.array)
      element = static_cast<DWORD>(fill >> 16);
    v.wide = fill;
    v.shared = static_cast<WORD>(fill >> 4);
    V want = v;
    // Kept bits are not sign extended: with all ones the member goes from -1 to 7.
    want.s8 = static_cast<std::int8_t>(want.s8 & 0x07);
    want.s16 = static_cast<std::int16_t>(want.s16 & 0x0FFF);
    for (DWORD& element : want.array)
      element &= 0xFFFFF;
    want.wide &= 0xFFFFFFFFFFULL;
    // Two rows mask this member: ten bits of the word, and six of its first byte, which is the low
    // one on a little-endian machine. Together they turn 0xFFFF into 0x033F.
    want.shared &= 0x03FF & 0xFF3F;
    KeepHeldValues(layout, v, 0);
    EXPECT_EQ(v.s8, want.s8);
    EXPECT_EQ(v.s16, want.s16);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(v.array[i], want.array[i]) << i;
    EXPECT_EQ(v.wide, want.wide);
    EXPECT_EQ(v.shared, want.shared);
  }
}

TEST(LayoutHeldValues, MembersSetBackOrAddedTouchTheirOwnBytesOnly)
{
  // Elements 1 and 2 of an array, a text and a number that only generation 1
  // holds, beside members that every generation holds; generation 2 adds
  // one of its own.
  struct V {
    BYTE lead;
    WORD array[4];
    char text[3];
    WORD number;
    BYTE tail;
    WORD added;
  };
  const FieldDef fields[] = {
    Field("lead", TZ_LAYOUT_VALUE(V, lead)).Block(BlockDecimal(3)),
    Field("array", TZ_LAYOUT_ELEMENTS(V, array, 1, 2)).In(0, 1).Initial(7).Block(BlockDecimal(5)),
    Field("text", TZ_LAYOUT_VALUE(V, text)).In(0, 1).Block(BlockRaw(3)),
    Field("number", TZ_LAYOUT_VALUE(V, number)).In(0, 1).Initial(0x1234).Block(BlockDecimal(5)),
    Field("tail", TZ_LAYOUT_VALUE(V, tail)).Block(BlockDecimal(3)),
    Field("added", TZ_LAYOUT_VALUE(V, added)).Since(2).Initial(9).Block(BlockDecimal(5)),
  };
  const Layout layout = MakeLayout<V>("own bytes", fields);
  ASSERT_TRUE(CheckLayout(layout).empty());
  // Filled byte for byte, padding and all: no byte but the members' may change.
  const auto fill = [](V& v) { std::memset(&v, 0xEE, sizeof v); };
  V held;
  fill(held);
  // Generation 2 holds the member added, so this call must leave it alone although its row has an
  // initial value.
  KeepHeldValues(layout, held, 2);
  V added;
  fill(added);
  SetAddedFieldsInitial(layout, added, 1, 2);
  V moved;
  fill(moved);
  // One object does both steps for the same pair of generations, so its result must equal that of
  // the two free functions together.
  const GenerationMove move(layout, 1, 2);
  move.SetAddedFieldsInitial(moved);
  move.KeepHeldValues(moved);

  V want;
  fill(want);
  want.array[1] = 7;
  want.array[2] = 7;
  // The text row gives no initial value, so the text goes back to zero bytes.
  std::memset(want.text, 0, sizeof want.text);
  want.number = 0x1234;
  EXPECT_EQ(std::memcmp(&held, &want, sizeof want), 0) << DescribeValues(layout, held, 1);
  // Set only after the first comparison, which still expects 0xEE here because KeepHeldValues does
  // not start added members.
  want.added = 9;
  EXPECT_EQ(std::memcmp(&moved, &want, sizeof want), 0) << DescribeValues(layout, moved, 1);
  V onlyAdded;
  fill(onlyAdded);
  onlyAdded.added = 9;
  EXPECT_EQ(std::memcmp(&added, &onlyAdded, sizeof onlyAdded), 0) << DescribeValues(layout, added, 2);
}

namespace {

// Members a generation adds or no longer holds beside members it keeps,
// with padding between them and an element run that leaves out the ends.
struct SET_VALUES {
  BYTE m_nOld;
  WORD m_nAdded;
  char m_szAdded[5];
  // Only elements 1 and 2 are bound; 0 and 3 must keep their bytes, which exposes a write past
  // either end of the run.
  WORD m_nList[4];
  BYTE m_nKept;
};
constexpr FieldDef kSetFields[] = {
  Field("old", TZ_LAYOUT_VALUE(SET_VALUES, m_nOld)).In(0, 1).Initial(5),
  Field("added", TZ_LAYOUT_VALUE(SET_VALUES, m_nAdded)).Since(2).Initial(700),
  Field("added text", TZ_LAYOUT_VALUE(SET_VALUES, m_szAdded)).Since(2),
  Field("list", TZ_LAYOUT_ELEMENTS(SET_VALUES, m_nList, 1, 2)).Since(2).Initial(9),
  Field("kept", TZ_LAYOUT_VALUE(SET_VALUES, m_nKept)),
};
constexpr Layout kSetLayout = MakeLayout<SET_VALUES>("set", kSetFields);

} // namespace

TEST(LayoutHeldValues, StartingAndSettingBackWriteOnlyTheirMembers)
{
  ASSERT_TRUE(CheckLayout(kSetLayout).empty());
  const auto filled = [] {
    SET_VALUES v;
    std::memset(&v, 0xA5, sizeof v);
    return v;
  };
  const auto bytes = [](const SET_VALUES& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
  };

  // Up from 1 to 2: the added members start, padding and the rest stay.
  SET_VALUES expected = filled();
  expected.m_nAdded = 700;
  std::memset(expected.m_szAdded, 0, sizeof expected.m_szAdded);
  expected.m_nList[1] = expected.m_nList[2] = 9;
  // The free function and GenerationMove take one round each and must leave the same bytes.
  for (int round = 0; round < 2; ++round) {
    SET_VALUES v = filled();
    if (round == 0)
      SetAddedFieldsInitial(kSetLayout, v, 1, 2);
    else
      GenerationMove(kSetLayout, 1, 2).SetAddedFieldsInitial(v);
    EXPECT_EQ(bytes(v), bytes(expected)) << round;
  }

  // Held by 2: the member of 1 alone goes back.
  expected = filled();
  expected.m_nOld = 5;
  SET_VALUES v = filled();
  KeepHeldValues(kSetLayout, v, 2);
  EXPECT_EQ(bytes(v), bytes(expected));
  v = filled();
  GenerationMove(kSetLayout, 1, 2).KeepHeldValues(v);
  EXPECT_EQ(bytes(v), bytes(expected));
}
