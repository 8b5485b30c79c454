// Keyboards from and to the converter's keyboard records: records without a
// layout built from their keys, a layout whose assignments the scale
// overrides, unreadable layouts passed over record by record, a replaced
// keyboard handing its roles over, key counts kept within a record, saves
// that fail told as failures, and keyboards written through every
// generation that has keyboards and read back equal.
#include "keyboard/designer/KeyboardLoader.h"

#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "core/text/FixedText.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyObject.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFile.h"
#include "keyboard/designer/KeyboardTypes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace keyboard_loader_test {

using keyboard::COMBINED;
using keyboard::KEYSTRUC;
using Bucket = CKeyboardLoader::Bucket;

// The keyboard document as far as the loader sees it; the page on show
// sits in a window of its own.
class FakeDocument : public CKeyboardLoadTarget {
public:
  CKeyboard* FindKeyboard(DWORD key) const override
  {
    const auto found = keyboards.find(key);
    return found == keyboards.end() ? nullptr : found->second.get();
  }
  std::unique_ptr<CKeyboard> PutKeyboard(std::unique_ptr<CKeyboard> keyboard) override
  {
    std::unique_ptr<CKeyboard>& slot = keyboards[keyboard->MakeKey()];
    std::swap(slot, keyboard);
    return keyboard;
  }
  void HandOverKeyboard(CKeyboard* from, CKeyboard* to) override
  {
    if (current == from)
      current = to;
    if (from->GetPageCount() > 0 && from->GetPage(0)->parentWidget() == &window) {
      from->GetPage(0)->setParent(nullptr);
      if (to->GetPageCount() > 0)
        to->GetPage(0)->setParent(&window);
    }
  }
  CKeyboard* GetCurrentKeyboard() const override { return current; }
  void SetCurrentKeyboard(CKeyboard* keyboard) override { current = keyboard; }
  int LoadLayout(std::span<const BYTE> blob, std::string* error) override
  {
    layouts.emplace_back(blob.begin(), blob.end());
    return reader ? reader(blob, error) : 1;
  }
  KeyboardEditorSetup GetEditorSetup() const override { return {}; }

  // The page of the window, null when none.
  CKeyboardEditor* ShownPage() const
  {
    for (QObject* child : window.children())
      if (auto* page = qobject_cast<CKeyboardEditor*>(child))
        return page;
    return nullptr;
  }

  // Pages in the window are taken out before the keyboards go.
  ~FakeDocument() override
  {
    for (auto& [key, keyboard] : keyboards)
      for (int p = 0; p < keyboard->GetPageCount(); ++p)
        keyboard->GetPage(static_cast<WORD>(p))->setParent(nullptr);
  }

  QWidget window;
  std::map<DWORD, std::unique_ptr<CKeyboard>> keyboards;
  CKeyboard* current = nullptr;
  std::vector<std::vector<BYTE>> layouts;
  std::function<int(std::span<const BYTE>, std::string*)> reader;
};

std::vector<CKeyButton*> ButtonsOf(const CKeyboardEditor* page)
{
  std::vector<CKeyButton*> buttons;
  const CKeyboardContainer* objects = page->GetPageContainer();
  for (int i = 0; i < objects->GetSize(); ++i)
    if (auto* button = dynamic_cast<CKeyButton*>(objects->GetAt(i)))
      buttons.push_back(button);
  return buttons;
}

int ButtonCount(const CKeyboard& keyboard)
{
  int count = 0;
  for (int p = 0; p < keyboard.GetPageCount(); ++p)
    count += static_cast<int>(ButtonsOf(keyboard.GetPage(static_cast<WORD>(p))).size());
  return count;
}

// The button of key k (from 1) on page p; null when none.
CKeyButton* KeyOf(const CKeyboard& keyboard, int p, int k)
{
  for (CKeyButton* button : ButtonsOf(keyboard.GetPage(static_cast<WORD>(p))))
    if (CKeyboardTypes::GetActualKeyIndex(&keyboard, *button, p) == k)
      return button;
  return nullptr;
}

std::unique_ptr<CKeyboard> Make(int type, int id, bool buttons = true)
{
  std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(type, id, buttons, {});
  EXPECT_NE(keyboard, nullptr) << type << "/" << id;
  return keyboard;
}

// A further page of blank buttons.
void AddPage(CKeyboard& keyboard)
{
  std::unique_ptr<CKeyboardEditor> page = CKeyboardTypes::CreateKeyboardEditor(keyboard, KeyboardEditorSetup{});
  ASSERT_NE(page, nullptr);
  CKeyboardTypes::SetupButtons(keyboard, *page);
  keyboard.AddTailPage(std::move(page));
}

void Assign(CKeyboard& keyboard, int page, int key, BYTE assignment, LONGLONG value)
{
  CKeyButton* button = KeyOf(keyboard, page, key);
  ASSERT_NE(button, nullptr) << "key " << key << " of page " << page;
  button->SetAssignType(assignment);
  button->SetValue(value);
}

KEYSTRUC Key(BYTE type, ULONGLONG value = 0)
{
  KEYSTRUC key{};
  key.Type = type;
  key.Val = value;
  return key;
}

std::unique_ptr<COMBINED> Record(DWORD id, BYTE type, WORD count, std::vector<KEYSTRUC> keys,
                                 const char* description = "Record")
{
  auto record = std::make_unique<COMBINED>();
  record->Template.ID = id;
  record->Template.Type = type;
  CopyFixedText(record->Template.Description, description);
  record->Template.ButtonSize = 2;
  record->Template.NumberOfButtons = count;
  record->Buttons = std::move(keys);
  return record;
}

void Put(Bucket& bucket, std::unique_ptr<COMBINED> record)
{
  const ULONGLONG key = keyboard::KeyboardBucketKey(record->Template);
  bucket[key] = std::move(record);
}

// Everything a keyboard keeps in a data file: identity, settings and per
// page each button's place, assignment and value.
using ButtonImage = std::tuple<LONG, LONG, LONG, LONG, int, LONGLONG>;
struct KeyboardImage {
  int id, type, numbers, sort, size;
  std::string description;
  std::vector<std::vector<ButtonImage>> pages;
  bool operator==(const KeyboardImage&) const = default;
};

KeyboardImage ImageOf(const CKeyboard& keyboard)
{
  KeyboardImage image{keyboard.GetID(),      keyboard.GetType(),       keyboard.GetButtonNumbers(),
                      keyboard.GetSortType(), keyboard.GetButtonSize(), keyboard.GetDescription(),
                      {}};
  for (int p = 0; p < keyboard.GetPageCount(); ++p) {
    std::vector<ButtonImage>& page = image.pages.emplace_back();
    for (const CKeyButton* button : ButtonsOf(keyboard.GetPage(static_cast<WORD>(p)))) {
      const CRect r = button->GetRect();
      page.emplace_back(r.left, r.top, r.right, r.bottom, button->GetAssignType(), button->GetValue());
    }
  }
  return image;
}

std::string Describe(const KeyboardImage& image)
{
  std::string text = std::to_string(image.id) + "/" + std::to_string(image.type) + " '" + image.description +
                     "' numbers " + std::to_string(image.numbers) + " sort " + std::to_string(image.sort) +
                     " size " + std::to_string(image.size) + ", pages";
  for (const auto& page : image.pages) {
    text += " [";
    for (const auto& [l, t, r, b, a, v] : page)
      if (a != 0)
        text += " " + std::to_string(l) + "," + std::to_string(t) + ":" + std::to_string(a) + "=" + std::to_string(v);
    text += " ]";
  }
  return text;
}

// ---- Records into keyboards ---------------------------------------------------

struct RecordCase {
  const char* name;
  BYTE type;
  DWORD id;
  WORD count;
  int pages;   // -1: the record is dropped
  int buttons; // over all pages
};

TEST(KeyboardLoaderRecords, KeyboardsFromRecordsWithoutLayout)
{
  const RecordCase cases[] = {
    // A dynamic keyboard's keys are the scale's business: no buttons.
    {"dynamic with keys", 0, 4, 30, 1, 0},
    // 30 keys need two pages of 24; keys 31 to 48 are blank.
    {"static 24, 30 keys", 1, 5, 30, 2, 48},
    {"static 24, no keys", 1, 6, 0, 1, 0},
    {"static 5", 2, 7, 5, 1, 5},
    // No more pages than the keyboard can have.
    {"static 5 claiming 12 keys", 2, 8, 12, 1, 5},
    {"fixed 65", 3, 2, 65, 1, 65},
    {"fixed of no known model", 3, 99, 20, -1, 0},
    {"type of no known kind", 9, 1, 20, -1, 0},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<KEYSTRUC> keys(c.count + 1u, KEYSTRUC{});
    for (std::size_t k = 1; k < keys.size(); ++k)
      keys[k] = Key(static_cast<BYTE>(k % 50 + 1), k * 10);
    Bucket bucket;
    Put(bucket, Record(c.id, c.type, c.count, keys));
    FakeDocument doc;
    std::vector<std::string> problems;
    EXPECT_FALSE(CKeyboardLoader::LoadAccessFile(doc, bucket, &problems));
    EXPECT_TRUE(bucket.empty());
    CKeyboard* keyboard = doc.FindKeyboard(CKeyboard::MakeKey(static_cast<int>(c.id), c.type));
    if (c.pages < 0) {
      EXPECT_EQ(keyboard, nullptr);
      EXPECT_EQ(doc.current, nullptr);
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(std::to_string(c.id)), std::string::npos) << problems[0];
      continue;
    }
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(doc.current, keyboard);
    EXPECT_EQ(keyboard->GetPageCount(), c.pages);
    EXPECT_EQ(ButtonCount(*keyboard), c.buttons);
    EXPECT_FALSE(keyboard->IsModified());
    // Each key carries its record's assignment; keys past the count are blank.
    for (int p = 0; p < keyboard->GetPageCount(); ++p)
      for (CKeyButton* button : ButtonsOf(keyboard->GetPage(static_cast<WORD>(p)))) {
        const int k = CKeyboardTypes::GetActualKeyIndex(keyboard, *button, p);
        const BYTE expected = k >= 1 && k <= c.count ? static_cast<BYTE>(k % 50 + 1) : 0;
        EXPECT_EQ(button->GetAssignType(), expected) << "key " << k;
      }
  }
}

TEST(KeyboardLoaderRecords, HeadSettingsAndDescription)
{
  Bucket bucket;
  auto named = Record(8, 1, 0, {}, "Fruit");
  named->Template.ButtonText = 7; // any non-zero byte is on
  named->Template.SortOrder = 1;
  named->Template.ButtonSize = 3;
  Put(bucket, std::move(named));
  Put(bucket, Record(9, 2, 0, {}, ""));
  FakeDocument doc;
  CKeyboardLoader::LoadAccessFile(doc, bucket, nullptr);

  const CKeyboard* fruit = doc.FindKeyboard(CKeyboard::MakeKey(8, 1));
  ASSERT_NE(fruit, nullptr);
  EXPECT_EQ(fruit->GetDescription(), "Fruit");
  EXPECT_EQ(fruit->GetButtonNumbers(), 1);
  EXPECT_EQ(fruit->GetSortType(), 1);
  EXPECT_EQ(fruit->GetButtonSize(), 3);
  const CKeyboard* unnamed = doc.FindKeyboard(CKeyboard::MakeKey(9, 2));
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->GetDescription(), CKeyboardTypes::GetKeyboardTypeStr(2));
  // The first keyboard stored (key order) became current and stays.
  EXPECT_EQ(doc.current, fruit);
}

// A corrupt layout must not end the load: that record is built from its
// keys, reported, and the records after it still come in.
TEST(KeyboardLoaderRecords, UnreadableLayoutsAreReportedAndPassedOver)
{
  struct Case {
    const char* name;
    std::function<int(std::span<const BYTE>, std::string*)> reader;
    const char* why;
  };
  const Case cases[] = {
    {"reader throws", [](std::span<const BYTE>, std::string*) -> int { throw std::runtime_error("broken tag"); },
     "broken tag"},
    {"reader throws something else", [](std::span<const BYTE>, std::string*) -> int { throw 42; }, ""},
    {"reader fails",
     [](std::span<const BYTE>, std::string* error) {
       *error = "not a keyboard file";
       return -4;
     },
     "not a keyboard file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bucket bucket;
    auto bad = Record(3, 2, 5, {Key(0), Key(7, 70), Key(8), Key(9), Key(10), Key(11)});
    bad->DesignFile = {'<', 'K', 'e', 'y'};
    Put(bucket, std::move(bad));
    Put(bucket, Record(4, 2, 5, {Key(0), Key(1)}));
    FakeDocument doc;
    doc.reader = c.reader;
    std::vector<std::string> problems;
    bool layouts = true;
    EXPECT_NO_THROW(layouts = CKeyboardLoader::LoadAccessFile(doc, bucket, &problems));
    EXPECT_FALSE(layouts);
    EXPECT_TRUE(bucket.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find('3'), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.why), std::string::npos) << problems[0];
    // The scale's keys of the bad record survive.
    const CKeyboard* rebuilt = doc.FindKeyboard(CKeyboard::MakeKey(3, 2));
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(KeyOf(*rebuilt, 0, 1), nullptr);
    EXPECT_EQ(KeyOf(*rebuilt, 0, 1)->GetAssignType(), 7);
    EXPECT_EQ(KeyOf(*rebuilt, 0, 1)->GetValue(), 70);
    EXPECT_NE(doc.FindKeyboard(CKeyboard::MakeKey(4, 2)), nullptr);
  }
}

// A keyboard that replaces one in the map takes over its roles before the
// old one is freed: the document's current keyboard and the window never
// point at freed memory.
TEST(KeyboardLoaderRecords, AReplacedKeyboardHandsOverBeforeItGoes)
{
  FakeDocument doc;
  std::unique_ptr<CKeyboard> old = Make(2, 3);
  CKeyboard* oldKeyboard = old.get();
  oldKeyboard->GetPage(0)->setParent(&doc.window);
  doc.PutKeyboard(std::move(old));
  doc.current = oldKeyboard;
  std::unique_ptr<CKeyboard> other = Make(1, 1);
  CKeyboard* otherKeyboard = other.get();
  doc.PutKeyboard(std::move(other));

  Bucket bucket;
  Put(bucket, Record(3, 2, 5, {Key(0), Key(12, 5)}));
  CKeyboardLoader::LoadAccessFile(doc, bucket, nullptr);

  CKeyboard* loaded = doc.FindKeyboard(CKeyboard::MakeKey(3, 2));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(doc.keyboards.size(), 2u);
  EXPECT_EQ(doc.current, loaded);
  EXPECT_EQ(doc.ShownPage(), loaded->GetPage(0));
  EXPECT_EQ(KeyOf(*loaded, 0, 1)->GetAssignType(), 12);

  // A keyboard that is neither current nor shown is simply replaced.
  doc.current = otherKeyboard;
  Put(bucket, Record(3, 2, 5, {Key(0), Key(13, 5)}));
  CKeyboardLoader::LoadAccessFile(doc, bucket, nullptr);
  EXPECT_EQ(doc.current, otherKeyboard);
  EXPECT_EQ(KeyOf(*doc.FindKeyboard(CKeyboard::MakeKey(3, 2)), 0, 1)->GetAssignType(), 13);
  EXPECT_EQ(doc.ShownPage(), doc.FindKeyboard(CKeyboard::MakeKey(3, 2))->GetPage(0));
}

// With a layout the keyboard comes from it; where the scale assigns a key
// otherwise, the scale wins and the button gets the default caption.
TEST(KeyboardLoaderRecords, TheScalesAssignmentsOverrideTheLayout)
{
  FakeDocument doc;
  doc.reader = [&doc](std::span<const BYTE>, std::string*) {
    std::unique_ptr<CKeyboard> layout = Make(2, 3);
    Assign(*layout, 0, 1, 5, 11);
    Assign(*layout, 0, 2, 6, 12);
    Assign(*layout, 0, 4, 9, 14);
    for (int k : {1, 2, 4})
      KeyOf(*layout, 0, k)->GetItemContainer()->Add(std::make_unique<CKeyRect>());
    doc.PutKeyboard(std::move(layout));
    return 1;
  };
  Bucket bucket;
  // Key 1 differs, key 2 agrees, key 3 is 255 (none) over a blank button,
  // key 4 is beyond the keys the record holds: its button becomes blank.
  auto record = Record(3, 2, 5, {Key(0), Key(7, 1), Key(6, 2), Key(255)});
  record->DesignFile = {'x'};
  Put(bucket, std::move(record));
  EXPECT_TRUE(CKeyboardLoader::LoadAccessFile(doc, bucket, nullptr));

  const CKeyboard* keyboard = doc.FindKeyboard(CKeyboard::MakeKey(3, 2));
  ASSERT_NE(keyboard, nullptr);
  struct Expect {
    int key;
    int assignment;
    int items;
  };
  for (const Expect& e : {Expect{1, 7, 1}, Expect{2, 6, 1}, Expect{3, 0, 0}, Expect{4, 0, 1}, Expect{5, 0, 0}}) {
    SCOPED_TRACE(e.key);
    const CKeyButton* button = KeyOf(*keyboard, 0, e.key);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetAssignType(), e.assignment);
    EXPECT_EQ(button->GetItemContainer()->GetSize(), e.items);
  }
  // The changed buttons' items are the default caption, not the layout's.
  EXPECT_TRUE(KeyOf(*keyboard, 0, 1)->HasTextField());
  EXPECT_TRUE(KeyOf(*keyboard, 0, 4)->HasTextField());
}

// ---- Keyboards into records ---------------------------------------------------

TEST(KeyboardLoaderTemplates, KeysOfTheButtonsInsideTheArea)
{
  std::unique_ptr<CKeyboard> keyboard = Make(1, 6);
  keyboard->SetMaxPages(2);
  AddPage(*keyboard);
  keyboard->SetDescription("A description longer than thirty characters");
  keyboard->SetButtonNumbers(1);
  keyboard->SetButtonSize(4);
  Assign(*keyboard, 0, 1, 5, 0x0102030405060708LL);
  Assign(*keyboard, 1, 48, 12, 3);
  Assign(*keyboard, 0, 2, 0, 99); // no assignment: no key
  Assign(*keyboard, 0, 3, 8, 1);
  // Key 3 moved off the button area: no key either.
  CKeyButton* outside = KeyOf(*keyboard, 0, 3);
  const CRect area = keyboard->GetPage(0)->GetButtonArea();
  const CRect r = outside->GetRect();
  outside->SetRect(CRect(area.right - r.Width() / 2, r.top, area.right + r.Width() / 2, r.bottom));

  const std::unique_ptr<COMBINED> record = CKeyboardLoader::CreateTemplate(*keyboard);
  EXPECT_EQ(record->Template.ID, 6u);
  EXPECT_EQ(record->Template.Type, 1);
  EXPECT_STREQ(record->Template.Description, "A description longer than thir");
  EXPECT_EQ(record->Template.ButtonText, 1);
  EXPECT_EQ(record->Template.ButtonSize, 4);
  EXPECT_EQ(record->Template.NumberOfButtons, 48);
  ASSERT_EQ(record->Buttons.size(), 49u);
  EXPECT_EQ(record->Buttons[1].Type, 5);
  EXPECT_EQ(record->Buttons[1].Status, 1);
  EXPECT_EQ(record->Buttons[1].Val, 0x0102030405060708ULL);
  EXPECT_EQ(record->Buttons[48].Type, 12);
  EXPECT_EQ(record->Buttons[48].Val, 3u);
  for (int k : {0, 2, 3, 4, 25})
    EXPECT_EQ(record->Buttons[k].Type, 0) << k;
}

// The pages and keys a keyboard claims are kept within what a record can
// declare (16 bits), and never written past the record's keys.
TEST(KeyboardLoaderTemplates, KeyCountsStayWithinARecord)
{
  struct Case {
    int keysPerPage;
    int maxPages;
    int expected;
  };
  const Case cases[] = {
    {24, 2730, 65520},  // the most a static 24 keyboard has
    {24, 2731, 65520},  // one page more does not fit
    {24, 100000, 65520}, // a file's unbounded page count
    {70000, 1, 65535},  // more keys on a page than a record holds
    {5, 0, 5},          // 0 pages is kept as 1
    {0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keysPerPage) + " x " + std::to_string(c.maxPages));
    std::unique_ptr<CKeyboard> keyboard = Make(1, 1, false);
    keyboard->SetKeysPerPage(c.keysPerPage);
    keyboard->SetMaxPages(c.maxPages);
    const std::unique_ptr<COMBINED> record = CKeyboardLoader::CreateTemplate(*keyboard);
    EXPECT_EQ(record->Template.NumberOfButtons, c.expected);
    EXPECT_EQ(record->Buttons.size(), static_cast<std::size_t>(c.expected) + 1);
  }

  // A key number past a 16-bit cut count lands inside the record.
  std::unique_ptr<CKeyboard> wide = Make(1, 1, false);
  wide->SetKeysPerPage(70000);
  wide->SetStartColumn(0);
  wide->SetEndColumn(9999);
  wide->SetStartRow(0);
  wide->SetEndRow(0);
  CKeyboardEditor* page = wide->GetPage(0);
  page->SetButtonArea(0, 0, 56 * 10000, 56);
  auto button = std::make_unique<CKeyButton>();
  button->SetRect(CRect(56 * 4999, 0, 56 * 5000, 56)); // key 5000
  button->SetAssignType(1);
  page->AddObject(std::move(button));
  const std::unique_ptr<COMBINED> record = CKeyboardLoader::CreateTemplate(*wide);
  ASSERT_GT(record->Buttons.size(), 5000u);
  EXPECT_EQ(record->Buttons[5000].Type, 1);
}

TEST(KeyboardLoaderTemplates, LaterKeyboardsOfTheSameKeyReplaceEarlierOnes)
{
  std::unique_ptr<CKeyboard> first = Make(2, 3);
  first->SetDescription("first");
  std::unique_ptr<CKeyboard> second = Make(2, 3);
  second->SetDescription("second");
  std::unique_ptr<CKeyboard> fixed = Make(3, 2);
  CKeyboard* const keyboards[] = {first.get(), second.get(), fixed.get()};
  Bucket bucket;
  EXPECT_EQ(CKeyboardLoader::ArrayToBucket(bucket, keyboards, nullptr), 2);
  EXPECT_STREQ(bucket.at(keyboard::KeyboardBucketKey(3, 2))->Template.Description, "second");
  EXPECT_TRUE(bucket.at(keyboard::KeyboardBucketKey(3, 2))->DesignFile.empty());
  CKeyboardLoader::EmptyBucket(bucket);
  EXPECT_TRUE(bucket.empty());
}

// ---- Data files ---------------------------------------------------------------

class KeyboardLoaderFiles : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  std::string Path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

  // A file of a generation: its database or XML form.
  std::string PathFor(int version, const char* stem) const
  {
    return Path(std::string(stem) + std::to_string(version) + (version >= gen::kP7000 ? ".xml" : ".mdb"));
  }

  // Two touch keyboards and a fixed one, all modified, with keys every
  // generation that has keyboards knows.
  void MakeKeyboards()
  {
    m_keyboards.push_back(Make(1, 7));
    CKeyboard& fruit = *m_keyboards.back();
    fruit.SetDescription("Fruit");
    fruit.SetMaxPages(2);
    AddPage(fruit);
    fruit.SetButtonNumbers(1);
    fruit.SetSortType(1);
    fruit.SetButtonSize(3);
    Assign(fruit, 0, 1, 1, 4711);
    Assign(fruit, 0, 24, 13, 2);
    Assign(fruit, 1, 25, 12, 0x0102030405060708LL);
    m_keyboards.push_back(Make(2, 3));
    m_keyboards.back()->SetButtonSize(1);
    Assign(*m_keyboards.back(), 0, 5, 46, 0);
    m_keyboards.push_back(Make(3, 2));
    m_keyboards.back()->SetButtonSize(2);
    Assign(*m_keyboards.back(), 0, 1, 46, 0);
    Assign(*m_keyboards.back(), 0, 65, 12, 9);
    for (auto& keyboard : m_keyboards)
      keyboard->SetModified(TRUE);
  }

  std::vector<CKeyboard*> Keyboards() const
  {
    std::vector<CKeyboard*> all;
    for (const auto& keyboard : m_keyboards)
      all.push_back(keyboard.get());
    return all;
  }

  static KeyboardSaveSettings Settings(int editor, int target)
  {
    KeyboardSaveSettings settings;
    settings.EditorVersion = editor;
    settings.TargetVersion = target;
    return settings;
  }

  // The keyboards of a file, loaded as the document loads them.
  static int Load(const std::string& path, FakeDocument& doc, bool* layouts = nullptr)
  {
    CFileConvert facade(path, true);
    facade.SuppressDialogs(1);
    EXPECT_EQ(facade.Create("G"), 1) << path;
    std::vector<std::string> problems;
    const int result = CKeyboardLoader::LoadScaleData(doc, facade, layouts, &problems);
    for (const std::string& problem : problems)
      ADD_FAILURE() << problem;
    return result;
  }

  void ExpectSameKeyboards(const FakeDocument& doc) const
  {
    ASSERT_EQ(doc.keyboards.size(), m_keyboards.size());
    for (const auto& keyboard : m_keyboards) {
      const CKeyboard* loaded = doc.FindKeyboard(keyboard->MakeKey());
      ASSERT_NE(loaded, nullptr) << keyboard->GetDescription();
      const KeyboardImage was = ImageOf(*keyboard);
      const KeyboardImage is = ImageOf(*loaded);
      EXPECT_EQ(is, was) << "\nloaded:  " << Describe(is) << "\nwritten: " << Describe(was);
      EXPECT_FALSE(loaded->IsModified());
    }
  }

  QTemporaryDir m_dir;
  std::vector<std::unique_ptr<CKeyboard>> m_keyboards;
};

// Written in each generation's own form and read back: the same keyboards.
TEST_F(KeyboardLoaderFiles, EveryGenerationWithKeyboardsRoundTrips)
{
  MakeKeyboards();
  const std::vector<CKeyboard*> keyboards = Keyboards();
  for (int version = gen::kP5200; version <= gen::kP7700; ++version) {
    SCOPED_TRACE(version);
    const std::string path = PathFor(version, "keys");
    std::string error;
    ASSERT_EQ(CKeyboardLoader::SaveKeyboards(path, keyboards, Settings(version, version), nullptr, &error), 1)
        << error;
    FakeDocument doc;
    EXPECT_EQ(Load(path, doc), 1);
    ExpectSameKeyboards(doc);
  }
}

// Layout blobs come back byte for byte, whatever bytes they hold, and are
// handed to the document's reader.
TEST_F(KeyboardLoaderFiles, LayoutsRoundTripThroughEveryGeneration)
{
  MakeKeyboards();
  const std::vector<CKeyboard*> keyboards = Keyboards();
  auto blobOf = [](const CKeyboard& keyboard) {
    std::vector<BYTE> blob{'<', 'K', ' ', 'i', 'd', '=', '"'};
    for (char c : std::to_string(keyboard.GetID()))
      blob.push_back(static_cast<BYTE>(c));
    blob.insert(blob.end(), {'"', '/', '>', '\r', '\n', 0, 0xC3, 0xFF, ']', ']', '>'});
    return blob;
  };
  const CKeyboardLoader::LayoutWriter writer = [&](const CKeyboard& keyboard, std::vector<BYTE>& blob) {
    blob = blobOf(keyboard);
    return 1;
  };
  for (int version = gen::kP5200; version <= gen::kP7700; ++version) {
    SCOPED_TRACE(version);
    const std::string path = PathFor(version, "layouts");
    std::string error;
    ASSERT_EQ(CKeyboardLoader::SaveKeyboards(path, keyboards, Settings(version, version), writer, &error), 1)
        << error;
    FakeDocument doc;
    // The reader takes the layouts as they are: the keys make the keyboards.
    doc.reader = [](std::span<const BYTE>, std::string*) { return 1; };
    bool layouts = false;
    EXPECT_EQ(Load(path, doc, &layouts), 1);
    EXPECT_TRUE(layouts);
    std::vector<std::vector<BYTE>> expected;
    for (const CKeyboard* keyboard : {keyboards[2], keyboards[1], keyboards[0]}) // key order
      expected.push_back(blobOf(*keyboard));
    EXPECT_EQ(doc.layouts, expected);
  }
}

// With the keyboard file as layout, the keyboards come back from their
// layouts, through a database and an XML generation.
TEST_F(KeyboardLoaderFiles, KeyboardFileLayoutsRoundTrip)
{
  MakeKeyboards();
  // What only the layout keeps: a drawn item.
  KeyOf(*m_keyboards[0], 0, 1)->GetItemContainer()->Add(std::make_unique<CKeyRect>());
  const std::vector<CKeyboard*> keyboards = Keyboards();
  for (const int version : {gen::kP6400, gen::kP7700}) {
    SCOPED_TRACE(version);
    const std::string path = PathFor(version, "kbd");
    std::string error;
    ASSERT_EQ(CKeyboardLoader::SaveKeyboards(path, keyboards, Settings(version, version),
                                             CKeyboardLoader::KeyboardFileWriter(), &error),
              1)
        << error;
    FakeDocument doc;
    doc.reader = [&](std::span<const BYTE> blob, std::string* why) {
      const std::string staged = Path("staged.kbd");
      QFile file(QString::fromStdString(staged));
      if (!file.open(QIODevice::WriteOnly))
        return -1;
      file.write(reinterpret_cast<const char*>(blob.data()), static_cast<qint64>(blob.size()));
      file.close();
      CKeyboardFileReader reader;
      const int result = reader.LoadFile(staged);
      *why = reader.GetError();
      CKeyboardFileReader::MergeInto(doc.keyboards, reader.TakeKeyboards(), &doc.current);
      return result;
    };
    bool layouts = false;
    EXPECT_EQ(Load(path, doc, &layouts), 1);
    EXPECT_TRUE(layouts);
    ExpectSameKeyboards(doc);
    const CKeyboard* fruit = doc.FindKeyboard(m_keyboards[0]->MakeKey());
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(KeyOf(*fruit, 0, 1)->GetItemContainer()->GetSize(), 1);
  }
}

// Written in the editor's generation and stepped down to the target: one
// file of the target's generation with the same keyboards.
TEST_F(KeyboardLoaderFiles, SavedForAnotherGeneration)
{
  MakeKeyboards();
  const std::vector<CKeyboard*> keyboards = Keyboards();
  const std::string path = PathFor(gen::kP6000, "down");
  std::string error;
  ASSERT_EQ(CKeyboardLoader::SaveKeyboards(path, keyboards, Settings(gen::kP7700, gen::kP6000), nullptr, &error), 1)
      << error;
  for (const CKeyboard* keyboard : keyboards)
    EXPECT_FALSE(keyboard->IsModified());
  FakeDocument doc;
  EXPECT_EQ(Load(path, doc), 1);
  ExpectSameKeyboards(doc);
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A save that fails says so, leaves the file at the path as it was and
// the keyboards marked modified.
TEST_F(KeyboardLoaderFiles, FailedSavesAreToldAndChangeNothing)
{
  MakeKeyboards();
  const std::vector<CKeyboard*> keyboards = Keyboards();
  const std::string path = PathFor(gen::kP7300, "kept");
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old contents");
  }
  struct Case {
    const char* name;
    std::string path;
    int target;
    CKeyboardLoader::LayoutWriter writer;
  };
  const Case cases[] = {
    {"layout not written", path, gen::kP7300, [](const CKeyboard&, std::vector<BYTE>&) { return -2; }},
    {"layout writer without code", path, gen::kP7300, [](const CKeyboard&, std::vector<BYTE>&) { return 0; }},
    {"target without keyboards", path, gen::kP5000, nullptr},
    {"no such folder", Path("missing/keys.xml"), gen::kP7300, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_LT(CKeyboardLoader::SaveKeyboards(c.path, keyboards, Settings(gen::kP7300, c.target), c.writer, &error), 0);
    EXPECT_FALSE(error.empty());
    for (const CKeyboard* keyboard : keyboards)
      EXPECT_TRUE(keyboard->IsModified()) << keyboard->GetDescription();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old contents"));
  }

  // Nothing to write writes nothing.
  std::string error;
  EXPECT_EQ(CKeyboardLoader::SaveKeyboards(Path("none.xml"), {}, Settings(gen::kP7300, gen::kP7300), nullptr, &error),
            0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.xml"))));
}

TEST_F(KeyboardLoaderFiles, AConverterWithoutKeyboardsLoadsNothing)
{
  CFileConvert facade(gen::kP5000, 0);
  FakeDocument doc;
  std::unique_ptr<CKeyboard> kept = Make(2, 3);
  doc.PutKeyboard(std::move(kept));
  EXPECT_EQ(CKeyboardLoader::LoadScaleData(doc, facade, nullptr, nullptr), -1);
  EXPECT_EQ(doc.keyboards.size(), 1u);
}

TEST(KeyboardLoaderAssignments, TheGroupsOfAGeneration)
{
  std::vector<WORD> codes{1, 2};
  CKeyboardLoader::GetKeyboardAssignments(gen::kP7300, 0, keyboard::kPrepackGroup, codes);
  EXPECT_EQ(codes, (std::vector<WORD>{0, 8, 9, 70, 10, 36, 37, 38, 68, 44}));
  CKeyboardLoader::GetKeyboardAssignments(gen::kP5000, 0, keyboard::kPrepackGroup, codes);
  EXPECT_TRUE(codes.empty());
}

} // namespace keyboard_loader_test
