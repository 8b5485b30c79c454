// The record page from its window, over real PLU files opened through the
// main frame's road: every main field edited and saved for each generation
// group, the enable and range rules as a table, and changed marks only on
// real edits.
#include "app/editors/product/PLURecord.h"
#include "app/editors/product/PLUListModel.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/plu/PluLayouts.h"
#include "platform/settings/Profile.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <cstdlib>

using namespace producttest;
using namespace plurecord;
using roadtest::ModalScript;

namespace recordpagetest {

// The fixture tests drive the record page over a loaded file, while the rule tests at the end call
// the plain functions behind it with limits and switches built by hand. In the fixture, a record
// is selected in the list first and the page shown after that, since showing is when the page
// reads the current record, the edit limits and the template switches. Keys typed into the widgets
// change the page, leaving it stores them in the record, and saving and reading back fills m_saved
// for comparison with what is in memory.
class PLURecordTest : public productpagetest::ProductPageFixture<CPLURecord> {
protected:
  void Open(int generation, const std::vector<Product>& products = SampleProducts())
  {
    // The generation is part of the file name, so a test that loops over generations writes a
    // separate file for each.
    OpenFile(("record" + std::to_string(generation) + ".plu").c_str(), generation, products);
  }

  // The "data" folder's record item.
  void ShowPage()
  {
    ShowPageNamed("Record");
  }
  void Select(ULONGLONG key)
  {
    // The list page finds the row for the key, and SelectionChanged is called by hand so that the
    // product's current key follows; the check below proves that it did.
    m_view->GetListPage()->SelectOnly(m_view->GetListPage()->Model()->RowOf(key));
    m_view->GetListPage()->SelectionChanged();
    ASSERT_EQ(m_product->GetCurrentKey(), key);
  }

  // Typed as on the keypad: cleared, the sign, then the digits.
  void Type(int id, long value)
  {
    CIntegerEdit* edit = m_page->Edit(id);
    ASSERT_NE(edit, nullptr) << id;
    ASSERT_TRUE(edit->isEnabled()) << id;
    edit->setFocus();
    // The old content goes first, so new digits are not appended to it. For -150 the keys are then
    // the minus followed by 1, 5 and 0.
    for (int n = 0; n < 8; ++n)
      QTest::keyClick(edit, Qt::Key_Backspace);
    if (value < 0)
      QTest::keyClick(edit, Qt::Key_Minus);
    QTest::keyClicks(edit, QString::number(std::labs(value)));
    // Read back at once, so a key the field refused is reported here and not as a wrong record
    // later.
    ASSERT_EQ(edit->GetValue(), value) << id;
  }
  // The user picks a list entry with the keyboard.
  void Choose(int id, int position)
  {
    // position is a row, not a product type. Home goes to the first entry and each Down moves one
    // on; as type 2 has no row, row 5 of the full price type list is type 6.
    QComboBox* list = m_page->Combo(id);
    ASSERT_TRUE(list->isEnabled()) << id;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < position; ++i)
      QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), position) << id;
  }
  bool Enabled(int id) const
  {
    // The carcass box is neither an edit nor a list, so it has to be asked for before the lookup
    // below, which takes an id without an edit for a list.
    if (id == kCarcass)
      return m_page->CarcassBox()->isEnabled();
    return m_page->Edit(id) ? m_page->Edit(id)->isEnabled() : m_page->Combo(id)->isEnabled();
  }
};

// ---- Every field, each generation group ------------------------------------------------------

TEST_F(PLURecordTest, EveryFieldEditedFromTheWindowReachesTheFileOfEachGenerationGroup)
{
  // Information labels are off in a new template.
  WriteProfileInt("PLU Template", "Info Labels", 1);
  for (const int generation : {gen::k00400, gen::kP7600}) {
    SCOPED_TRACE(generation);
    Open(generation);
    Select(42);
    ShowPage();
    // A reference to the page's own limits, used again after the save to decide which values the
    // file must hold.
    const RecordLimits& limits = m_page->Limits();
    // A non-weighed record: price, multiple, tare, weights, texts, logo, panel.
    Choose(kPriceType, 1);
    EXPECT_EQ(m_page->Edit(kPrice)->GetValue(), 0) << "a new price type starts from no price";
    EXPECT_EQ(m_page->Edit(kPriceMultiple)->GetValue(), 1);
    Type(kPrice, 275);
    Type(kPriceMultiple, 3);
    Type(kGroup, 5);
    Type(kTax1, 2);
    if (limits.taxRefCount >= 2)
      Type(kTax2, 3);
    Type(kLabelFormat, 7);
    Type(kTare, 4);
    Type(kNetWeight, 500);
    Type(kProportionalTare, 150);
    Type(kSalesText1, 8);
    Type(kSalesText2, 9);
    // What a generation does not offer is skipped here, and the checks after the save skip it by
    // the matching limit.
    if (Enabled(kLogoType)) {
      // Logo type 2 is one of those that open the reference, so it is chosen before the reference
      // is typed.
      Choose(kLogoType, 2);
      Type(kLogoReference, 1);
    }
    if (Enabled(kInfoLabel))
      Type(kInfoLabel, 4);
    if (Enabled(kKeyboard))
      Type(kKeyboard, 1234);
    // Remembered now, because the box will later be asked about other records while the checks
    // after the save are about this one.
    const bool carcass = Enabled(kCarcass);
    if (carcass) {
      m_page->CarcassBox()->click();
      EXPECT_TRUE(m_page->CarcassBox()->isChecked());
    }
    Choose(kNutriPanel, 1);
    // The marks are already set while the page is still open, before LeavePage stores anything.
    EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 1);
    EXPECT_TRUE(m_product->IsModified());
    LeavePage();
    // Only the lowest bit of TraceOn belongs to the carcass box, so the other bits are masked
    // away.
    EXPECT_EQ(m_product->GetRecord(42)->values.TraceOn & 1, carcass ? 1 : 0);

    // A weighed record takes the lower price base.
    Select(123456);
    ShowPage();
    Choose(kPriceType, 0);
    if (Enabled(kPriceBase))
      Choose(kPriceBase, 1);
    Type(kPrice, 1399);
    LeavePage();

    // Litres, where the generation has them: the quantity is the net weight.
    const bool litres = Enabled(kPriceType) && m_page->Combo(kPriceType)->count() >= 6;
    if (litres) {
      Select(kDept7Product42);
      ShowPage();
      Choose(kPriceType, 5);
      Type(kQuantity, 1500);
      LeavePage();
    }
    // A fatal failure inside a helper ends only the helper; the wrapper ends the test as well, so
    // m_saved is not read after a failed save.
    ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(42));
    const PLUBucket& back = m_saved;
    const PLU_VALUES& v = back.at(42)->values;
    EXPECT_EQ(v.TradingMode, 1);
    EXPECT_EQ(v.StandardPrice, 275);
    EXPECT_EQ(v.PriceMultiple, 3);
    EXPECT_EQ(v.GroupNumber, 5);
    EXPECT_EQ(v.Tax1, 2);
    if (limits.taxRefCount >= 2) {
      EXPECT_EQ(v.Tax2, 3);
    }
    EXPECT_EQ(v.FormatNumber, 7);
    EXPECT_EQ(v.TareNumber, 4);
    EXPECT_EQ(v.NetWeight, 500);
    EXPECT_EQ(v.ProportionalTare, 150);
    EXPECT_EQ(v.SalesMessage[0], 8);
    EXPECT_EQ(v.SalesMessage[1], 9);
    EXPECT_EQ(v.NutriPanel, 1);
    if (limits.pluLogosAllowed) {
      EXPECT_EQ(v.LogoType, 2);
      EXPECT_EQ(v.Logo, 1);
    }
    if (limits.infoLabelsAllowed) {
      EXPECT_EQ(v.InfoLabel, 4);
    }
    if (limits.keyboardIdAllowed) {
      EXPECT_EQ(v.Keyboard, 1234u);
    }
    if (carcass) {
      EXPECT_EQ(v.TraceOn & 1, 1);
    }
    const PLU_VALUES& weighed = back.at(123456)->values;
    EXPECT_EQ(weighed.TradingMode, 0);
    EXPECT_EQ(weighed.StandardPrice, 1399);
    if (limits.priceBaseAllowed) {
      EXPECT_EQ(weighed.PriceBase, 1);
    }
    if (litres) {
      // Row 5 is stored as type 6, and the quantity 1500 lands in the net weight, as litres have
      // no field of their own in the record.
      EXPECT_EQ(back.at(kDept7Product42)->values.TradingMode, 6);
      EXPECT_EQ(back.at(kDept7Product42)->values.NetWeight, 1500);
    }
    // Compares the whole file with memory, so a record spoiled by the edits to its neighbours is
    // found too.
    EXPECT_TRUE(SameRecords(back, m_product->GetRecords()));
  }
}

// ---- Changed marks --------------------------------------------------------------------------

TEST_F(PLURecordTest, ShowingLeavingAndSteppingMarkNothing)
{
  Open(gen::kP7600);
  Select(42);
  ShowPage();
  LeavePage();
  Select(123456);
  ShowPage();
  // Two opposite steps with the page open: moving between records must set no mark either.
  m_view->OnSpinDeltaPos(-1);
  m_view->OnSpinDeltaPos(+1);
  LeavePage();
  ASSERT_NO_FATAL_FAILURE(ExpectNothingMarked());
}

// ---- Records as the page shows them ----------------------------------------------------------------

TEST_F(PLURecordTest, ALitresRecordShowsItsQuantityAndANewPriceTypeResetsThePrice)
{
  Open(gen::kP7600);
  CPLUItem* record = m_product->GetRecord(42);
  record->values.TradingMode = 6;
  // One stored number serves two fields. For litres 2250 appears as a quantity with three
  // decimals, 2.250, and the net weight field shows 0.
  record->values.NetWeight = 2250;
  Select(42);
  ShowPage();
  EXPECT_EQ(m_page->Edit(kQuantity)->GetValue(), 2250);
  EXPECT_EQ(m_page->Edit(kQuantity)->text(), QStringLiteral("2.250"));
  EXPECT_EQ(m_page->Edit(kNetWeight)->GetValue(), 0);
  EXPECT_TRUE(Enabled(kQuantity));
  EXPECT_FALSE(Enabled(kNetWeight));
  // Leaving litres closes the quantity and starts the price again at 0 with a multiple of 1.
  Choose(kPriceType, 1);
  EXPECT_EQ(m_page->Edit(kPrice)->GetValue(), 0);
  EXPECT_EQ(m_page->Edit(kPriceMultiple)->GetValue(), 1);
  EXPECT_FALSE(Enabled(kQuantity));
  LeavePage();
  EXPECT_EQ(record->values.TradingMode, 1);
  // The product type is also kept in the low four bits of Status and must agree with TradingMode
  // after the page is left.
  EXPECT_EQ(record->values.Status & 0x0F, plu::ProductTypeToStatus(1));
}

TEST_F(PLURecordTest, ANegativePriceDisablesTheWeightsAndIsStoredAsType2)
{
  Open(gen::kP7600);
  Select(42);
  ShowPage();
  Choose(kPriceType, 1);
  for (int id : {kTare, kNetWeight, kProportionalTare, kPriceMultiple})
    EXPECT_TRUE(Enabled(id)) << id;
  // The minus sign alone closes these fields, while the page is open and with the same price type
  // chosen.
  Type(kPrice, -150);
  for (int id : {kTare, kNetWeight, kProportionalTare, kPriceMultiple})
    EXPECT_FALSE(Enabled(id)) << id;
  LeavePage();
  // Type 2 is never chosen by the user: it is row 1 with a negative price, and when shown again it
  // turns back into that row.
  EXPECT_EQ(m_product->GetRecord(42)->values.TradingMode, 2);
  EXPECT_EQ(m_product->GetRecord(42)->values.StandardPrice, -150);
  // Shown again, it is the non-weighed entry with its negative price.
  ShowPage();
  EXPECT_EQ(m_page->Combo(kPriceType)->currentIndex(), 1);
  EXPECT_EQ(m_page->Edit(kPrice)->GetValue(), -150);
  EXPECT_FALSE(Enabled(kTare));
}

TEST_F(PLURecordTest, AnOutOfRangeGroupKeepsThePageAndTheRecordAsItWas)
{
  Open(gen::kP7600);
  Select(42);
  ShowPage();
  // The limits are copied, changed and set as a whole. The page shown above still has the old
  // ones, so it is left and shown again to take in the 50.
  EDIT_LIMITS limits = m_product->GetEditLimits();
  limits.maxGroups = 50;
  m_product->SetEditLimits(limits);
  LeavePage();
  ShowPage();
  const BYTE before = m_product->GetRecord(42)->values.GroupNumber;
  Type(kGroup, 60);
  EXPECT_FALSE(m_page->OnKillActive()) << "the page is kept";
  EXPECT_EQ(m_product->GetRecord(42)->values.GroupNumber, before);
  // The highest allowed group itself must pass, so the page refuses 60 but lets the boundary value
  // through.
  Type(kGroup, m_page->Limits().maxGroup);
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->values.GroupNumber, m_page->Limits().maxGroup);
}

TEST_F(PLURecordTest, ARecordValueBeyondTheRangeIsShownAndReportedNotReplaced)
{
  Open(gen::kP7600);
  EDIT_LIMITS limits = m_product->GetEditLimits();
  limits.maxGroups = 50;
  m_product->SetEditLimits(limits);
  // The record shown first gets group 5, so a page that failed to load the out-of-range 60 would
  // still show 5 and be caught.
  m_product->GetRecord(42)->values.GroupNumber = 5;
  m_product->GetRecord(123456)->values.GroupNumber = 60;
  Select(42);
  ShowPage();
  LeavePage();
  Select(123456);
  ShowPage();
  EXPECT_EQ(m_page->Edit(kGroup)->GetValue(), 60) << "not the group of the record shown before";
  // Leaving is refused although nothing was typed: the range check looks at the value shown, not
  // at whether it was edited. The record keeps its 60 and no mark is set.
  EXPECT_FALSE(m_page->OnKillActive());
  EXPECT_EQ(m_product->GetRecord(123456)->values.GroupNumber, 60);
  EXPECT_FALSE(m_product->IsModified());
}

TEST_F(PLURecordTest, ANutritionPanelBeyondTheListStaysInTheRecord)
{
  Open(gen::kP7600);
  m_product->GetRecord(42)->values.NutriPanel = 7;
  Select(42);
  ShowPage();
  // The list has no row for 7, so no entry is selected; that must mean "leave the record alone"
  // and not a panel value.
  EXPECT_EQ(m_page->Combo(kNutriPanel)->currentIndex(), -1);
  // A real edit in another field, so that leaving the page has something to store while the
  // panel's 7 has to survive.
  Type(kGroup, 1);
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->values.NutriPanel, 7);
}

TEST_F(PLURecordTest, TheNutritionListFollowsTheGeneration)
{
  Open(gen::kP7600);
  struct Case {
    bool flexible;
    bool combined;
    std::vector<QString> entries;
  };
  // The first flag changes the wording of the entries, and the second adds the combined panel as a
  // third one.
  const Case cases[] = {
    {false, false, {QStringLiteral("Disabled"), QStringLiteral("Enabled")}},
    {true, false, {QStringLiteral("Off"), QStringLiteral("Separate")}},
    {true, true, {QStringLiteral("Off"), QStringLiteral("Separate"), QStringLiteral("Combined")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.size());
    EDIT_LIMITS limits = m_product->GetEditLimits();
    limits.limit57 = c.flexible;
    limits.limit58 = c.combined;
    m_product->SetEditLimits(limits);
    ShowPage();
    std::vector<QString> shown;
    for (int n = 0; n < m_page->Combo(kNutriPanel)->count(); ++n)
      shown.push_back(m_page->Combo(kNutriPanel)->itemText(n));
    EXPECT_EQ(shown, c.entries);
    LeavePage();
  }
}

TEST_F(PLURecordTest, TheTemplatePriceSwitchDisablesThePriceInEveryGeneration)
{
  // Written before the page is shown, as the switches are read at that moment; the last lines
  // prove it by turning the switch on again without opening the file anew.
  WriteProfileInt("PLU Template", "Price", 0);
  for (const int generation : {gen::k00400, gen::kP7600}) {
    SCOPED_TRACE(generation);
    Open(generation);
    Select(42);
    ShowPage();
    EXPECT_FALSE(Enabled(kPrice));
    EXPECT_TRUE(Enabled(kGroup));
    LeavePage();
  }
  WriteProfileInt("PLU Template", "Price", 1);
  ShowPage();
  EXPECT_TRUE(Enabled(kPrice));
}

TEST_F(PLURecordTest, ScreenshotOfTheRecordPage)
{
  Open(gen::kP7600);
  Select(42);
  ShowPage();
  m_frame->resize(1000, 700);
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "PLURecordPage.png"));
}

// ---- The rules as tables ------------------------------------------------------------------------

RecordLimits FullLimits()
{
  // The starting point for the tables: features are open, and a case takes away the one it is
  // about. Members not set here keep their defaults, so a zero multiple is not allowed until a
  // test says so.
  RecordLimits l;
  l.maxGroup = 99;
  l.groupsAllowed = true;
  l.priceMultipleAllowed = true;
  l.priceBaseAllowed = true;
  l.maxTax = 9;
  l.taxRefCount = 2;
  l.pluLogosAllowed = true;
  l.logoCount = 10;
  l.carcassAllowed = true;
  l.maxLabelFormat = 103;
  l.infoLabelsAllowed = true;
  l.maxTare = 39;
  l.maxSalesText = 99;
  l.salesTextCount = 2;
  l.nutriPanelAllowed = true;
  l.keyboardIdAllowed = true;
  l.extendedPriceTypes = true;
  // Seven counts the types 0 to 6, including type 2, which the list leaves out.
  l.priceTypeCount = 7;
  return l;
}

TemplateSwitches AllOn()
{
  TemplateSwitches s;
  for (bool& on : s.on)
    on = true;
  return s;
}

TEST(PLURecordRules, FieldsAreEnabledByLimitSwitchTypeAndSign)
{
  struct Case {
    const char* what;
    int control;
    // A plain function pointer, so the lambdas in the table can't capture anything; they change
    // only the limits and switches handed to them.
    void (*change)(RecordLimits&, TemplateSwitches&);
    // Product type, negative price and logo type, in that order: {1, true, 0} is a non-weighed
    // record with a negative price and no logo type.
    RecordState state;
    bool enabled;
  };
  auto none = [](RecordLimits&, TemplateSwitches&) {};
// The change a case makes to the full limits and the switches.
#define LIMIT(change) [](RecordLimits& l, TemplateSwitches&) { change; }
#define SWITCH_OFF(sw) [](RecordLimits&, TemplateSwitches& s) { s.on[sw] = false; }
#define ALL_SWITCHES_OFF [](RecordLimits&, TemplateSwitches& s) { s = TemplateSwitches(); }
  // Each row departs from the full set in one respect. Fixed weight opens the net weight but
  // closes the tare, and fixed price keeps the tare open. The keyboard row stays enabled with all
  // switches off, so no template switch governs that field.
  const Case cases[] = {
    {"price multiple, non-weighed", kPriceMultiple, none, {1, false, 0}, true},
    {"price multiple, fixed weight", kPriceMultiple, none, {3, false, 0}, true},
    {"price multiple, weighed", kPriceMultiple, none, {0, false, 0}, false},
    {"price multiple, fixed price", kPriceMultiple, none, {4, false, 0}, false},
    {"price multiple, negative", kPriceMultiple, none, {1, true, 0}, false},
    {"price multiple, not allowed", kPriceMultiple, LIMIT(l.priceMultipleAllowed = false), {1, false, 0}, false},
    {"price multiple, switch off", kPriceMultiple, SWITCH_OFF(kSwPriceMultiple), {1, false, 0}, false},
    {"price base, weighed", kPriceBase, none, {0, false, 0}, true},
    {"price base, manual weight", kPriceBase, none, {5, false, 0}, true},
    {"price base, non-weighed", kPriceBase, none, {1, false, 0}, false},
    {"price, switch off", kPrice, SWITCH_OFF(kSwPrice), {0, false, 0}, false},
    {"group, no groups", kGroup, LIMIT(l.groupsAllowed = false), {0, false, 0}, false},
    {"tax 2, one tax", kTax2, LIMIT(l.taxRefCount = 1), {0, false, 0}, false},
    {"tax 1, one tax", kTax1, LIMIT(l.taxRefCount = 1), {0, false, 0}, true},
    {"logo reference, safe handling", kLogoReference, none, {0, false, 1}, false},
    {"logo reference, plu", kLogoReference, none, {0, false, 2}, true},
    {"logo reference, promotion", kLogoReference, none, {0, false, 3}, true},
    {"logo reference, no plu logos", kLogoReference, LIMIT(l.pluLogosAllowed = false), {0, false, 2}, false},
    {"tare, fixed weight", kTare, none, {3, false, 0}, false},
    {"tare, fixed price", kTare, none, {4, false, 0}, true},
    {"tare, negative", kTare, none, {1, true, 0}, false},
    {"net weight, fixed weight", kNetWeight, none, {3, false, 0}, true},
    {"net weight, weighed", kNetWeight, none, {0, false, 0}, false},
    {"proportional tare, litres", kProportionalTare, none, {6, false, 0}, false},
    {"quantity, litres", kQuantity, none, {6, false, 0}, true},
    {"quantity, five price types", kQuantity, LIMIT(l.priceTypeCount = 5), {6, false, 0}, false},
    {"sales text 2, one text", kSalesText2, LIMIT(l.salesTextCount = 1), {0, false, 0}, false},
    {"info label, not allowed", kInfoLabel, LIMIT(l.infoLabelsAllowed = false), {0, false, 0}, false},
    {"keyboard, no keyboard ids", kKeyboard, LIMIT(l.keyboardIdAllowed = false), {0, false, 0}, false},
    {"keyboard, template off", kKeyboard, ALL_SWITCHES_OFF, {0, false, 0}, true},
    {"carcass, not allowed", kCarcass, LIMIT(l.carcassAllowed = false), {0, false, 0}, false},
    {"nutrition panel, not allowed", kNutriPanel, LIMIT(l.nutriPanelAllowed = false), {0, false, 0}, false},
  };
#undef LIMIT
#undef SWITCH_OFF
#undef ALL_SWITCHES_OFF
  for (const Case& c : cases) {
    // Fresh copies for each case, so that a change made by one row does not reach the next.
    RecordLimits limits = FullLimits();
    TemplateSwitches switches = AllOn();
    c.change(limits, switches);
    EXPECT_EQ(IsEnabled(c.control, limits, switches, c.state), c.enabled) << c.what;
  }
}

TEST(PLURecordRules, RangesFollowTheLimits)
{
  RecordLimits limits = FullLimits();
  // Smaller than the full limits on purpose, which shows that the ranges are taken from the limits
  // and are not fixed.
  limits.maxGroup = 9;
  limits.maxTax = 3;
  limits.logoCount = 6;
  limits.maxTare = 9;
  limits.maxLabelFormat = 15;
  limits.maxSalesText = 20;
  struct Case {
    int control;
    std::int64_t maximum;
    int decimals;
    bool onPageExit;
  };
  // The logo reference ends at 5 for six logos, one below the count. The information label and the
  // fields not checked on page exit have fixed maxima; the quantity's 65000 with three decimals is
  // 65.000.
  const Case cases[] = {
    {kGroup, 9, 0, true},       {kTax1, 3, 0, true},         {kTax2, 3, 0, true},
    {kLogoReference, 5, 0, true}, {kLabelFormat, 15, 0, true}, {kInfoLabel, 50, 0, true},
    {kTare, 9, 0, true},        {kSalesText1, 20, 0, true},  {kNetWeight, 9999, 0, false},
    {kProportionalTare, 9999, 2, false}, {kKeyboard, 999999, 0, false}, {kQuantity, 65000, 3, false},
  };
  for (const Case& c : cases) {
    FieldRange range{};
    ASSERT_TRUE(RangeOf(c.control, limits, range)) << c.control;
    EXPECT_EQ(range.minimum, 0) << c.control;
    EXPECT_EQ(range.maximum, c.maximum) << c.control;
    EXPECT_EQ(range.decimals, c.decimals) << c.control;
    EXPECT_EQ(range.checkOnPageExit, c.onPageExit) << c.control;
  }
}

TEST(PLURecordRules, PriceTypeListAndZeroMultiple)
{
  RecordLimits limits = FullLimits();
  EXPECT_EQ(OfferedProductTypes(limits), (std::vector<int>{0, 1, 3, 4, 5, 6}));
  // A count of 5 keeps the types 0 to 4, so 5 and 6 drop out; type 2 is left out as before.
  // Without extended types only weighed and non-weighed remain.
  limits.priceTypeCount = 5;
  EXPECT_EQ(OfferedProductTypes(limits), (std::vector<int>{0, 1, 3, 4}));
  limits.extendedPriceTypes = false;
  EXPECT_EQ(OfferedProductTypes(limits), (std::vector<int>{0, 1}));
  // Type and row convert back and forth without loss except for 2, which shares row 1 with type 1
  // and so comes back as 1.
  for (int type = 0; type <= 6; ++type)
    EXPECT_EQ(ProductTypeOfPosition(PositionOfProductType(type)), type == 2 ? 1 : type);

  // The second argument is the product type. Zero becomes 1 unless the limits allow zero and the
  // type is 1; fixed weight, type 3, is still raised to 1, and a multiple of 4 passes unchanged.
  EXPECT_EQ(CheckedMultiple(0, 1, limits), 1);
  limits.zeroMultipleAllowed = true;
  EXPECT_EQ(CheckedMultiple(0, 1, limits), 0);
  EXPECT_EQ(CheckedMultiple(0, 3, limits), 1);
  EXPECT_EQ(CheckedMultiple(4, 3, limits), 4);
}

} // namespace recordpagetest
