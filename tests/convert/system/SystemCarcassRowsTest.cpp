// Carcass, AI and nutrient rows: golden bytes of each kind, what the readers
// make of a row (and refuse), and the round trip from data to rows and back.
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemCarcassRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace sysdata;

// Fills a fixed char field the way the records hold text: zeroed first, then at most N - 1
// characters, so the result is NUL-terminated and has no leftover bytes. Longer text is cut
// silently here; a test of cutting in a writer therefore needs a struct field longer than the
// row's field.
template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

CARCASS_REF Ref(WORD number, const std::string& name)
{
  CARCASS_REF ref{};
  ref.number = number;
  ref.name = name;
  return ref;
}

// Both arguments are text: the AI number is held as characters, so "5" and "05" are different
// entries in memory although both become the number 5 in a row.
CARC_AI AI(const std::string& number, const std::string& text)
{
  CARC_AI entry{};
  Put(entry.ai, number);
  Put(entry.text, text);
  return entry;
}

// Builds a record in the shape the record panel reader produces: the lot stands in both first and
// second, and number is the description's length plus one for its NUL ("Steer" gives 6). Round
// trips compare all of these through Describe, so a different shape here would make them fail.
CARCASS_ONLINE_RECORD Online(BYTE state, const std::string& lot, const std::string& description)
{
  CARCASS_ONLINE_RECORD record{};
  record.state = state;
  Put(record.first, lot);
  Put(record.second, lot);
  Put(record.third, description);
  record.number = static_cast<WORD>(description.size() + 1);
  return record;
}

// The name is the key that joins a limit to an online record of the same lot.
CARCASS_LIMITS Limit(const std::string& lot, LONG value, WORD a, WORD b, WORD c)
{
  CARCASS_LIMITS limit{};
  Put(limit.name, lot);
  limit.value = value;
  limit.values[0] = a;
  limit.values[1] = b;
  limit.values[2] = c;
  return limit;
}

NUTRIENT_STRUCT Nutrient(BYTE units, BYTE places, DWORD rda, const std::string& name)
{
  NUTRIENT_STRUCT nutrient{};
  nutrient.unitsCode = units;
  nutrient.decimalPlaces = places;
  nutrient.rda = rda;
  Put(nutrient.name, name);
  return nutrient;
}

// A row's "Data" as the tests expect it: header space, then the record.
class Bytes {
public:
  // The header space is zero-filled, so comparing whole vectors also checks that the writers leave
  // those bytes zero.
  Bytes() : m_data(kRowHeaderSpace, 0) {}
  Bytes& U8(unsigned value)
  {
    m_data.push_back(static_cast<BYTE>(value));
    return *this;
  }
  // High byte first: 300 is 0x012C and goes out as 1, 44.
  Bytes& Be16(unsigned value) { return U8(value >> 8).U8(value & 0xFF); }
  // The two halves go through Be16, high half first, so 0x01020304 becomes 1, 2, 3, 4.
  Bytes& Be32(DWORD value) { return Be16(value >> 16).Be16(value & 0xFFFF); }
  // The shift binds tighter than the mask, so each term is (value >> n) & 0xFF. Low byte first:
  // 10400 is 0x28A0 and goes out as A0 28 00 00.
  Bytes& Le32(DWORD value) { return U8(value & 0xFF).U8(value >> 8 & 0xFF).U8(value >> 16 & 0xFF).U8(value >> 24); }
  Bytes& Zeros(std::size_t count)
  {
    m_data.insert(m_data.end(), count, 0);
    return *this;
  }
  // The text and its NUL, or the text zero-filled to a field's size.
  Bytes& Text(const std::string& text, std::size_t field = 0)
  {
    m_data.insert(m_data.end(), text.begin(), text.end());
    // With field 0 a single NUL is added. Otherwise the text must not be longer than the field,
    // since the unsigned subtraction would wrap to a huge count. Text exactly as long as the field
    // gets no NUL at all, which the tests of unterminated fields use.
    return Zeros(field ? field - text.size() : 1);
  }
  std::vector<BYTE> data() const { return m_data; }

private:
  std::vector<BYTE> m_data;
};

// Everything the carcass, AI and nutrient readers touch, one line per entry,
// so a difference reads as one.
std::string Describe(const SYSTEM_DATA& d)
{
  std::string out;
  // The position in this array is the list type byte of a carcass table row: origins are 0,
  // species 6. The "refN" prefix in the output is therefore the same number as in the row.
  const std::vector<CARCASS_REF>* lists[] = {&d.carcassOrigins,     &d.slaughterReferences, &d.cuttingReferences,
                                             &d.carcassCategories, &d.carcassBreeds,       &d.carcassTypes,
                                             &d.carcassSpecies};
  for (std::size_t type = 0; type < std::size(lists); ++type)
    for (const CARCASS_REF& ref : *lists[type])
      out += "ref" + std::to_string(type) + " " + std::to_string(ref.number) + " " + ref.name.str() + "\n";
  // The format, barcode and setup lines are printed even for empty data, which is why the expected
  // texts below begin with "format \nbarcode \nsetup  0,0,0 0 0,0\n".
  out += "format " + d.carcassFormat + "\nbarcode " + d.carcassBarcode + "\n";
  const SYSTEM_SETTINGS& s = d.settings;
  out += "setup " + std::string(s.carcassSetupText) + " " + std::to_string(s.carcassSetup[0]) + "," +
         std::to_string(s.carcassSetup[1]) + "," + std::to_string(s.carcassSetup[2]) + " " +
         std::to_string(s.carcassSetupValue) + " " + std::to_string(s.carcassSetupMore[0]) + "," +
         std::to_string(s.carcassSetupMore[1]) + "\n";
  for (const CARCASS_ONLINE_RECORD& r : d.onlineCarcassRecords)
    out += "online " + std::to_string(r.state) + " " + r.first + "|" + r.second + "|" + std::to_string(r.number) +
           "|" + r.third + "\n";
  for (const CARCASS_LIMITS& l : d.carcassLimits)
    out += "limit " + std::string(l.name) + " " + std::to_string(l.value) + " " + std::to_string(l.values[0]) + "," +
           std::to_string(l.values[1]) + "," + std::to_string(l.values[2]) + "\n";
  for (const CARC_DATANAMES& n : d.carcassDataNames)
    out += "dataname " + std::string(n.code) + "|" + n.name + "|" + std::to_string(n.flag) + "\n";
  for (const CARC_AI& a : d.carcassAI)
    out += "ai1 " + std::string(a.ai) + "|" + a.text + "\n";
  for (const CARC_AI& a : d.carcassSecondAI)
    out += "ai2 " + std::string(a.ai) + "|" + a.text + "\n";
  // The name is measured with strnlen because a nutrient may hold a name with no NUL; the other
  // char fields are printed as ordinary C strings and must be terminated.
  for (const NUTRIENT_STRUCT& n : d.nutrients)
    out += "nutrient " + std::to_string(n.unitsCode) + "," + std::to_string(n.decimalPlaces) + "," +
           std::to_string(n.rda) + "," + std::string(n.name, strnlen(n.name, sizeof n.name)) + "\n";
  return out;
}

using Writer = void (*)(const SYSTEM_DATA&, const RowContext&, SystemRows&);
using Reader = bool (*)(SYSTEM_DATA&, const RowContext&, const BYTE*, std::size_t);

// Shared by all the row tests: it supplies the context, runs a writer or reader with it, and
// collects the notes they leave.
class CarcassRows : public ::testing::Test {
protected:
  RowContext Context(char byteOrder = 'N', int action = 0)
  {
    RowContext context;
    // Data and rows are of the same generation by default, so nothing is converted. A test of a
    // differing generation changes rowGeneration on its own copy.
    context.dataGeneration = gen::kP4000;
    context.rowGeneration = gen::kP4000;
    context.byteOrder = byteOrder;
    context.action = action;
    // Each context points at the fixture's one list, so notes from all writes and reads of a test
    // add up. Counts checked late in a test include those from its earlier calls.
    context.notes = &m_notes;
    return context;
  }

  SystemRows Write(Writer writer, const SYSTEM_DATA& data, char byteOrder = 'N', int action = 0)
  {
    SystemRows rows;
    writer(data, Context(byteOrder, action), rows);
    return rows;
  }

  // Each row through the reader, from a buffer of exactly its length so that
  // a read past it is caught.
  void ReadAll(Reader reader, SYSTEM_DATA& data, const SystemRows& rows, char byteOrder = 'N')
  {
    // Rows go in the order they were written. That matters for readers that insert at an index,
    // where another order would shift entries already placed.
    for (const SystemRow& row : rows)
      EXPECT_TRUE(Read(reader, data, row.data, byteOrder));
  }
  bool Read(Reader reader, SYSTEM_DATA& data, const std::vector<BYTE>& row, char byteOrder = 'N')
  {
    const std::vector<BYTE> exact(row);
    return reader(data, Context(byteOrder), exact.data(), exact.size());
  }

  static void ExpectRow(const SystemRow& row, WORD tableId, WORD cvn, const Bytes& expected)
  {
    EXPECT_EQ(row.tableId, tableId);
    EXPECT_EQ(row.cvn, cvn);
    EXPECT_EQ(row.data, expected.data());
  }

  // Starts empty for each test, because googletest builds a new fixture object per test.
  SystemNotes m_notes;
};

// ---- carcass table entries

TEST_F(CarcassRows, CarcassTableWritesNamedEntriesListByList)
{
  SYSTEM_DATA data;
  // The lists are filled out of order on purpose: species come last in the rows because rows
  // follow the type number, not the order of assignment. Entries with an empty name are skipped,
  // so "IE", "FR", "Abattoir" and "Bovine" make the four rows, and the cutting references make
  // none.
  data.carcassSpecies = {Ref(5, "Bovine")};
  data.carcassOrigins = {Ref(1, "IE"), Ref(2, ""), Ref(3, "FR")};
  data.slaughterReferences = {Ref(300, "Abattoir")};
  data.cuttingReferences = {Ref(4, "")};
  const SystemRows rows = Write(WriteCarcassTableRows, data);
  ASSERT_EQ(rows.size(), 4u);
  // The first row byte for byte: list type, seven key bytes, number, name.
  std::vector<BYTE> first(kRowHeaderSpace, 0);
  const BYTE record[] = {0, /* key */ 0, 0, 0, 0, 0, 0, 0, /* number */ 0, 1, 'I', 'E', 0};
  first.insert(first.end(), std::begin(record), std::end(record));
  EXPECT_EQ(rows[0].data, first);
  EXPECT_EQ(rows[0].tableId, 109);
  EXPECT_EQ(rows[0].cvn, 4000);
  ExpectRow(rows[1], 109, 4000, Bytes().U8(0).Zeros(7).Be16(3).Text("FR"));
  ExpectRow(rows[2], 109, 4000, Bytes().U8(1).Zeros(7).Be16(300).Text("Abattoir"));
  ExpectRow(rows[3], 109, 4000, Bytes().U8(6).Zeros(7).Be16(5).Text("Bovine"));
  // The name starts at offset 31, after 21 header bytes, 1 type byte, 7 key bytes and the 2-byte
  // number. The length must be exactly 31 + name + NUL, so the name is not padded to a fixed
  // field.
  for (const SystemRow& row : rows)
    EXPECT_EQ(row.data.size(), std::strlen(reinterpret_cast<const char*>(row.data.data() + 31)) + 32);
}

TEST_F(CarcassRows, CarcassTableReadPutsTheEntryAtItsNumber)
{
  SYSTEM_DATA data;
  // Number 7 in an empty list first makes seven blank entries, 0 to 6, so that the index equals
  // the number.
  ASSERT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(3).Zeros(7).Be16(7).Text("Steer").data()));
  ASSERT_EQ(data.carcassCategories.size(), 8u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(data.carcassCategories[i].number, 0) << i;
    EXPECT_EQ(data.carcassCategories[i].name, "") << i;
  }
  EXPECT_EQ(data.carcassCategories[7].number, 7);
  EXPECT_EQ(data.carcassCategories[7].name, "Steer");

  // A number inside the list moves the entries from there up.
  ASSERT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(3).Zeros(7).Be16(2).Text("Heifer").data()));
  // An insert and not a replacement: the list grows from 8 to 9 and "Steer" moves from index 7 to
  // 8. Reading rows in ascending number order avoids such shifts.
  ASSERT_EQ(data.carcassCategories.size(), 9u);
  EXPECT_EQ(data.carcassCategories[2].name, "Heifer");
  EXPECT_EQ(data.carcassCategories[8].name, "Steer");

  // A name running to the end of the row without its NUL ends there.
  ASSERT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(4).Zeros(7).Be16(0).U8('A').U8('n').data()));
  ASSERT_EQ(data.carcassBreeds.size(), 1u);
  EXPECT_EQ(data.carcassBreeds[0].name, "An");
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(CarcassRows, CarcassTableIgnoresUnknownTypesAndNumbersPastTheKeys)
{
  SYSTEM_DATA data;
  data.carcassOrigins = {Ref(0, "IE")};
  const std::string before = Describe(data);
  // 7 is the first type past the seven lists. Such a row counts as read, so the result is true,
  // but it changes nothing and leaves no note.
  EXPECT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(7).Zeros(7).Be16(1).Text("Goat").data()));
  EXPECT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(255).Zeros(7).Be16(1).Text("Goat").data()));
  EXPECT_TRUE(m_notes.empty());
  // 10000 is the first number past the range. Unlike an unknown type, this drops an entry that
  // belongs to a known list, so it is noted, with the entry's name and number.
  EXPECT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(0).Zeros(7).Be16(10000).Text("Far").data()));
  EXPECT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(0).Zeros(7).Be16(65535).Text("Farther").data()));
  EXPECT_EQ(Describe(data), before);
  ASSERT_EQ(m_notes.size(), 2u);
  EXPECT_NE(m_notes[0].find("Far"), std::string::npos);
  EXPECT_NE(m_notes[0].find("10000"), std::string::npos);

  // The last number of the key range is still held.
  EXPECT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(0).Zeros(7).Be16(9999).Text("Last").data()));
  // The one entry already there is kept and the gap filled up to index 9999, which gives 10000
  // entries.
  ASSERT_EQ(data.carcassOrigins.size(), 10000u);
  EXPECT_EQ(data.carcassOrigins[9999].name, "Last");
}

TEST_F(CarcassRows, CarcassTableNameLongerThanItsFieldIsCutAndNoted)
{
  SYSTEM_DATA data;
  const std::string name(600, 'n');
  ASSERT_TRUE(Read(ReadCarcassTableRow, data, Bytes().U8(5).Zeros(7).Be16(0).Text(name).data()));
  ASSERT_EQ(data.carcassTypes.size(), 1u);
  // One character of the room is kept for the NUL, so the name holds at most kTextRoom - 1
  // characters. The cut still counts as a successful read.
  EXPECT_EQ(std::string(data.carcassTypes[0].name), name.substr(0, kTextRoom - 1));
  EXPECT_EQ(m_notes.size(), 1u);
}

// ---- carcass format and barcodes

TEST_F(CarcassRows, CarcassFormatIsOneRowEvenWhenEmpty)
{
  SYSTEM_DATA data;
  data.carcassFormat = "%B %O %C";
  SystemRows rows = Write(WriteCarcassFormatRows, data);
  ASSERT_EQ(rows.size(), 1u);
  // Table 49 has no index or key: the text follows the header space directly, ended by its NUL.
  ExpectRow(rows[0], 49, 11, Bytes().Text("%B %O %C"));

  SYSTEM_DATA read;
  ReadAll(ReadCarcassFormatRow, read, rows);
  EXPECT_EQ(read.carcassFormat, "%B %O %C");

  rows = Write(WriteCarcassFormatRows, SYSTEM_DATA{});
  ASSERT_EQ(rows.size(), 1u);
  ExpectRow(rows[0], 49, 11, Bytes().Text(""));
  // "read" still holds the format from the first pass, so this shows that an empty row clears the
  // old value. If the writer left the row out when the format is empty, the old text would
  // survive.
  ReadAll(ReadCarcassFormatRow, read, rows);
  EXPECT_EQ(read.carcassFormat, "");
}

TEST_F(CarcassRows, CarcassBarcodeRowOneCarriesTheSetupText)
{
  SYSTEM_DATA data;
  data.carcassBarcode = "1234567";
  Put(data.settings.carcassSetupText, "XWYTTUUVV");
  const SystemRows rows = Write(WriteCarcassBarcodeRows, data);
  ASSERT_EQ(rows.size(), 2u);
  // Two unrelated fields share table 50 and are told apart by the index byte after the header: 0
  // is the barcode, 1 the set-up text kept in the settings.
  ExpectRow(rows[0], 50, 11, Bytes().U8(0).Text("1234567"));
  ExpectRow(rows[1], 50, 11, Bytes().U8(1).Text("XWYTTUUVV"));

  SYSTEM_DATA read;
  ReadAll(ReadCarcassBarcodeRow, read, rows);
  EXPECT_EQ(Describe(read), Describe(data));

  // Other indexes are no barcode of the object.
  const std::string before = Describe(read);
  // Index 2 is accepted and ignored, so the result is true while the data stays as it was.
  EXPECT_TRUE(Read(ReadCarcassBarcodeRow, read, Bytes().U8(2).Text("99").data()));
  EXPECT_EQ(Describe(read), before);

  // A set-up text past its field is cut to it.
  EXPECT_TRUE(Read(ReadCarcassBarcodeRow, read, Bytes().U8(1).Text(std::string(700, 's')).data()));
  EXPECT_EQ(std::strlen(read.settings.carcassSetupText), kTextRoom - 1);
  EXPECT_EQ(m_notes.size(), 1u);
}

// ---- carcass code data and set-up

TEST_F(CarcassRows, CarcassCodeDataKeepsOneCodeCharacterAndASixteenCharacterName)
{
  SYSTEM_DATA data;
  CARC_DATANAMES born{};
  Put(born.code, "B");
  Put(born.name, "Born in");
  born.flag = 1;
  CARC_DATANAMES longer{};
  // The row has room for one code character, so "KX" goes out as 'K'. The 20-character name is cut
  // to 16, "Slaughtered at p", to leave a NUL in its 17-byte field. Each cut makes its own note.
  Put(longer.code, "KX");
  Put(longer.name, "Slaughtered at plant");
  longer.flag = 0;
  data.carcassDataNames = {born, longer};
  const SystemRows rows = Write(WriteCarcassCodeDataRows, data);
  ASSERT_EQ(rows.size(), 2u);
  ExpectRow(rows[0], 83, 11, Bytes().U8('B').Text("Born in", 17).U8(1));
  ExpectRow(rows[1], 83, 11, Bytes().U8('K').Text("Slaughtered at p", 17).U8(0));
  EXPECT_EQ(m_notes.size(), 2u); // the code and the name

  SYSTEM_DATA read;
  ReadAll(ReadCarcassCodeDataRow, read, rows);
  ASSERT_EQ(read.carcassDataNames.size(), 2u);
  EXPECT_EQ(Describe(read), "format \nbarcode \nsetup  0,0,0 0 0,0\n"
                            "dataname B|Born in|1\ndataname K|Slaughtered at p|0\n");

  // A name field without its NUL ends at the flag.
  ASSERT_TRUE(Read(ReadCarcassCodeDataRow, read, Bytes().U8(0).Text(std::string(17, 'N'), 17).U8(7).data()));
  EXPECT_STREQ(read.carcassDataNames[2].code, "");
  EXPECT_EQ(std::string(read.carcassDataNames[2].name), std::string(17, 'N'));
  EXPECT_EQ(read.carcassDataNames[2].flag, 7);
}

TEST_F(CarcassRows, CarcassSetupRowRoundTripsAndLeavesTheSecondFurtherByte)
{
  SYSTEM_DATA data;
  data.settings.carcassSetup[0] = 1;
  data.settings.carcassSetup[1] = 2;
  data.settings.carcassSetup[2] = 3;
  data.settings.carcassSetupValue = 0x1234;
  data.settings.carcassSetupMore[0] = 6;
  // This value is not carried by the row: the writer puts 0 in its place, and the reader must
  // leave what the settings already hold.
  data.settings.carcassSetupMore[1] = 8;
  const SystemRows rows = Write(WriteCarcassSetupRows, data);
  ASSERT_EQ(rows.size(), 1u);
  // Three single bytes, the value high byte first (0x12, 0x34), the first further byte, then 0 in
  // place of the 8.
  ExpectRow(rows[0], 84, 3600, Bytes().U8(1).U8(2).U8(3).Be16(0x1234).U8(6).U8(0));

  SYSTEM_DATA read;
  read.settings.carcassSetupMore[1] = 8; // the system-parameter row's
  ReadAll(ReadCarcassSetupRow, read, rows);
  EXPECT_EQ(Describe(read), Describe(data));
}

// ---- record panel

class RecordPanel : public CarcassRows {
protected:
  // Builds the fixed 492-byte row. Offsets: index 21, lot 22 to 60, value 61, the three words at
  // 65, 67 and 69, description 71 to 491. The tests that overwrite bytes directly rely on these
  // offsets.
  static Bytes Record(unsigned index, const std::string& lot, LONG value, WORD a, WORD b, WORD c,
                      const std::string& description)
  {
    Bytes bytes;
    // The cast keeps the two's complement bits, so -400 goes out as FF FF FE 70.
    bytes.U8(index).Text(lot, 39).Be32(static_cast<DWORD>(value)).Be16(a).Be16(b).Be16(c).Text(description, 421);
    return bytes;
  }
};

TEST_F(RecordPanel, JoinsOnlineRecordsAndLimitsOfTheSameLot)
{
  SYSTEM_DATA data;
  // A record in any state but kOnlineRecordUsed is skipped and takes no index, so "Lot 8" gets
  // index 1 and not 2.
  data.onlineCarcassRecords = {Online(kOnlineRecordUsed, "Lot 7", "Heifer"), Online(7, "Idle", "not used"),
                               Online(kOnlineRecordUsed, "Lot 8", "Bull")};
  // Lots match case-sensitively: "lot 7" is a lot of its own.
  data.carcassLimits = {Limit("Weight", 12, 1, 2, 3), Limit("Lot 7", -400, 1, 0, 65535), Limit("lot 7", 5, 0, 0, 0)};
  const SystemRows rows = Write(WriteRecordPanelRows, data);
  ASSERT_EQ(rows.size(), 4u);
  // Online records come first, each with the limit of its lot or zeros if it has none. Limits that
  // no record claimed follow in their own order, with an empty description. So "Weight", first
  // among the limits, gets index 2.
  ExpectRow(rows[0], 85, 3600, Record(0, "Lot 7", -400, 1, 0, 65535, "Heifer"));
  ExpectRow(rows[1], 85, 3600, Record(1, "Lot 8", 0, 0, 0, 0, "Bull"));
  ExpectRow(rows[2], 85, 3600, Record(2, "Weight", 12, 1, 2, 3, ""));
  ExpectRow(rows[3], 85, 3600, Record(3, "lot 7", 5, 0, 0, 0, ""));
  for (const SystemRow& row : rows)
    EXPECT_EQ(row.data.size(), kRecordPanelLength);
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(RecordPanel, LoadMakesAnOnlineRecordAndALimitAtTheRowsIndex)
{
  SYSTEM_DATA data;
  // Index 2 in empty lists puts two blank entries before it in both lists, which keeps an online
  // record and its limit at the same position. The record number 6 is not in the row: it is
  // "Steer" plus its NUL.
  ASSERT_TRUE(Read(ReadRecordPanelRow, data, Record(2, "Lot 9", -7, 10, 20, 30, "Steer").data()));
  EXPECT_EQ(Describe(data), "format \nbarcode \nsetup  0,0,0 0 0,0\n"
                            "online 0 ||0|\nonline 0 ||0|\nonline 255 Lot 9|Lot 9|6|Steer\n"
                            "limit  0 0,0,0\nlimit  0 0,0,0\nlimit Lot 9 -7 10,20,30\n");

  // Rows of the generation before are not read.
  SYSTEM_DATA other;
  RowContext convert = Context();
  // The reader returns true for such a row, since being skipped is not an error, but neither list
  // may change.
  convert.rowGeneration = gen::k00400;
  const std::vector<BYTE> row = Record(0, "Lot 9", 1, 1, 1, 1, "x").data();
  EXPECT_TRUE(ReadRecordPanelRow(other, convert, row.data(), row.size()));
  EXPECT_EQ(Describe(other), Describe(SYSTEM_DATA{}));
}

TEST_F(RecordPanel, MatchedRecordsRoundTripAndUnmatchedOnesGainTheirOtherHalf)
{
  SYSTEM_DATA data;
  data.onlineCarcassRecords = {Online(kOnlineRecordUsed, "A1", "Heifer, grass fed"),
                               Online(kOnlineRecordUsed, "B2", "")};
  // The limits stand in the opposite order to the records, so they can only be joined by lot.
  // 2147483647 and 65535 are the largest values of their fields.
  data.carcassLimits = {Limit("B2", 9, 8, 7, 6), Limit("A1", 2147483647, 65535, 0, 1)};
  SYSTEM_DATA read;
  ReadAll(ReadRecordPanelRow, read, Write(WriteRecordPanelRows, data));
  // The limits come back in the records' order.
  std::swap(data.carcassLimits[0], data.carcassLimits[1]);
  EXPECT_EQ(Describe(read), Describe(data));

  // A limit alone comes back with an online record of an empty description,
  // and writes the same rows again.
  SYSTEM_DATA alone;
  alone.carcassLimits = {Limit("C3", -1, 0, 0, 0)};
  const SystemRows rows = Write(WriteRecordPanelRows, alone);
  SYSTEM_DATA again;
  ReadAll(ReadRecordPanelRow, again, rows);
  ASSERT_EQ(again.onlineCarcassRecords.size(), 1u);
  EXPECT_STREQ(again.onlineCarcassRecords[0].third, "");
  // The empty description still counts its NUL, so the number is 0 + 1.
  EXPECT_EQ(again.onlineCarcassRecords[0].number, 1);
  // The second write takes the other path, where a record and its limit match, yet must give the
  // same bytes. This shows that the online record gained on reading does not change the rows.
  const SystemRows rowsAgain = Write(WriteRecordPanelRows, again);
  ASSERT_EQ(rowsAgain.size(), 1u);
  EXPECT_EQ(rowsAgain[0].data, rows[0].data);
}

TEST_F(RecordPanel, LongLotAndDescriptionAreCutToTheirFieldsAndNoted)
{
  SYSTEM_DATA data;
  const std::string lot(45, 'L');
  const std::string description(500, 'd');
  data.onlineCarcassRecords = {Online(kOnlineRecordUsed, lot, description)};
  data.carcassLimits = {Limit(lot, 3, 0, 0, 0)};
  const SystemRows rows = Write(WriteRecordPanelRows, data);
  ASSERT_EQ(rows.size(), 1u);
  // A 39-byte lot field holds 38 characters and a NUL, and the 421-byte description holds 420 and
  // a NUL. Record and limit still join into a single row although their lot is cut.
  ExpectRow(rows[0], 85, 3600, Record(0, lot.substr(0, 38), 3, 0, 0, 0, description.substr(0, 420)));
  EXPECT_EQ(m_notes.size(), 2u);

  SYSTEM_DATA read;
  ReadAll(ReadRecordPanelRow, read, rows);
  ASSERT_EQ(read.carcassLimits.size(), 1u);
  EXPECT_EQ(std::string(read.carcassLimits[0].name), lot.substr(0, 38));
  EXPECT_EQ(std::string(read.onlineCarcassRecords[0].third), description.substr(0, 420));
  // Counted from the cut description that was read, 420 + 1, and not from the original 500
  // characters.
  EXPECT_EQ(read.onlineCarcassRecords[0].number, 421);
}

TEST_F(RecordPanel, FieldsWithoutTheirNulStopAtTheFieldsEnd)
{
  // The numbers are chosen so that none of their bytes is zero. A lot read past its field would
  // run into them and pick up "ABCD" and more, instead of being stopped by a stray zero.
  std::vector<BYTE> row = Record(0, "", 0x41424344, 0x4546, 0x4748, 0x494A, "").data();
  // Bytes 22 to 60 are the whole lot field and 71 to the end the whole description, each now
  // without a NUL. All 39 and 421 characters must come back.
  std::fill(row.begin() + 22, row.begin() + 61, 'L');
  std::fill(row.begin() + 71, row.end(), 'd');
  SYSTEM_DATA data;
  ASSERT_TRUE(Read(ReadRecordPanelRow, data, row));
  EXPECT_EQ(std::string(data.carcassLimits[0].name), std::string(39, 'L'));
  EXPECT_EQ(std::string(data.onlineCarcassRecords[0].third), std::string(421, 'd'));
  EXPECT_EQ(data.carcassLimits[0].value, 0x41424344);
}

TEST_F(RecordPanel, RecordsPastTheLastIndexAreLeftOutAndNoted)
{
  SYSTEM_DATA data;
  // The row index is one byte, so 0 to 255 gives 256 rows. Of 258 limits the last two are dropped,
  // with a single note that gives the count.
  for (int i = 0; i < 258; ++i)
    data.carcassLimits.push_back(Limit("L" + std::to_string(i), i, 0, 0, 0));
  const SystemRows rows = Write(WriteRecordPanelRows, data);
  ASSERT_EQ(rows.size(), 256u);
  // Byte 21 is the index, the first one after the header space.
  EXPECT_EQ(rows.back().data[21], 255);
  ASSERT_EQ(m_notes.size(), 1u);
  EXPECT_NE(m_notes[0].find("2 carcass records"), std::string::npos);
}

// ---- AI tables

class AITable : public CarcassRows {
protected:
  // A 31-byte text field at offset 21, then the number high byte first at 52, 54 bytes in all.
  static Bytes Row(const std::string& text, WORD number)
  {
    Bytes bytes;
    bytes.Text(text, 31).Be16(number);
    return bytes;
  }
};

TEST_F(AITable, FirstTableCarriesTheMarkerAndEmptyNumbersAreLeftOut)
{
  SYSTEM_DATA data;
  // An entry is left out when its number is empty, even if it has a text. Entries keep their order
  // and are not sorted by number, so 10 comes before 5.
  data.carcassAI = {AI("10", "Batch"), AI("", "No number"), AI("5", "Kill date")};
  data.carcassSecondAI = {AI("21", "Serial"), AI("", "")};
  const SystemRows rows = Write(WriteAITableRows, data);
  ASSERT_EQ(rows.size(), 3u);
  // Both lists go into table 87 and the row has no field for which one it belongs to. The "%%"
  // before the text is the only sign of the first list.
  ExpectRow(rows[0], 87, 4000, Row("%%Batch", 10));
  ExpectRow(rows[1], 87, 4000, Row("%%Kill date", 5));
  ExpectRow(rows[2], 87, 4000, Row("Serial", 21));
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(AITable, SomeActionsLeaveTheSecondTableOut)
{
  SYSTEM_DATA data;
  data.carcassAI = {AI("10", "Batch")};
  data.carcassSecondAI = {AI("21", "Serial")};
  const struct {
    int action;
    // Actions 3, 4, 5 and 8 write the first list only; the others here write both. The first
    // list's row comes first either way, which the check of rows[0] relies on.
    std::size_t rows;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 1}, {9, 2}};
  for (const auto& c : cases) {
    const SystemRows rows = Write(WriteAITableRows, data, 'N', c.action);
    ASSERT_EQ(rows.size(), c.rows) << "action " << c.action;
    EXPECT_EQ(rows[0].data, Row("%%Batch", 10).data()) << "action " << c.action;
  }
}

TEST_F(AITable, ReadSortsRowsByTheMarker)
{
  SYSTEM_DATA data;
  // What stands before the marker is dropped.
  ASSERT_TRUE(Read(ReadAITableRow, data, Row("ab%%Lot", 5).data()));
  ASSERT_TRUE(Read(ReadAITableRow, data, Row("Serial", 21).data()));
  // Only the first marker splits the text; the second one stays part of it, giving "A%%B".
  ASSERT_TRUE(Read(ReadAITableRow, data, Row("%%A%%B", 123).data()));
  // Texts with the marker and a plus belong to neither table.
  ASSERT_TRUE(Read(ReadAITableRow, data, Row("%%+Lot", 5).data()));
  ASSERT_TRUE(Read(ReadAITableRow, data, Row("x%%+", 6).data()));
  EXPECT_EQ(Describe(data), "format \nbarcode \nsetup  0,0,0 0 0,0\n"
                            "ai1 05|Lot\nai1 123|A%%B\nai2 21|Serial\n");

  // Written back, the first table's entry gets the bare marker.
  const SystemRows rows = Write(WriteAITableRows, data);
  ASSERT_EQ(rows.size(), 3u);
  // "05" is turned back into the number 5, so the number survives the trip, while the "ab" before
  // the marker is gone for good.
  EXPECT_EQ(rows[0].data, Row("%%Lot", 5).data());
  EXPECT_EQ(rows[1].data, Row("%%A%%B", 123).data());
  EXPECT_EQ(rows[2].data, Row("Serial", 21).data());
}

TEST_F(AITable, TextsPastThirtyCharactersAreCutAndNoted)
{
  SYSTEM_DATA data;
  // The field holds 30 characters and a NUL, and the marker uses two of them. The first list
  // therefore fits 28 characters, the second 30. Each pair here is the longest text that fits and
  // one that is a character too long.
  data.carcassAI = {AI("10", std::string(28, 'a')), AI("11", std::string(29, 'b'))};
  data.carcassSecondAI = {AI("21", std::string(30, 'c')), AI("22", std::string(31, 'd'))};
  const SystemRows rows = Write(WriteAITableRows, data);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].data, Row("%%" + std::string(28, 'a'), 10).data());
  EXPECT_EQ(rows[1].data, Row("%%" + std::string(28, 'b'), 11).data());
  EXPECT_EQ(rows[2].data, Row(std::string(30, 'c'), 21).data());
  EXPECT_EQ(rows[3].data, Row(std::string(30, 'd'), 22).data());
  ASSERT_EQ(m_notes.size(), 2u);
  // The note quotes the whole text, as the row no longer shows what was lost.
  EXPECT_NE(m_notes[0].find(std::string(29, 'b')), std::string::npos);
  EXPECT_NE(m_notes[1].find(std::string(31, 'd')), std::string::npos);

  // A text field filled to its end stops before the number.
  SYSTEM_DATA read;
  std::vector<BYTE> full = Row("", 7).data();
  // Fills the text field, bytes 21 to 51, and leaves the number at 52 alone. Without a NUL the
  // reader must stop by length, and the missing marker puts the entry in the second table.
  std::fill(full.begin() + 21, full.begin() + 52, 'e');
  ASSERT_TRUE(Read(ReadAITableRow, read, full));
  ASSERT_EQ(read.carcassSecondAI.size(), 1u);
  EXPECT_EQ(std::string(read.carcassSecondAI[0].text), std::string(31, 'e'));
  EXPECT_STREQ(read.carcassSecondAI[0].ai, "07");
}

TEST_F(AITable, NumberTextsThatAreNoNumberAreNoted)
{
  SYSTEM_DATA data;
  // The row is still written with what can be made of the number: "K1" has no leading digits and
  // gives 0, "7x" gives 7, and "70000" is held to 65535, the largest the two bytes can carry. Each
  // one is noted.
  data.carcassAI = {AI("K1", "Kill date"), AI("7x", "Odd"), AI("70000", "Big")};
  const SystemRows rows = Write(WriteAITableRows, data);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].data, Row("%%Kill date", 0).data());
  EXPECT_EQ(rows[1].data, Row("%%Odd", 7).data());
  EXPECT_EQ(rows[2].data, Row("%%Big", 65535).data());
  ASSERT_EQ(m_notes.size(), 3u);
  EXPECT_NE(m_notes[0].find("K1"), std::string::npos);
}

// ---- nutrient definitions

class NutrientRows : public CarcassRows {
protected:
  // Offsets: index 21, units 22, decimal places 23, value 24 to 27, name 28 to 48, 49 bytes in
  // all.
  static Bytes BigRow(unsigned index, BYTE units, BYTE places, DWORD rda, const std::string& name)
  {
    Bytes bytes;
    bytes.U8(index).U8(units).U8(places).Be32(rda).Text(name, 21);
    return bytes;
  }
  // The same layout as BigRow except for the value's byte order; the single bytes and the name do
  // not depend on it.
  static Bytes LittleRow(unsigned index, BYTE units, BYTE places, DWORD rda, const std::string& name)
  {
    Bytes bytes;
    bytes.U8(index).U8(units).U8(places).Le32(rda).Text(name, 21);
    return bytes;
  }
};

TEST_F(NutrientRows, AnEmptyEntryZeroIsNotWrittenAndTheValueFollowsTheByteOrder)
{
  SYSTEM_DATA data;
  // Leaving out entry 0 does not renumber the rest: the index byte is the position in the list, so
  // "Energy" goes out under 1.
  data.nutrients = {Nutrient(0, 0, 0, ""), Nutrient(3, 0, 10400, "Energy"), Nutrient(1, 1, 0x01020304, "Vitamin B1")};
  // An entry 0 that holds anything goes out under 0.
  SYSTEM_DATA withZero = data;
  // The name alone is enough to make entry 0 count as filled, although its numbers are all zero.
  withZero.nutrients[0] = Nutrient(0, 0, 0, "Dummy");
  ASSERT_EQ(Write(WriteNutrientDefinitionRows, withZero, 'N').size(), 3u);
  SystemRows rows = Write(WriteNutrientDefinitionRows, data, 'N');
  ASSERT_EQ(rows.size(), 2u);
  ExpectRow(rows[0], 98, 4000, BigRow(1, 3, 0, 10400, "Energy"));
  ExpectRow(rows[1], 98, 4000, BigRow(2, 1, 1, 0x01020304, "Vitamin B1"));
  // Byte 24 is the first byte of the value, so it shows the order directly: 0x01 here, and 0x04
  // for 'H' below.
  EXPECT_EQ(rows[1].data[24], 0x01);

  rows = Write(WriteNutrientDefinitionRows, data, 'H');
  ASSERT_EQ(rows.size(), 2u);
  ExpectRow(rows[0], 98, 4000, LittleRow(1, 3, 0, 10400, "Energy"));
  ExpectRow(rows[1], 98, 4000, LittleRow(2, 1, 1, 0x01020304, "Vitamin B1"));
  EXPECT_EQ(rows[1].data[24], 0x04);
}

TEST_F(NutrientRows, ReadSwapsOnlyForN)
{
  const std::vector<BYTE> row = BigRow(1, 3, 0, 10400, "Energy").data();
  SYSTEM_DATA big;
  ASSERT_TRUE(Read(ReadNutrientDefinitionRow, big, row, 'N'));
  SYSTEM_DATA little;
  ASSERT_TRUE(Read(ReadNutrientDefinitionRow, little, row, 'H'));
  ASSERT_EQ(big.nutrients.size(), 2u);
  ASSERT_EQ(little.nutrients.size(), 2u);
  EXPECT_EQ(big.nutrients[1].rda, 10400u);
  // 10400 is stored as 00 00 28 A0. Taken unswapped on a little-endian machine these bytes read as
  // 0xA0280000, so a row must be read with the byte order it was written in.
  EXPECT_EQ(little.nutrients[1].rda, 0xA0280000u); // the bytes as they stand
  EXPECT_STREQ(little.nutrients[1].name, "Energy");
}

TEST_F(NutrientRows, ReadReplacesTheEntryAtItsIndex)
{
  SYSTEM_DATA data;
  data.nutrients = {Nutrient(0, 0, 0, "Dummy"), Nutrient(3, 0, 10400, "Energy")};
  // Index 1 is overwritten and the list does not grow, unlike the carcass table reader, which
  // inserts. Index 5 below is past the end, so 2 to 4 are filled with blank entries.
  ASSERT_TRUE(Read(ReadNutrientDefinitionRow, data, BigRow(1, 4, 0, 2500, "Energy kcal").data()));
  ASSERT_TRUE(Read(ReadNutrientDefinitionRow, data, BigRow(5, 0, 0, 80, "Total Fat").data()));
  EXPECT_EQ(Describe(data), "format \nbarcode \nsetup  0,0,0 0 0,0\n"
                            "nutrient 0,0,0,Dummy\nnutrient 4,0,2500,Energy kcal\nnutrient 0,0,0,\n"
                            "nutrient 0,0,0,\nnutrient 0,0,0,\nnutrient 0,0,80,Total Fat\n");

  // A name field without its NUL ends before the record's end.
  std::vector<BYTE> full = BigRow(2, 0, 0, 1, "").data();
  // All 21 name bytes are set, yet only 20 are kept: this reader holds the last byte of the field
  // back for the NUL, while the lot and AI text readers return their full fields.
  std::fill(full.begin() + 28, full.end(), 'n');
  ASSERT_TRUE(Read(ReadNutrientDefinitionRow, data, full));
  EXPECT_EQ(std::string(data.nutrients[2].name), std::string(20, 'n'));
}

TEST_F(NutrientRows, NameWithoutItsNulIsWrittenToTwentyCharacters)
{
  SYSTEM_DATA data;
  NUTRIENT_STRUCT unterminated = Nutrient(1, 0, 1, "");
  // The whole name is filled, with no NUL anywhere, so a writer that treated it as a C string
  // would run past the struct.
  std::memset(unterminated.name, 'x', sizeof unterminated.name);
  data.nutrients = {NUTRIENT_STRUCT{}, unterminated};
  const SystemRows rows = Write(WriteNutrientDefinitionRows, data);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].data, BigRow(1, 1, 0, 1, std::string(20, 'x')).data());
}

TEST_F(NutrientRows, RoundTripInBothByteOrders)
{
  SYSTEM_DATA data;
  // The empty entry 0 is not written but still comes back, because reading index 1 into an empty
  // list puts a blank before it. The value 0xFFFFFFFE shows that the top bit is kept as unsigned.
  data.nutrients = {NUTRIENT_STRUCT{}, Nutrient(3, 0, 10400, "Energy"), Nutrient(2, 1, 0xFFFFFFFE, "Vitamin B12")};
  for (const char order : {'N', 'H'}) {
    SYSTEM_DATA read;
    ReadAll(ReadNutrientDefinitionRow, read, Write(WriteNutrientDefinitionRows, data, order), order);
    EXPECT_EQ(Describe(read), Describe(data)) << order;
  }
}

TEST(CarcassRowsDefaults, DefaultNutrientTable)
{
  const std::span<const NUTRIENT_DEFAULT> table = P4000DefaultNutrients();
  ASSERT_EQ(table.size(), 26u);
  const struct {
    std::size_t entry;
    const char* name;
    DWORD rda;
    BYTE units;
    BYTE places;
  } cases[] = {{0, "Dummy", 0, 0, 0},          {1, "Energy", 10400, 3, 0},  {2, "Energy", 2500, 4, 0},
               {7, "Cals From Fat", 0, 4, 0},  {13, "Vitamin B1", 14, 1, 1}, {16, "Vitamin B12", 10, 2, 1},
               {18, "Vitamin D", 50, 2, 1},    {21, "Vitamin H", 150, 2, 0}, {25, "Niacin", 18, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_STREQ(table[c.entry].name, c.name) << c.entry;
    EXPECT_EQ(table[c.entry].rda, c.rda) << c.entry;
    EXPECT_EQ(table[c.entry].unitsCode, c.units) << c.entry;
    EXPECT_EQ(table[c.entry].decimalPlaces, c.places) << c.entry;
  }
  for (const NUTRIENT_DEFAULT& entry : table)
    EXPECT_LE(std::strlen(entry.name), kNutrientNameChars) << entry.name;
}

// ---- all kinds

// The data of every kind, each list numbered by its places so that the
// readers' indexed inserts give it back.
SYSTEM_DATA Everything()
{
  SYSTEM_DATA d;
  // The blank entry 0 is not written, but reading number 1 fills it in again. The numbers must
  // match the positions, as the reader uses the number as the index.
  d.carcassOrigins = {Ref(0, ""), Ref(1, "Ireland"), Ref(2, "France")};
  d.slaughterReferences = {Ref(0, "Abattoir B")};
  d.cuttingReferences = {Ref(0, "Plant A")};
  d.carcassCategories = {Ref(0, "Steer")};
  d.carcassBreeds = {Ref(0, ""), Ref(1, "Angus")};
  d.carcassTypes = {Ref(0, "Beef")};
  d.carcassSpecies = {Ref(0, "Bovine")};
  d.carcassFormat = "%B %O %C";
  d.carcassBarcode = "1234567";
  Put(d.settings.carcassSetupText, "ABCDEFGH");
  d.settings.carcassSetup[1] = 9;
  d.settings.carcassSetupValue = 45;
  // Only the first further byte is set. The set-up row does not carry the second, so a value there
  // would be lost and the round trip would fail.
  d.settings.carcassSetupMore[0] = 6;
  CARC_DATANAMES name{};
  Put(name.code, "B");
  Put(name.name, "Born in");
  name.flag = 1;
  d.carcassDataNames = {name};
  d.onlineCarcassRecords = {Online(kOnlineRecordUsed, "Lot 7", "Heifer")};
  // The same lot as the online record, so both share one row. With different lots, reading would
  // give each the half it lacks and the data would no longer match.
  d.carcassLimits = {Limit("Lot 7", -400, 1, 0, 65535)};
  // "05" and not "5", since the reader gives two digits; "5" would come back changed.
  d.carcassAI = {AI("10", "Batch"), AI("05", "Kill date")};
  d.carcassSecondAI = {AI("21", "Serial")};
  d.nutrients = {NUTRIENT_STRUCT{}, Nutrient(3, 0, 10400, "Energy"), Nutrient(0, 0, 60, "Protein")};
  return d;
}

// One entry per kind of row, used by the two tests below. The length is what the reader needs at
// least: a nutrient definition is 21 + 1 + 1 + 1 + 4 + 21 = 49, while the carcass table's 31 ends
// right before its name.
const struct Kind {
  const char* name;
  Writer write;
  Reader read;
  std::size_t fixedLength; // shorter rows are refused
} kKinds[] = {
  {"carcass table", WriteCarcassTableRows, ReadCarcassTableRow, 31},
  {"carcass format", WriteCarcassFormatRows, ReadCarcassFormatRow, 22},
  {"carcass barcode", WriteCarcassBarcodeRows, ReadCarcassBarcodeRow, 23},
  {"carcass code data", WriteCarcassCodeDataRows, ReadCarcassCodeDataRow, 40},
  {"carcass set-up", WriteCarcassSetupRows, ReadCarcassSetupRow, 28},
  {"record panel", WriteRecordPanelRows, ReadRecordPanelRow, 492},
  {"AI table", WriteAITableRows, ReadAITableRow, 54},
  {"nutrient definition", WriteNutrientDefinitionRows, ReadNutrientDefinitionRow, 49},
};

TEST_F(CarcassRows, EveryKindRoundTrips)
{
  const SYSTEM_DATA data = Everything();
  const std::string written = Describe(data);
  // One object collects the rows of all kinds, so a reader that disturbs another kind's fields is
  // caught by the final comparison.
  SYSTEM_DATA read;
  for (const Kind& kind : kKinds) {
    const SystemRows rows = Write(kind.write, data);
    // Without this a writer that gave no rows would pass the loop without reading anything.
    EXPECT_FALSE(rows.empty()) << kind.name;
    ReadAll(kind.read, read, rows);
  }
  EXPECT_EQ(Describe(data), written); // the writers leave the data alone
  EXPECT_EQ(Describe(read), written);
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(CarcassRows, ShortRowsAreRefusedWithoutChange)
{
  const SYSTEM_DATA full = Everything();
  for (const Kind& kind : kKinds) {
    const SystemRows rows = Write(kind.write, full);
    ASSERT_FALSE(rows.empty()) << kind.name;
    std::vector<BYTE> row = rows[0].data;
    // Only ever lengthens the row, so that the cuts below stay inside it.
    row.resize(std::max(row.size(), kind.fixedLength), 0);

    SYSTEM_DATA data = Everything();
    const std::string before = Describe(data);
    // Nothing at all, the header space alone, and one byte short of the minimum. For the carcass
    // format the last two are the same, as its minimum is 22.
    for (std::size_t length : {std::size_t{0}, kRowHeaderSpace, kind.fixedLength - 1}) {
      const std::vector<BYTE> cut(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_FALSE(kind.read(data, Context(), cut.data(), cut.size())) << kind.name << " " << length;
      EXPECT_EQ(Describe(data), before) << kind.name << " " << length;
    }
    EXPECT_FALSE(kind.read(data, Context(), nullptr, 0)) << kind.name;

    // The boundary from the other side: exactly the minimum is accepted, even where the text is
    // then empty or lacks its NUL. This read may change the data, which is why each kind starts
    // from a fresh copy.
    const std::vector<BYTE> shortest(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(kind.fixedLength));
    EXPECT_TRUE(kind.read(data, Context(), shortest.data(), shortest.size())) << kind.name;
  }
  // A refusal is reported by the return value alone and adds no note.
  EXPECT_TRUE(m_notes.empty());
}

} // namespace
