// The product document: PLU files of every generation group load into it
// without the record under key 0, save in list order and read back equal,
// save to another generation; received data, system data files and empty
// files set its name and marks as the editor expects; changed marks go only
// after a file is written; an emptied document can still be saved.
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductSave.h"
#include "convert/plu/PluFamily.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/settings/Profile.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace producttest;

namespace {

class ProductDocTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(m_dir.isValid());
  }

  std::string Path(const char* name) const
  {
    return QString(m_dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  }

  // A PLU file of generation with the sample products.
  std::string SampleFile(const char* name, int generation)
  {
    const std::string path = Path(name);
    EXPECT_TRUE(WritePluFile(path, generation, SampleProducts())) << name;
    return path;
  }

  // Loads path into document as the road does (quiet: no dialogs).
  static bool Load(CProductDoc& document, const std::string& path, BOOL received = FALSE, BOOL fromSystemFile = FALSE)
  {
    CFileConvert convert(path, true);
    if (convert.Create(1, "CDEFGLPS") != 1)
      return false;
    convert.SetInName(path);
    return document.LoadFromConverter(convert, fromSystemFile, received) == 1;
  }

  static int EditorVersion(const CProductDoc& document) { return document.GetEditLimits().versionIndex; }

  QTemporaryDir m_dir;
  tztest::RecordingPrompt m_prompt;
};

} // namespace

TEST_F(ProductDocTest, AFileOfEachGenerationGroupOpensWithoutKeyZeroAndSavesInListOrderToReopenEqual)
{
  for (const int generation : {gen::k00340, gen::k00400, gen::kP4100, gen::kP6400, gen::kP7000, gen::kP7600}) {
    SCOPED_TRACE(generation);
    const std::string name = "gen" + std::to_string(generation) + ".plu";
    const std::string path = SampleFile(name.c_str(), generation);
    ASSERT_EQ(GetFileVersionIndex(path, "P", nullptr, nullptr), generation);
    ASSERT_TRUE(FileHoldsKeyZero(path));

    CProductDoc document;
    ASSERT_TRUE(Load(document, path));
    // Key 0 is no product; the same number in two departments is two products.
    EXPECT_EQ(document.GetRecords().size(), 3u);
    EXPECT_EQ(document.GetRecord(0), nullptr);
    ASSERT_NE(document.GetRecord(kDept7Product42), nullptr);
    EXPECT_EQ(document.GetRecord(kDept7Product42)->Text(0), "Scone");
    EXPECT_EQ(document.GetRecord(42)->Text(0), "Bread roll");
    EXPECT_EQ(document.GetListRows(), (std::vector<ULONGLONG>{42, 123456, kDept7Product42}));
    EXPECT_EQ(document.GetCurrentKey(), 42u);
    EXPECT_EQ(document.GetFileName(), path);
    EXPECT_EQ(document.GetSourceKind(), 'P');
    EXPECT_FALSE(document.IsModified());
    for (const auto& entry : document.GetRecords())
      EXPECT_EQ(entry.second->IsModified(), 0);

    // The list sorted another way, then saved to the document's own file in
    // the editor's generation.
    ASSERT_TRUE(document.SetListRows({kDept7Product42, 123456, 42}));
    CProductSave save(document, nullptr);
    EXPECT_EQ(save.SaveInListOrder(EditorVersion(document)), path);
    EXPECT_TRUE(m_prompt.Calls().empty()) << m_prompt.Calls().front().text;
    EXPECT_EQ(GetFileVersionIndex(path, "P", nullptr, nullptr), EditorVersion(document));
    EXPECT_TRUE(SameRecords(ReadPluFile(path), document.GetRecords()));
  }
}

TEST_F(ProductDocTest, AnOpenTakesTheConvertersRecordsInsteadOfCopyingThem)
{
  // The converter's records, handed over, do not stay beside the editor's:
  // a large file is held once.
  const std::string path = SampleFile("products.plu", gen::kP7600);
  CFileConvert convert(path, true);
  ASSERT_EQ(convert.Create(1, "CDEFGLPS"), 1);
  convert.SetInName(path);
  auto* plu = dynamic_cast<CPLU_00001*>(convert.GetFamily(FamilySlot::PLU));
  ASSERT_NE(plu, nullptr);
  ASSERT_EQ(plu->GetPLUBucket()->size(), 4u);
  CProductDoc document;
  ASSERT_EQ(document.LoadFromConverter(convert, FALSE, FALSE), 1);
  EXPECT_TRUE(plu->GetPLUBucket()->empty());
  EXPECT_EQ(document.GetRecords().size(), 3u);
  EXPECT_EQ(document.GetRecord(42)->Text(0), "Bread roll");
}

TEST_F(ProductDocTest, RecordsSavedToAnotherGenerationReopenInIt)
{
  CProductDoc document;
  const std::string path = SampleFile("products.plu", gen::kP7600);
  ASSERT_TRUE(Load(document, path));
  for (const int target : {gen::k00400, gen::kP4100, gen::kP7000}) {
    SCOPED_TRACE(target);
    const std::string other = Path(("other" + std::to_string(target) + ".plu").c_str());
    CProductSave save(document, nullptr);
    ASSERT_EQ(save.SaveToFile(other, document.GetRecords(), target, TRUE), 0);
    EXPECT_EQ(GetFileVersionIndex(other, "P", nullptr, nullptr), target);
    const PLUBucket back = ReadPluFile(other);
    ASSERT_EQ(back.size(), 3u);
    for (const Product& product : SampleProducts())
      if (product.key != 0) {
        EXPECT_EQ(back.at(product.key)->Text(0), product.name);
        EXPECT_EQ(back.at(product.key)->values.StandardPrice, product.price);
      }
    // A save in another generation is a copy: the document keeps its file.
    EXPECT_EQ(document.GetFileName(), path);
  }
}

TEST_F(ProductDocTest, ReceivedDataSystemFilesAndEmptyFilesSetNameAndMarksAsTheEditorNeeds)
{
  const std::string path = SampleFile("products.plu", gen::k00400);

  // Received from a scale: every record and the document changed, no name.
  CProductDoc received;
  ASSERT_TRUE(Load(received, path, TRUE));
  EXPECT_TRUE(received.IsModified());
  EXPECT_TRUE(received.GetFileName().empty());
  for (const auto& entry : received.GetRecords())
    EXPECT_EQ(entry.second->IsModified(), 1);

  // PLUs of a system data file: a plain PLU file loaded after them keeps the
  // system file's name and limits.
  CProductDoc combined;
  combined.SetFileName("/data/shop.sis");
  combined.SetSourceKind('S');
  EDIT_LIMITS limits = combined.GetEditLimits();
  limits.versionIndex = gen::kP6400;
  combined.SetEditLimits(limits);
  ASSERT_TRUE(Load(combined, path));
  EXPECT_EQ(combined.GetFileName(), "/data/shop.sis");
  EXPECT_EQ(combined.GetSourceKind(), 'S');
  EXPECT_EQ(combined.GetEditLimits().versionIndex, gen::kP6400);
  EXPECT_EQ(combined.GetRecords().size(), 3u);

  // A file without records: no current record and the name forgotten.
  const std::string empty = Path("empty.plu");
  ASSERT_TRUE(WritePluFile(empty, gen::kP7600, {}));
  CProductDoc document;
  ASSERT_TRUE(Load(document, path));
  ASSERT_TRUE(Load(document, empty));
  EXPECT_TRUE(document.GetRecords().empty());
  EXPECT_EQ(document.GetCurrentPLU(), nullptr);
  EXPECT_TRUE(document.GetFileName().empty());
  EXPECT_EQ(document.GetSourceKind(), 0);
}

TEST_F(ProductDocTest, AFailedSaveKeepsEveryChangedMarkAndASuccessfulOneClearsThem)
{
  const std::string path = SampleFile("products.plu", gen::k00400);
  CProductDoc document;
  ASSERT_TRUE(Load(document, path));
  CPLUItem* edited = document.GetRecord(123456);
  edited->SetText(1, "Apple pie, edited");
  edited->SetModified(1);
  document.SetModifiedFlag(TRUE);

  // A folder that does not exist cannot take the file.
  CProductSave save(document, nullptr);
  EXPECT_NE(save.SaveToFile(Path("missing/products.plu"), document.GetRecords(), EditorVersion(document), TRUE), 0);
  EXPECT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(edited->IsModified(), 1);
  EXPECT_TRUE(document.IsModified());

  // Handed to a combined file's converter: still changed until it is written.
  {
    CFileConvert convert(std::string(), Path("shop.sis"), EditorVersion(document), 0, 'N');
    ASSERT_TRUE(convert.CreateFileType('S'));
    save.FillConverter(convert);
    EXPECT_EQ(edited->IsModified(), 1);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetFileName(), path);
  }

  EXPECT_EQ(save.SaveInListOrder(EditorVersion(document)), path);
  EXPECT_EQ(edited->IsModified(), 0);
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(ReadPluFile(path).at(123456)->Text(1), "Apple pie, edited");
}

TEST_F(ProductDocTest, DeletingTheLastRecordKeepsSaveOfferedAndSavesAnEmptyFile)
{
  const std::string path = Path("one.plu");
  ASSERT_TRUE(WritePluFile(path, gen::k00400, {{42, 399, "Bread roll"}}));
  CProductDoc document;
  ASSERT_TRUE(Load(document, path));
  ASSERT_TRUE(document.CanSave());

  ASSERT_TRUE(document.DeleteRecord(42));
  EXPECT_TRUE(document.GetRecords().empty());
  EXPECT_EQ(document.GetCurrentPLU(), nullptr);
  EXPECT_TRUE(document.IsModified());
  EXPECT_TRUE(document.CanSave());

  CProductSave save(document, nullptr);
  EXPECT_EQ(save.SaveInListOrder(EditorVersion(document)), path);
  EXPECT_TRUE(m_prompt.Calls().empty()) << m_prompt.Calls().front().text;
  EXPECT_TRUE(ReadPluFile(path).empty());
  EXPECT_FALSE(document.IsModified());
  EXPECT_FALSE(document.CanSave());
}

TEST_F(ProductDocTest, OnlyRecordsWithARowAreSaved)
{
  const std::string path = SampleFile("products.plu", gen::k00400);
  CProductDoc document;
  ASSERT_TRUE(Load(document, path));
  // A record the list page has not listed yet (stored under the current key).
  ASSERT_TRUE(document.SetListRows({123456, kDept7Product42, 42}));
  EXPECT_FALSE(document.SetListRows({123456, 42}));
  document.AddRecord(std::make_unique<CPLUItem>(plu::kEditorGeneration, 77));
  EXPECT_EQ(document.GetListRows().back(), 77u);
  ASSERT_TRUE(document.DeleteRecord(kDept7Product42));
  CProductSave save(document, nullptr);
  ASSERT_EQ(save.SaveInListOrder(EditorVersion(document)), path);
  const PLUBucket back = ReadPluFile(path);
  EXPECT_EQ(back.size(), 3u);
  EXPECT_EQ(back.count(77), 1u);
  EXPECT_EQ(back.count(kDept7Product42), 0u);
}

TEST_F(ProductDocTest, SettingsOutsideTheirRangeTakeTheNearestValue)
{
  const struct {
    int magnification, expectedMagnification;
    int itemDigits, maxPrice, negativeLimit;
    int capacity, weightDecimals;
    int punctuation;
    char separator;
  } cases[] = {
    {3, 3, 0, 9999, -999, 0, 0, 0, '.'},
    {7, 6, 2, 999999, -99999, 1, 2, 1, ','},
    {-1, 6, 4, 99999999, -9999999, 2, 2, 0, '.'},
    {0, 0, 9, 99999999, -9999999, 7, 3, 5, ','},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magnification);
    WriteProfileInt(CProductDoc::kLabelSection, CProductDoc::kMagnificationEntry, c.magnification);
    WriteProfileInt("International", "ItemDigits", c.itemDigits);
    WriteProfileInt("International", "Capacity", c.capacity);
    WriteProfileInt("International", "Punctuation", c.punctuation);
    CProductDoc document;
    EXPECT_EQ(document.m_nPreviewMagnification, c.expectedMagnification);
    EXPECT_EQ(document.m_nMaxPrice, c.maxPrice);
    EXPECT_EQ(document.m_nNegativePriceLimit, c.negativeLimit);
    EXPECT_EQ(document.m_nWeightDecimals, c.weightDecimals);
    EXPECT_EQ(document.m_cDecimalSeparator, c.separator);
  }
  // The magnification goes back to the settings when the document goes.
  WriteProfileInt(CProductDoc::kLabelSection, CProductDoc::kMagnificationEntry, 9);
  {
    CProductDoc document;
    document.m_nPreviewMagnification = 2;
  }
  EXPECT_EQ(GetProfileInt(CProductDoc::kLabelSection, CProductDoc::kMagnificationEntry, -1), 2);
}
