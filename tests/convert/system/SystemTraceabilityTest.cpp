// Traceability: the date arithmetic of expiry dates, the rows of schemes,
// records, table names and code data in every generation's form (golden
// bytes, refusals, round trips in both byte orders), and the host requests
// against a fake link.
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/RecordLayout.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/system/SystemTraceHost.h"
#include "convert/system/SystemTraceRows.h"
#include "convert/system/SystemTraceability.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace sysdata;

// Zeroes the whole field and then copies at most N - 1 characters, so the last byte stays zero and
// the field can be read as a C string. A longer text is cut without a sign; tests that depend on
// full length must pick texts that fit.
template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// dataGeneration is the generation of the object in memory, rowGeneration that of the row's form;
// equal values mean a plain read or write, different ones a conversion up or down. Without a notes
// list the pointer is null, and the readers and writers are called that way in many tests here.
RowContext Context(int dataGeneration, int rowGeneration, char order, SystemNotes* notes = nullptr)
{
  RowContext context;
  context.dataGeneration = dataGeneration;
  context.rowGeneration = rowGeneration;
  context.byteOrder = order;
  context.notes = notes;
  return context;
}

// Builds a record whose values show up mistakes: the GTIN's eight bytes all differ, so its first
// byte tells the byte order, and the weight is negative to test the sign. The expiry of 1 March
// 2008 differs from every date that the expiry test calculates from the slaughter date of 28
// February.
TRACE_RECORD_WITH_REF Record(WORD panel, const std::string& lot, const std::string& text)
{
  TRACE_RECORD_WITH_REF entry{};
  entry.panel = panel;
  Put(entry.record.lot, lot);
  entry.record.gtin = 0x0102030405060708ULL;
  entry.record.weight = -2;
  entry.record.slaughter = {28, 2, 2008};
  entry.record.scheme = 1;
  entry.record.wastage = 0x0A0B;
  entry.record.expiry = {1, 3, 2008};
  Put(entry.record.text, text);
  return entry;
}

// Each text gets its own prefix, so a text read from the wrong field doesn't compare equal. The
// wastage 0x0102 has two different bytes, which makes its byte order visible in a row.
TRACE_SCHEME_WITH_REF Scheme(BYTE number, const std::string& name, WORD life)
{
  TRACE_SCHEME_WITH_REF entry{};
  entry.number = number;
  Put(entry.scheme.name, name);
  Put(entry.scheme.format, "format of " + name);
  Put(entry.scheme.barcode, "bc " + name);
  Put(entry.scheme.customBarcode, "custom " + name);
  entry.scheme.life = life;
  entry.scheme.wastage = 0x0102;
  entry.scheme.passportLabelFormat = 7;
  return entry;
}

// Compares member by member instead of with memcmp, so padding and the bytes behind the
// terminators of lot and text don't count.
bool SameRecord(const TRACE_RECORD& a, const TRACE_RECORD& b)
{
  return std::strcmp(a.lot, b.lot) == 0 && a.gtin == b.gtin && a.weight == b.weight &&
         a.slaughter.day == b.slaughter.day && a.slaughter.month == b.slaughter.month &&
         a.slaughter.year == b.slaughter.year && a.scheme == b.scheme && a.wastage == b.wastage &&
         a.expiry.day == b.expiry.day && a.expiry.month == b.expiry.month && a.expiry.year == b.expiry.year &&
         std::strcmp(a.text, b.text) == 0;
}

// Serves the readers that share this signature. ReadTraceSchemeRow also takes a SYSTEM_DATA,
// because it can set carcass settings there, and is therefore called directly.
bool Read(bool (*reader)(TRACEABILITY_DATA&, const RowContext&, const BYTE*, std::size_t), TRACEABILITY_DATA& data,
          const RowContext& context, const SystemRow& row)
{
  return reader(data, context, row.data.data(), row.data.size());
}

// ---- dates

TEST(TraceabilityDates, AddDaysCountsAsTheScaleDoes)
{
  struct Case {
    VELDRA_DATE from;
    WORD days;
    VELDRA_DATE to;
  };
  // The 400-day case crosses a year and a month: 365 days lead from 15.1.2009 to 15.1.2010, 16
  // more to 31.1., and the remaining 19 to 19.2.2010. Adding 366 days to 1.1.2012 gives exactly
  // one year because 2012 is a leap year. A month outside 1 to 12 returns the date unchanged.
  const Case cases[] = {
    {{28, 2, 2008}, 1, {29, 2, 2008}},
    {{28, 2, 2100}, 1, {29, 2, 2100}}, // no century rule, as the scale stores it
    {{28, 2, 2009}, 1, {1, 3, 2009}},
    {{31, 12, 2009}, 1, {1, 1, 2010}},
    {{17, 6, 2011}, 0, {17, 6, 2011}},
    {{15, 1, 2009}, 400, {19, 2, 2010}},
    {{30, 4, 2012}, 31, {31, 5, 2012}},
    {{1, 1, 2012}, 366, {1, 1, 2013}},
    {{0, 3, 2012}, 1, {1, 3, 2012}},    // day 0 counts from the day before the first
    {{5, 13, 2012}, 10, {5, 13, 2012}}, // no month to count in
    {{5, 0, 2012}, 10, {5, 0, 2012}},
  };
  for (const Case& c : cases) {
    const VELDRA_DATE got = AddDaysToDate(c.from, c.days);
    EXPECT_EQ(got.day, c.to.day) << c.from.day << "." << c.from.month << "." << c.from.year << " + " << c.days;
    EXPECT_EQ(got.month, c.to.month) << c.from.day << "." << c.from.month << "." << c.from.year << " + " << c.days;
    EXPECT_EQ(got.year, c.to.year) << c.from.day << "." << c.from.month << "." << c.from.year << " + " << c.days;
  }
}

// ---- layouts

TEST(TraceabilityLayouts, SizesOfEveryGenerationsForm)
{
  using reclayout::RecordSize;
  // The layouts must pass their own check with nothing reported before the sizes below mean
  // anything.
  EXPECT_TRUE(reclayout::CheckLayout(TraceSchemeLayout()).empty());
  EXPECT_TRUE(reclayout::CheckLayout(TraceRecordLayout()).empty());
  EXPECT_TRUE(reclayout::CheckLayout(RecordPanelLayout()).empty());
  // The scheme rows below carry these sizes behind 23 leading bytes: 23 + 403 = 426 for P5000 and
  // 23 + 411 = 434 for P5200.
  EXPECT_EQ(RecordSize(TraceSchemeLayout(), gen::kP5000), 403u);
  EXPECT_EQ(RecordSize(TraceSchemeLayout(), gen::kP5200), 411u);
  // The P5000 text starts 50 bytes into the record, so 471 leaves 421 for it: 420 characters and a
  // terminator. From P5200 on, wastage and expiry add 8 bytes, which gives 479 with the same text;
  // P6400 has 2059 - 58 = 2001, so 2000 characters.
  EXPECT_EQ(RecordSize(TraceRecordLayout(), gen::kP5000), 471u);
  EXPECT_EQ(RecordSize(TraceRecordLayout(), gen::kP5300), 479u);
  EXPECT_EQ(RecordSize(TraceRecordLayout(), gen::kP6400), 2059u);
  // One byte less than the P5000 record: the fields ahead of the text take 49 bytes, and 49 + 421
  // = 470.
  EXPECT_EQ(RecordSize(RecordPanelLayout(), gen::kP4100), 470u);
}

// ---- records (118)

TEST(TraceabilityRecords, P5000RowFollowsTheByteOrderCodeBothWays)
{
  TRACEABILITY_DATA data;
  data.records.push_back(Record(1, "LOT1", "hello"));
  // 'N' puts the most significant byte first and 'I' the least significant; each position below is
  // checked for both.
  for (const char order : {'N', 'I'}) {
    SystemRows rows;
    WriteTraceRecordRows(data, Context(gen::kP5000, gen::kP5000, order), rows);
    ASSERT_EQ(rows.size(), 1u);
    const SystemRow& row = rows[0];
    EXPECT_EQ(row.tableId, 118);
    EXPECT_EQ(row.cvn, 5000);
    // The text starts at byte 159 and is written only as long as it is, with its terminator: 159 +
    // 5 + 1 = 165.
    ASSERT_EQ(row.data.size(), 160u + 5u);
    const bool big = order == 'N';
    // The panel number is a 16-bit value at 107, so panel 1 is 00 01 or 01 00. Reading it in the
    // wrong order would make it 256.
    EXPECT_EQ(row.data[107], big ? 0 : 1);
    EXPECT_EQ(row.data[108], big ? 1 : 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[109])), "LOT1");
    // The lot takes 31 bytes from 109, so the GTIN starts at 140. Eight bytes of GTIN and four of
    // weight then lead to the slaughter day at 152.
    EXPECT_EQ(row.data[140], big ? 0x01 : 0x08); // GTIN
    EXPECT_EQ(row.data[152], big ? 0 : 28);      // slaughter day
    EXPECT_EQ(row.data[158], 1);                 // scheme number
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[159])), "hello");

    // Panel 1 comes back as 1 (not 256, which the P5000 object would drop).
    TRACEABILITY_DATA back;
    ASSERT_TRUE(Read(ReadTraceRecordRow, back, Context(gen::kP5000, gen::kP5000, order), row));
    ASSERT_EQ(back.records.size(), 1u);
    EXPECT_EQ(back.records[0].panel, 1);
    // The P5000 row has no place for wastage and expiry, so both come back as zero and have to be
    // cleared in the expected record too.
    TRACE_RECORD expected = data.records[0].record;
    expected.wastage = 0;
    expected.expiry = {};
    EXPECT_TRUE(SameRecord(back.records[0].record, expected));
  }
}

// A round trip shows only that writer and reader agree with each other. The sizes and version
// numbers checked on the way tie the rows to their actual form.
TEST(TraceabilityRecords, RoundTripsInEachGenerationsForm)
{
  const std::string longText(1500, 'x');
  struct Case {
    int generation;
    std::size_t textAt;
    WORD cvn;
  };
  // The version number names the row's form and not the generation: P5300 still writes 5200, and
  // P6400 still writes 6000.
  for (const Case c : {Case{gen::kP5200, 167, 5200}, Case{gen::kP5300, 167, 5200}, Case{gen::kP6000, 167, 6000},
                       Case{gen::kP6400, 167, 6000}}) {
    // 1500 characters fit only from P6000 on; the older forms hold 420, and a longer text would
    // come back cut.
    const std::string text = c.generation >= gen::kP6000 ? longText : "short text";
    for (const char order : {'N', 'L'}) {
      TRACEABILITY_DATA data;
      // Panel 0xFFFF has to survive here, since only a P5000 object drops high numbers. No schemes
      // are held, so the P5200 writer has none to calculate an expiry date from and the record's
      // own date comes back.
      data.records.push_back(Record(0xFFFF, "L", text));
      data.records.push_back(Record(3, "LOT-3", ""));
      SystemRows rows;
      WriteTraceRecordRows(data, Context(c.generation, c.generation, order), rows);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[0].cvn, c.cvn);
      // The row grows with its text: 1500 characters from byte 167 with a terminator make 1668
      // bytes, while the second record's empty text gives 168.
      EXPECT_EQ(rows[0].data.size(), c.textAt + text.size() + 1);
      EXPECT_EQ(rows[1].data.size(), c.textAt + 1);
      TRACEABILITY_DATA back;
      for (const SystemRow& row : rows)
        ASSERT_TRUE(Read(ReadTraceRecordRow, back, Context(c.generation, c.generation, order), row));
      ASSERT_EQ(back.records.size(), 2u);
      EXPECT_EQ(back.records[0].panel, 0xFFFF);
      EXPECT_TRUE(SameRecord(back.records[0].record, data.records[0].record)) << c.generation << order;
      EXPECT_TRUE(SameRecord(back.records[1].record, data.records[1].record));
    }
  }
}

// The least length is the offset of the text plus one byte for a terminator: 159 + 1 for P5000 and
// 167 + 1 for the later forms. A refused row must leave the list as it was, without a half-filled
// record at its end.
TEST(TraceabilityRecords, ShortRowsAreRefusedAndChangeNothing)
{
  struct Case {
    int generation;
    std::size_t least;
  };
  for (const Case c : {Case{gen::kP5000, 160}, Case{gen::kP5200, 168}, Case{gen::kP6000, 168}}) {
    TRACEABILITY_DATA data;
    data.records.push_back(Record(1, "A", "B"));
    SystemRows rows;
    WriteTraceRecordRows(data, Context(c.generation, c.generation, 'N'), rows);
    SystemRow row = rows.at(0);
    row.data.resize(c.least - 1);
    TRACEABILITY_DATA back;
    EXPECT_FALSE(Read(ReadTraceRecordRow, back, Context(c.generation, c.generation, 'N'), row));
    EXPECT_TRUE(back.records.empty());
    // The first resize already dropped the "B"; growing the row by one byte again appends a zero,
    // which the reader takes as the empty text.
    row.data.resize(c.least); // an empty text without room for more
    EXPECT_TRUE(Read(ReadTraceRecordRow, back, Context(c.generation, c.generation, 'N'), row));
    // A null pointer with length zero has to be refused by the length check before anything is
    // read.
    EXPECT_FALSE(ReadTraceRecordRow(back, Context(c.generation, c.generation, 'N'), nullptr, 0));
  }
}

TEST(TraceabilityRecords, RoomForARunOfRowsIsBoundedByThePanelNumbers)
{
  // A damaged file may claim any number of rows before one is read.
  TRACEABILITY_DATA data;
  data.records = {Record(1, "held", "")};
  // A plain reserve of this many records would throw, so the request has to be limited before it
  // reaches the vector.
  MakeRoomForTraceRecords(data, std::numeric_limits<std::size_t>::max() / 2);
  // A panel number has 16 bits, so there are 0x10000 different ones. The bound allows that many
  // new records besides the one already held.
  EXPECT_LE(data.records.capacity(), std::size_t{0x10000} + 1);
  EXPECT_GE(data.records.capacity(), std::size_t{0x10000});
  ASSERT_EQ(data.records.size(), 1u);
  EXPECT_EQ(data.records[0].panel, 1);
  // Room for a run already made takes nothing more.
  const std::size_t capacity = data.records.capacity();
  // One record held and ten more need room for 11, far below what is reserved, so the vector must
  // not be reallocated.
  MakeRoomForTraceRecords(data, 10);
  EXPECT_EQ(data.records.capacity(), capacity);
}

// The limit lies between 249 and 250. It depends on the generation of the object that reads, not
// on the form of the row, as the second read of the same rows shows.
TEST(TraceabilityRecords, P5000ObjectDropsPanelsFrom250)
{
  TRACEABILITY_DATA data;
  data.records = {Record(249, "kept", ""), Record(250, "dropped", ""), Record(0xFFFF, "dropped too", "")};
  SystemRows rows;
  WriteTraceRecordRows(data, Context(gen::kP5000, gen::kP5000, 'I'), rows);
  // The writer drops nothing, so all three records reach the rows. The selection happens on
  // reading.
  ASSERT_EQ(rows.size(), 3u);
  TRACEABILITY_DATA back;
  SystemNotes notes;
  for (const SystemRow& row : rows)
    EXPECT_TRUE(Read(ReadTraceRecordRow, back, Context(gen::kP5000, gen::kP5000, 'I', &notes), row));
  ASSERT_EQ(back.records.size(), 1u);
  EXPECT_EQ(back.records[0].panel, 249);
  // A dropped record isn't an error: the reader returns true, leaves the list alone and adds one
  // note for each of the two.
  EXPECT_EQ(notes.size(), 2u);
  // A P5200 object converting the same rows keeps them all, wastage and expiry empty.
  TRACEABILITY_DATA up;
  for (const SystemRow& row : rows)
    EXPECT_TRUE(Read(ReadTraceRecordRow, up, Context(gen::kP5200, gen::kP5000, 'I'), row));
  ASSERT_EQ(up.records.size(), 3u);
  EXPECT_EQ(up.records[1].record.wastage, 0);
  EXPECT_EQ(up.records[1].record.expiry.day, 0);
}

// Writing P5200 rows from a P5200 object calculates the expiry date as slaughter date plus the
// life of the record's scheme. The result goes into the row only; the record in memory must keep
// its date, or saving would change the data.
TEST(TraceabilityRecords, P5200SetsTheExpiryDateOnACopy)
{
  TRACEABILITY_DATA data;
  // The schemes are out of order and number 2 occurs twice, so the writer has to search by number.
  // Taking the list position, or the last match with its 99 days, would give other dates.
  data.schemes = {Scheme(2, "two", 10), Scheme(1, "one", 1), Scheme(2, "second two", 99)};
  struct Case {
    WORD slaughterDay;
    BYTE scheme;
    VELDRA_DATE expiry;
  };
  // With 10 days, scheme 2 leads from 28.2.2008 over 29.2. to 9.3.2008. Three schemes are held, so
  // number 4 is beyond the count and leaves the record's date, while number 3 passes the count,
  // finds no scheme and adds no days.
  const Case cases[] = {
    {28, 1, {29, 2, 2008}}, // slaughter date plus the life of scheme 1
    {28, 2, {9, 3, 2008}},  // the first scheme of the number counts
    {0, 1, {1, 3, 2008}},   // no slaughter day: the record's own
    {32, 1, {1, 3, 2008}},
    {28, 4, {1, 3, 2008}},  // more than the schemes held
    {28, 3, {28, 2, 2008}}, // within the count but no such scheme: the slaughter date
  };
  for (const Case& c : cases) {
    TRACE_RECORD_WITH_REF entry = Record(1, "L", "");
    entry.record.slaughter.day = c.slaughterDay;
    entry.record.scheme = c.scheme;
    data.records = {entry};
    SystemRows rows;
    WriteTraceRecordRows(data, Context(gen::kP5200, gen::kP5200, 'N'), rows);
    TRACEABILITY_DATA back;
    ASSERT_TRUE(Read(ReadTraceRecordRow, back, Context(gen::kP5200, gen::kP5200, 'N'), rows.at(0)));
    const VELDRA_DATE got = back.records.at(0).record.expiry;
    EXPECT_EQ(got.day, c.expiry.day) << int(c.slaughterDay) << "/" << int(c.scheme);
    EXPECT_EQ(got.month, c.expiry.month) << int(c.slaughterDay) << "/" << int(c.scheme);
    EXPECT_EQ(data.records[0].record.expiry.day, 1); // the object keeps its own
    // P5300 rows (and P6000 saving down) carry the record's date as it is.
    for (const int dataGeneration : {gen::kP5300, gen::kP6000}) {
      SystemRows other;
      // The row form is P5300 in both runs, while the object is first P5300 and then P6000. Day 1
      // has to come back in each case, although a calculated date would have day 29, 9 or 28 for
      // the schemes that count.
      WriteTraceRecordRows(data, Context(dataGeneration, gen::kP5300, 'N'), other);
      TRACEABILITY_DATA kept;
      ASSERT_TRUE(Read(ReadTraceRecordRow, kept, Context(gen::kP5300, gen::kP5300, 'N'), other.at(0)));
      EXPECT_EQ(kept.records.at(0).record.expiry.day, 1);
    }
  }
}

TEST(TraceabilityRecords, SavingP6000DownKeeps420Characters)
{
  TRACEABILITY_DATA data;
  // One text is far too long, the other exactly at the limit, so the test would notice a cut that
  // comes one character too early.
  data.records = {Record(1, "L", std::string(2000, 'y')), Record(2, "M", std::string(420, 'z'))};
  SystemNotes notes;
  SystemRows rows;
  WriteTraceRecordRows(data, Context(gen::kP6000, gen::kP5300, 'N', &notes), rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cvn, 5200);
  // The 168 covers the 167 bytes ahead of the text and the terminator; the 420 characters that are
  // kept come on top.
  EXPECT_EQ(rows[0].data.size(), 168u + 420u);
  EXPECT_EQ(rows[1].data.size(), 168u + 420u);
  // Only the text of 2000 characters was cut. The one of exactly 420 fits and must not cause a
  // note.
  EXPECT_EQ(notes.size(), 1u);
  TRACEABILITY_DATA back;
  ASSERT_TRUE(Read(ReadTraceRecordRow, back, Context(gen::kP6000, gen::kP5300, 'N'), rows[0]));
  EXPECT_EQ(std::string(back.records[0].record.text), std::string(420, 'y'));
  // The cut is made for the row alone; the object still holds the full text after saving.
  EXPECT_EQ(std::strlen(data.records[0].record.text), 2000u);
}

// ---- record panel (85)

TEST(TraceabilityRecordPanel, P4100RowsGoToTheirPanelAndBack)
{
  TRACEABILITY_DATA source;
  source.records = {Record(0, "first", "text 0"), Record(1, "second", "text 1")};
  SystemRows rows;
  WriteTraceRecordPanelRows(source, Context(gen::kP5000, gen::kP4100, 'I'), rows);
  ASSERT_EQ(rows.size(), 2u);
  const SystemRow& row = rows[1];
  EXPECT_EQ(row.tableId, 85);
  EXPECT_EQ(row.cvn, 3600);
  // Unlike table 118, this row has a fixed length whatever the text: 22 leading bytes and the 470
  // of the record panel layout.
  ASSERT_EQ(row.data.size(), 492u);
  // The panel number has just one byte here, directly behind the 21 bytes of the row header.
  EXPECT_EQ(row.data[21], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[22])), "second");
  EXPECT_EQ(row.data[53], 0x01); // GTIN most-significant byte first whatever the code
  // As a 32-bit number with the most significant byte first, -2 is FF FF FF FE, so byte 61 is 0xFF
  // and byte 64 is 0xFE.
  EXPECT_EQ(row.data[61], 0xFF); // weight -2
  EXPECT_EQ(row.data[64], 0xFE);
  EXPECT_EQ(row.data[66], 28); // slaughter day, low byte
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[71])), "text 1");

  // Read out of order: the list grows to the panel index, empty panels numbered.
  TRACEABILITY_DATA data;
  ASSERT_TRUE(Read(ReadTraceRecordPanelRow, data, Context(gen::kP5000, gen::kP4100, 'I'), rows[1]));
  SystemRow far = rows[0];
  // Moves the row of panel 0 to panel 3. The list has two entries after the first read and must
  // grow to four, which leaves panel 2 as an empty entry in between.
  far.data[21] = 3;
  ASSERT_TRUE(Read(ReadTraceRecordPanelRow, data, Context(gen::kP5000, gen::kP4100, 'I'), far));
  ASSERT_EQ(data.records.size(), 4u);
  for (WORD i = 0; i < 4; ++i)
    EXPECT_EQ(data.records[i].panel, i);
  EXPECT_EQ(std::string(data.records[1].record.lot), "second");
  // The positions checked above leave no room for a scheme number between the slaughter date and
  // the text, so the reader itself has to supply scheme 1.
  EXPECT_EQ(data.records[1].record.scheme, 1);
  EXPECT_EQ(data.records[1].record.weight, -2);
  EXPECT_EQ(data.records[2].record.lot[0], '\0');
  EXPECT_EQ(std::string(data.records[3].record.text), "text 0");

  SystemRow cut = rows[0];
  // One byte short of the fixed 492. The row is refused before the list grows.
  cut.data.resize(491);
  TRACEABILITY_DATA untouched;
  EXPECT_FALSE(Read(ReadTraceRecordPanelRow, untouched, Context(gen::kP5000, gen::kP4100, 'I'), cut));
  EXPECT_TRUE(untouched.records.empty());

  // Rows of P5000 on hold no record panel.
  SystemRows none;
  // Each table belongs to certain row generations: 85 isn't written in P5000 form, and 118 isn't
  // written in P4100 form. Both writers then add nothing.
  WriteTraceRecordPanelRows(source, Context(gen::kP5000, gen::kP5000, 'N'), none);
  WriteTraceRecordRows(source, Context(gen::kP5000, gen::kP4100, 'N'), none);
  EXPECT_TRUE(none.empty());
}

// ---- schemes (111) and the P4100 carcass members

SYSTEM_DATA P4100Carcass(std::vector<std::string> barcodes)
{
  // Builds a system with P4100 carcass settings in the parameter block. Every setting has its own
  // value, so two settings exchanged on the way into a scheme would be noticed.
  SYSTEM_DATA system;
  BYTE* block = system.rows.systemParameterBlock;
  block[0] = 9;  // account entry: not a carcass setting
  block[1] = 11; // preset mode
  block[2] = 12; // receipt
  block[3] = 13; // counter
  // The life is stored with its high byte first in the block, whatever the order code of a row:
  // 0x0102 = 258.
  block[4] = 0x01;
  block[5] = 0x02; // life 258
  block[6] = 16;   // emulation
  block[7] = 17;   // retained lot
  system.carcassFormat = "%LOT %GTIN";
  system.rows.carcassBarcodes = std::move(barcodes);
  return system;
}

// An object without schemes but with a carcass barcode gets one scheme, number 1, made from the
// carcass settings. Reading that row into a P5000 object has to bring the same settings back into
// the block.
TEST(TraceabilitySchemes, P4100SettingsMakeTheDefaultScheme)
{
  const TRACEABILITY_DATA none;
  for (const char order : {'N', 'I'}) {
    const SYSTEM_DATA system = P4100Carcass({"BAR", "CUSTOM", "third"});
    SystemRows rows;
    WriteTraceSchemeRows(none, system, Context(gen::kP5000, gen::kP5000, order), rows);
    ASSERT_EQ(rows.size(), 1u);
    const SystemRow& row = rows[0];
    EXPECT_EQ(row.tableId, 111);
    EXPECT_EQ(row.cvn, 5000);
    ASSERT_EQ(row.data.size(), 426u);
    // The scheme number stands twice in the row, at 21 and 22; the scheme itself starts at 23.
    EXPECT_EQ(row.data[21], 1);
    EXPECT_EQ(row.data[22], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[23])), "Default Scheme");
    const std::vector<BYTE> settings(row.data.begin() + 44, row.data.begin() + 49);
    // The row holds the settings in another order than the block: emulation, receipt, counter,
    // retained lot, preset mode, which are block bytes 6, 2, 3, 7 and 1.
    EXPECT_EQ(settings, (std::vector<BYTE>{16, 12, 13, 17, 11}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[49])), "%LOT %GTIN");
    // The first carcass barcode becomes the scheme's barcode and the second its custom barcode.
    // The scheme has no field for the "third" one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[350])), "BAR");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[391])), "CUSTOM");
    // Here the life of 258 does follow the order code: 01 02 for 'N', 02 01 for 'I'.
    EXPECT_EQ(row.data[422], order == 'N' ? 1 : 2);
    EXPECT_EQ(row.data[423], order == 'N' ? 2 : 1);

    // Read back by a P5000 object: the carcass settings return to the block.
    TRACEABILITY_DATA data;
    SYSTEM_DATA into;
    ASSERT_TRUE(ReadTraceSchemeRow(data, into, Context(gen::kP5000, gen::kP5000, order), row.data.data(),
                                   row.data.size()));
    ASSERT_EQ(data.schemes.size(), 1u);
    EXPECT_EQ(data.schemes[0].scheme.life, 258);
    // Compares block bytes 1 to 7. Byte 0 isn't a carcass setting, so it must stay zero in the new
    // object although the source has 9 there.
    EXPECT_TRUE(std::equal(into.rows.systemParameterBlock + 1, into.rows.systemParameterBlock + 8,
                           system.rows.systemParameterBlock + 1));
    EXPECT_EQ(into.rows.systemParameterBlock[0], 0);
  }
  // One barcode only: the custom barcode stays empty.
  SystemRows one;
  WriteTraceSchemeRows(none, P4100Carcass({"ONLY"}), Context(gen::kP5000, gen::kP5000, 'N'), one);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].data[391], 0);
  // No barcode: no scheme.
  SystemRows empty;
  WriteTraceSchemeRows(none, P4100Carcass({}), Context(gen::kP5000, gen::kP5000, 'N'), empty);
  EXPECT_TRUE(empty.empty());
}

TEST(TraceabilitySchemes, P5000KeepsSchemesAtTheirNumbers)
{
  TRACEABILITY_DATA source;
  source.schemes = {Scheme(3, "three", 5), Scheme(0, "zero", 6)};
  SYSTEM_DATA system;
  SystemRows rows;
  WriteTraceSchemeRows(source, system, Context(gen::kP5000, gen::kP5000, 'N'), rows);
  ASSERT_EQ(rows.size(), 2u);
  TRACEABILITY_DATA data;
  for (const SystemRow& row : rows)
    ASSERT_TRUE(ReadTraceSchemeRow(data, system, Context(gen::kP5000, gen::kP5000, 'N'), row.data.data(),
                                   row.data.size()));
  // A P5000 object keeps scheme n at index n - 1, so number 3 makes the list three long. Number 0
  // has no such index and goes to 0; index 1 stays empty.
  ASSERT_EQ(data.schemes.size(), 3u);
  EXPECT_EQ(std::string(data.schemes[2].scheme.name), "three");
  EXPECT_EQ(std::string(data.schemes[0].scheme.name), "zero"); // number 0 goes to 0
  EXPECT_EQ(data.schemes[1].scheme.name[0], '\0');
  // The block gets the life of the scheme at index 0, which is 6, and not the 5 from the row of
  // scheme 3.
  EXPECT_EQ(GetBig16(system.rows.systemParameterBlock + 4), 6);
}

TEST(TraceabilitySchemes, P5200FormAndConversionDefaults)
{
  TRACEABILITY_DATA source;
  source.schemes = {Scheme(4, "four", 0x0304)};
  SYSTEM_DATA system;
  for (const char order : {'N', 'I'}) {
    SystemRows own;
    WriteTraceSchemeRows(source, system, Context(gen::kP5200, gen::kP5200, order), own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].cvn, 5200);
    ASSERT_EQ(own[0].data.size(), 434u);
    // The scheme starts at 23 and the wastage lies 408 bytes into it. The P5000 form ends after
    // 403 bytes, so this field exists only in the longer one.
    EXPECT_EQ(own[0].data[23 + 408], order == 'N' ? 0x01 : 0x02); // wastage
    EXPECT_EQ(own[0].data[23 + 406], 7);
    TRACEABILITY_DATA back;
    ASSERT_TRUE(ReadTraceSchemeRow(back, system, Context(gen::kP5200, gen::kP5200, order), own[0].data.data(),
                                   own[0].data.size()));
    ASSERT_EQ(back.schemes.size(), 1u);
    EXPECT_EQ(back.schemes[0].number, 4);
    // Compares the described values of the fields that the P5200 form has, which covers the whole
    // scheme without naming each field.
    EXPECT_EQ(reclayout::DescribeValues(TraceSchemeLayout(), back.schemes[0].scheme, gen::kP5200),
              reclayout::DescribeValues(TraceSchemeLayout(), source.schemes[0].scheme, gen::kP5200));
    // One byte less than the 434 of the P5200 form is refused.
    EXPECT_FALSE(ReadTraceSchemeRow(back, system, Context(gen::kP5200, gen::kP5200, order), own[0].data.data(), 433));

    // Saved down: the P5000 row; read up again, the options take their defaults.
    SystemRows down;
    // The object stays P5200 and only the row form is P5000. The eight extra bytes are left out,
    // so the options in them are lost to a later reader.
    WriteTraceSchemeRows(source, system, Context(gen::kP5200, gen::kP5000, order), down);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].cvn, 5000);
    ASSERT_EQ(down[0].data.size(), 426u);
    TRACEABILITY_DATA up;
    ASSERT_TRUE(ReadTraceSchemeRow(up, system, Context(gen::kP5200, gen::kP5000, order), down[0].data.data(),
                                   down[0].data.size()));
    // The source scheme had label format 7 and wastage 0x0102. The 255 and 0 expected here show
    // that the reader fills in defaults for what the row doesn't hold.
    const TRAC_SCHEME_STRUCT& s = up.schemes.at(0).scheme;
    EXPECT_EQ(s.life, 0x0304);
    EXPECT_EQ(s.gtinOperation, 0);
    EXPECT_EQ(s.forcedLotEntry, 0);
    EXPECT_EQ(s.promptPassport, 0);
    EXPECT_EQ(s.passportLabelFormat, 255);
    EXPECT_EQ(s.weightLimitOperation, 1);
    EXPECT_EQ(s.wastage, 0);
    EXPECT_EQ(s.expiryDateOperation, 1);
  }
}

// The heading's scheme zero is the entry at index 0, whose number is 1 here. Both writers append
// to the same list, so the format row comes first and the three barcode rows follow.
TEST(TraceabilitySchemes, SavingDownWritesFormatAndBarcodesOfSchemeZero)
{
  TRACEABILITY_DATA data;
  data.schemes = {Scheme(1, "one", 3), Scheme(2, "two", 4)};
  // The list read back from a P5000 file holds the scheme's barcodes at 0
  // and 1 already: they are replaced, not doubled.
  const SYSTEM_DATA system = P4100Carcass({"old bc", "old custom", "further"});
  const RowContext down = Context(gen::kP5000, gen::kP4100, 'N');
  SystemRows rows;
  WriteTraceCarcassFormatRows(data, down, rows);
  WriteTraceCarcassBarcodeRows(data, system, down, rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].tableId, 49);
  EXPECT_EQ(rows[0].cvn, 11);
  // 21 header bytes, 13 characters and a terminator: 35 bytes for "format of one".
  EXPECT_EQ(rows[0].data.size(), 22u + std::strlen("format of one"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rows[0].data[21])), "format of one");
  const char* expected[] = {"bc one", "custom one", "further"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[1 + i].tableId, 50);
    // Barcodes are numbered from 0 in their rows, unlike the table names, which count from 1.
    EXPECT_EQ(rows[1 + i].data[21], i);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rows[1 + i].data[22])), expected[i]);
  }
  EXPECT_EQ(system.rows.carcassBarcodes[0], "old bc"); // changed on a copy
  // Nothing without a scheme, nor in rows of P5000.
  SystemRows none;
  WriteTraceCarcassFormatRows(TRACEABILITY_DATA{}, down, none);
  WriteTraceCarcassBarcodeRows(TRACEABILITY_DATA{}, system, down, none);
  WriteTraceCarcassFormatRows(data, Context(gen::kP5000, gen::kP5000, 'N'), none);
  EXPECT_TRUE(none.empty());
}

// ---- table names (110)

TEST(TraceabilityTableNames, NumberedFromOneAndSetAtTheirIndex)
{
  TRACEABILITY_DATA data;
  // The empty name in the middle still gets its row; leaving it out would lose its place when the
  // rows are read back.
  data.tableNames = {"Origin", "", "A name longer than sixteen"};
  SystemRows rows;
  WriteTraceTableNameRows(data, Context(gen::kP5200, gen::kP5000, 'N'), rows);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].tableId, 110);
    EXPECT_EQ(rows[i].cvn, 5000);
    // 22 leading bytes and 17 for the name, which is 16 characters and a terminator. The third
    // name is therefore cut after "th".
    ASSERT_EQ(rows[i].data.size(), 39u);
    EXPECT_EQ(rows[i].data[21], i + 1);
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rows[2].data[22])), "A name longer th");

  // The names stand twice in a file: the second copy is set over the first.
  TRACEABILITY_DATA back;
  const RowContext own = Context(gen::kP5200, gen::kP5200, 'N');
  // Reads the rows backwards, so number 3 comes first and the list has to grow to three at once.
  // After the second copy there must still be three names and not six, because a name is set at
  // its number and not appended.
  for (int copy = 0; copy < 2; ++copy)
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      ASSERT_TRUE(Read(ReadTraceTableNameRow, back, own, *it));
  EXPECT_EQ(back.tableNames, (std::vector<std::string>{"Origin", "", "A name longer th"}));

  SystemRow zero = rows[0];
  // Numbers start at 1, and index 0 - 1 doesn't exist, so number 0 is refused.
  zero.data[21] = 0;
  EXPECT_FALSE(Read(ReadTraceTableNameRow, back, own, zero));
  // 22 bytes hold the number but no name.
  EXPECT_FALSE(ReadTraceTableNameRow(back, own, rows[0].data.data(), 22));
  EXPECT_EQ(back.tableNames.size(), 3u);
}

// ---- carcass code data (83)

TEST(TraceabilityCodeData, P6000EntriesAndTheOlderRows)
{
  // A P5300 row: reference character, name, one byte.
  SystemRow old = NewRow(83, 11, 40);
  // The 40 bytes are the 21 of the header, one reference character, 17 for the name from 22 to 38,
  // and the flag at 39.
  old.data[21] = 'E';
  // Copies 14 characters without a terminator; the name ends at byte 36 because the rest of the
  // new row is zero.
  std::memcpy(&old.data[22], "Slaughterhouse", 14);
  old.data[39] = 5;
  TRACEABILITY_DATA data;
  ASSERT_TRUE(Read(ReadTraceCodeDataRow, data, Context(gen::kP6000, gen::kP5300, 'N'), old));
  // Without byte 39 the flag is missing. The row is refused, and the count below shows that
  // nothing was added.
  old.data.resize(39);
  EXPECT_FALSE(Read(ReadTraceCodeDataRow, data, Context(gen::kP6000, gen::kP5300, 'N'), old));
  ASSERT_EQ(data.codeData.size(), 1u);
  EXPECT_EQ(data.codeData[0].reference[0], 'E');
  // The older row has only one reference character, so the second becomes 0. This zero later marks
  // the entry as one that can be saved down.
  EXPECT_EQ(data.codeData[0].reference[1], 0);
  EXPECT_EQ(std::string(data.codeData[0].name), "Slaughterhouse");
  EXPECT_EQ(data.codeData[0].flag, 5);

  // Zeroed first because the whole struct is compared with memcmp at the end, including the bytes
  // behind the name.
  CARCASS_CODE_DATA two{};
  two.reference[0] = 'A';
  two.reference[1] = '2';
  Put(two.name, "Second");
  two.flag = 9;
  data.codeData.push_back(two);

  SystemRows own;
  WriteTraceCodeDataRows(data, Context(gen::kP6000, gen::kP6000, 'N'), own);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[1].cvn, 6000);
  // One byte more than the older row, for the second reference character; this moves the name to
  // 23 and the flag to 40.
  ASSERT_EQ(own[1].data.size(), 41u);
  EXPECT_EQ(own[1].data[21], 'A');
  EXPECT_EQ(own[1].data[22], '2');
  EXPECT_EQ(own[1].data[40], 9);
  TRACEABILITY_DATA back;
  for (const SystemRow& row : own)
    ASSERT_TRUE(Read(ReadTraceCodeDataRow, back, Context(gen::kP6000, gen::kP6000, 'N'), row));
  ASSERT_EQ(back.codeData.size(), 2u);
  EXPECT_EQ(std::memcmp(&back.codeData[1], &two, sizeof two), 0);

  // Saving down keeps the one-character references only.
  SystemRows down;
  WriteTraceCodeDataRows(data, Context(gen::kP6000, gen::kP5300, 'N'), down);
  // The entry "A2" is left out instead of being shortened, since as "A" it would be a different
  // reference.
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].cvn, 11);
  ASSERT_EQ(down[0].data.size(), 40u);
  EXPECT_EQ(down[0].data[21], 'E');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&down[0].data[22])), "Slaughterhouse");
  EXPECT_EQ(down[0].data[39], 5);
}

// ---- host link

using tracehost::TraceLink;
using tracehost::TraceRequest;

// A scale that answers from a script, one result per request (then endResult).
struct FakeScale {
  // Every request is kept in the order it was sent; its position also selects its result from the
  // script.
  std::vector<TraceRequest> requests;
  std::vector<int> results;
  // Ends an unscripted series by default. A test that sets it to 0 gets success for every request
  // beyond the script.
  int endResult = syshost::kNoRecord;
  std::vector<std::vector<BYTE>> stored;
  std::vector<std::pair<WORD, int>> recorded;
  std::vector<std::string> notes;

  // The callbacks hold a pointer to this object, so it must outlive the link and stay where it is.
  // Results may still be changed after the link is made, because they are looked up at each
  // request.
  TraceLink Link(int generation, char order)
  {
    TraceLink link;
    link.generation = generation;
    link.byteOrder = order;
    link.send = [this](const TraceRequest& request, std::vector<BYTE>& reply) {
      requests.push_back(request);
      const std::size_t n = requests.size() - 1;
      const int result = n < results.size() ? results[n] : endResult;
      if (result == 0) {
        // A successful reply echoes the request with its position added, so replies to equal
        // requests still differ. With any other result the reply is left untouched.
        reply = request.data;
        reply.push_back(static_cast<BYTE>(n));
      }
      return result;
    };
    link.store = [this](const std::vector<BYTE>& reply, std::size_t) {
      stored.push_back(reply);
      return 0;
    };
    // Returns the result as it came, so that recording it doesn't change what the caller passes
    // on.
    link.record = [this](WORD tableId, int result) {
      recorded.emplace_back(tableId, result);
      return result;
    };
    link.note = [this](const std::string& text) { notes.push_back(text); };
    return link;
  }
};

// The key begins with an empty lot of 31 bytes, followed by a lot of thirty 0xFF characters closed
// by a zero at 61. A GTIN of fourteen nines stands at 70 in the order of the link.
TEST(TraceabilityHost, RecordKeyByLot)
{
  for (const char order : {'N', 'I'}) {
    // Filled with 0xAA so that bytes the function fails to set can be told from zeros it writes.
    std::vector<BYTE> key(100, 0xAA);
    tracehost::SetTraceRecordKeyByLot(key, order);
    for (std::size_t i = 0; i < 31; ++i)
      EXPECT_EQ(key[i], 0);
    for (std::size_t i = 31; i < 61; ++i)
      EXPECT_EQ(key[i], 0xFF);
    EXPECT_EQ(key[61], 0);
    // 99 999 999 999 999 = 0x00005AF3107A3FFF
    const std::vector<BYTE> big = {0x00, 0x00, 0x5A, 0xF3, 0x10, 0x7A, 0x3F, 0xFF};
    const std::vector<BYTE> gtin(key.begin() + 70, key.begin() + 78);
    EXPECT_EQ(gtin, order == 'N' ? big : std::vector<BYTE>(big.rbegin(), big.rend()));
    for (std::size_t i = 78; i < key.size(); ++i)
      EXPECT_EQ(key[i], 0) << i;
  }
  // Both sizes include the 21 header bytes: 88 bytes of key data for the older form and 146 from
  // P6000 on.
  EXPECT_EQ(tracehost::TraceRecordRequest(gen::kP5300, 'N').size(), 109u);
  EXPECT_EQ(tracehost::TraceRecordRequest(gen::kP6000, 'N').size(), 167u);
}

// Three successes and then kNoRecord make four requests but only three stored replies. The result
// that ended the series is what the caller gets, so kNoRecord is the normal end here.
TEST(TraceabilityHost, CarcassRecordsUntilTheFirstNonZeroResult)
{
  for (const char order : {'N', 'I'}) {
    FakeScale scale;
    scale.results = {0, 0, 0};
    TraceLink link = scale.Link(gen::kP6000, order);
    EXPECT_EQ(tracehost::GetCarcassRecord(link), syshost::kNoRecord);
    ASSERT_EQ(scale.requests.size(), 4u);
    EXPECT_EQ(scale.stored.size(), 3u);
    for (std::size_t i = 0; i < scale.requests.size(); ++i) {
      const TraceRequest& request = scale.requests[i];
      EXPECT_EQ(request.tableId, 118);
      EXPECT_EQ(request.cvn, 6000);
      EXPECT_EQ(request.action, 'Q');
      // The data behind the 21 header bytes: 167 - 21 = 146. The P5000 request further down has no
      // fixed length.
      EXPECT_EQ(request.fixedLength, 146u);
      ASSERT_EQ(request.data.size(), 167u);
      // The index of the wanted record lies 83 bytes into the key data and counts up from 0, in
      // the byte order of the link.
      const BYTE* index = &request.data[21 + 83];
      EXPECT_EQ(order == 'N' ? GetBig16(index) : WORD(index[0] | index[1] << 8), i);
    }
  }
  // A failing store ends the series with its result.
  FakeScale failing;
  // The second success must not be used: after the failed store no further request may go out.
  failing.results = {0, 0};
  TraceLink link = failing.Link(gen::kP5000, 'N');
  link.store = [](const std::vector<BYTE>&, std::size_t) { return -7; };
  EXPECT_EQ(tracehost::GetCarcassRecord(link), -7);
  EXPECT_EQ(failing.requests.size(), 1u);
  EXPECT_EQ(failing.requests[0].data.size(), 109u);
  EXPECT_EQ(failing.requests[0].fixedLength, 0u);
}

TEST(TraceabilityHost, ASeriesThatNeverEndsStopsAtItsCap)
{
  FakeScale scale;
  scale.endResult = 0; // always one more record
  TraceLink link = scale.Link(gen::kP5200, 'N');
  link.seriesCap = 5;
  EXPECT_EQ(tracehost::GetCarcassRecord(link), syshost::kSeriesCapReached);
  EXPECT_EQ(scale.requests.size(), 5u);
  EXPECT_EQ(scale.stored.size(), 5u);
  EXPECT_EQ(scale.notes.size(), 1u);
  // The cap is reported once for the whole series, with the table number, and the five replies
  // received before it stay stored.
  ASSERT_EQ(scale.recorded.size(), 1u);
  EXPECT_EQ(scale.recorded[0], (std::pair<WORD, int>{118, syshost::kSeriesCapReached}));
}

TEST(TraceabilityHost, TableNamesSchemesAndCodeDataRequests)
{
  for (const int generation : {gen::kP5000, gen::kP5200, gen::kP6400}) {
    FakeScale scale;
    // The third request has no record and all others succeed. Unlike with the carcass records this
    // doesn't end the series, since a single name may be missing: seven requests go out and the
    // result is still 0.
    scale.results = {0, 0, syshost::kNoRecord};
    scale.endResult = 0;
    TraceLink link = scale.Link(generation, 'N');
    EXPECT_EQ(tracehost::GetTracabilityTableName(link), 0);
    ASSERT_EQ(scale.requests.size(), 7u);
    EXPECT_EQ(scale.stored.size(), 6u); // every number but the one without a name
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(scale.requests[i].tableId, 110);
      EXPECT_EQ(scale.requests[i].cvn, 5000); // in every generation
      ASSERT_EQ(scale.requests[i].data.size(), 22u);
      EXPECT_EQ(scale.requests[i].data[21], i + 1);
    }
  }
  FakeScale schemes;
  schemes.endResult = 0;
  TraceLink link = schemes.Link(gen::kP5200, 'N');
  // Makes a P5200 scale answer in the older form: the scheme requests then carry version 5000
  // instead of their own.
  link.downgrading = true;
  EXPECT_EQ(tracehost::GetTracabilityScheme(link), 0);
  ASSERT_EQ(schemes.requests.size(), 9u);
  EXPECT_EQ(schemes.requests[8].cvn, 5000);
  // The request names the scheme twice, at 21 and 22, just as the scheme rows do.
  ASSERT_EQ(schemes.requests[8].data.size(), 23u);
  EXPECT_EQ(schemes.requests[8].data[21], 9);
  EXPECT_EQ(schemes.requests[8].data[22], 9);

  struct Case {
    int generation;
    bool downgrading;
    std::size_t requests;
    WORD cvn;
  };
  // The second case has fewer requests and version 11, because the older rows hold one-character
  // references. For P6100 downgrading shortens the series as well, but the version stays 6000.
  for (const Case c : {Case{gen::kP6000, false, 42, 6000}, Case{gen::kP6000, true, 22, 11},
                       Case{gen::kP6100, true, 22, 6000}}) {
    FakeScale scale;
    // All but the last request succeed, so -3 can only be returned if the series really gets to
    // its end.
    scale.results.assign(c.requests - 1, 0);
    scale.endResult = -3;
    TraceLink codes = scale.Link(c.generation, 'N');
    codes.downgrading = c.downgrading;
    EXPECT_EQ(tracehost::GetCarcassCodeData(codes), -3); // the last request's
    ASSERT_EQ(scale.requests.size(), c.requests);
    EXPECT_EQ(scale.requests[0].cvn, c.cvn);
    // The fourth request asks for '2' in both reference characters, in the long and the short
    // series alike.
    EXPECT_EQ(scale.requests[3].data[21], '2');
    EXPECT_EQ(scale.requests[3].data[22], '2');
    EXPECT_EQ(scale.requests[c.requests - 1].data.size(), 23u);
  }
}

TEST(TraceabilityHost, ClearAllCarcassData)
{
  FakeScale scale;
  TraceLink link = scale.Link(gen::kP5300, 'I');
  // The function passed in runs first. If it returns something other than 0, that becomes the
  // result and nothing is sent to the scale.
  EXPECT_EQ(tracehost::ClearAllCarcassData(link, [] { return -42; }), -42);
  EXPECT_TRUE(scale.requests.empty());
  // No request has gone out yet, so this result belongs to the first one.
  scale.results = {-5};
  EXPECT_EQ(tracehost::ClearAllCarcassData(link, [] { return 0; }), -5);
  ASSERT_EQ(scale.requests.size(), 1u);
  const TraceRequest& clear = scale.requests[0];
  EXPECT_EQ(clear.tableId, 118);
  EXPECT_EQ(clear.action, 'C');
  EXPECT_EQ(clear.cvn, 5200);
  ASSERT_EQ(clear.data.size(), 109u);
  // The clear request carries the same key as the search by lot: 0xFF from byte 31 of the key and
  // the GTIN from byte 70.
  EXPECT_EQ(clear.data[21 + 31], 0xFF);
  EXPECT_EQ(clear.data[21 + 70], 0xFF); // the GTIN's low byte first
  // Only the clear that was sent is recorded; the earlier call that ended before sending left no
  // entry.
  ASSERT_EQ(scale.recorded.size(), 1u);
  EXPECT_EQ(scale.recorded[0].second, -5);
}

// Gives three rows in a fixed order the tests rely on: a record with a panel number, a record with
// panel 0xFFFF, and a table name.
std::vector<tracehost::TraceFileRow> CarcassFile(char order)
{
  TRACEABILITY_DATA data;
  data.records = {Record(2, "A", "x"), Record(0xFFFF, "B", "")};
  data.tableNames = {"Name"};
  SystemRows rows;
  WriteTraceRecordRows(data, Context(gen::kP5200, gen::kP5200, order), rows);
  WriteTraceTableNameRows(data, Context(gen::kP5200, gen::kP5200, order), rows);
  std::vector<tracehost::TraceFileRow> file;
  for (const SystemRow& row : rows)
    file.push_back({row.tableId, row.cvn, std::string(1, order), row.data});
  return file;
}

TEST(TraceabilityHost, HandleDR1067SendsEveryRow)
{
  for (const char order : {'N', 'I'}) {
    const auto file = CarcassFile(order);
    FakeScale scale;
    // The failure comes on the last row, so this shows its result being returned and not whether
    // an earlier failure would stop the send.
    scale.results = {0, 0, -9};
    TraceLink link = scale.Link(gen::kP5200, order);
    std::vector<long> progress;
    link.progress = [&](long count, long total, WORD) {
      // Packs both values into one number: 13 is row 1 of 3. The 33 shows that progress is also
      // reported for the row that failed.
      progress.push_back(count * 10 + total);
      return true;
    };
    EXPECT_EQ(tracehost::HandleDR1067(link, file), -9); // the last row's
    ASSERT_EQ(scale.requests.size(), 3u);
    EXPECT_EQ(progress, (std::vector<long>{13, 23, 33}));
    const TraceRequest& first = scale.requests[0];
    EXPECT_EQ(first.action, 'U');
    EXPECT_EQ(first.cvn, 5200);
    EXPECT_EQ(first.fixedLength, 146u);
    EXPECT_TRUE(first.singleBlock);
    // Byte 106 lies just ahead of the panel number at 107 and tells whether there is one. It is
    // set while sending, because the rows of a file have 0 there.
    EXPECT_EQ(first.data[106], 1);                // a panel number
    EXPECT_EQ(scale.requests[1].data[106], 0);    // panel 0xFFFF: none
    // The mark is made on a copy of the row, so the same file can be sent again unchanged.
    EXPECT_EQ(file[0].data[106], 0);              // the file's row as it was
    EXPECT_EQ(scale.requests[2].fixedLength, 0u); // table names
    EXPECT_FALSE(scale.requests[2].singleBlock);
  }
  // P5300 on: records go in blocks.
  FakeScale later;
  TraceLink laterLink = later.Link(gen::kP5300, 'N');
  later.endResult = 0;
  EXPECT_EQ(tracehost::HandleDR1067(laterLink, CarcassFile('N')), 0);
  EXPECT_FALSE(later.requests.at(0).singleBlock);
  // An empty table sends nothing and succeeds.
  EXPECT_EQ(tracehost::HandleDR1067(laterLink, {}), 0);
}

// Every row is checked before the first one goes out. Otherwise a bad row near the end would leave
// the scale with only part of the file.
TEST(TraceabilityHost, HandleDR1067RefusesAFileItCannotSendWhole)
{
  auto wrongOrder = CarcassFile('N');
  // The bad row is the last of three, so a check made row by row while sending would already have
  // sent two.
  wrongOrder[2].byteOrder = "I";
  auto shortRecord = CarcassFile('N');
  // One byte less than the 109 that a record request needs in this generation.
  shortRecord[1].data.resize(108);
  auto noCode = CarcassFile('N');
  noCode[0].byteOrder.clear();
  for (const auto& file : {wrongOrder, shortRecord, noCode}) {
    FakeScale scale;
    TraceLink link = scale.Link(gen::kP5200, 'N');
    EXPECT_EQ(tracehost::HandleDR1067(link, file), tracehost::kWrongData);
    EXPECT_TRUE(scale.requests.empty());
  }
  // A user quit ends the send after the row that went.
  FakeScale scale;
  scale.endResult = 0;
  TraceLink link = scale.Link(gen::kP5200, 'N');
  // Progress is called after a row was sent, so cancelling at the first call still leaves one
  // request made.
  link.progress = [](long, long, WORD) { return false; };
  EXPECT_EQ(tracehost::HandleDR1067(link, CarcassFile('N')), tracehost::kUserCancel);
  EXPECT_EQ(scale.requests.size(), 1u);
}

} // namespace
