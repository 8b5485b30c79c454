// The promotion page from its window, over real PLU files opened through the
// main frame's road: the rules each type and generation give (a table), every
// field edited and found again in the saved file, the frequent-shopper types,
// the reset on a new type, a negative price, and no changed mark without an
// edit.
#include "app/editors/product/PLUPromo.h"
#include "app/editors/product/PLUPromoRules.h"
#include "controls/widgets/IntegerEdit.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace producttest;

namespace promopagetest {

// Two kinds of test live here. The plain ones call the plupromo rule functions with hand-built
// allowances and compare the answers with tables. The fixture ones write sample products to a
// file, load it through a message to the frame, may change the live record behind the page's back,
// and only then show the page, because that is when it takes in the record and the limits. Typing
// and choosing act on the widgets, leaving moves the result into the record, and saving lets the
// test read it back from disk. Key 42 is the record they all share.
constexpr ULONGLONG kKey = 42;

// ---- The rules as data -------------------------------------------------------------------

TEST(PLUPromoRules, EachTypeOpensItsFieldsUnderTheLimitsSwitches)
{
  // Both sets keep the type cap at 7, so the two differ only in the feature switches and a closed
  // field in a row can't be blamed on the cap.
  plupromo::Allowances all;
  all.maxPromoType = 7;
  all.conditional = all.message = all.thirdPrice = all.batch = all.frequentShopper = all.promoLimits = true;
  plupromo::Allowances none;
  none.maxPromoType = 7;
  struct Case {
    const char* name;
    int type;
    bool allAllowed;
    bool negative;
    // Filled by position in the order listed below, so a member added to or moved within Enables
    // shifts the meaning of each row.
    plupromo::Enables on;
  };
  // promotionList, frequentShopperList, batch, value, trigger, third, secondTrigger, message, conditional, limits
  const Case cases[] = {
    {"off", 0, true, false, {true, false, false, false, false, false, false, false, false, false}},
    {"price", 1, true, false, {true, false, true, true, true, true, true, true, true, true}},
    {"price, no third price or conditional", 1, false, false, {true, false, false, true, true, false, false, false, false, false}},
    {"special price", 2, true, false, {true, true, true, true, false, false, false, true, false, true}},
    {"weight free", 3, true, false, {true, false, true, true, true, false, false, true, true, true}},
    {"discount", 5, false, false, {true, false, false, true, true, false, false, false, true, false}},
    {"discount on total", 6, true, false, {true, true, true, true, false, false, false, true, false, true}},
    {"voucher opens its reference anyway", 7, false, false, {true, false, false, true, true, true, false, false, true, false}},
    {"discount per unit", 13, true, false, {true, true, true, true, false, false, false, true, false, true}},
    {"total reduction", 15, true, false, {true, true, true, true, false, false, false, true, false, true}},
    {"negative price closes all", 1, true, true, {false, false, false, false, false, false, false, false, false, false}},
  };
  // Compare the two rows for types 1 and 7 under the bare allowances: thirdPrice is off in both,
  // yet the voucher expects its third field open, because that field carries its reference and not
  // a price.
  for (const Case& c : cases)
    EXPECT_EQ(plupromo::EnablesFor(c.type, c.allAllowed ? all : none, c.negative, true), c.on) << c.name;
  // The last argument outranks the rest: type 1 with all allowances on and a positive price still
  // yields a default Enables, which closes even the promotion list.
  EXPECT_EQ(plupromo::EnablesFor(1, all, false, false), (plupromo::Enables{}))
    << "the template's switch off closes the promotion";
}

TEST(PLUPromoRules, ListsRangesAndTheWrittenType)
{
  plupromo::Allowances allow;
  allow.maxPromoType = 7;
  allow.maxVoucherRef = 50;
  // The second argument says whether the record is weighed; it adds type 3 and nothing else. Type
  // 6 is within the cap but absent, since it is reached through entry 2 and the frequent-shopper
  // list. The extra parentheses keep the commas in the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(plupromo::PromotionListTypes(allow, false), (std::vector<int>{0, 1, 2, 4, 5, 7}));
  EXPECT_EQ(plupromo::PromotionListTypes(allow, true), (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
  // The cap also cuts the weighed list: 3 is above 1, so being weighed does not bring it back.
  allow.maxPromoType = 1;
  EXPECT_EQ(plupromo::PromotionListTypes(allow, true), (std::vector<int>{0, 1}));

  struct Chosen {
    int list, frequentShopper, written;
  };
  // The frequent-shopper choice counts only while the main list stands on 2, so {2, 6} writes 6
  // but {7, 13} writes 7. A -1 means no entry is chosen: in the main list it writes 0, in the
  // other list it leaves 2 as it is.
  for (const Chosen& c : {Chosen{-1, 6, 0}, Chosen{1, 6, 1}, Chosen{2, 6, 6}, Chosen{2, -1, 2}, Chosen{7, 13, 7}})
    EXPECT_EQ(plupromo::ChosenType(c.list, c.frequentShopper), c.written) << c.list << " " << c.frequentShopper;
  // The way back from a stored type to the main list: the special price and the frequent-shopper
  // types all fold into entry 2, so the exact type has to be shown by the second list.
  for (int type : {2, 6, 9, 13, 15})
    EXPECT_EQ(plupromo::PromotionListTypeOf(type), 2) << type;

  // The price ceiling 123456 and the comma return in the price rows below; weighed is set again
  // for each row.
  plupromo::Formats formats{123456, 2, 2, ',', false};
  struct RangeCase {
    const char* name;
    int type;
    bool weighed;
    bool weight3;
    plupromo::FieldRange value, trigger;
  };
  // The trigger is a count up to 99 unless goods are weighed or the type is weight free; then it
  // is a weight up to 999999, read as 9999.99 with two decimals or 999.999 with three. A
  // discount's 9999 with two decimals is 99.99.
  const RangeCase ranges[] = {
    {"price", 1, false, false, {0, 123456, 2, ','}, {0, 99, 0, '.'}},
    {"price, weighed", 1, true, false, {0, 123456, 2, ','}, {0, 999999, 2, ','}},
    {"weight free", 3, true, true, {0, 999999, 3, ','}, {0, 999999, 3, ','}},
    {"items free", 4, false, false, {0, 99, 0, '.'}, {0, 99, 0, '.'}},
    {"discount", 5, false, false, {0, 9999, 2, '.'}, {0, 99, 0, '.'}},
  };
  // The cap in allow is still 1 from the list checks, yet types 3, 4 and 5 get ranges: the range
  // functions do not ask whether a type is offered.
  for (const RangeCase& c : ranges) {
    formats.weighed = c.weighed;
    allow.weight3Decimals = c.weight3;
    // Declared inside the loop, so a row can't pass on the range left by the row before it.
    plupromo::FieldRange value, trigger;
    ASSERT_TRUE(plupromo::ValueRange(c.type, allow, formats, value)) << c.name;
    ASSERT_TRUE(plupromo::TriggerRange(c.type, allow, formats, trigger)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
    EXPECT_EQ(trigger, c.trigger) << c.name;
  }
  // Type 0 has no value to limit; the false return is how the caller learns that, while the types
  // in the table return true.
  plupromo::FieldRange kept{1, 2, 0, '.'};
  EXPECT_FALSE(plupromo::ValueRange(0, allow, formats, kept)) << "off leaves the range";
  plupromo::FieldRange voucher;
  ASSERT_TRUE(plupromo::ThirdRange(7, allow, formats, voucher));
  // The upper bound is the maxVoucherRef of 50 set at the top of the test, without decimals.
  EXPECT_EQ(voucher, (plupromo::FieldRange{0, 50, 0, '.'}));
}

// ---- The page in its window -------------------------------------------------------------------

class PLUPromoTest : public productpagetest::ProductPageFixture<CPLUPromo> {
protected:
  void Open(int generation)
  {
    m_path = File("products.plu");
    ASSERT_TRUE(WritePluFile(m_path, generation, SampleProducts()));
    Reload();
  }
  // Whether the road asks for the weight units depends on the generation
  // the editor was left in; the question, when asked, takes its offer.
  void Reload()
  {
    // The script must exist before the message is sent, because the question comes up while the
    // file loads. Any dialog other than the one listed ends up in stray and fails the check below.
    roadtest::ModalScript script({roadtest::On<CWtCnvDlg>([](CWtCnvDlg* dialog) { dialog->accept(); })});
    LRESULT result = 0;
    // The path travels as a bare pointer, so it is kept in the member, which outlives the call and
    // also lets Reload open the same file again.
    ASSERT_TRUE(SendAppMessage(m_frame, WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0, &result));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(script.stray.isEmpty()) << script.stray.join(QLatin1Char(' ')).toStdString();
  }
  // Looked up on each call, so it is right after a reload too. Writing through it sets no changed
  // mark, which lets a test prepare a record and still check the marks.
  PLU_VALUES& Record() { return m_product->GetRecord(kKey)->values; }

  // Call it again after Leave or after changing the record or the limits; the page then shows the
  // new state.
  void ShowPage()
  {
    m_view->ShowRecordPages(TRUE);
    ShowPageFromItsInfo();
  }
  // An entry chosen as the user chooses it.
  void Choose(QComboBox* list, int type)
  {
    ASSERT_TRUE(list->isEnabled());
    // Found by the stored type number and not by row: in the list 0, 1, 2, 4, 5, 7 the voucher
    // type 7 sits in row 5.
    const int index = list->findData(type);
    ASSERT_GE(index, 0) << type;
    list->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand for the page to react.
    Q_EMIT list->activated(index);
  }
  void Type(int id, long value)
  {
    CIntegerEdit* edit = m_page->Edit(id);
    ASSERT_NE(edit, nullptr) << id;
    // Stops here when the field is closed, so the report names the field and not a wrong value
    // found later.
    ASSERT_TRUE(edit->isEnabled()) << id;
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::number(value));
  }
  const PLU_VALUES& SavedValues() { return ProductViewFixture::SavedValues(kKey); }
  std::vector<int> ListTypes(const QComboBox* list) const
  {
    std::vector<int> types;
    for (int i = 0; i < list->count(); ++i)
      types.push_back(list->itemData(i).toInt());
    return types;
  }
  // For the edit fields only, as the pointer is used unchecked; lists and the check box are asked
  // directly.
  bool Enabled(int id) const { return m_page->Edit(id)->isEnabled(); }

  // Every field typed or chosen on the page, saved to a file of generation
  // and found there and on the page again after a reload. The editor takes
  // the file's generation: its list of types, and whether it has limits.
  void EditEveryField(int generation, const std::vector<int>& types, bool limits)
  {
    Open(generation);
    // Logo type 3 is the promotion logo, which opens the logo reference typed further down.
    Record().LogoType = 3;
    ShowPage();
    EXPECT_EQ(ListTypes(m_page->PromotionList()), types) << "a record that is not weighed offers no weight free";
    // The type comes before any typing, since choosing a new one clears the promotion's fields.
    // Type 1 is used because it opens the most of them.
    Choose(m_page->PromotionList(), 1);
    EXPECT_TRUE(Enabled(CPLUPromo::IDC_THIRD));
    Type(CPLUPromo::IDC_BATCH, 12);
    Type(CPLUPromo::IDC_VALUE, 350);
    Type(CPLUPromo::IDC_TRIGGER, 3);
    Type(CPLUPromo::IDC_THIRD, 300);
    Type(CPLUPromo::IDC_SECOND_TRIGGER, 5);
    Type(CPLUPromo::IDC_MESSAGE, 17);
    m_page->ConditionalCheck()->click();
    Type(CPLUPromo::IDC_LOGO, 9);
    EXPECT_EQ(Enabled(CPLUPromo::IDC_QUANTITY_LIMIT), limits);
    EXPECT_EQ(Enabled(CPLUPromo::IDC_TRANSACTION_LIMIT), limits);
    if (limits) {
      Type(CPLUPromo::IDC_QUANTITY_LIMIT, 24);
      Type(CPLUPromo::IDC_TRANSACTION_LIMIT, 2);
    }
    ASSERT_TRUE(Leave());
    EXPECT_EQ(m_product->GetRecord(kKey)->IsModified(), 1);
    Save();
    const PLU_VALUES& saved = SavedValues();
    EXPECT_EQ(saved.PromotionType, 1);
    EXPECT_EQ(saved.PromotionNumber, 12);
    EXPECT_EQ(saved.PromotionPrice1, 350);
    EXPECT_EQ(saved.PromotionTrigger1, 3u);
    EXPECT_EQ(saved.PromotionPrice2, 300);
    EXPECT_EQ(saved.PromotionTrigger2, 5u);
    EXPECT_EQ(saved.PromotionMessage, 17);
    EXPECT_EQ(saved.PromotionConditional, 1);
    EXPECT_EQ(saved.Logo, 9);
    // A generation without limits must save zeros here, as its two fields stayed closed.
    EXPECT_EQ(saved.QuantityLimit, limits ? 24 : 0);
    EXPECT_EQ(saved.TransactionLimit, limits ? 2 : 0);

    // Opened again from the frame, the page shows what was typed.
    Reload();
    ShowPage();
    EXPECT_EQ(m_page->PromotionList()->currentData().toInt(), 1);
    EXPECT_EQ(m_page->Edit(CPLUPromo::IDC_VALUE)->GetValue(), 350);
    EXPECT_EQ(m_page->Edit(CPLUPromo::IDC_SECOND_TRIGGER)->GetValue(), 5);
    EXPECT_TRUE(m_page->ConditionalCheck()->isChecked());
    ASSERT_TRUE(Leave());
  }
};

// The editor works in the generation of the file it opened, which is the
// generation saved.
TEST_F(PLUPromoTest, EveryFieldEditedIsFoundInTheSavedFileOf00400)
{
  // No 7 here: this generation offers no vouchers.
  EditEveryField(gen::k00400, {0, 1, 2, 4, 5}, false);
}

TEST_F(PLUPromoTest, EveryFieldEditedIsFoundInTheSavedFileOfP7600)
{
  EditEveryField(gen::kP7600, {0, 1, 2, 4, 5, 7}, true);
}

TEST_F(PLUPromoTest, EachGenerationsLimitsDecideTheListAndTheFieldsOpen)
{
  Open(gen::kP7600);
  struct Case {
    const char* name;
    int chain;
    std::vector<int> list;
    bool frequentShopper, limits, secondTrigger;
    long maxVoucherRef;
  };
  const Case cases[] = {
    {"00002: price only", kConv00002, {0, 1}, false, false, false, 0},
    {"00340: third price", kConv00340, {0, 1, 2, 4, 5}, false, false, true, 0},
    {"P5000: vouchers", kConvP5000, {0, 1, 2, 4, 5, 7}, false, false, true, 50},
    {"P7600: frequent shopper and limits", kConvP7600, {0, 1, 2, 4, 5, 7}, true, true, true, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One open file serves all the cases; only its limits are replaced, and this must happen
    // before the page is shown.
    m_product->SetEditLimits(ComputeEditLimits(c.chain, 0));
    // The round before may have stored 2 or 7, so each case starts from type 1 again.
    Record().PromotionType = 1;
    ShowPage();
    EXPECT_EQ(ListTypes(m_page->PromotionList()), c.list);
    EXPECT_EQ(Enabled(CPLUPromo::IDC_QUANTITY_LIMIT), c.limits);
    EXPECT_EQ(Enabled(CPLUPromo::IDC_TRANSACTION_LIMIT), c.limits);
    EXPECT_EQ(Enabled(CPLUPromo::IDC_SECOND_TRIGGER), c.secondTrigger);
    // A list of just 0 and 1 has no entry 2 to choose.
    if (c.list.size() > 2) {
      Choose(m_page->PromotionList(), 2);
      EXPECT_EQ(m_page->FrequentShopperList()->isEnabled(), c.frequentShopper);
    }
    if (c.maxVoucherRef > 0) {
      Choose(m_page->PromotionList(), 7);
      // With a highest reference of 50, typing 51 keeps the page and 50 lets it go, so Leave below
      // succeeds and the next case can begin.
      Type(CPLUPromo::IDC_THIRD, c.maxVoucherRef + 1);
      EXPECT_FALSE(m_view->ActivateCurrentPage(FALSE)) << "above the highest voucher reference";
      Type(CPLUPromo::IDC_THIRD, c.maxVoucherRef);
    }
    ASSERT_TRUE(Leave());
  }
}

TEST_F(PLUPromoTest, FrequentShopperTypesAreChosenAndShownThroughTheirOwnList)
{
  Open(gen::kP7600);
  ShowPage();
  Choose(m_page->PromotionList(), 2);
  EXPECT_TRUE(m_page->FrequentShopperList()->isEnabled());
  EXPECT_FALSE(Enabled(CPLUPromo::IDC_TRIGGER));
  EXPECT_FALSE(m_page->ConditionalCheck()->isEnabled());
  // This list opens only after entry 2 is chosen in the main list, so the order of the two choices
  // matters.
  Choose(m_page->FrequentShopperList(), 6);
  Type(CPLUPromo::IDC_VALUE, 1250);
  ASSERT_TRUE(Leave());
  Save();
  EXPECT_EQ(SavedValues().PromotionType, 6);
  EXPECT_EQ(SavedValues().PromotionPrice1, 1250);

  // The other direction: a stored 13 must appear as 2 in the main list and 13 in the second, and
  // the value's title changes to a percentage.
  Record().PromotionType = 13;
  ShowPage();
  EXPECT_EQ(m_page->PromotionList()->currentData().toInt(), 2);
  EXPECT_EQ(m_page->FrequentShopperList()->currentData().toInt(), 13);
  EXPECT_EQ(m_page->Title(CPLUPromo::IDC_VALUE_TITLE)->text(), QStringLiteral("Percent discount"));
}

TEST_F(PLUPromoTest, ANewTypeClearsThePromotionAndAVoucherOpensItsReference)
{
  Open(gen::kP7600);
  // Values other than zero, so that the clearing after the new choice can be seen.
  Record().PromotionType = 1;
  Record().PromotionPrice1 = 200;
  Record().PromotionTrigger1 = 4;
  Record().PromotionMessage = 5;
  Record().PromotionConditional = 1;
  ShowPage();
  EXPECT_EQ(m_page->Edit(CPLUPromo::IDC_VALUE)->GetValue(), 200);
  Choose(m_page->PromotionList(), 7);
  for (int id : {CPLUPromo::IDC_VALUE, CPLUPromo::IDC_TRIGGER, CPLUPromo::IDC_MESSAGE})
    EXPECT_EQ(m_page->Edit(id)->GetValue(), 0) << id;
  EXPECT_FALSE(m_page->ConditionalCheck()->isChecked());
  EXPECT_TRUE(Enabled(CPLUPromo::IDC_THIRD));
  EXPECT_FALSE(Enabled(CPLUPromo::IDC_SECOND_TRIGGER));
  EXPECT_EQ(m_page->Title(CPLUPromo::IDC_THIRD_TITLE)->text(), QStringLiteral("Voucher reference"));
  EXPECT_EQ(m_page->Title(CPLUPromo::IDC_VALUE_TITLE)->text(), QStringLiteral("Voucher value"));
  Type(CPLUPromo::IDC_THIRD, 51);
  EXPECT_FALSE(Leave()) << "a voucher reference above the generation's highest keeps the page";
  Type(CPLUPromo::IDC_THIRD, 50);
  ASSERT_TRUE(Leave());
  EXPECT_EQ(Record().PromotionType, 7);
  // The voucher reference is stored where a price promotion keeps its third price.
  EXPECT_EQ(Record().PromotionPrice2, 50);
  EXPECT_EQ(Record().PromotionConditional, 0);
}

TEST_F(PLUPromoTest, ANegativePriceClosesThePromotionAndStoresOff)
{
  Open(gen::kP7600);
  // Status 2 is what marks the price as negative here; type 5 then has to give way to off although
  // nobody touched the list.
  Record().Status = 2;
  Record().PromotionType = 5;
  Record().PromotionPrice1 = 1000;
  ShowPage();
  EXPECT_FALSE(m_page->PromotionList()->isEnabled());
  EXPECT_FALSE(Enabled(CPLUPromo::IDC_VALUE));
  EXPECT_EQ(m_page->PromotionList()->currentData().toInt(), 0);
  ASSERT_TRUE(Leave());
  EXPECT_EQ(Record().PromotionType, 0);
}

TEST_F(PLUPromoTest, AWeighedRecordOffersWeightFreeAndALogoTypeOtherThanPromotionLocksTheReference)
{
  Open(gen::kP7600);
  // Status 0 makes the record weighed: weight free joins the list and the quantity limit is titled
  // as a weight. Logo type 2 keeps the logo reference closed.
  Record().Status = 0;
  Record().LogoType = 2;
  ShowPage();
  EXPECT_EQ(ListTypes(m_page->PromotionList()), (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(m_page->Title(CPLUPromo::IDC_QUANTITY_LIMIT_TITLE)->text(), QStringLiteral("Promotion weight limit"));
  EXPECT_FALSE(Enabled(CPLUPromo::IDC_LOGO));
  ASSERT_TRUE(Leave());
}

TEST_F(PLUPromoTest, VisitingThePageWithoutAnEditMarksNothing)
{
  Open(gen::kP7600);
  Record().PromotionType = 4;
  Record().PromotionPrice1 = 2;
  Record().PromotionTrigger1 = 6;
  // The second visit starts from what the first one stored, so a value that changes on its way
  // through the page would show up.
  for (int visit = 0; visit < 2; ++visit) {
    ShowPage();
    ASSERT_TRUE(Leave());
  }
  EXPECT_EQ(m_product->GetRecord(kKey)->IsModified(), 0);
  EXPECT_FALSE(m_product->IsModified());
  EXPECT_EQ(Record().PromotionTrigger1, 6u);
}

TEST_F(PLUPromoTest, ThePageReadsWellOnScreen)
{
  Open(gen::kP7600);
  Record().PromotionType = 1;
  Record().PromotionPrice1 = 350;
  Record().PromotionTrigger1 = 3;
  Record().LogoType = 3;
  m_frame->resize(1100, 650);
  m_frame->show();
  ShowPage();
  // Lets the pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "plupromo.png"));
}

} // namespace promopagetest
