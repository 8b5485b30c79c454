// The dates page from its window, over real PLU files opened through the main
// frame's road: both dates edited and saved, the enable and range rules by
// the editor limits and the chosen types, and no changed mark without an edit.
#include "app/editors/product/PLUDates.h"
#include "controls/widgets/IntegerEdit.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QComboBox>
#include <QTest>

using namespace producttest;
using roadtest::ModalScript;

namespace datespagetest {

// Drives the dates page through its widgets with simulated keys and checks three places against
// each other: the controls, the record in the document and the file read back after saving. A test
// opens a file first, then puts limits and dates straight into the document, and only then shows
// the page, since the page takes its controls' state from the document when shown. Edits reach the
// record when the page is left, so record checks follow the leaving step.
class PLUDatesTest : public productpagetest::ProductPageFixture<CPLUDates> {
protected:
  // The sample products as a file of generation, opened from the frame.
  void Open(int generation)
  {
    ASSERT_NO_FATAL_FAILURE(OpenFile(("dates" + std::to_string(generation) + ".plu").c_str(), generation));
    // The tests read and prepare record 42 by its key, so it must also be the record the page
    // shows.
    ASSERT_EQ(m_product->GetCurrentKey(), 42u);
  }

  void ShowPage() { ShowPageNamed("Dates"); }

  // The user picks a list entry with the keyboard.
  void ChooseType(int date, int type) { productpagetest::ChooseByKeys(m_page->TypeList(date), type); }
  // Typed as on the keypad: cleared, then the digits.
  void TypeOffset(int date, long value) { productpagetest::TypeByKeys(m_page->OffsetEdit(date), value); }

  void SetLimits(int dateCount, bool dateHours)
  {
    // The limits are copied, changed in two fields and set back whole, so the other limits of the
    // opened file stay as they were.
    EDIT_LIMITS limits = m_product->GetEditLimits();
    limits.pluLimit2 = static_cast<BYTE>(dateCount);
    limits.limit56 = dateHours ? 1 : 0;
    m_product->SetEditLimits(limits);
  }
  void SetDates(ULONGLONG key, BYTE type1, WORD offset1, BYTE type2, WORD offset2)
  {
    // Writes past the page and leaves the record's modified mark alone, which lets a test expect 0
    // from IsModified afterwards. The key must exist, as the pointer is used unchecked.
    CPLUItem* record = m_product->GetRecord(key);
    // The braces take the offset first and the type second, the reverse of this method's
    // parameters.
    record->values.Dates[0] = {offset1, type1};
    record->values.Dates[1] = {offset2, type2};
  }
};

TEST_F(PLUDatesTest, BothDatesEditedFromTheWindowReachTheFileOfEachGenerationGroup)
{
  for (const int generation : {gen::k00400, gen::kP7600}) {
    SCOPED_TRACE(generation);
    Open(generation);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    // The type goes before the offset, because choosing another type sets the offset back to zero.
    ChooseType(0, CPLUDates::kMonths);
    TypeOffset(0, 12);
    ChooseType(1, CPLUDates::kTime);
    TypeOffset(1, 23);
    ASSERT_NO_FATAL_FAILURE(LeaveAndSave(42));
    const PLUBucket& back = m_saved;
    const SELL_BY_DATE* dates = back.at(42)->values.Dates;
    EXPECT_EQ(dates[0].Type, CPLUDates::kMonths);
    EXPECT_EQ(dates[0].Offset, 12);
    EXPECT_EQ(dates[1].Type, CPLUDates::kTime);
    EXPECT_EQ(dates[1].Offset, 23);
    // The other records keep what they had.
    EXPECT_EQ(back.at(123456)->values.Dates[0].Type, 0);
    EXPECT_TRUE(SameRecords(back, m_product->GetRecords()));
  }
}

TEST_F(PLUDatesTest, ControlsFollowTheLimitsAndTheTypes)
{
  Open(gen::kP7600);
  struct Case {
    int dateCount;
    bool dateHours;
    BYTE type1;
    BYTE type2;
    bool list1, offset1, list2, offset2;
    std::int64_t max1;
    bool validate1;
    const char* typeThree;
  };
  // Type 3 caps the offset at 23 and is checked on leaving; the other types here allow 999. In the
  // third row hours are off, so type 3 disables both offsets while the lists stay usable and the
  // entry reads "Time". In the fourth, a count of 1 disables the second date although its type is
  // 1.
  const Case cases[] = {
    {2, true, 1, 2, true, true, true, true, 999, false, "Hours"},
    {2, true, 3, 0, true, true, true, false, 23, true, "Hours"},
    {2, false, 3, 3, true, false, true, false, 23, true, "Time"},
    {1, true, 2, 1, true, true, false, false, 999, false, "Hours"},
    {0, true, 1, 1, false, false, false, false, 999, false, "Hours"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    SetLimits(c.dateCount, c.dateHours);
    // Zero offsets fit under both maxima, so the range check does not hold the page in any row.
    SetDates(42, c.type1, 0, c.type2, 0);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_EQ(m_page->TypeList(0)->isEnabled(), c.list1);
    EXPECT_EQ(m_page->OffsetEdit(0)->isEnabled(), c.offset1);
    EXPECT_EQ(m_page->TypeList(1)->isEnabled(), c.list2);
    EXPECT_EQ(m_page->OffsetEdit(1)->isEnabled(), c.offset2);
    EXPECT_EQ(m_page->OffsetEdit(0)->Model().Maximum(), c.max1);
    EXPECT_EQ(m_page->OffsetEdit(0)->Model().ValidateOnLeaving(), c.validate1);
    EXPECT_EQ(m_page->TypeList(0)->currentIndex(), c.type1);
    EXPECT_EQ(m_page->TypeList(1)->itemText(3), QString::fromLatin1(c.typeThree));
    EXPECT_EQ(m_page->OffsetEdit(0)->Model().ErrorMessage(), m_view->GetRangeMessage());
    // Leaving here makes the next row's ShowPage start from its own limits and dates.
    LeavePage();
    EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 0) << "showing and leaving is no edit";
  }
  // The pure rule agrees for a date the window cannot show together.
  EDIT_LIMITS limits{};
  limits.pluLimit2 = 2;
  // A disabled date keeps its list enabled, otherwise the user could not choose a type again.
  EXPECT_FALSE(CPLUDates::RuleFor(limits, 1, CPLUDates::kDisabled).offsetEnabled);
  EXPECT_TRUE(CPLUDates::RuleFor(limits, 1, CPLUDates::kDisabled).listEnabled);
}

TEST_F(PLUDatesTest, AnotherTypeStartsTheOffsetAtZero)
{
  Open(gen::kP7600);
  SetLimits(2, true);
  // The offsets differ, so resetting the wrong date would show.
  SetDates(42, CPLUDates::kDays, 7, CPLUDates::kDays, 9);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_EQ(m_page->OffsetEdit(0)->GetLLValue(), 7);
  ChooseType(0, CPLUDates::kMonths);
  EXPECT_EQ(m_page->OffsetEdit(0)->GetLLValue(), 0);
  TypeOffset(0, 5);
  ChooseType(0, CPLUDates::kDays);
  // Going back to days restores neither the original 7 nor the 5 just typed.
  EXPECT_EQ(m_page->OffsetEdit(0)->GetLLValue(), 0);
  EXPECT_EQ(m_page->OffsetEdit(1)->GetLLValue(), 9) << "the other date stays";
  LeavePage();
  const CPLUItem* record = m_product->GetRecord(42);
  EXPECT_EQ(record->values.Dates[0].Type, CPLUDates::kDays);
  EXPECT_EQ(record->values.Dates[0].Offset, 0);
  EXPECT_EQ(record->values.Dates[1].Offset, 9);
  // The type ends where it began, but the offset went from 7 to 0, so the record counts as
  // changed.
  EXPECT_EQ(record->IsModified(), 1);
}

TEST_F(PLUDatesTest, HoursPastTwentyThreeKeepThePageAndTheRecord)
{
  Open(gen::kP7600);
  SetLimits(2, true);
  SetDates(42, CPLUDates::kTime, 4, CPLUDates::kDisabled, 0);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  TypeOffset(0, 24);
  // 24 is one past the maximum: leaving is refused and the record keeps its 4. The highest valid
  // value, 23, then passes.
  EXPECT_FALSE(m_page->OnKillActive());
  EXPECT_EQ(m_product->GetRecord(42)->values.Dates[0].Offset, 4);
  TypeOffset(0, 23);
  EXPECT_TRUE(m_page->OnKillActive());
  EXPECT_EQ(m_product->GetRecord(42)->values.Dates[0].Offset, 23);
}

TEST_F(PLUDatesTest, ShowingLeavingAndSteppingMarkNothing)
{
  Open(gen::kP7600);
  SetDates(42, CPLUDates::kDays, 3, CPLUDates::kMonths, 2);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_EQ(m_page->OffsetEdit(1)->GetLLValue(), 2);
  // Stepping writes the shown record back and loads the next.
  ASSERT_NO_FATAL_FAILURE(RevisitAndLeave([this] { ShowPage(); }));
  EXPECT_EQ(m_product->GetRecord(42)->values.Dates[1].Offset, 2);
}

TEST_F(PLUDatesTest, ThePageReadsWellOnScreen)
{
  Open(gen::kP7600);
  SetDates(42, CPLUDates::kDays, 5, CPLUDates::kTime, 12);
  m_frame->resize(1100, 650);
  m_frame->show();
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  // Lets pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "pludates.png"));
}

} // namespace datespagetest
