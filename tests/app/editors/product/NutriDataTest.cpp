// The nutrition data page from its window, over real PLU files of the
// generations that carry the fixed nutrition block: the layout and all twenty
// values edited and saved, the ranges by the value table, which records and
// generations offer the page, and no changed mark without an edit.
#include "app/editors/product/NutriData.h"
#include "controls/widgets/IntegerEdit.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "platform/vertz418/VersionTables.h"

#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <set>

using namespace producttest;

namespace nutridatatest {

// A value of the table that fits its range and differs from every other.
long SampleValue(int index)
{
  const CNutriData::ValueField& field = CNutriData::ValueFields()[static_cast<std::size_t>(index)];
  return field.maximum == CNutriData::kMaxAmount ? 9000 + index * 37 : 900 + index * 4;
}

class NutriDataTest : public productpagetest::ProductPageFixture<CNutriData> {
protected:
  NutriDataTest() : ProductPageFixture(CProductFormView::kNutritionPages) {}

  // The sample products as a file of generation, opened from the frame in an
  // editor of the same generation, with a nutrition panel on product 42.
  void Open(int generation, BYTE panel = 1)
  {
    ASSERT_NO_FATAL_FAILURE(StartEditorsIn(generation));
    ASSERT_NO_FATAL_FAILURE(OpenFile(("nutri" + std::to_string(generation) + ".plu").c_str(), generation));
    ASSERT_EQ(m_product->GetCurrentKey(), 42u);
    SetPanel(panel);
  }
  // The list offers the pages again for the record's panel setting.
  void SetPanel(BYTE panel)
  {
    m_product->GetRecord(42)->values.NutriPanel = panel;
    m_view->GetListPage()->SelectionChanged();
  }
  bool Offered() const { return m_view->GetPageItem(m_page) != nullptr; }

  void ShowPage() { ShowPageFromItsInfo(); }
  void TypeValue(int index, long value) { productpagetest::TypeByKeys(m_page->ValueEdit(index), value); }
  void SetNutrition(ULONGLONG key, BYTE format, BYTE order, WORD first)
  {
    NUTRI_DETAILS nutri = m_product->GetRecord(key)->Nutri();
    nutri.Format = format;
    nutri.Order = order;
    for (int i = 0; i < CNutriData::kValueCount; ++i)
      nutri.Values[i] = static_cast<WORD>(first + i);
    m_product->GetRecord(key)->SetNutri(nutri);
  }
};

TEST_F(NutriDataTest, TheLayoutAndEveryValueEditedFromTheWindowReachTheFileOfEachGeneration)
{
  for (const int generation : {gen::k00002, gen::k00350}) {
    SCOPED_TRACE(generation);
    Open(generation);
    ASSERT_TRUE(Offered());
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_TRUE(m_page->FormatButton(0)->isChecked());
    EXPECT_TRUE(m_page->OrderButton(0)->isChecked());
    QTest::mouseClick(m_page->FormatButton(1), Qt::LeftButton);
    QTest::mouseClick(m_page->OrderButton(1), Qt::LeftButton);
    for (int i = 0; i < CNutriData::kValueCount; ++i)
      ASSERT_NO_FATAL_FAILURE(TypeValue(i, SampleValue(i)));
    ASSERT_NO_FATAL_FAILURE(LeaveAndSave(42));
    const PLUBucket& back = m_saved;
    const NUTRI_DETAILS nutri = back.at(42)->Nutri();
    EXPECT_EQ(nutri.Format, 1);
    EXPECT_EQ(nutri.Order, 1);
    for (int i = 0; i < CNutriData::kValueCount; ++i)
      EXPECT_EQ(nutri.Values[i], SampleValue(i)) << kNutriValueNames[i];
    EXPECT_EQ(back.at(42)->values.NutriPanel, 1);
    EXPECT_EQ(back.at(123456)->values.NutriPanel, 0) << "the other records keep no panel";

    // Opened again in the editor, the page shows what was saved.
    ASSERT_NO_FATAL_FAILURE(LoadFile(generation));
    ASSERT_TRUE(Offered());
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_TRUE(m_page->FormatButton(1)->isChecked());
    EXPECT_TRUE(m_page->OrderButton(1)->isChecked());
    for (int i = 0; i < CNutriData::kValueCount; ++i)
      EXPECT_EQ(m_page->ValueEdit(i)->GetLLValue(), SampleValue(i)) << kNutriValueNames[i];
    LeavePage();
  }
}

TEST_F(NutriDataTest, EachValueTakesItsRangeAndNoMoreDigits)
{
  Open(gen::k00350);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  int amounts = 0;
  std::set<int> edits;
  for (int i = 0; i < CNutriData::kValueCount; ++i) {
    const CNutriData::ValueField& field = CNutriData::ValueFields()[static_cast<std::size_t>(i)];
    SCOPED_TRACE(field.key);
    edits.insert(field.edit);
    amounts += field.maximum == CNutriData::kMaxAmount;
    CIntegerEdit* edit = m_page->ValueEdit(i);
    EXPECT_EQ(edit->Model().Minimum(), 0);
    EXPECT_EQ(edit->Model().Maximum(), field.maximum);
    EXPECT_EQ(edit->Model().ErrorMessage(), m_view->GetRangeMessage());
    // A percentage of 1000 and an amount of 10000 cannot be typed.
    ASSERT_NO_FATAL_FAILURE(TypeValue(i, field.maximum + 1));
    EXPECT_NE(edit->GetLLValue(), field.maximum + 1);
    EXPECT_LE(edit->GetLLValue(), field.maximum);
    ASSERT_NO_FATAL_FAILURE(TypeValue(i, field.maximum));
    EXPECT_EQ(edit->GetLLValue(), field.maximum);
  }
  EXPECT_EQ(amounts, 10);
  EXPECT_EQ(edits.size(), static_cast<std::size_t>(CNutriData::kValueCount));
  EXPECT_TRUE(m_page->OnKillActive());
  const NUTRI_DETAILS nutri = m_product->GetRecord(42)->Nutri();
  EXPECT_EQ(nutri.Values[0], CNutriData::kMaxAmount);
  EXPECT_EQ(nutri.Values[19], CNutriData::kMaxPercent);
}

TEST_F(NutriDataTest, OfferedForARecordWithAPanelInAGenerationWithoutTheFlexiblePanel)
{
  Open(gen::k00350, 0);
  struct Case {
    const char* name;
    BYTE panel;
    bool flexible;
    bool offered;
  };
  const Case cases[] = {
    {"panel set", 1, false, true},
    {"no panel", 0, false, false},
    {"flexible generation", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EDIT_LIMITS limits = m_product->GetEditLimits();
    limits.limit57 = c.flexible ? 1 : 0;
    m_product->SetEditLimits(limits);
    SetPanel(c.panel);
    EXPECT_EQ(Offered(), c.offered);
  }
}

TEST_F(NutriDataTest, ShowingLeavingAndSteppingMarkNothing)
{
  Open(gen::k00350);
  SetNutrition(42, 1, 0, 10);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_EQ(m_page->ValueEdit(5)->GetLLValue(), 15);
  EXPECT_TRUE(m_page->FormatButton(1)->isChecked());
  // Stepping writes the shown record back and loads the next.
  m_view->OnSpinDeltaPos(-1);
  m_view->OnSpinDeltaPos(+1);
  LeavePage();
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  // The setting chosen again is no edit either.
  QTest::mouseClick(m_page->FormatButton(1), Qt::LeftButton);
  LeavePage();
  ASSERT_NO_FATAL_FAILURE(ExpectNothingMarked());
  EXPECT_EQ(m_product->GetRecord(42)->Nutri().Values[19], 29);
  // Stepping to a record without a panel hides the page: the record it
  // showed is not written into the next.
  EXPECT_EQ(m_product->GetRecord(123456)->Nutri().Values[19], 0);

  // A real change marks the record and the document.
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  QTest::mouseClick(m_page->OrderButton(1), Qt::LeftButton);
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 1);
  EXPECT_TRUE(m_product->IsModified());
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->Nutri().Order, 1);
}

TEST_F(NutriDataTest, ASettingBeyondTheButtonsStaysInTheRecord)
{
  Open(gen::k00350);
  SetNutrition(42, 7, 0, 1);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_FALSE(m_page->FormatButton(0)->isChecked());
  EXPECT_FALSE(m_page->FormatButton(1)->isChecked());
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->Nutri().Format, 7);
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 0);
}

TEST_F(NutriDataTest, ThePageReadsWellOnScreen)
{
  Open(gen::k00350);
  // A label's panel as a shop would fill it.
  const WORD label[CNutriData::kValueCount] = {80, 250, 9, 14, 3, 15, 30, 10, 470, 20, 31, 10, 2, 8, 5, 11, 4, 2, 15, 10};
  NUTRI_DETAILS nutri = m_product->GetRecord(42)->Nutri();
  std::copy(std::begin(label), std::end(label), nutri.Values);
  nutri.Format = 1;
  m_product->GetRecord(42)->SetNutri(nutri);
  m_frame->resize(1100, 650);
  m_frame->show();
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "tz-product-nutrition.png"));
}

} // namespace nutridatatest
