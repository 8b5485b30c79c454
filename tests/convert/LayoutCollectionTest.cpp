// Collections: many records or texts in one block, row or XML element, each
// filed by its number; counts from the data, items until the end, texts ended
// by a NUL or counted, indexed texts one per block, and input that does not
// add up refused without filing anything.
#include "convert/layout/BinaryItems.h"
#include "convert/layout/BlockItems.h"
#include "convert/layout/Collection.h"
#include "convert/layout/XmlItems.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"
#include "tests/core/datafile/DCUFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace reclayout;
using tztest::Bytes;

// The name buffer takes at most 16 characters and the closing NUL.
struct OPERATOR_VALUES {
  char m_szName[17];
  BYTE m_nMode;
};
// One table gives each field its form in all three formats, so the block, row and XML tests share
// a single set of sample operators. The mode's initial value of 1 is what a reader leaves when the
// XML attribute is missing, as the case expecting Operator("", 1) shows.
constexpr FieldDef kOperatorFields[] = {
  Field("name", TZ_LAYOUT_VALUE(OPERATOR_VALUES, m_szName))
    .Block(BlockText()).Binary(BinaryText()).Xml(XmlAttribute(nullptr, "Name", 1)),
  Field("mode", TZ_LAYOUT_VALUE(OPERATOR_VALUES, m_nMode)).Initial(1)
    .Block(BlockDecimal(3)).Binary(BinaryBytes()).Xml(XmlAttribute(nullptr, "Mode", 2).Bounds(1, 0, 9)),
};
// A key is not among the fields. It belongs to the collection declared next, which writes it as 3
// digits in a block and as 2 bytes in a row.
constexpr Layout kOperatorLayout = MakeLayout<OPERATOR_VALUES>("operator", kOperatorFields);
// Operators by number: "number [3], name, mode [3]" until the block ends.
constexpr Collection kOperators =
  RecordItems("operators", kOperatorLayout).KeyBefore(3, 2).RepeatToEnd().Xml("Operators", "Operator", "Ref");

// The smallest useful record: one byte, so that the expected blocks and rows below are mostly
// keys, counts and headers.
struct LEVEL_VALUES {
  BYTE m_nLevel;
};
// The initial value matters when writing too. A position that the map doesn't hold is written from
// a blank record, so a gap shows up as level 1 ("001" in a block) and not as 0.
constexpr FieldDef kLevelFields[] = {
  Field("level", TZ_LAYOUT_VALUE(LEVEL_VALUES, m_nLevel)).Initial(1)
    .Block(BlockDecimal(3)).Binary(BinaryBytes()).Xml(XmlAttribute(nullptr, "Val", 1)),
};
constexpr Layout kLevelLayout = MakeLayout<LEVEL_VALUES>("level", kLevelFields);

struct SUBTABLE_VALUES {
  BYTE m_nSubTable;
  BYTE m_nCount;
};
// The field name "count" is a lookup key: RepeatCountFrom("count") finds the header field by this
// text, so renaming one without the other makes CheckCollection report a problem.
constexpr FieldDef kSubTableFields[] = {
  Field("sub-table", TZ_LAYOUT_VALUE(SUBTABLE_VALUES, m_nSubTable)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("count", TZ_LAYOUT_VALUE(SUBTABLE_VALUES, m_nCount)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
};
constexpr Layout kSubTableLayout = MakeLayout<SUBTABLE_VALUES>("sub-table", kSubTableFields);
// Takes over the first field of the full header, so both header layouts work on the same
// SUBTABLE_VALUES struct. With this one m_nCount is neither written nor read.
constexpr FieldDef kSubTableOnlyFields[] = {kSubTableFields[0]};
constexpr Layout kSubTableOnlyLayout = MakeLayout<SUBTABLE_VALUES>("sub-table only", kSubTableOnlyFields);

// "sub-table [3], count [3]", then as many levels [3] as the count says, numbered from 0.
constexpr Collection kCountedLevels =
  RecordItems("counted levels", kLevelLayout).WithHeader(kSubTableLayout).KeyAt(0).RepeatCountFrom("count").Most(40);
// "sub-table [3]", then levels [3] until the block ends.
constexpr Collection kLevelsToEnd =
  RecordItems("levels", kLevelLayout).WithHeader(kSubTableOnlyLayout).KeyAt(0).RepeatToEnd();

struct TEXT_COUNT_VALUES {
  BYTE m_nTexts;
};
// The name "text count" is referred to by RepeatCountFrom in the collection of texts, so the two
// strings must stay equal.
constexpr FieldDef kTextCountFields[] = {
  Field("text count", TZ_LAYOUT_VALUE(TEXT_COUNT_VALUES, m_nTexts)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
};
constexpr Layout kTextCountLayout = MakeLayout<TEXT_COUNT_VALUES>("text count", kTextCountFields);

// A record's texts: a count, then each text and a NUL; at most 2000 characters each.
constexpr Collection kTexts = TextItems("texts", TextTerminated(2000))
                                .WithHeader(kTextCountLayout).KeyAt(0).RepeatCountFrom("text count")
                                .Xml("Texts", "Text", "Ref").XmlText("Val", nullptr);
// Notes: a length (4 digits, 2 bytes) before each, until the end, numbered from 1.
constexpr Collection kNotes = TextItems("notes", TextCounted(4, 2, 2000)).KeyAt(1).RepeatToEnd();
// One "index [3], text" per block.
constexpr Collection kMessages = TextItems("messages", TextTerminated(500)).KeyBefore(3, 1).Repeat(1);

using Operators = std::map<LONGLONG, OPERATOR_VALUES>;
using Levels = std::map<LONGLONG, LEVEL_VALUES>;

// Builds one sample operator. The name must be no longer than 16 characters, because the copy has
// no bound of its own.
OPERATOR_VALUES Operator(const char* name, BYTE mode)
{
  // Value-initialising clears the bytes behind the name as well, so equal operators are also equal
  // in their unused space.
  OPERATOR_VALUES v{};
  std::strcpy(v.m_szName, name);
  v.m_nMode = mode;
  return v;
}

// The numbers 1 and 7 leave a gap on purpose: with the key stored before each item, nothing is
// written for the numbers between them. The map keeps its numbers sorted, which fixes the order of
// the expected output.
Operators SampleOperators()
{
  return {{1, Operator("Ann", 2)}, {7, Operator("Bo", 1)}};
}

// Compares numbers, names and modes, with names taken only up to their NUL, so leftover bytes in
// the buffer don't count.
bool Same(const Operators& a, const Operators& b)
{
  // The size comparison has to come first: std::equal is given no end for the second map and would
  // run past it if that one were shorter.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           return x.first == y.first && std::strcmp(x.second.m_szName, y.second.m_szName) == 0 &&
                  x.second.m_nMode == y.second.m_nMode;
         });
}

// Folds number and level into one integer so that a mismatch prints readably: number 1 with level
// 9 becomes 109, number 2 with level 7 becomes 207. It is unambiguous as long as the levels stay
// below 100.
std::vector<int> LevelsOf(const Levels& levels)
{
  std::vector<int> out;
  for (const auto& [number, level] : levels)
    out.push_back(static_cast<int>(number) * 100 + level.m_nLevel);
  return out;
}

// Texts with a NUL inside are given an explicit length, since a plain literal would end at the
// NUL. The parts are key "001", "Ann" and its NUL, mode "002", then the same for number 7.
const Bytes kOperatorBlock = Bytes("001") + Bytes("Ann\0", 4) + "002" + "007" + Bytes("Bo\0", 3) + "001";
// The same two operators as a row in 'N' order: a 2-byte key with the high byte first, the name
// with its NUL, and one byte of mode. That makes 7 bytes for Ann and 6 for Bo, 13 in all.
const Bytes kOperatorRecord = Bytes("\x00\x01", 2) + Bytes("Ann\0\x02", 5) + Bytes("\x00\x07", 2) + Bytes("Bo\0\x01", 4);

// Rows are byte vectors while the expected data is written as Bytes; this converts between them
// for comparisons and cursors.
std::vector<BYTE> ToVector(const Bytes& bytes)
{
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Fixture that sends output through real files. Blocks are saved and loaded again before they are
// compared, and XML is written to disk and read back as text or by a reader.
class LayoutCollectionTest : public tztest::CodecFiles {
protected:
  // The data of every block that write writes (it opens them).
  std::vector<Bytes> WriteBlocks(const std::function<void(CDCUFile&)>& write)
  {
    tztest::TestCodec writer;
    writer.SetFileType('P');
    writer.SetProdName("Veldra Q");
    // The callback runs during Save, so whatever it captures by reference must still be alive
    // then; here it all lives until the helper returns.
    writer.writer = [&](tztest::TestCodec& codec) { write(codec); };
    EXPECT_EQ(Save(writer, Path()), CDCUFile::kDiskDone);
    tztest::TestCodec reader;
    Expect(reader);
    // The returned data is what the loading side received, so an expected block also covers the
    // trip through the file.
    EXPECT_EQ(Load(reader, Path()), CDCUFile::kDiskDone);
    std::vector<Bytes> data;
    for (const tztest::TestCodec::Block& block : reader.blocks)
      data.push_back(block.data);
    return data;
  }
  Bytes OneBlock(const std::function<void(CDCUFile&)>& write)
  {
    // Opens the single block itself, so callers of this helper only write items. Those using
    // WriteBlocks directly have to call OpenBlock before each block's data.
    const std::vector<Bytes> blocks = WriteBlocks([&](CDCUFile& out) {
      out.OpenBlock('R');
      write(out);
    });
    // The checks in WriteBlocks don't stop the test, so the list may be empty here. An empty
    // result then fails the caller's comparison, where front() on an empty list would be
    // undefined.
    return blocks.empty() ? Bytes() : blocks.front();
  }

  std::string WriteXml(const std::function<void(CXmlWriter&)>& write)
  {
    const std::string path = Path("items.xml");
    CXmlWriter writer;
    EXPECT_TRUE(writer.Open(path.c_str()));
    writer.StartDocument(nullptr, "UTF-8", nullptr);
    writer.StartElement("Root");
    write(writer);
    writer.EndElement();
    // Closing comes before reading the text back, so that the document is complete on disk.
    EXPECT_TRUE(writer.Close());
    const std::string xml = ReadAll(path);
    // Drops the XML declaration, leaving expectations that start at the root. The newline after
    // the root stays, which is why the expected strings end in one. If the root isn't found,
    // substr throws.
    return xml.substr(xml.find("<Root>"));
  }
  // Reads the items of the first element inside a root that holds body.
  void ReadXml(const std::string& body, const Collection& collection, const ItemStore& items,
               const Limits& limits = {})
  {
    const std::string path = Path("in.xml");
    WriteAll(path, "<?xml version=\"1.0\"?>\n<Root>" + body + "</Root>\n");
    CXmlReader reader;
    // A failed ASSERT leaves only this helper; the calling test goes on and compares its untouched
    // items.
    ASSERT_TRUE(reader.Open(path.c_str(), "UTF-8", 0));
    ++reader; // the root
    ++reader; // the collection's element
    // The reader has to stand on the collection's element at this point. The callback is how
    // ReadXmlItems moves forward, and an exception thrown inside passes through to the test.
    ReadXmlItems(reader, collection, items, 0, limits, [&] { ++reader; });
  }
};

} // namespace

// Checks the declarations alone, without any data: the six collections used in the tests must give
// no problems, and each faulty one must name its mistake.
TEST(LayoutCollectionTable, DeclarationsAreCheckedForTheirMistakes)
{
  for (const Collection* sound : {&kOperators, &kCountedLevels, &kLevelsToEnd, &kTexts, &kNotes, &kMessages})
    EXPECT_TRUE(CheckCollection(*sound).empty()) << sound->name << ::testing::PrintToString(CheckCollection(*sound));
  struct Case {
    const char* what;
    Collection collection;
    const char* expected;
  };
  // Each entry is faulty in one way. The expected text is only a part of the message, and it is
  // looked for in the first problem reported.
  const Case cases[] = {
    {"a count its header lacks", RecordItems("c", kLevelLayout).WithHeader(kSubTableLayout).RepeatCountFrom("nope"),
     "its count nope is no number field of its header"},
    {"a count without a header", RecordItems("c", kLevelLayout).RepeatCountFrom("count"), "no number field"},
    {"a key field the record lacks", RecordItems("c", kLevelLayout).KeyIn("number"),
     "its key number is no number field of its record"},
    {"a trailing text among others", TextItems("c", TextToEnd(10)).RepeatToEnd(), "the only item"},
    {"a counted text without its length", TextItems("c", TextCounted(0, 0, 10)), "without its length"},
    {"a key before each item without its width", TextItems("c", TextTerminated(10)).KeyBefore(0, 0),
     "without its width"},
    {"XML texts without their attribute", TextItems("c", TextTerminated(10)).Xml("Texts", "Text", nullptr),
     "without their attribute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> problems = CheckCollection(c.collection);
    // Needed before front() is used below. As an ASSERT it ends the whole test, so later cases
    // don't run after it fails.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(c.expected), std::string::npos) << problems.front();
  }
}

TEST_F(LayoutCollectionTest, RecordsKeyedByNumberInABlock)
{
  Operators operators = SampleOperators();
  EXPECT_EQ(OneBlock([&](CDCUFile& out) { WriteBlockItems(out, kOperators, Items(operators), 0); }),
            kOperatorBlock);
  // Read into a map that holds others: those stay, one of the same number is replaced.
  Operators read = {{3, Operator("Cy", 4)}, {7, Operator("Old", 9)}};
  // The cursor works on the bytes of the constant itself, and the NULs inside the names are
  // covered because the size is passed along.
  BlockCursor cursor(reinterpret_cast<const BYTE*>(kOperatorBlock.data()), kOperatorBlock.size());
  ASSERT_TRUE(ReadBlockItems(cursor, kOperators, Items(read), 0));
  // A true result alone would not show that the repetition consumed everything; the cursor must
  // also have reached the end.
  EXPECT_TRUE(cursor.AtEnd());
  Operators expected = SampleOperators();
  // Number 1 is new, number 7 changes from "Old" with mode 9 to "Bo" with mode 1, and number 3,
  // which the block doesn't mention, survives.
  expected[3] = Operator("Cy", 4);
  EXPECT_TRUE(Same(read, expected));
}

TEST(LayoutCollection, RecordsKeyedByNumberInARow)
{
  const Operators operators = SampleOperators();
  std::vector<BYTE> row;
  AppendRecordItems(row, kOperators, Items(operators), 0, 'N');
  EXPECT_EQ(row, ToVector(kOperatorRecord));
  Operators read;
  RecordCursor cursor(row, 'N');
  ASSERT_TRUE(ReadRecordItems(cursor, kOperators, Items(read), 0));
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_TRUE(Same(read, operators));
  // Cut inside the second operator's name: refused, nothing filed, the cursor where it was.
  Operators untouched = {{3, Operator("Cy", 4)}};
  // Of 13 bytes 11 remain: Ann's 7, then the key of number 7 and "Bo" without its NUL and mode.
  RecordCursor shortCursor(std::span<const BYTE>(row.data(), row.size() - 2), 'N');
  EXPECT_FALSE(ReadRecordItems(shortCursor, kOperators, Items(untouched), 0));
  // Ann was complete and had been passed, yet the offset is 0: a refused collection takes back all
  // its progress, so the caller can still read the same place differently.
  EXPECT_EQ(shortCursor.Offset(), 0u);
  EXPECT_TRUE(Same(untouched, {{3, Operator("Cy", 4)}}));
}

TEST_F(LayoutCollectionTest, RecordsKeyedByNumberInXml)
{
  Operators operators = SampleOperators();
  EXPECT_EQ(WriteXml([&](CXmlWriter& w) { WriteXmlItems(w, kOperators, Items(operators), 0); }),
            R"(<Root><Operators><Operator Ref="1" Name="Ann" Mode="2"/><Operator Ref="7" Name="Bo" Mode="1"/>)"
            "</Operators></Root>\n");
  struct Case {
    const char* what;
    const char* body;
    Operators expected;
  };
  // Each body exercises one rule of the reader. In the third, the key "x" is no number, Note is
  // not the item's element name, and Deep is a child that the item doesn't know; only number 2 is
  // filed. Its absent Mode becomes 1.
  const Case cases[] = {
    {"as written", R"(<Operators><Operator Ref="1" Name="Ann" Mode="2"/><Operator Ref="7" Name="Bo" Mode="1"/>)"
                   "</Operators>",
     SampleOperators()},
    {"missing attributes give their defaults", R"(<Operators><Operator Ref="4"/></Operators>)",
     {{4, Operator("", 1)}}},
    {"an unreadable key and other elements are passed over",
     R"(<Operators><Operator Ref="x" Name="No"/><Note Ref="2"/><Operator Ref="2" Name="Di"><Deep/></Operator>)"
     "</Operators>",
     {{2, Operator("Di", 1)}}},
    {"a missing key is the item's position", R"(<Operators><Operator Name="Ed"/></Operators>)",
     {{0, Operator("Ed", 1)}}},
    {"an empty element", "<Operators/>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh map for each case, since reading adds to what is already there and would carry items
    // over from the case before.
    Operators read;
    ReadXml(c.body, kOperators, Items(read));
    EXPECT_TRUE(Same(read, c.expected));
  }
}

// The count lives in the header but is governed by the items: the writer works it out, and the
// reader trusts it only as far as the data and the collection's maximum allow.
TEST_F(LayoutCollectionTest, CountTakenFromTheHeader)
{
  Levels levels = {{0, {1}}, {1, {9}}, {2, {1}}};
  const SUBTABLE_VALUES header{1, 0}; // the count is written as the levels written
  // Read in threes: sub-table 001, count 003 although the header passed in says 0, then levels
  // 001, 009 and 001. No keys are written, because the position gives the number.
  EXPECT_EQ(OneBlock([&](CDCUFile& out) { WriteBlockItems(out, kCountedLevels, Items(levels), 0, Header(header)); }),
            "001003001009001");
  std::vector<BYTE> row;
  AppendRecordItems(row, kCountedLevels, Items(levels), 0, 'H', Header(header));
  EXPECT_EQ(row, ToVector(Bytes("\x01\x03\x01\x09\x01", 5)));

  struct Case {
    const char* what;
    Bytes data;
    bool read;
    std::vector<int> levels; // number * 100 + level
    std::size_t offset;
  };
  // The offsets follow from 3 digits per value: 6 for the header plus 9 for three levels is 15,
  // and one level ends at 9 with "xyz" left unread. In the case of 41, all 123 digits are present,
  // so only Most(40) can refuse it. A count of 4 fails for lack of data, as 9 of the 12 digits are
  // there.
  const Case cases[] = {
    {"the count the data gives", "001003001009001", true, {1, 109, 201}, 15},
    {"nothing counted", "001000", true, {}, 6},
    {"what follows the items is the next part's", "001001009xyz", true, {9}, 9},
    {"a count beyond the data", "001004001009001", false, {}, 0},
    {"a count beyond the collection's most", "001041" + Bytes(123, '0'), false, {}, 0},
    {"a header cut short", "0010", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Levels read;
    // 7 stands for "not touched": no case holds sub-table 7, so a header written too early would
    // be noticed.
    SUBTABLE_VALUES head{7, 7};
    const std::vector<BYTE> data = ToVector(c.data);
    BlockCursor cursor(data.data(), data.size());
    EXPECT_EQ(ReadBlockItems(cursor, kCountedLevels, Items(read), 0, Header(head)), c.read);
    EXPECT_EQ(LevelsOf(read), c.levels);
    EXPECT_EQ(cursor.Offset(), c.offset);
    EXPECT_EQ(head.m_nSubTable, c.read ? 1 : 7); // the header only when the whole collection was read
  }
}

// Without a count the reader goes on while data is left, which demands that the rest divide evenly
// into records.
TEST_F(LayoutCollectionTest, RecordsUntilTheEndOfTheBlockOrRow)
{
  // Position numbers: a number not held is written as a blank record.
  Levels levels = {{0, {5}}, {2, {7}}};
  const SUBTABLE_VALUES header{0, 0};
  const Bytes block =
    OneBlock([&](CDCUFile& out) { WriteBlockItems(out, kLevelsToEnd, Items(levels), 0, Header(header)); });
  // Sub-table 000, then positions 0 to 2: 005, the blank record 001 for the missing number 1, and
  // 007. Nothing is written after the highest number held.
  EXPECT_EQ(block, "000005001007");
  Levels read;
  BlockCursor cursor(reinterpret_cast<const BYTE*>(block.data()), block.size());
  ASSERT_TRUE(ReadBlockItems(cursor, kLevelsToEnd, Items(read), 0));
  // The gap doesn't survive the round trip: number 1 comes back as a real item with level 1, hence
  // the 101. Reading also works without passing a header to fill.
  EXPECT_EQ(LevelsOf(read), (std::vector<int>{5, 101, 207}));

  // A record cut by the end of the block or row is refused.
  const Bytes cut = "0000050";
  Levels none;
  BlockCursor cutCursor(reinterpret_cast<const BYTE*>(cut.data()), cut.size());
  EXPECT_FALSE(ReadBlockItems(cutCursor, kLevelsToEnd, Items(none), 0));
  EXPECT_TRUE(none.empty());
  // One byte for each value in a row: sub-table 0, then levels 5, 1 and 7. The map is used again
  // here because the refusal above left it empty.
  const std::vector<BYTE> row = {0, 5, 1, 7};
  RecordCursor rowCursor(row, 'H');
  ASSERT_TRUE(ReadRecordItems(rowCursor, kLevelsToEnd, Items(none), 0));
  EXPECT_EQ(LevelsOf(none), (std::vector<int>{5, 101, 207}));
}

TEST_F(LayoutCollectionTest, TerminatedTextsCountedByTheHeader)
{
  // PLU-like texts: up to 2000 characters each, as many as the record's text count.
  std::vector<std::string> texts = {"Short", std::string(2100, 'x'), "", "Last"};
  const Bytes block = OneBlock([&](CDCUFile& out) { WriteBlockItems(out, kTexts, Items(texts), 0); });
  // The last 7 bytes are the NUL that ends the long text, the NUL that is all of the empty one,
  // and "Last" with its own. The count 004 is written though no header was passed.
  EXPECT_EQ(block, "004" + Bytes("Short\0", 6) + std::string(2000, 'x') + Bytes("\0\0Last\0", 7));
  std::vector<BYTE> row;
  AppendRecordItems(row, kTexts, Items(texts), 0, 'N');
  // One byte of count, "Short" with its NUL, 2000 characters and a NUL, a lone NUL, and "Last"
  // with its NUL: 2014 bytes.
  EXPECT_EQ(row.size(), 1 + 6 + 2001 + 1 + 5u);

  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "row" : "block");
    // Seven places for four texts: the three places beyond the count must keep their old content
    // and not be cleared.
    std::vector<std::string> read(7, "keep");
    TEXT_COUNT_VALUES count{};
    if (binary) {
      RecordCursor cursor(row, 'N');
      ASSERT_TRUE(ReadRecordItems(cursor, kTexts, Items(read), 0, Header(count)));
    } else {
      BlockCursor cursor(reinterpret_cast<const BYTE*>(block.data()), block.size());
      ASSERT_TRUE(ReadBlockItems(cursor, kTexts, Items(read), 0, Header(count)));
    }
    EXPECT_EQ(count.m_nTexts, 4);
    EXPECT_EQ(read, (std::vector<std::string>{"Short", std::string(2000, 'x'), "", "Last", "keep", "keep", "keep"}));
    // A list with room for two texts keeps two; the others have no place.
    std::vector<std::string> two(2);
    // A fresh cursor on the row, whichever format this pass is about; the list is shorter than the
    // count of 4, and the read still succeeds.
    RecordCursor cursor(row, 'N');
    ASSERT_TRUE(ReadRecordItems(cursor, kTexts, Items(two), 0));
    EXPECT_EQ(two, (std::vector<std::string>{"Short", std::string(2000, 'x')}));
  }
  // The last text without its NUL: refused.
  std::vector<std::string> none(7);
  // Dropping one byte removes only the final NUL. The three texts before it are complete, but they
  // are not filed either.
  RecordCursor cursor(std::span<const BYTE>(row.data(), row.size() - 1), 'N');
  EXPECT_FALSE(ReadRecordItems(cursor, kTexts, Items(none), 0));
  EXPECT_EQ(none, std::vector<std::string>(7));
}

TEST_F(LayoutCollectionTest, CountedTextsUntilTheEnd)
{
  // Numbers start at 1 to match KeyAt(1). The empty note in the middle must keep its place, or
  // "abc" would come back as number 2.
  std::map<LONGLONG, std::string> notes = {{1, "Hello"}, {2, ""}, {3, "abc"}};
  const Bytes block = OneBlock([&](CDCUFile& out) { WriteBlockItems(out, kNotes, Items(notes), 0); });
  // Lengths of 4 digits: 0005 and "Hello", 0000 with nothing behind it, 0003 and "abc". No NUL is
  // written, since the length already ends the text.
  EXPECT_EQ(block, "0005Hello00000003abc");
  std::vector<BYTE> row;
  AppendRecordItems(row, kNotes, Items(notes), 0, 'H');
  // In 'H' order the 2-byte length is expected low byte first, unlike the keys of the 'N' row
  // above. The literal is split before "abc" because those letters would otherwise be read as part
  // of the hex escape.
  EXPECT_EQ(row, ToVector(Bytes("\x05\x00Hello\x00\x00\x03\x00" "abc", 14)));

  struct Case {
    const char* what;
    Bytes data;
    bool read;
    std::map<LONGLONG, std::string> notes;
  };
  // In the refused cases the leading "Hello" is often valid, and still nothing is filed. In the
  // last case 2000 of 2001 characters are kept, but the cursor moves on by the full 2001; moving
  // by the kept length would take the leftover "y" as the start of the next length.
  const Case cases[] = {
    {"as written", "0005Hello00000003abc", true, notes},
    {"a length beyond the data", "0005Hello0009abc", false, {}},
    {"a length cut short", "0005Hello00", false, {}},
    {"a negative length", "-005Hello", false, {}},
    {"longer than kept: cut, and the next still found", "2001" + std::string(2001, 'y') + "0001z", true,
     {{1, std::string(2000, 'y')}, {2, "z"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<LONGLONG, std::string> read;
    const std::vector<BYTE> data = ToVector(c.data);
    BlockCursor cursor(data.data(), data.size());
    EXPECT_EQ(ReadBlockItems(cursor, kNotes, Items(read), 0), c.read);
    EXPECT_EQ(read, c.notes);
  }
}

TEST_F(LayoutCollectionTest, IndexedTextsOnePerBlock)
{
  std::map<LONGLONG, std::string> messages = {{1, "First"}, {3, "Third"}, {5, "No place"}};
  const std::vector<Bytes> blocks = WriteBlocks([&](CDCUFile& out) {
    for (const auto& [number, text] : messages) {
      // The collection holds a single item per block, so each text goes into a map of its own
      // under its real number, which becomes the index at the start of the block.
      std::map<LONGLONG, std::string> one = {{number, text}};
      out.OpenBlock('1');
      WriteBlockItems(out, kMessages, Items(one), 0);
    }
  });
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0], Bytes("001First\0", 9));
  // A list of four messages: the fifth has no place and is passed over.
  std::vector<std::string> read(4);
  for (const Bytes& block : blocks) {
    BlockCursor cursor(reinterpret_cast<const BYTE*>(block.data()), block.size());
    EXPECT_TRUE(ReadBlockItems(cursor, kMessages, Items(read), 0));
  }
  EXPECT_EQ(read, (std::vector<std::string>{"", "First", "", "Third"}));
}

TEST_F(LayoutCollectionTest, TextsInXmlByTheirRef)
{
  std::vector<std::string> texts = {"a", "", "c"};
  EXPECT_EQ(WriteXml([&](CXmlWriter& w) { WriteXmlItems(w, kTexts, Items(texts), 0); }),
            R"(<Root><Texts><Text Ref="0" Val="a"/><Text Ref="1" Val=""/><Text Ref="2" Val="c"/></Texts></Root>)"
            "\n");
  std::vector<std::string> read(3, "keep");
  // The Refs come out of order and one is far beyond the list. Each text goes to the place its Ref
  // names, 9 is skipped, and place 1, which nothing mentions, keeps its old text.
  ReadXml(R"(<Texts><Text Ref="2" Val="c"/><Text Ref="0" Val="a"/><Text Ref="9" Val="far"/></Texts>)", kTexts,
          Items(read));
  EXPECT_EQ(read, (std::vector<std::string>{"a", "keep", "c"}));
  // A limit bounds the items filed.
  const Collection limited = TextItems("limited", TextTerminated(3)).KeyAt(0).RepeatLimit("texts")
                               .Xml("Texts", "Text", nullptr).XmlText("Val", nullptr);
  // A limit is looked up by the name given to RepeatLimit; nullopt means that the name is unknown
  // to the caller.
  const Limits two = [](std::string_view name) -> std::optional<ULONGLONG> {
    return name == "texts" ? std::optional<ULONGLONG>(2) : std::nullopt;
  };
  std::map<LONGLONG, std::string> kept;
  ReadXml(R"(<Texts><Text Val="abcdef"/><Text Val="b"/><Text Val="c"/></Texts>)", limited, Items(kept), two);
  // "abcdef" is cut to the 3 characters that the collection allows, and the third text is left out
  // by the limit of 2.
  EXPECT_EQ(kept, (std::map<LONGLONG, std::string>{{0, "abc"}, {1, "b"}}));
  // Without a limit for "texts" the call throws even for an element with no items, so the mistake
  // shows up whatever the data holds.
  EXPECT_THROW(ReadXml("<Texts/>", limited, Items(kept)), std::invalid_argument);
}

TEST_F(LayoutCollectionTest, BrokenXmlFilesNothing)
{
  Operators read = {{3, Operator("Cy", 4)}};
  const std::string path = Path("broken.xml");
  // The text stops inside the second operator's tag. The first operator is complete by then, so
  // the test can show that items are held back until the whole collection has been read.
  WriteAll(path, R"(<?xml version="1.0"?><Root><Operators><Operator Ref="1" Name="Ann"/><Operator Ref="2")");
  CXmlReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), "UTF-8", 0));
  // Moves onto the root and then onto Operators, where ReadXmlItems has to begin. The part read up
  // to here is still well-formed.
  ++reader;
  ++reader;
  EXPECT_THROW(ReadXmlItems(reader, kOperators, Items(read), 0, {}, [&] { ++reader; }), CXmlException);
  EXPECT_TRUE(Same(read, {{3, Operator("Cy", 4)}}));
}

namespace {

struct PRODUCT_VALUES {
  ULONGLONG m_nNumber;
  LONG m_nPrice;
};
// Only the row form is declared, so this layout is used with AppendRecordItems and ReadRecordItems
// alone.
constexpr FieldDef kProductFields[] = {
  Field("number", TZ_LAYOUT_VALUE(PRODUCT_VALUES, m_nNumber)).Binary(BinaryBytes()),
  Field("price", TZ_LAYOUT_VALUE(PRODUCT_VALUES, m_nPrice)).Binary(BinaryBytes()),
};
constexpr Layout kProductLayout = MakeLayout<PRODUCT_VALUES>("product", kProductFields);
// KeyIn takes the number from the record's own field, so no separate key stands before an item.
constexpr Collection kProducts = RecordItems("products", kProductLayout).KeyIn("number").RepeatToEnd();

} // namespace

TEST(LayoutCollection, ARowOfARecordAndItsItemsKeyedByTheirOwnField)
{
  // The map's number is the record's: a record holding another is written with it.
  std::map<ULONGLONG, PRODUCT_VALUES> products = {{5, {99, 250}}, {0x0300000000000001ull, {0, -1}}};
  const TEXT_COUNT_VALUES lead{2};
  // The append functions add at the end of the row and leave these 21 bytes alone, so a caller can
  // reserve room for a header first.
  std::vector<BYTE> row(21, 0xEE); // a command header's place
  AppendRecord(row, kTextCountLayout, lead, 0, 'N');
  AppendRecordItems(row, kProducts, Items(products), 0, 'N');
  // After the 21 reserved bytes come 1 byte of lead and two products of 12 bytes each: 8 for the
  // number and 4 for the price.
  ASSERT_EQ(row.size(), 21u + 1u + 2u * 12u);
  // The first product starts at 22, behind the lead byte. Its number is the map's 5, not the 99 in
  // the record, and 250 fills the last of the four price bytes.
  EXPECT_EQ(std::vector<BYTE>(row.begin() + 22, row.begin() + 34),
            (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 250}));

  RecordCursor cursor(row, 'N');
  // Skips the reserved bytes. The lead record must be read next, since the products start right
  // behind it and run to the end of the row; its count of 2 doesn't steer them.
  cursor.MoveTo(21);
  TEXT_COUNT_VALUES readLead{};
  ASSERT_TRUE(cursor.Read(kTextCountLayout, readLead, 0));
  std::map<ULONGLONG, PRODUCT_VALUES> read;
  ASSERT_TRUE(ReadRecordItems(cursor, kProducts, Items(read), 0));
  EXPECT_EQ(readLead.m_nTexts, 2);
  // Checked before the lookups below, because read[5] would quietly add a missing product.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[5].m_nNumber, 5u);
  EXPECT_EQ(read[5].m_nPrice, 250);
  EXPECT_EQ(read[0x0300000000000001ull].m_nPrice, -1);
}

TEST(LayoutCollection, ItemsOfAnotherKindOrAMissingLimitAreTheCallersMistake)
{
  std::map<LONGLONG, std::string> texts;
  Levels levels;
  std::vector<BYTE> row;
  // Both maps are empty, so it is the kind of item that is refused, not its content: first texts
  // where records are expected, then records of another struct.
  EXPECT_THROW(AppendRecordItems(row, kOperators, Items(texts), 0, 'H'), std::invalid_argument);
  EXPECT_THROW(AppendRecordItems(row, kOperators, Items(levels), 0, 'H'), std::invalid_argument);
  // A limit collection depends on the caller to supply the number for "levels"; both writing and
  // reading must refuse to go on without it.
  const Collection limited = RecordItems("limited", kLevelLayout).KeyAt(0).RepeatLimit("levels");
  EXPECT_THROW(AppendRecordItems(row, limited, Items(levels), 0, 'H'), std::invalid_argument);
  RecordCursor cursor(row, 'H');
  EXPECT_THROW(ReadRecordItems(cursor, limited, Items(levels), 0), std::invalid_argument);
  // With its limit a position collection writes exactly that many.
  const Limits three = [](std::string_view) -> std::optional<ULONGLONG> { return 3; };
  levels = {{1, {4}}, {5, {6}}};
  // Positions 0 to 2 are written: blank, 4, blank. Number 5 lies beyond the limit and is dropped.
  AppendRecordItems(row, limited, Items(levels), 0, 'H', {}, three);
  // Three bytes in total also shows that the calls that threw earlier added nothing to the row.
  EXPECT_EQ(row, (std::vector<BYTE>{1, 4, 1}));
}
