// Lengths that come from the data, inside one record: an array counted by a
// field before it, a text whose characters a field before it counts, a text
// ended by a NUL and one that runs to the end of the block or row.
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/BlockCodec.h"
#include "convert/layout/RecordLayout.h"
#include "convert/layout/XmlCodec.h"
#include "platform/xml/XmlWriter.h"
#include "tests/core/datafile/DCUFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace reclayout;
using tztest::Bytes;

struct LENGTH_VALUES {
  BYTE m_nLevels;
  BYTE m_levels[6];
  WORD m_nNoteLength;
  char m_szNote[21];
  char m_szName[9];
  char m_szTail[33];
};

using L = LENGTH_VALUES;
constexpr FieldDef kLengthFields[] = {
  Field("level count", TZ_LAYOUT_VALUE(L, m_nLevels))
    .Block(BlockDecimal(3)).Binary(BinaryBytes()).Xml(XmlAttribute("Levels", "Count", 1)),
  Field("levels", TZ_LAYOUT_NUMBERS(L, m_levels)).CountFrom("level count")
    .Block(BlockDecimal(3)).Binary(BinaryBytes()).Xml(XmlAttribute("Levels", "Val", 2).Item("Level", "Ref", 0)),
  Field("note length", TZ_LAYOUT_VALUE(L, m_nNoteLength)).Block(BlockDecimal(5)).Binary(BinaryBytes()),
  Field("note", TZ_LAYOUT_VALUE(L, m_szNote)).CountFrom("note length")
    .Block(BlockRaw(0)).Binary(BinaryBytes()).Xml(XmlAttribute("Note", "Val", 3)),
  Field("name", TZ_LAYOUT_VALUE(L, m_szName)).Block(BlockText()).Binary(BinaryText()).Xml(XmlAttribute("Name", "Val", 4)),
  Field("tail", TZ_LAYOUT_VALUE(L, m_szTail)).ToEnd().Block(BlockRaw(0)).Binary(BinaryBytes()),
};
constexpr Layout kLengthLayout = MakeLayout<LENGTH_VALUES>("lengths", kLengthFields, {}, {"Lengths", nullptr});

LENGTH_VALUES Sample()
{
  LENGTH_VALUES v{};
  v.m_nLevels = 3;
  v.m_levels[0] = 1;
  v.m_levels[1] = 9;
  v.m_levels[2] = 1;
  v.m_levels[3] = 77; // beyond the count: never written
  v.m_nNoteLength = 99; // stale: the writer counts the text itself
  std::strcpy(v.m_szNote, "Hello");
  std::strcpy(v.m_szName, "Kim");
  std::strcpy(v.m_szTail, "rest of it");
  return v;
}

LENGTH_VALUES Filled()
{
  LENGTH_VALUES v;
  std::memset(&v, 0x5A, sizeof v);
  return v;
}

bool Same(const LENGTH_VALUES& a, const LENGTH_VALUES& b)
{
  return std::memcmp(&a, &b, sizeof a) == 0; // the one padding byte is never touched by a codec
}

// What a reader of Sample()'s bytes leaves in Filled() values.
LENGTH_VALUES ReadBack()
{
  LENGTH_VALUES v = Filled();
  v.m_nLevels = 3;
  v.m_levels[0] = 1;
  v.m_levels[1] = 9;
  v.m_levels[2] = 1;
  v.m_nNoteLength = 5;
  std::memset(v.m_szNote, 0, sizeof v.m_szNote);
  std::strcpy(v.m_szNote, "Hello");
  std::memset(v.m_szName, 0, sizeof v.m_szName);
  std::strcpy(v.m_szName, "Kim");
  std::memset(v.m_szTail, 0, sizeof v.m_szTail);
  std::strcpy(v.m_szTail, "rest of it");
  return v;
}

const Bytes kGoldenBlock = Bytes("003001009001") + "00005" + "Hello" + Bytes("Kim\0", 4) + "rest of it";

std::vector<BYTE> Record(const Bytes& text)
{
  return std::vector<BYTE>(text.begin(), text.end());
}

const std::vector<BYTE> kGoldenLittle = Record(Bytes("\x03\x01\x09\x01\x05\x00", 6) + "Hello" + Bytes("Kim\0", 4) + "rest of it");
const std::vector<BYTE> kGoldenBig = Record(Bytes("\x03\x01\x09\x01\x00\x05", 6) + "Hello" + Bytes("Kim\0", 4) + "rest of it");

bool ReadBlockText(const Bytes& data, LENGTH_VALUES& v)
{
  // Exactly the data's bytes, so that a read beyond them shows under the address sanitizer.
  const std::vector<BYTE> bytes(data.begin(), data.end());
  return ReadBlock(kLengthLayout, bytes.data(), bytes.size(), v, 0);
}

class LayoutLengthTest : public tztest::CodecFiles {
protected:
  Bytes WriteBlockData(const LENGTH_VALUES& values)
  {
    tztest::TestCodec writer;
    writer.SetFileType('P');
    writer.SetProdName("Veldra Q");
    writer.writer = [&](tztest::TestCodec& codec) {
      codec.OpenBlock('R');
      WriteBlock(codec, kLengthLayout, values, 0);
    };
    EXPECT_EQ(Save(writer, Path()), CDCUFile::kDiskDone);
    tztest::TestCodec reader;
    Expect(reader);
    EXPECT_EQ(Load(reader, Path()), CDCUFile::kDiskDone);
    return reader.blocks.empty() ? Bytes() : reader.blocks.front().data;
  }
};

} // namespace

TEST(LayoutLengthTable, IsSoundAndCountsItsLeast)
{
  EXPECT_TRUE(CheckLayout(kLengthLayout).empty()) << ::testing::PrintToString(CheckLayout(kLengthLayout));
  EXPECT_EQ(BlockSize(kLengthLayout, 0), 3u + 5u + 1u); // the counts and the name's NUL
  EXPECT_EQ(RecordSize(kLengthLayout, 0), 1u + 2u + 1u);
}

TEST_F(LayoutLengthTest, BlockWritesCountsAndTextsAsTheyAre)
{
  EXPECT_EQ(WriteBlockData(Sample()), kGoldenBlock);
  LENGTH_VALUES v = Filled();
  ASSERT_TRUE(ReadBlockText(kGoldenBlock, v));
  EXPECT_TRUE(Same(v, ReadBack())) << DescribeValues(kLengthLayout, v, 0);
}

TEST(LayoutLength, BlockDataThatDoesNotAddUpIsRefused)
{
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case cases[] = {
    {"more levels than the array holds", Bytes("007001009001001001001001") + "00005Hello" + Bytes("Kim\0", 4)},
    {"the data ends inside the levels", Bytes("003001009")},
    {"a text count beyond the data", Bytes("003001009001") + "00099Hello" + Bytes("Kim\0", 4)},
    {"a terminated text without its NUL", Bytes("003001009001") + "00005HelloKim"},
    {"no data at all", Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LENGTH_VALUES v = Filled();
    EXPECT_FALSE(ReadBlockText(c.data, v));
    EXPECT_TRUE(Same(v, Filled()));
  }
}

TEST(LayoutLength, BlockDataAtTheEdgesIsTakenAsFarAsItFits)
{
  // A counted text longer than its buffer keeps 20 characters; what follows is still found.
  LENGTH_VALUES v = Filled();
  ASSERT_TRUE(ReadBlockText(Bytes("000") + "00025" + "abcdefghijklmnopqrstuvwxy" + Bytes("Kim\0", 4), v));
  EXPECT_EQ(v.m_nLevels, 0);
  EXPECT_EQ(v.m_levels[0], 0x5A); // no levels read: the array is left alone
  EXPECT_STREQ(v.m_szNote, "abcdefghijklmnopqrst");
  EXPECT_STREQ(v.m_szName, "Kim");
  EXPECT_STREQ(v.m_szTail, ""); // the block ends at the name: an empty tail
  // A terminated text longer than its buffer is cut to it.
  v = Filled();
  ASSERT_TRUE(ReadBlockText(Bytes("000") + "00000" + Bytes("Katherine Ann\0", 14) + "x", v));
  EXPECT_STREQ(v.m_szName, "Katherin");
  EXPECT_STREQ(v.m_szTail, "x");
}

TEST(LayoutLength, BinaryRecordsInBothOrders)
{
  for (const char order : {'H', 'N'}) {
    SCOPED_TRACE(order);
    const std::vector<BYTE>& golden = order == 'N' ? kGoldenBig : kGoldenLittle;
    EXPECT_EQ(PackRecord(kLengthLayout, Sample(), 0, order), golden);
    LENGTH_VALUES v = Filled();
    ASSERT_TRUE(UnpackRecord(kLengthLayout, golden, v, 0, order));
    EXPECT_TRUE(Same(v, ReadBack())) << DescribeValues(kLengthLayout, v, 0);
    // Cut anywhere before the name's NUL: refused, nothing changed.
    for (const std::size_t length : {std::size_t{3}, std::size_t{8}, std::size_t{13}}) {
      v = Filled();
      EXPECT_FALSE(UnpackRecord(kLengthLayout, std::span<const BYTE>(golden.data(), length), v, 0, order));
      EXPECT_TRUE(Same(v, Filled()));
    }
  }
  // Turning the byte order finds the places after the counted parts.
  std::vector<BYTE> turned = kGoldenLittle;
  ASSERT_TRUE(ReverseRecordByteOrder(kLengthLayout, turned, 0, 'H'));
  EXPECT_EQ(turned, kGoldenBig);
  std::vector<BYTE> space(kGoldenLittle.size() - 1, 0xEE);
  EXPECT_FALSE(PackRecord(kLengthLayout, Sample(), 0, 'H', space));
  EXPECT_EQ(space, std::vector<BYTE>(kGoldenLittle.size() - 1, 0xEE));
}

TEST_F(LayoutLengthTest, XmlWritesTheCountedItemsOnly)
{
  const std::string path = Path("lengths.xml");
  CXmlWriter writer;
  ASSERT_TRUE(writer.Open(path.c_str()));
  writer.StartDocument(nullptr, "UTF-8", nullptr);
  WriteXmlSection(writer, kLengthLayout, Sample(), 0);
  ASSERT_TRUE(writer.Close());
  const std::string xml = ReadAll(path);
  EXPECT_NE(xml.find(R"(<Levels Count="3"><Level Ref="0" Val="1"/><Level Ref="1" Val="9"/>)"
                     R"(<Level Ref="2" Val="1"/></Levels>)"),
            std::string::npos)
    << xml;
}

TEST_F(LayoutLengthTest, AWriterNeverWritesACountItsReaderRefuses)
{
  // Nine levels held for an array of six: six are written, and counted as six.
  LENGTH_VALUES v = Sample();
  v.m_nLevels = 9;
  for (BYTE& level : v.m_levels)
    level = 2;
  const Bytes block = WriteBlockData(v);
  EXPECT_EQ(block.substr(0, 21), "006002002002002002002");
  LENGTH_VALUES read = Filled();
  ASSERT_TRUE(ReadBlockText(block, read));
  EXPECT_EQ(read.m_nLevels, 6);
  const std::vector<BYTE> record = PackRecord(kLengthLayout, v, 0, 'H');
  EXPECT_EQ(record[0], 6);
  read = Filled();
  EXPECT_TRUE(UnpackRecord(kLengthLayout, record, read, 0, 'H'));
}
