// PLU database files through the front door: a file of every database
// generation walks up to P6400, back down to its own generation and on down
// to 00400; the fields both ends keep read back equal. The editor takes the
// records of a database file and saves them back into one. Files of the older
// lines import into the database generations.
#include "convert/framework/FileConvert.h"
#include "convert/plu/PluBucketRoads.h"
#include "convert/plu/PluJRImport.h"
#include "core/barcode/BarcodeFormats.h"
#include "tests/convert/plu/PluDatabaseTestSupport.h"

#include <string>

namespace {

using namespace tztest;

// Convert runs a whole conversion through the front door, and RowsOf takes the raw row bytes, so
// the tests can compare records field by field and files byte by byte. Neither asserts the outcome
// itself; the calling test decides whether to go on.
class PluDatabaseWalk : public PluDatabaseFixture {
protected:
  // Create gives 1 for success; any other result turns into false. The last error is fetched while
  // the facade still exists, because it is gone once the function returns.
  static bool Convert(const std::string& in, const std::string& out, int target, int* error = nullptr)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int result = facade.Create(0, "P");
    if (error)
      *error = facade.GetLastError();
    return result == 1;
  }

  // The Data of every row of a file.
  static std::vector<std::vector<BYTE>> RowsOf(const std::string& path)
  {
    // Version, byte order and the source and destination ids of a row are left out, so files of
    // two generations compare equal when their record bytes agree.
    std::vector<std::vector<BYTE>> rows;
    for (const PluRow& row : ReadPluFile(path).rows)
      rows.push_back(row.data);
    return rows;
  }
};

} // namespace

TEST_F(PluDatabaseWalk, EveryGenerationWalksUpToP6400BackAndDownTo00400)
{
  for (const int start : {gen::kP4000, gen::kP4100, gen::kP5000, gen::kP5200, gen::kP5300, gen::kP6000, gen::kP6100,
                          gen::kP6200}) {
    SCOPED_TRACE(start);
    const std::string name = "start" + std::to_string(start);
    const std::string in = SaveRecords(start, (name + ".mdb").c_str(), Samples(start));
    // The file is read back before the walk and serves as the yardstick, so a change made by the
    // first save is not taken for a loss in the conversions.
    const PLUBucket original = LoadAny(in);
    ASSERT_EQ(original.size(), 3u);

    const std::string up = Path((name + ".up").c_str());
    ASSERT_TRUE(Convert(in, up, gen::kP6400));
    ASSERT_EQ(GetFileVersionIndex(up, "P", nullptr, nullptr), gen::kP6400);
    const PLUBucket top = LoadAny(up);
    ASSERT_EQ(top.size(), original.size());
    // Two generations meet here, so the comparison covers the fields both keep; after the return
    // to the starting generation below, whole records must match.
    for (const auto& [number, record] : original)
      EXPECT_TRUE(SameFileFields(*top.at(number), *record)) << number << " at P6400";

    const std::string back = Path((name + ".back").c_str());
    ASSERT_TRUE(Convert(up, back, start));
    ASSERT_EQ(GetFileVersionIndex(back, "P", nullptr, nullptr), start);
    const PLUBucket returned = LoadAny(back);
    ASSERT_EQ(returned.size(), original.size());
    for (const auto& [number, record] : original)
      EXPECT_TRUE(SameRecord(*returned.at(number), *record)) << number;
    // The same records give the same rows.
    EXPECT_EQ(RowsOf(back), RowsOf(in));

    // The way down starts again from the first file and not from the one that came back from
    // P6400, so it shows the direct descent of the starting generation.
    const std::string bottom = Path((name + ".00400").c_str());
    ASSERT_TRUE(Convert(in, bottom, gen::k00400));
    ASSERT_EQ(GetFileVersionIndex(bottom, "P", nullptr, nullptr), gen::k00400);
    const PLUBucket lowest = LoadAny(bottom);
    ASSERT_EQ(lowest.size(), original.size());
    for (const auto& [number, record] : original)
      EXPECT_TRUE(SameFileFields(*lowest.at(number), *record)) << number << " at 00400";
  }
}

TEST_F(PluDatabaseWalk, A00400FileComesUpIntoTheDatabaseGenerations)
{
  CPLU_00001& plu = Plu(gen::k00400);
  for (auto& record : Samples(gen::k00400))
    Put(plu, std::move(record));
  const std::string in = Path("plu.dat");
  ASSERT_EQ(plu.OpenFileToSaveTo(in.c_str(), nullptr, 0), 1);
  const PLUBucket original = LoadAny(in);
  for (const int target : {gen::kP4000, gen::kP5200}) {
    SCOPED_TRACE(target);
    const std::string out = Path(("plu." + std::to_string(target)).c_str());
    ASSERT_TRUE(Convert(in, out, target));
    const PLUBucket read = LoadAny(out);
    ASSERT_EQ(read.size(), original.size());
    for (const auto& [number, record] : original)
      EXPECT_TRUE(SameFileFields(*read.at(number), *record)) << number;
  }
}

TEST_F(PluDatabaseWalk, TheEditorTakesAndGivesTheRecordsOfADatabaseFile)
{
  struct Case {
    int index;
    BYTE keyboard;
  };
  for (const Case c : {Case{gen::kP4000, 0x5A}, Case{gen::kP5000, 0}, Case{gen::kP5200, 0x5A}}) {
    SCOPED_TRACE(c.index);
    auto sample = SampleDatabaseRecord(c.index, 42);
    sample->values.Keyboard = c.keyboard;
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(std::move(sample));
    const std::string in = SaveRecords(c.index, "editor.mdb", std::move(records));

    // This form of the facade has no target: it loads the file in its own generation, and
    // FillPLUEditBucket then turns the records into the editor's.
    CFileConvert loader(in, true);
    loader.SuppressDialogs(1);
    ASSERT_EQ(loader.Create("P"), 1);
    PLUBucket editor;
    ASSERT_EQ(FillPLUEditBucket(loader, editor), 1);
    ASSERT_EQ(editor.size(), 1u);
    CPLUItem& edited = *editor.at(42);
    EXPECT_EQ(edited.Generation(), plu::kEditorGeneration);
    EXPECT_EQ(edited.values.InfoLabel, 7);
    EXPECT_EQ(edited.values.Keyboard, c.keyboard);
    EXPECT_EQ(edited.values.TradingMode, 1);
    EXPECT_EQ(edited.Text(4), "Ingredients: apples");
    edited.SetText(1, "Edited");
    edited.values.TradingMode = 4;

    // The input path is empty because the records come from the editor's bucket through
    // PLUBucketFiller; the target generation goes both to the facade and to the save call.
    CFileConvert saver(std::string(), Path("saved.mdb"), c.index, 0, 'N');
    saver.SuppressDialogs(1);
    ASSERT_EQ(saver.SaveBucketToFile('P', c.index, 0, PLUBucketFiller(editor)), 1) << saver.GetLastError();
    const PLUBucket saved = LoadAny(Path("saved.mdb"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.at(42)->Text(1), "Edited");
    EXPECT_EQ(saved.at(42)->values.Status, 1);
    // From P5200 on the file carries the trading mode itself. A P4000 or P5000 file reads it back
    // as 0, and the edit to 4 shows there as status 1 alone, the pairing ProductTypeToStatus also
    // gives.
    EXPECT_EQ(saved.at(42)->values.TradingMode, c.index >= gen::kP5200 ? 4 : 0);
    EXPECT_EQ(saved.at(42)->values.InfoLabel, 7);
  }
}

TEST_F(PluDatabaseWalk, FilesOfTheOlderLinesImportIntoTheDatabaseGenerations)
{
  // The JR8845 import takes the barcode format from this setting, so it is written before the
  // first conversion and the test does not depend on what an earlier one left.
  SaveMachineBarcodeRefToRegistry(1);
  // Department and number share one key: the bucket holds PLU 123 of department 2 under the value
  // made here, not under 123.
  const ULONGLONG apples = plu::MakePLUNumber(2, 123);
  for (const int target : {gen::kP4000, gen::kP5000, gen::kP6000}) {
    SCOPED_TRACE(target);
    const std::string out = Path(("jr8845." + std::to_string(target)).c_str());
    CFileConvert facade(PluFixturePath("jr8845_plu.dat"), out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    ASSERT_EQ(facade.Create(0, "P"), 1) << facade.GetLastError();
    ASSERT_EQ(GetFileVersionIndex(out, "P", nullptr, nullptr), target);
    const PLUBucket read = LoadAny(out);
    ASSERT_EQ(read.size(), 2u);
    const CPLUItem& record = *read.at(apples);
    EXPECT_EQ(record.values.StandardPrice, 199);
    EXPECT_EQ(record.Text(1), "abApples Cox");
    EXPECT_EQ(record.values.NutriPanel, 1);
    // The import gives a P4000 record scheme 0 and the two later targets scheme 1.
    EXPECT_EQ(record.values.Scheme, target >= gen::kP5000 ? 1 : 0);
    EXPECT_EQ(read.at(4567)->values.Status, 2);
  }

  const std::string out = Path("jr5573");
  CFileConvert facade(PluFixturePath("jr5573_plu.dat"), out, gen::kP5200, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  ASSERT_EQ(facade.Create(0, "P"), 1) << facade.GetLastError();
  const PLUBucket read = LoadAny(out);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.at(42)->Text(1), "Golden Delicious apples");
  EXPECT_EQ(read.at(43)->Text(0), "Plain loaf");
}

TEST_F(PluDatabaseWalk, JR8845RecordsTakeTheMachinesFormatAndTenthsOfWeights)
{
  SaveMachineBarcodeRefToRegistry(4);
  // PLU 123 of department 2, weighed with a promotion (flags 384), trip
  // weight 360, barcode format 0, article 0000000123456, price 199.
  std::string block(112, '0');
  // Replaces as many characters as it is given, so the block stays 112 long and the later
  // positions do not shift.
  const auto put = [&](std::size_t at, const std::string& digits) { block.replace(at, digits.size(), digits); };
  // One digit of department and six of number: 2 and 000123.
  put(0, "2000123");
  put(7, "3");
  put(12, "3");
  put(17, "0000000123456");
  put(30, "000199");
  put(48, "0000360");
  // The flags fill the last four characters, 108 to 111; that is why a length of 100 further down
  // leaves the block without them.
  put(108, "0384");
  struct Case {
    int index;
    DWORD weightUnits;
    DWORD trigger;
  };
  // The trip weight of 360 must come out as 90, a quarter of it, in P4000 and P5000, and as 900 in
  // P5200, whose trigger counts in units ten times as fine.
  for (const Case c : {Case{gen::kP4000, gensteps::kWeightDecimalPounds, 90}, Case{gen::kP5000, 0, 90},
                       Case{gen::kP5200, gensteps::kWeightDecimalPounds, 900}}) {
    SCOPED_TRACE(c.index);
    CPLU_00001& plu = Plu(c.index);
    // The case's weight units reach the converter before the record does, so that the trigger is
    // worked out with them.
    m_converter->Initialise(c.index, c.weightUnits, 0, 0, CConv_00001::kAllDataKinds);
    ASSERT_TRUE(plu.ConvertJR8845PLURecord(reinterpret_cast<const BYTE*>(block.data()), block.size(), 0));
    const CPLUItem& record = *plu.GetPLUBucket()->at(plu::MakePLUNumber(2, 123));
    EXPECT_EQ(record.Generation(), c.index);
    EXPECT_EQ(record.values.StandardPrice, 199);
    EXPECT_EQ(record.values.Status, 0);
    EXPECT_EQ(record.values.BarcodeFormat, 4);
    EXPECT_EQ(record.values.BarcodeNumber, plu::JR8845ArticleNumberToVeldra("0000000123456", 4, false));
    EXPECT_EQ(record.values.PromotionType, 1);
    EXPECT_EQ(record.values.PromotionTrigger1, c.trigger);
    // Too short for its flags: nothing is kept.
    EXPECT_FALSE(plu.ConvertJR8845PLURecord(reinterpret_cast<const BYTE*>(block.data()), 100, 0));
    EXPECT_EQ(plu.GetPLUBucket()->size(), 1u);
  }
}

TEST_F(PluDatabaseWalk, ReservedRecordBytesRewriteByteForByte)
{
  // The bytes of the record area the generation calls reserved: 63 to 67 of
  // P4000 and P4100 (byte 65 the editor's barcode format byte), 66 to 69 of
  // P5000. A load and save, and a move that keeps the record, carry them.
  struct Case {
    int generation;
    // Counted from the start of the record area, which begins 62 bytes into the row image.
    std::size_t first;
    std::vector<BYTE> reserved;
    int sameRecord; // a generation of the same record: there and back
  };
  const Case cases[] = {
    {gen::kP4000, 63, {1, 2, 3, 4, 5}, gen::kP4100},
    {gen::kP4100, 63, {1, 2, 3, 4, 5}, gen::kP4000},
    {gen::kP5000, 66, {1, 2, 3, 4}, 0},
  };
  for (const Case& c : cases) {
    for (const char order : {'N', 'H'}) {
      SCOPED_TRACE(testing::Message() << c.generation << order);
      std::vector<BYTE> data = plu::MakeRowImage(*SampleDatabaseRecord(c.generation, 123456), c.generation, order);
      // The bytes are laid over the finished image, as they stand in both byte orders. 62 + 63 is
      // row byte 125, so P4000 and P4100 change 125 to 129, and P5000 changes 128 to 131.
      std::copy(c.reserved.begin(), c.reserved.end(), data.begin() + 62 + static_cast<std::ptrdiff_t>(c.first));
      PluRow row;
      row.cvn = static_cast<short>(plu::RecordVersionOf(c.generation));
      row.endian = std::string(1, order);
      row.srcId = 100;
      row.destId = 255;
      row.dataSize = static_cast<LONG>(data.size());
      row.data = data;
      const std::string name = std::to_string(c.generation) + order;
      const std::string in = Path((name + ".mdb").c_str());
      WritePluFile(in, c.generation, {row});

      CPLU_00001& plu = Plu(c.generation);
      // The save must use the byte order the file was built in; with the other one the rows would
      // differ though the records agree.
      m_converter->SetOutputParamsAll(order, nullptr, 0);
      // Loading reports success as 0, saving as 1.
      ASSERT_EQ(m_converter->OpenFileToLoadFrom(in.c_str(), 'P', nullptr, 1), 0);
      const std::string saved = Path((name + ".saved").c_str());
      ASSERT_EQ(plu.OpenFileToSaveTo(saved.c_str(), nullptr, 0), 1);
      EXPECT_EQ(RowsOf(saved), RowsOf(in));

      // The front door writes the scales' order.
      if (c.sameRecord != 0 && order == 'N') {
        const std::string there = Path((name + ".there").c_str());
        ASSERT_TRUE(Convert(in, there, c.sameRecord));
        EXPECT_EQ(RowsOf(there), RowsOf(in));
        const std::string back = Path((name + ".back").c_str());
        ASSERT_TRUE(Convert(there, back, c.generation));
        EXPECT_EQ(RowsOf(back), RowsOf(in));
      }
    }
  }
}

TEST_F(PluDatabaseWalk, TheEditorTakesP4000sReservedBytesAsItsOwnFields)
{
  // Bytes 63 to 67 as they stand in either order: the information label,
  // the scheme, the barcode format byte and the keyboard's low bytes.
  auto sample = SampleDatabaseRecord(gen::kP4000, 42);
  // Differs from the 9 put into byte 65 below, so the test can tell which of the two bytes the
  // editor believes.
  sample->values.BarcodeFormat = 3;
  std::vector<BYTE> data = plu::MakeRowImage(*sample, gen::kP4000, 'N');
  const std::vector<BYTE> reserved = {1, 2, 9, 4, 5};
  std::copy(reserved.begin(), reserved.end(), data.begin() + 62 + 63);
  PluRow row;
  row.cvn = 4000;
  row.endian = "N";
  row.dataSize = static_cast<LONG>(data.size());
  row.data = data;
  const std::string in = Path("editor.mdb");
  WritePluFile(in, gen::kP4000, {row});

  CFileConvert loader(in, true);
  loader.SuppressDialogs(1);
  ASSERT_EQ(loader.Create("P"), 1);
  PLUBucket editor;
  ASSERT_EQ(FillPLUEditBucket(loader, editor), 1);
  ASSERT_EQ(editor.size(), 1u);
  const PLU_VALUES& edited = editor.at(42)->values;
  EXPECT_EQ(edited.InfoLabel, 1);
  EXPECT_EQ(edited.Scheme, 2);
  EXPECT_EQ(edited.BarcodeFormat, 3) << "the format of byte 44";
  // Low byte first: 4 + 5 * 256 = 0x0504.
  EXPECT_EQ(edited.Keyboard, 0x0504u);

  // Back from the editor, byte 65 is the editor's barcode format byte.
  CFileConvert saver(std::string(), Path("saved.mdb"), gen::kP4000, 0, 'N');
  saver.SuppressDialogs(1);
  ASSERT_EQ(saver.SaveBucketToFile('P', gen::kP4000, 0, PLUBucketFiller(editor)), 1) << saver.GetLastError();
  const std::vector<std::vector<BYTE>> saved = RowsOf(Path("saved.mdb"));
  ASSERT_EQ(saved.size(), 1u);
  // Row bytes 125 to 129. The 9 that came in is replaced by the format 3; label, scheme and the
  // two keyboard bytes return as they were.
  EXPECT_EQ(std::vector<BYTE>(saved[0].begin() + 62 + 63, saved[0].begin() + 62 + 68),
            (std::vector<BYTE>{1, 2, 3, 4, 5}));
}
