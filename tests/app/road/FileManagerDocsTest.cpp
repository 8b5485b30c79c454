// The file manager's editor data: each data kind gathered from the real
// editor documents (all, selected, modified), written in the editors'
// generation and converted to a scale's generation by the real converter;
// the file it makes compared with what the converter's own save of the same
// records makes for that generation.
#include "app/designers/label/LabelDoc.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/SystemDoc.h"
#include "app/road/FileManagerConverter.h"
#include "app/road/FileManagerDocs.h"
#include "core/images/DIBPicture.h"
#include "core/images/LogoObject.h"
#include "convert/framework/FileConvert.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "convert/label/LabelBucketRoads.h"
#include "convert/plu/PluBucketRoads.h"
#include "convert/system/SystemDatabaseGenerations.h"
#include "core/datafile/XmlFileKind.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardLoader.h"
#include "keyboard/filemanager/FileManagerModel.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/editors/system/LogoTestSupport.h"
#include "tests/app/editors/system/SystemTestSupport.h"
#include "tests/keyboard/filemanager/FileManagerFakes.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <ctime>
#include <set>

namespace fmdocstest {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray Bytes(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every header gets the same time, so that two files written a second apart
// still match.
std::tm FixedHeaderTime()
{
  // tm_mon counts from 0 and tm_year from 1900, so 11 is December and 126 means 1900 + 126. The
  // remaining fields stay zero.
  std::tm time{};
  time.tm_mday = 14;
  time.tm_mon = 11;
  time.tm_year = 126;
  time.tm_hour = 12;
  return time;
}

// Fills four real editor documents with known records and offers them to m_docs through m_state.
// The model, the gathering and the converter under test are real; only the frame and the
// communications are fakes.
class FileManagerDocsTest : public ::testing::Test {
protected:
  // The marks are cleared after all the filling, because adding records and loading defaults may
  // set them. A test that asks for modified records then finds just those it marked itself.
  void SetUp() override
  {
    CDCUFile::SetHeaderClock(&FixedHeaderTime);
    ASSERT_TRUE(m_dir.isValid());
    // The limits must be read before the records are made, since each record is built for the
    // version index they give.
    m_product.ReadDefaultLimits();
    const EDIT_LIMITS& limits = m_product.GetEditLimits();
    for (const auto& [number, price] : {std::pair<ULONGLONG, long>{42, 399}, {123456, 1250}, {7, 75}}) {
      auto record = std::make_unique<CPLUItem>(limits.versionIndex, number);
      record->values.StandardPrice = price;
      record->values.PriceMultiple = 1;
      record->values.Status = 1;
      record->SetText(0, "Product " + std::to_string(number));
      m_product.AddRecord(std::move(record));
    }
    m_keyboard.OnSetDefaults();
    // Tests take the first and last keyboards, or the second in the list, as different ones, so a
    // single keyboard would not do.
    ASSERT_GE(m_keyboard.GetKeyboards().size(), 2u);
    // An ASSERT inside AddLogos leaves only AddLogos. This wrapper makes its failure end SetUp as
    // well.
    ASSERT_NO_FATAL_FAILURE(AddLogos());
    ASSERT_TRUE(m_label.LoadDefaultFormats());
    ASSERT_FALSE(m_label.Formats().empty());
    ClearMarks();
    m_state.product = &m_product;
    m_state.system = &m_system;
    m_state.label = &m_label;
    m_state.keyboard = &m_keyboard;
  }

  // The header clock is static, so it is taken back here; otherwise later tests would get the
  // fixed time too.
  void TearDown() override { CDCUFile::SetHeaderClock(nullptr); }

  // Two ordinary logos, numbered 5 and 6, and a nutrition panel numbered 7.
  void AddLogos()
  {
    CDIBPicture& slots = m_system.LogoPicture();
    const EDIT_LIMITS& limits = m_system.GetEditLimits();
    // The floors of 4 and 2 apply when the editor's limits are lower, so that the three logos
    // below find their slots.
    slots.SetMaxLogos(std::max<int>(limits.maxLogos, 4), std::max<int>(limits.logoLimit1 + limits.logoLimit2, 2));
    slots.SetMaxColours(-1);
    for (const int n : {0, 1, 2}) {
      const std::string bitmap = File(("logo" + std::to_string(n) + ".bmp").c_str());
      // The widths are 16, 24 and 32, so the three bitmaps differ in more than their names.
      ASSERT_TRUE(logotest::WriteBitmap(bitmap, 16 + 8 * n, 16));
      // The first two logos go to slots 0 and 1, and the third to the first slot set apart for
      // nutrition panels.
      const int slot = n < 2 ? n : slots.GetNutriIndex(0);
      ASSERT_EQ(slots.InsertAt(slot, bitmap), 0) << n;
      slots.GetAt(slot)->SetReference(5 + n);
      if (n == 2)
        slots.GetAt(slot)->SetUsage(LOGO_LARGE_NUTRITION);
    }
    m_nutritionSlot = slots.GetNutriIndex(0);
  }

  // Clears the marks on single records as well as the documents' own flags. Logo slots may be
  // empty, hence the null check, and GetUpperBound is the last index, hence the <=.
  void ClearMarks()
  {
    m_product.ClearAllModifiedMarks();
    for (int slot = 0; slot <= m_system.LogoPicture().GetUpperBound(); ++slot)
      if (CLogoObject* logo = m_system.LogoPicture().GetAt(slot))
        logo->SetModified(0);
    m_keyboard.SetModifiedFlag(FALSE);
    for (const auto& [number, format] : m_label.Formats())
      format->m_changed = 0;
    m_label.SetModifiedFlag(FALSE);
    m_system.SetPageModified(CSystemDoc::kAllPages, false);
  }

  // Only builds a name in the temporary folder; the file need not exist.
  std::string File(const char* name) const { return m_dir.filePath(name).toStdString(); }

  // A model of the send dialog with exactly the kinds ticked.
  std::unique_ptr<CFileManagerModel> Model(const std::set<int>& kinds)
  {
    auto model = std::make_unique<CFileManagerModel>(true, DATA_PLU, m_frame, m_docs, m_converter, m_comms);
    // Row 0 is the all-data row. Each of the other rows is then set explicitly, so nothing the
    // constructor ticked for DATA_PLU is left over unless it was asked for.
    model->SetRowChecked(0, kinds.count(DATA_ALL) != 0);
    for (size_t row = 1; row < model->Rows().size(); ++row)
      model->SetRowChecked(static_cast<int>(row), kinds.count(model->Rows()[row].type) != 0);
    return model;
  }

  // Handed out by value each time m_docs asks, so a test can set a pointer to null and the next
  // call sees that editor as absent.
  RoadFrame m_state;
  int m_nutritionSlot = 0;
  // Answers for whatever kind is asked, so a test must set it to keys of the kind it gathers next.
  std::vector<ULONGLONG> m_selected;
  // Both lambdas read the fixture at the time of the call, not when m_docs is built; changes to
  // m_state and m_selected therefore take effect without a new adapter.
  CFileManagerDocs m_docs{[this] { return m_state; }, [this](int) { return m_selected; }};
  CFileManagerConverter m_converter;
  fmtest::FakeFrame m_frame;
  fmtest::FakeComms m_comms;
  CProductDoc m_product;
  CSystemDoc m_system;
  CLabelDoc m_label;
  CKeyboardDoc m_keyboard;
  QTemporaryDir m_dir;
};

// The keyboards of a data file, read back in its own generation.
keyboard::KEYBucket ReadKeyboards(const std::string& path)
{
  keyboard::KEYBucket bucket;
  CFileConvert convert(path, true);
  // If the file cannot be read the bucket stays empty, which SameKeyboards treats as a failure.
  if (convert.Create("G") == 1)
    FillKEYEditBucket(convert, bucket);
  return bucket;
}

// Keyboard files carry each keyboard's layout, which names its temporary
// file and the time it was written: the records are compared, not bytes.
::testing::AssertionResult SameKeyboards(const std::string& made, const std::string& expected)
{
  const keyboard::KEYBucket a = ReadKeyboards(made);
  const keyboard::KEYBucket b = ReadKeyboards(expected);
  // Two empty buckets are a failure too, so two unreadable files do not pass as equal. The equal
  // sizes also let the loop below advance both iterators while testing only one.
  if (a.empty() || a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " keyboards against " << b.size();
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
    if (x->first != y->first || std::memcmp(&x->second->Template, &y->second->Template, sizeof(x->second->Template)))
      return ::testing::AssertionFailure() << "keyboard " << x->first << " against " << y->first;
    // The layouts are compared by size alone, because their contents hold the temporary name and
    // the time. Equal button counts make the shared index below valid for both.
    if (x->second->Buttons.size() != y->second->Buttons.size() ||
        x->second->DesignFile.size() != y->second->DesignFile.size())
      return ::testing::AssertionFailure() << "keyboard " << x->first << " buttons or layout";
    for (size_t i = 0; i < x->second->Buttons.size(); ++i) {
      const keyboard::KEYSTRUC& p = x->second->Buttons[i];
      const keyboard::KEYSTRUC& q = y->second->Buttons[i];
      if (p.Type != q.Type || p.Status != q.Status || p.Val != q.Val || p.GTIN != q.GTIN ||
          std::strcmp(p.LotNumber, q.LotNumber) != 0)
        return ::testing::AssertionFailure() << "keyboard " << x->first << " button " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

// Generations of a family worth converting to: the first, every fourth and
// the newest.
std::vector<int> Targets(int scaleType)
{
  // The loop stops short of the last generation, which is added once afterwards. A family running
  // from 0 to 9 gives 0, 4, 8 and 9, and one from 0 to 8 gives 0, 4 and 8 without a repeat.
  std::vector<int> targets;
  for (int target = GetFirstVersionIndex(scaleType); target < GetLastVersionIndex(scaleType); target += 4)
    targets.push_back(target);
  targets.push_back(GetLastVersionIndex(scaleType));
  return targets;
}

struct KindCase {
  int type;
  const char* name;
  const char* id; // its part of the test's name
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter in
// messages, instead of the bytes of the struct.
void PrintTo(const KindCase& kind, std::ostream* out)
{
  *out << kind.name;
}

// One case per kind, so the shards share the generations' conversions.
class FileManagerDocsEachKind : public FileManagerDocsTest, public ::testing::WithParamInterface<KindCase> {};

// For each target generation the model converts the editor's data to one file and a CFileConvert
// writes the same records to another. Where the reference succeeds the files must agree; where it
// fails the model must fail too and leave the earlier file alone.
TEST_P(FileManagerDocsEachKind, ConvertedToEveryGenerationAsTheConverterWritesIt)
{
  const KindCase& kind = GetParam();
  // Put at the target path before every conversion. After a success it has been replaced; after a
  // refusal it must still be there byte for byte.
  const QByteArray old = "a good file the failed conversion must keep";
  int version = 0;
  int scaleType = 0;
  // Gives the generation and the scale family in which the editor holds this kind; both roads
  // start from these.
  ASSERT_TRUE(m_docs.EditorGeneration(kind.type, version, scaleType)) << kind.name;
  int compared = 0;
  for (const int target : Targets(scaleType)) {
    SCOPED_TRACE(std::string(kind.name) + " to generation " + std::to_string(target));
    const std::string made = File("made.dat");
    const std::string expected = File("expected.dat");
    int result = 0;
    int written = 0;
    int referenceError = 0;
    // The converter's file is closed before the two are compared.
    {
      // The name is used again for every target, so the file of the previous generation is removed
      // and cannot be taken for this one's.
      QFile::remove(QString::fromStdString(expected));
      {
        // The inner scope closes the file, so the old contents are on disk and the file is free
        // before the conversion writes to the same path.
        QFile file(QString::fromStdString(made));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
      }

      auto model = Model({kind.type});
      std::string path = made;
      result = model->ConvertEditorData(path, version, scaleType, target, scaleType, true);

      // The same records through the converter's own road of the kind.
      CFileConvert reference(std::string(), expected, target, scaleType, 'N');
      // No dialog may stop the test, and no backup copies should appear beside the files.
      reference.SuppressDialogs(1);
      reference.DisableBackups();
      written = 0;
      // Each case fills a bucket straight from the document, without m_docs, so a mistake in
      // gathering shows up as a difference. Anything but 1 in written counts as a refusal below.
      switch (kind.type) {
      case DATA_PLU:
        written = reference.SaveBucketToFile('P', version, scaleType, PLUBucketFiller(m_product.GetRecords()));
        break;
      case DATA_NUTRITION:
        written =
          reference.SaveBucketToFile('C', version, scaleType, CFileConvert::NutriBucketFiller(m_system.Nutrients()));
        break;
      case DATA_EMAIL: {
        const sysdata::COMBINED_DETAILS record = m_system.EmailAlerts().Record();
        // The converter calls this back to have its bucket filled. The record is captured by
        // reference and lives until the end of the case, past the call. If the family is not a
        // CSIS_P5000, nothing is filled in.
        written = reference.SaveBucketToFile('E', version, scaleType, [&record](CConv_00001& converter) {
          if (auto* family = dynamic_cast<CSIS_P5000*>(converter.GetFamily(FamilySlot::System)))
            family->FillEmailBucket(record);
        });
        break;
      }
      case DATA_LOGOS: {
        LogoBucket bucket;
        // Empty slots give null and are passed over, so the bucket holds the three logos only.
        for (int slot = 0; slot <= m_system.LogoPicture().GetUpperBound(); ++slot)
          if (const CLogoObject* logo = m_system.LogoPicture().GetAt(slot))
            bucket.push_back(CLogoEditor::BucketEntry(*logo));
        written = CreateLogoFile(reference, bucket, version, scaleType);
        break;
      }
      case DATA_FORMATS: {
        FormatBucket bucket;
        for (const auto& [number, format] : m_label.Formats())
          format->AddToBucket(bucket);
        written = Create(reference, bucket, version, scaleType);
        break;
      }
      case DATA_KEYBOARDS: {
        keyboard::KEYBucket bucket;
        std::vector<CKeyboard*> all;
        // The pointers are borrowed; the document keeps ownership of its keyboards.
        for (const auto& [key, keyboard] : m_keyboard.GetKeyboards())
          all.push_back(keyboard.get());
        ASSERT_GT(CKeyboardLoader::ArrayToBucket(bucket, all, CKeyboardLoader::KeyboardFileWriter()), 0);
        written = CreateKEYFile(reference, bucket, version, scaleType);
        // The bucket's contents are released by this call, so it has to come after the file has
        // been written from them.
        CKeyboardLoader::EmptyBucket(bucket);
        break;
      }
      }
      // Read while the reference converter still exists. For a refused generation it decides the
      // model's expected result: -3 for DCUERR_UNSUPPORTED_FILETYPE and -6 for any other error.
      referenceError = reference.GetLastError();
    }
    if (written == 1) {
      ASSERT_EQ(result, 0) << m_converter.ErrorText();
      ++compared;
      // Keyboard layouts differ between two writings of the same data, so they are read back and
      // compared by record. The other kinds must match byte for byte, which the fixed header time
      // makes possible.
      if (kind.type == DATA_KEYBOARDS) {
        EXPECT_TRUE(SameKeyboards(made, expected));
      } else {
        const QByteArray bytes = Bytes(made);
        EXPECT_TRUE(bytes == Bytes(expected)) << bytes.size() << " bytes against " << Bytes(expected).size();
      }
    } else {
      // A generation that cannot hold the kind is refused by both, and the
      // file at the path stays as it was.
      EXPECT_EQ(result, referenceError == DCUERR_UNSUPPORTED_FILETYPE ? -3 : -6) << "reference error "
                                                                                  << referenceError;
      EXPECT_FALSE(m_converter.ErrorText().empty());
      EXPECT_EQ(Bytes(made), old);
    }
    // The work file must be gone after a success and after a refusal alike.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(made + CFileManagerConverter::kWorkSuffix)));
  }
  // Without this, a kind refused by every generation would pass with nothing compared. At least
  // two targets have to accept it.
  EXPECT_GT(compared, 1) << kind.name << ": too few generations take it";
}

// The last argument builds the test names from id, because GoogleTest allows only letters, digits
// and underscores there, and a name such as e-mail has a hyphen.
INSTANTIATE_TEST_SUITE_P(Kinds, FileManagerDocsEachKind,
                         ::testing::Values(KindCase{DATA_PLU, "PLU", "PLU"}, KindCase{DATA_FORMATS, "formats", "Formats"},
                                           KindCase{DATA_LOGOS, "logos", "Logos"},
                                           KindCase{DATA_NUTRITION, "nutrients", "Nutrients"},
                                           KindCase{DATA_EMAIL, "e-mail", "Email"},
                                           KindCase{DATA_KEYBOARDS, "keyboards", "Keyboards"}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.id); });

// All, selected and modified from each editor; a selection names records by
// key, and a key the editor does not hold, or one named twice, adds nothing.
TEST_F(FileManagerDocsTest, EachChoiceGathersItsRecordsFromTheEditor)
{
  // One record of each editor is marked, here and below, so every RECORDS_MODIFIED row for these
  // kinds expects 1.
  m_product.GetRecord(42)->SetModified(1);
  const DWORD lastKeyboard = m_keyboard.GetKeyboards().rbegin()->first;
  m_keyboard.GetKeyboard(lastKeyboard)->SetModified(TRUE);
  const DWORD firstFormat = m_label.Formats().begin()->first;
  m_label.FindFormat(firstFormat)->m_changed = 1;
  m_system.LogoPicture().GetAt(1)->SetModified(1);
  const int keyboards = static_cast<int>(m_keyboard.GetKeyboards().size());
  const int formats = static_cast<int>(m_label.Formats().size());

  // In the PLU row {7, 999, 7} the key 999 is unknown and the second 7 is a repeat, which leaves
  // 1. An empty selection gathers 0 and does not fall back to all records.
  const struct {
    int type;
    int choice;
    std::vector<ULONGLONG> selected;
    int count;
  } cases[] = {
    {DATA_PLU, RECORDS_ALL, {}, 3},
    {DATA_PLU, RECORDS_MODIFIED, {}, 1},
    {DATA_PLU, RECORDS_SELECTED, {7, 999, 7}, 1},
    {DATA_PLU, RECORDS_SELECTED, {}, 0},
    {DATA_FORMATS, RECORDS_ALL, {}, formats},
    {DATA_FORMATS, RECORDS_MODIFIED, {}, 1},
    {DATA_FORMATS, RECORDS_SELECTED, {firstFormat, 250}, 1},
    {DATA_LOGOS, RECORDS_ALL, {}, 3},
    {DATA_LOGOS, RECORDS_MODIFIED, {}, 1},
    // An empty slot and one past the last are passed over.
    {DATA_LOGOS, RECORDS_SELECTED, {1, 3, 100000}, 1},
    {DATA_KEYBOARDS, RECORDS_ALL, {}, keyboards},
    {DATA_KEYBOARDS, RECORDS_MODIFIED, {}, 1},
    {DATA_KEYBOARDS, RECORDS_SELECTED, {lastKeyboard, 1}, 1},
    // The whole table and the settings whatever the choice.
    {DATA_NUTRITION, RECORDS_SELECTED, {}, CSystemDoc::kNutrientCount},
    {DATA_EMAIL, RECORDS_MODIFIED, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.type) + " choice " + std::to_string(c.choice));
    // m_docs reads this through its lambda during Gather, so it has to be set first.
    m_selected = c.selected;
    EXPECT_EQ(m_docs.Gather(c.type, c.choice), c.count);
  }
  m_selected = {7};
  m_docs.Gather(DATA_PLU, RECORDS_SELECTED);
  // The counts above do not show which record was taken. The price of 75 belongs to number 7
  // alone.
  ASSERT_EQ(m_docs.GatheredPLUs().count(7), 1u);
  EXPECT_EQ(m_docs.GatheredPLUs().at(7)->values.StandardPrice, 75);
  m_docs.Gather(DATA_KEYBOARDS, RECORDS_MODIFIED);
  // Compares pointers: what is gathered is the document's own keyboard, not a copy.
  EXPECT_EQ(m_docs.GatheredKeyboards().front(), m_keyboard.GetKeyboard(lastKeyboard));
}

// Without a selection of its own the adapter reads the keyboard editor's list.
TEST_F(FileManagerDocsTest, SelectedKeyboardsAreThoseSelectedInTheEditorsList)
{
  // Built without the second function, so it has no m_selected to read and must turn to the list
  // attached to the keyboard document.
  CFileManagerDocs docs([this] { return m_state; });
  QListWidget list;
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const auto& [key, keyboard] : m_keyboard.GetKeyboards()) {
    auto* item = new QListWidgetItem(QString::number(key), &list);
    // The key travels in the item's UserRole data, not in its text. Without it a selected row
    // could not be traced back to a keyboard.
    item->setData(Qt::UserRole, static_cast<uint>(key));
  }
  m_keyboard.AttachKeyboardList(&list);
  // An attached list with nothing selected gathers nothing.
  EXPECT_EQ(docs.Gather(DATA_KEYBOARDS, RECORDS_SELECTED), 0);
  list.item(1)->setSelected(true);
  ASSERT_EQ(docs.Gather(DATA_KEYBOARDS, RECORDS_SELECTED), 1);
  EXPECT_EQ(docs.GatheredKeyboards().front(), m_keyboard.GetKeyboard(list.item(1)->data(Qt::UserRole).toUInt()));
  // The list is local and is destroyed before the document, so the document must let go of it
  // here.
  m_keyboard.AttachKeyboardList(nullptr);
}

// The all-data row with PLUs alone: only their section is written, still as
// a system data file.
TEST_F(FileManagerDocsTest, AllDataWithOnlyProductsIsASystemFileOfProducts)
{
  // With these three pointers null, only the product editor has anything to offer to the all-data
  // row.
  m_state.system = nullptr;
  m_state.label = nullptr;
  m_state.keyboard = nullptr;
  const EDIT_LIMITS limits = m_product.GetEditLimits();
  auto model = Model({DATA_ALL});
  std::string path = File("all.dat");
  ASSERT_EQ(model->ConvertEditorData(path, limits.versionIndex, limits.scaleType, limits.versionIndex,
                                     limits.scaleType, true),
            0)
    << m_converter.ErrorText();
  CFileConvert loaded(path, true);
  ASSERT_EQ(loaded.Create(CFileManagerConverter::kConvertLetters), 1);
  // The file type stays 'S' although products are all it holds.
  EXPECT_EQ(loaded.GetFileType(), 'S');
  PLUBucket records;
  FillPLUEditBucket(loaded, records);
  EXPECT_EQ(records.size(), 3u);
  // Reading a section that was not written leaves its bucket empty.
  keyboard::KEYBucket keyboards;
  FillKEYEditBucket(loaded, keyboards);
  EXPECT_TRUE(keyboards.empty());
}

TEST_F(FileManagerDocsTest, AKindWithNothingToWriteMakesNoFile)
{
  // Nothing is selected, so the gathering finds 0 records. The conversion then returns -10 and
  // leaves nothing at the path.
  m_selected.clear();
  auto model = Model({DATA_PLU});
  model->SetRecordChoice(RECORDS_SELECTED);
  std::string path = File("none.dat");
  const EDIT_LIMITS limits = m_product.GetEditLimits();
  EXPECT_EQ(model->ConvertEditorData(path, limits.versionIndex, limits.scaleType, limits.versionIndex,
                                     limits.scaleType, true),
            -10);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

// Save File of keyboards with the XML filter: the key-layout file is written
// and, being written, loaded into the editors; a failed write loads nothing.
TEST_F(FileManagerDocsTest, KeyboardsSavedAsXmlAreLoadedOnlyWhenWritten)
{
  CFileManagerModel model(true, DATA_KEYBOARDS, m_frame, m_docs, m_converter, m_comms);
  const std::string path = File("keys.kbd");
  // The XML filter selects the key-layout road. The fake frame records each load it is asked for,
  // which shows whether the saved file went back to the editors.
  EXPECT_TRUE(model.SaveFile(path, CFileManagerModel::kXmlKeyboardFilter, 0, 0));
  EXPECT_EQ(IsValidXML(path), fileFormatKeyLayout);
  ASSERT_EQ(m_frame.loads.size(), 1u);
  EXPECT_EQ(m_frame.loads[0].path, path);
  EXPECT_FALSE(m_frame.loads[0].received);

  tztest::RecordingPrompt prompt;
  // The folder does not exist, so the write fails, yet SaveFile still returns true. The failure
  // shows only in the one message and in the load count staying at 1.
  EXPECT_TRUE(model.SaveFile(File("no/such/folder/keys.kbd"), CFileManagerModel::kXmlKeyboardFilter, 0, 0));
  EXPECT_EQ(m_frame.loads.size(), 1u);
  EXPECT_EQ(prompt.Calls().size(), 1u) << "the failure is told";
}

// What goes out of the logo editor: a nutrition panel without its number,
// the others with theirs.
TEST_F(FileManagerDocsTest, NutritionPanelLogosGoOutWithoutANumber)
{
  const EDIT_LIMITS& limits = m_system.GetEditLimits();
  auto model = Model({DATA_LOGOS});
  std::string path = File("logos.dat");
  ASSERT_EQ(model->ConvertEditorData(path, limits.versionIndex, limits.scaleType, limits.versionIndex,
                                     limits.scaleType, true),
            0)
    << m_converter.ErrorText();
  std::map<std::string, int> references;
  // Collected by name, so the order of the logos in the file does not matter.
  for (const logotest::FileLogo& logo : logotest::ReadLogos(path))
    references[logo.name] = logo.reference;
  // The panel was given number 7 in AddLogos and comes out as 0, while 5 and 6 are kept.
  const std::map<std::string, int> expected = {{"logo0.bmp", 5}, {"logo1.bmp", 6}, {"logo2.bmp", 0}};
  EXPECT_EQ(references, expected);
}

// Editors that took files of other generations: each kind is gathered from
// the generation its editor holds it in and goes into the file as the
// conversion of its own file would put it.
TEST_F(FileManagerDocsTest, AllDataStepsEachKindFromTheGenerationItsEditorHolds)
{
  // Without labels and keyboards, the all-data file is made from the product and system editors
  // alone.
  m_state.label = nullptr;
  m_state.keyboard = nullptr;
  // Opens a file and reads its sections without dialogs. It uses EXPECT because a GoogleTest
  // ASSERT cannot be used in a function that returns a value.
  const auto open = [](const std::string& path) {
    auto convert = std::make_unique<CFileConvert>(path, true);
    convert->SuppressDialogs(1);
    EXPECT_EQ(convert->Create(CFileManagerConverter::kConvertLetters), 1);
    convert->SetInName(path);
    return convert;
  };
  const std::string plu = File("shop.plu");
  ASSERT_TRUE(producttest::WritePluFile(plu, gen::k00400, producttest::SampleProducts()));
  // The temporary converter lives until the end of the full statement, so it is still there while
  // the document loads from it.
  ASSERT_EQ(m_product.LoadFromConverter(*open(plu), FALSE, FALSE), 1);
  const std::string nut = File("defs.nut");
  ASSERT_TRUE(systemtest::WriteNutrientFile(nut, gen::kP6000, systemtest::SampleNutrients()));
  ASSERT_EQ(m_system.LoadNutrientsFromConverter(*open(nut), false, false), 1);
  // Each editor now holds its data in the generation of the file it loaded, and the two differ.
  // The all-data kind still reports its own generation, kP7700.
  const struct {
    int type;
    int generation;
  } held[] = {{DATA_PLU, gen::k00400}, {DATA_NUTRITION, gen::kP6000}, {DATA_ALL, gen::kP7700}};
  for (const auto& h : held) {
    int version = -1;
    int scaleType = -1;
    ASSERT_TRUE(m_docs.EditorGeneration(h.type, version, scaleType));
    EXPECT_EQ(version, h.generation) << h.type;
  }

  auto model = Model({DATA_ALL});
  std::string path = File("all.dat");
  // Source and target are both kP7700, but the products are held as k00400. They have to be
  // stepped up on their own, which the generation given for the whole file does not reveal.
  ASSERT_EQ(model->ConvertEditorData(path, gen::kP7700, 0, gen::kP7700, 0, true), 0) << m_converter.ErrorText();
  // Makes the reference by converting a kind's own file to kP7700 and opening the result.
  const auto converted = [this, &open](const std::string& from, const char* name) {
    const std::string to = File(name);
    CFileConvert convert(from, to, gen::kP7700, 0, 'N');
    convert.SuppressDialogs(1);
    convert.DisableBackups();
    EXPECT_EQ(convert.Create(0, CFileManagerConverter::kConvertLetters), 1);
    return open(to);
  };
  std::unique_ptr<CFileConvert> all = open(path);
  PLUBucket written;
  PLUBucket expected;
  FillPLUEditBucket(*all, written);
  FillPLUEditBucket(*converted(plu, "shop7700.plu"), expected);
  // A record under key 0 in the converted file is left out of the comparison; if there is none,
  // erase does nothing.
  expected.erase(0);
  EXPECT_TRUE(producttest::SameRecords(written, expected));
}

} // namespace fmdocstest
