// The PLU record of the database generations as rows and host messages carry
// it: sizes and versions per generation, golden record areas of P4000, P5000
// and P5200 in both byte orders, the scale's bit order of the flag bytes, the
// row image around the record, and rows that end early.
#include "tests/convert/plu/PluDatabaseTestSupport.h"

#include "convert/layout/BinaryCodec.h"
#include "convert/plu/PluHostLink.h"

namespace {

using namespace tztest;

// Overwrites in place from `at` on and never grows the vector, so the caller must have sized it
// for every value in the list.
void Put(std::vector<BYTE>& bytes, std::size_t at, std::initializer_list<int> values)
{
  for (const int b : values)
    bytes[at++] = static_cast<BYTE>(b);
}

// The golden record's values: the sample of a generation with a keyboard
// (its low byte only in P4000).
std::unique_ptr<CPLUItem> GoldenRecord(int generation)
{
  auto record = SampleDatabaseRecord(generation, 123456);
  // From P5200 the keyboard takes four bytes, each different here so that a wrong byte order
  // shows; P4000 has room for one byte.
  record->values.Keyboard = generation >= gen::kP5200 ? 0x01020304 : 0x5A;
  // Repeated because the keyboard was set after the sample had been trimmed. The P5000 area has no
  // keyboard, so a leftover 0x5A would make the record differ from the one read back.
  reclayout::KeepHeldValues(plu::PluRecordLayout(), record->values, generation);
  return record;
}

// Its record area, byte by byte.
std::vector<BYTE> GoldenArea(int generation, char order)
{
  const bool big = order == 'N';
  // The literal sizes are written out rather than asked of `plu::RecordAreaSize`, so the golden
  // bytes do not depend on the code under test.
  const std::size_t size = generation >= gen::kP5200 ? 75 : generation >= gen::kP5000 ? 70 : 68;
  std::vector<BYTE> a(size, 0);
  // Takes the value's bytes from the lowest up and places them from the far end for 'N'. With 250
  // in two bytes at offset 10, 'N' gives 00 FA and 'H' gives FA 00.
  const auto number = [&](std::size_t at, unsigned long long value, int width) {
    for (int i = 0; i < width; ++i)
      a[at + static_cast<std::size_t>(big ? width - 1 - i : i)] = static_cast<BYTE>(value >> (8 * i));
  };
  number(0, 123456, 8);
  number(8, 10, 2);
  number(10, 250, 2);
  a[12] = 7;
  number(13, 0xFFFFFB1E, 4); // -1250
  a[17] = 1;
  number(18, 999, 4);
  number(22, 3, 4);
  a[26] = 4;
  a[27] = 12;
  number(28, 123456, 8);
  Put(a, 36, {5, 6});
  number(38, 12, 2);
  a[40] = 1;
  number(41, 30, 2);
  a[43] = 2;
  // Only P5200 and later keep the lot prompt in byte 48, as local bit 2: 0x07 instead of 0x03.
  const bool lotPrompt = generation >= gen::kP5200;
  // Only 'N' rows carry the flag bytes in the scale's bit order; 'H' rows keep the local one.
  // Bytes 44 and 45 swap their halves (0x31 becomes 0x13). Byte 46 moves its low seven bits up by
  // one and its top bit to bit 0: 0x89 is 9 and a set top bit, so 9 x 2 + 1 = 0x13.
  if (big)
    Put(a, 44, {generation < gen::kP5000 ? 0x13 : 0x10, 0x21, 0x13, 0x11, lotPrompt ? 0xE7 : 0xC3});
  else
    Put(a, 44, {generation < gen::kP5000 ? 0x31 : 0x01, 0x12, 0x89, 0x81, lotPrompt ? 0x07 : 0x03});
  a[49] = 8;
  number(50, 321, 2);
  Put(a, 52, {2, 14});
  number(54, 0xFFFFFFD8, 4); // -40
  number(58, 6, 4);
  Put(a, 62, {1, 7, 1});
  if (generation < gen::kP5000) {
    a[66] = 0x5A; // byte 65 stays zero
  } else {
    // P4000 has this 3 in the upper half of byte 44 (local 0x31); from P5000 that half is zero and
    // byte 65 holds the value.
    a[65] = 3;
    if (generation >= gen::kP5200) {
      number(66, 0x01020304, 4);
      a[70] = 1;
    }
  }
  return a;
}

// Cuts the record out from behind the command area and leaves off the panel and texts after it.
// The image must be at least that long, as nothing here checks it.
std::vector<BYTE> AreaOf(const std::vector<BYTE>& image, int generation)
{
  const auto from = image.begin() + plu::kCommandAreaSize;
  return {from, from + static_cast<std::ptrdiff_t>(plu::RecordAreaSize(generation))};
}

} // namespace

// The least row is the 62-byte command area, the record area, one terminator per text and two more
// zero bytes: 62 + 68 + 5 + 2 = 137 for P4000, and 62 + 75 + 7 + 2 = 146 for P5200.
TEST(PluDatabaseRecord, SizesAndVersionsByGeneration)
{
  struct Case {
    int generation;
    std::size_t area;
    WORD cvn;
    std::size_t leastRow;
  };
  // Size and version change at different generations: P6000 keeps the 75 bytes of P5200 but has
  // its own version, while P4100, P5300 and P6400 share both with the generation before them.
  for (const Case c : {Case{gen::kP4000, 68, 4000, 137}, Case{gen::kP4100, 68, 4000, 137},
                       Case{gen::kP5000, 70, 5000, 139}, Case{gen::kP5200, 75, 5200, 146},
                       Case{gen::kP5300, 75, 5200, 146}, Case{gen::kP6000, 75, 6000, 146},
                       Case{gen::kP6400, 75, 6000, 146}}) {
    SCOPED_TRACE(c.generation);
    EXPECT_EQ(plu::RecordAreaSize(c.generation), c.area);
    EXPECT_EQ(plu::RecordVersionOf(c.generation), c.cvn);
    EXPECT_EQ(plu::LeastRowSize(c.generation), c.leastRow);
  }
  // Generations up to 00400 store blocks instead of rows, so they have no record area and the size
  // is zero.
  EXPECT_EQ(plu::RecordAreaSize(gen::k00400), 0u);
  EXPECT_EQ(reclayout::RecordSize(plu::FlexNutriLayout(), gen::kP4000), plu::kPanelImageSize);
  EXPECT_EQ(reclayout::RecordSize(plu::SearchKeyLayout(), 0), plu::kSearchKeySize);
  EXPECT_TRUE(reclayout::CheckLayout(plu::SearchKeyLayout()).empty());
}

// Checks writing against fixed bytes and reading against the source record. A round trip alone
// would miss a mistake made the same way in both directions.
TEST(PluDatabaseRecord, GoldenAreasInBothByteOrders)
{
  for (const int generation : {gen::kP4000, gen::kP5000, gen::kP5200}) {
    for (const char order : {'H', 'N'}) {
      SCOPED_TRACE(testing::Message() << generation << order);
      const auto record = GoldenRecord(generation);
      const std::vector<BYTE> image = plu::MakeRowImage(*record, generation, order);
      // The command area is left all zero by `MakeRowImage`; the record begins at byte 62.
      EXPECT_EQ(std::vector<BYTE>(image.begin(), image.begin() + 62), std::vector<BYTE>(62, 0));
      EXPECT_EQ(AreaOf(image, generation), GoldenArea(generation, order));

      CPLUItem read(generation);
      ASSERT_TRUE(plu::ReadRowImage(image, generation, order, read));
      EXPECT_TRUE(SameRecord(read, *record));
    }
  }
}

// Runs one flag byte at a time to the scale's order and back. `readBack` is listed apart from
// `local` because the scale's byte repeats some bits, and these stay set on return. Byte 48 shows
// it: bits 0, 1 and 2 are mirrored to bits 7, 6 and 5, so 0x03 becomes 0xC3 and stays 0xC3.
TEST(PluDatabaseRecord, FlagBytesOfTheScalesOrder)
{
  struct Case {
    const char* what;
    int generation;
    std::size_t at;
    BYTE local;
    BYTE scale;
    BYTE readBack;
  };
  const Case cases[] = {
    {"status 1, barcode format 2", gen::kP4000, 44, 0x21, 0x12, 0x21},
    {"taxes", gen::kP5200, 45, 0x93, 0x39, 0x93},
    {"promotion message 9, conditional", gen::kP5200, 46, 0x89, 0x13, 0x89},
    // Type 13, barcode enabled 2, price base: the scale's bit 3 repeats the
    // type's, and its bit 4 comes back where the local byte has none.
    {"promotion type 13", gen::kP5200, 47, 0xCD, 0xDD, 0xDD},
    {"promotion type 5", gen::kP5000, 47, 0x05, 0x50, 0x15},
    {"trace and lot of P4000", gen::kP4000, 48, 0x03, 0xC3, 0xC3},
    {"lot alone", gen::kP4000, 48, 0x02, 0x42, 0x42},
    {"P5200's lot prompt", gen::kP5200, 48, 0x04, 0x24, 0x24},
    {"P4000 has no lot prompt", gen::kP4000, 48, 0x04, 0x04, 0x04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sized for the largest record, so each offset exists whatever the generation; the generation
    // passed along decides how the bits are treated.
    std::vector<BYTE> area(75, 0);
    area[c.at] = c.local;
    plu::FlagBytesToScale(area, c.generation);
    EXPECT_EQ(area[c.at], c.scale);
    plu::FlagBytesFromScale(area, c.generation);
    EXPECT_EQ(area[c.at], c.readBack);
  }
  // A short area is left alone.
  std::vector<BYTE> shortArea(48, 0x21);
  // With 48 bytes the last flag byte, 48, is missing, and then bytes 44 to 47 must not be
  // converted either: a swapped 0x21 would show as 0x12.
  plu::FlagBytesToScale(shortArea, gen::kP5200);
  EXPECT_EQ(shortArea, std::vector<BYTE>(48, 0x21));

  // Every named field of a P5200 record survives the way to the scale and back.
  auto record = GoldenRecord(gen::kP5200);
  // Values at the edges of their bits: type 13 sets the bit that the scale repeats, and message
  // 127 fills all seven bits of its field.
  record->values.PromotionType = 13;
  record->values.BarcodeEnabled = 2;
  record->values.PromotionMessage = 127;
  CPLUItem read(gen::kP5200);
  ASSERT_TRUE(plu::ReadRowImage(plu::MakeRowImage(*record, gen::kP5200, 'N'), gen::kP5200, 'N', read));
  EXPECT_TRUE(SameRecord(read, *record));
}

// The panel, when there is one, takes 214 bytes between record and texts, so the texts of P5200
// start at 62 + 75 = 137 without it and at 351 with it.
TEST(PluDatabaseRecord, PanelAndTextsFollowTheRecord)
{
  struct Case {
    int generation;
    bool panel;
    std::size_t size;
    std::size_t textsAt;
  };
  for (const Case c : {Case{gen::kP4000, false, 138, 130}, Case{gen::kP4000, true, 352, 344},
                       Case{gen::kP5000, false, 140, 132}, Case{gen::kP5200, false, 147, 137},
                       Case{gen::kP5200, true, 361, 351}}) {
    SCOPED_TRACE(testing::Message() << c.generation << (c.panel ? " panel" : ""));
    CPLUItem record(c.generation, 5);
    record.SetText(0, "A");
    if (c.panel) {
      // This value makes the row carry the panel; the cases without it go straight from record to
      // texts.
      record.values.NutriPanel = 2;
      FLEX_NUTRI_DETAILS panel = record.Panel();
      panel.ServingSize = 0x0102;
      panel.Nutrients[50] = {0x0304, 0x0506};
      record.SetPanel(panel);
    }
    const std::vector<BYTE> image = plu::MakeRowImage(record, c.generation, 'N');
    // Stops the test on a wrong size, since the checks below index into the image by fixed
    // offsets.
    ASSERT_EQ(image.size(), c.size);
    EXPECT_EQ(image[c.textsAt], 'A');
    EXPECT_EQ(std::vector<BYTE>(image.begin() + static_cast<std::ptrdiff_t>(c.textsAt) + 1, image.end()),
              std::vector<BYTE>(c.size - c.textsAt - 1, 0));
    if (c.panel) {
      // Counted back from the texts, because the panel ends where they begin.
      const std::size_t panel = c.textsAt - 214;
      EXPECT_EQ(image[panel + 1], 0x01) << "serving size, most significant first";
      EXPECT_EQ(image[panel + 2], 0x02);
      // Nutrients take four bytes each from panel offset 10, so number 50, the last, is at 10 + 50
      // x 4 = 210 and ends the panel at 214.
      EXPECT_EQ(image[panel + 210], 0x03) << "nutrient 50";
      EXPECT_EQ(image[panel + 213], 0x06);
    }
    CPLUItem read(c.generation);
    ASSERT_TRUE(plu::ReadRowImage(image, c.generation, 'N', read));
    EXPECT_TRUE(SameRecord(read, record));
  }
  // Seven empty texts and no panel: the least row of P5200.
  EXPECT_EQ(plu::MakeRowImage(CPLUItem(gen::kP5200, 5), gen::kP5200, 'H').size(), 146u);
}

// A row may end anywhere after its record: what is there is read, and what is missing keeps its
// initial value. Only a row without a whole record is refused.
TEST(PluDatabaseRecord, RowsThatEndEarly)
{
  auto record = GoldenRecord(gen::kP5200);
  // Empties the sample's texts first, so that the two set below are the only ones and the cut
  // positions can be counted by hand.
  record->SetTexts(std::vector<std::string>(7));
  record->SetText(0, "Ham");
  record->SetText(1, "Sliced ham");
  const std::vector<BYTE> full = plu::MakeRowImage(*record, gen::kP5200, 'H');
  const auto cut = [&](std::size_t size) {
    return std::vector<BYTE>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
  };
  // Command area and record (62 + 75), then the panel. Two bytes further the row ends in "Ha";
  // eight bytes further it holds "Ham", its terminator and "Slic".
  const std::size_t textsAt = 137 + 214;

  struct Case {
    const char* what;
    std::size_t size;
    bool read;
    bool panel;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
    {"no whole record", 136, false, false, {}},
    {"the record and no more", 137, true, false, {"", ""}},
    {"as long as the least row", 146, true, false, {"", ""}},
    {"a panel cut short", 300, true, false, {"", ""}},
    {"the panel and part of a text", textsAt + 2, true, true, {"Ha", ""}},
    {"a text without its end", textsAt + 8, true, true, {"Ham", "Slic"}},
    {"everything", full.size(), true, true, {"Ham", "Sliced ham"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPLUItem read(gen::kP5200);
    const CPLUItem before = read;
    ASSERT_EQ(plu::ReadRowImage(cut(c.size), gen::kP5200, 'H', read), c.read);
    if (!c.read) {
      // A refused row must leave the target record untouched, not half filled.
      EXPECT_TRUE(SameRecord(read, before));
      continue;
    }
    EXPECT_EQ(read.values.PLUNumber, 123456u);
    // 100 is the sample's serving size and 1 that of a new record, so 1 proves that a panel cut
    // short is dropped as a whole, not read in part.
    EXPECT_EQ(read.Panel().ServingSize, c.panel ? 100 : 1);
    EXPECT_EQ(read.Text(0), c.texts[0]);
    EXPECT_EQ(read.Text(1), c.texts[1]);
  }
}

// A relative nutrient is a percentage of its definition's base, and both of its amounts are
// scaled: 50 and 7 with base 200 become 100 and 14.
TEST(PluDatabaseRecord, RelativeNutrientsBecomeAbsolute)
{
  FLEX_NUTRI_DETAILS panel{};
  panel.Nutrients[0] = {40, 40};
  panel.Nutrients[3] = {50, 7};
  panel.Nutrients[4] = {50, 7};
  panel.Nutrients[5] = {1000, 2};
  // Each pair is a relative flag and a base. Nutrient n uses entry n - 1, so nutrient 3 takes {1,
  // 200} and nutrient 5 takes {1, 300}. Nutrient 0 has no entry; by the first one it would turn
  // from 40 into 120.
  const plu::NUTRIENT_BASE definitions[] = {{1, 300}, {0, 0}, {1, 200}, {0, 200}, {1, 300}};
  plu::NutriRelativeToAbsolute(panel, definitions);
  EXPECT_EQ(panel.Nutrients[0].PerServing, 40) << "nutrient 0 has no definition";
  EXPECT_EQ(panel.Nutrients[3].PerServing, 100);
  EXPECT_EQ(panel.Nutrients[3].PerStandardMeasure, 14);
  EXPECT_EQ(panel.Nutrients[4].PerServing, 50) << "not relative";
  // 300 x 1000 kept to 16 bits is 37856.
  EXPECT_EQ(panel.Nutrients[5].PerServing, 378);
  // The small product does not wrap: 2 x 300 / 100 = 6. In the line before, the product wraps
  // before the division, giving 37856 / 100 = 378.
  EXPECT_EQ(panel.Nutrients[5].PerStandardMeasure, 6);
  FLEX_NUTRI_DETAILS unchanged = panel;
  // Without definitions no nutrient counts as relative, so the panel stays the same to the byte.
  plu::NutriRelativeToAbsolute(panel, {});
  EXPECT_EQ(std::memcmp(&panel, &unchanged, sizeof panel), 0);
}

// `TakeRowAsWritten` may stand in for writing a row and reading it again only if both give the
// same record. Each case therefore compares it with the real round trip, or expects a refusal
// where the row would lose something.
TEST(PluDatabaseRecord, ARowThatGivesItsRecordBackIsTakenWithoutItsBytes)
{
  struct Case {
    const char* what;
    int row;    // the generation the row is written and read in
    int reader; // the new record's
    char order;
    std::function<void(CPLUItem&)> change;
    // Holds for the changed record only; the unchanged one must be taken in every case.
    bool taken;
    int writer = -1; // the written record's generation; -1: the reader's
  };
  const auto none = [](CPLUItem&) {};
  const Case cases[] = {
    {"a record of its own generation", gen::kP5200, gen::kP5200, 'N', none, true},
    {"little-endian", gen::kP5200, gen::kP5200, 'H', none, true},
    {"read into the next generation", gen::kP5000, gen::kP5200, 'N', none, true},
    {"with a panel", gen::kP5200, gen::kP5200, 'N',
     [](CPLUItem& r) {
       r.values.NutriPanel = 2;
       FLEX_NUTRI_DETAILS panel = r.Panel();
       panel.ServingSize = 0x0102;
       panel.Nutrients[50] = {0x0304, 0x0506};
       r.SetPanel(panel);
     },
     true},
    {"a panel of the initial values", gen::kP5200, gen::kP5200, 'N', [](CPLUItem& r) { r.values.NutriPanel = 2; },
     true},
    // The scale's byte comes back with bit 4 set, which no field reads.
    {"a promotion type of the flag bytes", gen::kP5000, gen::kP5000, 'N',
     [](CPLUItem& r) { r.values.PromotionType = 5; }, true},
    {"a promotion message beyond its seven bits", gen::kP5200, gen::kP5200, 'N',
     [](CPLUItem& r) { r.values.PromotionMessage = 200; }, false},
    {"the same little-endian", gen::kP5200, gen::kP5200, 'H', [](CPLUItem& r) { r.values.PromotionMessage = 200; },
     false},
    {"a NUL inside a text", gen::kP5200, gen::kP5200, 'N',
     [](CPLUItem& r) { r.SetText(1, std::string("ab\0c", 4)); }, false},
    // The row carries as many texts as its generation has, and the read
    // gives the reader's number of them.
    {"a text beyond the row's", gen::kP5000, gen::kP5200, 'N', [](CPLUItem& r) { r.SetText(6, "Kent"); }, true},
    {"fewer texts into a generation of more", gen::kP5000, gen::kP5200, 'N', none, true, gen::kP5000},
    {"more texts into a generation of fewer", gen::kP5000, gen::kP5000, 'N', [](CPLUItem& r) { r.SetText(6, "Kent"); },
     true, gen::kP5200},
    {"fewer texts and a panel", gen::kP5000, gen::kP5200, 'H',
     [](CPLUItem& r) {
       r.values.NutriPanel = 2;
       FLEX_NUTRI_DETAILS panel = r.Panel();
       panel.Nutrients[7] = {0x0304, 0x0506};
       r.SetPanel(panel);
     },
     true, gen::kP5000},
    {"a fixed block the row does not carry", gen::kP5200, gen::kP5200, 'N',
     [](CPLUItem& r) {
       // A P5200 row has room for the flexible panel but not for this block, so reading the row
       // could not give it back and the record must be refused.
       NUTRI_DETAILS nutri{};
       nutri.Format = 1;
       r.SetNutri(nutri);
     },
     false},
  };
  for (const Case& c : cases) {
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (changed ? "" : ", unchanged"));
      // A record of the reader's texts, its values those of the row's generation.
      CPLUItem written(c.writer < 0 ? c.reader : c.writer, 123456);
      written.values = GoldenRecord(c.row)->values;
      written.SetText(0, "Pie");
      written.SetText(2, "Fresh");
      if (changed)
        c.change(written);
      // Kept for the refused cases, which must not have altered the source.
      const CPLUItem before(written);
      CPLUItem expected(c.reader);
      // The round trip runs before the take, because nothing here relies on what `written` holds
      // after a successful one.
      ASSERT_TRUE(plu::ReadRowImage(plu::MakeRowImage(written, c.row, c.order), c.row, c.order, expected));

      // The tag makes a record that holds no texts yet, which is what the take requires.
      CPLUItem record(c.reader, CPLUItem::TakesExtras{});
      const bool taken = plu::TakeRowAsWritten(written, c.row, c.order, record);
      EXPECT_EQ(taken, changed ? c.taken : true);
      if (taken) {
        EXPECT_TRUE(SameRecord(record, expected));
        // Compares the raw values as well, so a difference that no field comparison would report
        // still fails.
        EXPECT_EQ(std::memcmp(&record.values, &expected.values, sizeof expected.values), 0);
        EXPECT_EQ(record.HeldBytes(), expected.HeldBytes());
      } else {
        EXPECT_TRUE(SameRecord(record, CPLUItem(c.reader, CPLUItem::TakesExtras{}))) << "the new record as it was";
        EXPECT_EQ(record.HeldBytes(), 0u);
        EXPECT_TRUE(SameRecord(written, before)) << "the written record as it was";
      }
    }
  }
  // Only a record without texts of its own takes them.
  CPLUItem written(gen::kP5200, 42);
  CPLUItem holding(gen::kP5200);
  // Built without the tag, this record already has texts, so the take is refused although the row
  // itself would be fine; the source must keep its texts.
  EXPECT_FALSE(plu::TakeRowAsWritten(written, gen::kP5200, 'N', holding));
  EXPECT_EQ(written.TextCount(), holding.TextCount());
}
