// PLU files through the front door, end to end: a file of every block
// generation walks up to 00400 and back down and loads as it was written;
// damaged files give their error and change nothing; saves that cannot be
// made say why and leave no file.
#include "convert/framework/FileConvert.h"
#include "convert/plu/PluBucketRoads.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/plu/PluTestSupport.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/FixedHeaderClock.h"

#include <QFile>

#include <optional>
#include <set>
#include <string>

namespace {

using namespace tztest;

// Tests here move records through real files: WriteFile saves them with a family, Convert sends
// the file through the facade, and Load or LoadForEditor reads the result back. Comparisons are
// therefore made on what reached the disk, not on objects still in memory. Load picks the
// generation from the file itself, so a test that cares which generation was written checks
// GetFileVersionIndex separately.
class FileConvertPlu : public PluFixture {
protected:
  // A walk compares files written minutes apart under load: one header time.
  const FixedHeaderClock m_clock;

  // The records of a sample file of index: two products, one of them in a
  // department (for generations that keep it through the walk).
  static std::vector<std::unique_ptr<CPLUItem>> Samples(int index)
  {
    // Filled with push_back because a vector of unique_ptr cannot be built from a braced list,
    // whose elements can only be copied.
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(SampleRecord(index, 123456));
    records.push_back(SampleRecord(index, 42, 1));
    // The third record carries a thirteen-digit number in department 138, close to the widest the
    // 19-digit number field takes. A sample file thus holds two records before k00004 and three
    // from there on, which is why the editor test expects 3 for 00400.
    if (index >= gen::k00004)
      records.push_back(SampleRecord(index, plu::MakePLUNumber(138, 9999999999999ULL), 2));
    return records;
  }

  // Takes the records by value and moves them into the family, so the caller keeps none of them.
  // The path is returned even when the save fails: a fatal ASSERT needs a function returning void,
  // so the failure is only recorded and a later step stumbles over the absent file.
  std::string WriteFile(const std::string& name, int index, std::vector<std::unique_ptr<CPLUItem>> records)
  {
    CPLU_00001& plu = Plu(index);
    for (auto& record : records)
      Put(plu, std::move(record));
    EXPECT_EQ(plu.OpenFileToSaveTo(Path(name.c_str()).c_str(), nullptr, 0), 1);
    return Path(name.c_str());
  }

  // Converts in to a new file of target; false when the facade failed.
  static bool Convert(const std::string& in, const std::string& out, int target, int* error = nullptr)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int result = facade.Create(0, "P");
    // Read while the facade still exists, and on success as well as on failure. A caller that
    // passes error has to look at the returned bool to know which of the two it got.
    if (error)
      *error = facade.GetLastError();
    return result == 1;
  }

  // The editor's bucket of a file loaded in its own generation.
  static PLUBucket LoadForEditor(const std::string& path)
  {
    CFileConvert facade(path, true);
    facade.SuppressDialogs(1);
    PLUBucket editor;
    // Non-fatal because the function returns a value: after a failed Create the fill is still
    // tried, and the caller gets whatever the bucket holds. Callers therefore check the size or
    // emptiness of the result themselves.
    EXPECT_EQ(facade.Create("P"), 1) << path;
    EXPECT_EQ(FillPLUEditBucket(facade, editor), 1);
    return editor;
  }

  // The records of a file loaded in its own generation.
  PLUBucket Load(const std::string& path)
  {
    const int index = GetFileVersionIndex(path, "P", nullptr, nullptr);
    // Replaces the converter of the previous Load and destroys it. Nothing may point into an
    // earlier loader's bucket at this point, which is why the records are handed out as copies.
    m_loader = CreateConverter(index);
    m_loader->Initialise(index, 0, 0, 0, CConv_00001::kAllDataKinds);
    EXPECT_EQ(LoadInto(*m_loader, path, 0), CDCUFile::kDiskDone);
    PLUBucket copy;
    // Copies record by record, since the map holds unique_ptr and cannot be copied as a whole. The
    // walk test relies on this: it keeps original, top and back side by side although three calls
    // of Load have used the same member.
    for (const auto& [number, record] :
         *dynamic_cast<CPLU_00001*>(m_loader->GetPLUBaseClass())->GetPLUBucket())
      copy[number] = std::make_unique<CPLUItem>(*record);
    return copy;
  }

  // Owns the bucket that the latest Load read, until the next call or the end of the test.
  std::unique_ptr<CConv_00001> m_loader;
};

} // namespace

// For every start the file is converted up, the result is converted down, and the outcome is
// compared with the input twice: record by record, then byte by byte. The second comparison covers
// the header too, so it depends on the fixed header time of the fixture.
TEST_F(FileConvertPlu, EveryGenerationWalksUpTo00400AndBackDown)
{
  // k00400 is missing from the list because it is the target of the way up. A new block generation
  // below it belongs in this list.
  for (const int start : {gen::k00001Last, gen::k00002, gen::k00003, gen::k00004, gen::k00005, gen::k00006,
                          gen::k00300, gen::k00310, gen::k00320, gen::k00330, gen::k00340, gen::k00350}) {
    SCOPED_TRACE(start);
    const std::string name = "start" + std::to_string(start);
    const std::string in = WriteFile(name, start, Samples(start));
    const PLUBucket original = Load(in);
    // Without this an input that loads empty would let the size checks and the record loop pass
    // without comparing anything.
    ASSERT_FALSE(original.empty());

    const std::string up = Path((name + ".up").c_str());
    ASSERT_TRUE(Convert(in, up, gen::k00400));
    ASSERT_EQ(GetFileVersionIndex(up, "P", nullptr, nullptr), gen::k00400);
    const PLUBucket top = Load(up);
    ASSERT_EQ(top.size(), original.size());
    EXPECT_EQ(top.at(123456)->values.StandardPrice, -1250);
    // A file up to k00001Last has its text at index 0, and the walk up puts it at index 1. From
    // k00002 on the text keeps its index, so 1 is compared with 1.
    EXPECT_EQ(top.at(123456)->Text(1), original.at(123456)->Text(start <= gen::k00001Last ? 0 : 1));

    const std::string down = Path((name + ".down").c_str());
    // The input is the converted file, not the original, so a value lost on the way up cannot be
    // restored here and shows in the comparison below.
    ASSERT_TRUE(Convert(up, down, start));
    ASSERT_EQ(GetFileVersionIndex(down, "P", nullptr, nullptr), start);
    const PLUBucket back = Load(down);
    ASSERT_EQ(back.size(), original.size());
    for (const auto& [number, record] : original)
      EXPECT_TRUE(SameRecord(*back.at(number), *record)) << number;
    // The same records give the same file.
    EXPECT_EQ(ReadAll(down), ReadAll(in));
  }
}

TEST_F(FileConvertPlu, TheEditorGetsTheRecordsOfAFile)
{
  const std::string in = WriteFile("in", gen::k00400, Samples(gen::k00400));
  PLUBucket editor = LoadForEditor(in);
  ASSERT_EQ(editor.size(), 3u);
  // The editor's records carry a generation of their own rather than that of the file, so saving
  // them again is a conversion too, even when the target is the generation they came from.
  EXPECT_EQ(editor.at(42)->Generation(), plu::kEditorGeneration);
  EXPECT_EQ(editor.at(42)->Text(4), "Ingredients: apples");
  editor.at(42)->SetText(1, "Edited");

  // This facade has a target but takes its records from the filler passed to SaveBucketToFile, so
  // the edited bucket is the source and the file loaded above plays no part.
  CFileConvert facade(std::string(), Path("saved"), gen::k00400, 0, 'N');
  facade.SuppressDialogs(1);
  ASSERT_EQ(facade.SaveBucketToFile('P', gen::k00400, 0, PLUBucketFiller(editor)), 1) << facade.GetLastError();
  EXPECT_EQ(Load(Path("saved")).at(42)->Text(1), "Edited");
}

TEST_F(FileConvertPlu, DamagedFilesGiveTheirErrorAndChangeNothing)
{
  // The undamaged bytes are the base for the first two cases. Every input is of k00002 and is
  // converted one generation up, to k00003, so the reader of 00002 is the one that has to refuse
  // it.
  const std::string good = ReadAll(WriteFile("good", gen::k00002, Samples(gen::k00002)));
  std::string badCheck = good;
  // XOR with a mask that is not zero changes the byte whatever its value was, so this case cannot
  // turn into the good file by chance.
  badCheck.back() = static_cast<char>(badCheck.back() ^ 0x5A);

  // Files made block by block: an unknown block, a record one field too
  // long, a text piece longer than a block carries, a cut nutrition block.
  const auto made = [this](const char* name, const std::function<void(TestCodec&)>& write) {
    TestCodec codec;
    // Header and version name are those of a regular 00002 file. The file is recognised as such,
    // and the refusal comes from the blocks that the writer callback sends.
    codec.SetHeaderParams('P', 0, gen::k00002);
    codec.SetVerName(GetAVersionLong(gen::k00002));
    codec.writer = write;
    CFile file(Path(name), CFile::modeCreate | CFile::modeWrite);
    codec.SetOutputFile(file, nullptr, 0);
    EXPECT_EQ(codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
    // Closed before ReadAll opens the same path, so that all bytes written are on the disk.
    file.Close();
    return ReadAll(Path(name));
  };
  // Sends a record block for number 7: 19 digits and 125 zeros make 144 characters, the record
  // length of k00002. The extra "001" makes 147, the length of a k00003 record, which a 00002 file
  // must not contain.
  const auto record = [](TestCodec& c, const std::string& extra = {}) {
    c.OpenBlock('8');
    const std::string fields = UDigits(7, 19) + std::string(125, '0') + extra;
    c.SendMemBlock(reinterpret_cast<const BYTE*>(fields.data()), static_cast<BYTE>(fields.size()));
  };
  const std::string unknown = made("unknown", [&](TestCodec& c) {
    record(c);
    c.OpenBlock('Z');
    c.SendBinaryToAscii(1, 3);
  });
  const std::string longRecord = made("long", [&](TestCodec& c) { record(c, "001"); });
  // The text block starts with the number in 19 digits and the text index in 3. The 501 characters
  // after that are one more than the 500 a writer puts into one piece.
  const std::string longText = made("longtext", [&](TestCodec& c) {
    record(c);
    c.OpenBlock('0');
    c.SendBinaryToAsciiLongLong(7, 19);
    c.SendBinaryToAscii(2, 3);
    c.SendString(std::string(501, 'x').c_str());
  });
  // Index 0 announces nutrition. One field of 3 characters follows, where the 00002 nutrition
  // layout has 138.
  const std::string cutNutrition = made("cutnutrition", [&](TestCodec& c) {
    record(c);
    c.OpenBlock('0');
    c.SendBinaryToAsciiLongLong(7, 19);
    c.SendBinaryToAscii(0, 3);
    c.SendBinaryToAscii(1, 3);
  });

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
    {"truncated", good.substr(0, good.size() - 30)}, {"wrong check byte", badCheck}, {"unknown block", unknown},
    {"record too long", longRecord},                  {"text too long", longText},   {"cut nutrition", cutNutrition},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(Path(c.name), c.bytes);
    const std::string out = Path((std::string(c.name) + ".out").c_str());
    int error = 0;
    EXPECT_FALSE(Convert(Path(c.name), out, gen::k00003, &error));
    EXPECT_EQ(error, -1);
    // Input and output are both looked at: the damaged file must keep its bytes, and the failed
    // conversion must not leave a started output behind.
    EXPECT_EQ(ReadAll(Path(c.name)), c.bytes);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
  }
}

TEST_F(FileConvertPlu, SavesThatCannotBeMadeSayWhichRecordAndLeaveNoFile)
{
  // The text is a std::string built with an explicit length, 7 for "Cheese" plus the byte 0x03 and
  // 4 for "Ham" plus 0x17, so the control byte is counted as part of it.
  struct Case {
    const char* name;
    ULONGLONG number;
    std::string text;
  };
  // In the first two cases the text is at fault, in the third the number: it needs 20 digits and
  // the block field has 19. Department 138, used by the samples, still fits.
  const Case cases[] = {
    {"framing byte", 55, std::string("Cheese\x03", 7)},
    {"end of block in a text", 56, std::string("Ham\x17", 4)},
    {"department of 20 digits", plu::MakePLUNumber(139, 1), "Fine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPLU_00001& plu = Plu(gen::k00002);
    // A good record with a lower number goes first. The save has already passed it when it meets
    // the bad one, so the reported number must be c.number and not 1, and a started file has to be
    // removed.
    Put(plu, SampleRecord(gen::k00002, 1));
    auto record = SampleRecord(gen::k00002, c.number);
    record->SetText(1, c.text);
    Put(plu, std::move(record));
    // Counted before the save, because the prompt collects calls over all cases; the failing save
    // must add exactly one.
    const std::size_t calls = m_prompt.Calls().size();
    EXPECT_EQ(plu.OpenFileToSaveTo(Path(c.name).c_str(), nullptr, 0), 0);
    EXPECT_EQ(plu.FailedRecordOnSave(), c.number);
    ASSERT_EQ(m_prompt.Calls().size(), calls + 1);
    EXPECT_NE(m_prompt.Calls().back().text.find("PLU " + std::to_string(c.number)), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path(c.name))));
    // The codec is ready for the next save.
    plu.GetPLUBucket()->erase(c.number);
    EXPECT_EQ(plu.OpenFileToSaveTo(Path(c.name).c_str(), nullptr, 0), 1);
  }
  // A folder that does not exist: nothing written, and the save says so.
  CPLU_00001& plu = Plu(gen::k00002);
  Put(plu, SampleRecord(gen::k00002, 1));
  EXPECT_EQ(plu.OpenFileToSaveTo(Path("missing/folder/plu.dat").c_str(), nullptr, 0), 0);
}

// A file without records: written and converted where the generation keeps
// its records in a database or XML file; a block file holds at least one,
// which the error says in words, leaving no file. A block file that ends
// with its header is such a file as another writer leaves it: it loads empty.
TEST_F(FileConvertPlu, AnEmptyFileIsWrittenWhereItsGenerationHoldsOneAndRefusedInWordsElsewhere)
{
  const std::string empty = Path("empty.plu");
  {
    const PLUBucket none;
    CFileConvert writer(std::string(), empty, gen::kP7700, 0, 'N');
    writer.SuppressDialogs(1);
    // The writer lives in its own block, so it is destroyed before the conversions below open the
    // file it wrote.
    ASSERT_EQ(writer.SaveBucketToFile('P', gen::kP7700, 0, PLUBucketFiller(none)), 1);
  }
  for (const int target : {gen::kP4000, gen::k00400, gen::k00330}) {
    SCOPED_TRACE(target);
    const std::string out = Path(("to" + std::to_string(target)).c_str());
    CFileConvert facade(empty, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    // Generation indices rise with the generation, so one comparison separates the block files up
    // to 00400 from the later ones. Of the three targets only kP4000 is to succeed.
    const bool blockFile = target <= gen::k00400;
    EXPECT_EQ(facade.Create(0, "P") == 1, !blockFile);
    EXPECT_EQ(QFile::exists(QString::fromStdString(out)), !blockFile);
    if (!blockFile) {
      EXPECT_TRUE(LoadForEditor(out).empty());
      continue;
    }
    EXPECT_EQ(facade.GetErrorToShow(), DCUERR_EMPTY_NOT_IN_TARGET);
    std::string message;
    // With a string passed in, the message is returned as text and can be compared word for word,
    // including the version name taken from the target.
    facade.DisplayLastError(&message);
    EXPECT_EQ(message, std::string("An empty PLU data file cannot be written as a ") +
                         GetAVersionShort(target, VERTYPE_VERSION) +
                         " file: a file of that version holds at least one record.");
  }

  const std::string full = WriteFile("full.plu", gen::k00400, Samples(gen::k00400));
  QFile file(QString::fromStdString(full));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  struct Cut {
    const char* name;
    qsizetype length;
    bool loads;
  };
  // The first byte 0x02 is where the blocks begin, so its position is the length of the header.
  // Cutting there keeps the whole header; cutting one byte earlier loses its last byte, and the
  // file must be refused.
  const qsizetype header = bytes.indexOf('\x02');
  const Cut cuts[] = {{"after the header", header, true}, {"inside the header", header - 1, false}};
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    QFile part(QString::fromStdString(Path("part.plu")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
    part.write(bytes.left(cut.length));
    part.close();
    CFileConvert facade(Path("part.plu"), true);
    EXPECT_EQ(facade.Create("P") == 1, cut.loads);
    if (cut.loads) {
      EXPECT_TRUE(LoadForEditor(Path("part.plu")).empty());
    }
  }
}

TEST_F(FileConvertPlu, RecordsAreWrittenInAscendingNumberAndTheLastOfANumberWins)
{
  CPLU_00001& plu = Plu(gen::k00002);
  // Deliberately out of order. The number in department 2 is inserted third but sorts last, behind
  // 30. The braces give the literals the type of MakePLUNumber's result, as the list needs one
  // common type.
  for (const ULONGLONG number : {ULONGLONG{30}, ULONGLONG{10}, plu::MakePLUNumber(2, 5), ULONGLONG{20}})
    Put(plu, SampleRecord(gen::k00002, number));
  ASSERT_EQ(plu.OpenFileToSaveTo(Path("a").c_str(), nullptr, 0), 1);
  std::vector<ULONGLONG> order;
  // A block reads as its type, a colon and its content, so the number of a record is the 19
  // characters from position 2. Blocks of other types are skipped.
  for (const std::string& block : BlocksOf(Path("a")))
    if (block[0] == '8')
      order.push_back(std::stoull(block.substr(2, 19)));
  EXPECT_EQ(order, (std::vector<ULONGLONG>{10, 20, 30, plu::MakePLUNumber(2, 5)}));
  ASSERT_EQ(plu.OpenFileToSaveTo(Path("b").c_str(), nullptr, 0), 1);
  EXPECT_EQ(ReadAll(Path("a")), ReadAll(Path("b")));

  // A file with number 10 twice, and a text for a number without a record
  // before its record: the second 10 wins, the early text is lost.
  TestCodec codec;
  codec.SetHeaderParams('P', 0, gen::k00002);
  codec.SetVerName(GetAVersionLong(gen::k00002));
  const std::string text = "0:" + UDigits(10, 19) + "002";
  codec.writer = [&](TestCodec& c) {
    // Record for number 10 in 144 characters: 19 for the number, 13 zeros for the fields ahead of
    // the price, 11 for the price, 101 zeros for the rest. Only the price differs between the two
    // calls.
    const auto record = [&c](long price) {
      c.OpenBlock('8');
      const std::string fields = UDigits(10, 19) + std::string(13, '0') + Digits(price, 11) + std::string(101, '0');
      c.SendMemBlock(reinterpret_cast<const BYTE*>(fields.data()), static_cast<BYTE>(fields.size()));
    };
    c.OpenBlock('0');
    c.SendBinaryToAsciiLongLong(11, 19);
    c.SendBinaryToAscii(2, 3);
    c.SendString("early");
    record(100);
    c.OpenBlock('0');
    c.SendBinaryToAsciiLongLong(10, 19);
    c.SendBinaryToAscii(2, 3);
    c.SendString("first");
    record(200);
  };
  CFile file(Path("twice"), CFile::modeCreate | CFile::modeWrite);
  codec.SetOutputFile(file, nullptr, 0);
  ASSERT_EQ(codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
  file.Close();
  const PLUBucket read = Load(Path("twice"));
  // Number 11 has a text but no record, and no record is made for it. The second record of 10
  // replaces the first as a whole, so the text "first" goes with it and Text(1), index 002 in the
  // file, is empty.
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read.at(10)->values.StandardPrice, 200);
  EXPECT_EQ(read.at(10)->Text(1), "");
}

namespace {

// Gives a null pointer when the slot is empty or holds a family of another class, so callers test
// the result before using it.
const CPLU_00001* PluOf(const CFileConvert& facade)
{
  return dynamic_cast<const CPLU_00001*>(facade.GetFamily(FamilySlot::PLU));
}

} // namespace

TEST_F(FileConvertPlu, FilesOfTheOlderLinesImportIntoEveryBlockGeneration)
{
  // Starts at a value other than the expected one, so the 4 below must have come from the call.
  int scaleType = -1;
  ASSERT_EQ(GetFileVersionIndex(PluFixturePath("jr8845_plu.dat"), "P", nullptr, &scaleType), kOlderModelVersionIndex);
  EXPECT_EQ(scaleType, 4);
  const ULONGLONG apples = plu::MakePLUNumber(2, 123);
  for (const int target : {gen::k00001Last, gen::k00002, gen::k00006, gen::k00320, gen::k00400}) {
    SCOPED_TRACE(target);
    const std::string out = Path(("jr8845." + std::to_string(target)).c_str());
    CFileConvert facade(PluFixturePath("jr8845_plu.dat"), out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    ASSERT_EQ(facade.Create(0, "P"), 1) << facade.GetLastError();
    ASSERT_EQ(GetFileVersionIndex(out, "P", nullptr, nullptr), target);
    const PLUBucket read = Load(out);
    ASSERT_EQ(read.size(), 2u);
    const CPLUItem& record = *read.at(apples);
    EXPECT_EQ(record.values.StandardPrice, 199);
    EXPECT_EQ(record.values.Dates[1].Offset, 123);
    // For the 00001 target only the common fields and the record code are compared; the checks
    // after this use texts and fields at their places in later generations.
    if (target <= gen::k00001Last) {
      EXPECT_EQ(record.values.RecordCode, 4);
      continue;
    }
    EXPECT_EQ(record.Text(0), "Apples");
    EXPECT_EQ(record.Text(1), "abApples Cox");
    EXPECT_EQ(record.values.GroupNumber, 5);
    const CPLUItem& bread = *read.at(4567);
    EXPECT_EQ(bread.values.StandardPrice, -150);
    EXPECT_EQ(bread.values.Status, 2);
    if (target >= gen::k00006) {
      EXPECT_EQ(bread.values.PriceMultiple, 3);
    }
    // At 00400 the nutrition is a flexible panel that the record marks through NutriPanel; below
    // it the values are in the fixed nutrition structure. The same source is therefore checked in
    // two places.
    if (target >= gen::k00400) {
      EXPECT_EQ(record.values.NutriPanel, 1);
    } else {
      EXPECT_EQ(record.Nutri().Values[1], 250);
    }
  }

  // JR5573: the text before each record is its long text.
  const std::string out = Path("jr5573");
  CFileConvert facade(PluFixturePath("jr5573_plu.dat"), out, gen::k00006, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  ASSERT_EQ(facade.Create(0, "P"), 1) << facade.GetLastError();
  ASSERT_NE(PluOf(facade), nullptr);
  const PLUBucket read = Load(out);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.at(42)->Text(1), "Golden Delicious apples");
  EXPECT_EQ(read.at(42)->values.Dates[0].Offset, 44);
  EXPECT_EQ(read.at(42)->values.PriceMultiple, 1);
  EXPECT_EQ(read.at(43)->Text(0), "Plain loaf");
}
