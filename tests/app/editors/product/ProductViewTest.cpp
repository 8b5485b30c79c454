// The product tab from its window, over real PLU files opened through the
// main frame's road: the folder bar and the list page around the current
// record, stepping through records, and the list page's listing, sorting,
// search, quick prices, new, copy and delete, each checked in the document
// and, after a save, in the file on disk.
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/PLUListModel.h"
#include "app/editors/product/PLUListRows.h"
#include "app/editors/product/PLUNumberEntry.h"
#include "app/editors/product/PLUPageBase.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/ProductFrame.h"
#include "controls/widgets/IntegerEdit.h"
#include "controls/widgets/OutlookCtrl.h"
#include "platform/ddx/DataExchange.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cstdlib>

using namespace producttest;
using roadtest::ModalScript;
using roadtest::On;

namespace {

class ProductViewTest : public productpagetest::ProductListFixture {
protected:
  void SetUp() override
  {
    ProductListFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(m_list->Model(), nullptr) << "the list page is shown at start";
  }

  // The sample products as a file of the editor's generation, opened from the frame.
  void Open(const std::vector<Product>& products = SampleProducts())
  {
    m_path = File("products.plu");
    ASSERT_TRUE(WritePluFile(m_path, gen::kP7600, products));
    ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0), 1);
  }

  std::vector<ULONGLONG> Rows() const { return m_product->GetListRows(); }
  int RowOf(ULONGLONG key) const { return m_list->Model()->RowOf(key); }
  QString Cell(int row, int column) const
  {
    return m_list->Model()->data(m_list->Model()->index(row, column), Qt::DisplayRole).toString();
  }
  void Click(int id, std::vector<ModalScript::Step> steps = {})
  {
    ModalScript script(std::move(steps));
    QPushButton* button = m_list->Button(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
    EXPECT_TRUE(script.Done()) << "button " << id << " did not open every window expected";
    EXPECT_TRUE(script.stray.isEmpty()) << script.stray.join(QLatin1Char(' ')).toStdString();
  }
  // A value typed into one of the page's numeric fields as on the keypad:
  // cleared, the sign, then the digits.
  void Type(int id, long value)
  {
    CIntegerEdit* edit = m_list->Edit(id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (value < 0)
      QTest::keyClick(edit, Qt::Key_Minus);
    QTest::keyClicks(edit, QString::number(std::labs(value)));
  }
  void Select(ULONGLONG key)
  {
    m_list->SelectOnly(RowOf(key));
    m_list->SelectionChanged();
  }

  static ModalScript::Step EnterNumber(int department, ULONGLONG number, ULONGLONG* proposed = nullptr)
  {
    return On<CPLUNumberEntry>([=](CPLUNumberEntry* entry) {
      if (proposed)
        *proposed = static_cast<ULONGLONG>(entry->NumberEdit()->GetLLValue());
      entry->DepartmentEdit()->SetLLValue(department, FALSE);
      if (entry->NumberEdit()->isEnabled())
        entry->NumberEdit()->SetLLValue(static_cast<std::int64_t>(number), FALSE);
      entry->accept();
    });
  }
};

// ---- The view around the current record ---------------------------------------------------

TEST_F(ProductViewTest, ShowsTheListFolderAndTheCurrentRecordOfAnOpenedFile)
{
  // The list folder comes first and is the one open; the pages' folders follow it.
  EXPECT_GE(m_view->GetBar()->GetFolderCount(), 1);
  EXPECT_EQ(m_view->GetBar()->GetSelFolder(), 0);
  EXPECT_EQ(m_view->GetHeaderText(), "") << "no record before a file is opened";
  EXPECT_FALSE(m_list->Button(CPLUFileList::IDC_DELETE)->isEnabled());
  EXPECT_FALSE(m_view->OnUpdateFileSave());

  Open();
  // Key 0 is no product; the list shows the others by PLU key.
  EXPECT_EQ(Rows(), (std::vector<ULONGLONG>{42, 123456, kDept7Product42}));
  EXPECT_EQ(m_list->Model()->rowCount(), 3);
  EXPECT_EQ(m_list->CountText()->text(), QStringLiteral("Number of PLUs = 3"));
  EXPECT_EQ(m_product->GetCurrentKey(), 42u);
  EXPECT_EQ(m_view->GetHeaderText(), "PLU = 42, Department = 0");
  EXPECT_EQ(m_view->GetSubHeaderText(), QStringLiteral("Bread roll"));
  EXPECT_TRUE(m_list->Button(CPLUFileList::IDC_DELETE)->isEnabled());
  EXPECT_TRUE(m_view->OnUpdateFileSave());
  EXPECT_FALSE(m_product->IsModified());
  // The printed list needs records too (printed in PLUListPrintTest).
  EXPECT_TRUE(m_list->Button(CPLUFileList::IDC_PRINT)->isEnabled());
}

TEST_F(ProductViewTest, TheSpinStepsThroughTheRecordsAndVetoesAtTheEnds)
{
  Open();
  struct Step {
    int delta;
    LRESULT result;
    ULONGLONG current;
  };
  // Next is a negative delta. Onto the last (or first) row the spin is
  // vetoed; past it nothing changes.
  const Step steps[] = {
    {+1, 0, 42}, {-1, 0, 123456}, {-1, 1, kDept7Product42}, {-1, 0, kDept7Product42},
    {+1, 0, 123456}, {+1, 1, 42}, {+1, 0, 42},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(m_view->OnSpinDeltaPos(step.delta), step.result);
    EXPECT_EQ(m_product->GetCurrentKey(), step.current);
  }
  // F6 and F5 step the same way.
  m_view->OnKeyDown(Qt::Key_F6, Qt::NoModifier);
  EXPECT_EQ(m_product->GetCurrentKey(), 123456u);
  m_view->OnKeyDown(Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(m_product->GetCurrentKey(), 42u);
}

// A page of the editor as the later pages are made: its text goes into text 1.
class TextOnePage : public CPLUPageBase {
public:
  TextOnePage() : CPLUPageBase(1018) {}
  std::string text = "Changed";
  bool refuse = false;
  int loads = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override
  {
    CPLUPageBase::DoDataExchange(pDX);
    if (refuse && pDX->m_bSaveAndValidate)
      pDX->Fail();
  }
  void LoadRecord(const CPLUItem&) override { ++loads; }
  void StoreRecord(CPLUItem& record) override
  {
    record.SetText(1, text);
    record.SetModified(1);
  }
};

TEST_F(ProductViewTest, APageFindsItsViewAndWritesTheRecordBackOnlyWhenItsDataPass)
{
  Open();
  TextOnePage own;
  own.setParent(m_view->GetForm());
  own.InitDialog();
  EXPECT_EQ(own.GetView(), m_view);
  EXPECT_EQ(own.GetDocument(), m_product);

  EXPECT_TRUE(own.OnSetActive());
  EXPECT_EQ(own.loads, 1);
  own.refuse = true;
  EXPECT_FALSE(own.OnKillActive()) << "a failed check keeps the user on the page";
  EXPECT_EQ(m_product->GetRecord(42)->Text(1), "Bread roll, baked today");
  own.refuse = false;
  EXPECT_TRUE(own.OnKillActive());
  EXPECT_EQ(m_product->GetRecord(42)->Text(1), "Changed");
  own.setParent(nullptr);
}

TEST_F(ProductViewTest, APageWritesOnlyIntoTheRecordItLoaded)
{
  Open();
  TextOnePage own;
  own.setParent(m_view->GetForm());
  own.InitDialog();
  const std::string apple(m_product->GetRecord(123456)->Text(1));
  EXPECT_TRUE(own.OnSetActive());
  // The list makes another record current while the page still holds 42,
  // as when stepping hides the page on screen.
  Select(123456);
  EXPECT_TRUE(own.OnKillActive());
  EXPECT_EQ(m_product->GetRecord(123456)->Text(1), apple);
  EXPECT_EQ(m_product->GetRecord(123456)->IsModified(), 0);
  EXPECT_FALSE(m_product->IsModified());
  // Entered again, the page holds the new record and writes into it.
  EXPECT_TRUE(own.OnSetActive());
  EXPECT_TRUE(own.OnKillActive());
  EXPECT_EQ(m_product->GetRecord(123456)->Text(1), "Changed");
  own.setParent(nullptr);
}

// ---- The list page ---------------------------------------------------------------------------------

TEST_F(ProductViewTest, PriceTextsFollowTheProductType)
{
  Open();
  struct Case {
    long price;
    BYTE type;
    BYTE multiple;
    const char* text;
  };
  // Two decimals in six digits: the integer part in four characters.
  const Case cases[] = {
    {1250, 0, 1, "  12.50"},      {399, 1, 1, "   3.99 /01"},  {399, 1, 12, "   3.99 /12"},
    {-75, 2, 1, "  -0.75"},       {123456, 2, 1, "-1234.56"},  {0, 3, 1, "   0.00"},
  };
  CPLUItem* record = m_product->GetRecord(42);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    record->values.StandardPrice = c.price;
    record->values.TradingMode = c.type;
    record->values.PriceMultiple = c.multiple;
    EXPECT_EQ(plulist::FormatPrice(*record, *m_product), c.text);
    EXPECT_EQ(Cell(RowOf(42), plulist::kPriceColumn).toStdString(), c.text);
  }
  EXPECT_EQ(Cell(RowOf(kDept7Product42), plulist::kDepartmentColumn), QStringLiteral(" 7"));
  EXPECT_EQ(Cell(RowOf(kDept7Product42), plulist::kPluColumn), QStringLiteral("           42"));
  EXPECT_EQ(Cell(RowOf(123456), plulist::kDescriptionColumn), QStringLiteral("Apple pie"));
}

TEST_F(ProductViewTest, SortsByTheClickedColumnAndReversesOnASecondClick)
{
  Open();
  QHeaderView* header = m_list->ListControl()->horizontalHeader();
  struct Click {
    int column;
    std::vector<ULONGLONG> rows;
  };
  // PLU is the key at start, so its first click reverses; the department
  // column does not sort.
  const Click clicks[] = {
    {plulist::kPluColumn, {kDept7Product42, 123456, 42}},
    {plulist::kPluColumn, {42, 123456, kDept7Product42}},
    {plulist::kDescriptionColumn, {123456, 42, kDept7Product42}},
    {plulist::kDescriptionColumn, {kDept7Product42, 42, 123456}},
    {plulist::kPriceColumn, {kDept7Product42, 42, 123456}},
    {plulist::kPriceColumn, {123456, 42, kDept7Product42}},
    {plulist::kDepartmentColumn, {123456, 42, kDept7Product42}},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.column);
    header->sectionClicked(click.column);
    EXPECT_EQ(Rows(), click.rows);
  }
  // Sorting by department keeps the order as it is.
  m_list->OnColumnClick(plulist::kDepartmentColumn);
  EXPECT_EQ(Rows(), clicks[6].rows);
  EXPECT_EQ(m_list->GetSortKey(), plulist::kSortDepartment);

  // Saved in list order, the same records come back.
  m_product->SetModifiedFlag(TRUE);
  Save();
  EXPECT_TRUE(SameRecords(ReadPluFile(m_path), m_product->GetRecords()));
}

TEST_F(ProductViewTest, QuickSearchMakesTheFoundRecordCurrent)
{
  Open();
  struct Search {
    int department;
    long number;
    ULONGLONG current;
  };
  const Search searches[] = {{7, 42, kDept7Product42}, {0, 123456, 123456}, {0, 42, 42}, {3, 42, 42}};
  for (const Search& search : searches) {
    SCOPED_TRACE(search.number);
    Type(CPLUFileList::IDC_SEARCH_DEPARTMENT, search.department);
    Type(CPLUFileList::IDC_SEARCH_PLU, search.number);
    EXPECT_EQ(m_product->GetCurrentKey(), search.current);
    EXPECT_EQ(m_list->SelectedRows(), std::vector<int>{RowOf(search.current)});
  }
  EXPECT_FALSE(m_product->IsModified()) << "a search is no edit";
}

TEST_F(ProductViewTest, TheSubHeaderNamesTheRecordAfterARowClickAndAfterComingBack)
{
  Open();
  m_frame->show();
  auto Title = [this] { return m_view->CPageManager::GetHeaderText(); };
  QTableView* table = m_list->ListControl();
  // A click on a row; the search fields are for typing and keep their values.
  const QRect row = table->visualRect(m_list->Model()->index(RowOf(123456), 2));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_EQ(m_product->GetCurrentKey(), 123456u);
  EXPECT_EQ(Title(), QStringLiteral("PLU = 123456, Department = 0"));
  EXPECT_EQ(m_view->GetSubHeaderText(), QStringLiteral("Apple pie"));
  EXPECT_EQ(m_list->Edit(CPLUFileList::IDC_SEARCH_PLU)->GetLLValue(), 1);
  EXPECT_EQ(m_list->Edit(CPLUFileList::IDC_SEARCH_DEPARTMENT)->GetLLValue(), 0);

  // To the record page and back from the folder bar: the title is the
  // page's caption, the sub-header names the record as before.
  const CPageInfo* record = m_view->FindPageInfo(m_view->GetGroup(CProductFormView::kRecordPages).front());
  ASSERT_NE(record, nullptr);
  m_view->SelectPage(record->nFolder, record->nItem);
  COutlookCtrl* bar = m_view->GetBar();
  bar->EnableAnimation(false);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->Model().GetFolderRect(0).center());
  QApplication::processEvents();
  if (bar->GetSelFolder() == 0 && m_view->GetActivePage() != m_list)
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->Model().GetItemRect(0).center());
  ASSERT_EQ(m_view->GetActivePage(), m_list);
  EXPECT_EQ(Title(), QStringLiteral("List"));
  EXPECT_EQ(m_view->GetSubHeaderText(), QStringLiteral("Apple pie"));
  EXPECT_EQ(m_list->Edit(CPLUFileList::IDC_SEARCH_PLU)->GetLLValue(), 1);
}

TEST_F(ProductViewTest, ANegativeQuickPriceMakesANegativePriceRecordStatusAndAll)
{
  Open();
  Select(42);
  Type(CPLUFileList::IDC_PRICE, -150);
  const CPLUItem* record = m_product->GetRecord(42);
  EXPECT_EQ(record->values.StandardPrice, -150);
  EXPECT_EQ(record->values.TradingMode, plulist::kNegativePriceType);
  EXPECT_EQ(record->values.Status, plu::ProductTypeToStatus(plulist::kNegativePriceType));
  EXPECT_EQ(Cell(RowOf(42), plulist::kPriceColumn), QStringLiteral("  -1.50"));
  EXPECT_TRUE(record->IsModified());
  EXPECT_TRUE(m_product->IsModified());

  Save();
  const PLUBucket saved = ReadPluFile(m_path);
  ASSERT_EQ(saved.count(42), 1u);
  EXPECT_EQ(saved.at(42)->values.StandardPrice, -150);
  EXPECT_EQ(saved.at(42)->values.TradingMode, plulist::kNegativePriceType);
  EXPECT_EQ(saved.at(42)->values.Status, plu::ProductTypeToStatus(plulist::kNegativePriceType));
}

TEST_F(ProductViewTest, QuickPricesChangeTheSelectedRecordAndAWeighedOneKeepsItsPricePositive)
{
  Open();
  CPLUItem* weighed = m_product->GetRecord(123456);
  weighed->values.TradingMode = 0;
  weighed->values.Status = 0;
  Select(123456);
  // The field takes no sign for a weighed record, and the record refuses one.
  Type(CPLUFileList::IDC_PRICE, -20);
  EXPECT_EQ(weighed->values.StandardPrice, 20);
  EXPECT_EQ(weighed->values.TradingMode, 0);
  EXPECT_EQ(plulist::StorePrice(*weighed, -20), plulist::PriceChange::Refused);
  EXPECT_EQ(weighed->values.StandardPrice, 20);

  Type(CPLUFileList::IDC_PRICE, 1999);
  weighed->values.PromotionType = 1;
  Select(123456);
  Type(CPLUFileList::IDC_SECOND_PRICE, 1500);
  Type(CPLUFileList::IDC_THIRD_PRICE, 1400);
  EXPECT_EQ(weighed->values.StandardPrice, 1999);
  EXPECT_EQ(weighed->values.TradingMode, 0);
  EXPECT_EQ(weighed->values.PromotionPrice1, 1500);
  EXPECT_EQ(weighed->values.PromotionPrice2, 1400);
  EXPECT_TRUE(m_product->IsModified());

  Save();
  const PLUBucket saved = ReadPluFile(m_path);
  EXPECT_EQ(saved.at(123456)->values.StandardPrice, 1999);
  EXPECT_EQ(saved.at(123456)->values.PromotionPrice1, 1500);
  EXPECT_EQ(saved.at(123456)->values.PromotionPrice2, 1400);
}

TEST_F(ProductViewTest, NewProposesTheSmallestFreeNumberAndAddsTheRecord)
{
  // An empty editor proposes 1.
  ULONGLONG proposed = 0;
  Click(CPLUFileList::IDC_NEW, {EnterNumber(0, 1, &proposed)});
  EXPECT_EQ(proposed, 1u);
  EXPECT_EQ(Rows(), std::vector<ULONGLONG>{1});
  EXPECT_TRUE(m_list->Button(CPLUFileList::IDC_DELETE)->isEnabled());

  Open({{1, 100, "One"}, {2, 200, "Two"}, {4, 400, "Four"}});
  Click(CPLUFileList::IDC_NEW, {EnterNumber(0, 3, &proposed)});
  EXPECT_EQ(proposed, 3u);
  Click(CPLUFileList::IDC_NEW, {EnterNumber(9, 77)});
  const ULONGLONG key = plu::MakePLUNumber(9, 77);
  ASSERT_NE(m_product->GetRecord(key), nullptr);
  EXPECT_EQ(m_product->GetCurrentKey(), key);
  EXPECT_EQ(m_product->m_newRecordKey, key);
  EXPECT_EQ(m_list->SelectedRows(), std::vector<int>{RowOf(key)});
  EXPECT_EQ(m_list->CountText()->text(), QStringLiteral("Number of PLUs = 5"));
  EXPECT_TRUE(m_product->IsModified());

  // A number in use is replaced only when the user agrees.
  m_prompt.Answer(TZ_IDNO);
  Click(CPLUFileList::IDC_NEW, {EnterNumber(0, 2)});
  EXPECT_EQ(m_product->GetRecord(2)->Text(0), "Two");
  // Cancel leaves the document as it was.
  Click(CPLUFileList::IDC_NEW, {roadtest::Cancel()});
  EXPECT_EQ(Rows().size(), 5u);

  Save();
  const PLUBucket saved = ReadPluFile(m_path);
  EXPECT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved.count(3), 1u);
  EXPECT_EQ(saved.count(key), 1u);
  EXPECT_FALSE(m_product->IsModified());
}

TEST_F(ProductViewTest, CopyMakesTheSameRecordUnderAnotherNumber)
{
  Open();
  Select(123456);
  const ULONGLONG key = plu::MakePLUNumber(5, 9);
  Click(CPLUFileList::IDC_COPY, {EnterNumber(5, 9)});
  ASSERT_NE(m_product->GetRecord(key), nullptr);
  EXPECT_EQ(m_product->GetRecord(key)->Text(0), "Apple pie");
  EXPECT_EQ(m_product->GetRecord(key)->values.StandardPrice, 1250);
  EXPECT_EQ(m_product->GetCurrentKey(), key);

  // Onto its own key: the duplicate question; Cancel, its default, ends.
  const std::size_t asked = m_prompt.Calls().size();
  Click(CPLUFileList::IDC_COPY, {EnterNumber(5, 9)});
  ASSERT_EQ(m_prompt.Calls().size(), asked + 1);
  EXPECT_EQ(m_prompt.Calls().back().text, "Department 5, PLU 9 already exists.");
  m_prompt.Answer(TZ_IDOK);
  Click(CPLUFileList::IDC_COPY, {EnterNumber(5, 9)});
  EXPECT_EQ(Rows().size(), 4u) << "overwritten, still one record under the key";

  // Several records to their own department: every one is skipped.
  m_list->OnSelectAll();
  Click(CPLUFileList::IDC_COPY, {EnterNumber(0, 0)});
  EXPECT_EQ(Rows().size(), 5u) << "only the department 5 record is copied to department 0";
  EXPECT_NE(m_product->GetRecord(9), nullptr);

  Save();
  const PLUBucket saved = ReadPluFile(m_path);
  EXPECT_EQ(saved.size(), 5u);
  ASSERT_EQ(saved.count(key), 1u);
  EXPECT_EQ(saved.at(key)->Text(0), "Apple pie");
}

TEST_F(ProductViewTest, DeletingEveryRecordLeavesAnEmptyDocumentThatStillSaves)
{
  Open();
  Select(42);
  m_prompt.Answer(TZ_IDNO);
  Click(CPLUFileList::IDC_DELETE);
  EXPECT_EQ(Rows().size(), 3u) << "not without a yes";

  m_prompt.Answer(TZ_IDYES);
  Click(CPLUFileList::IDC_DELETE);
  EXPECT_EQ(Rows(), (std::vector<ULONGLONG>{123456, kDept7Product42}));
  EXPECT_EQ(m_product->GetCurrentKey(), 123456u) << "the first row is selected";

  m_list->OnSelectAll();
  Click(CPLUFileList::IDC_DELETE);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(m_product->GetCurrentKey(), 0u);
  EXPECT_EQ(m_view->GetHeaderText(), "");
  EXPECT_FALSE(m_list->Button(CPLUFileList::IDC_DELETE)->isEnabled());
  EXPECT_TRUE(m_view->OnUpdateFileSave()) << "the file on disk still holds the records";

  Save();
  EXPECT_TRUE(ReadPluFile(m_path).empty());
  EXPECT_FALSE(m_product->IsModified());
}

TEST_F(ProductViewTest, ProposalsSkipTheNumbersInUse)
{
  struct Case {
    std::vector<ULONGLONG> numbers;
    ULONGLONG proposed;
  };
  const Case cases[] = {
    {{}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{plu::MakePLUNumber(3, 1)}, 1}, {{2, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    m_product->DeleteAllPLUs();
    for (ULONGLONG number : c.numbers)
      m_product->AddRecord(std::make_unique<CPLUItem>(plu::kEditorGeneration, number));
    EXPECT_EQ(plulist::ProposeNumber(*m_product), c.proposed);
  }
}

TEST_F(ProductViewTest, TheListReadsWellOnScreen)
{
  Open();
  m_product->GetRecord(42)->values.TradingMode = plulist::kNegativePriceType;
  Select(123456);
  m_frame->resize(1100, 650);
  m_frame->show();
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "plulist.png"));
}

} // namespace
