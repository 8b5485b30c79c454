// The keyboard file: the text a save writes (against a golden copy), reading
// it back, what a save refuses (overlapping and outside buttons, files it
// cannot write), what a read refuses (empty and foreign files, broken
// files, keyboards without a button size or with an ID no data file's record
// carries), buttons without a position, and where pictures are found.
#include "keyboard/designer/KeyboardFile.h"
#include "keyboard/designer/ButtonStyles.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "keyboard/diagram/GroupFactory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace keyboard_file_test {

QDateTime FixedClock() { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)); }

KeyboardFileHeader FixedHeader(int family = SCALE_FAMILY_Q)
{
  KeyboardFileHeader header;
  header.scaleFamily = family;
  header.styleFile = "styles/shop.xml";
  header.clock = FixedClock;
  return header;
}

std::string ReadText(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
    return "<missing>";
  return file.readAll().toStdString();
}

void WriteText(const std::string& path, const std::string& text)
{
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

// A static 5 keyboard of one page: key cells of 56 units, keys in the
// fourth row (button area (0, 168, 280, 224)).
std::unique_ptr<CKeyboard> MakeStatic5(int id = 3)
{
  std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(KEYBOARD_TYPE_STATIC5, id, false, {});
  keyboard->SetDescription("Shop keys");
  return keyboard;
}

CKeyboardContainer* Page(const CKeyboard& keyboard, int page = 0)
{
  return keyboard.GetPage(static_cast<WORD>(page))->GetPageContainer();
}

CKeyButton* AddButton(CKeyboard& keyboard, const CRect& rect, BYTE assignment = 0, int page = 0)
{
  auto button = std::make_unique<CKeyButton>();
  button->SetRect(rect);
  button->SetAssignType(assignment);
  CKeyButton* held = button.get();
  Page(keyboard, page)->Add(std::move(button));
  return held;
}

CRect Cell(int column) { return CRect(56 * column, 168, 56 * column + 56, 224); }

template <typename T>
T* AddItem(CKeyButton& button, int type, const CRect& rect)
{
  std::unique_ptr<CKeyObject> object = CKeyFactory::Create(type);
  object->SetRect(static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.right),
                  static_cast<double>(rect.bottom));
  auto* held = static_cast<T*>(object.get());
  button.GetItemContainer()->Add(std::move(object));
  return held;
}

void GroupButtons(CKeyboard& keyboard, std::vector<CKeyButton*> members)
{
  const int group = CGroupFactory::GetNewGroup();
  for (CKeyButton* member : members)
    member->SetGroup(group);
  if (CKeyButton* leader = CKeyboardContainer::NominateLeader(members))
    Page(keyboard)->Front(leader);
}

CKeyObject* Item(const CKeyButton& button, int index)
{
  return dynamic_cast<CKeyObject*>(button.GetItemContainer()->GetAt(index));
}

// The keyboard of the golden text: a department key with a text (accents
// and a character beyond 16 bits), a line and a rectangle; a group of two
// keys; a numbers key.
std::unique_ptr<CKeyboard> MakeGoldenKeyboard()
{
  std::unique_ptr<CKeyboard> keyboard = MakeStatic5();
  CKeyButton* department = AddButton(*keyboard, Cell(0), 2);
  department->SetColour(0x00FF00);
  department->SetValue((1LL << 32) | 0x80000001LL);
  department->SetLotNumber("L7");
  department->SetGTIN(-1);
  department->SetCode(0);
  auto* text = AddItem<CKeyObject>(*department, KEYOBJ_TEXT, CRect(2, 2, 54, 30));
  text->SetQText(QString::fromUtf8("D\xC3\xA9pt \xE2\x82\xAC \xF0\x9F\x98\x80"));
  text->SetFormat(DT_CENTER);
  text->SetFont(MakePointFont(100, "Arial"));
  AddItem<CKeyObject>(*department, KEYOBJ_LINE, CRect(46, 40, 10, 40));
  AddItem<CKeyObject>(*department, KEYOBJ_RECT, CRect(4, 34, 52, 52))->SetColour(0xFF0000);

  CKeyButton* left = AddButton(*keyboard, Cell(1), 1);
  left->SetValue(12);
  CKeyButton* right = AddButton(*keyboard, Cell(2), 1);
  right->SetValue(13);
  GroupButtons(*keyboard, {left, right});

  CKeyButton* numbers = AddButton(*keyboard, Cell(4), 50);
  numbers->SetValue('7');
  return keyboard;
}

// The golden text of that keyboard: element by element, attributes in the
// order written, the creation date the fixed clock's.
std::string GoldenText()
{
  return ReadText(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/static5.kbd")).toStdString());
}

class KeyboardFileTest : public ::testing::Test {
protected:
  std::string Path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromUtf8(name)).toStdString(); }

  int Save(const std::string& path, CKeyboard& keyboard, CButtonStyles* styles = nullptr, int family = SCALE_FAMILY_Q)
  {
    CKeyboardFileWriter writer(FixedHeader(family));
    CKeyboard* const keyboards[] = {&keyboard};
    const int result = writer.SaveAll(path, keyboards, styles);
    m_faults = writer.GetFaults();
    m_error = writer.GetError();
    return result;
  }

  // The keyboards of the file; empty unless it read.
  std::vector<std::unique_ptr<CKeyboard>> Load(const std::string& path, int expected = KBDFILE_OK)
  {
    CKeyboardFileReader reader;
    const int result = reader.LoadFile(path);
    EXPECT_EQ(result, expected) << reader.GetError();
    m_notes = reader.GetNotes();
    m_styleFile = reader.GetStyleFile();
    return reader.TakeKeyboards();
  }

  std::vector<std::unique_ptr<CKeyboard>> LoadText(const std::string& text, int expected = KBDFILE_OK)
  {
    const std::string path = Path("typed.kbd");
    WriteText(path, text);
    return Load(path, expected);
  }

  QTemporaryDir m_dir;
  std::vector<KeyboardLayoutFault> m_faults;
  std::string m_error;
  std::vector<std::string> m_notes;
  std::string m_styleFile;
};

TEST_F(KeyboardFileTest, AFileWrittenWithAFixedClockMatchesTheGoldenText)
{
  std::unique_ptr<CKeyboard> keyboard = MakeGoldenKeyboard();
  const std::string path = Path("golden.kbd");
  ASSERT_EQ(Save(path, *keyboard), KBDFILE_OK) << m_error;
  EXPECT_EQ(ReadText(path), GoldenText());
}

TEST_F(KeyboardFileTest, AWrittenFileReadsBackEqual)
{
  std::unique_ptr<CKeyboard> keyboard = MakeGoldenKeyboard();
  const std::string path = Path("golden.kbd");
  ASSERT_EQ(Save(path, *keyboard), KBDFILE_OK) << m_error;

  std::vector<std::unique_ptr<CKeyboard>> read = Load(path);
  ASSERT_EQ(read.size(), 1u);
  const CKeyboard& back = *read.front();
  EXPECT_EQ(m_styleFile, "styles/shop.xml");
  EXPECT_EQ(back.GetDescription(), "Shop keys");
  EXPECT_EQ(back.MakeKey(), keyboard->MakeKey());
  EXPECT_EQ(back.GetButtonWidth(), keyboard->GetButtonWidth());
  EXPECT_EQ(back.GetLeftMargin(), keyboard->GetLeftMargin());
  EXPECT_EQ(back.GetBackgroundColour(), keyboard->GetBackgroundColour());
  EXPECT_FALSE(back.IsModified());
  ASSERT_EQ(back.GetPageCount(), 1);
  const CKeyboardContainer* page = Page(back);
  ASSERT_EQ(page->GetSize(), 4);

  // Read order: the department key, the group (its leader brought to the
  // front), the numbers key.
  auto* department = dynamic_cast<CKeyButton*>(page->GetAt(0));
  ASSERT_NE(department, nullptr);
  EXPECT_EQ(department->GetRect(), Cell(0));
  EXPECT_EQ(department->GetValue(), (1LL << 32) | 0x80000001LL);
  EXPECT_EQ(department->GetGTIN(), 0); // -1 is written as 0 and 0
  EXPECT_EQ(department->GetLotNumber(), "L7");
  EXPECT_EQ(department->GetColour(), 0x00FF00u);
  EXPECT_EQ(department->GetCode(), 16); // the grid position (row 4, column 1) + 1
  ASSERT_EQ(department->GetItemContainer()->GetSize(), 3);
  EXPECT_EQ(Item(*department, 0)->GetQText(), QString::fromUtf8("D\xC3\xA9pt \xE2\x82\xAC \xF0\x9F\x98\x80"));
  EXPECT_EQ(Item(*department, 0)->GetFont(), MakePointFont(100, "Arial"));
  EXPECT_EQ(Item(*department, 0)->GetFormat(), DT_CENTER | DT_NOPREFIX);
  EXPECT_EQ(Item(*department, 1)->GetKeyType(), KEYOBJ_LINE);
  EXPECT_EQ(Item(*department, 1)->GetLeft(), 46.0); // a line keeps its direction
  EXPECT_EQ(Item(*department, 2)->GetColour(), 0xFF0000u);

  std::vector<CKeyButton*> grouped;
  for (int i = 1; i <= 2; ++i)
    grouped.push_back(dynamic_cast<CKeyButton*>(page->GetAt(i)));
  ASSERT_NE(grouped[0], nullptr);
  ASSERT_NE(grouped[1], nullptr);
  EXPECT_NE(grouped[0]->GetGroup(), 0);
  EXPECT_EQ(grouped[0]->GetGroup(), grouped[1]->GetGroup());
  EXPECT_TRUE(grouped[1]->IsGroupLeader()); // brought to the front
  EXPECT_EQ(grouped[1]->GetGroupMembers().size(), 2u);

  // Written again, the keyboard read gives the same text.
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("again")));
  const std::string again = Path("again/golden.kbd");
  ASSERT_EQ(Save(again, *read.front()), KBDFILE_OK) << m_error;
  EXPECT_EQ(ReadText(again), ReadText(path));
}

TEST_F(KeyboardFileTest, ValuesAndPagesAreWrittenAsTheFormatSays)
{
  std::unique_ptr<CKeyboard> keyboard = MakeStatic5();
  CKeyButton* none = AddButton(*keyboard, Cell(0), 1);
  none->SetValue(-1);
  keyboard->AddTailPage(CKeyboardTypes::CreateKeyboardEditor(*keyboard, KeyboardEditorSetup{}));
  ASSERT_EQ(keyboard->GetPageCount(), 2);
  const std::string path = Path("values.kbd");
  ASSERT_EQ(Save(path, *keyboard, nullptr, 7), KBDFILE_OK) << m_error;

  const std::string text = ReadText(path);
  EXPECT_NE(text.find(R"(HiValue="0" LoValue="0")"), std::string::npos);
  EXPECT_NE(text.find(R"(FamilyName="")"), std::string::npos);
  EXPECT_EQ(text.find(R"(<Page ID="1")"), std::string::npos); // the empty second page is left out
  std::vector<std::unique_ptr<CKeyboard>> read = Load(path);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read.front()->GetPageCount(), 1);
  EXPECT_EQ(dynamic_cast<CKeyButton*>(Page(*read.front())->GetAt(0))->GetValue(), 0);

  // An empty first page is still written.
  std::unique_ptr<CKeyboard> empty = MakeStatic5(4);
  ASSERT_EQ(Save(path, *empty), KBDFILE_OK) << m_error;
  EXPECT_NE(ReadText(path).find(R"(<Page ID="0"/>)"), std::string::npos);
}

// A save that finds overlapping buttons or buttons outside the button area
// writes nothing and leaves every button where it was.
TEST_F(KeyboardFileTest, ASaveRefusesOverlappingAndOutsideButtonsAndChangesNothing)
{
  struct Case {
    const char* name;
    std::vector<CRect> buttons;
    KeyboardLayoutFault::Kind kind;
    int index;
    int otherIndex;
  };
  const Case cases[] = {
    {"overlap", {Cell(0), CRect(28, 168, 84, 224), Cell(3)}, KeyboardLayoutFault::Overlap, 0, 1},
    {"same cell", {Cell(1), Cell(2), Cell(2)}, KeyboardLayoutFault::Overlap, 1, 2},
    {"row above the area", {Cell(0), CRect(56, 112, 112, 168)}, KeyboardLayoutFault::OutsideArea, 1, -1},
    {"partly past the right", {CRect(252, 168, 308, 224)}, KeyboardLayoutFault::OutsideArea, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CKeyboard> keyboard = MakeStatic5();
    for (const CRect& rect : c.buttons)
      AddButton(*keyboard, rect, 1);
    const std::string path = Path("keep.kbd");
    WriteText(path, "the file that was there");

    EXPECT_EQ(Save(path, *keyboard), KBDFILE_BAD_LAYOUT);
    EXPECT_EQ(ReadText(path), "the file that was there");
    ASSERT_EQ(m_faults.size(), 1u);
    EXPECT_EQ(m_faults[0].kind, c.kind);
    EXPECT_EQ(m_faults[0].page, 0);
    EXPECT_EQ(m_faults[0].index, c.index);
    EXPECT_EQ(m_faults[0].otherIndex, c.otherIndex);
    EXPECT_EQ(m_faults[0].rect, c.buttons[static_cast<std::size_t>(c.index)]);
    EXPECT_FALSE(m_error.empty());
    const CKeyboardContainer* page = Page(*keyboard);
    ASSERT_EQ(page->GetSize(), static_cast<int>(c.buttons.size()));
    for (std::size_t i = 0; i < c.buttons.size(); ++i)
      EXPECT_EQ(page->GetAt(static_cast<int>(i))->GetRect(), c.buttons[i]);
  }
}

TEST_F(KeyboardFileTest, ASaveThatCannotWriteIsReportedAndLeavesNoFile)
{
  std::unique_ptr<CKeyboard> keyboard = MakeGoldenKeyboard();
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
  const std::string targets[] = {Path("missing/keys.kbd"), Path("folder")};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    CButtonStyles styles;
    EXPECT_EQ(Save(target, *keyboard, &styles), KBDFILE_SAVE_FAILED);
    EXPECT_FALSE(m_error.empty());
    EXPECT_FALSE(styles.HasModels());
  }
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("missing/keys.kbd"))));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("folder"))).isDir());

  CKeyboardFileWriter writer;
  EXPECT_EQ(writer.SaveKeyboard(Path("none.kbd"), nullptr), KBDFILE_SAVE_FAILED);
}

// An empty or foreign file is no keyboard file, and no keyboard list.
TEST_F(KeyboardFileTest, EmptyAndForeignFilesAreNotKeyboardFiles)
{
  const std::string texts[] = {
    "",
    "   \n",
    "<PLUList/>",
    "<?xml version=\"1.0\"?>\n<!-- keys -->\n<Other><Keyboard ID=\"1\" Type=\"2\"/></Other>",
    std::string("\x01\x02\xFFnot xml at all", 17),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(LoadText(text, KBDFILE_NOT_KEYBOARD).empty());
  }
  EXPECT_EQ(GetXmlErrorString(KBDFILE_NOT_KEYBOARD), "This is not a keyboard file.");
}

TEST_F(KeyboardFileTest, ABrokenFileLoadsNoKeyboardAtAll)
{
  // Cut near the end of the last of several keyboards: those before it,
  // read whole, are not handed over either.
  std::vector<std::unique_ptr<CKeyboard>> keyboards;
  std::vector<CKeyboard*> written;
  for (int id = 3; id < 9; ++id) {
    keyboards.push_back(MakeGoldenKeyboard());
    keyboards.back()->SetID(id);
    written.push_back(keyboards.back().get());
  }
  const std::string path = Path("several.kbd");
  CKeyboardFileWriter writer(FixedHeader());
  ASSERT_EQ(writer.SaveAll(path, written, nullptr), KBDFILE_OK);
  const std::string whole = ReadText(path);
  EXPECT_EQ(LoadText(whole).size(), written.size());
  EXPECT_TRUE(LoadText(whole.substr(0, whole.size() - 60), KBDFILE_OPEN_FAILED).empty());

  CKeyboardFileReader reader;
  EXPECT_EQ(reader.LoadFile(Path("absent.kbd")), KBDFILE_OPEN_FAILED);
  EXPECT_TRUE(reader.TakeKeyboards().empty());
}

TEST_F(KeyboardFileTest, EntitiesAreNeitherDeclaredNorSubstituted)
{
  const std::string path = Path("secret.txt");
  WriteText(path, "secret");
  const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE TzKeyboardList [<!ENTITY x SYSTEM \"file://" + path +
                           "\">]>\n<TzKeyboardList><Keyboard Description=\"&x;\" ButtonWidth=\"1\" "
                           "ButtonHeight=\"1\"/></TzKeyboardList>";
  CKeyboardFileReader reader;
  WriteText(Path("entity.kbd"), text);
  EXPECT_NE(reader.LoadFile(Path("entity.kbd")), KBDFILE_OK);
  EXPECT_TRUE(reader.TakeKeyboards().empty());
}

// The minimal keyboard file around one keyboard's attributes and content.
std::string KeyboardText(const std::string& attributes, const std::string& content = "<Page ID=\"0\"/>")
{
  return "<?xml version=\"1.0\"?>\n<TzKeyboardList><Keyboard " + attributes + ">" + content +
         "</Keyboard></TzKeyboardList>";
}

// Every position in a file is divided by the keyboard's button size.
TEST_F(KeyboardFileTest, AKeyboardWithoutAButtonSizeIsRefused)
{
  const char* sizes[] = {
    R"(ButtonWidth="0" ButtonHeight="13.97")", R"(ButtonWidth="17.45" ButtonHeight="0")",
    R"(ButtonWidth="-2" ButtonHeight="13.97")", R"(ButtonWidth="nan" ButtonHeight="13.97")",
    R"(ButtonHeight="13.97")",
  };
  for (const char* size : sizes) {
    SCOPED_TRACE(size);
    const std::string button = R"(<Page ID="0"><Button><Button Type="1"><Position Left="0" Top="41.9" )"
                               R"(Right="17.45" Bottom="55.88"/></Button></Button></Page>)";
    EXPECT_TRUE(LoadText(KeyboardText(std::string(R"(ID="3" Type="2" )") + size, button), KBDFILE_BAD_BUTTON_SIZE)
                  .empty());
  }
}

// A data file's keyboard record carries IDs 1 to 999,999: a keyboard file
// naming another would, saved there, come back as another keyboard or none.
TEST_F(KeyboardFileTest, AKeyboardIdNoRecordCarriesIsRefused)
{
  const std::string button = R"(<Page ID="0"/>)";
  for (const char* id : {"1000000", "1000001", "0", "-3"}) {
    SCOPED_TRACE(id);
    const std::string attributes =
      std::string(R"(ID=")") + id + R"(" Type="2" ButtonWidth="17.45" ButtonHeight="13.97")";
    EXPECT_TRUE(LoadText(KeyboardText(attributes, button), KBDFILE_BAD_ID).empty());
  }
  EXPECT_EQ(LoadText(KeyboardText(R"(ID="999999" Type="2" ButtonWidth="17.45" ButtonHeight="13.97")")).size(), 1u);
  EXPECT_EQ(GetXmlErrorString(KBDFILE_BAD_ID),
            "A keyboard has an ID outside 1 to 999999, which a keyboard file cannot hold.");

  // Nor is a file written that the reader would refuse (the create dialog
  // offers 0): it says which keyboard and writes nothing.
  for (const int id : {0, 1000000}) {
    SCOPED_TRACE(id);
    std::unique_ptr<CKeyboard> keyboard = CKeyboardTypes::CreateKeyboard(KEYBOARD_TYPE_STATIC5, id, false, {});
    const std::string path = Path("id.kbd");
    EXPECT_EQ(Save(path, *keyboard), KBDFILE_BAD_ID);
    EXPECT_EQ(m_error, "Keyboard " + std::to_string(id) + " of type 2 has an ID outside 1 to 999999.");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  }
}

// A button without a position is read as one at 0,0,0,0 reads: the page a
// save checks is the page a reread of what it writes gives, so a file the
// program writes always loads into a document it can save again.
TEST_F(KeyboardFileTest, AButtonWithoutAPositionReadsAsTheFileASaveWouldWrite)
{
  // Static 24 cells (56 x 28 units) over the whole grid; a key in the first
  // cell, and a key with no position.
  const std::string grid = R"(ID="2" Type="1" ButtonWidth="17.45" ButtonHeight="6.89" HorizontalButtons="13" )"
                           R"(VerticalButtons="8" StartRow="0" EndRow="7" StartColumn="0" EndColumn="12")";
  const std::string firstCell = R"(<Button><Button Type="1" Assignment="1"><Position Left="0" Top="0" )"
                                R"(Right="17.45" Bottom="3.445"/></Button></Button>)";
  const std::string atOrigin = R"(<Button><Button Type="1" Assignment="2"><Position Left="0" Top="0" )"
                               R"(Right="0" Bottom="0"/></Button></Button>)";
  const std::string nowhere = R"(<Button><Button Type="1" Assignment="2"/></Button>)";
  std::vector<std::unique_ptr<CKeyboard>> withoutPosition =
    LoadText(KeyboardText(grid, "<Page ID=\"0\">" + firstCell + nowhere + "</Page>"));
  std::vector<std::unique_ptr<CKeyboard>> atZero =
    LoadText(KeyboardText(grid, "<Page ID=\"0\">" + firstCell + atOrigin + "</Page>"));
  ASSERT_EQ(withoutPosition.size(), 1u);
  ASSERT_EQ(atZero.size(), 1u);
  ASSERT_EQ(Page(*withoutPosition[0])->GetSize(), 2);
  EXPECT_EQ(Page(*withoutPosition[0])->GetAt(0)->GetRect(), CRect(0, 0, 56, 28));
  EXPECT_EQ(Page(*withoutPosition[0])->GetAt(1)->GetRect(), Page(*atZero[0])->GetAt(1)->GetRect());

  // It lies on the first key: the save says so and writes nothing.
  const std::string path = Path("nowhere.kbd");
  EXPECT_EQ(Save(path, *withoutPosition[0]), KBDFILE_BAD_LAYOUT);
  ASSERT_EQ(m_faults.size(), 1u);
  EXPECT_EQ(m_faults[0].kind, KeyboardLayoutFault::Overlap);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

  // Moved to a free cell, it is saved, and what was written saves again.
  Page(*withoutPosition[0])->GetAt(1)->SetRect(CRect(56, 0, 112, 28));
  ASSERT_EQ(Save(path, *withoutPosition[0]), KBDFILE_OK) << m_error;
  std::vector<std::unique_ptr<CKeyboard>> reread = Load(path);
  ASSERT_EQ(reread.size(), 1u);
  EXPECT_EQ(Page(*reread[0])->GetAt(1)->GetRect(), CRect(56, 0, 112, 28));
  EXPECT_EQ(Save(Path("again.kbd"), *reread[0]), KBDFILE_OK) << m_error;
}

TEST_F(KeyboardFileTest, ReadingTakesTheKindsRecordOverTheFile)
{
  const std::string text = "<?xml version=\"1.0\"?>\n<TzKeyboardList StyleFile=\"s.xml\">"
                           R"(<Keyboard Description="first" ID="3" Type="2" KeysPerPage="99" MaxPages="0" )"
                           R"(ButtonWidth="17.45" ButtonHeight="13.97" StartRow="3" EndRow="3" StartColumn="0" )"
                           R"(EndColumn="4" HorizontalButtons="13" VerticalButtons="4"><Page ID="0"><Button>)"
                           R"(<Button Type="1" Assignment="255" HiValue="1" LoValue="-1"><Position Left="0" )"
                           R"(Top="41.91" Right="17.45" Bottom="55.88"/><ButtonObjects><Object Type="2" Text="x" )"
                           R"(Format="0"/><Object Type="9" Text="unknown"/><Object Type="1"/></ButtonObjects>)"
                           R"(</Button></Button></Page></Keyboard>)"
                           R"(<Keyboard Description="second" ID="3" Type="2" ButtonWidth="1" ButtonHeight="1"/>)"
                           R"(<Keyboard Description="117" ID="3" Type="3" TopMargin="1" BottomMargin="5" )"
                           R"(ButtonWidth="17" ButtonHeight="17"/></TzKeyboardList>)";
  std::vector<std::unique_ptr<CKeyboard>> read = LoadText(text);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(m_styleFile, "s.xml");
  const CKeyboard& first = *read[0];
  EXPECT_EQ(first.GetDescription(), "first"); // the first keyboard of a key wins
  EXPECT_EQ(first.GetKeysPerPage(), 5);        // the record's, not the file's
  EXPECT_EQ(first.GetMaxPages(), 1);
  auto* button = dynamic_cast<CKeyButton*>(Page(first)->GetAt(0));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetRect(), Cell(0));
  EXPECT_EQ(button->GetAssignType(), 0);
  EXPECT_EQ(button->GetValue(), 0x1FFFFFFFFLL);
  ASSERT_EQ(button->GetItemContainer()->GetSize(), 1); // unknown kinds and buttons in buttons left out
  EXPECT_EQ(Item(*button, 0)->GetFormat(), DT_NOPREFIX);
  EXPECT_FALSE(m_notes.empty());

  const CKeyboard& fixed = *read[1];
  EXPECT_EQ(fixed.GetTopMargin(), 4.0f);
  EXPECT_EQ(fixed.GetBottomMargin(), 14.0f);
}

// Pictures come from the keyboard file's folder, and only from files.
TEST_F(KeyboardFileTest, PicturesAreFoundBesideTheKeyboardFile)
{
  const QDir base(m_dir.path());
  ASSERT_TRUE(base.mkpath(QStringLiteral("layouts/pictures/folder.png")));
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(base.filePath(QStringLiteral("layouts/pictures/red.png"))));

  const auto pictureButton = [](const char* path) {
    return std::string(R"(<Page ID="0"><Button><Button Type="1"><Position Left="0" Top="41.91" Right="17.45" )"
                       R"(Bottom="55.88"/><ButtonObjects><Object Type="5" Text=")") +
           path + R"("><Position Left="1" Top="1" Right="10" Bottom="10"/></Object></ButtonObjects></Button>)"
                  R"(</Button></Page>)";
  };
  struct Case {
    const char* path;
    bool loads;
  };
  const Case cases[] = {
    {"pictures/red.png", true},
    {"pictures/folder.png", false},
    {"pictures/none.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string file = base.filePath(QStringLiteral("layouts/keys.kbd")).toStdString();
    WriteText(file, KeyboardText(R"(ID="3" Type="2" ButtonWidth="17.45" ButtonHeight="13.97" StartRow="3" )"
                                 R"(EndRow="3" StartColumn="0" EndColumn="4")",
                                 pictureButton(c.path)));
    std::vector<std::unique_ptr<CKeyboard>> read = Load(file);
    ASSERT_EQ(read.size(), 1u);
    auto* button = dynamic_cast<CKeyButton*>(Page(*read.front())->GetAt(0));
    ASSERT_NE(button, nullptr);
    auto* image = dynamic_cast<CKeyImage*>(button->GetItemContainer()->GetAt(0));
    ASSERT_NE(image, nullptr);
    const bool red = image->GetImage().size() == QSize(4, 4) && image->GetImage().pixel(0, 0) == qRgb(255, 0, 0);
    EXPECT_EQ(red, c.loads);
    EXPECT_EQ(image->GetTitle(), c.path); // kept, so that a save writes it back
    EXPECT_EQ(m_notes.empty(), c.loads);
  }
}

TEST_F(KeyboardFileTest, MergingKeepsTheKeyboardsTheDocumentHolds)
{
  std::map<DWORD, std::unique_ptr<CKeyboard>> map;
  std::unique_ptr<CKeyboard> held = MakeStatic5(3);
  CKeyboard* heldKeyboard = held.get();
  map.emplace(held->MakeKey(), std::move(held));

  std::vector<std::unique_ptr<CKeyboard>> incoming;
  incoming.push_back(MakeStatic5(3));
  incoming.push_back(MakeStatic5(4));
  incoming.back()->SetModified(TRUE);
  CKeyboard* added = incoming.back().get();
  CKeyboard* current = nullptr;
  CKeyboardFileReader::MergeInto(map, std::move(incoming), &current);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(CKeyboard::MakeKey(3, KEYBOARD_TYPE_STATIC5)).get(), heldKeyboard);
  EXPECT_EQ(current, added);
  EXPECT_FALSE(added->IsModified());
}

} // namespace keyboard_file_test
