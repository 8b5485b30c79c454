// What changes in a PLU record from one block generation to the next: each
// rule pinned by a file written by one generation and read by the next (or
// written down by the newer one), and writers that leave the bucket as it was.
#include "tests/convert/plu/PluTestSupport.h"

#include "core/barcode/BarcodeFormats.h"
#include "platform/settings/Profile.h"

#include <QFile>

#include <cstdlib>
#include <string>

namespace {

using namespace tztest;

// Two converters are in play: Write saves through m_converter, and Read loads through m_reader,
// made afresh each time. The written bucket therefore stays at hand while the file is read, which
// lets tests check that saving left it unchanged. Files default to one name, so a second Write
// without a name replaces the first.
class PluGenerationSteps : public PluFixture {
protected:
  // Saves the records with the family of index (downgrade: the file of the
  // generation below); true when written.
  bool Write(int index, int downgrade, std::vector<std::unique_ptr<CPLUItem>> records, int action = 0,
             const std::string& name = "data.dat")
  {
    // With downgrade 1 the family is the newer of the two: index k00002 then writes a 00001 file,
    // to be read by the 00001 family with convert 0.
    CPLU_00001& plu = Plu(index, action);
    for (auto& record : records)
      Put(plu, std::move(record));
    return plu.OpenFileToSaveTo(Path(name.c_str()).c_str(), nullptr, downgrade) == 1;
  }
  bool WriteOne(int index, int downgrade, std::unique_ptr<CPLUItem> record, int action = 0)
  {
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(std::move(record));
    return Write(index, downgrade, std::move(records), action);
  }
  // Reads the file with the family of index (convert: the file is of the
  // generation before); the family's bucket.
  const PLUBucket& Read(int index, int convert, const std::string& name = "data.dat")
  {
    // The bucket handed out belongs to m_reader, so the next Read destroys it. A test must be done
    // with one bucket and the records in it before it reads again.
    m_reader = CreateConverter(index);
    m_reader->Initialise(index, 0, 0, 0, CConv_00001::kAllDataKinds);
    EXPECT_EQ(LoadInto(*m_reader, Path(name.c_str()), convert), CDCUFile::kDiskDone);
    return *dynamic_cast<CPLU_00001*>(m_reader->GetPLUBaseClass())->GetPLUBucket();
  }
  static const CPLUItem& At(const PLUBucket& bucket, ULONGLONG number)
  {
    const auto found = bucket.find(number);
    // Missing and empty entries both throw, which fails the test with the number instead of
    // following a null pointer.
    if (found == bucket.end() || !found->second)
      throw std::runtime_error("no record " + std::to_string(number));
    return *found->second;
  }
  std::unique_ptr<CConv_00001> m_reader;
};

} // namespace

TEST_F(PluGenerationSteps, DownTo00001KeepsSixDigitNumbersAndCountsTheRest)
{
  std::vector<std::unique_ptr<CPLUItem>> records;
  // 999999 is the last number of six digits and passes; 1000000 is left out. The third has a
  // department in its key and is kept, because the limit goes by the number inside the department,
  // 12.
  records.push_back(SampleRecord(gen::k00002, 999999));
  records.push_back(SampleRecord(gen::k00002, 1000000));
  records.push_back(SampleRecord(gen::k00002, plu::MakePLUNumber(3, 12)));
  records.back()->values.PromotionType = 2;
  ASSERT_TRUE(Write(gen::k00002, 1, std::move(records)));
  const Bytes first = ReadAll(Path());
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_NE(m_prompt.Calls()[0].text.find("1 PLU records were left out"), std::string::npos);

  // The writer changed a copy: the record keeps its promotion, a second save
  // gives the same bytes.
  CPLU_00001& plu = *dynamic_cast<CPLU_00001*>(m_converter->GetPLUBaseClass());
  EXPECT_EQ(At(*plu.GetPLUBucket(), plu::MakePLUNumber(3, 12)).values.PromotionType, 2);
  EXPECT_EQ(plu.DroppedOnSave(), 1);
  ASSERT_EQ(plu.OpenFileToSaveTo(Path().c_str(), nullptr, 1), 1);
  EXPECT_EQ(ReadAll(Path()), first);

  const PLUBucket& read = Read(gen::k00001Last, 0);
  ASSERT_EQ(read.size(), 2u);
  const CPLUItem& departed = At(read, plu::MakePLUNumber(3, 12));
  EXPECT_EQ(departed.values.Department, 0);
  EXPECT_EQ(departed.values.PromotionType, 0);
  EXPECT_EQ(departed.values.RecordCode, 65);
  // The long text has moved to text 0 and TextLength follows it; the way up in the next test moves
  // it back to text 1.
  EXPECT_EQ(departed.Text(0), "Apple pie, baked today " + std::to_string(plu::MakePLUNumber(3, 12)));
  EXPECT_EQ(departed.values.TextLength, departed.Text(0).size());
  EXPECT_EQ(At(read, 999999).values.PromotionType, 1);
}

TEST_F(PluGenerationSteps, UpFrom00001TheTextBecomesTheLongText)
{
  ASSERT_TRUE(WriteOne(gen::k00001Last, 0, SampleRecord(gen::k00001Last, 77)));
  // Convert 1 tells the 00002 family that the file is a 00001 one, so the step up is run as part
  // of the load.
  const CPLUItem& record = At(Read(gen::k00002, 1), 77);
  EXPECT_EQ(record.Texts(), (std::vector<std::string>{"", "Apple pie 77", "", ""}));
  EXPECT_EQ(record.values.NutriPresent, 0);
  EXPECT_EQ(record.values.Department, 0);
  EXPECT_EQ(record.values.RecordCode, 0);
}

TEST_F(PluGenerationSteps, UpTo00004LongNumbersBecomeBarcodesAndTheirTextsFollow)
{
  // The conversion of barcode 54321 uses this format, so it has to be set before the file is read.
  SaveBarcodeFormatToRegistry(0, "21AAAAA000000", 3, 1);
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(SampleRecord(gen::k00003, 1234567));
  records.push_back(SampleRecord(gen::k00003, 123));
  records.back()->values.BarcodeEnabled = 1;
  records.back()->values.BarcodeNumber = 54321;
  records.push_back(SampleRecord(gen::k00003, 124));
  records.back()->values.BarcodeNumber = 999;
  ASSERT_TRUE(Write(gen::k00003, 0, std::move(records)));

  const PLUBucket& read = Read(gen::k00004, 1);
  // 1234567 gets the check digit of an eight-digit barcode: 3*1 + 2 + 3*3 + 4 + 3*5 + 6 + 3*7 =
  // 60, already a multiple of ten, so the digit is 0 and the number becomes 12345670.
  const CPLUItem& coded = At(read, 12345670);
  EXPECT_EQ(coded.values.BarcodeNumber, 12345670u);
  EXPECT_EQ(coded.values.BarcodeEnabled, 2);
  EXPECT_EQ(coded.Text(1), "Apple pie, baked today 1234567");
  const std::string article = VeldraArticleNumberTemplateBased(
    reinterpret_cast<const BYTE*>("0000000000000054321"), 3);
  EXPECT_EQ(At(read, 123).values.BarcodeNumber, std::strtoull(article.c_str(), nullptr, 10));
  EXPECT_EQ(At(read, 124).values.BarcodeNumber, 124u);

  // And back down: the check digit goes, the barcode is off.
  std::vector<std::unique_ptr<CPLUItem>> down;
  // The record lives in the reader's bucket, so it is copied before the next Read replaces that
  // bucket.
  down.push_back(std::make_unique<CPLUItem>(coded));
  ASSERT_TRUE(Write(gen::k00004, 1, std::move(down)));
  const CPLUItem& back = At(Read(gen::k00003, 0), 1234567);
  EXPECT_EQ(back.values.BarcodeEnabled, 0);
  EXPECT_EQ(back.values.BarcodeNumber, 1234567u);
  EXPECT_EQ(back.Text(1), "Apple pie, baked today 1234567");
}

TEST_F(PluGenerationSteps, PriceMultipleComesAndGoes)
{
  // Down to 00005: prices of one; a multiple of 0 counts as 1.
  struct Case {
    BYTE status;
    BYTE multiple;
    LONG written;
  };
  // Status 1 divides by the multiple, 1000 / 4 = 250. Statuses 2 and 0 keep 1000, and a multiple
  // of 0 must not reach the division.
  const Case cases[] = {{1, 4, 250}, {2, 4, 1000}, {1, 0, 1000}, {0, 4, 1000}};
  ULONGLONG number = 1;
  std::vector<std::unique_ptr<CPLUItem>> records;
  for (const Case& c : cases) {
    auto record = SampleRecord(gen::k00006, number++);
    record->values.Status = c.status;
    record->values.PriceMultiple = c.multiple;
    record->values.StandardPrice = 1000;
    records.push_back(std::move(record));
  }
  ASSERT_TRUE(Write(gen::k00006, 1, std::move(records)));
  const PLUBucket& old = Read(gen::k00005, 0);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(At(old, i + 1).values.StandardPrice, cases[i].written) << i;

  // Up from 00005: a multiple of 1 wherever the product is sold by number.
  const PLUBucket& up = Read(gen::k00006, 1);
  EXPECT_EQ(At(up, 1).values.PriceMultiple, 1);
  // PLU 4 had status 0, sold by weight, so no multiple is given.
  EXPECT_EQ(At(up, 4).values.PriceMultiple, 0);
}

TEST_F(PluGenerationSteps, BarcodesOfMoreThanThirteenDigitsReadAsNone)
{
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(SampleRecord(gen::k00006, 1));
  // Ten to the thirteenth is the smallest number of fourteen digits; the other record has the
  // largest of thirteen. The limit shows on the plain way through one generation, with no step
  // between.
  records.back()->values.BarcodeNumber = 10000000000000ULL;
  records.push_back(SampleRecord(gen::k00006, 2));
  records.back()->values.BarcodeNumber = 9999999999999ULL;
  ASSERT_TRUE(Write(gen::k00006, 0, std::move(records)));
  const PLUBucket& read = Read(gen::k00006, 0);
  EXPECT_EQ(At(read, 1).values.BarcodeNumber, 0u);
  EXPECT_EQ(At(read, 2).values.BarcodeNumber, 9999999999999ULL);
}

TEST_F(PluGenerationSteps, DowngradesOfThe300s)
{
  // 00300 to 00006: promotion types the older scales lack become none.
  auto promotion = SampleRecord(gen::k00300, 1);
  promotion->values.PromotionType = 4;
  ASSERT_TRUE(WriteOne(gen::k00300, 1, std::move(promotion)));
  EXPECT_EQ(At(Read(gen::k00006, 0), 1).values.PromotionType, 0);

  // 00310 to 00320: no lot number, no traceability record.
  ASSERT_TRUE(WriteOne(gen::k00310, 0, SampleRecord(gen::k00310, 2)));
  const CPLUItem& traced = At(Read(gen::k00320, 1), 2);
  EXPECT_EQ(traced.values.LotNumberOn, 0);
  EXPECT_EQ(traced.values.TraceRecord, 0xFFFF);

  // 00340 to 00330: barcode formats below 10, barcodes of 13 digits.
  auto barcode = SampleRecord(gen::k00340, 3);
  // Fourteen digits: the first one is cut off and the lower thirteen, 2345678901234, remain.
  // Format 12 is not below 10 and becomes 0.
  barcode->values.BarcodeNumber = 12345678901234ULL;
  barcode->values.BarcodeFormat = 12;
  ASSERT_TRUE(WriteOne(gen::k00340, 1, std::move(barcode)));
  const CPLUItem& cut = At(Read(gen::k00330, 0), 3);
  EXPECT_EQ(cut.values.BarcodeNumber, 2345678901234ULL);
  EXPECT_EQ(cut.values.BarcodeFormat, 0);

  // 00350 to 00340: a date of kind 3 has no offset.
  auto dated = SampleRecord(gen::k00350, 4);
  dated->values.Dates[1] = {7, 3};
  ASSERT_TRUE(WriteOne(gen::k00350, 1, std::move(dated)));
  // The bucket that was written still has offset 7: the writer clears it in a copy, not in the
  // record it holds.
  EXPECT_EQ(At(*dynamic_cast<CPLU_00001*>(m_converter->GetPLUBaseClass())->GetPLUBucket(), 4).values.Dates[1].Offset,
            7);
  const CPLUItem& undated = At(Read(gen::k00340, 0), 4);
  EXPECT_EQ(undated.values.Dates[1].Type, 3);
  EXPECT_EQ(undated.values.Dates[1].Offset, 0);
}

TEST_F(PluGenerationSteps, HNSeriesOutputOf00340)
{
  // Department 5 is sent to 7, so the first record has to be looked for under 7 in the reduced
  // file. Department 120 has no place there and ends up as 0.
  WriteProfileInt("Department Templates", "Department 005", 7);
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(SampleRecord(gen::k00340, plu::MakePLUNumber(5, 1)));
  records.back()->SetText(1, std::string(700, 'l'));
  records.push_back(SampleRecord(gen::k00340, plu::MakePLUNumber(120, 2)));
  records.back()->values.TareNumber = 12;

  struct Case {
    int action;
    int downgrade;
    bool reduced;
  };
  // Actions 3 and 4 reduce the records, 8 and 0 do not, and action 4 loses its effect when the
  // file is a 00330 one.
  for (const Case c : {Case{4, 0, true}, Case{3, 0, true}, Case{8, 0, false}, Case{4, 1, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " downgrade " << c.downgrade);
    // Write takes its records over, so each round works on fresh copies and the originals last to
    // the end.
    std::vector<std::unique_ptr<CPLUItem>> copies;
    for (const auto& record : records)
      copies.push_back(std::make_unique<CPLUItem>(*record));
    ASSERT_TRUE(Write(gen::k00340, c.downgrade, std::move(copies), c.action));
    const PLUBucket& read = Read(c.downgrade ? gen::k00330 : gen::k00340, 0);
    if (!c.reduced) {
      EXPECT_EQ(At(read, plu::MakePLUNumber(5, 1)).Text(1).size(), 700u);
      continue;
    }
    const CPLUItem& mapped = At(read, plu::MakePLUNumber(7, 1));
    // Of the 700 characters 500 are left, and the fourth text, second tax, traceability record and
    // second sales message are emptied.
    EXPECT_EQ(mapped.Text(1).size(), 500u);
    EXPECT_TRUE(mapped.Text(3).empty());
    EXPECT_EQ(mapped.values.Tax2, 0);
    EXPECT_EQ(mapped.values.TraceRecord, 0xFFFF);
    EXPECT_EQ(mapped.values.SalesMessage[1], 0);
    const CPLUItem& outside = At(read, plu::MakePLUNumber(0, 2));
    EXPECT_EQ(outside.values.TareNumber, 0);
    // The bucket keeps its records as they were.
    const PLUBucket& held = *dynamic_cast<CPLU_00001*>(m_converter->GetPLUBaseClass())->GetPLUBucket();
    EXPECT_EQ(At(held, plu::MakePLUNumber(5, 1)).Text(1).size(), 700u);
  }
}

TEST_F(PluGenerationSteps, AlternativeDepartments)
{
  WriteProfileInt("Department Templates", "Department 005", 7);
  WriteProfileInt("Department Templates", "Department 006", 200);
  WriteProfileInt("Department Templates", "Department 008", -1);
  EXPECT_EQ(plu::GetAlternativeDept(5, 99), 7);
  EXPECT_EQ(plu::GetAlternativeDept(6, 99), 6);   // a template beyond the limit counts as none
  EXPECT_EQ(plu::GetAlternativeDept(8, 99), 8);   // as does -1
  // A department at or above the limit becomes 0: 120 with limit 99, and 9 with limit 9. The limit
  // itself is already outside.
  EXPECT_EQ(plu::GetAlternativeDept(120, 99), 0);
  EXPECT_EQ(plu::GetAlternativeDept(9, 9), 0);
}

TEST_F(PluGenerationSteps, NutritionBetween00350And00400)
{
  struct Case {
    const char* servingSize;
    BYTE format;
    WORD size;
    BYTE manual;
    BYTE formatNumber;
  };
  // The number in "Per 100g" and "250" becomes the serving size, with format 101. "100g" and "per
  // portion" go in as a manual amount, with size 1 and format 100.
  const Case cases[] = {
    {"Per 100g", 0, 100, 0, 101}, {"100g", 1, 1, 1, 100}, {"per portion", 1, 1, 1, 100}, {"250", 0, 250, 0, 101}};
  std::vector<std::unique_ptr<CPLUItem>> records;
  ULONGLONG number = 1;
  for (const Case& c : cases) {
    auto record = SampleRecord(gen::k00350, number++);
    NUTRI_DETAILS nutri = record->Nutri();
    // Clears the sample's text first, so nothing of it is left behind a shorter one.
    std::memset(nutri.ServingSize, 0, sizeof nutri.ServingSize);
    std::strcpy(nutri.ServingSize, c.servingSize);
    nutri.Format = c.format;
    record->SetNutri(nutri);
    records.push_back(std::move(record));
  }
  records.push_back(SampleRecord(gen::k00350, number));
  records.back()->values.NutriPresent = 0;
  ASSERT_TRUE(Write(gen::k00350, 0, std::move(records)));
  const PLUBucket& up = Read(gen::k00400, 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const CPLUItem& record = At(up, i + 1);
    EXPECT_EQ(record.values.NutriPanel, 1) << i;
    EXPECT_EQ(record.Panel().ServingSize, cases[i].size) << i;
    EXPECT_EQ(record.Panel().ManualEntryAmount, cases[i].manual) << i;
    EXPECT_EQ(record.Panel().FormatNumber, cases[i].formatNumber) << i;
    EXPECT_EQ(record.Panel().StandardMeasure, 100) << i;
    EXPECT_EQ(record.Panel().Nutrients[2].PerServing, 20) << i;
  }
  EXPECT_EQ(At(up, 5).values.NutriPanel, 0);

  // Down: panel type 2 is a flag, no fifth text, the fixed form of the panel.
  std::vector<std::unique_ptr<CPLUItem>> panels;
  // Format 102 comes down as Format 1 and 101 as 0. The third panel is a manual amount, which goes
  // with a serving size of 1 in place of 250.
  for (const auto& [n, formatNumber, manual] : {std::tuple{1, 102, 0}, std::tuple{2, 101, 0}, std::tuple{3, 100, 1}}) {
    auto record = SampleRecord(gen::k00400, static_cast<ULONGLONG>(n));
    record->values.NutriPanel = 2;
    FLEX_NUTRI_DETAILS panel = record->Panel();
    panel.FormatNumber = static_cast<BYTE>(formatNumber);
    panel.ServingSize = manual ? 1 : 250;
    panel.ManualEntryAmount = static_cast<BYTE>(manual);
    record->SetPanel(panel);
    panels.push_back(std::move(record));
  }
  panels.push_back(SampleRecord(gen::k00400, 4));
  panels.back()->values.NutriPanel = 0;
  ASSERT_TRUE(Write(gen::k00400, 1, std::move(panels)));
  // Characters 21 to 23 of a block hold the text number. substr throws if a block is shorter than
  // 21.
  for (const std::string& block : BlocksOf(Path()))
    EXPECT_NE(block.substr(21, 3), "005") << "no fifth text in a 00350 file";
  const PLUBucket& down = Read(gen::k00350, 0);
  EXPECT_EQ(At(down, 1).values.NutriPresent, 1);
  EXPECT_EQ(At(down, 1).Nutri().Format, 1);
  EXPECT_EQ(At(down, 2).Nutri().Format, 0);
  EXPECT_EQ(At(down, 4).values.NutriPresent, 0);

  // And up again: the serving size survives, a manual amount stays manual.
  const PLUBucket& again = Read(gen::k00400, 1);
  EXPECT_EQ(At(again, 1).Panel().ServingSize, 250);
  EXPECT_EQ(At(again, 1).Panel().ManualEntryAmount, 0);
  EXPECT_EQ(At(again, 3).Panel().ServingSize, 1);
  EXPECT_EQ(At(again, 3).Panel().ManualEntryAmount, 1);
}

TEST_F(PluGenerationSteps, TextsAreCutAtTheEndOfTheirRecordToWhatTheGenerationAllows)
{
  for (const int index : {gen::k00350, gen::k00400}) {
    auto record = SampleRecord(index, 1);
    record->SetText(0, "A short text that is too long");
    record->SetText(1, std::string(1900, 'x'));
    // The writer writes what it holds; the reader keeps what the generation allows.
    ASSERT_TRUE(WriteOne(index, 0, std::move(record)));
    const CPLUItem& read = At(Read(index, 0), 1);
    // Text 0 is cut to sixteen characters in both generations. Text 1 is allowed 1500 in 00350,
    // while its 1900 stay whole in 00400.
    EXPECT_EQ(read.Text(0), "A short text tha") << index;
    EXPECT_EQ(read.Text(1).size(), index == gen::k00400 ? 1900u : 1500u) << index;
  }
}
