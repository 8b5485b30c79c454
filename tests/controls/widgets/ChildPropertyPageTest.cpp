// Property sheets and pages, and the page that carries a sheet of its own:
// when pages are initialised and activated, a page refusing to be left, the
// sheet's buttons, who owns the pages, and where the embedded sheet sits.
#include "controls/exchange/DataExchange2.h"
#include "controls/widgets/ChildPropertyPage.h"
#include "platform/ddx/DataExchange.h"
#include "platform/exceptions/InvalidArgException.h"
#include "platform/pages/PropertySheet.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A page with one number field (0 to 99) that writes down what it is asked.
class FieldPage : public CPropertyPage {
public:
  // The edit gets its object name from the field number, and DoDataExchange looks it up by that
  // same number. Caption and log prefix share one name, so a tab's text matches its log lines. The
  // log is held by reference and has to outlive the page.
  FieldPage(Log& log, std::string name, int fieldId = 500) : m_log(log), m_name(std::move(name)), m_fieldId(fieldId)
  {
    SetCaption(QString::fromStdString(m_name));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(DialogControlName(fieldId));
  }

  // One function serves both directions. On the way back from the screen the number is stored
  // first, because the range check looks at m_value and not at the edit.
  void DoDataExchange(CDataExchange* pDX) override
  {
    DDX_Text2(pDX, m_fieldId, m_value);
    DDV_MinMaxUInt2(pDX, m_value, 0, 99);
  }
  // The note comes before the base call, which is the one that loads the field; a page that
  // skipped it would come up with an empty edit.
  BOOL OnInitDialog() override
  {
    Note("init");
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override
  {
    Note("active");
    return TRUE;
  }
  // The base call reads the fields and returns FALSE if one is wrong. The note is written first,
  // so a refused attempt to leave still shows as "kill" in the log.
  BOOL OnKillActive() override
  {
    Note("kill");
    return CPropertyPage::OnKillActive();
  }
  void OnOK() override { Note("ok"); }
  void OnCancel() override { Note("cancel"); }
  // The answer carries the field number, so a test can tell which page replied: 540 for field 500,
  // 541 for field 501.
  LRESULT OnQuerySiblings(WPARAM wParam, LPARAM) override { return wParam == m_answers ? 40 + m_fieldId : 0; }

  void Note(const char* what) { m_log.push_back(m_name + " " + what); }

  UINT m_value = 5;
  WPARAM m_answers = 0;
  QLineEdit* m_edit;

private:
  Log& m_log;
  std::string m_name;
  int m_fieldId;
};

// The order of the members matters. They are destroyed from the bottom up, so the sheet goes
// first, while its pages are alive, and the log goes after the pages that refer to it. The pages
// are plain members, so the sheet must not delete them.
class PropertySheet : public ::testing::Test {
protected:
  tztest::RecordingPrompt m_prompt;
  Log m_log;
  FieldPage m_first{m_log, "first"};
  FieldPage m_second{m_log, "second"};
  FieldPage m_third{m_log, "third"};
  CPropertySheet m_sheet;

  void AddAll()
  {
    m_sheet.AddPage(&m_first);
    m_sheet.AddPage(&m_second);
    m_sheet.AddPage(&m_third);
  }
};

TEST_F(PropertySheet, PagesAreInitialisedWhenFirstActiveOnACreatedSheet)
{
  AddAll();
  EXPECT_TRUE(m_log.empty()) << "nothing before the sheet is created";
  EXPECT_EQ(m_sheet.GetPageCount(), 3);
  EXPECT_EQ(m_sheet.GetTabControl()->tabText(1), QStringLiteral("second"));
  m_sheet.Create();
  EXPECT_EQ(m_log, (Log{"first init", "first active"}));
  EXPECT_EQ(m_first.m_edit->text(), QStringLiteral("5")) << "initialising loads the fields";

  m_log.clear();
  // Jumps over the second page, then comes back by pointer instead of by index. The log below
  // shows no second "first init", as a page is initialised once, and the second page is untouched
  // because it was passed over.
  EXPECT_TRUE(m_sheet.SetActivePage(2));
  EXPECT_TRUE(m_sheet.SetActivePage(&m_first));
  EXPECT_EQ(m_log, (Log{"first kill", "third init", "third active", "third kill", "first active"}));
  EXPECT_EQ(m_sheet.GetActivePage(), &m_first);
  EXPECT_FALSE(m_second.IsInitialized());
  // Three pages have indexes 0 to 2. Activating or asking for a page outside that range is
  // answered with FALSE or null, while RemovePage throws for it.
  EXPECT_FALSE(m_sheet.SetActivePage(3));
  EXPECT_EQ(m_sheet.GetPage(3), nullptr);
  EXPECT_EQ(m_sheet.GetPage(-1), nullptr);
}

TEST_F(PropertySheet, APageWithAWrongFieldStaysInFront)
{
  AddAll();
  m_sheet.Create();
  // One above the allowed 99, so the exchange run on leaving the page fails.
  m_first.m_edit->setText(QStringLiteral("100"));
  EXPECT_FALSE(m_sheet.SetActivePage(1));
  EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
  QTest::mouseClick(m_sheet.GetTabControl()->tabBar(), Qt::LeftButton, {},
                    m_sheet.GetTabControl()->tabBar()->tabRect(2).center());
  EXPECT_EQ(m_sheet.GetActiveIndex(), 0) << "a click on a tab is refused the same way";
  // Two attempts to leave, by call and by click, give one message each.
  EXPECT_EQ(m_prompt.Calls().size(), 2u);
  EXPECT_FALSE(m_second.IsInitialized());

  // With a value in range the same step succeeds, and leaving the page is what stores 42 in
  // m_value.
  m_first.m_edit->setText(QStringLiteral("42"));
  EXPECT_TRUE(m_sheet.SetActivePage(1));
  EXPECT_EQ(m_first.m_value, 42u);
}

TEST_F(PropertySheet, ButtonsRunTheHandlersOfInitialisedPages)
{
  AddAll();
  m_sheet.Create();
  m_sheet.SetActivePage(1);
  m_second.m_edit->setText(QStringLiteral("abc"));
  m_log.clear();
  // OK first asks the active page whether it may be left. "abc" is no number, so the first page,
  // though initialised, gets no "ok" either.
  EXPECT_FALSE(m_sheet.PressButton(PSBTN_OK));
  EXPECT_EQ(m_log, (Log{"second kill"})) << "no OK while the active page is wrong";

  m_second.m_edit->setText(QStringLiteral("77"));
  m_log.clear();
  EXPECT_TRUE(m_sheet.PressButton(PSBTN_OK));
  // After the active page agrees, OK goes to the initialised pages in page order. The third page
  // was not shown, so it is missing here.
  EXPECT_EQ(m_log, (Log{"second kill", "first ok", "second ok"}));
  EXPECT_EQ(m_second.m_value, 77u);

  m_log.clear();
  // Cancel asks no page for permission: there is no "kill" in the log.
  EXPECT_TRUE(m_sheet.PressButton(PSBTN_CANCEL));
  EXPECT_EQ(m_log, (Log{"first cancel", "second cancel"}));
  EXPECT_FALSE(m_sheet.PressButton(4));

  m_third.m_answers = 9;
  EXPECT_EQ(m_sheet.QuerySiblings(9, 0), 0) << "the third page was never initialised";
  m_second.m_answers = 9;
  EXPECT_EQ(m_sheet.QuerySiblings(9, 0), 540);
}

TEST_F(PropertySheet, PagesBelongToTheirOwner)
{
  AddAll();
  m_sheet.Create();
  m_sheet.SetActivePage(1);
  {
    // The inner block ends the page's life while the sheet still lists it, so the count must fall
    // from 4 to 3 without a call to RemovePage.
    auto extra = std::make_unique<FieldPage>(m_log, "extra");
    m_sheet.AddPage(extra.get());
    EXPECT_EQ(m_sheet.GetPageCount(), 4);
  }
  EXPECT_EQ(m_sheet.GetPageCount(), 3) << "a page destroyed leaves the sheet";

  m_log.clear();
  m_sheet.RemovePage(1); // the active page
  EXPECT_EQ(m_second.parentWidget(), nullptr);
  EXPECT_EQ(m_sheet.GetPageIndex(&m_second), -1);
  // Either neighbour may move to the front, so the test does not fix which one. It does require
  // that the active page and the active index agree and that the page was told, as the last log
  // entry shows.
  EXPECT_EQ(m_sheet.GetActivePage(), m_sheet.GetPage(m_sheet.GetActiveIndex()));
  EXPECT_EQ(m_log.back(), m_sheet.GetActivePage() == &m_first ? "first active" : "third active");
  // Two pages are left, so index 2 is now just past the end.
  EXPECT_THROW(m_sheet.RemovePage(2), CInvalidArgException);
  EXPECT_THROW(m_sheet.RemovePage(-1), CInvalidArgException);

  auto sheet = std::make_unique<CPropertySheet>();
  sheet->AddPage(&m_first);
  EXPECT_EQ(m_sheet.GetPageIndex(&m_first), -1) << "a page is on one sheet at a time";
  // Qt deletes the children of a dying widget. The page is a member of the fixture, so the sheet
  // has to let go of it before that happens.
  sheet.reset();
  EXPECT_EQ(m_first.parentWidget(), nullptr) << "the sheet gives its pages back when it dies";
}

// A page whose embedded sheet takes the place of control 100.
class ChildPage : public CChildPropertyPage {
public:
  // The last argument is the number of the control to replace, and 0 stands for none. The
  // placeholder becomes a child of the page, which then owns it, so the tests can pass a bare new
  // QFrame.
  ChildPage(UINT startPage, QWidget* placeholder) : CChildPropertyPage(0, 0, startPage, placeholder ? 100 : 0)
  {
    resize(400, 300);
    if (placeholder) {
      placeholder->setParent(this);
      placeholder->setObjectName(DialogControlName(100));
      placeholder->setGeometry(10, 20, 200, 100);
    }
  }
};

class ChildPropertyPage : public ::testing::Test {
protected:
  tztest::RecordingPrompt m_prompt;
  Log m_log;
  FieldPage m_first{m_log, "first", 501};
  FieldPage m_second{m_log, "second", 502};
};

TEST_F(ChildPropertyPage, SheetTakesThePlaceholdersPlaceInsideItsFrame)
{
  // The sheet keeps 12 pixels from the placeholder's edges: 10 + 12 = 22, 20 + 12 = 32, 200 - 24 =
  // 176 and 100 - 24 = 76. A group box has its title on top, so 24 are left there: 20 + 24 = 44
  // and 100 - 24 - 12 = 64. With no placeholder the sheet takes the whole 400 x 300 page.
  const struct {
    const char* name;
    QWidget* placeholder;
    QRect sheet;
  } cases[] = {
      {"frame", new QFrame, QRect(22, 32, 176, 76)},
      {"group box", new QGroupBox(QStringLiteral("Texts")), QRect(22, 44, 176, 64)},
      {"no placeholder", nullptr, QRect(0, 0, 400, 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildPage page(0, c.placeholder);
    // The same page object is used in each round. It is free again because the former ChildPage
    // died at the end of its round.
    page.AddPage(&m_first);
    page.show();
    page.InitDialog();
    EXPECT_FALSE(page.GetSheet()->isHidden());
    EXPECT_EQ(page.GetSheet()->geometry(), c.sheet);
    EXPECT_EQ(page.GetSheet()->GetTabControl()->geometry(), QRect(QPoint(0, 0), c.sheet.size()));
  }
}

TEST_F(ChildPropertyPage, SheetFillsTheParentsControlOrThePage)
{
  QWidget parent;
  auto* frame = new QFrame(&parent);
  frame->setObjectName(DialogControlName(7));
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(2);
  frame->setGeometry(5, 5, 300, 200);
  // Owned by the parent window, which is destroyed at the end of the test, before the fixture's
  // m_first.
  auto* page = new CChildPropertyPage;
  page->setParent(&parent);
  page->resize(250, 150);
  page->AddPage(&m_first);
  page->SizeToParentControl(7);
  page->InitDialog();
  // The line width of 2 comes off each side of the frame: 300 - 4 = 296 and 200 - 4 = 196. The
  // page's own 250 x 150 plays no part.
  EXPECT_EQ(page->GetSheet()->geometry(), QRect(2, 2, 296, 196));

  CChildPropertyPage alone;
  alone.resize(250, 150);
  alone.AddPage(&m_second);
  alone.SizeToParentControl(7); // no parent window, so no such control
  // Qt delivers a resize at once to a visible widget but holds it back for a hidden one, so the
  // page is shown before its size is changed below.
  alone.show();
  alone.InitDialog();
  EXPECT_EQ(alone.GetSheet()->geometry(), QRect(0, 0, 250, 150));
  alone.resize(320, 180);
  EXPECT_EQ(alone.GetSheet()->geometry(), QRect(0, 0, 320, 180)) << "and keeps filling it";
}

TEST_F(ChildPropertyPage, StartsOnTheStartPage)
{
  // Start page 1 is the second of two pages; 5 is out of range and falls back to the first.
  for (const UINT start : {1u, 5u}) {
    m_log.clear();
    ChildPage page(start, new QFrame);
    page.AddPage(&m_first);
    page.AddPage(&m_second);
    page.InitDialog();
    EXPECT_EQ(page.GetActivePage(), start == 1 ? &m_second : &m_first) << start;
    // The two entries are "init" and "active" of one page.
    EXPECT_EQ(m_log.size(), 2u) << "only the page in front is initialised";
  }
}

TEST_F(ChildPropertyPage, ExchangeAndButtonsReachTheActiveChild)
{
  CPropertySheet outer;
  ChildPage page(0, new QFrame);
  page.AddPage(&m_first);
  page.AddPage(&m_second);
  outer.AddPage(&page);
  // Creating the outer sheet initialises its active page, and that in turn sets up the embedded
  // sheet and brings m_first to the front.
  outer.Create();
  ASSERT_EQ(page.GetActivePage(), &m_first);

  m_first.m_edit->setText(QStringLiteral("123"));
  EXPECT_FALSE(page.UpdateData(TRUE));
  EXPECT_EQ(m_prompt.Calls().size(), 1u) << "the child tells the user once";
  m_log.clear();
  EXPECT_FALSE(outer.PressButton(PSBTN_OK)) << "the outer page cannot be left either";
  EXPECT_EQ(m_prompt.Calls().size(), 2u);
  // Not even "first kill" is logged: the outer page's own exchange fails before the embedded sheet
  // is asked to do anything.
  EXPECT_TRUE(m_log.empty()) << "no OK reaches the child";

  m_first.m_edit->setText(QStringLiteral("12"));
  EXPECT_TRUE(page.UpdateData(TRUE));
  EXPECT_EQ(m_first.m_value, 12u);
  m_log.clear();
  EXPECT_TRUE(outer.PressButton(PSBTN_OK));
  // The embedded sheet goes through its own OK sequence, so the child is asked to leave before it
  // gets its "ok". The second child was not initialised and hears nothing.
  EXPECT_EQ(m_log, (Log{"first kill", "first ok"})) << "OK pressed on the embedded sheet";
  m_log.clear();
  EXPECT_TRUE(outer.PressButton(PSBTN_CANCEL));
  EXPECT_EQ(m_log, (Log{"first cancel"}));

  m_first.m_answers = 3;
  EXPECT_EQ(outer.QuerySiblings(3, 0), 541) << "a sibling query goes on to the active child";
}

TEST_F(ChildPropertyPage, PagesAreListedAndPutOnTheSheetByIndex)
{
  ChildPage page(0, new QFrame);
  page.AddPage(&m_first);
  page.AddPage(&m_second);
  // A null page is ignored and takes no place in the list.
  page.AddPage(nullptr);
  EXPECT_EQ(page.GetPageCount(), 2);
  EXPECT_EQ(page.GetPage(1), &m_second);
  EXPECT_EQ(page.GetPage(2), nullptr);
  page.InitDialog();
  EXPECT_EQ(page.GetSheet()->GetPageCount(), 2);

  // Takes the page off the sheet but keeps it in the page's own list, so that it can be put back
  // by its list index.
  page.RemovePage(0);
  EXPECT_EQ(page.GetSheet()->GetPageCount(), 1);
  EXPECT_EQ(page.GetActivePage(), &m_second);
  // The literal 0 picks the overload that takes an index, not the one that takes a pointer. The
  // page returns at the end of the sheet, so list index 0 is now sheet index 1.
  page.AddPage(0);
  EXPECT_EQ(page.GetSheet()->GetPageIndex(&m_first), 1);
  EXPECT_TRUE(page.SetActivePage(&m_first));
  page.RemoveAll();
  EXPECT_EQ(page.GetSheet()->GetPageCount(), 0);
  EXPECT_EQ(page.GetPageCount(), 2) << "the list stays";
  EXPECT_EQ(page.GetActivePage(), nullptr);
  // Indexes here count in the list, which holds two pages even while the sheet is empty, so 2 is
  // the first wrong one.
  EXPECT_THROW(page.AddPage(2), CInvalidArgException);
  EXPECT_THROW(page.RemovePage(-1), CInvalidArgException);
}

TEST_F(ChildPropertyPage, WithoutPagesItIsAPlainPage)
{
  CPropertySheet outer;
  ChildPage page(0, new QFrame);
  outer.AddPage(&page);
  outer.Create();
  // An empty sheet stays out of sight, and with no active child the exchange and OK succeed and a
  // query yields 0.
  EXPECT_TRUE(page.GetSheet()->isHidden());
  EXPECT_EQ(page.GetActivePage(), nullptr);
  EXPECT_TRUE(page.UpdateData(TRUE));
  EXPECT_TRUE(outer.PressButton(PSBTN_OK));
  EXPECT_EQ(page.OnQuerySiblings(1, 2), 0);
}

TEST(ChildPropertyPageClass, IsCreatedByName)
{
  const std::unique_ptr<CObject> object = CRuntimeClass::CreateObject("CChildPropertyPage");
  ASSERT_NE(object, nullptr);
  // Checks the library's own class chain; the cast below checks the C++ type of the same object.
  EXPECT_TRUE(object->IsKindOf(TZ_RUNTIME_CLASS(CPropertyPage)));
  EXPECT_NE(dynamic_cast<CChildPropertyPage*>(object.get()), nullptr);
}

} // namespace
