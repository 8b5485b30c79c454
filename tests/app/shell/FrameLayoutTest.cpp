// The tool-bar layout comes back from the settings, a layout that names a
// bar which is gone or is damaged is taken for what it holds, the keyboard
// frame refuses panes it cannot make, and the product form takes the
// window's width at the first start's size and when the window grows.
#include "controls/docview/Document.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/ProductFrame.h"
#include "app/gui/SplitWndSave.h"
#include "app/shell/KeyFrame.h"
#include "app/shell/MainFrame.h"
#include "controls/widgets/ToolBar24.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <QScrollBar>

#include <QMainWindow>
#include <QToolBar>

namespace {

void StoreLayout(const QByteArray& state)
{
  WriteProfileBinary("Settings/WindowControls/ControlBars", "State",
                     std::vector<unsigned char>(state.begin(), state.end()));
}

class CNoDoc : public CDocument {
  TZ_DECLARE_DYNCREATE(CNoDoc)
};
TZ_IMPLEMENT_DYNCREATE(CNoDoc, CDocument)

} // namespace

class FrameLayoutTest : public tztest::ShellTest {};

TEST_F(FrameLayoutTest, AStoredLayoutNamingAGoneBarAppliesToTheBarsThatExist)
{
  {
    // An older frame had a second bar; the main bar sat at the bottom.
    QMainWindow older;
    auto* gone = new QToolBar(&older);
    gone->setObjectName(QStringLiteral("OldEditorBar"));
    auto* main = new QToolBar(&older);
    main->setObjectName(QStringLiteral("MainToolBar"));
    older.addToolBar(Qt::TopToolBarArea, gone);
    older.addToolBar(Qt::BottomToolBarArea, main);
    StoreLayout(older.saveState());
  }
  {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    EXPECT_EQ(frame.toolBarArea(frame.GetToolBar()), Qt::BottomToolBarArea);
    EXPECT_TRUE(frame.close());
  }
  // Closing stored the layout of this frame's bars.
  CMainFrame again;
  ASSERT_TRUE(again.LoadFrame());
  EXPECT_EQ(again.toolBarArea(again.GetToolBar()), Qt::BottomToolBarArea);
}

TEST_F(FrameLayoutTest, ADamagedLayoutLeavesTheBarsWhereTheyStart)
{
  for (const QByteArray& damaged : {QByteArray("not a layout"), QByteArray(3, '\xff'), QByteArray(4096, '\0')}) {
    SetUp();
    StoreLayout(damaged);
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    EXPECT_EQ(frame.toolBarArea(frame.GetToolBar()), Qt::TopToolBarArea);
  }
}

TEST_F(FrameLayoutTest, TheKeyboardFrameRefusesPanesItCannotMake)
{
  CNoDoc document;
  CCreateContext context;
  context.m_pCurrentDoc = &document;
  // A view class that makes no window.
  context.m_pNewViewClass = TZ_RUNTIME_CLASS(CNoDoc);
  CKeyFrame frame;
  EXPECT_FALSE(frame.Create(&context));
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls()[0].text, "Error setting up splitter frames!");
  EXPECT_EQ(m_prompt.Calls()[0].caption, "Init Error!");
  EXPECT_EQ(m_prompt.Calls()[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONSTOP));
}

class ProductFormLayoutTest : public tztest::StartedFrameTest {};

TEST_F(ProductFormLayoutTest, TheProductFormTakesTheWindowsWidthAtTheFirstStartAndWhenItGrows)
{
  auto* frame = dynamic_cast<CProductFrame*>(m_frame->GetTabFrame(0));
  ASSERT_NE(frame, nullptr);
  CProductFormView* view = nullptr;
  for (QWidget* pane : m_app->GetProductDoc()->GetViews())
    if (!view)
      view = dynamic_cast<CProductFormView*>(pane);
  ASSERT_NE(view, nullptr);
  auto* pageFrame = view->findChild<QWidget*>(DialogControlName(CPageManager::IDC_PAGE_FRAME));
  ASSERT_NE(pageFrame, nullptr);
  const auto check = [&](const char* picture) {
    QCoreApplication::processEvents();
    const int width = frame->Splitter()->width();
    // Seven tenths of the width; all of the form shows, its page frame
    // reaching across it.
    EXPECT_NEAR(double(view->width()) / width, 0.7, 0.05) << view->width() << " of " << width;
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << "the form is cut";
    EXPECT_GT(pageFrame->geometry().right(), view->viewport()->width() - 20)
      << pageFrame->geometry().right() << " in " << view->viewport()->width();
    EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, picture));
  };
  // The size of a first start.
  m_frame->resize(1000, 700);
  m_frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
  check("tz-product-first-start.png");
  // Maximised on a large screen.
  m_frame->resize(1800, 1000);
  check("tz-product-wide.png");
}
