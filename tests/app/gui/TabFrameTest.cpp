// The tabbed frame, its child frames and templates: a template makes its one
// document, its frame becomes the next tab and its views get their first
// update; a frame that fails its creation leaves no tab behind.
#include "app/gui/ChildTabWnd.h"
#include "controls/docview/Document.h"
#include "app/gui/MDITabFrame.h"
#include "app/gui/MultiTabDocTemplate.h"
#include "controls/docview/View.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>

#include <memory>

namespace {

class CTestDoc : public CDocument {
  TZ_DECLARE_DYNCREATE(CTestDoc)
public:
  BOOL OnNewDocument() override
  {
    SetTitle("Test data");
    return CDocument::OnNewDocument();
  }
};
TZ_IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public QLabel, public CObject, public CView {
  TZ_DECLARE_DYNCREATE(CTestView)
public:
  void OnInitialUpdate() override { ++initialUpdates; }
  int initialUpdates = 0;
};
TZ_IMPLEMENT_DYNCREATE(CTestView, CObject)

class CTestFrame : public CChildTabWnd {
  TZ_DECLARE_DYNCREATE(CTestFrame)
};
TZ_IMPLEMENT_DYNCREATE(CTestFrame, CChildTabWnd)

// A frame whose creation fails, as a frame that cannot make its tool bar.
class CFailingFrame : public CChildTabWnd {
  TZ_DECLARE_DYNCREATE(CFailingFrame)
protected:
  int OnCreate(CCreateContext*) override { return -1; }
};
TZ_IMPLEMENT_DYNCREATE(CFailingFrame, CChildTabWnd)

// A tab frame that records which menu the active tab asked for.
class CRecordingTabFrame : public CMDITabFrame {
public:
  void UpdateFrameMenu(UINT templateId) override { menus.push_back(templateId); }
  std::vector<UINT> menus;
};

} // namespace

TEST(TabFrameTest, TemplatesBecomeTabsInRegistrationOrderWithTheirDocumentsAndViews)
{
  CRecordingTabFrame frame;
  ASSERT_TRUE(frame.InitTabs(true));
  std::vector<std::unique_ptr<CMultiTabDocTemplate>> templates;
  for (UINT id : {1u, 3u, 2u})
    templates.push_back(std::make_unique<CMultiTabDocTemplate>(id, TZ_RUNTIME_CLASS(CTestDoc),
                                                               TZ_RUNTIME_CLASS(CTestFrame),
                                                               TZ_RUNTIME_CLASS(CTestView)));
  for (auto& docTemplate : templates) {
    EXPECT_EQ(docTemplate->GetDocument(), nullptr);
    ASSERT_TRUE(docTemplate->PreCreateDoc(true));
    CDocument* first = docTemplate->GetDocument();
    ASSERT_TRUE(docTemplate->PreCreateDoc(true));
    EXPECT_EQ(docTemplate->GetDocument(), first) << "one document per template";
  }
  for (auto& docTemplate : templates)
    ASSERT_TRUE(docTemplate->InitialUpdateFrame(&frame));

  ASSERT_EQ(frame.GetTabCount(), 3);
  for (int tab = 0; tab < 3; ++tab) {
    CChildTabWnd* child = frame.GetTabFrame(tab);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child, templates[size_t(tab)]->GetFrame());
    EXPECT_EQ(child->GetTemplateID(), templates[size_t(tab)]->GetResourceID());
    EXPECT_EQ(frame.GetTabWidget()->tabText(tab), QStringLiteral("Test data"));
    const auto views = templates[size_t(tab)]->GetDocument()->GetViews();
    ASSERT_EQ(views.size(), 1u);
    auto* view = dynamic_cast<CTestView*>(views[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), templates[size_t(tab)]->GetDocument());
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(child->GetActiveView(), view);
  }

  frame.menus.clear();
  EXPECT_TRUE(frame.SelectTab(1));
  EXPECT_EQ(frame.GetActiveTab(), 1);
  EXPECT_EQ(frame.menus, std::vector<UINT>{3}) << "the active tab's template picks the menu";
  EXPECT_FALSE(frame.SelectTab(3));
  EXPECT_FALSE(frame.SelectTab(-1));
  EXPECT_EQ(frame.GetActiveTab(), 1);

  // A second update makes no second frame.
  EXPECT_TRUE(templates[0]->InitialUpdateFrame(&frame));
  EXPECT_EQ(frame.GetTabCount(), 3);
  // Templates may go before the frame: their frames leave the tabs with them.
  templates.clear();
  EXPECT_EQ(frame.GetTabCount(), 0);
}

TEST(TabFrameTest, AFrameThatFailsItsCreationOrATemplateWithoutDocumentMakesNoTab)
{
  CMDITabFrame frame;
  ASSERT_TRUE(frame.InitTabs(true));
  CMultiTabDocTemplate failing(1, TZ_RUNTIME_CLASS(CTestDoc), TZ_RUNTIME_CLASS(CFailingFrame),
                               TZ_RUNTIME_CLASS(CTestView));
  ASSERT_TRUE(failing.PreCreateDoc(true));
  EXPECT_FALSE(failing.InitialUpdateFrame(&frame));
  EXPECT_EQ(frame.GetTabCount(), 0);
  EXPECT_EQ(failing.GetFrame(), nullptr);

  CMultiTabDocTemplate noDocument(1, TZ_RUNTIME_CLASS(CTestDoc), TZ_RUNTIME_CLASS(CTestFrame),
                                  TZ_RUNTIME_CLASS(CTestView));
  EXPECT_FALSE(noDocument.InitialUpdateFrame(&frame)) << "no PreCreateDoc yet";
  // A class that makes no document is refused.
  CMultiTabDocTemplate wrongClass(1, TZ_RUNTIME_CLASS(CTestView), TZ_RUNTIME_CLASS(CTestFrame),
                                  TZ_RUNTIME_CLASS(CTestView));
  EXPECT_FALSE(wrongClass.PreCreateDoc(true));
  // A view class that makes no window fails the frame.
  CMultiTabDocTemplate noWindow(1, TZ_RUNTIME_CLASS(CTestDoc), TZ_RUNTIME_CLASS(CTestFrame),
                                TZ_RUNTIME_CLASS(CTestDoc));
  ASSERT_TRUE(noWindow.PreCreateDoc(true));
  EXPECT_FALSE(noWindow.InitialUpdateFrame(&frame));
  EXPECT_EQ(frame.GetTabCount(), 0);
}

TEST(TabFrameTest, ChildFrameShowsStatusAndVersionTexts)
{
  CMDITabFrame frame;
  frame.InitTabs(true);
  CMultiTabDocTemplate docTemplate(2, TZ_RUNTIME_CLASS(CTestDoc), TZ_RUNTIME_CLASS(CTestFrame),
                                   TZ_RUNTIME_CLASS(CTestView));
  docTemplate.PreCreateDoc(true);
  ASSERT_TRUE(docTemplate.InitialUpdateFrame(&frame));
  CChildTabWnd* child = docTemplate.GetFrame();
  child->SetStatusText("Ready");
  child->SetVersionText("P7700");
  EXPECT_EQ(child->GetStatusText(), QStringLiteral("Ready"));
  EXPECT_EQ(child->GetVersionText(), QStringLiteral("P7700"));

  CDocument* document = docTemplate.GetDocument();
  EXPECT_FALSE(document->IsModified());
  document->SetModifiedFlag();
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(document->GetDocTemplate(), &docTemplate);
}
