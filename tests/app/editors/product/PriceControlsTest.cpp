// The price block the record and promotion pages share: every type position,
// price sign and price base loaded and stored back, a record whose status
// nibble and trading mode disagree, the price range by type, and the view's
// operations on real edits; then the block on the promotion page, which had
// none of its own before: a negative price closes the promotion and is
// stored as type 2, a new price type clears the promotion.
#include "app/editors/product/PLUPromo.h"
#include "app/editors/product/PLURecordRules.h"
#include "app/editors/product/PriceControls.h"
#include "app/editors/product/ProductDoc.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/plu/PluLayouts.h"
#include "platform/ddx/DataExchange.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"

#include <QComboBox>
#include <QTest>

using namespace producttest;

namespace pricecontrolstest {

// ---- The block as values ------------------------------------------------------------------

PLU_VALUES RecordOf(int productType, long price, int priceBase)
{
  // Status carries 3 in its high nibble and the type's own status in the low one, so it agrees
  // with TradingMode. The multiple and the two promotion prices are non-zero and all different, so
  // a field that gets lost or swapped on the way shows up.
  PLU_VALUES v{};
  v.TradingMode = static_cast<BYTE>(productType);
  v.Status = static_cast<BYTE>(0x30 | plu::ProductTypeToStatus(productType));
  v.StandardPrice = price;
  v.PriceBase = static_cast<BYTE>(priceBase);
  v.PriceMultiple = 2;
  v.PromotionPrice1 = 150;
  v.PromotionPrice2 = -7;
  return v;
}

TEST(PriceBlock, EveryTypePositionPriceAndBaseIsLoadedAndStoredBack)
{
  // Position of each product type; a non-weighed price below 0 comes back
  // as type 2 whichever of the two it was.
  constexpr int kPosition[] = {0, 1, 1, 2, 3, 4, 5};
  // Type 2 has no position of its own and shares position 1 with type 1, which is why the types
  // after it sit one position lower: type 3 is position 2 and type 6 is position 5.
  for (int type = 0; type <= 6; ++type)
    for (long price : {0L, 1399L, -150L})
      for (int base : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "type " << type << ", price " << price << ", base " << base);
        const PLU_VALUES record = RecordOf(type, price, base);
        const priceblock::Values shown = priceblock::Load(record);
        EXPECT_EQ(shown.typePosition, kPosition[type]);
        EXPECT_EQ(shown.priceBase, base);
        EXPECT_EQ(shown.price, price);
        // The mark alone does not make a type 2: a fixed weight record (type 3) at -150 is loaded
        // marked too, yet must be stored as type 3 again.
        EXPECT_EQ(shown.marked, type == 2 || price < 0);
        EXPECT_EQ(shown.second, 150);
        EXPECT_EQ(shown.third, -7);

        // The target starts with another high nibble than the 0x30 of the source. A store that
        // copied the source's whole status byte, or wrote only the low nibble, would fail the
        // check below.
        PLU_VALUES stored{};
        stored.Status = 0x50;
        priceblock::Store(stored, shown, {});
        // Type 1 at -150 comes back as 2, and type 2 at 1399 stays 2 because loading marked it.
        // Type 1 at 0 or 1399 stays 1, and the other types keep their number at every price.
        const int expected = (type == 1 || type == 2) && (price < 0 || type == 2) ? 2 : type;
        EXPECT_EQ(stored.TradingMode, expected);
        EXPECT_EQ(stored.Status, 0x50 | plu::ProductTypeToStatus(expected)) << "the high nibble is kept";
        EXPECT_EQ(stored.StandardPrice, price);
        EXPECT_EQ(stored.PriceBase, base);
        EXPECT_EQ(stored.PromotionPrice1, 150);
        EXPECT_EQ(stored.PromotionPrice2, -7);
        EXPECT_EQ(stored.PriceMultiple, 2);
      }
}

TEST(PriceBlock, TheStoredTypeStatusAndMultipleFollowThePositionAndTheSign)
{
  // Only non-weighed turns into type 2 by a mark or a price below 0; the
  // multiple check looks at the type so stored.
  struct Case {
    const char* name;
    int position;
    long price;
    bool marked;
    int multiple;
    bool zeroAllowed;
    int type;
    int storedMultiple;
  };
  // A multiple of 0 survives only when it is allowed and the type finally stored is 1; otherwise
  // it becomes 1. So a marked price of 250 at position 1 turns into type 2 first and then loses
  // its 0, even with zero allowed. Multiples other than 0 are stored as given.
  const Case cases[] = {
    {"non-weighed, marked", 1, 250, true, 3, false, 2, 3},
    {"non-weighed, below 0", 1, -250, false, 3, false, 2, 3},
    {"non-weighed, positive", 1, 250, false, 3, false, 1, 3},
    {"weighed stays weighed", 0, -250, true, 7, false, 0, 7},
    {"fixed weight stays", 2, -250, true, 3, false, 3, 3},
    {"litres stays", 5, -1, true, 3, false, 6, 3},
    {"zero multiple, non-weighed, allowed", 1, 250, false, 0, true, 1, 0},
    {"zero multiple, not allowed", 1, 250, false, 0, false, 1, 1},
    {"zero multiple, negative is type 2", 1, 250, true, 0, true, 2, 1},
    {"zero multiple, fixed weight", 2, 250, false, 0, true, 3, 1},
  };
  for (const Case& c : cases) {
    PLU_VALUES v{};
    priceblock::Values values;
    values.typePosition = c.position;
    values.price = c.price;
    values.marked = c.marked;
    values.multiple = c.multiple;
    // The first option is true here, so the type is taken from the position; the test below passes
    // false for it and the record's own type stays.
    priceblock::Store(v, values, {true, c.zeroAllowed});
    EXPECT_EQ(v.TradingMode, c.type) << c.name;
    EXPECT_EQ(v.Status & 0x0F, plu::ProductTypeToStatus(c.type)) << c.name;
    EXPECT_EQ(v.PriceMultiple, c.storedMultiple) << c.name;
  }
}

TEST(PriceBlock, NoChosenTypeKeepsTheRecordsTypeButSetsItsStatus)
{
  PLU_VALUES v = RecordOf(6, 100, 0);
  // Clearing the status makes the record contradict its type 6. The nibble of 1 found at the end
  // can then only have been written by the store, worked out from the type it kept and not from
  // the position that was loaded.
  v.Status = 0;
  priceblock::Values values = priceblock::Load(v);
  priceblock::Store(v, values, {false, false});
  EXPECT_EQ(v.TradingMode, 6);
  EXPECT_EQ(v.Status & 0x0F, 1);
}

TEST(PriceBlock, TheStatusNibbleWinsWhereTheTradingModeDisagrees)
{
  struct Case {
    int tradingMode;
    int status;
    int type;
  };
  // The low nibble picks the type, and the trading mode only refines it: nibble 1 means type 1
  // unless the mode says 6. The high nibble plays no part, as 0x31 shows.
  const Case cases[] = {
    {6, 0x31, 6}, // litres is a kind of status 1
    {3, 0x01, 3},
    {1, 0x02, 2}, // marked negative by the status alone
    {1, 0x00, 0},
    {2, 0x01, 1}, // type 2 without its nibble
    {9, 0x01, 1}, // beyond the types
  };
  for (const Case& c : cases) {
    PLU_VALUES v{};
    v.TradingMode = static_cast<BYTE>(c.tradingMode);
    v.Status = static_cast<BYTE>(c.status);
    EXPECT_EQ(priceblock::RecordProductType(v), c.type) << c.tradingMode << " " << c.status;
  }
}

TEST(PriceBlock, PositionsListsAndRangesByType)
{
  // Going from position to type and back is exact for all six positions. The other direction is
  // not, because type 2 folds into position 1 and would come back as type 1.
  for (int position = 0; position < 6; ++position)
    EXPECT_EQ(priceblock::PositionOfProductType(priceblock::ProductTypeOfPosition(position)), position);
  EXPECT_EQ(priceblock::PositionOfProductType(2), 1);
  // Type 2 is missing from each of these lists: a user reaches it through the sign of a
  // non-weighed price. With the first argument false just types 0 and 1 are offered; otherwise the
  // second one bounds the list, 5 ending it at type 4 and 7 at type 6.
  EXPECT_EQ(priceblock::OfferedProductTypes(false, 7), (std::vector<int>{0, 1}));
  EXPECT_EQ(priceblock::OfferedProductTypes(true, 5), (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(priceblock::OfferedProductTypes(true, 7), (std::vector<int>{0, 1, 3, 4, 5, 6}));
  // Only types 1 and 2 may go below 0. Type 3, for example, gets 0 to 99999 although a negative
  // limit is passed in.
  for (int type = 0; type <= 6; ++type) {
    const bool nonWeighed = type == 1 || type == 2;
    EXPECT_EQ(priceblock::PriceRangeOf(type, -9999, 99999), (priceblock::PriceRange{nonWeighed ? -9999 : 0, 99999}))
      << type;
  }
}

// ---- The view's operations on edits --------------------------------------------------------

class PriceViewTest : public productpagetest::ProductPageFixture<CPLUPromo> {
protected:
  void SetUp() override
  {
    ProductPageFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so it has to be asked for
    // here before the view and document are used.
    ASSERT_FALSE(HasFatalFailure());
    OpenFile("prices.plu", gen::kP7600);
    m_view->ShowRecordPages(TRUE);
  }
  // The tests write through this reference straight into the record, past the page. That sets no
  // changed mark, so a mark found later comes from the page.
  PLU_VALUES& Record() { return m_product->GetRecord(42)->values; }
  CIntegerEdit* Price() const { return m_page->Edit(plurecord::kPrice); }
  CIntegerEdit* Multiple() const { return m_page->Edit(plurecord::kPriceMultiple); }
  // The id must belong to a control of this page, as the widget found is used at once.
  bool Enabled(int id) const { return m_page->findChild<QWidget*>(DialogControlName(id))->isEnabled(); }
};

TEST_F(PriceViewTest, RangesAndOpenControlsFollowTheTypeOfEachPosition)
{
  // A generation with price bases and multiples.
  EDIT_LIMITS limits = m_product->GetEditLimits();
  // This is a copy of the document's limits; the two changes count only once SetEditLimits puts it
  // back.
  limits.limit22 = 1;
  limits.limit115 = 1;
  m_product->SetEditLimits(limits);
  ShowPageFromItsInfo();
  const CProductDoc& doc = *m_product;
  // With a limit of 0 the non-weighed row would expect the same minimum as the others and prove
  // nothing.
  ASSERT_LT(doc.m_nNegativePriceLimit, 0);
  struct Case {
    int position;
    bool negative;
    bool base, multiple;
  };
  const Case cases[] = {
    {0, false, true, false},  // weighed
    {1, true, false, true},   // non-weighed
    {2, false, false, true},  // fixed weight
    {3, false, false, false}, // fixed price
    {4, false, true, false},  // manual weight
    {5, false, false, false}, // litres
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // Every round starts from a positive price, so the multiple's state depends on the position
    // alone and the call has to answer false.
    Price()->SetLLValue(5, FALSE);
    EXPECT_FALSE(m_view->EnablePriceControls(*m_page, *Price(), c.position, Multiple()));
    EXPECT_EQ(Price()->Model().Minimum(), c.negative ? doc.m_nNegativePriceLimit : 0);
    EXPECT_EQ(Price()->Model().Maximum(), doc.m_nMaxPrice);
    EXPECT_EQ(Enabled(plurecord::kPriceBase), c.base);
    EXPECT_EQ(Multiple()->isEnabled(), c.multiple);
  }
  // The loop ended on litres, whose minimum is 0. Position 1 must open the range below 0 before -5
  // can be accepted.
  m_view->EnablePriceControls(*m_page, *Price(), 1, Multiple());
  ASSERT_TRUE(Price()->SetLLValue(-5, TRUE));
  // The result now tells that the price is negative, and the same position that opened the
  // multiple above closes it.
  EXPECT_TRUE(m_view->EnablePriceControls(*m_page, *Price(), 1, Multiple()));
  EXPECT_FALSE(Multiple()->isEnabled()) << "no multiple for a negative price";
}

TEST_F(PriceViewTest, AType2RecordIsShownMarkedAtTheNonWeighedPositionAndStoredBackAsType2)
{
  ShowPageFromItsInfo();
  CPLUItem& record = *m_product->GetRecord(42);
  record.values.TradingMode = 2;
  record.values.Status = 2;
  record.values.StandardPrice = -320;
  record.values.PriceBase = 1;
  // Neither -1 is a real position or base, so the values checked below must come from the load.
  int position = -1;
  int base = -1;
  m_view->LoadPriceControls(record, position, base, *Price(), nullptr, nullptr, Multiple());
  EXPECT_EQ(position, 1);
  EXPECT_EQ(base, 1);
  int negative = 0;
  EXPECT_EQ(Price()->GetValue(&negative), -320);
  EXPECT_EQ(negative, 1);
  EXPECT_EQ(Price()->Model().Minimum(), m_product->m_nNegativePriceLimit);

  // With the record wiped, type 2 can only be rebuilt from position 1 and the negative price still
  // held by the control.
  record.values = PLU_VALUES{};
  m_view->StorePriceControls(record, position, base, *Price(), nullptr, nullptr, Multiple());
  EXPECT_EQ(record.values.TradingMode, 2);
  EXPECT_EQ(record.values.Status, 2);
  EXPECT_EQ(record.values.StandardPrice, -320);
  EXPECT_EQ(record.values.PriceBase, 1);
}

// ---- The block on the promotion page ---------------------------------------------------------

TEST_F(PriceViewTest, ThePromotionPageShowsTheRecordsPriceBlock)
{
  // Both fields are set because the status nibble overrides a trading mode that disagrees with it.
  Record().TradingMode = 0;
  Record().Status = 0;
  Record().PriceBase = 1;
  Record().StandardPrice = 1234;
  ShowPageFromItsInfo();
  EXPECT_EQ(m_page->PriceTypeList()->currentIndex(), 0);
  EXPECT_EQ(m_page->PriceBaseList()->currentIndex(), 1);
  EXPECT_EQ(Price()->GetValue(), 1234);
  EXPECT_TRUE(m_page->PriceBaseList()->isEnabled()) << "weighed records take a price base";
  EXPECT_FALSE(Multiple()->isEnabled());
  ASSERT_TRUE(Leave());
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 0) << "a visit changes nothing";
}

TEST_F(PriceViewTest, TypingANegativePriceOnThePromotionPageClosesThePromotionAndStoresType2)
{
  Record().PromotionType = 1;
  Record().PromotionPrice1 = 300;
  ShowPageFromItsInfo();
  // The promotion list must be open first, or finding it closed after the typing would say nothing
  // about the price.
  ASSERT_TRUE(m_page->PromotionList()->isEnabled());
  // Cleared, the sign key, then the digits, as on the keypad.
  Price()->setFocus();
  QTest::keyClick(Price(), Qt::Key_Backspace);
  QTest::keyClick(Price(), Qt::Key_Minus);
  QTest::keyClicks(Price(), QStringLiteral("150"));
  ASSERT_EQ(Price()->GetValue(), -150);
  EXPECT_FALSE(m_page->PromotionList()->isEnabled());
  EXPECT_FALSE(m_page->Edit(CPLUPromo::IDC_VALUE)->isEnabled());
  EXPECT_FALSE(Multiple()->isEnabled());
  // Typing changes only the controls; the record is checked after the page has been left, which
  // stores them.
  ASSERT_TRUE(Leave());
  EXPECT_EQ(Record().PromotionType, 0);
  EXPECT_EQ(Record().TradingMode, 2);
  EXPECT_EQ(Record().Status & 0x0F, 2);
  EXPECT_EQ(Record().StandardPrice, -150);
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 1);
  Save();
  EXPECT_EQ(SavedValues(42).StandardPrice, -150);
  EXPECT_EQ(SavedValues(42).Status & 0x0F, 2);
}

TEST_F(PriceViewTest, ANewPriceTypeOnThePromotionPageClearsThePromotion)
{
  Record().PromotionType = 1;
  Record().PromotionPrice1 = 300;
  Record().PromotionTrigger1 = 2;
  ShowPageFromItsInfo();
  // Position 0 is weighed. The checks up to Leave look at the controls, which are reset by the
  // choice itself, and those after it look at what was stored.
  productpagetest::ChooseByKeys(m_page->PriceTypeList(), 0);
  EXPECT_EQ(Price()->GetValue(), 0);
  EXPECT_EQ(Multiple()->GetValue(), 0) << "weighed starts from a multiple of 0";
  EXPECT_EQ(m_page->PromotionList()->currentData().toInt(), 0);
  EXPECT_EQ(m_page->Edit(CPLUPromo::IDC_VALUE)->GetValue(), 0);
  EXPECT_TRUE(m_page->PromotionList()->findData(3) >= 0) << "weighed offers weight free";
  ASSERT_TRUE(Leave());
  EXPECT_EQ(Record().TradingMode, 0);
  EXPECT_EQ(Record().PromotionType, 0);
  // The trigger was set to 2 above, so a 0 here shows that the promotion's details go along with
  // its type.
  EXPECT_EQ(Record().PromotionTrigger1, 0u);
}

} // namespace pricecontrolstest
