// The two barcode template pages of the set-up sheet, driven from their
// window offscreen: what they show for each scale family, what the user can
// change, and what is in the settings after OK or Cancel and the sheet gone.
// Only the templates the user changed are ever written.
#include "app/editors/setup/CrbBtmplt.h"
#include "app/editors/setup/QSeriesBtmplt.h"
#include "controls/barcode/BarcodeCombo.h"
#include "controls/barcode/BarcodeEdit.h"
#include "controls/barcode/BarcodeSelect.h"
#include "controls/widgets/InfoWnd.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "platform/ddx/DataExchange.h"
#include "platform/pages/PropertySheet.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

namespace barcodepagestest {

// Drives a real property sheet holding a plain page and the two barcode pages with typed keys,
// page changes and button presses, then compares the settings with what should be left there. A
// test calls Open, brings a page up with Show, edits it, presses OK or Cancel, and calls Close
// before reading the settings, because the lists store their templates as the pages go. The
// profile store is the state all the helpers share, so it is cleared around every test and again
// for each round of a looping one.
constexpr const char* kMissing = "<missing>";
constexpr const char* kTemplates = "Barcode Templates";
// A stored format is its type digit followed by the template text: here type 3 and
// "02AAAAVPPPPPC", which is what the list shows without the leading 3.
constexpr const char* kDefaultStored = "302AAAAVPPPPPC";
// Indexed by scale type, so the order must stay 0, 1, 2.
constexpr const char* kFamilySections[] = {"Barcode Formats", "HN Barcode Formats", "LK Barcode Formats"};

// An absent key comes back as kMissing, which no template can equal, so a format that was never
// written can be told from one written with its default.
std::string Stored(const char* section, const std::string& key)
{
  return GetProfileString(section, key.c_str(), kMissing);
}
// Format keys count from 1 while list rows count from 0: row 3 is stored under "Barcode 4".
std::string Format(int number) { return "Barcode " + std::to_string(number); }

EDIT_LIMITS EditorLimits(int scaleType, int versionIndex)
{
  EDIT_LIMITS limits{};
  const CFileConvert generation(versionIndex, scaleType);
  generation.GetEditorLimits(&limits);
  return limits;
}
// The limits of the family's generation in the registry.
EDIT_LIMITS LimitsOf(int scaleType)
{
  // The registry keeps the generation as an offset from the first Q-series version, whereas
  // CFileConvert takes the absolute index, so the base is added back. The result depends on the
  // settings at the time of the call; tests must clear or store them first.
  return EditorLimits(scaleType, RegGetEditorIndex(scaleType) + GetFirstQseriesVersionIndex());
}

// A sheet with a plain page first (to leave the barcode pages for) and the
// two barcode pages, built as the set-up sheet builds them when it opens.
class BarcodePages : public ::testing::Test {
protected:
  // Settings are cleared before the application core is made, so nothing left by an earlier test
  // is there when it starts. The core is made only if none exists yet, and only then does m_app
  // own one.
  void SetUp() override
  {
    tztest::ClearAllSettings();
    // The texts as the program shows them: the English file over the built-in ones.
    if (!AfxGetAppCore()) {
      m_app = std::make_unique<CAppCore>();
      ASSERT_TRUE(m_app->GetTransLang()->Create());
    }
  }
  void TearDown() override
  {
    // The order matters: closing the pages may still write templates, so the settings are cleared
    // last, and the core outlives the pages that may use it.
    Close();
    m_app.reset();
    tztest::ClearAllSettings();
  }

  // Builds and shows the sheet for one scale family. The scale type has to be stored before the
  // pages are constructed, since the formats page settles on its family at that moment. Call Close
  // before opening again, so that the old pages have stored their lists and are gone before new
  // ones replace them.
  void Open(int scaleType)
  {
    ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", scaleType));
    other = std::make_unique<CPropertyPage>(1);
    formats = std::make_unique<CQSeriesBtmplt>();
    corbel = std::make_unique<CCrbBtmplt>();
    sheet = std::make_unique<CPropertySheet>();
    sheet->AddPage(other.get());
    sheet->AddPage(formats.get());
    sheet->AddPage(corbel.get());
    sheet->resize(560, 320);
    sheet->show();
    sheet->activateWindow();
    // Typing goes to the focused edit, and focus is only dependable once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  }
  // The sheet goes with its pages: their lists store what they keep.
  void Close()
  {
    // The pages go before the sheet, so each is deleted through its own pointer while the sheet
    // still exists. Tests call this before checking templates; checked earlier, an edit might not
    // have reached the settings yet.
    formats.reset();
    corbel.reset();
    other.reset();
    sheet.reset();
  }

  // Returns false when the current page refuses to be left, which is how a failed template check
  // shows up here. Pending events are run so that the new page is shown and has its focus before
  // the caller types.
  bool Show(CPropertyPage* page)
  {
    const bool shown = sheet->SetActivePage(page) != FALSE;
    QCoreApplication::processEvents();
    return shown;
  }
  // Types at position of the list's edit, as the user would.
  static void TypeAt(CBarcodeCombo* list, int position, const QString& keys)
  {
    list->Edit()->setFocus();
    list->Edit()->setCursorPosition(position);
    QTest::keyClicks(list->Edit(), keys);
  }
  // Finds the row by the type kept as its item data, because a type number need not be its
  // position in the list. If the type isn't offered, the selection stays as it was and the
  // assertion reports it.
  static void ChooseType(CBarcodeSelect* types, int type)
  {
    for (int i = 0; i < types->count(); ++i)
      if (types->itemData(i).toInt() == type)
        types->setCurrentIndex(i);
    ASSERT_EQ(types->GetTypeSelected(), type);
  }

  // Members are destroyed in reverse order, so even without Close the pages would go first, then
  // the sheet, then the core. Keep the core and the sheet declared ahead of the pages.
  std::unique_ptr<CAppCore> m_app;
  std::unique_ptr<CPropertySheet> sheet;
  std::unique_ptr<CPropertyPage> other;
  std::unique_ptr<CQSeriesBtmplt> formats;
  std::unique_ptr<CCrbBtmplt> corbel;
};

// Row 1 has nothing stored, row 2 a valid template and row 3 a refused one. All three are shown,
// OK is pressed without an edit, and the stored strings must come out exactly as they went in.
TEST_F(BarcodePages, EachFamilyListsItsOwnFormatsAndWritesNoneUntouched)
{
  for (int scaleType = 0; scaleType < 3; ++scaleType) {
    SCOPED_TRACE(scaleType);
    tztest::ClearAllSettings();
    const char* section = kFamilySections[scaleType];
    const EDIT_LIMITS limits = LimitsOf(scaleType);
    // Rows 1 to 3 are used below, so the generation must offer at least three formats.
    ASSERT_GE(limits.maxBarcodeFormats, 3);
    // Type 0 followed by "008AAAAC", so the list shows the text without its first zero and the
    // type list selects 0.
    ASSERT_TRUE(WriteProfileString(section, "Barcode 2", "0008AAAAC"));
    // A stored template this version's check refuses shows as the default
    // but stays as it is.
    ASSERT_TRUE(WriteProfileString(section, "Barcode 3", "3FFAAAAAAAPPPPC"));
    Open(scaleType);
    ASSERT_TRUE(Show(formats.get()));

    CBarcodeCombo* list = formats->GetFormatList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), limits.maxBarcodeFormats);
    EXPECT_EQ(list->Model().Mode(), CQSeriesBtmplt::ModeOfScaleType(scaleType));
    EXPECT_EQ(list->itemText(0), QStringLiteral("02AAAAVPPPPPC"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("008AAAAC"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("02AAAAVPPPPPC"));
    EXPECT_EQ(formats->GetTypeList()->GetTypeSelected(), 3);
    EXPECT_EQ(formats->GetCaption()->text(), QStringLiteral("Format number  1"));
    // With no reference stored, the edit starts at 1.
    EXPECT_EQ(formats->GetMachineRefEdit()->GetValue(), 1);

    // Looking at a format shows its type and number; nothing is changed.
    list->setCurrentIndex(1);
    EXPECT_EQ(formats->GetTypeList()->GetTypeSelected(), 0);
    EXPECT_EQ(formats->GetCaption()->text(), QStringLiteral("Format number  2"));
    EXPECT_EQ(list->Edit()->text(), QStringLiteral("008AAAAC"));
    ASSERT_TRUE(sheet->PressButton(PSBTN_OK));
    Close();

    EXPECT_EQ(Stored(section, "Barcode 1"), kMissing);
    EXPECT_EQ(Stored(section, "Barcode 2"), "0008AAAAC");
    EXPECT_EQ(Stored(section, "Barcode 3"), "3FFAAAAAAAPPPPC");
    // The highest format is checked as well, so a write that covered the whole list would be
    // noticed and not just one among the first rows.
    EXPECT_EQ(Stored(section, Format(limits.maxBarcodeFormats)), kMissing);
    // Unlike the templates, the machine reference is written by OK even when the user left it
    // alone.
    EXPECT_EQ(GetProfileInt(section, "Machine Ref", -1), 1);
    // Comparing pointers is enough, since section was itself taken from this array.
    for (const char* otherSection : kFamilySections)
      if (otherSection != section) {
        EXPECT_EQ(GetProfileInt(otherSection, "Machine Ref", -1), -1) << otherSection;
      }
    EXPECT_EQ(Stored(kTemplates, "Template 0"), kMissing);
  }
}

TEST_F(BarcodePages, OnlyTheFormatsTheUserEditedAreWritten)
{
  Open(0);
  ASSERT_TRUE(Show(formats.get()));
  CBarcodeCombo* list = formats->GetFormatList();
  // Keys overwrite instead of inserting: "02AAAAVPPPPPC" with "1" typed at position 2 becomes
  // "021AAAVPPPPPC", the same length with one 'A' fewer.
  TypeAt(list, 2, QStringLiteral("1"));
  EXPECT_EQ(list->Edit()->text(), QStringLiteral("021AAAVPPPPPC"));

  // A new type replaces the format's template by the type's default at once.
  list->setCurrentIndex(3);
  ChooseType(formats->GetTypeList(), 8);
  EXPECT_EQ(list->Edit()->text(), QStringLiteral("AAAAAAAPPPPPPP"));
  EXPECT_EQ(list->itemText(3), QStringLiteral("AAAAAAAPPPPPPP"));
  EXPECT_EQ(list->GetSelectedType(), 8);
  EXPECT_EQ(formats->GetCaption()->text(), QStringLiteral("Format number  4"));

  ASSERT_TRUE(sheet->PressButton(PSBTN_OK));
  Close();
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 1"), "3021AAAVPPPPPC");
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 2"), kMissing);
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 3"), kMissing);
  // The digit in front is the newly chosen type 8, followed by that type's default text.
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 4"), "8AAAAAAAPPPPPPP");
}

// The edit itself takes the wrong character; the template is checked only when the page is to be
// left or OK is pressed. Both must fail and leave the formats page active.
TEST_F(BarcodePages, AnInvalidTemplateKeepsThePageOpenWithTheListsMessage)
{
  Open(0);
  ASSERT_TRUE(Show(formats.get()));
  CBarcodeCombo* list = formats->GetFormatList();
  TypeAt(list, 8, QStringLiteral("W")); // a price run of one 'P', then 'W'
  ASSERT_EQ(list->Edit()->text(), QStringLiteral("02AAAAVPWPPPC"));

  EXPECT_FALSE(Show(corbel.get()));
  EXPECT_EQ(sheet->GetActivePage(), formats.get());
  EXPECT_TRUE(list->InfoWnd()->isVisible());
  EXPECT_EQ(list->InfoWnd()->Text(), QStringLiteral(" Error "));
  EXPECT_EQ(sheet->PressButton(PSBTN_OK), FALSE);

  // Refused, nothing of the page is kept, also when the sheet is cancelled.
  ASSERT_TRUE(sheet->PressButton(PSBTN_CANCEL));
  Close();
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 1"), kMissing);
  EXPECT_EQ(GetProfileInt("Barcode Formats", "Machine Ref", -1), -1);
}

// Each row stores a reference, opens the HN page, may type a new number, and presses OK. Stored
// values outside 1 to count are shown as 1, and that 1 is what OK writes back. A typed value
// outside the range is refused instead of corrected.
TEST_F(BarcodePages, MachineReferenceStaysWithinTheFormatCount)
{
  // The rows that store 4 and expect to see 4 need a generation with at least four formats.
  const int count = LimitsOf(1).maxBarcodeFormats;
  struct Case {
    int stored; // kept in "HN Barcode Formats" before the sheet opens
    int shown;
    int typed;  // -1: leave it
    bool accepted;
    int written;
  };
  const Case cases[] = {
    {-5, 1, -1, true, 1},
    {0, 1, -1, true, 1},
    {4, 4, -1, true, 4},
    {4, 4, count, true, count},
    {4, 4, 0, false, 4},
    // Beyond this generation's formats: the first one, not the digits the
    // edit could hold.
    {count + 3, 1, -1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " " << c.typed);
    tztest::ClearAllSettings();
    ASSERT_TRUE(WriteProfileInt("HN Barcode Formats", "Machine Ref", c.stored));
    Open(1);
    ASSERT_TRUE(Show(formats.get()));
    CIntegerEdit* edit = formats->GetMachineRefEdit();
    EXPECT_EQ(edit->GetValue(), c.shown);
    EXPECT_EQ(edit->Model().Minimum(), 1);
    EXPECT_EQ(edit->Model().Maximum(), count);
    // Zero is a real entry here, the one that must be refused, so only a negative number means
    // that nothing is typed.
    if (c.typed >= 0) {
      edit->setFocus();
      QTest::keyClicks(edit, QString::number(c.typed));
      ASSERT_EQ(edit->GetValue(), c.typed);
    }
    EXPECT_EQ(sheet->PressButton(PSBTN_OK) != FALSE, c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(edit->InfoWnd()->isVisible());
      // The message window pads its text, as in " Error ", so the blanks are trimmed before
      // comparing.
      EXPECT_EQ(edit->InfoWnd()->Text().trimmed(),
                QStringLiteral("Enter a number from 1 to %1.").arg(count));
      ASSERT_TRUE(sheet->PressButton(PSBTN_CANCEL));
    }
    Close();
    // After a refusal the sheet was cancelled, so the value stored before it opened must still be
    // there; the row's written column is not looked at then.
    EXPECT_EQ(GetProfileInt("HN Barcode Formats", "Machine Ref", -1), c.accepted ? c.written : c.stored);
    EXPECT_EQ(GetProfileInt("Barcode Formats", "Machine Ref", -1), -1);
  }
}

// Restoring counts as editing every row. Formats that had no key get the default written out, and
// the stored "0008AAAAC" and reference 5 are replaced.
TEST_F(BarcodePages, RestoreDefaultsWritesEveryFormatAndTheFirstReference)
{
  ASSERT_TRUE(WriteProfileString("LK Barcode Formats", "Barcode 1", "0008AAAAC"));
  ASSERT_TRUE(WriteProfileInt("LK Barcode Formats", "Machine Ref", 5));
  const int count = LimitsOf(2).maxBarcodeFormats;
  Open(2);
  ASSERT_TRUE(Show(formats.get()));
  QTest::mouseClick(formats->GetRestoreButton(), Qt::LeftButton);
  EXPECT_EQ(formats->GetFormatList()->itemText(0), QStringLiteral("02AAAAVPPPPPC"));
  EXPECT_EQ(formats->GetMachineRefEdit()->GetValue(), 1);
  ASSERT_TRUE(sheet->PressButton(PSBTN_OK));
  Close();
  for (int number = 1; number <= count; ++number)
    EXPECT_EQ(Stored("LK Barcode Formats", Format(number)), kDefaultStored) << number;
  // One past the last format, to show that the writing stops at the generation's count.
  EXPECT_EQ(Stored("LK Barcode Formats", Format(count + 1)), kMissing);
  EXPECT_EQ(GetProfileInt("LK Barcode Formats", "Machine Ref", -1), 1);
}

// Leaving a page checks its list and marks it to be kept, so a later Cancel on another page no
// longer drops those edits. Cancel while the page is still active drops them.
TEST_F(BarcodePages, CancelKeepsOnlyAListThatPassedItsCheckWhenLeft)
{
  struct Case {
    const char* what;
    bool leftThePage;
    const char* barcode1;
  };
  const Case cases[] = {
    {"cancelled on the page", false, kMissing},
    {"left for another page, then cancelled", true, "3021AAAVPPPPPC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tztest::ClearAllSettings();
    Open(0);
    ASSERT_TRUE(Show(formats.get()));
    TypeAt(formats->GetFormatList(), 2, QStringLiteral("1"));
    formats->GetMachineRefEdit()->SetValue(2, FALSE);
    if (c.leftThePage) {
      ASSERT_TRUE(Show(other.get()));
    }
    ASSERT_TRUE(sheet->PressButton(PSBTN_CANCEL));
    Close();
    EXPECT_EQ(Stored("Barcode Formats", "Barcode 1"), c.barcode1);
    EXPECT_EQ(Stored("Barcode Formats", "Barcode 2"), kMissing);
    // The reference is written by OK only.
    EXPECT_EQ(GetProfileInt("Barcode Formats", "Machine Ref", -1), -1);
  }
}

// Coming back must not reload the page from the registry, where neither the edited template nor
// the reference 3 need be stored yet.
TEST_F(BarcodePages, ShownAgainThePageKeepsTheUsersEdits)
{
  Open(0);
  ASSERT_TRUE(Show(formats.get()));
  TypeAt(formats->GetFormatList(), 2, QStringLiteral("1"));
  formats->GetMachineRefEdit()->SetValue(3, FALSE);
  ASSERT_TRUE(Show(corbel.get()));
  ASSERT_TRUE(Show(formats.get()));
  EXPECT_EQ(formats->GetFormatList()->Edit()->text(), QStringLiteral("021AAAVPPPPPC"));
  EXPECT_EQ(formats->GetMachineRefEdit()->GetValue(), 3);
  ASSERT_TRUE(sheet->PressButton(PSBTN_OK));
  Close();
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 1"), "3021AAAVPPPPPC");
  EXPECT_EQ(GetProfileInt("Barcode Formats", "Machine Ref", -1), 3);
}

TEST_F(BarcodePages, AnotherGenerationsCountRemakesTheListKeepingItsCheckedEdits)
{
  // Two Q-series generations with different format counts; the editor
  // options page of the same sheet stores the version at once.
  int first = -1;
  int second = -1;
  // Takes the first generation with at least two formats, then the next one whose count differs
  // from it. Either count may be the larger, so the list may grow or shrink below.
  for (int index = GetFirstVersionIndex(0); index <= GetLastVersionIndex(0) && second < 0; ++index) {
    const int count = EditorLimits(0, index).maxBarcodeFormats;
    if (count < 2)
      continue;
    if (first < 0)
      first = index;
    else if (count != EditorLimits(0, first).maxBarcodeFormats)
      second = index;
  }
  if (second < 0)
    GTEST_SKIP() << "no two Q-series generations differ in their format count";
  // Stores the offset from the first Q-series version, the form LimitsOf reads back.
  const auto use = [](int index) {
    ASSERT_TRUE(WriteProfileInt("Editors Settings", "Default Version", index - GetFirstQseriesVersionIndex()));
  };
  use(first);
  Open(0);
  ASSERT_TRUE(Show(formats.get()));
  EXPECT_EQ(formats->GetFormatList()->count(), EditorLimits(0, first).maxBarcodeFormats);
  TypeAt(formats->GetFormatList(), 2, QStringLiteral("1"));
  // Leaving the page here passes the edited list through its check. That is why the edit survives
  // both the remade list and the Cancel at the end.
  ASSERT_TRUE(Show(other.get()));

  use(second);
  ASSERT_TRUE(Show(formats.get()));
  CBarcodeCombo* list = formats->GetFormatList();
  EXPECT_EQ(list->count(), EditorLimits(0, second).maxBarcodeFormats);
  EXPECT_EQ(list->itemText(0), QStringLiteral("021AAAVPPPPPC"));
  EXPECT_EQ(formats->GetTypeList()->GetTypeSelected(), 3);
  ASSERT_TRUE(sheet->PressButton(PSBTN_CANCEL));
  Close();
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 1"), "3021AAAVPPPPPC");
  // Remaking the list must not mark the untouched rows as changed.
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 2"), kMissing);
}

TEST_F(BarcodePages, ThePageKeepsTheFamilyItWasBuiltFor)
{
  // The scale type changes on the same sheet (the editor options page
  // writes it at once) before the page is first shown.
  ASSERT_TRUE(WriteProfileString("Barcode Formats", "Barcode 1", "0008AAAAC"));
  ASSERT_TRUE(WriteProfileInt("Barcode Formats", "Machine Ref", 2));
  ASSERT_TRUE(WriteProfileInt("HN Barcode Formats", "Machine Ref", 7));
  Open(0);
  // This has to come after Open, which stores the scale type itself and builds the page from it.
  ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", 1));
  ASSERT_TRUE(Show(formats.get()));
  EXPECT_EQ(formats->GetFormatList()->count(), LimitsOf(0).maxBarcodeFormats);
  EXPECT_EQ(formats->GetFormatList()->itemText(0), QStringLiteral("008AAAAC"));
  EXPECT_EQ(formats->GetMachineRefEdit()->GetValue(), 2);
  ASSERT_TRUE(sheet->PressButton(PSBTN_OK));
  Close();
  // The two references differ, 2 and 7, so a page that read or wrote the wrong family's section
  // would be caught.
  EXPECT_EQ(GetProfileInt("Barcode Formats", "Machine Ref", -1), 2);
  EXPECT_EQ(GetProfileInt("HN Barcode Formats", "Machine Ref", -1), 7);
}

// Corbel templates count from 0 in the caption and the key as well as in the list, carry no type
// digit, and share one section for all three scale families. Hence the same expectations hold in
// each round.
TEST_F(BarcodePages, CorbelPageListsTenTemplatesAndWritesTheEditedOnes)
{
  for (int scaleType = 0; scaleType < 3; ++scaleType) {
    SCOPED_TRACE(scaleType);
    tztest::ClearAllSettings();
    ASSERT_TRUE(WriteProfileString(kTemplates, "Template 9", "12AAAAXX"));
    Open(scaleType);
    ASSERT_TRUE(Show(corbel.get()));
    CBarcodeCombo* list = corbel->GetTemplateList();
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->itemText(0), QStringLiteral("AAAAAAAAAAAAA"));
    EXPECT_EQ(list->itemText(9), QStringLiteral("12AAAAXX"));
    EXPECT_EQ(corbel->GetCaption()->text(), QStringLiteral("Format number  0"));
    EXPECT_EQ(corbel->findChild<QLabel*>(DialogControlName(1455))->text().toStdString().substr(0, 4), "X\t= ");

    list->setCurrentIndex(3);
    EXPECT_EQ(corbel->GetCaption()->text(), QStringLiteral("Format number  3"));
    // Typing overwrites from the start and turns the small 'x' into a capital: thirteen 'A's
    // become "12X" and ten 'A's.
    TypeAt(list, 0, QStringLiteral("12x"));
    EXPECT_EQ(list->Edit()->text(), QStringLiteral("12XAAAAAAAAAA"));
    ASSERT_TRUE(sheet->PressButton(PSBTN_OK));
    Close();
    for (int number = 0; number < 10; ++number) {
      // Row 3 was edited and row 9 was stored beforehand; the other eight must have no key.
      const std::string expected = number == 3 ? "12XAAAAAAAAAA" : number == 9 ? "12AAAAXX" : kMissing;
      EXPECT_EQ(Stored(kTemplates, "Template " + std::to_string(number)), expected) << number;
    }
    // The formats page was on the sheet but never shown, so OK must write no template for it.
    EXPECT_EQ(Stored(kFamilySections[scaleType], "Barcode 1"), kMissing);
  }
}

// Restoring changes only the list on the page. The defaults reach the settings through OK or by
// leaving the page, while Cancel on the page itself keeps the stored "5AAAA".
TEST_F(BarcodePages, CorbelRestoreAndCancel)
{
  struct Case {
    const char* what;
    bool restore;
    bool leftThePage;
    int button;
    const char* template0;
  };
  const Case cases[] = {
    {"restored, OK", true, false, PSBTN_OK, "AAAAAAAAAAAAA"},
    {"restored, cancelled on the page", true, false, PSBTN_CANCEL, "5AAAA"},
    {"restored, left, cancelled", true, true, PSBTN_CANCEL, "AAAAAAAAAAAAA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tztest::ClearAllSettings();
    ASSERT_TRUE(WriteProfileString(kTemplates, "Template 0", "5AAAA"));
    Open(0);
    ASSERT_TRUE(Show(corbel.get()));
    QTest::mouseClick(corbel->GetRestoreButton(), Qt::LeftButton);
    EXPECT_EQ(corbel->GetTemplateList()->itemText(0), QStringLiteral("AAAAAAAAAAAAA"));
    if (c.leftThePage) {
      ASSERT_TRUE(Show(other.get()));
    }
    ASSERT_TRUE(sheet->PressButton(c.button));
    Close();
    EXPECT_EQ(Stored(kTemplates, "Template 0"), c.template0);
    // Template 9 had no key at the start, so it tells whether the restored list was written as a
    // whole: missing when "5AAAA" survived, the default otherwise.
    EXPECT_EQ(Stored(kTemplates, "Template 9"), std::string(c.template0) == "5AAAA" ? kMissing : "AAAAAAAAAAAAA");
  }
}

} // namespace barcodepagestest
