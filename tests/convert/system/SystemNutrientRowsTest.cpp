// Nutrient definitions from P6000 as table-98 rows: the P6000 row byte for
// byte, the older row when saving down and converting up, the guide
// messages (an empty one before others included), entry 0 and bad rows.
#include "core/text/FixedText.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemNutrientRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace sysdata;

// These tests write lists of nutrient definitions as table-98 rows, check the bytes, and read the
// rows back for comparison. The row generation in the context selects the layout: P6000 and later
// rows hold the long fixed part and three messages, while P5300 rows hold the short fixed part
// alone. The fixture supplies the context, a filled sample entry and a field-by-field comparison.
// Entries are addressed by their place in the list, which the row carries in one byte, so the
// tests also cover entry 0, entry 255 and the one after it.
class SystemNutrientRows : public ::testing::Test {
protected:
  RowContext Context(int rowGeneration, char order = 'N')
  {
    // Data stays at P6000 while the row generation varies; asking for P5300 therefore saves down
    // when writing and converts up when reading.
    RowContext context;
    context.dataGeneration = gen::kP6000;
    context.rowGeneration = rowGeneration;
    context.byteOrder = order;
    // The context points into the fixture, so notes from every call in one test gather in the same
    // list. GoogleTest builds a new fixture for each test, so the list starts out fresh.
    context.notes = &m_notes;
    return context;
  }

  static EDITOR_NUTRIENT Nutrient(const std::string& name, DWORD rda, std::string m0 = {}, std::string m1 = {},
                                  std::string m2 = {})
  {
    EDITOR_NUTRIENT n;
    n.fixed.unitsCode = 2;
    n.fixed.decimalPlaces = 1;
    n.fixed.rda = rda;
    CopyFixedText(n.fixed.name, name.c_str());
    n.fixed.relativeValue = 1;
    // Four different bytes in each threshold make a wrong byte order or two swapped fields visible
    // in the row.
    n.fixed.mediumThreshold = 0x01020304;
    n.fixed.highThreshold = 0x0A0B0C0D;
    n.guideMessages[0] = std::move(m0);
    n.guideMessages[1] = std::move(m1);
    n.guideMessages[2] = std::move(m2);
    return n;
  }

  // Names are compared only up to their NUL, so leftover bytes behind it don't count as a
  // difference. A field added to the record must be added here too, or the round trips won't
  // notice its loss.
  static bool Same(const EDITOR_NUTRIENT& a, const EDITOR_NUTRIENT& b)
  {
    const JUST_NUTRI& x = a.fixed;
    const JUST_NUTRI& y = b.fixed;
    return x.unitsCode == y.unitsCode && x.decimalPlaces == y.decimalPlaces && x.rda == y.rda &&
           std::strcmp(x.name, y.name) == 0 && x.relativeValue == y.relativeValue &&
           x.mediumThreshold == y.mediumThreshold && x.highThreshold == y.highThreshold &&
           a.guideMessages[0] == b.guideMessages[0] && a.guideMessages[1] == b.guideMessages[1] &&
           a.guideMessages[2] == b.guideMessages[2];
  }

  SystemNotes m_notes;
};

// There is no bounds check: at + n must not pass the end of the row, so callers assert the row's
// size first.
std::vector<BYTE> Bytes(const std::vector<BYTE>& row, std::size_t at, std::size_t n)
{
  return std::vector<BYTE>(row.begin() + static_cast<std::ptrdiff_t>(at),
                           row.begin() + static_cast<std::ptrdiff_t>(at + n));
}

TEST_F(SystemNutrientRows, FixedPartIs27BytesBeforeP6000And36From)
{
  EXPECT_TRUE(reclayout::CheckLayout(JustNutriLayout()).empty());
  // One byte of units, one of decimals, four of RDA and 21 of name make 27. P6000 adds the
  // relative flag and two four-byte thresholds, 9 bytes more, which gives 36.
  EXPECT_EQ(reclayout::RecordSize(JustNutriLayout(), gen::kP5300), 27u);
  EXPECT_EQ(reclayout::RecordSize(JustNutriLayout(), gen::kP6000), kJustNutriLength);
  EXPECT_EQ(reclayout::RecordSize(JustNutriLayout(), gen::kP6400), kJustNutriLength);
}

TEST_F(SystemNutrientRows, P6000RowHoldsTheFixedPartAndThreeMessages)
{
  const std::vector<EDITOR_NUTRIENT> data = {EDITOR_NUTRIENT{}, Nutrient("Protein", 0x11223344, "Low", "Mid", "High")};
  // 'N' rows are big-endian and 'I' rows little-endian; only the three numeric fields differ
  // between them.
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    SystemRows rows;
    WriteNutrientMessageRows(data, Context(gen::kP6000, order), rows);
    ASSERT_EQ(rows.size(), 1u) << "an empty entry 0 is not written";
    const std::vector<BYTE>& row = rows[0].data;
    EXPECT_EQ(rows[0].tableId, kNutrientDefinitionTable);
    EXPECT_EQ(rows[0].cvn, 6000);
    // 61 is the smallest row: 21 bytes of header space, the entry number, the 36-byte fixed part
    // and three NULs. The letters of the messages come on top, here 3 + 3 + 4, making 71.
    ASSERT_EQ(row.size(), 61u + 3 + 3 + 4);
    // The entry number follows the header space, so each field of the fixed part sits 22 bytes
    // further on than in its record.
    EXPECT_EQ(row[21], 1);
    EXPECT_EQ(row[22], 2);
    EXPECT_EQ(row[23], 1);
    const bool big = order == 'N';
    // Big-endian for 'N', reversed otherwise.
    const auto ordered = [big](std::vector<BYTE> bytes) {
      if (!big)
        std::reverse(bytes.begin(), bytes.end());
      return bytes;
    };
    EXPECT_EQ(Bytes(row, 24, 4), ordered({0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row[28])), "Protein");
    EXPECT_EQ(row[48], 0) << "the name field is 21 bytes";
    EXPECT_EQ(row[49], 1);
    EXPECT_EQ(Bytes(row, 50, 4), ordered({1, 2, 3, 4}));
    EXPECT_EQ(Bytes(row, 54, 4), ordered({10, 11, 12, 13}));
    // The explicit length of 13 keeps the inner NULs in the expected string; built from the
    // literal alone it would end after "Low".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.data() + 58), row.size() - 58),
              std::string("Low\0Mid\0High\0", 13));

    std::vector<EDITOR_NUTRIENT> back;
    ASSERT_TRUE(ReadNutrientMessageRow(back, Context(gen::kP6000, order), row.data(), row.size()));
    // Reading entry 1 into an empty list also creates entry 0 before it.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(Same(back[1], data[1]));
  }
}

TEST_F(SystemNutrientRows, EveryGuideMessageIsReadEvenAfterAnEmptyOne)
{
  // An empty message is a lone NUL in the row. A reader that took it for the end of the messages
  // would lose "second" or "third" in the first three cases.
  const std::vector<EDITOR_NUTRIENT> cases = {
    Nutrient("Fibre", 30, "", "second", ""),
    Nutrient("Fibre", 30, "", "", "third"),
    Nutrient("Fibre", 30, "first", "", "third"),
    Nutrient("Fibre", 30),
  };
  for (const EDITOR_NUTRIENT& nutrient : cases) {
    SCOPED_TRACE(nutrient.guideMessages[0] + "|" + nutrient.guideMessages[1] + "|" + nutrient.guideMessages[2]);
    SystemRows rows;
    WriteNutrientMessageRows({EDITOR_NUTRIENT{}, nutrient}, Context(gen::kP6100), rows);
    ASSERT_EQ(rows.size(), 1u);
    std::vector<EDITOR_NUTRIENT> back;
    ASSERT_TRUE(ReadNutrientMessageRow(back, Context(gen::kP6100), rows[0].data.data(), rows[0].data.size()));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(Same(back[1], nutrient));
  }
}

TEST_F(SystemNutrientRows, OlderRowsCarryOnlyWhatP5300Has)
{
  // Saving down: the 49-byte row of the first database generation, byte for byte.
  std::vector<EDITOR_NUTRIENT> data(4);
  // The messages, the relative flag and the thresholds are filled on purpose: the 49-byte row has
  // no room for them, so they must vanish without disturbing the rest.
  data[3] = Nutrient("Saturated Fat", 25, "a", "b", "c");
  SYSTEM_DATA p4000;
  p4000.nutrients.resize(4);
  p4000.nutrients[3] = {2, 1, 25, "Saturated Fat"};
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    SystemRows rows;
    WriteNutrientMessageRows(data, Context(gen::kP5300, order), rows);
    SystemRows expected;
    WriteNutrientDefinitionRows(p4000, Context(gen::kP5300, order), expected);
    // Every entry from 1 on goes out, empty ones too, as the older writer does.
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(expected.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].cvn, 4000);
      // 21 bytes of header space, the entry number and the 27-byte fixed part make 49.
      EXPECT_EQ(rows[i].data.size(), 49u);
      EXPECT_EQ(rows[i].data, expected[i].data) << i;
    }

    // Converting up: the definition replaces what stood there; the relative
    // flag and thresholds are 0, and there are no messages.
    std::vector<EDITOR_NUTRIENT> up(5, Nutrient("old", 1, "x", "y", "z"));
    // Entry 0 has no row here, so rows[2] carries number 3 and must land in up[3].
    ASSERT_TRUE(ReadNutrientMessageRow(up, Context(gen::kP5300, order), rows[2].data.data(), rows[2].data.size()));
    ASSERT_EQ(up.size(), 5u);
    EDITOR_NUTRIENT want = data[3];
    want.fixed.relativeValue = 0;
    want.fixed.mediumThreshold = want.fixed.highThreshold = 0;
    for (std::string& message : want.guideMessages)
      message.clear();
    EXPECT_TRUE(Same(up[3], want));
    EXPECT_TRUE(Same(up[4], Nutrient("old", 1, "x", "y", "z"))) << "other entries are left";
  }
}

TEST_F(SystemNutrientRows, EntryZeroGoesOutOnlyWhenItHoldsSomething)
{
  SystemRows rows;
  WriteNutrientMessageRows({}, Context(gen::kP6000), rows);
  WriteNutrientMessageRows({EDITOR_NUTRIENT{}}, Context(gen::kP6000), rows);
  WriteNutrientMessageRows({EDITOR_NUTRIENT{}}, Context(gen::kP5300), rows);
  EXPECT_TRUE(rows.empty());

  EDITOR_NUTRIENT onlyMessage;
  // A single message, or below a single threshold, is enough to make entry 0 count as filled, even
  // with an empty name.
  onlyMessage.guideMessages[2] = "kept";
  EDITOR_NUTRIENT onlyThreshold;
  onlyThreshold.fixed.highThreshold = 9;
  for (const EDITOR_NUTRIENT& zero : {onlyMessage, onlyThreshold}) {
    rows.clear();
    WriteNutrientMessageRows({zero}, Context(gen::kP6000), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].data[21], 0);
    std::vector<EDITOR_NUTRIENT> back;
    ASSERT_TRUE(ReadNutrientMessageRow(back, Context(gen::kP6000), rows[0].data.data(), rows[0].data.size()));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(Same(back[0], zero));
  }
}

TEST_F(SystemNutrientRows, ReadingGrowsTheListToTheRowsNumber)
{
  SystemRows rows;
  // Indexes 0 to 255 exist here, and the push_back below makes index 256. Entry 0 is empty and
  // writes nothing, which leaves 255 rows.
  std::vector<EDITOR_NUTRIENT> data(256);
  data[255] = Nutrient("Last", 5);
  data.push_back(Nutrient("Beyond", 6));
  WriteNutrientMessageRows(data, Context(gen::kP6000), rows);
  ASSERT_EQ(rows.size(), 255u) << "1 to 255; number 256 cannot be numbered";
  ASSERT_EQ(m_notes.size(), 1u) << "and is noted as left out";

  std::vector<EDITOR_NUTRIENT> back;
  ASSERT_TRUE(ReadNutrientMessageRow(back, Context(gen::kP6000), rows.back().data.data(), rows.back().data.size()));
  ASSERT_EQ(back.size(), 256u);
  EXPECT_TRUE(Same(back[255], data[255]));
  // The entries in front of the one read are filled in as empty ones.
  EXPECT_TRUE(Same(back[7], EDITOR_NUTRIENT{}));
}

TEST_F(SystemNutrientRows, BadRowsAreRefusedAndChangeNothing)
{
  SystemRows rows;
  WriteNutrientMessageRows({EDITOR_NUTRIENT{}, Nutrient("Iron", 14, "one", "two", "three")}, Context(gen::kP6000),
                           rows);
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<BYTE> good = rows[0].data;

  // The good row carries number 1, so accepting it would grow this one-entry list to two. The size
  // check therefore catches a reader that resizes before it refuses.
  const std::vector<EDITOR_NUTRIENT> before = {Nutrient("Keep", 1, "k")};
  const auto refused = [&](const std::vector<BYTE>& row, int generation) {
    std::vector<EDITOR_NUTRIENT> data = before;
    const bool read = ReadNutrientMessageRow(data, Context(generation), row.data(), row.size());
    return !read && data.size() == 1 && Same(data[0], before[0]);
  };
  EXPECT_TRUE(refused(std::vector<BYTE>(good.begin(), good.begin() + 60), gen::kP6000)) << "shorter than 61";
  // The good row is 58 + 4 + 4 + 6 = 72 bytes. Without its last byte it is still longer than 61,
  // so the missing NUL of "three" has to be the reason for refusal.
  EXPECT_TRUE(refused(std::vector<BYTE>(good.begin(), good.end() - 1), gen::kP6000)) << "last message cut";
  // This takes away "three" with its NUL and also the NUL of "two", leaving 65 bytes, again above
  // the minimum.
  EXPECT_TRUE(refused(std::vector<BYTE>(good.begin(), good.end() - 7), gen::kP6000)) << "two messages cut";
  EXPECT_TRUE(refused(std::vector<BYTE>(good.begin(), good.begin() + 48), gen::kP5300)) << "shorter than 49";
  std::vector<EDITOR_NUTRIENT> data = before;
  EXPECT_FALSE(ReadNutrientMessageRow(data, Context(gen::kP6000), nullptr, good.size()));

  // A name filling its field without a NUL is ended inside it.
  std::vector<BYTE> longName = good;
  // Bytes 28 to 48 are the whole name field. The reader gives up the last one for the NUL, so 20
  // letters remain, and the messages from byte 58 on are still found.
  std::memset(&longName[28], 'N', 21);
  std::vector<EDITOR_NUTRIENT> back;
  ASSERT_TRUE(ReadNutrientMessageRow(back, Context(gen::kP6000), longName.data(), longName.size()));
  EXPECT_EQ(std::string(back[1].fixed.name), std::string(20, 'N'));
  EXPECT_EQ(back[1].guideMessages[2], "three");
}

TEST_F(SystemNutrientRows, P6000DefaultsAddTransFatToP4000s)
{
  const auto p4000 = P4000DefaultNutrients();
  const auto p6000 = P6000DefaultNutrients();
  ASSERT_EQ(p6000.size(), 27u);
  ASSERT_EQ(p4000.size(), 26u);
  // The new entry comes last, so the 26 shared nutrients keep their numbers.
  for (std::size_t i = 0; i < p4000.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(p6000[i].name, p4000[i].name);
    EXPECT_EQ(p6000[i].rda, p4000[i].rda);
    EXPECT_EQ(p6000[i].unitsCode, p4000[i].unitsCode);
    EXPECT_EQ(p6000[i].decimalPlaces, p4000[i].decimalPlaces);
  }
  EXPECT_STREQ(p6000[26].name, "Trans Fat");
  EXPECT_EQ(p6000[26].rda, 2u);
  EXPECT_EQ(p6000[26].unitsCode, 0);
  EXPECT_EQ(p6000[26].decimalPlaces, 0);
}

} // namespace
