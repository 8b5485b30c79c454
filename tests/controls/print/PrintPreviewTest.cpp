// The preview frame standing in for the main window, its toolbar, and hosts
// inserted into the main window's client area.
#include "controls/print/PreviewWindow.h"
#include "controls/print/PrintPrevPage.h"
#include "controls/print/PrintPrevSheet.h"
#include "controls/print/PrintViews.h"
#include "tests/controls/print/PrintHostFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

using tztest::MainWindowScope;
using tztest::RecordingDialog;
using tztest::RecordingMainWindow;

// Drives print previews and inserted print hosts with real clicks, closes and deletions, then
// checks which windows show and which objects survive. A preview starts from a host's
// OnFilePrintPreview, and its frame stands in for the main window named by a MainWindowScope until
// the preview closes, prints or loses its host. Inserted hosts instead become children of the MDI
// viewport and post a message to the main window when they end. No event loop runs here, so
// deferred deletions and posted messages must be pumped by hand before their effects are checked.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Clicks a toolbar command of the preview the way a user does.
void ClickCommand(CPreviewFrame* frame, int id)
{
  // A failed ASSERT leaves only this helper, so the calling test goes on.
  QAction* action = frame->DialogBar()->Command(id);
  ASSERT_NE(action, nullptr);
  QWidget* button = frame->DialogBar()->widgetForAction(action);
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

class PrintPreviewTest : public ::testing::Test {
protected:
  // Members are destroyed in reverse order, so the scope ends while the window it points to is
  // still alive.
  RecordingMainWindow main;
  MainWindowScope scope{&main};
  void SetUp() override { main.show(); }
};

// A page that draws a line per page and counts the previewed pages.
class CountingPage : public CPrintPrevPage {
public:
  std::vector<UINT> pages;
  bool preview = false;
  bool OnPreparePrinting(CPrintInfo* info) override
  {
    // The page range has to be set before DoPreparePrinting gets the info; the preview is expected
    // to count these 3 pages.
    info->SetMaxPage(3);
    preview = info->m_bPreview;
    return DoPreparePrinting(info);
  }
  void OnPrint(QPainter* dc, CPrintInfo* info) override
  {
    pages.push_back(info->m_nCurPage);
    dc->drawText(info->m_rectDraw, 0, QStringLiteral("page"));
  }
};

TEST_F(PrintPreviewTest, PagePreviewTakesThePlaceOfSheetAndMainWindowUntilClosed)
{
  CPrintPrevSheet sheet(QStringLiteral("Settings"));
  auto* page = new CountingPage;
  sheet.AddPage(page, QStringLiteral("&Print"));
  sheet.show();

  ASSERT_TRUE(page->OnFilePrintPreview());
  CPreviewFrame* frame = page->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(frame, nullptr);
  // The raw pointer dangles once the frame is deleted, while the QPointer turns null and can still
  // be asked.
  QPointer<CPreviewFrame> watch(frame);
  EXPECT_TRUE(page->GetPreviewHelper().IsPreviewActive());
  EXPECT_FALSE(main.isVisible());
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(GetPrintMainWindow(), frame);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Print preview"));
  EXPECT_EQ(frame->PreviewView()->pageCount(), 3);
  EXPECT_TRUE(page->preview);

  // The default captions, and one/two pages toggles its own caption.
  const std::pair<int, const char*> captions[] = {
      {ID_PREVIEW_PRINT, "Print..."}, {ID_PREVIEW_NEXT, "Next Page"},  {ID_PREVIEW_PREV, "Prev Page"},
      {ID_PREVIEW_NUMPAGE, "Two Pages"}, {ID_PREVIEW_ZOOMIN, "Zoom In"}, {ID_PREVIEW_ZOOMOUT, "Zoom Out"},
      {ID_PREVIEW_CLOSE, "Close"},
  };
  for (const auto& [id, text] : captions)
    EXPECT_EQ(frame->DialogBar()->Command(id)->text(), QString::fromLatin1(text)) << id;
  ClickCommand(frame, ID_PREVIEW_NUMPAGE);
  EXPECT_TRUE(frame->PreviewView()->ShowsTwoPages());
  EXPECT_EQ(frame->DialogBar()->Command(ID_PREVIEW_NUMPAGE)->text(), QStringLiteral("One Page"));
  // The expected current page is 2 even though two pages are on show at once.
  ClickCommand(frame, ID_PREVIEW_NEXT);
  EXPECT_EQ(frame->PreviewView()->currentPage(), 2);

  ClickCommand(frame, ID_PREVIEW_CLOSE);
  // The frame may be deleted only through a deferred event, so the queue is flushed before the
  // pointer is checked.
  FlushDeletes();
  EXPECT_TRUE(watch.isNull());
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_FALSE(page->GetPreviewHelper().IsPreviewActive());
  EXPECT_EQ(GetPrintMainWindow(), &main);
}

TEST_F(PrintPreviewTest, TitleAndCaptionsSetByTheHostAreShown)
{
  CPrintView view;
  view.SetPreviewTitle(QStringLiteral("Keyboard"));
  // The fourth and fifth strings both belong to the one/two pages button. With a single page
  // showing it offers the other state, so "2" is expected below.
  view.GetPreviewHelper().SetPreviewButtons(QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("V"),
                                            QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("+"),
                                            QStringLiteral("-"), QStringLiteral("X"));
  ASSERT_TRUE(view.OnFilePrintPreview());
  CPreviewFrame* frame = view.GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Keyboard"));
  EXPECT_EQ(frame->DialogBar()->Command(ID_PREVIEW_CLOSE)->text(), QStringLiteral("X"));
  EXPECT_EQ(frame->DialogBar()->Command(ID_PREVIEW_NUMPAGE)->text(), QStringLiteral("2"));
  // A second preview of the same host while one shows is refused.
  EXPECT_FALSE(view.OnFilePrintPreview());
  frame->close();
  FlushDeletes();
  EXPECT_TRUE(main.isVisible());
}

TEST_F(PrintPreviewTest, PrintButtonPrintsThroughTheHostAndEndsThePreview)
{
  // Declared before the dialog, so the folder with the output file is removed only after the
  // dialog is gone.
  QTemporaryDir dir;
  RecordingDialog dialog;
  dialog.show();
  // Sends the print job to a file, whose existence later proves that the button really printed.
  dialog.GetPreviewHelper().SetPrintOutputFile(dir.filePath(QStringLiteral("p.pdf")));
  ASSERT_TRUE(dialog.OnFilePrintPreview());
  EXPECT_FALSE(dialog.isVisible());
  CPreviewFrame* frame = dialog.GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(frame, nullptr);
  // Opening the preview may already have recorded steps. Clearing them makes the first entry below
  // belong to the print job.
  dialog.steps.clear();

  ClickCommand(frame, ID_PREVIEW_PRINT);
  FlushDeletes();
  EXPECT_EQ(dialog.GetPreviewHelper().GetPreviewFrame(), nullptr);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("p.pdf"))));
  ASSERT_FALSE(dialog.steps.empty());
  EXPECT_EQ(dialog.steps.front(), "prepare");
}

TEST_F(PrintPreviewTest, HelperGoingWhilePreviewShowsTakesItsFrame)
{
  // Lives outside the inner block so that it can still be asked after the view is destroyed.
  QPointer<CPreviewFrame> watch;
  {
    CPrintFormView view;
    ASSERT_TRUE(view.OnFilePrintPreview());
    watch = view.GetPreviewHelper().GetPreviewFrame();
    ASSERT_FALSE(watch.isNull());
  }
  // No flush comes before this check: the view's destructor must delete the frame itself, not
  // leave it to a deferred event.
  EXPECT_TRUE(watch.isNull());
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(GetPrintMainWindow(), &main);
}

TEST_F(PrintPreviewTest, ProgramGoingWhilePreviewShowsEndsItWithoutTouchingItsWindows)
{
  // The previewed page sits in the program's window, directly or in a sheet
  // of it; the window goes (closed or deleted) with the preview on screen.
  struct Case {
    const char* name;
    bool inSheet;
    bool close;
  };
  const Case cases[] = {
      {"page in the window, deleted", false, false},
      {"page in a sheet of the window, deleted", true, false},
      {"page in the window, closed", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* program = new RecordingMainWindow;
    // Makes this window the main one for a single pass of the loop, in place of the fixture's
    // window.
    MainWindowScope programScope(program);
    auto* central = new QWidget;
    program->setCentralWidget(central);
    auto* page = new CountingPage;
    if (c.inSheet) {
      auto* sheet = new CPrintPrevSheet(QStringLiteral("Settings"), program);
      sheet->AddPage(page, QStringLiteral("&Print"));
      sheet->show();
    } else {
      // Being a child of the central widget, the page is deleted along with the window. In the
      // other branch the sheet is the window's child and leads to the same end.
      page->setParent(central);
    }
    program->show();
    ASSERT_TRUE(page->OnFilePrintPreview());
    QPointer<CPreviewFrame> frame(page->GetPreviewHelper().GetPreviewFrame());
    ASSERT_FALSE(frame.isNull());
    QPointer<RecordingMainWindow> watch(program);
    if (c.close) {
      // With this attribute close() only schedules the deletion, so the flush below is what really
      // destroys the window, its page and the preview's host.
      program->setAttribute(Qt::WA_DeleteOnClose);
      program->close();
      FlushDeletes();
    } else {
      delete program;
    }
    EXPECT_TRUE(watch.isNull());
    // The window must be gone by now, but the frame is allowed to end through a deferred deletion.
    FlushDeletes();
    EXPECT_TRUE(frame.isNull()) << "the preview ends with the page";
  }
}

TEST_F(PrintPreviewTest, PageGoingWhilePreviewShowsBringsItsWindowsBackAtOnce)
{
  // The dialog that holds the page stays while the page goes.
  QDialog box;
  auto* page = new CountingPage;
  // Only the page is deleted later; the box is on the stack and must come back on screen without
  // it.
  page->setParent(&box);
  box.show();
  ASSERT_TRUE(page->OnFilePrintPreview());
  QPointer<CPreviewFrame> frame(page->GetPreviewHelper().GetPreviewFrame());
  ASSERT_FALSE(main.isVisible());
  ASSERT_FALSE(box.isVisible());
  // The checks that follow run without a flush, so the frame's removal and the windows' return
  // must happen inside the page's destructor.
  delete page;
  EXPECT_TRUE(frame.isNull());
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(GetPrintMainWindow(), &main);
}

class PrintInsertTest : public ::testing::Test {
protected:
  RecordingMainWindow main;
  // Owned by the main window once SetUp makes it the central widget.
  QMdiArea* mdi = new QMdiArea;
  MainWindowScope scope{&main};
  void SetUp() override
  {
    main.setCentralWidget(mdi);
    // Large enough to centre a 200 by 100 dialog, yet smaller than the 2000 by 1500 sheet used to
    // test the corner case.
    main.resize(800, 600);
    main.show();
  }
};

TEST_F(PrintInsertTest, InsertedDialogSitsCentredInTheClientAreaAndReportsItsEnd)
{
  // Closing an inserted dialog deletes it, which the QPointer makes visible.
  QPointer<CPrintPrevDialog> dialog = new CPrintPrevDialog;
  dialog->resize(200, 100);
  dialog->DoInsert(7);
  EXPECT_TRUE(dialog->IsInserted());
  EXPECT_EQ(dialog->GetInsertID(), 7);
  EXPECT_EQ(dialog->parentWidget(), mdi->viewport());
  EXPECT_FALSE(dialog->isWindow());
  EXPECT_TRUE(dialog->isVisible());
  // Half of the spare room goes on each side: a viewport 800 wide would put the dialog at x = (800
  // - 200) / 2 = 300.
  EXPECT_EQ(dialog->pos(), QPoint((mdi->viewport()->width() - 200) / 2, (mdi->viewport()->height() - 100) / 2));

  dialog->close();
  FlushDeletes();
  EXPECT_TRUE(dialog.isNull());
  // The message is posted, not sent, so it reaches the window only when events are processed.
  QCoreApplication::processEvents();
  ASSERT_EQ(main.messages.size(), 1u);
  // The number is spelled out, so renumbering the message fails here. The second value is the ID
  // given to DoInsert.
  EXPECT_EQ(main.messages[0].first, 0x8065u);
  EXPECT_EQ(main.messages[0].second, 7u);
}

TEST_F(PrintInsertTest, LargerThanTheClientAreaStartsAtItsCorner)
{
  auto* sheet = new CPrintPrevSheet(QStringLiteral("Big"));
  sheet->resize(2000, 1500);
  sheet->DoInsert(12);
  // Plain centring in a width of at most 800 would give (800 - 2000) / 2 = -600 or less, so
  // negative positions must be cut to 0.
  EXPECT_EQ(sheet->pos(), QPoint(0, 0));
  // Direct deletion has to report the end just as closing does.
  delete sheet;
  QCoreApplication::processEvents();
  ASSERT_EQ(main.messages.size(), 1u);
  EXPECT_EQ(main.messages[0], (std::pair<UINT, WPARAM>{WM_PRINTHOST_DESTROYED, 12u}));
}

TEST_F(PrintInsertTest, DialogsNotInsertedPostNothing)
{
  delete new CPrintPrevDialog;
  delete new CPrintPrevSheet;
  // Delivers anything posted by the two destructors, without which an empty list would prove
  // nothing.
  QCoreApplication::processEvents();
  EXPECT_TRUE(main.messages.empty());
}

} // namespace
