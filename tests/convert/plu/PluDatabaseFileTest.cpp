// PLU database files of P4000 to P6400 as the family writes and reads them:
// one row per record with the header columns and version details of the
// generation written, loads of the own generation and of the one before,
// what saving down changes (in the rows only), weights, the HN series,
// P4000's block file, rows that cannot be read and saves that fail.
#include "tests/convert/plu/PluDatabaseTestSupport.h"

#include "convert/framework/Generations.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/text/AEdit.h"
#include "tests/support/DataFileTest.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace {

using namespace tztest;

// A family that gives the P6000 handler its nutrient definitions, as the
// system-data family of P6000 on does.
class CTestNutrientFamily : public CHostbase, public plu::INutrientDefinitions {
  // Makes the class known to the runtime class list under its name, through which the nutrient
  // test finds it with FromName. Renaming the class means changing that string as well.
  TZ_DECLARE_DYNCREATE(CTestNutrientFamily)

public:
  // The entry at position n - 1 describes nutrient n, so the third one makes nutrient 3 relative
  // with a base of 200. Nutrients 1 and 2 have no base and keep their values.
  std::vector<plu::NUTRIENT_BASE> GetNutrientBases() const override { return {{0, 0}, {0, 0}, {1, 200}}; }
};

TZ_IMPLEMENT_DYNCREATE(CTestNutrientFamily, CHostbase)

class PluDatabaseFile : public PluDatabaseFixture {
protected:
  // The family of a converter set up with the weight choice and action.
  CPLU_00001& PluWith(int index, DWORD weightUnits, int action = 0)
  {
    // Plu sets the converter up first, then Initialise runs again to bring in the weight choice.
    // Header and output parameters follow for the same index, so the returned family is ready to
    // save or load.
    CPLU_00001& plu = Plu(index, action);
    m_converter->Initialise(index, weightUnits, action, 0, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('P', 0, index);
    m_converter->SetOutputParamsAll('H', nullptr, 0);
    return plu;
  }

  // The record a row of generation holds.
  static CPLUItem RecordOfRow(const PluRow& row, int generation)
  {
    // Decodes the row with the order named in its own column and falls back to 'H' when that
    // column is empty. The generation is up to the caller, who must pass the one written, not the
    // one that did the saving.
    CPLUItem record(generation);
    EXPECT_TRUE(plu::ReadRowImage(row.data, generation, row.endian.empty() ? 'H' : row.endian[0], record));
    return record;
  }

  // Compared before and after a save, this shows work files left beside the target, whatever their
  // names are.
  std::set<std::string> Entries() const { return tztest::FolderEntries(m_dir.path()); }
};

} // namespace

TEST_F(PluDatabaseFile, SaveWritesOneRowPerRecordOfTheGenerationWritten)
{
  struct Case {
    const char* what;
    int index;
    int downgrade;
    char order;
    short cvn;
  };
  // The cvn column is coarser than the generation: P4000 and P4100 share 4000, P5200 and P5300
  // share 5200, P6000 and P6200 share 6000. P5000 down to P4100 therefore expects 4000.
  const Case cases[] = {
    {"P4000", gen::kP4000, 0, 'N', 4000},          {"P4100 down to P4000", gen::kP4100, 1, 'H', 4000},
    {"P5000", gen::kP5000, 0, 'H', 5000},          {"P5000 down to P4100", gen::kP5000, 1, 'N', 4000},
    {"P5200", gen::kP5200, 0, 'N', 5200},          {"P5200 down to P5000", gen::kP5200, 1, 'N', 5000},
    {"P5300", gen::kP5300, 0, 'H', 5200},          {"P5300 down to P5200", gen::kP5300, 1, 'N', 5200},
    {"P6000", gen::kP6000, 0, 'N', 6000},          {"P6000 down to P5300", gen::kP6000, 1, 'N', 5200},
    {"P6400 down to P6200", gen::kP6400, 1, 'H', 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPLU_00001& plu = Plu(c.index);
    m_converter->SetOutputParamsAll(c.order, nullptr, 0);
    // Out of order in the bucket: the rows come in ascending number.
    for (const ULONGLONG number : {ULONGLONG{42}, plu::MakePLUNumber(3, 7), ULONGLONG{41}})
      Put(plu, SampleDatabaseRecord(c.index, number));
    const std::string path = Path("plu.mdb");
    ASSERT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'P', nullptr, c.downgrade), 1);

    // The generation indices are consecutive, so the one before is the index less the downgrade.
    // It decides the protocol and the row image, while the product name stays that of the
    // generation doing the save.
    const int written = c.index - c.downgrade;
    const PluFile file = ReadPluFile(path);
    ASSERT_EQ(file.rows.size(), 3u);
    EXPECT_EQ(file.type, 'P');
    EXPECT_EQ(file.protocol, GetAVersionShort(written, VERTYPE_PROTOCOL));
    EXPECT_EQ(file.product, CDCUFile::GetDCUProductName(c.index, 0));
    EXPECT_EQ(file.value, 45);
    std::vector<ULONGLONG> order;
    for (const PluRow& row : file.rows) {
      EXPECT_EQ(row.command, 13);
      EXPECT_EQ(row.cvn, c.cvn);
      EXPECT_EQ(row.endian, std::string(1, c.order));
      EXPECT_EQ(row.srcId, 100);
      EXPECT_EQ(row.destId, 255);
      EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
      const CPLUItem record = RecordOfRow(row, written);
      order.push_back(record.values.PLUNumber);
      // The number read from the row selects the sample, and a fresh copy of that sample gives the
      // expected bytes. Rows can thus be checked in whatever order they come; the order itself is
      // compared after the loop.
      EXPECT_EQ(row.data, plu::MakeRowImage(*SampleDatabaseRecord(c.index, record.values.PLUNumber), written, c.order));
    }
    EXPECT_EQ(order, (std::vector<ULONGLONG>{41, 42, plu::MakePLUNumber(3, 7)}));
  }
}

TEST_F(PluDatabaseFile, LoadsTheOwnGenerationAndTheOneBefore)
{
  struct Case {
    const char* what;
    int writer;
    char order;
    int reader;
    int own;
  };
  const Case cases[] = {
    {"P4000 own", gen::kP4000, 'N', gen::kP4000, 1},       {"P4100 from P4000", gen::kP4000, 'H', gen::kP4100, 0},
    {"P5000 from P4100", gen::kP4100, 'N', gen::kP5000, 0}, {"P5000 own", gen::kP5000, 'H', gen::kP5000, 1},
    {"P5200 from P5000", gen::kP5000, 'N', gen::kP5200, 0}, {"P5300 from P5200", gen::kP5200, 'H', gen::kP5300, 0},
    {"P6000 from P5300", gen::kP5300, 'N', gen::kP6000, 0}, {"P6100 from P6000", gen::kP6000, 'H', gen::kP6100, 0},
    {"P6400 own", gen::kP6400, 'N', gen::kP6400, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = SaveRecords(c.writer, "in.mdb", Samples(c.writer), c.order);
    CPLU_00001& plu = Plu(c.reader);
    // The reader is set to the opposite of the file's order. GetByteOrder can only match c.order
    // afterwards if the load took it from the file.
    m_converter->SetOutputParamsAll(c.order == 'N' ? 'H' : 'N', nullptr, 0);
    // A load reports success with 0, unlike a save, which reports it with 1. The last argument is
    // 1 for a file of the reader's own generation and 0 for one of the generation before.
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'P', nullptr, c.own), 0);
    EXPECT_EQ(m_converter->GetByteOrder(), c.order) << "the file's byte order";
    const PLUBucket& read = *plu.GetPLUBucket();
    ASSERT_EQ(read.size(), 3u);
    for (const auto& written : Samples(c.writer)) {
      const CPLUItem& record = *read.at(written->values.PLUNumber);
      EXPECT_EQ(record.Generation(), c.reader);
      // Compares the fields that the file carries, not the whole record, because the loaded record
      // is already of the reader's generation and may have fields the writer's does not know.
      EXPECT_TRUE(SameFileFields(record, *written));
    }
    if (c.reader == gen::kP5200) {
      EXPECT_EQ(read.at(42)->values.TradingMode, 1) << "from the status";
    }
  }
}

TEST_F(PluDatabaseFile, ConversionsUpOfSingleFields)
{
  // A P4100 row: status 1 and barcode format 2 in byte 44, scheme 5 in byte
  // 64, a barcode format of 0 in another record.
  SaveMachineBarcodeRefToRegistry(6);
  auto first = SampleDatabaseRecord(gen::kP4100, 1);
  first->values.Status = 1;
  first->values.BarcodeFormat = 2;
  first->values.Scheme = 5;
  // Set in memory to show that it does not travel: the load into P5000 has to give 0 for it.
  first->values.Keyboard = 9;
  auto second = SampleDatabaseRecord(gen::kP4100, 2);
  second->values.BarcodeFormat = 0;
  second->values.Status = 2;
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(std::move(first));
  records.push_back(std::move(second));
  const std::string path = SaveRecords(gen::kP4100, "p4100.mdb", std::move(records), 'H');
  // Two values share the byte: format 2 in the upper half and status 1 in the lower half give
  // 0x21. The record's byte 44 is found at 62 + 44 in the row.
  EXPECT_EQ(ReadPluFile(path).rows.at(0).data.at(62 + 44), 0x21);

  CPLU_00001& p5000 = Plu(gen::kP5000);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'P', nullptr, 0), 0);
  const PLU_VALUES& one = p5000.GetPLUBucket()->at(1)->values;
  EXPECT_EQ(one.Status, 1);
  EXPECT_EQ(one.BarcodeFormat, 2);
  EXPECT_EQ(one.Scheme, 1) << "P5000 does not take P4100's scheme";
  EXPECT_EQ(one.InfoLabel, 7);
  EXPECT_EQ(one.Keyboard, 0u);
  EXPECT_EQ(p5000.GetPLUBucket()->at(2)->values.BarcodeFormat, 6) << "the machine's";

  // Up to P5200: the trading mode from the status, no keyboard.
  const std::string p5000Path = SaveRecords(gen::kP5000, "p5000.mdb", [&] {
    // The copies leave the P5000 bucket untouched. They are complete before SaveRecords starts,
    // because arguments are evaluated ahead of the call, so it does not matter what the save does
    // with the fixture's converter.
    std::vector<std::unique_ptr<CPLUItem>> copies;
    for (const auto& [number, record] : *p5000.GetPLUBucket())
      copies.push_back(std::make_unique<CPLUItem>(*record));
    return copies;
  }());
  CPLU_00001& p5200 = Plu(gen::kP5200);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(p5000Path.c_str(), 'P', nullptr, 0), 0);
  // The records had status 1 and 2, and each trading mode takes over its record's value. Two
  // different values rule out a fixed default.
  EXPECT_EQ(p5200.GetPLUBucket()->at(1)->values.TradingMode, 1);
  EXPECT_EQ(p5200.GetPLUBucket()->at(2)->values.TradingMode, 2);
  EXPECT_EQ(p5200.GetPLUBucket()->at(2)->TextCount(), 7u);
}

TEST_F(PluDatabaseFile, SavingDownChangesTheRowsNotTheBucket)
{
  const std::string effect = CAEdit::GetEffectString(1);
  // With an empty effect the cases below would insert nothing, and their checks would pass without
  // any effect having been removed.
  ASSERT_FALSE(effect.empty());
  struct Case {
    const char* what;
    int index;
    std::function<void(CPLUItem&)> change;
    std::function<void(const PluRow&, const CPLUItem&)> check;
  };
  const Case cases[] = {
    {"P5200 to P5000: status and promotion type",
     gen::kP5200,
     [](CPLUItem& r) {
       // Status 0 contradicts trading mode 4 on purpose. The row must show status 1, derived from
       // the mode, while promotion type 13 is replaced by 0.
       r.values.TradingMode = 4;
       r.values.Status = 0;
       r.values.PromotionType = 13;
     },
     [](const PluRow& row, const CPLUItem& read) {
       EXPECT_EQ(read.values.Status, 1);
       EXPECT_EQ(read.values.PromotionType, 0);
       const std::string data(row.data.begin(), row.data.end());
       EXPECT_EQ(data.find("Best before"), std::string::npos) << "texts 5 and 6 stay behind";
       // The whole length is checked, 1029 bytes, so a text carried along by mistake would show
       // even if its words were not searched for.
       EXPECT_EQ(row.data.size(), 132 + 214 + 3 + 25 + 620 + 9 + 19 + 7u);
     }},
    {"P5000 to P4100: the barcode format in byte 44",
     gen::kP5000,
     [](CPLUItem& r) {
       r.values.BarcodeFormat = 3;
       r.values.Status = 1;
       r.values.PromotionType = 7;
     },
     [](const PluRow& row, const CPLUItem& read) {
       // Format 3 moves into the upper half of the byte and status 1 stays in the lower half,
       // which gives 0x31.
       EXPECT_EQ(row.data.at(62 + 44), 0x31);
       EXPECT_EQ(read.values.PromotionType, 0);
     }},
    {"P4100 to P4000: promotion types up to 5",
     gen::kP4100,
     [](CPLUItem& r) { r.values.PromotionType = 6; },
     [](const PluRow&, const CPLUItem& read) { EXPECT_EQ(read.values.PromotionType, 0); }},
    {"P6000 to P5300: texts without breaks and effects",
     gen::kP6000,
     [&](CPLUItem& r) {
       r.SetText(0, "Apple\npie " + effect + "with\fcream, news"); // 26 characters besides the effect
       r.SetText(3, "Keep " + effect + "cool");
     },
     [](const PluRow&, const CPLUItem& read) {
       // Without the line break, the form feed and the effect 24 characters are left, "Applepie
       // withcream, news". The short text is then cut to 16, and the removed breaks leave no blank
       // in their place.
       EXPECT_EQ(read.Text(0), "Applepie withcre");
       EXPECT_EQ(read.Text(3), "Keep cool");
       EXPECT_EQ(read.Text(1).substr(0, 9), "Apple pie");
     }},
    // Each on its own: the texts are looked at before they are rewritten.
    {"P6000 to P5300: a form feed alone", gen::kP6000, [](CPLUItem& r) { r.SetText(0, "Apple\fpie"); },
     [](const PluRow&, const CPLUItem& read) { EXPECT_EQ(read.Text(0), "Applepie"); }},
    {"P6000 to P5300: a short text too long alone", gen::kP6000,
     [](CPLUItem& r) { r.SetText(0, "Apple pie, cream"); r.AppendText(0, "s"); },
     [](const PluRow&, const CPLUItem& read) { EXPECT_EQ(read.Text(0), "Apple pie, cream"); }},
    {"P6000 to P5300: an effect in the last text alone", gen::kP6000,
     [&](CPLUItem& r) {
       // The first text needs no change, so the effect in text 6 alone must be enough to start the
       // rewriting. A check that stopped at the earlier texts would miss it.
       r.SetText(0, "Pie");
       r.SetText(6, "Keep " + effect + "cool");
     },
     [](const PluRow&, const CPLUItem& read) {
       EXPECT_EQ(read.Text(0), "Pie");
       EXPECT_EQ(read.Text(6), "Keep cool");
     }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPLU_00001& plu = Plu(c.index);
    m_converter->SetOutputParamsAll('H', nullptr, 0);
    auto record = SampleDatabaseRecord(c.index, 77);
    c.change(*record);
    // Copied after the change and before the record moves into the bucket: it is the state that
    // the save must leave alone.
    const CPLUItem before = *record;
    Put(plu, std::move(record));
    const std::string path = Path("down.mdb");
    ASSERT_EQ(plu.OpenFileToSaveTo(path.c_str(), nullptr, 1), 1);
    const PluFile file = ReadPluFile(path);
    ASSERT_EQ(file.rows.size(), 1u);
    c.check(file.rows[0], RecordOfRow(file.rows[0], c.index - 1));
    EXPECT_TRUE(SameRecord(*plu.GetPLUBucket()->at(77), before)) << "the bucket as it was";
  }
}

TEST_F(PluDatabaseFile, WeightsOfWeighedItemsAreTenthsFromP5000)
{
  // Status 0 stands for a weighed item here and 1 for a priced one. The triggers 25 and 30 and the
  // price 45 are chosen so that a division by ten shows both an exact result and dropped
  // remainders.
  const auto weighed = [](int generation, ULONGLONG number, BYTE status) {
    auto record = SampleDatabaseRecord(generation, number);
    record->values.Status = status;
    record->values.PromotionType = 3;
    record->values.PromotionTrigger1 = 25;
    record->values.PromotionTrigger2 = 30;
    record->values.PromotionPrice1 = 45;
    return record;
  };
  // Down: divided, remainders dropped; priced items and saves without the
  // decimal-pound choice keep theirs.
  for (const DWORD units : {gensteps::kWeightDecimalPounds, DWORD{0}}) {
    SCOPED_TRACE(units);
    CPLU_00001& plu = PluWith(gen::kP5000, units);
    Put(plu, weighed(gen::kP5000, 1, 0));
    Put(plu, weighed(gen::kP5000, 2, 1));
    ASSERT_EQ(plu.OpenFileToSaveTo(Path("down.mdb").c_str(), nullptr, 1), 1);
    const PluFile file = ReadPluFile(Path("down.mdb"));
    ASSERT_EQ(file.rows.size(), 2u);
    const CPLUItem weighedRow = RecordOfRow(file.rows[0], gen::kP4100);
    // With the decimal-pound choice 25 becomes 2, 30 becomes 3 and the price 45 becomes 4. Nothing
    // is rounded up, and without the choice all three stay.
    EXPECT_EQ(weighedRow.values.PromotionTrigger1, units ? 2u : 25u);
    EXPECT_EQ(weighedRow.values.PromotionTrigger2, units ? 3u : 30u);
    EXPECT_EQ(weighedRow.values.PromotionPrice1, units ? 4 : 45);
    EXPECT_EQ(RecordOfRow(file.rows[1], gen::kP4100).values.PromotionTrigger1, 25u);
  }
  // Up: multiplied.
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(weighed(gen::kP4100, 1, 0));
  const std::string path = SaveRecords(gen::kP4100, "p4100.mdb", std::move(records));
  CPLU_00001& plu = PluWith(gen::kP5000, gensteps::kWeightDecimalPounds);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'P', nullptr, 0), 0);
  // The way up multiplies by ten, 25 to 250 and 45 to 450. A record that went down as 2 would come
  // back as 20, so the remainder dropped on the way down is not recovered.
  EXPECT_EQ(plu.GetPLUBucket()->at(1)->values.PromotionTrigger1, 250u);
  EXPECT_EQ(plu.GetPLUBucket()->at(1)->values.PromotionPrice1, 450);
}

TEST_F(PluDatabaseFile, RowsForTheHNSeries)
{
  struct Case {
    const char* what;
    int index;
    int downgrade;
    bool reduced;
  };
  // What counts is the generation written, not the one saving. Rows of P4000, P5200 and P5300 are
  // reduced, those of P4100 and P5000 are not, so P5200 appears twice with different expectations.
  for (const Case c : {Case{"P4000 own", gen::kP4000, 0, true}, Case{"P5200 own", gen::kP5200, 0, true},
                       Case{"P6000 down to P5300", gen::kP6000, 1, true}, Case{"P5300 down", gen::kP5300, 1, true},
                       Case{"P5000 down to P4100", gen::kP5000, 1, false},
                       Case{"P5200 down to P5000", gen::kP5200, 1, false}}) {
    SCOPED_TRACE(c.what);
    // Action 8: LK data written for the HN series.
    CPLU_00001& plu = PluWith(c.index, 0, 8);
    auto record = SampleDatabaseRecord(c.index, plu::MakePLUNumber(5, 77));
    // Values other than zero, so that the zeros expected in a reduced row prove a change. The
    // promotion message is the counterpart: it has to come through with its 20.
    record->values.FormatNumber = 16;
    record->values.Tax1 = 4;
    record->values.PromotionMessage = 20;
    Put(plu, std::move(record));
    ASSERT_EQ(plu.OpenFileToSaveTo(Path("hn.mdb").c_str(), nullptr, c.downgrade), 1);
    const PluFile file = ReadPluFile(Path("hn.mdb"));
    ASSERT_EQ(file.rows.size(), 1u);
    const PLU_VALUES v = RecordOfRow(file.rows[0], c.index - c.downgrade).values;
    if (c.reduced) {
      EXPECT_EQ(v.TraceRecord, 0xFFFF);
      EXPECT_EQ(v.LotNumberOn, 0);
      EXPECT_EQ(v.Dates[1].Type, 0);
      EXPECT_EQ(v.Dates[1].Offset, 0);
      EXPECT_EQ(v.Logo, 0);
      EXPECT_EQ(v.PromotionPrice2, 0);
      EXPECT_EQ(v.PromotionTrigger2, 0u);
      EXPECT_EQ(v.FormatNumber, 0);
      EXPECT_EQ(v.Tax1, 0);
      EXPECT_EQ(v.PromotionMessage, 20);
      EXPECT_EQ(plu::DepartmentOf(v.PLUNumber), 5) << "within the HN departments";
    } else {
      // The trace number 321 comes with the sample; together with format 16 it shows that such a
      // row is written as the record stands.
      EXPECT_EQ(v.TraceRecord, 321);
      EXPECT_EQ(v.FormatNumber, 16);
    }
  }
}

TEST_F(PluDatabaseFile, P4000SavesDownAsABlockFileOf00400)
{
  CPLU_00001& plu = Plu(gen::kP4000);
  Put(plu, SampleDatabaseRecord(gen::kP4000, 123456));
  const std::string path = Path("plu.dat");
  ASSERT_EQ(plu.OpenFileToSaveTo(path.c_str(), nullptr, 1), 1);
  // The index is read from the file on disk. Going below the first database generation thus
  // changes the kind of file, not just the layout of a row.
  EXPECT_EQ(GetFileVersionIndex(path, "P", nullptr, nullptr), gen::k00400);
  const std::vector<std::string> blocks = BlocksOf(path);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks[0].substr(0, 2 + 19), "8:0000000000000123456");
  // The block save's own failure is the result, not a success.
  EXPECT_EQ(plu.OpenFileToSaveTo(Path("no-such-folder/plu.dat").c_str(), nullptr, 1), 0);
}

TEST_F(PluDatabaseFile, FailedOrCancelledSavesLeaveTheFileThatWasThere)
{
  const std::string path = SaveRecords(gen::kP5200, "plu.mdb", Samples(gen::kP5200));
  const Bytes before = ReadAll(path);
  // Taken after the first save, so the file itself is in the set and only additions or losses by
  // the failing save make a difference.
  const std::set<std::string> entries = Entries();

  CPLU_00001& plu = Plu(gen::kP5200);
  // One record instead of the three samples: if the cancelled save did reach the file, its bytes
  // could not stay equal.
  Put(plu, SampleDatabaseRecord(gen::kP5200, 1));
  // Called ahead of the save, which must notice the stop and return 0. The last line of the test
  // shows that the stop does not carry over to later saves.
  plu.StopFileProcessing();
  EXPECT_EQ(plu.OpenFileToSaveTo(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(Entries(), entries) << "no work file left";

  EXPECT_EQ(plu.OpenFileToSaveTo(Path("no-such-folder/plu.mdb").c_str(), nullptr, 0), 0);
  // A folder with the name of the target stands in the way of the file. The save has to fail and
  // leave the folder in place.
  ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("taken.mdb")));
  EXPECT_EQ(plu.OpenFileToSaveTo(Path("taken.mdb").c_str(), nullptr, 0), 0);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("taken.mdb"))).isDir());
  // The handler saves again after a cancel.
  EXPECT_EQ(plu.OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
}

TEST_F(PluDatabaseFile, RowsOfLongTextsAreKeptWhole)
{
  auto record = SampleDatabaseRecord(gen::kP6000, 5);
  // Six texts of 1500 characters add up to 9000, hence the limit checked below. Each has its own
  // letter, 'b' to 'g', so texts swapped or joined wrongly are noticed.
  for (std::size_t i = 1; i < 7; ++i)
    record->SetText(i, std::string(1500, static_cast<char>('a' + i)));
  std::vector<std::unique_ptr<CPLUItem>> records;
  // The vector gets a copy, because the record itself is needed for the comparison after the file
  // has been read.
  records.push_back(std::make_unique<CPLUItem>(*record));
  const std::string path = SaveRecords(gen::kP6000, "long.mdb", std::move(records));
  const PluFile file = ReadPluFile(path);
  ASSERT_EQ(file.rows.size(), 1u);
  EXPECT_GT(file.rows[0].data.size(), 9000u);
  EXPECT_EQ(file.rows[0].dataSize, static_cast<LONG>(file.rows[0].data.size()));
  const PLUBucket read = LoadAny(path);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(SameRecord(*read.at(5), *record));
}

TEST_F(PluDatabaseFile, RowsThatCannotBeReadChangeNothing)
{
  const std::vector<BYTE> image = plu::MakeRowImage(*SampleDatabaseRecord(gen::kP5200, 9), gen::kP5200, 'H');
  // size is the number of bytes put into the data column, dataSize the number the row claims to
  // have. Passing them separately lets a case make the two disagree in either direction.
  const auto row = [&](std::size_t size, LONG dataSize) {
    return PluRow{13, 5200, "H", 100, 255, dataSize,
                  std::vector<BYTE>(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size))};
  };
  struct Case {
    const char* what;
    std::vector<PluRow> rows;
    int result;
    bool texts;
  };
  // The shorter of column and claimed size bounds what is read. 137 and 140 bytes still give the
  // record but no texts, while 136, 100 and -1 end the load with 6. In the first case a good row
  // comes before the bad one and must not be kept either.
  const Case cases[] = {
    {"a row short of its record", {row(image.size(), static_cast<LONG>(image.size())), row(136, 136)}, 6, false},
    {"a size that leaves no record", {row(image.size(), 100)}, 6, false},
    {"a negative size", {row(image.size(), -1)}, 6, false},
    {"a size shorter than the column", {row(image.size(), 137)}, 0, false},
    {"a column shorter than its size", {row(140, static_cast<LONG>(image.size()))}, 0, false},
    {"whole", {row(image.size(), static_cast<LONG>(image.size()))}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("rows.mdb");
    WritePluFile(path, gen::kP5200, c.rows);
    CPLU_00001& plu = Plu(gen::kP5200);
    // Already in the bucket before the load. After a failure it must be the only record, and after
    // a success it stands beside number 9, since loading adds to the bucket.
    Put(plu, SampleDatabaseRecord(gen::kP5200, 1));
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'P', nullptr, 1), c.result);
    const PLUBucket& bucket = *plu.GetPLUBucket();
    if (c.result != 0) {
      EXPECT_EQ(bucket.size(), 1u) << "only what was there";
      continue;
    }
    ASSERT_EQ(bucket.size(), 2u);
    EXPECT_EQ(bucket.at(9)->values.StandardPrice, -1250);
    // The price shows that the fixed part was read in each accepted case; the text is there only
    // when column and size are both complete.
    EXPECT_EQ(bucket.at(9)->Text(0), c.texts ? "Pie" : "");
  }
}

TEST_F(PluDatabaseFile, P6000SavingDownMakesRelativeNutrientsAbsolute)
{
  ConvFamilyClasses classes = LookUpFamilyClasses(GetGenerationRow(gen::kP6000));
  for (const bool withDefinitions : {true, false}) {
    SCOPED_TRACE(withDefinitions);
    // The system family is where the P6000 handler looks for nutrient definitions. With none in
    // its place the save must still work and leave the values relative.
    classes.system = withDefinitions ? CRuntimeClass::FromName("CTestNutrientFamily") : nullptr;
    // If the name were not registered, FromName would give null and both passes would run without
    // definitions; this stops the test in that case.
    ASSERT_TRUE(!withDefinitions || classes.system != nullptr);
    std::unique_ptr<CConv_00001> converter = CreateConverterAt(GetChainPositionOfIndex(gen::kP6000), classes);
    converter->Initialise(gen::kP6000, 0, 0, 0, CConv_00001::kAllDataKinds);
    converter->SetHeaderParamsAll('P', 0, gen::kP6000);
    converter->SetOutputParamsAll('H', nullptr, 0);
    auto& plu = *dynamic_cast<CPLU_00001*>(converter->GetPLUBaseClass());
    auto record = SampleDatabaseRecord(gen::kP6000, 3);
    FLEX_NUTRI_DETAILS panel = record->Panel();
    panel.Nutrients[3] = {50, 7};
    // Nutrients 2 and 3 get the same pair, so a different result for them can only come from their
    // definitions.
    panel.Nutrients[2] = {50, 7};
    record->SetPanel(panel);
    Put(plu, std::move(record));
    // The save down comes first, and the second save uses the same bucket in its own generation.
    // Had the first one converted the records in place, the second would write 100 instead of 50.
    for (const int downgrade : {1, 0}) {
      ASSERT_EQ(plu.OpenFileToSaveTo(Path("nutri.mdb").c_str(), nullptr, downgrade), 1);
      const CPLUItem read = RecordOfRow(ReadPluFile(Path("nutri.mdb")).rows.at(0), gen::kP6000 - downgrade);
      const bool absolute = withDefinitions && downgrade == 1;
      // The value is a percentage of the base: 50 percent of 200 is 100, and the 7 per standard
      // measure becomes 14 in the same way.
      EXPECT_EQ(read.Panel().Nutrients[3].PerServing, absolute ? 100 : 50);
      EXPECT_EQ(read.Panel().Nutrients[3].PerStandardMeasure, absolute ? 14 : 7);
      EXPECT_EQ(read.Panel().Nutrients[2].PerServing, 50) << "not relative";
    }
    EXPECT_EQ(plu.GetPLUBucket()->at(3)->Panel().Nutrients[3].PerServing, 50);
  }
}
