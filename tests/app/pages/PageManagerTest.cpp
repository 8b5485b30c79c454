// The page manager's contract with its pages: a page is made when first
// shown, a page that refuses to be left or entered keeps the selection, the
// editors' passes over all pages skip pages that were never entered or never
// made, a page taken out of the bar comes back where it was, and messages
// reach only pages that have windows.
#include "app/pages/ManagedPropertyPage.h"
#include "app/pages/PageContract.h"
#include "app/pages/PageManager.h"
#include "app/pages/PageSpinCtrl.h"
#include "platform/messages/AppMessages.h"
#include "controls/widgets/OutlookCtrl.h"
#include "platform/messages/AppMessage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace {

// What every test page was asked, by caption.
struct PageLog {
  int created = 0;
  int setActive = 0;
  int killActive = 0;
  int wizardNext = 0;
  int updateData = 0;
  int commsChanged = 0;
};
std::map<std::string, PageLog>& Log()
{
  static std::map<std::string, PageLog> log;
  return log;
}

// A property page whose answers the test sets.
class TestPage : public CManagedPropertyPage {
public:
  TestPage() { m_edit = new QLineEdit(this); }
  BOOL OnSetActive() override
  {
    ++Log()[Name()].setActive;
    return refuseEnter ? FALSE : TRUE;
  }
  BOOL OnKillActive() override
  {
    ++Log()[Name()].killActive;
    return refuseLeave ? FALSE : TRUE;
  }
  LRESULT OnWizardNext() override
  {
    ++Log()[Name()].wizardNext;
    return 0;
  }
  BOOL UpdatePageData(BOOL) override
  {
    ++Log()[Name()].updateData;
    return TRUE;
  }
  void OnPageCreated() override { ++Log()[Name()].created; }
  bool event(QEvent* event) override
  {
    if (auto* msg = AsAppMessage(event); msg && msg->Message() == WM_COMMS_CHANGED) {
      ++Log()[Name()].commsChanged;
      return true;
    }
    if (auto* msg = AsAppMessage(event); msg && msg->Message() == kWmCommand) {
      commands.push_back(static_cast<UINT>(msg->WParam()));
      msg->SetResult(msg->WParam() == CPageManager::IDC_SAVE_TO ? 1 : 0);
      return true;
    }
    return CManagedPropertyPage::event(event);
  }
  std::string Name() const { return accessibleName().toStdString(); }

  static constexpr UINT kWmCommand = 0x0111;
  bool refuseEnter = false;
  bool refuseLeave = false;
  std::vector<UINT> commands;
  QLineEdit* m_edit;
  TZ_DECLARE_DYNCREATE(TestPage)
};
TZ_IMPLEMENT_DYNCREATE(TestPage, CManagedPropertyPage)

// A page that is a view with the contract.
class TestViewPage : public QWidget, public CObject, public CPageContract {
public:
  bool IsViewPage() const override { return true; }
  void OnPageCreated() override { ++Log()["view"].created; }
  TZ_DECLARE_DYNCREATE(TestViewPage)
};
TZ_IMPLEMENT_DYNCREATE(TestViewPage, CObject)

class CountingManager : public CPageManager {
public:
  void OnEscape() override { ++escapes; }
  int escapes = 0;
};

class PageManagerTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Log().clear();
    manager = new CountingManager;
    manager->resize(800, 600);
    manager->OnInitialUpdate();
    manager->AddFolder("Records", 0);
    manager->AddFolder("Empty", 1);
    for (const char* name : {"list", "record", "dates"})
      pages[name] = Add(name, 0);
    manager->show();
  }
  void TearDown() override { delete manager; }

  TestPage* Add(const char* name, int folder)
  {
    CObject* object = manager->AddPage(TZ_RUNTIME_CLASS(TestPage), name, 100 + static_cast<UINT>(pages.size()), folder, 0);
    auto* page = dynamic_cast<TestPage*>(object);
    EXPECT_NE(page, nullptr);
    page->setAccessibleName(QString::fromLatin1(name));
    return page;
  }
  COutlookCtrl* Bar() const { return manager->GetBar(); }

  CountingManager* manager = nullptr;
  std::map<std::string, TestPage*> pages;
};

TEST_F(PageManagerTest, SelectingShowsThePageAndMakesItsWindowOnlyThen)
{
  EXPECT_EQ(manager->GetTotalItemCount(), 3);
  // An empty folder, or an item it does not have, changes nothing.
  EXPECT_EQ(manager->SelectPage(1, 0), 0);
  EXPECT_EQ(manager->SelectPage(0, 7), 0);
  EXPECT_EQ(manager->GetActivePage(), nullptr);
  EXPECT_TRUE(Log().empty());

  ASSERT_EQ(manager->SelectPage(0, 1), 1);
  EXPECT_EQ(manager->GetActivePage(), pages["record"]);
  EXPECT_EQ(manager->GetHeaderText(), QStringLiteral("record"));
  EXPECT_EQ(Log()["record"].created, 1);
  EXPECT_EQ(Log()["record"].setActive, 1);
  EXPECT_EQ(pages["record"]->objectName(), QStringLiteral("IDC_101"));
  EXPECT_EQ(pages["record"]->geometry(), manager->GetPageRect());
  EXPECT_EQ(Log().count("list"), 0U);

  // The bar moves on: the old page is asked, hidden, and the new one shown.
  ASSERT_TRUE(Bar()->SelectItem(2));
  EXPECT_EQ(Log()["record"].killActive, 1);
  EXPECT_TRUE(pages["record"]->isHidden());
  EXPECT_EQ(manager->GetActivePage(), pages["dates"]);
  EXPECT_EQ(manager->GetHeaderText(), QStringLiteral("dates"));
}

TEST_F(PageManagerTest, APageThatRefusesKeepsTheSelectionAndStopsTheSave)
{
  ASSERT_EQ(manager->SelectPage(0, 0), 1);
  pages["list"]->refuseLeave = true;
  EXPECT_FALSE(Bar()->SelectItem(1));
  EXPECT_EQ(Bar()->GetSelItem(), 0);
  EXPECT_EQ(manager->GetActivePage(), pages["list"]);
  EXPECT_TRUE(pages["record"]->isHidden());
  EXPECT_EQ(Log()["record"].setActive, 0);
  // The editor's save asks the same page and is stopped.
  EXPECT_FALSE(manager->UpdatePagesData(TRUE, TRUE));
  EXPECT_TRUE(manager->UpdatePagesData(TRUE, FALSE));

  // A page that refuses to be entered keeps the user where he was.
  pages["list"]->refuseLeave = false;
  pages["record"]->refuseEnter = true;
  EXPECT_FALSE(Bar()->SelectItem(1));
  EXPECT_EQ(manager->GetActivePage(), pages["list"]);
  pages["record"]->refuseEnter = false;
  EXPECT_TRUE(Bar()->SelectItem(1));
  EXPECT_EQ(manager->GetActivePage(), pages["record"]);
}

TEST_F(PageManagerTest, PassesOverAllPagesSkipPagesNeverEnteredOrNeverMade)
{
  ASSERT_EQ(manager->SelectPage(0, 0), 1);
  pages["record"]->refuseEnter = true;
  EXPECT_FALSE(Bar()->SelectItem(1)); // made, but never entered
  ASSERT_EQ(manager->SelectPage(0, 0), 1);

  ASSERT_TRUE(manager->UpdatePagesData(TRUE, FALSE));
  EXPECT_EQ(Log()["list"].updateData, 1);
  EXPECT_EQ(Log()["record"].updateData, 0);
  EXPECT_EQ(Log()["dates"].updateData, 0);

  manager->UpdatePageLimits();
  EXPECT_EQ(Log()["list"].wizardNext, 1);
  EXPECT_EQ(Log()["record"].wizardNext, 1);
  EXPECT_EQ(Log()["dates"].wizardNext, 0);

  SendAppMessage(manager, WM_COMMS_CHANGED, 1, 0);
  EXPECT_EQ(Log()["list"].commsChanged, 1);
  EXPECT_EQ(Log()["record"].commsChanged, 1);
  EXPECT_EQ(Log()["dates"].commsChanged, 0);
}

TEST_F(PageManagerTest, APageTakenOutOfTheBarComesBackWhereItWasAdded)
{
  ASSERT_EQ(manager->SelectPage(0, 1), 1);
  manager->ShowPageInBar(pages["record"], FALSE);
  EXPECT_EQ(Bar()->GetItemCount(0), 2);
  EXPECT_EQ(Bar()->GetItemText(0, 1), "dates");
  EXPECT_TRUE(pages["record"]->isHidden());
  EXPECT_EQ(manager->GetPageItem(pages["record"]), nullptr);
  // Hiding twice, or showing a page that is in the bar, changes nothing.
  manager->ShowPageInBar(pages["record"], FALSE);
  manager->ShowPageInBar(pages["dates"], TRUE);
  EXPECT_EQ(Bar()->GetItemCount(0), 2);

  manager->ShowPageInBar(pages["record"], TRUE);
  ASSERT_EQ(Bar()->GetItemCount(0), 3);
  EXPECT_EQ(Bar()->GetItemText(0, 1), "record");
  EXPECT_NE(manager->GetPageItem(pages["record"]), nullptr);
  ASSERT_EQ(manager->SelectPage(0, 2), 1);
  ASSERT_EQ(manager->SelectPage(0, 1), 1);
  EXPECT_EQ(manager->GetActivePage(), pages["record"]);
}

TEST_F(PageManagerTest, TheCurrentPageIsEnteredLeftAndRevertedOnRequest)
{
  // Without a selection there is nothing to ask.
  EXPECT_TRUE(manager->ActivateCurrentPage(FALSE));
  ASSERT_EQ(manager->SelectPage(0, 0), 1);
  ASSERT_EQ(manager->SelectPage(0, 2), 1);
  pages["dates"]->refuseLeave = true;
  EXPECT_FALSE(manager->ActivateCurrentPage(FALSE));
  EXPECT_TRUE(manager->ActivateCurrentPage(TRUE));
  EXPECT_EQ(Log()["dates"].setActive, 2);

  EXPECT_TRUE(manager->RevertPageSelection(pages["dates"]));
  EXPECT_EQ(manager->GetActivePage(), pages["list"]);
  EXPECT_EQ(Bar()->GetSelItem(), 0);
  EXPECT_TRUE(pages["dates"]->isHidden());

  // The tab's activation reaches the page on show.
  SendAppMessage(manager, CPageManager::WM_MDIACTIVATE_MSG, 1, 0);
  EXPECT_EQ(Log()["list"].setActive, 2);
}

TEST_F(PageManagerTest, EscapeFromAnyControlReachesTheViewOnce)
{
  ASSERT_EQ(manager->SelectPage(0, 0), 1);
  QTest::keyClick(pages["list"]->m_edit, Qt::Key_Escape);
  EXPECT_EQ(manager->escapes, 1);
  QTest::keyClick(manager->GetSaveToButton(), Qt::Key_Escape);
  EXPECT_EQ(manager->escapes, 2);
  QTest::keyClick(pages["list"]->m_edit, Qt::Key_A);
  EXPECT_EQ(manager->escapes, 2);
}

TEST_F(PageManagerTest, CommandsGoToThePageOnShowFirst)
{
  // No page: a control's notice ends here, a menu command is the view's.
  EXPECT_TRUE(manager->OnCommand(CPageManager::IDC_SAVE_TO, manager->GetSaveToButton()));
  EXPECT_FALSE(manager->OnCommand(33037, nullptr));
  ASSERT_EQ(manager->SelectPage(0, 0), 1);
  QTest::mouseClick(manager->GetSaveToButton(), Qt::LeftButton);
  EXPECT_EQ(pages["list"]->commands, std::vector<UINT>{CPageManager::IDC_SAVE_TO});
  EXPECT_TRUE(manager->OnCommand(CPageManager::IDC_SAVE_TO, manager->GetSaveToButton()));
  // The page leaves it to the view.
  EXPECT_FALSE(manager->OnCommand(CPageManager::IDC_LOAD_FROM, manager->GetLoadFromButton()));
  EXPECT_TRUE(pages["record"]->commands.empty());
}

TEST(PageManager, SharedControlsAndPagesOfEveryKind)
{
  auto* manager = new CPageManager;
  manager->OnInitialUpdate();
  EXPECT_EQ(manager->GetSaveToButton()->text(), QStringLiteral("Save To"));
  EXPECT_EQ(manager->GetLoadFromButton()->text(), QStringLiteral("Load From"));
  manager->EnableControls(CPageManager::kSpinControl | CPageManager::kLoadFromButton, FALSE);
  EXPECT_FALSE(manager->GetSpin()->isEnabled());
  EXPECT_TRUE(manager->GetSaveToButton()->isEnabled());
  EXPECT_FALSE(manager->GetLoadFromButton()->isEnabled());
  manager->SetSubHeaderText(QStringLiteral("PLU 12"));
  EXPECT_EQ(manager->GetSubHeaderText(), QStringLiteral("PLU 12"));

  manager->AddFolder("All", 0);
  QPointer<QWidget> view = dynamic_cast<QWidget*>(manager->AddPage(TZ_RUNTIME_CLASS(TestViewPage), "view", 7, 0, 0));
  QPointer<QWidget> unseen = dynamic_cast<QWidget*>(manager->AddPage(TZ_RUNTIME_CLASS(TestPage), "unseen", 8, 0, 0));
  // A class that makes no window is refused.
  EXPECT_EQ(manager->AddPage(TZ_RUNTIME_CLASS(CObject), "none", 9, 0, 0), nullptr);
  ASSERT_TRUE(view && unseen);
  EXPECT_TRUE(manager->FindPageInfo(dynamic_cast<CObject*>(view.data()))->bIsView);
  EXPECT_FALSE(manager->FindPageInfo(dynamic_cast<CObject*>(unseen.data()))->bIsView);
  ASSERT_EQ(manager->SelectPage(0, 0), 1);
  EXPECT_EQ(Log()["view"].created, 1);
  EXPECT_EQ(view->parentWidget(), manager->GetForm());

  // Every page goes with the view, whether it got a window or not.
  delete manager;
  EXPECT_TRUE(view.isNull());
  EXPECT_TRUE(unseen.isNull());
}

} // namespace
