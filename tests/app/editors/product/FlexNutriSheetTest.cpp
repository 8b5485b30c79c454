// The flexible nutrition sheet from its window, over real PLU files opened
// through the main frame's road: the set-up, the nutrient amounts (marks
// included) and a nutrition text edited, saved and read back from disk; the
// servings rule of the units; the calculated amounts per standard measure;
// the nutrition text pages a generation offers; no changed mark without an
// edit.
#include "app/editors/system/SystemDoc.h"
#include "app/editors/product/FlexNutriNutrient.h"
#include "app/editors/product/FlexNutriSetup.h"
#include "app/editors/product/FlexNutriSheet.h"
#include "app/editors/product/TextEditor.h"
#include "controls/grid/GridCtrl.h"
#include "controls/grid/InplaceIntEdit.h"
#include "controls/print/PreviewHelper.h"
#include "controls/print/PrintPrevPage.h"
#include "core/text/AEdit.h"
#include "core/text/FixedText.h"
#include "platform/pages/PropertySheet.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

using namespace producttest;
using flexnutri::kLessSign;
using flexnutri::kLessThan;
using flexnutri::kNil;
using flexnutri::kTrace;

namespace flexnutritest {

// Rows of the definitions the tests set: energy in kJ, fat in g with one
// decimal place, sodium in mg, vitamin C as %RDA.
enum Row { kEnergy = 1, kFat = 2, kSodium = 3, kVitaminC = 4, kFibre = 5 };
// Tabs of the sheet.
enum Tab { kText1 = 0, kText2 = 1, kText3 = 2, kSetupTab = 3, kNutrientTab = 4 };
// Positions of the amount type list.
enum TypePosition { kPlain = 0, kLessThanEntry = 1, kLessSignEntry = 2, kTraceEntry = 3, kNilEntry = 4 };

// Drives the sheet inside the real main frame. A test calls Open first, may then prepare record 42
// through its panel, and calls ShowSheet before it touches a tab, since the sheet's controls show
// what the record held at that moment. Input goes through the helpers as clicks and keys; the
// tests look at the record for the outcome after LeavePage or LeaveAndSave.
class FlexNutriSheetTest : public productpagetest::ProductPageFixture<CFlexNutriSheet> {
protected:
  FlexNutriSheetTest()
    : ProductPageFixture(CProductFormView::kFlexNutritionPages)
  {
  }

  // The sample products as a file of generation, opened from the frame;
  // product 42 carries a separate nutrition panel, as the record page sets it.
  void Open(int generation, bool weighed = false)
  {
    // The editor works in the file's generation, so that a save keeps it.
    WriteProfileInt("Editors Settings", "Default Version", generation - GetFirstQseriesVersionIndex());
    // Has to follow the setting above, which holds the generation as an offset from the first Q
    // series index, and to come before the file is opened.
    m_view->OnResetEditor();
    ASSERT_NO_FATAL_FAILURE(OpenFile(("flexnutri" + std::to_string(generation) + ".plu").c_str(), generation));
    // The lines below and the tests address record 42 by key while the pages show the current
    // record, so the two must be the same.
    ASSERT_EQ(m_product->GetCurrentKey(), 42u);
    // With limit57 at 0 the view does not offer the sheet at all, and every later step would fail
    // for a reason hard to see.
    ASSERT_NE(m_product->GetEditLimits().limit57, 0) << "the editor's generation has flexible nutrition";
    SetDefinitions();
    CPLUItem* record = m_product->GetRecord(42);
    // Set straight in the values, so the record does not count as modified; the tests that expect
    // IsModified() to stay 0 rely on this.
    record->values.NutriPanel = 1;
    // A product counts as weighed when the low four bits of its status are zero; the high four are
    // kept. The servings rule depends on this.
    if (weighed)
      record->values.Status &= 0xF0;
    // Called once the definitions and the panel flag are in place, so that the pages come up with
    // the units and decimals the tests expect.
    m_view->ShowNutritionPages(TRUE, FALSE);
    m_frame->resize(1200, 760);
    m_frame->show();
    m_frame->activateWindow();
    // Keys and focus reach the controls dependably only in an active window, so the helpers that
    // type need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
  }

  // Overwrites five definitions in the running editor's own list. Row values index this list as
  // well as the Nutrients of a panel, so a definition and its amounts share one number.
  void SetDefinitions()
  {
    std::vector<sysdata::EDITOR_NUTRIENT>& nutrients = m_road->State().system->Nutrients();
    // Checked first because the rows below are used as indexes without a range check.
    ASSERT_EQ(nutrients.size(), 51u);
    // The units codes used are 0 for g, 1 for mg and 3 for kJ. Vitamin C gets units and two
    // decimals on purpose: its relative flag must win over both, so the grid shows %RDA.
    auto set = [&](int row, const char* name, BYTE units, BYTE decimals, BYTE relative) {
      sysdata::JUST_NUTRI& fixed = nutrients[static_cast<std::size_t>(row)].fixed;
      CopyFixedText(fixed.name, name);
      fixed.unitsCode = units;
      fixed.decimalPlaces = decimals;
      fixed.relativeValue = relative;
    };
    set(kEnergy, "Energy", 3, 0, 0);
    set(kFat, "Fat", 0, 1, 0);
    set(kSodium, "Sodium", 1, 0, 0);
    set(kVitaminC, "Vitamin C", 0, 2, 1);
    set(kFibre, "Fibre", 0, 1, 0);
  }

  // The sheet's item in its folder, as the user clicks it.
  void ShowSheet()
  {
    // Gives the folder the page belongs to; the item's position in it is not fixed, because it
    // depends on which pages the view offers at the moment.
    const CPageInfo* info = m_view->FindPageInfo(m_page);
    ASSERT_NE(info, nullptr);
    COutlookCtrl* bar = m_view->GetBar();
    // Finds the item by its label and selects it as a click on the bar would. Reaching the end of
    // the loop means that the sheet is not offered, for instance because ShowNutritionPages was
    // not called.
    for (int item = 0; item < bar->GetItemCount(info->nFolder); ++item)
      if (bar->GetItemText(info->nFolder, item) == "Data") {
        m_view->SelectPage(info->nFolder, item);
        ASSERT_EQ(m_view->GetActivePage(), m_page);
        return;
      }
    FAIL() << "the sheet is not offered";
  }
  // The user clicks the sheet's tab.
  void ShowTab(int tab)
  {
    QTabWidget* tabs = m_page->GetSheet()->GetTabControl();
    tabs->setCurrentIndex(tab);
    // Lets events queued by the tab change run before the test reads or types anything.
    QApplication::processEvents();
  }

  CFlexNutriSetup* Setup() const { return m_page->SetupPage(); }
  CFlexNutriNutrient* Nutrients() const { return m_page->NutrientPage(); }
  CGridCtrl* Grid() const { return Nutrients()->Grid(); }

  // The user clicks a cell of the grid.
  void ClickCell(int row, int column)
  {
    // Scrolled into view first, since the click needs a point of the cell that is on the screen;
    // rows further down would otherwise have none.
    Grid()->EnsureVisible(row, column);
    QRect rect;
    ASSERT_TRUE(Grid()->GetCellRect(row, column, &rect));
    QTest::mouseClick(Grid(), Qt::LeftButton, {}, rect.center());
    // The keys and the type list that follow act on the focus cell, so a click that landed
    // elsewhere must stop the test here.
    ASSERT_EQ(Grid()->GetFocusCell().row, row);
    ASSERT_EQ(Grid()->GetFocusCell().col, column);
  }
  // Digits typed into a cell, ended with Return.
  void TypeAmount(int row, int column, const QString& digits)
  {
    ASSERT_NO_FATAL_FAILURE(ClickCell(row, column));
    // The first digit goes to the grid, which opens its cell editor with it; only the remaining
    // digits go to the editor. For "30" the grid gets the 3 and the editor the 0.
    QTest::keyClick(Grid(), digits.at(0).toLatin1());
    CInplaceIntEdit* edit = nullptr;
    // An editor that has ended can still be a child of the grid after an earlier cell, so the one
    // still open is looked for.
    for (CInplaceIntEdit* open : Grid()->findChildren<CInplaceIntEdit*>())
      if (!open->HasEnded())
        edit = open;
    ASSERT_NE(edit, nullptr) << "the cell opens its editor";
    QTest::keyClicks(edit, digits.mid(1));
    // Return ends the edit; the events are then processed so that the amount and its calculated
    // neighbour are up to date when the test reads them.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  }
  // The type list acts on the focus cell, hence the click first. The position is a TypePosition,
  // not an amount code: Trace is entry 3 although its code is -3.
  void ChooseType(int row, int column, int position)
  {
    ASSERT_NO_FATAL_FAILURE(ClickCell(row, column));
    ASSERT_NO_FATAL_FAILURE(productpagetest::ChooseByKeys(Nutrients()->AmountTypeList(), position));
  }
  // A cell's text as it reads, without the padding of integer cells.
  std::string Cell(int row, int column) const
  {
    // Only the blanks at the ends are cut. Those inside a mark remain, so a mark is compared as "<
    // 0.1" with its two blanks.
    return QString::fromStdString(Grid()->GetItemText(row, column)).trimmed().toStdString();
  }

  // The user ticks or clears a check box.
  static void SetCheck(QCheckBox* check, bool on)
  {
    // A disabled box would ignore the click, so that is reported here and not as a wrong state
    // later.
    ASSERT_TRUE(check->isEnabled());
    // A click toggles, so it is sent only when the state differs. The point lies near the left
    // edge at half height, on the box itself, because the widget may be wider than its label.
    if (check->isChecked() != on)
      QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    ASSERT_EQ(check->isChecked(), on);
  }

  // Changes limit82 alone, on a copy of the limits that is then set as a whole. Call it after Open
  // and before ShowSheet, so that the text pages come up with the new count.
  void SetNutriTextCount(int count)
  {
    EDIT_LIMITS limits = m_product->GetEditLimits();
    limits.limit82 = static_cast<BYTE>(count);
    m_product->SetEditLimits(limits);
  }
};

// Follows one record through the whole round: typed in the window, saved, compared with the file
// and shown again. The set-up is filled before the nutrients because the calculated column needs
// the measures and units.
TEST_F(FlexNutriSheetTest, SetupAmountsMarksAndTextEditedFromTheWindowReachTheFileOfEachGenerationGroup)
{
  // A block and a database generation: the XML generations keep amounts of
  // 0 to 9999 only.
  for (const int generation : {gen::k00400, gen::kP6400}) {
    SCOPED_TRACE(generation);
    Open(generation);
    ASSERT_NO_FATAL_FAILURE(ShowSheet());

    // The first nutrition text.
    CTextEditor* text = m_page->TextPage(0);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(m_page->GetActivePage(), text);
    text->Editor()->setFocus();
    QTest::keyClicks(text->Editor(), QStringLiteral("Low fat"));

    ShowTab(kSetupTab);
    ASSERT_EQ(m_page->GetActivePage(), Setup());
    ASSERT_TRUE(Setup()->LabelFormatEdit()->isEnabled()) << "a separate panel has its own label format";
    productpagetest::TypeByKeys(Setup()->LabelFormatEdit(), 12);
    productpagetest::TypeByKeys(Setup()->ServingSizeEdit(), 200);
    productpagetest::TypeByKeys(Setup()->StandardMeasureEdit(), 100);
    // The unit lists stand in the order of the unit codes, so a code can be used directly as the
    // position to choose.
    productpagetest::ChooseByKeys(Setup()->StandardUnitsList(), flexnutri::kGrams);
    productpagetest::ChooseByKeys(Setup()->ServingUnitsList(), flexnutri::kGrams);
    // The record gives no servings per container: the scale would calculate them.
    ASSERT_NO_FATAL_FAILURE(SetCheck(Setup()->CalculateServingsCheck(), false));
    // Works only after the check box was cleared; while the scale calculates the servings, this
    // field is disabled.
    productpagetest::TypeByKeys(Setup()->ServingsEdit(), 3);
    EXPECT_TRUE(Setup()->CalculatedAmountsCheck()->isChecked()) << "amounts are calculated at first";

    ShowTab(kNutrientTab);
    ASSERT_EQ(m_page->GetActivePage(), Nutrients());
    EXPECT_EQ(Cell(kFat, CFlexNutriNutrient::kUnits), "g");
    EXPECT_EQ(Cell(kVitaminC, CFlexNutriNutrient::kUnits), "%RDA");
    // With a serving of 200 g and a measure of 100 g, 30 per serving becomes 30 * 100 / 200 = 15.
    ASSERT_NO_FATAL_FAILURE(TypeAmount(kEnergy, CFlexNutriNutrient::kPerServing, QStringLiteral("30")));
    EXPECT_EQ(Cell(kEnergy, CFlexNutriNutrient::kPerStandard), "15");
    ASSERT_NO_FATAL_FAILURE(ChooseType(kFat, CFlexNutriNutrient::kPerServing, kLessSignEntry));
    // Fat has one decimal place, so its smallest amount reads 0.1. Per standard measure the bound
    // would be half of that and is rounded up, which gives 0.1 again.
    EXPECT_EQ(Cell(kFat, CFlexNutriNutrient::kPerServing), "<  0.1");
    EXPECT_EQ(Cell(kFat, CFlexNutriNutrient::kPerStandard), "<  0.1");
    ASSERT_NO_FATAL_FAILURE(ChooseType(kSodium, CFlexNutriNutrient::kPerServing, kTraceEntry));
    EXPECT_EQ(Cell(kSodium, CFlexNutriNutrient::kPerStandard), "Trace");
    ASSERT_NO_FATAL_FAILURE(ChooseType(kVitaminC, CFlexNutriNutrient::kPerServing, kNilEntry));
    EXPECT_EQ(Cell(kVitaminC, CFlexNutriNutrient::kPerServing), "Nil");
    ASSERT_NO_FATAL_FAILURE(ChooseType(kFibre, CFlexNutriNutrient::kPerServing, kLessThanEntry));

    ASSERT_NO_FATAL_FAILURE(LeaveAndSave(42));
    const PLUBucket& back = m_saved;
    const CPLUItem& saved = *back.at(42);
    EXPECT_EQ(saved.Text(CFlexNutriSheet::kFirstNutriText), "Low fat");
    const FLEX_NUTRI_DETAILS panel = saved.Panel();
    EXPECT_EQ(panel.FormatNumber, 12);
    EXPECT_EQ(panel.ServingSize, 200);
    EXPECT_EQ(panel.StandardMeasure, 100);
    EXPECT_EQ(panel.ServingUnits, flexnutri::kGrams);
    EXPECT_EQ(panel.StandardMeasureUnits, flexnutri::kGrams);
    EXPECT_EQ(panel.ServingsPerContainer, 3);
    // 0 stands for calculated amounts, the state of the check box that the test left ticked.
    EXPECT_EQ(panel.ManualEntryAmount, 0);
    struct Pair {
      int row;
      int perServing;
      int perStandard;
    };
    // Calculated amounts per standard measure keep the marks of the serving.
    const Pair pairs[] = {{kEnergy, 30, 15}, {kFat, kLessSign, kLessSign}, {kSodium, kTrace, kTrace},
                          {kVitaminC, kNil, kNil}, {kFibre, kLessThan, kLessThan}, {6, 0, 0}};
    // Row 6 was never edited; it shows that saving puts no amount and no mark into a row the user
    // left alone.
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(pair.row);
      // AmountOf restores the sign. The raw word of Trace would compare as 65533 and not as -3.
      EXPECT_EQ(flexnutri::AmountOf(panel.Nutrients[pair.row].PerServing), pair.perServing);
      EXPECT_EQ(flexnutri::AmountOf(panel.Nutrients[pair.row].PerStandardMeasure), pair.perStandard);
    }
    // Compares the whole set, so a save that altered some other record or field would show as
    // well.
    EXPECT_TRUE(SameRecords(back, m_product->GetRecords()));

    // Opened again, the grid shows what was saved.
    ASSERT_NO_FATAL_FAILURE(LoadFile(generation));
    m_product->GetRecord(42)->values.NutriPanel = 1;
    m_view->ShowNutritionPages(TRUE, FALSE);
    ASSERT_NO_FATAL_FAILURE(ShowSheet());
    ShowTab(kNutrientTab);
    EXPECT_EQ(Cell(kSodium, CFlexNutriNutrient::kPerServing), "Trace");
    EXPECT_EQ(Cell(kSodium, CFlexNutriNutrient::kPerStandard), "Trace");
    EXPECT_EQ(Cell(kEnergy, CFlexNutriNutrient::kPerServing), "30");
    ShowTab(kText1);
    LeavePage();
  }
}

// The servings field has two states. When the scale calculates, the box is ticked and the field is
// disabled at 0; when the user gives them, the box is clear and the field is open from 1 upwards.
// A change of units picks the state from the product type.
TEST_F(FlexNutriSheetTest, ServingUnitsSwitchCalculatedServingsByTheProductType)
{
  struct Case {
    bool weighed;
    int units;
    bool calculate;
  };
  const Case cases[] = {
    {false, flexnutri::kNoUnits, true}, {false, flexnutri::kGrams, false}, {true, flexnutri::kGrams, true},
    {true, flexnutri::kNoUnits, false}, {true, flexnutri::kMillilitres, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.weighed) + " " + std::to_string(c.units));
    Open(gen::kP7600, c.weighed);
    FLEX_NUTRI_DETAILS given = m_product->GetRecord(42)->Panel();
    // A count other than 0 brings the sheet up with the box cleared, so each case starts from
    // servings given by the user, whatever its units lead to.
    given.ServingsPerContainer = 12;
    m_product->GetRecord(42)->SetPanel(given);
    ASSERT_NO_FATAL_FAILURE(ShowSheet());
    ShowTab(kSetupTab);
    EXPECT_FALSE(Setup()->CalculateServingsCheck()->isChecked()) << "servings are given";
    EXPECT_EQ(Setup()->ServingsEdit()->GetLLValue(), 12);
    // From another entry first, so that the choice is a change.
    const int other = c.units == flexnutri::kMillilitres ? flexnutri::kGrams : flexnutri::kMillilitres;
    productpagetest::ChooseByKeys(Setup()->ServingUnitsList(), other);
    productpagetest::ChooseByKeys(Setup()->ServingUnitsList(), c.units);
    EXPECT_EQ(Setup()->CalculateServingsCheck()->isChecked(), c.calculate);
    // For units that do not allow the calculation the box is disabled too, so the user cannot ask
    // the scale for it.
    EXPECT_EQ(Setup()->CalculateServingsCheck()->isEnabled(), c.calculate);
    EXPECT_EQ(Setup()->ServingsEdit()->isEnabled(), !c.calculate);
    // The 12 servings do not survive the change of units: they become 0 where the scale calculates
    // and the minimum of 1 where it does not, even if neither of the two units chosen allows the
    // calculation.
    EXPECT_EQ(Setup()->ServingsEdit()->GetLLValue(), c.calculate ? 0 : 1);
    EXPECT_EQ(Setup()->ServingsEdit()->Model().Minimum(), c.calculate ? 0 : 1);
    if (c.calculate) {
      // Cleared, the user gives the servings again.
      ASSERT_NO_FATAL_FAILURE(SetCheck(Setup()->CalculateServingsCheck(), false));
      EXPECT_TRUE(Setup()->ServingsEdit()->isEnabled());
      // Clearing the box must lift the 0, which is outside the range of given servings, to the
      // lowest count allowed.
      EXPECT_EQ(Setup()->ServingsEdit()->GetLLValue(), 1);
      ASSERT_NO_FATAL_FAILURE(SetCheck(Setup()->CalculateServingsCheck(), true));
      EXPECT_FALSE(Setup()->ServingsEdit()->isEnabled());
    }
    LeavePage();
    const FLEX_NUTRI_DETAILS panel = m_product->GetRecord(42)->Panel();
    EXPECT_EQ(panel.ServingUnits, c.units);
    // In the record 0 is what says that the scale calculates; there is no separate flag for it in
    // the panel.
    EXPECT_EQ(panel.ServingsPerContainer, c.calculate ? 0 : 1);
  }
}

// For 30 g in 100 g, energy 10 gives 33 and fat 25 gives 83, shown as 8.3. For 200 ml in 100 ml,
// fat gives 12.5, which rounds up to 13 and reads 1.3. Units that differ, or no units against g,
// show Error even for a mark; a standard measure of 0 leaves the cells empty.
TEST_F(FlexNutriSheetTest, StandardAmountsFollowTheSetupOrShowErrorForOtherUnits)
{
  Open(gen::kP7600);
  CPLUItem* record = m_product->GetRecord(42);
  FLEX_NUTRI_DETAILS panel = record->Panel();
  // The first number is the amount per serving, the second the one per standard measure. The
  // latter starts at 0, so what appears in that column was calculated by the sheet.
  panel.Nutrients[kEnergy] = {10, 0};
  panel.Nutrients[kFat] = {25, 0};
  panel.Nutrients[kSodium] = {flexnutri::FieldOf(kTrace), 0};
  record->SetPanel(panel);
  struct Case {
    int servingSize;
    int servingUnits;
    int standardMeasure;
    int standardUnits;
    const char* energy;
    const char* fat;
    const char* sodium;
  };
  const Case cases[] = {
    {30, flexnutri::kGrams, 100, flexnutri::kGrams, "33", "8.3", "Trace"},
    {200, flexnutri::kMillilitres, 100, flexnutri::kMillilitres, "5", "1.3", "Trace"},
    {30, flexnutri::kGrams, 100, flexnutri::kMillilitres, "Error", "Error", "Error"},
    {30, flexnutri::kNoUnits, 100, flexnutri::kGrams, "Error", "Error", "Error"},
    {30, flexnutri::kGrams, 0, flexnutri::kGrams, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.energy) + " " + c.fat);
    ASSERT_NO_FATAL_FAILURE(ShowSheet());
    ShowTab(kSetupTab);
    productpagetest::TypeByKeys(Setup()->ServingSizeEdit(), c.servingSize);
    productpagetest::TypeByKeys(Setup()->StandardMeasureEdit(), c.standardMeasure);
    productpagetest::ChooseByKeys(Setup()->ServingUnitsList(), c.servingUnits);
    productpagetest::ChooseByKeys(Setup()->StandardUnitsList(), c.standardUnits);
    ShowTab(kNutrientTab);
    EXPECT_EQ(Cell(kEnergy, CFlexNutriNutrient::kPerStandard), c.energy);
    EXPECT_EQ(Cell(kFat, CFlexNutriNutrient::kPerStandard), c.fat);
    EXPECT_EQ(Cell(kSodium, CFlexNutriNutrient::kPerStandard), c.sodium);
    // While amounts are calculated the column is grey and cannot be typed into; the test for
    // amounts entered by hand expects an integer cell here instead.
    EXPECT_EQ(Grid()->GetCellType(kEnergy, CFlexNutriNutrient::kPerStandard), GVET_NOEDIT);
    EXPECT_EQ(Grid()->GetCell(kEnergy, CFlexNutriNutrient::kPerStandard)->bGray, true);
    // The calculated column takes no amount type.
    ASSERT_NO_FATAL_FAILURE(ClickCell(kEnergy, CFlexNutriNutrient::kPerStandard));
    EXPECT_FALSE(Nutrients()->AmountTypeList()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(ClickCell(kEnergy, CFlexNutriNutrient::kPerServing));
    EXPECT_TRUE(Nutrients()->AmountTypeList()->isEnabled());
    // Entry 0 stands for a plain amount and carries the unit of the row that has the focus, here
    // energy in kJ.
    EXPECT_EQ(Nutrients()->AmountTypeList()->itemText(0), QStringLiteral("kJ"));
    ShowTab(kSetupTab);
    LeavePage();
  }
  // The first two cases had a Trace calculated for this field. The last one, with a standard
  // measure of 0, must overwrite it with 0 and not leave the old mark behind.
  EXPECT_EQ(flexnutri::AmountOf(record->Panel().Nutrients[kSodium].PerStandardMeasure), 0)
    << "nothing calculated, nothing kept";
}

// With the calculation switched off the two columns are independent: energy keeps 10 per serving
// beside 77 per standard measure, and a mark set in one column does not appear in the other.
TEST_F(FlexNutriSheetTest, AmountsPerStandardMeasureEnteredByHandKeepWhatWasTyped)
{
  Open(gen::kP7600);
  CPLUItem* record = m_product->GetRecord(42);
  FLEX_NUTRI_DETAILS panel = record->Panel();
  panel.Nutrients[kEnergy] = {10, 0};
  record->SetPanel(panel);
  ASSERT_NO_FATAL_FAILURE(ShowSheet());
  ShowTab(kSetupTab);
  ASSERT_NO_FATAL_FAILURE(SetCheck(Setup()->CalculatedAmountsCheck(), false));
  ShowTab(kNutrientTab);
  // Read before LeavePage on purpose: changing from the set-up tab to the nutrients must already
  // have put the choice into the record, since the grid takes its cell types from it.
  EXPECT_EQ(record->Panel().ManualEntryAmount, 1);
  EXPECT_EQ(Grid()->GetCellType(kEnergy, CFlexNutriNutrient::kPerStandard), GVET_INTEDIT);
  ASSERT_NO_FATAL_FAILURE(TypeAmount(kEnergy, CFlexNutriNutrient::kPerStandard, QStringLiteral("77")));
  ASSERT_NO_FATAL_FAILURE(ChooseType(kFat, CFlexNutriNutrient::kPerStandard, kTraceEntry));
  EXPECT_EQ(Cell(kFat, CFlexNutriNutrient::kPerStandard), "Trace");
  EXPECT_EQ(Cell(kFat, CFlexNutriNutrient::kPerServing), "0.0") << "the serving keeps its amount";
  // Back to a plain amount: an integer cell again.
  ASSERT_NO_FATAL_FAILURE(ChooseType(kFat, CFlexNutriNutrient::kPerStandard, kPlain));
  // A mark makes the cell something other than an integer cell; going back to the unit has to
  // restore the type, or digits could not be typed there again.
  EXPECT_EQ(Grid()->GetCellType(kFat, CFlexNutriNutrient::kPerStandard), GVET_INTEDIT);
  ASSERT_NO_FATAL_FAILURE(ChooseType(kSodium, CFlexNutriNutrient::kPerStandard, kNilEntry));
  LeavePage();
  EXPECT_EQ(flexnutri::AmountOf(record->Panel().Nutrients[kEnergy].PerServing), 10);
  EXPECT_EQ(flexnutri::AmountOf(record->Panel().Nutrients[kEnergy].PerStandardMeasure), 77);
  // Returning from Trace to a plain amount leaves 0, not the code of the mark.
  EXPECT_EQ(flexnutri::AmountOf(record->Panel().Nutrients[kFat].PerStandardMeasure), 0);
  EXPECT_EQ(flexnutri::AmountOf(record->Panel().Nutrients[kSodium].PerStandardMeasure), kNil);
  EXPECT_EQ(record->IsModified(), 1);
}

// The three text tabs are there whatever the generation offers; those beyond its count are only
// locked. With a count of 1, the second and third tabs open but take no input.
TEST_F(FlexNutriSheetTest, OnlyTheGenerationsNutritionTextsCanBeEdited)
{
  struct Case {
    int nutriTexts;
    bool editable[3];
  };
  const Case cases[] = {{1, {true, false, false}}, {3, {true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nutriTexts);
    Open(gen::kP7600);
    SetNutriTextCount(c.nutriTexts);
    ASSERT_NO_FATAL_FAILURE(ShowSheet());
    for (int page = 0; page < CFlexNutriSheet::kNutriTexts; ++page) {
      ShowTab(kText1 + page);
      CTextEditor* text = m_page->TextPage(page);
      // The page's own flag and the state of its edit control are checked separately, since the
      // user meets only the second.
      EXPECT_EQ(text->GetEditable() != 0, c.editable[page]) << page;
      EXPECT_EQ(text->Editor()->isEnabled(), c.editable[page]) << page;
      // The nutrition texts sit next to each other among the record's texts, so tab 2 edits the
      // text at kFirstNutriText + 2.
      EXPECT_EQ(text->GetTextIndex(), CFlexNutriSheet::kFirstNutriText + page);
      EXPECT_EQ(text->GetMaxLength(), m_product->GetEditLimits().pluTextLength5);
    }
    EXPECT_EQ(m_page->GetSheet()->GetTabControl()->tabText(kText2), QStringLiteral("Nutrition text 2"));
    ShowTab(kText1);
    LeavePage();
  }
}

// The sheet and the fixed nutrition pages exclude each other, and the nutrition texts must not be
// offered twice: inside the sheet and as plain text pages.
TEST_F(FlexNutriSheetTest, TheViewOffersTheSheetOnlyForFlexibleNutrition)
{
  Open(gen::kP7600);
  EXPECT_NE(m_view->GetPageItem(m_page), nullptr);
  for (CObject* fixed : m_view->GetGroup(CProductFormView::kNutritionPages))
    EXPECT_EQ(m_view->GetPageItem(fixed), nullptr);
  // The nutrition texts are plain text pages only while no panel is shown.
  const std::vector<CObject*>& texts = m_view->GetGroup(CProductFormView::kTextPages);
  // The loop below takes entries 4 to 6 as the nutrition texts, which holds only while the group
  // has seven pages with these at its end.
  ASSERT_EQ(texts.size(), 7u);
  struct Case {
    BOOL show;
    BOOL keepTexts;
    bool sheet;
    bool nutritionTexts;
  };
  // The third row is the odd one: the second argument alone hides the plain nutrition texts
  // although no sheet takes their place.
  const Case cases[] = {{FALSE, FALSE, false, true}, {TRUE, FALSE, true, false}, {FALSE, TRUE, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.show) + " " + std::to_string(c.keepTexts));
    m_view->ShowNutritionPages(c.show, c.keepTexts);
    EXPECT_EQ(m_view->GetPageItem(m_page) != nullptr, c.sheet);
    for (std::size_t text = 4; text < 7; ++text)
      EXPECT_EQ(m_view->GetPageItem(texts[text]) != nullptr, c.nutritionTexts) << text;
  }
  m_view->ShowNutritionPages(FALSE, FALSE);

  EDIT_LIMITS limits = m_product->GetEditLimits();
  // Without flexible nutrition in the limits, a call that asks for the sheet must still leave it
  // out.
  limits.limit57 = 0;
  m_product->SetEditLimits(limits);
  m_view->ShowNutritionPages(TRUE, FALSE);
  EXPECT_EQ(m_view->GetPageItem(m_page), nullptr);
}

// Filling the controls can look like an edit to their change handlers. This walks through showing,
// changing tabs, stepping and leaving, and expects neither the record nor the document to be
// marked. A count of 0 is included because it also ticks a box and disables a field.
TEST_F(FlexNutriSheetTest, ShowingLeavingAndSteppingMarkNothing)
{
  // No servings per container: the scale calculates them.
  for (const WORD servings : {WORD{4}, WORD{0}}) {
    SCOPED_TRACE(servings);
    Open(gen::kP7600);
    CPLUItem* record = m_product->GetRecord(42);
    FLEX_NUTRI_DETAILS panel = record->Panel();
    panel.Nutrients[kFat] = {flexnutri::FieldOf(kLessThan), flexnutri::FieldOf(kLessThan)};
    panel.ServingsPerContainer = servings;
    record->SetPanel(panel);
    ASSERT_NO_FATAL_FAILURE(ShowSheet());
    ShowTab(kSetupTab);
    EXPECT_EQ(Setup()->CalculateServingsCheck()->isChecked(), servings == 0);
    EXPECT_EQ(Setup()->ServingsEdit()->isEnabled(), servings != 0);
    EXPECT_EQ(Setup()->ServingsEdit()->GetLLValue(), servings);
    for (const int tab : {kNutrientTab, kText1})
      ShowTab(tab);
    // A step of -1 goes to the next row of the list and +1 comes back, so the record is both left
    // and filled in again by stepping.
    m_view->OnSpinDeltaPos(-1);
    m_view->OnSpinDeltaPos(+1);
    LeavePage();
    // A second round, because controls still holding values from the first could write them back
    // on leaving.
    ASSERT_NO_FATAL_FAILURE(ShowSheet());
    LeavePage();
    EXPECT_EQ(record->IsModified(), 0);
    EXPECT_FALSE(m_product->IsModified());
    // The calculated 0 must not have turned into the minimum of 1 that applies to servings given
    // by the user.
    EXPECT_EQ(record->Panel().ServingsPerContainer, servings);
    EXPECT_EQ(flexnutri::AmountOf(record->Panel().Nutrients[kFat].PerStandardMeasure), kLessThan);
  }
}

// A page that is being hidden hands over its contents, and the current record may have changed by
// then. The values given to record 42 would then land in record 123456, whose panel must stay
// exactly as it was.
TEST_F(FlexNutriSheetTest, SteppingToARecordWithoutAPanelLeavesItAsItWas)
{
  // The sheet goes from the bar while the list already made the next record
  // current: whichever tab is in front, the record before stays its own.
  for (const int tab : {kSetupTab, kNutrientTab}) {
    SCOPED_TRACE(tab);
    Open(gen::kP7600);
    FLEX_NUTRI_DETAILS shown = m_product->GetRecord(42)->Panel();
    shown.ServingsPerContainer = 4;
    shown.ServingSize = 250;
    shown.Nutrients[kFat] = {flexnutri::FieldOf(35), flexnutri::FieldOf(14)};
    m_product->GetRecord(42)->SetPanel(shown);
    // The step below has to arrive at a record without a panel, so both its place in the list and
    // its panel flag are checked first.
    ASSERT_EQ(m_product->GetListRows().at(1), 123456u);
    CPLUItem* next = m_product->GetRecord(123456);
    ASSERT_EQ(next->values.NutriPanel, 0);
    const FLEX_NUTRI_DETAILS before = next->Panel();
    ASSERT_NO_FATAL_FAILURE(ShowSheet());
    ShowTab(tab);
    // The step itself takes the sheet away, as the new record has no separate panel; the test does
    // not leave the page before it.
    m_view->OnSpinDeltaPos(-1);
    ASSERT_EQ(m_product->GetCurrentKey(), 123456u);
    EXPECT_NE(m_view->GetActivePage(), m_page);
    EXPECT_EQ(next->Panel().ServingsPerContainer, before.ServingsPerContainer);
    EXPECT_EQ(next->Panel().ServingSize, before.ServingSize);
    EXPECT_EQ(next->Panel().Nutrients[kFat].PerServing, before.Nutrients[kFat].PerServing);
    EXPECT_EQ(next->Panel().Nutrients[kFat].PerStandardMeasure, before.Nutrients[kFat].PerStandardMeasure);
    EXPECT_EQ(next->IsModified(), 0);
    EXPECT_FALSE(m_product->IsModified());
    LeavePage();
  }
}

// New limits reach a page that is already filled. They may change the range and message of a
// field, but the units, sizes and counts on show must remain and must not count as an edit.
TEST_F(FlexNutriSheetTest, NewLimitsReachTheSetupWithoutTouchingTheRecord)
{
  Open(gen::kP7600);
  FLEX_NUTRI_DETAILS panel = m_product->GetRecord(42)->Panel();
  panel.FormatNumber = 7;
  panel.ServingSize = 40;
  panel.ServingUnits = flexnutri::kMillilitres;
  panel.StandardMeasure = 250;
  panel.StandardMeasureUnits = flexnutri::kMillilitres;
  panel.ServingsPerContainer = 5;
  m_product->GetRecord(42)->SetPanel(panel);
  ASSERT_NO_FATAL_FAILURE(ShowSheet());
  ShowTab(kSetupTab);
  EDIT_LIMITS limits = m_product->GetEditLimits();
  // Chosen above the record's format 7, so the value stays valid under the new range, and below
  // the 20 typed later.
  limits.maxLabelFormats = 15;
  m_product->SetEditLimits(limits);
  m_view->UpdatePageLimits();
  EXPECT_EQ(Setup()->LabelFormatEdit()->Model().Maximum(), 15);
  EXPECT_EQ(Setup()->LabelFormatEdit()->Model().ErrorMessage(), m_view->GetRangeMessage());
  // Checked apart from the record, because controls reset by the update would show here first and
  // be written to the record on leaving.
  EXPECT_EQ(Setup()->ServingUnitsList()->currentIndex(), flexnutri::kMillilitres);
  EXPECT_EQ(Setup()->StandardMeasureEdit()->GetLLValue(), 250);
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->Panel().StandardMeasure, 250);
  EXPECT_EQ(m_product->GetRecord(42)->Panel().ServingUnits, flexnutri::kMillilitres);
  EXPECT_EQ(m_product->GetRecord(42)->Panel().FormatNumber, 7);
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 0);

  // A label format beyond the range keeps the user on the page.
  ASSERT_NO_FATAL_FAILURE(ShowSheet());
  ShowTab(kSetupTab);
  // 20 is above the maximum of 15, so ActivateCurrentPage refuses and the record keeps 7. The
  // highest valid value is then typed, without which the page could not be left.
  productpagetest::TypeByKeys(Setup()->LabelFormatEdit(), 20);
  EXPECT_FALSE(m_view->ActivateCurrentPage(FALSE));
  EXPECT_EQ(m_product->GetRecord(42)->Panel().FormatNumber, 7);
  productpagetest::TypeByKeys(Setup()->LabelFormatEdit(), 15);
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->Panel().FormatNumber, 15);
}

// The header belongs to one print run: PreparePrinting sets it from the current record, and
// printing clears it at the end. That is why it is empty after OnFilePrint and has to be prepared
// again before its text can be compared.
TEST_F(FlexNutriSheetTest, TheGridPrintsUnderAHeaderNamingTheRecord)
{
  Open(gen::kP7600);
  FLEX_NUTRI_DETAILS panel = m_product->GetRecord(42)->Panel();
  panel.Nutrients[kEnergy] = {450, 0};
  m_product->GetRecord(42)->SetPanel(panel);
  ASSERT_NO_FATAL_FAILURE(ShowSheet());
  ShowTab(kNutrientTab);
  EXPECT_EQ(Nutrients()->PrintButton()->text(), QStringLiteral("Print"));
  // Beside the test program, to be looked at like the screenshots.
  const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/tz-product-flexnutri-print.pdf");
  CPrintPrevPage* printable = Nutrients()->PrintPage();
  ASSERT_NE(printable, nullptr);
  // Sends the output to a file, so the test needs no printer.
  printable->GetPreviewHelper().SetPrintOutputFile(pdf);
  ASSERT_TRUE(printable->OnFilePrint());
  EXPECT_EQ(Grid()->GetPrintHeader(), "") << "the grid forgets its header after printing";
  Nutrients()->PreparePrinting();
  EXPECT_EQ(Grid()->GetPrintHeader(), "Nutritional Data - [PLU = 42, Department = 0]");
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Looks only at the signature at the start of a PDF file; the layout is left to the eye.
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
  ShowTab(kText1);
  LeavePage();
  // Printing reads the record and must not count as an edit.
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 0);
}

// Fills the rows so that one picture holds a whole number, a decimal, three different marks and a
// plain row without a definition of the test's own. The test checks only that the pictures are
// saved; whether the grid reads well is for a person to judge.
TEST_F(FlexNutriSheetTest, TheNutrientGridReadsWellOnScreen)
{
  Open(gen::kP7600);
  CPLUItem* record = m_product->GetRecord(42);
  FLEX_NUTRI_DETAILS panel = record->Panel();
  panel.ServingSize = 30;
  panel.Nutrients[kEnergy] = {450, 0};
  panel.Nutrients[kFat] = {25, 0};
  panel.Nutrients[kSodium] = {flexnutri::FieldOf(kTrace), 0};
  panel.Nutrients[kVitaminC] = {flexnutri::FieldOf(kNil), 0};
  panel.Nutrients[kFibre] = {flexnutri::FieldOf(kLessSign), 0};
  panel.Nutrients[6] = {123, 0};
  record->SetPanel(panel);
  ASSERT_NO_FATAL_FAILURE(ShowSheet());
  ShowTab(kNutrientTab);
  // Puts the focus on an amount that can be edited, so the picture shows the type list in use and
  // not disabled.
  ASSERT_NO_FATAL_FAILURE(ClickCell(kFat, CFlexNutriNutrient::kPerServing));
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "tz-product-flexnutri.png"));
  ShowTab(kSetupTab);
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "tz-product-flexnutri-setup.png"));
}

} // namespace flexnutritest
