// The product editor's own PLU files saved unchanged and emptied: a 00001
// file (record codes and text lengths as other writers leave them) comes
// back as the front door rewrites it, and an edited text gives its new
// length; every record deleted, a generation whose files are block files
// says in words that it cannot hold an empty file and keeps the file as it
// was, the others write the empty file, which opens again; a 00400 file of
// its header alone opens as an empty list.
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/ProductFormView.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/DataKindName.h"
#include "platform/messages/AppMessages.h"
#include "platform/prompt/UserPrompt.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/road/UnchangedSaveSupport.h"
#include "tests/convert/plu/PluTestSupport.h"

#include <QFile>
#include <QPushButton>

namespace {

using namespace unchangedsave;

class UnchangedProductFile : public productpagetest::ProductListFixture {
protected:
  // Every record deleted from the list, as the user deletes them.
  void DeleteEveryRecord()
  {
    m_list->OnSelectAll();
    m_prompt.Answer(TZ_IDYES);
    QPushButton* button = m_list->Button(CPLUFileList::IDC_DELETE);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_TRUE(m_product->GetListRows().empty());
    ASSERT_TRUE(m_product->IsModified());
  }

  QByteArray Bytes(const std::string& path) const
  {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  FixedHeaderClock m_clock;
};

// 00001 records as the generation above writes them: record code 65 and
// the length of the text (8, 0 and 520 characters).
bool Write00001File(const std::string& path)
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(gen::k00001Last);
  if (!converter)
    return false;
  converter->Initialise(gen::k00001Last, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('P', 0, gen::k00001Last);
  converter->SetOutputParamsAll('N', nullptr, 0);
  auto* plu = dynamic_cast<CPLU_00001*>(converter->GetPLUBaseClass());
  if (!plu)
    return false;
  const std::pair<ULONGLONG, std::string> records[] = {{42, "Pie 42.5"}, {43, ""}, {44, std::string(520, 'x')}};
  for (const auto& [product, text] : records) {
    std::unique_ptr<CPLUItem> item = tztest::SampleRecord(gen::k00001Last, product);
    item->SetText(0, text);
    item->values.RecordCode = 65;
    item->values.TextLength = static_cast<WORD>(text.size());
    item->values.Reserved = 0;
    (*plu->GetPLUBucket())[product] = std::move(item);
  }
  return plu->OpenFileToSaveTo(path.c_str(), nullptr, 0) == 1;
}

TEST_F(UnchangedProductFile, A00001FileKeepsItsRecordCodesAndTextLengths)
{
  ASSERT_NO_FATAL_FAILURE(StartEditorsIn(gen::k00001Last));
  m_path = File("old.plu");
  const std::string expected = File("frontdoor.plu");
  ASSERT_TRUE(Write00001File(m_path));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(m_path), QString::fromStdString(expected)));
  ASSERT_TRUE(FrontDoorConversion(m_path, expected, gen::k00001Last, "P"));
  ASSERT_NO_FATAL_FAILURE(LoadFile(gen::k00001Last));
  ASSERT_EQ(m_product->GetRecords().size(), 3u);

  m_product->SetModifiedFlag(TRUE);
  Save();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_TRUE(SameContents(m_path, expected));

  // An edited text is written with its own length; a record made in the
  // editor has neither code nor length.
  CPLUItem* record = m_product->GetRecord(42);
  ASSERT_NE(record, nullptr);
  record->SetText(1, "Apple pie");
  record->SetModified(1);
  m_product->AddRecord(std::make_unique<CPLUItem>(plu::kEditorGeneration, 7));
  m_product->SetModifiedFlag(TRUE);
  Save();
  const struct {
    ULONGLONG key;
    WORD code;
    WORD length;
  } cases[] = {{42, 65, 9}, {43, 65, 0}, {44, 65, 520}, {7, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const PLU_VALUES& values = SavedValues(c.key);
    EXPECT_EQ(values.RecordCode, c.code);
    EXPECT_EQ(values.TextLength, c.length);
  }
}

// Generations whose PLU files are block files hold at least one record.
class EmptiedProductFile : public UnchangedProductFile, public ::testing::WithParamInterface<int> {};

TEST_P(EmptiedProductFile, IsWrittenWhereTheGenerationHoldsItAndRefusedInWordsElsewhere)
{
  const int generation = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartEditorsIn(generation));
  ASSERT_NO_FATAL_FAILURE(OpenFile("shop.plu", generation));
  ASSERT_EQ(m_product->GetRecords().size(), 3u);
  const QByteArray before = Bytes(m_path);
  ASSERT_NO_FATAL_FAILURE(DeleteEveryRecord());
  const std::size_t told = Messages().size();

  Save();
  const bool blockFile = generation <= gen::k00400;
  if (blockFile) {
    ASSERT_EQ(Messages().size(), told + 1);
    EXPECT_EQ(Messages().back(), "An empty " + GetDataKindName('P') + " file cannot be written as a " +
                                   GenerationName(generation) +
                                   " file: a file of that version holds at least one record.");
    EXPECT_EQ(Bytes(m_path), before);
    EXPECT_TRUE(m_product->IsModified());
  } else {
    EXPECT_EQ(Messages().size(), told) << Messages().back();
    EXPECT_EQ(GetFileVersionIndex(m_path, "P", nullptr, nullptr), generation);
    EXPECT_TRUE(producttest::ReadPluFile(m_path).empty());
    EXPECT_FALSE(m_product->IsModified());
    ASSERT_NO_FATAL_FAILURE(LoadFile(generation));
    EXPECT_TRUE(m_product->GetRecords().empty());
    EXPECT_EQ(Messages().size(), told) << Messages().back();
  }
}

std::vector<int> QSeriesGenerations()
{
  std::vector<int> generations;
  for (int generation = GetFirstQseriesVersionIndex(); generation <= GetLastQseriesVersionIndex(); ++generation)
    generations.push_back(generation);
  return generations;
}

INSTANTIATE_TEST_SUITE_P(Products, EmptiedProductFile, ::testing::ValuesIn(QSeriesGenerations()),
                         [](const ::testing::TestParamInfo<int>& info) { return "index" + std::to_string(info.param); });

TEST_F(UnchangedProductFile, A00400FileOfItsHeaderAloneOpensAsAnEmptyList)
{
  ASSERT_NO_FATAL_FAILURE(StartEditorsIn(gen::k00400));
  const std::string full = File("full.plu");
  ASSERT_TRUE(producttest::WritePluFile(full, gen::k00400, producttest::SampleProducts()));
  const QByteArray bytes = Bytes(full);
  const qsizetype firstBlock = bytes.indexOf('\x02');
  ASSERT_GT(firstBlock, 0);
  m_path = File("header.plu");
  {
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.left(firstBlock));
  }
  ASSERT_NO_FATAL_FAILURE(LoadFile(gen::k00400));
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_TRUE(m_product->GetRecords().empty());
  EXPECT_TRUE(producttest::ReadPluFile(m_path).empty());

  // Cut inside its header it is no data file.
  {
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.left(firstBlock - 1));
  }
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), GetDCUErrorMessage(DCUERR_NOT_VALID_FILE));
}

} // namespace
