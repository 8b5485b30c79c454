// The generation the editors work in. New documents take the set-up's
// editor version, every editor the same; a file opened from the frame is
// taken in its own generation, so that an unchanged save through the
// editor's own document gives back every value the file holds, whatever the
// set-up says; a save to a third generation keeps what the conversion of the
// file itself keeps; and the editors saved together as one file step each
// kind from the generation its editor holds it in.
#include "app/designers/label/LabelDoc.h"
#include "app/editors/product/ProductSave.h"
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/LogoEditor.h"
#include "app/editors/system/SystemDoc.h"
#include "app/road/LoadGeneration.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/text/FixedText.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardFile.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/messages/AppMessages.h"
#include "platform/settings/Profile.h"
#include "tests/app/road/RoadTestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <functional>
#include <map>
#include <tuple>

using namespace producttest;
using namespace roadtest;

namespace {

// ---- Files of one kind ----------------------------------------------------------------------

// Products with values the newest generations' ranges do not hold, as a
// file of generation.
bool WritePromotionsOf(const std::string& path, int generation)
{
  PLUBucket records;
  for (const ULONGLONG key : {ULONGLONG{42}, ULONGLONG{123456}}) {
    auto item = std::make_unique<CPLUItem>(plu::kEditorGeneration, key);
    item->values.StandardPrice = 399;
    item->values.PriceMultiple = 1;
    item->values.Status = 1;
    item->values.TradingMode = 1;
    item->values.PromotionMessage = 127;
    item->values.PromotionPrice2 = -250;
    item->values.PromotionTrigger1 = 4000000000U;
    item->values.Tax1 = 2;
    item->values.GroupNumber = 7;
    item->SetText(0, "Bread roll");
    item->SetText(1, "Bread roll, baked today");
    records[key] = std::move(item);
  }
  CFileConvert convert(std::string(), path, generation, 0, 'N');
  convert.SuppressDialogs(1);
  return convert.SaveBucketToFile('P', generation, 0, PLUBucketFiller(records)) == 1;
}

// The same as a file of 00400, which holds them all.
bool WriteOutOfRangePromotions(const std::string& path) { return WritePromotionsOf(path, gen::k00400); }

// One static 24 keyboard whose keys are those given, by position.
bool WriteKeys(const std::string& path, int generation, const std::map<int, BYTE>& keys)
{
  keyboard::KEYBucket bucket;
  auto record = std::make_unique<keyboard::COMBINED>();
  record->Template.ID = 4;
  CopyFixedText(record->Template.Description, "Deli");
  record->Template.Type = 1;
  record->Template.ButtonSize = 2;
  record->Template.NumberOfButtons = 24;
  record->Buttons.assign(25, keyboard::KEYSTRUC{});
  for (const auto& [position, type] : keys) {
    record->Buttons[static_cast<std::size_t>(position)].Type = type;
    record->Buttons[static_cast<std::size_t>(position)].Status = 1;
    record->Buttons[static_cast<std::size_t>(position)].Val = static_cast<ULONGLONG>(position);
  }
  bucket[keyboard::KeyboardBucketKey(record->Template)] = std::move(record);
  CFileConvert convert(std::string(), path, generation, 0, 'N');
  convert.SuppressDialogs(1);
  return CreateKEYFile(convert, bucket, generation, 0) == 1;
}

// The keys of a keyboard file, by keyboard and position: what the scale uses.
using Keys = std::map<std::pair<ULONGLONG, std::size_t>, std::tuple<BYTE, ULONGLONG>>;
Keys ReadKeys(const std::string& path)
{
  keyboard::KEYBucket bucket;
  CFileConvert convert(path, true);
  if (convert.Create("GS") == 1)
    FillKEYEditBucket(convert, bucket);
  Keys keys;
  for (const auto& [key, record] : bucket)
    for (std::size_t position = 0; position < record->Buttons.size(); ++position)
      if (const keyboard::KEYSTRUC& button = record->Buttons[position];
          button.Type != keyboard::kEmptyButton && button.Type != keyboard::kUnusedButton)
        keys[{key, position}] = {button.Type, button.Val};
  return keys;
}

// The file at path converted by the front door to generation, beside it.
std::string Converted(const std::string& path, int generation, const char* kinds)
{
  const std::string converted = path + ".converted";
  CFileConvert convert(path, converted, generation, 0, 'N');
  convert.SuppressDialogs(1);
  convert.DisableBackups();
  EXPECT_EQ(convert.Create(0, kinds), 1) << "error " << convert.GetLastError();
  return converted;
}

struct EveryGenerationCase;

class EditorGenerationTest : public RoadTest {
protected:
  void UseEditorGeneration(int generation)
  {
    WriteProfileInt(CDataRoad::kSettingsSection, "Default Version", generation - GetFirstQseriesVersionIndex());
    ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  }

  // The generation of every editor's document, named.
  std::vector<std::pair<std::string, int>> Generations() const
  {
    const RoadFrame state = m_road->State();
    return {
      {"products", state.product->GetEditLimits().versionIndex},
      {"labels", state.label->GetLimits().versionIndex},
      {"system", state.system->GetEditLimits().versionIndex},
      {"logos", state.system->GetLogoPage() ? state.system->GetLogoPage()->Limits().versionIndex : -1},
      {"nutrients", state.system->NutrientFile().limits.versionIndex},
      {"e-mail alerts", state.system->EmailAlerts().Limits().versionIndex},
      {"keyboards", state.keyboard->GetVersionIndex()},
    };
  }

  int Open(const std::string& path) { return static_cast<int>(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0)); }

  void ExpectUnchangedSaves(const EveryGenerationCase& kind);

public:
  // The product editor's File Save, as the frame's command gives it.
  void SaveProducts() { EXPECT_EQ(m_road->OnFileSave(), 1); }
  // The keyboard tab's File Save.
  void SaveKeyboards() { EXPECT_EQ(m_road->State().keyboard->InstigateSave(), UINT{TZ_IDOK}); }
};

} // namespace

TEST_F(EditorGenerationTest, EveryEditorTakesTheSetUpsGenerationTheSameWay)
{
  for (const int generation : {gen::k00400, gen::kP7501, gen::kP7700}) {
    SCOPED_TRACE(GetAVersionShort(generation, VERTYPE_VERSION));
    ASSERT_NO_FATAL_FAILURE(UseEditorGeneration(generation));
    for (const auto& [editor, held] : Generations())
      EXPECT_EQ(held, generation) << editor;
    // A designer made afresh starts there too.
    EXPECT_EQ(CLabelDoc().GetLimits().versionIndex, generation);
    EXPECT_EQ(DefaultEditorGeneration().versionIndex, generation);
  }
  EXPECT_TRUE(Messages().empty());
}

struct UnchangedSaveCase {
  const char* name;
  int setUp;                                       // the editors' generation before the file is opened
  int fileGeneration;
  std::function<bool(const std::string&)> write;   // the file
  std::function<void(EditorGenerationTest&)> save; // through the editor's own document
  const char* kinds;
};

TEST_F(EditorGenerationTest, AnUnchangedSaveGivesBackWhatTheFileHoldsWhateverTheSetUp)
{
  const std::map<int, BYTE> keys6400 = {{1, 71}, {2, 72}, {3, 1}, {24, 66}};
  const std::map<int, BYTE> keys7700 = {{1, 69}, {2, 70}, {3, 71}, {5, 1}};
  const auto products = [](EditorGenerationTest& t) { t.SaveProducts(); };
  const auto keyboards = [](EditorGenerationTest& t) { t.SaveKeyboards(); };
  const UnchangedSaveCase cases[] = {
    {"products of 00400, editors at the newest", gen::kP7700, gen::k00400, WriteOutOfRangePromotions, products, "P"},
    {"products of 00400, editors at 00300", gen::k00300, gen::k00400, WriteOutOfRangePromotions, products, "P"},
    {"keyboards of P6400, editors at the newest", gen::kP7700, gen::kP6400,
     [&](const std::string& path) { return WriteKeys(path, gen::kP6400, keys6400); }, keyboards, "G"},
    {"keyboards of P7700, editors at P6400", gen::kP6400, gen::kP7700,
     [&](const std::string& path) { return WriteKeys(path, gen::kP7700, keys7700); }, keyboards, "G"},
  };
  for (const UnchangedSaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(UseEditorGeneration(c.setUp));
    const std::string path = File("unchanged.dat");
    const std::string original = File("original.dat");
    ASSERT_TRUE(c.write(original));
    QFile::remove(QString::fromStdString(path));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(original), QString::fromStdString(path)));

    ASSERT_EQ(Open(path), 1);
    const RoadFrame state = m_road->State();
    const int held = c.kinds[0] == 'P' ? state.product->GetEditLimits().versionIndex : state.keyboard->GetVersionIndex();
    EXPECT_EQ(held, c.fileGeneration);
    c.save(*this);

    int scaleType = -1;
    EXPECT_EQ(GetFileVersionIndex(path, nullptr, nullptr, &scaleType), c.fileGeneration);
    if (c.kinds[0] == 'P') {
      EXPECT_TRUE(SameRecords(ReadPluFile(path, "PS"), ReadPluFile(original, "PS")));
      // The values the newest ranges drop are there to be kept.
      const PLUBucket records = ReadPluFile(original, "PS");
      ASSERT_EQ(records.count(42), 1u);
      EXPECT_EQ(records.at(42)->values.PromotionMessage, 127);
      EXPECT_EQ(records.at(42)->values.PromotionPrice2, -250);
      EXPECT_EQ(records.at(42)->values.PromotionTrigger1, 4000000000U);
    } else {
      EXPECT_EQ(ReadKeys(path), ReadKeys(original));
    }
    EXPECT_TRUE(Messages().empty());
  }
  // New documents are back at the set-up's generation.
  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  for (const auto& [editor, held] : Generations())
    EXPECT_EQ(held, gen::kP6400) << editor;
}

// A file of every generation that holds a kind, opened from the frame with
// the editors at their default (the newest generation) and saved unchanged
// through the editor's own document: the same generation, the same records.
namespace {

struct EveryGenerationCase {
  int first;
  int last;
  std::function<bool(const std::string&, int)> write;
  std::function<void(EditorGenerationTest&)> save;
  std::function<bool(const std::string&, const std::string&)> same; // saved, original
};

void EditorGenerationTest::ExpectUnchangedSaves(const EveryGenerationCase& kind)
{
  const QDateTime longAgo(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
  for (int g = kind.first; g <= kind.last; ++g) {
    SCOPED_TRACE(GetAVersionShort(g, VERTYPE_PROTOCOL));
    const std::string original = File("original.dat");
    const std::string path = File("unchanged.dat");
    QFile::remove(QString::fromStdString(original));
    QFile::remove(QString::fromStdString(path));
    ASSERT_TRUE(kind.write(original, g));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(original), QString::fromStdString(path)));
    {
      QFile file(QString::fromStdString(path));
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    const std::size_t said = Messages().size();
    ASSERT_EQ(Open(path), 1);
    kind.save(*this);
    EXPECT_NE(QFileInfo(QString::fromStdString(path)).lastModified(), longAgo) << "nothing was written";
    EXPECT_EQ(GetFileVersionIndex(path, nullptr, nullptr, nullptr), g);
    EXPECT_TRUE(kind.same(path, original));
    EXPECT_EQ(Messages().size(), said) << Messages().back();
    ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  }
}

} // namespace

TEST_F(EditorGenerationTest, AnUnchangedSaveOfProductsOfEveryGenerationGivesBackTheirRecords)
{
  ExpectUnchangedSaves({gen::k00001, gen::kP7700, WritePromotionsOf, [](EditorGenerationTest& t) { t.SaveProducts(); },
                        [](const std::string& saved, const std::string& original) {
                          const PLUBucket records = ReadPluFile(original);
                          return !records.empty() && SameRecords(ReadPluFile(saved), records);
                        }});
}

TEST_F(EditorGenerationTest, AnUnchangedSaveOfKeyboardsOfEveryGenerationGivesBackTheirKeys)
{
  // Every key function some generation has, where the kinds of keyboard put them.
  const std::map<int, BYTE> keys = {{1, 1},  {2, 66}, {3, 67},  {4, 68},  {5, 69},  {6, 70},
                                    {7, 71}, {8, 72}, {9, 20}, {10, 36}, {11, 46}, {24, 3}};
  ExpectUnchangedSaves({gen::kP5200, gen::kP7700,
                        [&keys](const std::string& path, int g) { return WriteKeys(path, g, keys); },
                        [](EditorGenerationTest& t) { t.SaveKeyboards(); },
                        [](const std::string& saved, const std::string& original) {
                          const Keys held = ReadKeys(original);
                          return !held.empty() && ReadKeys(saved) == held;
                        }});
}

TEST_F(EditorGenerationTest, ASaveToAThirdGenerationKeepsWhatTheFilesOwnConversionKeeps)
{
  const std::string path = File("keys.dat");
  ASSERT_TRUE(WriteKeys(path, gen::kP6400, {{1, 71}, {2, 72}, {3, 68}, {4, 1}}));
  ASSERT_EQ(Open(path), 1);
  CKeyboardDoc* doc = m_road->State().keyboard;
  for (const int target : {gen::kP7200, gen::kP5200}) {
    SCOPED_TRACE(target);
    const std::string third = File("third.dat");
    QFile::remove(QString::fromStdString(third));
    doc->SetPathName(third);
    EXPECT_EQ(doc->SaveAVersion(target), third);
    EXPECT_EQ(GetFileVersionIndex(third, nullptr, nullptr, nullptr), target);
    EXPECT_EQ(ReadKeys(third), ReadKeys(Converted(path, target, "G")));
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(EditorGenerationTest, AFileOfOneKindOpenedIntoACombinedFileTakesThatFilesGeneration)
{
  // The editors hold a system data file of P6400; a keyboard file of P7700
  // opened over it is brought to P6400, since a save writes it into that file.
  const std::string keys = File("keys.dat");
  ASSERT_TRUE(WriteKeys(keys, gen::kP7700, {{1, 1}, {2, 66}}));
  const std::string sis = File("shop.sis");
  ASSERT_NO_FATAL_FAILURE(UseEditorGeneration(gen::kP6400));
  ASSERT_EQ(m_road->SaveSystemFile(sis, gen::kP6400, 0, false), 0);
  ASSERT_NO_FATAL_FAILURE(UseEditorGeneration(gen::kP7700));
  ASSERT_EQ(Open(sis), 1);
  ASSERT_EQ(m_frame->m_strDataFile, sis);
  EXPECT_EQ(m_road->State().product->GetEditLimits().versionIndex, gen::kP6400);
  EXPECT_EQ(m_road->State().system->GetEditLimits().versionIndex, gen::kP6400);
  ASSERT_EQ(Open(keys), 1);
  EXPECT_EQ(m_road->State().keyboard->GetVersionIndex(), gen::kP6400);
  EXPECT_EQ(m_road->State().keyboard->GetKeyboards().size(), 1u);

  // So is a key layout file, which has no generation of its own.
  const std::string kbd = File("keys.kbd");
  std::unique_ptr<CKeyboard> drawn = CKeyboardTypes::CreateKeyboard(KEYBOARD_TYPE_STATIC24, 9, true, {});
  CKeyboardFileWriter writer;
  ASSERT_EQ(writer.SaveKeyboard(kbd, drawn.get()), KBDFILE_OK);
  ASSERT_EQ(Open(kbd), 1);
  EXPECT_EQ(m_road->State().keyboard->GetVersionIndex(), gen::kP6400);
  EXPECT_EQ(m_road->State().keyboard->GetKeyboards().size(), 1u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(EditorGenerationTest, EditorsOfSeveralGenerationsSavedTogetherStepEachKindFromItsOwn)
{
  // Products of 00400 and keyboards of P6400, each opened in its own
  // generation, saved together as a system data file of P7700.
  const std::string plu = File("shop.plu");
  ASSERT_TRUE(WriteOutOfRangePromotions(plu));
  const std::string keys = File("keys.dat");
  ASSERT_TRUE(WriteKeys(keys, gen::kP6400, {{1, 71}, {2, 72}, {3, 1}}));
  ASSERT_EQ(Open(plu), 1);
  ASSERT_EQ(Open(keys), 1);
  const std::string sis = File("all.sis");
  EXPECT_EQ(Send(WM_SAVE_DATA_FILE, gen::kP7700, 1, {ChooseFile(sis)}), 1);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(GetFileVersionIndex(sis, nullptr, nullptr, nullptr), gen::kP7700);

  // Each kind as the conversion of its own file to P7700 gives it.
  EXPECT_TRUE(SameRecords(ReadPluFile(sis, "PS"), ReadPluFile(Converted(plu, gen::kP7700, "P"), "PS")));
  EXPECT_EQ(ReadKeys(sis), ReadKeys(Converted(keys, gen::kP7700, "G")));
}
