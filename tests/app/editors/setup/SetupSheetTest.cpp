// The set-up sheet opened from the main frame's menu: its pages in order,
// values changed on each page from the window and found in the registry
// after OK; after Cancel only what the pages write back as they go.
#include "app/editors/product/PLURecordRules.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/TextRules.h"
#include "app/editors/setup/DeptTemplate.h"
#include "app/editors/setup/DiaInternat.h"
#include "app/editors/setup/EditOptPage.h"
#include "app/editors/setup/LabelSetup.h"
#include "app/editors/setup/PLUTemplate.h"
#include "app/road/FileBackup.h"
#include "controls/barcode/BarcodeSelect.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/barcode/BarcodeDefaults.h"
#include "core/app/RegistryReaders.h"
#include "core/widgets/SelectVerDlg.h"
#include "tests/app/editors/setup/SetupTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>

namespace setupsheet {

// Drives the set-up sheet as a user would and compares the registry with what was done on its
// pages. A test hands RunSheet a step that shows pages, changes their controls and ends by
// clicking OK or Cancel; the results are mostly read after RunSheet returns. The registry is the
// state that links runs: values written beforehand preset the pages, values read afterwards show
// what was stored. The order of pages within a step matters, since some pages write when they are
// left or cancelled and others wait for OK.
class SetupSheetTest : public tztest::SetupSheetTest {};

// The keys of a section that hold a value.
int StoredCount(const char* section, std::span<const char* const> keys)
{
  int count = 0;
  // The default -12345 stands for "no such key": GetProfileInt hands it back when nothing is
  // stored, so a stored 0 or -1 still counts as a value.
  for (const char* key : keys)
    count += GetProfileInt(section, key, -12345) != -12345 ? 1 : 0;
  return count;
}

// The Cancel test expects a count of 0 over this list, so a key added to the page is covered there
// only once it is named here too.
constexpr const char* kInternationalKeys[] = {"Currency", "ItemDP", "ItemDigits", "TotalDP", "TotalDigits",
                                             "Capacity", "Punctuation", "Date Format", "Alpha Date", "D.P. Date",
                                             "Barcodes"};
constexpr const char* kLabelKeys[] = {"Perimeter Boxes", "Overlap Warning", "Default View", "Show Grid"};

} // namespace setupsheet

using setupsheet::SetupSheetTest;
using tztest::Choose;
using tztest::SheetButton;
using tztest::ShowPage;

TEST_F(SetupSheetTest, TheSheetHoldsItsPagesInOrderUnderTranslatedTitles)
{
  // Both lists live outside the step because the sheet is worked on inside it, while the
  // comparisons run after it has ended.
  QStringList names;
  QStringList titles;
  RunSheet([&](CSetupSheet* sheet) {
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("TZ418 Setup"));
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
      names << sheet->GetPage(i)->objectName();
      titles << sheet->GetTabControl()->tabText(i);
    }
    // Every step has to end the sheet itself; here Cancel does, as nothing was changed.
    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
  QStringList expected;
  // The expected names come from the sheet's own table, so a page added there needs no change
  // here. The literal first and last names below still pin both ends of the order.
  for (const auto& row : CSetupSheet::PageRows())
    expected << QString::fromLatin1(row.name);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(names.front(), QStringLiteral("editOptions"));
  EXPECT_EQ(names.back(), QStringLiteral("backup"));
  EXPECT_TRUE(titles.contains(QStringLiteral("Editor Options")));
  EXPECT_TRUE(titles.contains(QStringLiteral("New PLU Template")));
  // A null QString equals an empty one in Qt, so this catches any tab whose title came out empty.
  EXPECT_FALSE(titles.contains(QString()));
}

// Changes something on six pages, ends with OK, then reads both changed and untouched entries,
// since OK stores a page's whole content and not just the differences.
TEST_F(SetupSheetTest, OkStoresWhatEachPageShows)
{
  RunSheet([&](CSetupSheet* sheet) {
    auto* options = ShowPage<CEditOptPage>(sheet);
    // An ASSERT inside a step returns from the lambda alone. The closing click is then skipped,
    // while the test's lines after RunSheet are not.
    ASSERT_NE(options, nullptr);
    options->findChild<QRadioButton*>(DialogControlName(CEditOptPage::IDC_OVERWRITE))->click();

    auto* plu = ShowPage<CPLUTemplate>(sheet);
    ASSERT_NE(plu, nullptr);
    QCheckBox* price = plu->GetCheck(CPLUTemplate::IndexOf("Price"));
    // click() toggles, so the box has to start checked for the 0 expected in the table below to
    // mean "switched off".
    ASSERT_TRUE(price->isChecked());
    price->click();

    auto* departments = ShowPage<CDeptTemplate>(sheet);
    // Rows count from 0 and match the department number: row 7 is stored as "Department 007",
    // which the table expects to hold 3.
    departments->GetList()->setCurrentRow(7);
    tztest::TypeNumber(departments->GetEdit(), QStringLiteral("3"));

    auto* label = ShowPage<CLabelSetup>(sheet);
    // Both boxes are toggled from their defaults, in opposite directions: the overlap warning ends
    // as 1 and the grid as 0.
    label->GetCheck(CLabelSetup::kOverlapWarning)->click();
    label->GetCheck(CLabelSetup::kShowGrid)->click();
    // Choose also emits activated, because setCurrentIndex alone does not send that signal in Qt
    // and a page listening for it would miss the choice.
    Choose(label->GetViewList(), 2);

    auto* international = ShowPage<CDiaInternat>(sheet);
    Choose(international->GetList(CDiaInternat::kCurrency), 36);
    Choose(international->GetList(CDiaInternat::kCapacity), 1);
    Choose(international->GetList(CDiaInternat::kDateFormat), 4);
    international->findChild<QRadioButton*>(DialogControlName(1200))->click();
    international->findChild<QCheckBox*>(DialogControlName(1205))->click();

    auto* backup = ShowPage<CFileBackup>(sheet);
    ASSERT_NE(backup, nullptr);
    // The backup page is still the active one when OK is clicked, so the 9 has to be taken by OK
    // itself and not by a change of page.
    backup->GetIntervalEdit()->SetValue(9, FALSE);

    SheetButton(sheet, CSetupSheet::kOkId)->click();
  });
  // Untouched entries stand next to changed ones: department 7 becomes 3 while department 8 keeps
  // its own number, and "Label Format" is stored as 1 though nobody clicked it.
  const struct {
    const char* section;
    const char* key;
    int expected;
  } stored[] = {
    {"Settings", "File Mode", 1},
    {"Settings", "Scale Type", 0},
    {"Settings", "Editor Charset", 0},
    {"PLU Template", "Price", 0},
    {"PLU Template", "Label Format", 1},
    {"Department Templates", "Department 007", 3},
    {"Department Templates", "Department 008", 8},
    {"Label Settings", "Overlap Warning", 1},
    {"Label Settings", "Show Grid", 0},
    {"Label Settings", "Default View", 2},
    {"Label Settings", "Perimeter Boxes", 1},
    {"International", "Currency", 36},
    {"International", "Capacity", 1},
    {"International", "Date Format", 4},
    {"International", "Punctuation", 1},
    {"International", "Alpha Date", 1},
    {"International", "ItemDP", 2},
    {CFileBackup::kSection, CFileBackup::kIntervalEntry, 9},
  };
  // No expected value is -1, so an entry that was never written fails here instead of passing by
  // its default. The message names the entry, since one line checks the whole table.
  for (const auto& s : stored)
    EXPECT_EQ(GetProfileInt(s.section, s.key, -1), s.expected) << s.section << " / " << s.key;
}

// Sorts the pages by when they write. The same kinds of change are made as in the OK test, but
// Cancel ends the sheet, so whatever is found afterwards was written by a page on its own.
TEST_F(SetupSheetTest, CancelKeepsTheScaleTypeTheTemplateAndALeftBackupPage)
{
  const int hnFirst = GetFirstHNseriesVersionIndex();
  ASSERT_GE(hnFirst, 0);
  RunSheet([&](CSetupSheet* sheet) {
    auto* options = ShowPage<CEditOptPage>(sheet);
    // Has to come before the template page is shown: the scale type chosen here decides which
    // section that page works on.
    Choose(options->GetScaleTypeList(), 1);
    options->findChild<QRadioButton*>(DialogControlName(CEditOptPage::IDC_OVERWRITE))->click();

    // Shown after the change, the template is the HN series' one.
    auto* plu = ShowPage<CPLUTemplate>(sheet);
    EXPECT_EQ(plu->GetSection(), "HN PLU Template");
    // Showing the department page next leaves the template page, and that is when the changed box
    // is taken. Cancel directly on the template page would drop the click, as the next test shows.
    plu->GetCheck(CPLUTemplate::IndexOf("Barcode"))->click();

    auto* departments = ShowPage<CDeptTemplate>(sheet);
    departments->GetList()->setCurrentRow(4);
    tztest::TypeNumber(departments->GetEdit(), QStringLiteral("0"));

    auto* label = ShowPage<CLabelSetup>(sheet);
    label->GetCheck(CLabelSetup::kShowGrid)->click();
    auto* international = ShowPage<CDiaInternat>(sheet);
    Choose(international->GetList(CDiaInternat::kCurrency), 3);

    auto* backup = ShowPage<CFileBackup>(sheet);
    // Neither OK nor the Cancel button takes this value; the change of page that follows does.
    backup->GetIntervalEdit()->SetValue(5, FALSE);
    // Left, so the page took the value.
    ShowPage<CEditOptPage>(sheet);

    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
  // Written when left or cancelled, and kept.
  EXPECT_EQ(RegGetScaleType(), 1);
  // Written by the page as it went: every switch, the one changed included.
  EXPECT_EQ(GetProfileInt("HN PLU Template", "Barcode", -1), 0);
  // Price was never clicked, so its 1 shows that the page writes its whole set of switches and not
  // just Barcode.
  EXPECT_EQ(GetProfileInt("HN PLU Template", "Price", -1), 1);
  EXPECT_EQ(GetProfileInt(CFileBackup::kSection, CFileBackup::kIntervalEntry, -1), 5);
  // Written only on OK.
  EXPECT_EQ(GetProfileInt("Settings", "File Mode", -1), -1);
  EXPECT_EQ(GetProfileInt("Settings", "Editor Charset", -1), -1);
  EXPECT_EQ(GetProfileInt("Department Templates", "Department 004", -1), -1);
  // A count of 0 means that not one of these keys came into being, even with its default value.
  EXPECT_EQ(setupsheet::StoredCount("Label Settings", setupsheet::kLabelKeys), 0);
  EXPECT_EQ(setupsheet::StoredCount("International", setupsheet::kInternationalKeys), 0);
  // The section for scale type 0 stays empty, because the template page was first shown after type
  // 1 had been chosen.
  EXPECT_EQ(GetProfileInt("PLU Template", "Barcode", -1), -1);
}

// Covers Cancel while the template page is still active. The page writes its switches even then,
// but with the values it held before the clicks.
TEST_F(SetupSheetTest, CancelOnTheTemplatePageWritesTheStoredSwitchesBackUnchanged)
{
  // Stored as 0 so that the click below would turn it to 1; finding 0 afterwards proves the click
  // was dropped.
  WriteProfileInt("PLU Template", "Promotion", 0);
  RunSheet([&](CSetupSheet* sheet) {
    auto* plu = ShowPage<CPLUTemplate>(sheet);
    plu->GetCheck(CPLUTemplate::IndexOf("Promotion"))->click();
    plu->GetCheck(CPLUTemplate::IndexOf("Price"))->click();
    // Not left: Cancel takes nothing from the boxes.
    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
  EXPECT_EQ(GetProfileInt("PLU Template", "Promotion", -1), 0);
  // This key did not exist before the run. Reading 1 rather than -1 shows that Cancel wrote it,
  // and that it wrote the value from before the click.
  EXPECT_EQ(GetProfileInt("PLU Template", "Price", -1), 1);
  // A template page never shown writes nothing.
  RunSheet([&](CSetupSheet* sheet) { SheetButton(sheet, CSetupSheet::kCancelId)->click(); });
  EXPECT_EQ(GetProfileInt("HN PLU Template", "Price", -1), -1);
}

TEST_F(SetupSheetTest, TheChosenCharacterSetIsStoredAsItsCode)
{
  // A generation that offers the Arabic set but not the Greek one, so the
  // list's places and the sets' codes differ.
  EDIT_LIMITS limits = setup::GenerationLimits();
  // A limit other than 0 offers its character set. With the first and third set, the list has two
  // entries whose codes are 0 and 2, so position 1 stands for code 2.
  limits.limit52 = 199;
  limits.limit53 = 0;
  limits.limit54 = 241;
  limits.limit55 = 0;
  // Has to live through both runs of the sheet, since its destructor takes the substituted limits
  // away again.
  const tztest::LimitsOverride generation(limits);
  RunSheet([&](CSetupSheet* sheet) {
    auto* options = ShowPage<CEditOptPage>(sheet);
    QComboBox* charsets = options->GetCharsetList();
    // Stops the step if the limits did not give the two-entry list on which the numbers below
    // rest.
    ASSERT_EQ(charsets->count(), 2);
    ASSERT_EQ(charsets->itemText(1), QStringLiteral("Arabic"));
    Choose(charsets, 1);
    SheetButton(sheet, CSetupSheet::kOkId)->click();
  });
  // The stored value is the code 2 and not the list position 1. Storing the position would pass
  // with a generation that offers every set.
  EXPECT_EQ(RegGetEditorDefaultLang(), 2);
  // Shown again, the list selects the set stored.
  RunSheet([&](CSetupSheet* sheet) {
    // Checks the way back: the stored code 2 has to be turned into position 1, although the list
    // has no position 2.
    auto* options = ShowPage<CEditOptPage>(sheet);
    EXPECT_EQ(options->GetCharsetList()->currentText(), QStringLiteral("Arabic"));
    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
}

// Presets values the options page cannot show and checks what it selects instead. The generation
// is searched for by its limits, so the test names no particular version.
TEST_F(SetupSheetTest, ASetNotOfferedSelectsTheFirstAndAnUnknownScaleTypeTheQSeries)
{
  const auto latinOnly = tztest::FindGeneration(
    [](const EDIT_LIMITS& l) { return l.limit52 != 0 && l.limit53 == 0 && l.limit54 == 0 && l.limit55 == 0; });
  // The optional is dereferenced from here on, so the test has to stop when no generation fits.
  ASSERT_TRUE(latinOnly);
  tztest::UseGeneration(*latinOnly);
  // Code 2 is a set this generation does not offer, so the list has no entry for it and falls back
  // to position 0.
  WriteProfileInt("Settings", "Editor Charset", 2);
  // Scale types run from 0 to 2, so 3 is unknown and falls back to 0. It is written just when the
  // generation found is of type 0, because the fallback would otherwise switch to another family
  // with other limits. It must follow UseGeneration, which writes the same entry.
  if (latinOnly->scaleType == 0)
    WriteProfileInt("Settings", "Scale Type", 3);
  RunSheet([&](CSetupSheet* sheet) {
    auto* options = ShowPage<CEditOptPage>(sheet);
    EXPECT_EQ(options->GetCharsetList()->count(), 1);
    EXPECT_EQ(options->GetCharsetList()->currentIndex(), 0);
    // For type 0 this tests the fallback from 3; for another type it confirms the stored one.
    EXPECT_EQ(options->GetScaleTypeList()->currentIndex(), latinOnly->scaleType);
    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
}

TEST_F(SetupSheetTest, AVersionChosenIsStoredAtOnceAndRebuildsTheCharacterSets)
{
  const int first = GetFirstQseriesVersionIndex();
  const int last = GetLastQseriesVersionIndex();
  // With a single version, position 0 would already be selected and choosing it would prove
  // nothing.
  ASSERT_LT(first, last);
  RunSheet([&](CSetupSheet* sheet) {
    auto* options = ShowPage<CEditOptPage>(sheet);
    // With no version stored, the newest place in the list is selected. Positions count from the
    // family's first version: a family from index 4 to 9 would start at position 5.
    EXPECT_EQ(options->GetVersionList()->currentIndex(), last - first);
    Choose(options->GetVersionList(), 0);
    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
  // The value is the position within the family, not the overall version index, and it stays
  // although the sheet was cancelled.
  EXPECT_EQ(RegGetQSeriesEditorIndex(), 0);
}

// Works on the department page's own values through GetDept before anything is stored, then lets
// OK write the state left by the restore button.
TEST_F(SetupSheetTest, DepartmentEditAcceptsTheHighestAndRestoreDefaultsResetsAll)
{
  RunSheet([&](CSetupSheet* sheet) {
    auto* page = ShowPage<CDeptTemplate>(sheet);
    const int most = page->GetMaxDepartment();
    ASSERT_EQ(most, 99);
    // The defaults are not uniform: departments such as 98 stand for themselves, while the
    // highest, 99, starts at 0.
    EXPECT_EQ(page->GetDept(99), 0);
    EXPECT_EQ(page->GetDept(98), 98);
    page->GetList()->setCurrentRow(99);
    tztest::TypeNumber(page->GetEdit(), QStringLiteral("99"));
    // Read straight after typing, with no change of row or page: the page takes the number as it
    // is typed.
    EXPECT_EQ(page->GetDept(99), 99);
    page->GetList()->setCurrentRow(10);
    tztest::TypeNumber(page->GetEdit(), QStringLiteral("1"));
    EXPECT_EQ(page->GetDept(10), 1);
    // Going back to row 99 has to load that row's 99 into the edit, which showed the 1 of row 10
    // until now.
    page->GetList()->setCurrentRow(99);
    EXPECT_EQ(page->GetEdit()->GetValue(), 99);
    page->GetRestoreButton()->click();
    // Restoring also moves the selection from row 99 to the top, so the edit is not left on a row
    // whose value has just changed.
    EXPECT_EQ(page->GetList()->currentRow(), 0);
    EXPECT_EQ(page->GetDept(10), 10);
    EXPECT_EQ(page->GetDept(99), 0);
    SheetButton(sheet, CSetupSheet::kOkId)->click();
  });
  // Department 10 had been 1 and department 99 had been 99; OK stores the restored 10 and 0.
  EXPECT_EQ(GetProfileInt("Department Templates", "Department 010", -1), 10);
  EXPECT_EQ(GetProfileInt("Department Templates", "Department 099", -1), 0);
}

// A changed version makes OK ask a question, and the answer decides whether the open data is
// dropped. The last part makes sure that OK without a change asks nothing.
TEST_F(SetupSheetTest, AChangedGenerationAsksForANewSessionAndYesStartsIt)
{
  const std::string question = GetLangString(3, "setupChanged", 5641);
  const struct {
    int answer;
    bool newSession;
  } cases[] = {{TZ_IDNO, false}, {TZ_IDYES, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each case needs fresh settings: the version stored by the first case would make the same
    // choice in the second no change at all, and no question would come.
    tztest::ClearAllSettings();
    WriteQuietStart();
    // The file name is the marker for the session: it survives a No and is empty once a new
    // session has started.
    m_frame->m_strDataFile = "shop.plu";
    // The answer is set beforehand because the question comes up while RunSheet is still running.
    m_prompt.Answer(c.answer);
    // Earlier messages stay in the list, so this count is also the index of the first message the
    // sheet causes.
    const std::size_t before = m_prompt.Calls().size();
    RunSheet([&](CSetupSheet* sheet) {
      auto* options = ShowPage<CEditOptPage>(sheet);
      Choose(options->GetVersionList(), 0);
      SheetButton(sheet, CSetupSheet::kOkId)->click();
    });
    const auto calls = m_prompt.Calls();
    // Guards the index used below; without a new message, calls[before] would lie past the end.
    ASSERT_GT(calls.size(), before);
    EXPECT_EQ(calls[before].text, question);
    EXPECT_TRUE(calls[before].flags & TZ_MB_DEFBUTTON2);
    EXPECT_EQ(m_frame->m_strDataFile.empty(), c.newSession);
  }
  // Nothing changed: no question.
  const std::size_t before = m_prompt.Calls().size();
  RunSheet([&](CSetupSheet* sheet) { SheetButton(sheet, CSetupSheet::kOkId)->click(); });
  EXPECT_EQ(m_prompt.Calls().size(), before);
}

// Timeouts are in milliseconds: an interval of 0 leaves the ten minutes set here alone, while an
// interval of 3 brings the next check forward to 60000, one minute.
TEST_F(SetupSheetTest, ABackupIntervalMakesTheNextCheckComeInAMinute)
{
  const struct {
    const char* interval;
    int timeout;
  } cases[] = {{"0", 600000}, {"3", 60000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    // Set again for each case, so a timeout of 60000 can only come from the sheet opened in that
    // case.
    m_frame->m_backupTimer.SetTimeout(600000);
    RunSheet([&](CSetupSheet* sheet) {
      auto* backup = ShowPage<CFileBackup>(sheet);
      tztest::TypeNumber(backup->GetIntervalEdit(), QString::fromLatin1(c.interval));
      // Left, so the page takes it; Cancel keeps it.
      ShowPage<CEditOptPage>(sheet);
      SheetButton(sheet, CSetupSheet::kCancelId)->click();
    });
    EXPECT_EQ(m_frame->m_backupTimer.GetTimeout(), c.timeout);
    // The timer has to keep running in both cases, with an interval of 0 as well.
    EXPECT_TRUE(m_frame->m_backupTimer.IsTicking());
  }
}

TEST_F(SetupSheetTest, Screenshot)
{
  RunSheet([&](CSetupSheet* sheet) {
    ShowPage<CEditOptPage>(sheet);
    // Has to be taken inside the step, while the sheet is open and the options page is in front.
    EXPECT_TRUE(tztest::SaveScreenshot(*sheet, "tz-setup-sheet.png"));
    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
}

// The options page is never left here, so it is Cancel itself that has to store the type. The
// earlier Cancel test moves on to other pages after choosing.
TEST_F(SetupSheetTest, AScaleTypeChosenAndCancelledOnItsPageIsKept)
{
  RunSheet([&](CSetupSheet* sheet) {
    auto* options = ShowPage<CEditOptPage>(sheet);
    Choose(options->GetScaleTypeList(), 2);
    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
  EXPECT_EQ(RegGetScaleType(), 2);
}

// Gives two barcode types a data string each in one run: the first is stored by the change of
// type, the second by OK.
TEST_F(SetupSheetTest, ABarcodeDataStringIsStoredWhenAnotherTypeIsChosenAndOnOk)
{
  int first = -1;
  int second = -1;
  RunSheet([&](CSetupSheet* sheet) {
    auto* label = ShowPage<CLabelSetup>(sheet);
    CBarcodeSelect* types = label->GetTypeList();
    ASSERT_GE(types->count(), 2);
    // The item data holds the type's code, which the registry key and the built-in string depend
    // on; the row number would not do.
    first = types->itemData(0).toInt();
    second = types->itemData(1).toInt();
    QLineEdit* edit = label->GetDataStringEdit();
    // The built-in string begins with the type's code character. The edit shows just the data
    // behind it, hence substr(1).
    EXPECT_EQ(edit->text().toStdString(), BuiltInBarcodeDefaultString(first).substr(1));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("12"));
    // The change of type has two effects: "12" is stored for the type left behind, and the edit is
    // filled with the string of the new one.
    Choose(types, 1);
    EXPECT_EQ(edit->text().toStdString(), BuiltInBarcodeDefaultString(second).substr(1));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("34"));
    SheetButton(sheet, CSetupSheet::kOkId)->click();
  });
  // A numeric type's short text is its number to the edit's full length.
  const auto expected = [](int type, const std::string& typed) {
    const CLabelSetup::DataStringRule rule = CLabelSetup::DataStringRuleOf(type);
    // For a digits-only type of length 7, "12" becomes "0000012" and gets the code character in
    // front; other types keep the text as typed. The typed text must not be longer than
    // rule.length, or the unsigned subtraction would wrap round.
    const std::string data =
      rule.digitsOnly ? std::string(static_cast<std::size_t>(rule.length) - typed.size(), '0') + typed : typed;
    return BarcodeCodeCharacter(type) + data;
  };
  const char* section = barcodesettings::kDefaultStringsSection;
  EXPECT_EQ(GetProfileString(section, BarcodeDefaultStringKey(first, 0).c_str(), ""), expected(first, "12"));
  EXPECT_EQ(GetProfileString(section, BarcodeDefaultStringKey(second, 0).c_str(), ""), expected(second, "34"));
}

TEST_F(SetupSheetTest, ResetAndCancelBringBackTheBuiltInStringAndStoreNothing)
{
  // A string that is known in advance, so the check at the end can tell whether Reset or Cancel
  // touched the entry.
  WriteProfileString(barcodesettings::kDefaultStringsSection, BarcodeDefaultStringKey(0, 0).c_str(), "A1234567");
  RunSheet([&](CSetupSheet* sheet) {
    auto* label = ShowPage<CLabelSetup>(sheet);
    ASSERT_EQ(label->GetTypeList()->GetTypeSelected(), label->GetTypeList()->itemData(0).toInt());
    // Reset changes what the page shows and nothing in the registry; storing is left to OK, which
    // this test never clicks.
    label->GetResetButton()->click();
    const int type = label->GetTypeList()->GetTypeSelected();
    EXPECT_EQ(label->GetDataStringEdit()->text().toStdString(), BuiltInBarcodeDefaultString(type).substr(1));
    SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
  EXPECT_EQ(GetProfileString(barcodesettings::kDefaultStringsSection, BarcodeDefaultStringKey(0, 0).c_str(), ""),
            "A1234567");
}

// With scale type 1 the default barcode type has an entry of its own, "HNBarcodes". The page has
// to read and write that one and leave "Barcodes" alone.
TEST_F(SetupSheetTest, TheInternationalPageStoresTheDefaultBarcodeTypeOfItsFamily)
{
  WriteProfileInt("Settings", "Scale Type", 1);
  WriteProfileInt("International", "HNBarcodes", 1);
  int chosen = -1;
  RunSheet([&](CSetupSheet* sheet) {
    auto* international = ShowPage<CDiaInternat>(sheet);
    CBarcodeSelect* types = international->GetBarcodeList();
    // This is the type code read from the registry, not a position in the list.
    EXPECT_EQ(types->GetTypeSelected(), 1);
    const int last = types->count() - 1;
    // The code of the last row is remembered, because the registry receives the code while Choose
    // works with the position.
    chosen = types->itemData(last).toInt();
    Choose(types, last);
    SheetButton(sheet, CSetupSheet::kOkId)->click();
  });
  EXPECT_EQ(GetProfileInt("International", "HNBarcodes", -1), chosen);
  EXPECT_EQ(GetProfileInt("International", "Barcodes", -1), -1);
  // The program's own reader has to pick the same entry by scale type as the page did.
  EXPECT_EQ(RegGetDefaultBarcodeFormat(), chosen);
}

// Checks the path from the sheet to its user: what OK stores is read back through the product
// editor's functions instead of by registry key.
TEST_F(SetupSheetTest, TheProductEditorFollowsWhatTheSheetStores)
{
  RunSheet([&](CSetupSheet* sheet) {
    auto* plu = ShowPage<CPLUTemplate>(sheet);
    for (const char* key : {"Price", "Text1"}) {
      QCheckBox* box = plu->GetCheck(CPLUTemplate::IndexOf(key));
      // A disabled box ignores click(), and an unchecked one would be switched on, so both are
      // ruled out before the click.
      ASSERT_TRUE(box->isEnabled() && box->isChecked()) << key;
      box->click();
    }
    auto* international = ShowPage<CDiaInternat>(sheet);
    international->findChild<QRadioButton*>(DialogControlName(1200))->click();
    Choose(international->GetList(CDiaInternat::kCapacity), 0);
    SheetButton(sheet, CSetupSheet::kOkId)->click();
  });
  CProductDoc* product = m_app->GetProductDoc();
  ASSERT_NE(product, nullptr);
  const EDIT_LIMITS& limits = product->GetEditLimits();
  // The pairs show that exactly the clicked switches went off: Price is off and Group still on,
  // text 1 is off and text 2 still on.
  EXPECT_FALSE(plurecord::ReadTemplateSwitches(limits, limits.scaleType)[plurecord::kSwPrice]);
  EXPECT_TRUE(plurecord::ReadTemplateSwitches(limits, limits.scaleType)[plurecord::kSwGroup]);
  EXPECT_FALSE(plutext::ReadTextSwitches(limits, limits.scaleType)[1]);
  EXPECT_TRUE(plutext::ReadTextSwitches(limits, limits.scaleType)[2]);
  // Called after the sheet has closed, so the members checked below hold the formats just stored:
  // a comma from button 1200 and no weight decimals from capacity 0.
  product->ReadNumberFormats();
  EXPECT_EQ(product->m_cDecimalSeparator, ',');
  EXPECT_EQ(product->m_nWeightDecimals, 0);
}

// A stored position that the list does not have leaves the list without a selection. OK must then
// keep the old number and not store -1 in its place.
TEST_F(SetupSheetTest, AStoredPositionBeyondItsListSelectsNothingAndOkKeepsIt)
{
  WriteProfileInt("International", "Currency", 99);
  WriteProfileInt("Label Settings", "Default View", 7);
  RunSheet([&](CSetupSheet* sheet) {
    auto* international = ShowPage<CDiaInternat>(sheet);
    EXPECT_EQ(international->GetList(CDiaInternat::kCurrency)->currentIndex(), -1);
    // A valid change on the same page: finding 2 afterwards proves that OK did write this page, so
    // the 99 was kept and not merely left by a page that stored nothing.
    Choose(international->GetList(CDiaInternat::kDateFormat), 2);
    auto* label = ShowPage<CLabelSetup>(sheet);
    EXPECT_EQ(label->GetViewList()->currentIndex(), -1);
    SheetButton(sheet, CSetupSheet::kOkId)->click();
  });
  EXPECT_EQ(GetProfileInt("International", "Currency", -1), 99);
  EXPECT_EQ(GetProfileInt("International", "Date Format", -1), 2);
  EXPECT_EQ(GetProfileInt("Label Settings", "Default View", -1), 7);
}
