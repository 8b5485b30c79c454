// The traceability section: what each list writes (and leaves out), where
// each entry lands when read back, the bounds that keep a bad file from
// reaching past a list or a field, and whole sections that come back as they
// were written.
#include "convert/systemxml/SystemXmlTraceability.h"
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "platform/xml/XmlException.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace sysdata;
using namespace tztest;

// Runs the traceability readers and writers of sysxml in both directions. A test fills a
// SYSTEM_DATA, turns it into text through a lambda given to Written and compares that text, then
// loads the text, or a hand-written one with values out of bounds, into a second SYSTEM_DATA
// through Read. Where a list has many fields, the loaded data is written again and the two texts
// compared. Tests that need a small panel or scheme limit take an OwnedFamily and change its
// converter's limits before they read or write.
CARCASS_REF Ref(WORD number, const char* name)
{
  CARCASS_REF ref{};
  ref.number = number;
  ref.name = name;
  return ref;
}

// Gives a record whose other fields are zero. The copy has no length check, so lot must fit its
// field with the terminator; the reader keeps 30 characters of it.
TRACE_RECORD_WITH_REF Record(WORD panel, const char* lot)
{
  TRACE_RECORD_WITH_REF entry{};
  entry.panel = panel;
  std::strcpy(entry.record.lot, lot);
  return entry;
}

// A family whose converter's limits a test can change.
struct OwnedFamily {
  // Gives the family a converter of its own, so a limit changed in one test can't show up in
  // another. The converter is initialised before the family gets it, and tests set their limits
  // after that.
  explicit OwnedFamily(int generation, int action = 0)
    : converter(CreateConverter(generation)), family(generation, action)
  {
    converter->Initialise(generation, 0, action, 0, 0);
    family.SetOwner(converter.get());
  }
  // Must stay declared before family: members are destroyed in reverse order, so the converter
  // outlives the family that was handed a plain pointer to it.
  std::unique_ptr<CConv_00001> converter;
  XmlSectionFamily family;
};

// A table's Ref counts from 0 here (breeds are 4, species 6), while the names of the tables count
// from 1.
TEST(SystemXmlTraceabilityTest, TablesWriteOneTablePerNamedEntryAndReadBackAtTheirIds)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA data;
  // The unnamed entry 1 must not be written, and Hereford must keep ID 2 instead of moving up to
  // 1.
  data.carcassBreeds = {Ref(0, "Angus"), Ref(1, ""), Ref(2, "Hereford")};
  data.carcassSpecies = {Ref(0, ""), Ref(1, ""), Ref(2, ""), Ref(3, "Bovine")};
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteTraceTables(context, data); });
  // Entries of one list are not grouped: the two breeds give two Table elements with the same Ref
  // and one Record each.
  EXPECT_EQ(body, "<Tables>"
                  "<Table Ref=\"4\"><Record ID=\"0\" Text=\"Angus\"/></Table>"
                  "<Table Ref=\"4\"><Record ID=\"2\" Text=\"Hereford\"/></Table>"
                  "<Table Ref=\"6\"><Record ID=\"3\" Text=\"Bovine\"/></Table>"
                  "</Tables>");

  SYSTEM_DATA read;
  // Starts with two breeds to show that loading merges by ID: 0 is in the file and gets replaced,
  // 1 is not and stays, 2 lies past the end and makes the list grow to three.
  read.carcassBreeds = {Ref(0, "old"), Ref(1, "kept")};
  // The trailing Next element shows where the loader stops: had it read past the end of Tables,
  // the name that comes back would not be "Next".
  EXPECT_EQ(Read(family, body + "<Next/>", [&](auto& context) { sysxml::LoadTraceTables(context, read); }), "Next");
  ASSERT_EQ(read.carcassBreeds.size(), 3u);
  EXPECT_EQ(read.carcassBreeds[0].name, "Angus");
  EXPECT_EQ(read.carcassBreeds[1].name, "kept");
  EXPECT_EQ(read.carcassBreeds[2].name, "Hereford");
  EXPECT_EQ(read.carcassBreeds[2].number, 2);
  // ID 3 read into an empty list makes it four long, and the entries 0 to 2 that the file doesn't
  // mention are left without a name.
  ASSERT_EQ(read.carcassSpecies.size(), 4u);
  EXPECT_EQ(read.carcassSpecies[3].name, "Bovine");
  EXPECT_EQ(read.carcassSpecies[3].number, 3);
  EXPECT_EQ(read.carcassSpecies[0].name, "");
  EXPECT_TRUE(read.carcassOrigins.empty());
}

// The ID is used as the position in the list, so its upper bound also limits how far a single
// entry can make a list grow: 9999, or 10000 entries.
TEST(SystemXmlTraceabilityTest, TableReferencesAndEntriesStayInTheirBounds)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA read;
  const std::string longName(60, 'n');
  // The third table has no Ref and so fills the origins. Its second Record has no ID and takes the
  // highest one, 9999, the same place to which the 12000 in the species table is cut back.
  Read(family,
       "<Tables>"
       "<Table Ref=\"9\"><Record ID=\"1\" Text=\"nowhere\"/></Table>"
       "<Table Ref=\"x\"><Record ID=\"1\" Text=\"nowhere\"/></Table>"
       "<Table><Record ID=\"2\" Text=\"" + longName + "\"/><Record Text=\"last\"/></Table>"
       "<Table Ref=\"6\"><Record ID=\"12000\" Text=\"clamped\"/></Table>"
       "</Tables>",
       [&](auto& context) { sysxml::LoadTraceTables(context, read); });
  // A table number outside 0..6 stores nothing; none at all is table 0.
  for (int type = 1; type < 6; ++type)
    EXPECT_TRUE(sysxml::TraceTableOfType(read, type)->empty()) << type;
  // Only two origins were in the file; the size comes from the one without an ID, which lands at
  // 9999.
  ASSERT_EQ(read.carcassOrigins.size(), 10000u);
  // The name of 60 characters is cut to its first 40.
  EXPECT_EQ(std::string(read.carcassOrigins[2].name), longName.substr(0, 40));
  EXPECT_EQ(read.carcassOrigins[9999].name, "last");
  ASSERT_EQ(read.carcassSpecies.size(), 10000u);
  EXPECT_EQ(read.carcassSpecies[9999].name, "clamped");
  // The lookup answers a number outside 0..6 with a null pointer, so a caller that passes on a
  // number from a file has to check the result first.
  EXPECT_EQ(sysxml::TraceTableOfType(read, 7), nullptr);
  EXPECT_EQ(sysxml::TraceTableOfType(read, -1), nullptr);
}

// Ref is the position in the list plus one, in both directions. Empty names are skipped without
// renumbering the rest: "Cut" at position 2 is written as Ref 3 although only one name precedes it
// in the file.
TEST(SystemXmlTraceabilityTest, TableNamesWriteTheFirstSevenNamedAndLandAtRefLessOne)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA data;
  // The eighth name sits at position 7, one past the last that is written.
  data.traceability.tableNames = {"Origin", "", "Cut", "Cat", "Breed", "Type", "Species", "Eighth"};
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteTraceTableNames(context, data); }),
            "<TableNames>"
            "<TableName Ref=\"1\" Description=\"Origin\"/>"
            "<TableName Ref=\"3\" Description=\"Cut\"/>"
            "<TableName Ref=\"4\" Description=\"Cat\"/>"
            "<TableName Ref=\"5\" Description=\"Breed\"/>"
            "<TableName Ref=\"6\" Description=\"Type\"/>"
            "<TableName Ref=\"7\" Description=\"Species\"/>"
            "</TableNames>");
  data.traceability.tableNames.clear();
  // An empty list still writes its element, as the schemes do, whereas the records and the AI
  // tables write nothing at all.
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteTraceTableNames(context, data); }), "<TableNames/>");

  SYSTEM_DATA read;
  // The highest Ref comes first, so the list grows to seven at once and the later entries fill
  // places inside it. A TableName without Ref counts as 1 and lands at position 0.
  Read(family,
       "<TableNames><TableName Ref=\"7\" Description=\"Species\"/>"
       "<TableName Ref=\"2\" Description=\"A name far beyond sixteen\"/>"
       "<TableName Description=\"First\"/></TableNames>",
       [&](auto& context) { sysxml::LoadTraceTableNames(context, read); });
  // The second name is cut to 16 characters; places the file doesn't name stay empty strings.
  EXPECT_EQ(read.traceability.tableNames,
            (std::vector<std::string>{"First", "A name far beyon", "", "", "", "", "Species"}));
}

// A reference is two characters in memory, and "5.3" in the file stands for '5' and '3'. The
// second one is written only from '2' upwards, so '5','1' and '5','\0' both give "5" and can't be
// told apart after reading.
TEST(SystemXmlTraceabilityTest, DataNameReferencesAsTheFileWritesThem)
{
  // The two characters are not a terminated string, which is why they are compared one by one
  // below.
  struct Case {
    char reference[2];
    const char* text;
  };
  const Case written[] = {
    {{'5', '3'}, "5.3"},
    {{'5', '1'}, "5"},
    {{'5', '\0'}, "5"},
    {{'E', '2'}, "E.2"},
    {{'A', static_cast<char>(0x92)}, "A"}, // signed: below "2"
    {{'\0', '\0'}, ""},
  };
  for (const Case& c : written)
    EXPECT_EQ(sysxml::DataNameRefText(c.reference), c.text) << c.text;

  // Reading accepts more than the writer produces: "E2" without a dot gives both characters. With
  // "A:9" and "A..9" only the first character is taken and the second becomes '\0'.
  const Case read[] = {
    {{'5', '3'}, "5.3"},
    {{'5', '\0'}, "5"},
    {{'E', '2'}, "E2"},
    {{'A', '\0'}, "A:9"}, // three characters without "."
    {{'A', '\0'}, "A..9"},
    {{'\0', '\0'}, ""},
  };
  for (const Case& c : read) {
    // Preset to 'x' so that a character the function failed to set would show up, even where '\0'
    // is expected.
    char reference[2] = {'x', 'x'};
    sysxml::DataNameRefFromText(c.text, reference);
    EXPECT_EQ(reference[0], c.reference[0]) << c.text;
    EXPECT_EQ(reference[1], c.reference[1]) << c.text;
  }
}

// Data names carry no position in the file, so loading can only add them at the end, unlike the
// tables and table names, which land at a given place.
TEST(SystemXmlTraceabilityTest, DataNamesWriteTheGenerationsNumberAndAppendOnReading)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA data;
  // One more than the writer puts out, so that the last entry shows the cut.
  data.traceability.codeData.resize(kDataNameRefs + 1);
  for (std::size_t i = 0; i < data.traceability.codeData.size(); ++i) {
    CARCASS_CODE_DATA& entry = data.traceability.codeData[i];
    entry.reference[0] = '5';
    // Runs through '0' to '9', so each ten entries include two, '0' and '1', whose second
    // character is not written.
    entry.reference[1] = static_cast<char>('0' + i % 10);
    sysdata::CopyText(entry.name, "Name " + std::to_string(i));
    entry.flag = static_cast<BYTE>(i % 2);
  }
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteTraceDataNames(context, data); });
  // Comparing the position with 0 means the body must start with this text, not merely contain it.
  EXPECT_EQ(body.find("<DataNames><DataName Ref=\"5\" Name=\"Name 0\" Mandatory=\"0\"/>"
                      "<DataName Ref=\"5\" Name=\"Name 1\" Mandatory=\"1\"/>"
                      "<DataName Ref=\"5.2\" Name=\"Name 2\" Mandatory=\"0\"/>"),
            0u)
    << body;

  SYSTEM_DATA read;
  // The entry held before must still be there afterwards, which is why the loop below looks at 1 +
  // i.
  read.traceability.codeData.resize(1);
  Read(family, body, [&](auto& context) { sysxml::LoadTraceDataNames(context, read); });
  // One held before, then the 42 written.
  ASSERT_EQ(read.traceability.codeData.size(), 1 + kDataNameRefs);
  for (std::size_t i = 0; i < kDataNameRefs; ++i) {
    const CARCASS_CODE_DATA& entry = read.traceability.codeData[1 + i];
    // What the writer left out comes back as '\0': entry 11 had '1' and returns without it, entry
    // 12 had '2' and keeps it.
    const char second = i % 10 >= 2 ? static_cast<char>('0' + i % 10) : '\0';
    EXPECT_EQ(entry.reference[0], '5') << i;
    EXPECT_EQ(entry.reference[1], second) << i;
    EXPECT_EQ(std::string(entry.name), "Name " + std::to_string(i));
    EXPECT_EQ(entry.flag, i % 2);
  }

  // Names fill their field with its terminator; a bad flag is bounded.
  SYSTEM_DATA bad;
  // The name of 30 characters is cut to 16, and a Mandatory of 7 becomes 1, the highest value of
  // the flag.
  Read(family, "<DataNames><DataName Ref=\"B\" Name=\"" + std::string(30, 'm') + "\" Mandatory=\"7\"/></DataNames>",
       [&](auto& context) { sysxml::LoadTraceDataNames(context, bad); });
  ASSERT_EQ(bad.traceability.codeData.size(), 1u);
  EXPECT_EQ(std::string(bad.traceability.codeData[0].name), std::string(16, 'm'));
  EXPECT_EQ(bad.traceability.codeData[0].flag, 1);
}

// The limit is compared with the panel number, not with the count of records: 10 is still written,
// 11 is not.
TEST(SystemXmlTraceabilityTest, RecordsBeyondTheHighestPanelAreLeftOut)
{
  OwnedFamily owned(gen::kP7000);
  owned.converter->Limits().maxTraceabilityRecords = 10;
  SYSTEM_DATA data;
  data.traceability.records = {Record(10, "ten"), Record(11, "eleven"), Record(65535, "none"), Record(0, "zero")};
  const std::string body = Written(owned.family, [&](auto& context) { sysxml::WriteTraceRecords(context, data); });
  // None (65535) and 0 are no panels the highest cuts.
  const std::pair<const char*, bool> panels[] = {{"10", true}, {"11", false}, {"65535", true}, {"0", true}};
  // The quotes on both sides belong to the search text, so looking for panel 0 can't match inside
  // "10".
  for (const auto& [panel, written] : panels)
    EXPECT_EQ(body.find("PanelNumber=\"" + std::string(panel) + "\"") != std::string::npos, written) << panel;

  data.traceability.records.clear();
  // Without records there is no Records element, not even an empty one.
  EXPECT_EQ(Written(owned.family, [&](auto& context) { sysxml::WriteTraceRecords(context, data); }), "");
}

// A missing attribute and a missing element differ: Scheme without its Ref reads as 1, while a
// record with no Scheme element keeps 0. A record without PanelNumber gets 65535, which is written
// back although the limit is 10.
TEST(SystemXmlTraceabilityTest, ARecordWithoutPanelGetsNoneAndIsWrittenBack)
{
  OwnedFamily owned(gen::kP7000);
  owned.converter->Limits().maxTraceabilityRecords = 10;
  SYSTEM_DATA read;
  Read(owned.family,
       "<Records><Record><LotNumber Val=\"L1\"/><Scheme/><Weight Val=\"-5\"/></Record>"
       "<Record PanelNumber=\"3\"/></Records>",
       [&](auto& context) { sysxml::LoadTraceRecords(context, read); });
  ASSERT_EQ(read.traceability.records.size(), 2u);
  const TRACE_RECORD_WITH_REF& first = read.traceability.records[0];
  EXPECT_EQ(first.panel, 65535);
  EXPECT_STREQ(first.record.lot, "L1");
  EXPECT_EQ(first.record.scheme, 1);  // the element without its attribute
  EXPECT_EQ(first.record.weight, 0);  // bounded below
  EXPECT_EQ(read.traceability.records[1].panel, 3);
  EXPECT_EQ(read.traceability.records[1].record.scheme, 0); // no element: the zeroed record's

  const std::string body =
    Written(owned.family, [&](auto& context) { sysxml::WriteTraceRecords(context, read); });
  // Fields the file never set are written too, with zeros or an empty text, so a Record element
  // comes out with its full set of children.
  EXPECT_EQ(body.find("<Records><Record PanelNumber=\"65535\"><LotNumber Val=\"L1\"/><GTIN Val=\"0\"/>"
                      "<Weight Val=\"0\"/><SlaughterDate Day=\"0\" Month=\"0\" Year=\"0\"/><Scheme Ref=\"1\"/>"
                      "<Wastage Val=\"0\"/><ExpiryDate Day=\"0\" Month=\"0\" Year=\"0\"/><Text Val=\"\"/></Record>"),
            0u)
    << body;
}

// Records are built in the list itself: one the file breaks off inside
// must not stay there half read.
TEST(SystemXmlTraceabilityTest, ARecordTheFileBreaksOffInsideIsNotKept)
{
  OwnedFamily owned(gen::kP7000);
  owned.converter->Limits().maxTraceabilityRecords = 10;
  SYSTEM_DATA read;
  // The text ends after the second record's lot number, when that record has already been started
  // in the list. The exception has to reach the caller, and the started record has to be gone by
  // then.
  EXPECT_THROW(ReadXml(owned.family,
                       Truncated("<Records><Record PanelNumber=\"1\"><LotNumber Val=\"L1\"/></Record>"
                                 "<Record PanelNumber=\"2\"><LotNumber Val=\"L2\"/>"),
                       [&] {
                         sysxml::CSystemXmlContext context(owned.family, gen::kP7000);
                         sysxml::LoadTraceRecords(context, read);
                       }),
               CXmlException);
  // Only the unfinished record is taken back; the one completed before the break remains, so a
  // caller who catches the exception finds a partly loaded list.
  ASSERT_EQ(read.traceability.records.size(), 1u);
  EXPECT_EQ(read.traceability.records[0].panel, 1);
  EXPECT_STREQ(read.traceability.records[0].record.lot, "L1");
}

// The first half writes values at their upper bounds, which must come back unchanged; the second
// reads values just beyond them, which must be cut back to the same figures.
TEST(SystemXmlTraceabilityTest, RecordFieldsComeBackAndStayInTheirBounds)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA data;
  TRACE_RECORD_WITH_REF entry = Record(7, "LOT-7");
  entry.record.gtin = 99999999999999ULL;
  entry.record.weight = 9999999;
  entry.record.slaughter = {31, 12, 2024};
  entry.record.scheme = 9;
  entry.record.wastage = 65535;
  entry.record.expiry = {1, 2, 2025};
  // Sets no terminator: the text ends only because Record zeroed the whole entry and the field is
  // longer than kTraceLongTextChars.
  std::memset(entry.record.text, 't', kTraceLongTextChars);
  data.traceability.records = {entry};
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteTraceRecords(context, data); });
  SYSTEM_DATA read;
  Read(family, body, [&](auto& context) { sysxml::LoadTraceRecords(context, read); });
  ASSERT_EQ(read.traceability.records.size(), 1u);
  // Writing the loaded record again and comparing the texts checks the written fields in one go,
  // without naming each.
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteTraceRecords(context, read); }), body);
  EXPECT_EQ(std::strlen(read.traceability.records[0].record.text), kTraceLongTextChars);

  SYSTEM_DATA bad;
  // Panel 70000 is cut to 65535, which is also the value for no panel. Day 32 becomes 31, month 13
  // becomes 12 and scheme 10 becomes 9; the lot of 40 characters keeps 30.
  Read(family,
       "<Records><Record PanelNumber=\"70000\"><GTIN Val=\"999999999999999\"/><Weight Val=\"10000000\"/>"
       "<SlaughterDate Day=\"32\" Month=\"13\" Year=\"70000\"/><Scheme Ref=\"10\"/>"
       "<LotNumber Val=\"" + std::string(40, 'L') + "\"/>"
       "<Text Val=\"" + std::string(2100, 'x') + "\"/></Record></Records>",
       [&](auto& context) { sysxml::LoadTraceRecords(context, bad); });
  ASSERT_EQ(bad.traceability.records.size(), 1u);
  const TRACE_RECORD_WITH_REF& clamped = bad.traceability.records[0];
  EXPECT_EQ(clamped.panel, 65535);
  EXPECT_EQ(clamped.record.gtin, 99999999999999ULL);
  EXPECT_EQ(clamped.record.weight, 9999999);
  EXPECT_EQ(clamped.record.slaughter.day, 31);
  EXPECT_EQ(clamped.record.slaughter.month, 12);
  EXPECT_EQ(clamped.record.slaughter.year, 65535);
  EXPECT_EQ(clamped.record.scheme, 9);
  EXPECT_EQ(std::string(clamped.record.lot), std::string(30, 'L'));
  EXPECT_EQ(std::strlen(clamped.record.text), kTraceLongTextChars);
}

// Fills the fields with values other than zero, so that one lost on the way would differ from the
// zero of a fresh scheme. Only number and passportFormat vary between callers.
TRACE_SCHEME_WITH_REF FullScheme(BYTE number, BYTE passportFormat)
{
  TRACE_SCHEME_WITH_REF entry{};
  entry.number = number;
  TRAC_SCHEME_STRUCT& s = entry.scheme;
  std::strcpy(s.name, "Beef scheme");
  s.emulation = 3;
  s.receipt = 1;
  s.counter = 1;
  s.retainedLot = 1;
  s.presetMode = 1;
  // Like the strings copied below, this relies on the zeroed entry, which supplies the terminator
  // after the 300 characters.
  std::memset(s.format, 'F', 300);
  std::strcpy(s.barcode, "%B%L");
  std::strcpy(s.customBarcode, "custom");
  s.life = 999;
  s.logoType = 1;
  s.logoNumber = 2;
  s.gtinOperation = 1;
  s.forcedLotEntry = 1;
  s.promptPassport = 1;
  s.passportLabelFormat = passportFormat;
  s.weightLimitOperation = 2;
  s.wastage = 1234;
  s.expiryDateOperation = 2;
  return entry;
}

TEST(SystemXmlTraceabilityTest, SchemesComeBackWithTheirPassportLabelFormat)
{
  XmlSectionFamily family(gen::kP7000);
  // This context neither reads nor writes; it is there to ask for the same limits the loader and
  // writer apply, so the test holds no fixed numbers for them.
  sysxml::CSystemXmlContext limits(family, gen::kP7000);
  const BYTE highestFormat = limits.HighestLabelFormat();
  // The two schemes below use this format and format 1; if both were 1, a mix-up between them
  // would go unseen.
  ASSERT_GT(highestFormat, 1);
  SYSTEM_DATA data;
  data.traceability.schemes = {FullScheme(1, highestFormat), FullScheme(2, 1)};
  data.traceability.schemes[0].scheme.logoNumber = limits.LogoCount();
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteTraceSchemes(context, data); });
  // Checks the beginning of the first scheme and, below, its end. What lies between is covered
  // only by writing the loaded schemes again and comparing.
  EXPECT_EQ(body.find("<Schemes><Scheme Ref=\"1\"><Name Val=\"Beef scheme\"/><Emulation Val=\"3\"/>"
                      "<Receipt Val=\"1\"/><Counter Val=\"1\"/><RetainedLot Number=\"1\"/><PresetMode Val=\"1\"/>"
                      "<Format Val=\"FFF"),
            0u)
    << body;
  EXPECT_NE(body.find("<Life Val=\"999\"/><LogoType Type=\"1\"/><Logo Ref=\"" + std::to_string(limits.LogoCount()) +
                      "\"/><GTINOperation Type=\"1\"/>"
                      "<ForcedLotEntry Type=\"1\"/><PromptForPassport Type=\"1\"/><PassportLabelFormat Ref=\"" +
                      std::to_string(highestFormat) +
                      "\"/><WeightLimitOperation Type=\"2\"/><Wastage Val=\"1234\"/>"
                      "<ExpiryDateOperation Type=\"2\"/></Scheme>"),
            std::string::npos)
    << body;

  SYSTEM_DATA read;
  Read(family, body, [&](auto& context) { sysxml::LoadTraceSchemes(context, read); });
  ASSERT_EQ(read.traceability.schemes.size(), 2u);
  EXPECT_EQ(read.traceability.schemes[0].scheme.passportLabelFormat, highestFormat);
  EXPECT_EQ(read.traceability.schemes[1].scheme.passportLabelFormat, 1);
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteTraceSchemes(context, read); }), body);

  // Beyond the converter's label formats, logos and schemes: their bounds.
  SYSTEM_DATA bad;
  // The children stand in another order than the writer's, and the scheme has no Ref, so it takes
  // the highest scheme number the converter allows. Format 200 and logo 255 are cut back to the
  // converter's counts, emulation 9 to 3.
  Read(family,
       "<Schemes><Scheme><PassportLabelFormat Ref=\"200\"/><Logo Ref=\"255\"/><Emulation Val=\"9\"/>"
       "<Name Val=\"" + std::string(30, 'n') + "\"/></Scheme></Schemes>",
       [&](auto& context) { sysxml::LoadTraceSchemes(context, bad); });
  ASSERT_EQ(bad.traceability.schemes.size(), 1u);
  const TRACE_SCHEME_WITH_REF& clamped = bad.traceability.schemes[0];
  EXPECT_EQ(clamped.number, limits.TraceabilitySchemes());
  EXPECT_EQ(clamped.scheme.passportLabelFormat, highestFormat);
  EXPECT_EQ(clamped.scheme.logoNumber, limits.LogoCount());
  EXPECT_EQ(clamped.scheme.emulation, 3);
  // 255 stands for no passport label and stays.
  SYSTEM_DATA none;
  // 255 is above the highest label format, just as 200 is, yet must not be cut back: that would
  // turn "no label" into a real format.
  Read(family, "<Schemes><Scheme><PassportLabelFormat Ref=\"255\"/></Scheme></Schemes>",
       [&](auto& context) { sysxml::LoadTraceSchemes(context, none); });
  ASSERT_EQ(none.traceability.schemes.size(), 1u);
  EXPECT_EQ(none.traceability.schemes[0].scheme.passportLabelFormat, 255);
  EXPECT_EQ(std::string(clamped.scheme.name), std::string(20, 'n'));
}

// With a limit of 2 the second scheme is still written and the third is dropped, so the limit
// itself is included.
TEST(SystemXmlTraceabilityTest, SchemesBeyondTheConvertersCountAreLeftOut)
{
  OwnedFamily owned(gen::kP7000);
  owned.converter->Limits().maxTraceabilitySchemes = 2;
  SYSTEM_DATA data;
  data.traceability.schemes = {FullScheme(1, 0), FullScheme(2, 0), FullScheme(3, 0)};
  const std::string body = Written(owned.family, [&](auto& context) { sysxml::WriteTraceSchemes(context, data); });
  EXPECT_NE(body.find("<Scheme Ref=\"2\">"), std::string::npos);
  EXPECT_EQ(body.find("<Scheme Ref=\"3\">"), std::string::npos);
  data.traceability.schemes.clear();
  EXPECT_EQ(Written(owned.family, [&](auto& context) { sysxml::WriteTraceSchemes(context, data); }), "<Schemes/>");
}

TEST(SystemXmlTraceabilityTest, AITablesWriteEveryEntryOnlyWhenThereAreAny)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA data;
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteAITables(context, data); }), "");
  // The second entry has neither text nor number and is written all the same; the carcass tables
  // would skip an unnamed one.
  data.rows.aiEntries = {AI_TABLE_STRUCT{"(01)", 1}, AI_TABLE_STRUCT{"", 0}};
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteAITables(context, data); });
  EXPECT_EQ(body, "<AITables><AITable Ref=\"(01)\" Val=\"1\"/><AITable Ref=\"\" Val=\"0\"/></AITables>");

  SYSTEM_DATA read;
  // Two lists follow each other, and Next() moves on from the first to the second. The second load
  // adds to what the first left, giving 2 + 1 entries.
  Read(family, body + "<AITables><AITable Ref=\"" + std::string(40, 'a') + "\"/></AITables>",
       [&](auto& context) {
         sysxml::LoadAITables(context, read);
         context.Next();
         sysxml::LoadAITables(context, read);
       });
  ASSERT_EQ(read.rows.aiEntries.size(), 3u);
  EXPECT_STREQ(read.rows.aiEntries[0].text, "(01)");
  EXPECT_EQ(read.rows.aiEntries[0].number, 1);
  EXPECT_EQ(std::string(read.rows.aiEntries[2].text), std::string(30, 'a'));
  // An AITable without Val gets the upper bound 9999, not 0.
  EXPECT_EQ(read.rows.aiEntries[2].number, 9999);
}

// Puts something into each of the section's six lists, using values that survive a round trip: the
// reference 'A','4' keeps its second character because it is not below '2'. Passport format 3
// comes back unchanged only while the converter's highest label format is at least 3.
SYSTEM_DATA FullTraceability()
{
  SYSTEM_DATA data;
  data.traceability.schemes = {FullScheme(1, 3)};
  data.traceability.tableNames = {"Origins", "Slaughter"};
  data.carcassOrigins = {Ref(0, ""), Ref(1, "UK")};
  data.carcassTypes = {Ref(0, "Steer")};
  CARCASS_CODE_DATA name{};
  name.reference[0] = 'A';
  name.reference[1] = '4';
  std::strcpy(name.name, "Animal");
  name.flag = 1;
  data.traceability.codeData = {name};
  TRACE_RECORD_WITH_REF record = Record(4, "LOT");
  std::strcpy(record.record.text, "Reared in Wales");
  record.record.scheme = 1;
  data.traceability.records = {record};
  data.rows.aiEntries = {AI_TABLE_STRUCT{"(10)", 10}};
  return data;
}

// Loading depends on no order, but the writer's order is fixed: schemes, table names, tables, data
// names, records, AI tables.
TEST(SystemXmlTraceabilityTest, TheWholeSectionComesBackAsItWasWritten)
{
  XmlSectionFamily family(gen::kP7000);
  const SYSTEM_DATA data = FullTraceability();
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteTraceabilitySection(context, data); });
  EXPECT_EQ(body.find("<TraceabilityFile><!--This file contains Traceability data--><Schemes>"), 0u) << body;
  const std::size_t schemes = body.find("<Schemes>");
  const std::size_t names = body.find("<TableNames>");
  const std::size_t tables = body.find("<Tables>");
  const std::size_t dataNames = body.find("<DataNames>");
  const std::size_t records = body.find("<Records>");
  const std::size_t ai = body.find("<AITables>");
  EXPECT_TRUE(schemes < names && names < tables && tables < dataNames && dataNames < records && records < ai)
    << body;

  SYSTEM_DATA read;
  EXPECT_EQ(Read(family, body + "<Next/>",
                 [&](auto& context) { sysxml::LoadTraceabilitySection(context, read); }),
            "Next");
  // Equal texts can't show what the writer leaves out, so the size of the origins is checked
  // separately below.
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteTraceabilitySection(context, read); }), body);
  // Entry 0 has no name and was not written; it is there again because "UK" with ID 1 makes the
  // list two long.
  EXPECT_EQ(read.carcassOrigins.size(), 2u);
  EXPECT_EQ(read.traceability.tableNames, data.traceability.tableNames);
}

// The lists stand in a different order than the writer's, with a comment first and the schemes and
// data names missing, and each must still reach its own place.
TEST(SystemXmlTraceabilityTest, TheSectionsListsAreReadInAnyOrderPastUnknownOnes)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA read;
  Read(family,
       "<TraceabilityFile><!-- c --><AITables><AITable Ref=\"(17)\" Val=\"17\"/></AITables>"
       "<Unknown><Record PanelNumber=\"1\"/></Unknown>"
       "<TableNames><TableName Ref=\"2\" Description=\"Second\"/></TableNames>"
       "<Records><Record PanelNumber=\"5\"><Scheme Ref=\"2\"/></Record></Records>"
       "<Tables><Table Ref=\"1\"><Record ID=\"3\" Text=\"Abattoir\"/></Table></Tables>"
       "</TraceabilityFile>",
       [&](auto& context) { sysxml::LoadTraceabilitySection(context, read); });
  ASSERT_EQ(read.rows.aiEntries.size(), 1u);
  // Only Ref 2 was given, so position 0 is filled with an empty name.
  EXPECT_EQ(read.traceability.tableNames, (std::vector<std::string>{"", "Second"}));
  // The Record inside the unknown element is no traceability record.
  ASSERT_EQ(read.traceability.records.size(), 1u);
  EXPECT_EQ(read.traceability.records[0].panel, 5);
  EXPECT_EQ(read.traceability.records[0].record.scheme, 2);
  // Table 1 is the list of slaughter references, and ID 3 makes it four entries long.
  ASSERT_EQ(read.slaughterReferences.size(), 4u);
  EXPECT_EQ(read.slaughterReferences[3].name, "Abattoir");
}

} // namespace
