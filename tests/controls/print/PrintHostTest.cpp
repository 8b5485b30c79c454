// Printing through the hosts' five steps into PDF files, checked with
// poppler's pdftotext and pdfinfo.
#include "controls/print/DummyView.h"
#include "controls/print/PrintPrevPage.h"
#include "controls/print/PrintPrevSheet.h"
#include "controls/print/PrintViews.h"
#include "core/widgets/FileDialogStart.h"
#include "tests/controls/print/PrintHostFixture.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintToPdf.h"
#include "tests/support/RecordingPrompt.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QPrinterInfo>

#include <gtest/gtest.h>

namespace {

using tztest::PdfPages;
using tztest::PdfText;
using tztest::RecordingDialog;

// GoogleTest builds a new fixture for each test, so every test has its own temporary directory. It
// is removed with its files when the fixture is destroyed, and equal file names in different tests
// do not collide.
class PrintHostTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString Pdf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(PrintHostTest, FormPrintsItsPagesIntoPdfThroughTheFiveSteps)
{
  RecordingDialog dialog;
  dialog.setWindowTitle(QStringLiteral("PLU report"));
  dialog.setRange = true;
  dialog.maxPage = 2;
  dialog.lineText = QStringLiteral("Apples 1.99");
  // With an output file set, printing goes straight to that PDF and no print dialog has to be
  // answered. The tests that leave it out must script the dialog.
  dialog.GetPreviewHelper().SetPrintOutputFile(Pdf("form.pdf"));

  ASSERT_TRUE(dialog.OnFilePrint());

  // OnPrepareDC runs twice ahead of every OnPrint, so two pages give four "dc" and two "print"
  // entries between a single begin and end.
  const std::vector<std::string> expected = {"prepare", "begin", "dc", "dc", "print", "dc", "dc", "print", "end"};
  EXPECT_EQ(dialog.steps, expected);
  EXPECT_EQ(dialog.jobName, QStringLiteral("PLU report"));
  const QString text = PdfText(Pdf("form.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Apples 1.99 page 1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Apples 1.99 page 2"))) << text.toStdString();
  EXPECT_EQ(PdfPages(Pdf("form.pdf")), 2);
}

TEST_F(PrintHostTest, PagesFollowTheChosenRangeClampedToTheDocument)
{
  struct Case {
    UINT minPage, maxPage, fromPage, toPage;
    std::vector<UINT> pages;
  };
  // An unknown last page becomes the document's maximum, 3 in the first case. Both ends are
  // clamped to the document: 1 to 9 in a document of pages 2 to 4 prints 2, 3 and 4. Equal ends
  // print one page.
  const Case cases[] = {
      {1, 3, 1, kPrintPageUnknown, {1, 2, 3}},
      {1, 5, 3, 1, {3, 2, 1}}, // a backwards range prints downwards
      {2, 4, 1, 9, {2, 3, 4}},
      {1, 5, 4, 4, {4}},
  };
  int n = 0;
  for (const Case& c : cases) {
    RecordingDialog dialog;
    dialog.setRange = true;
    dialog.minPage = c.minPage;
    dialog.maxPage = c.maxPage;
    dialog.fromPage = c.fromPage;
    dialog.toPage = c.toPage;
    // The cases share one file name, and each print replaces the file, so the page count below
    // belongs to the current case.
    dialog.GetPreviewHelper().SetPrintOutputFile(Pdf("range.pdf"));
    ASSERT_TRUE(dialog.OnFilePrint()) << "case " << n;
    EXPECT_EQ(dialog.pages, c.pages) << "case " << n;
    EXPECT_EQ(PdfPages(Pdf("range.pdf")), static_cast<int>(c.pages.size())) << "case " << n;
    ++n;
  }
}

TEST_F(PrintHostTest, WithoutAPrinterTheDialogOffersAPdfFileNamedAfterTheDocument)
{
  // The test machines have no printer, as a new user's machine may have none.
  ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty()) << "this test needs a machine without a printer";
  RecordingDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Logo report"));
  dialog.lineText = QStringLiteral("Sign on logo");
  QString offered;
  QString proposed;
  {
    const tztest::ModalScript::Step answer = tztest::PrintToPdf(Pdf("chosen.pdf"), &offered);
    tztest::ModalScript script({tztest::On<QPrintDialog>([&](QPrintDialog* print) {
      auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename"));
      ASSERT_NE(name, nullptr);
      // The proposed name has to be read before the answer runs, since that step is given a file
      // of its own, chosen.pdf.
      proposed = name->text();
      answer(print);
    })});
    ASSERT_TRUE(dialog.OnFilePrint());
    // Done shows that the dialog really appeared and was answered; a print that skipped it would
    // leave the script unfinished.
    EXPECT_TRUE(script.Done());
  }
  EXPECT_TRUE(offered.contains(QStringLiteral("PDF"))) << offered.toStdString();
  // The proposal is the window title with ".pdf" added, placed in the user's start folder.
  EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("Logo report.pdf"));
  // Both sides are turned into absolute paths, so a relative start folder still compares equal.
  EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(UserStartFolder()).absoluteFilePath());
  EXPECT_TRUE(PdfText(Pdf("chosen.pdf")).contains(QStringLiteral("Sign on logo page 1")));

  // A second print, after the first filled in the printer, still offers it.
  offered.clear();
  {
    tztest::ModalScript script({tztest::PrintToPdf(Pdf("again.pdf"), &offered)});
    ASSERT_TRUE(dialog.OnFilePrint());
    EXPECT_TRUE(script.Done());
  }
  EXPECT_EQ(PdfPages(Pdf("again.pdf")), 1);
}

TEST_F(PrintHostTest, HostWithoutPageCountPrintsOnePage)
{
  // With the default page preparation a host that never sets a page count
  // must not run on to the last page number there is.
  RecordingDialog dialog;
  dialog.GetPreviewHelper().SetPrintOutputFile(Pdf("one.pdf"));
  ASSERT_TRUE(dialog.OnFilePrint());
  // The braces make a vector with the single element 1, the number of the only page printed.
  EXPECT_EQ(dialog.pages, std::vector<UINT>{1});
  EXPECT_EQ(PdfPages(Pdf("one.pdf")), 1);
}

TEST_F(PrintHostTest, JobNameIsCutTo31CharactersOrTakesTheApplicationName)
{
  RecordingDialog dialog;
  dialog.GetPreviewHelper().SetPrintOutputFile(Pdf("name.pdf"));
  dialog.setWindowTitle(QStringLiteral("A very long title of a printable dialog host"));
  ASSERT_TRUE(dialog.OnFilePrint());
  // The first 31 characters end in the middle of "printable", so the cut pays no regard to words.
  EXPECT_EQ(dialog.jobName, QStringLiteral("A very long title of a printabl"));
  EXPECT_EQ(dialog.jobName.size(), 31);

  RecordingDialog untitled;
  untitled.GetPreviewHelper().SetPrintOutputFile(Pdf("name2.pdf"));
  ASSERT_TRUE(untitled.OnFilePrint());
  // Without a title the application name is used, and left(31) applies the same limit to it.
  EXPECT_EQ(untitled.jobName, QCoreApplication::applicationName().left(31));
}

TEST_F(PrintHostTest, CancelledPreparationPrintsNothing)
{
  RecordingDialog dialog;
  dialog.cancel = true;
  dialog.GetPreviewHelper().SetPrintOutputFile(Pdf("cancel.pdf"));
  EXPECT_FALSE(dialog.OnFilePrint());
  EXPECT_EQ(dialog.steps, std::vector<std::string>{"prepare"});
  // The refusal comes before any output is opened, so not even an empty file is left behind.
  EXPECT_FALSE(QFile::exists(Pdf("cancel.pdf")));
}

TEST_F(PrintHostTest, DocumentThatCannotStartIsReportedAndReleasesTheMainWindow)
{
  tztest::RecordingPrompt prompt;
  QMainWindow main;
  tztest::MainWindowScope scope(&main);
  RecordingDialog dialog;
  // The folders in this path do not exist, so the PDF cannot be created and the document fails to
  // start.
  dialog.GetPreviewHelper().SetPrintOutputFile(dir.filePath(QStringLiteral("missing/folder/x.pdf")));

  EXPECT_FALSE(dialog.OnFilePrint());
  // The failure comes after OnBeginPrinting, so OnEndPrinting still runs and a host can release
  // there what it set up in begin. No page is prepared or drawn.
  const std::vector<std::string> expected = {"prepare", "begin", "end"};
  EXPECT_EQ(dialog.steps, expected);
  EXPECT_EQ(prompt.Calls().size(), 1u);
  // The main window has to be enabled on the failure path too, or the user would be left with a
  // window that takes no input.
  EXPECT_TRUE(main.isEnabled());
}

TEST_F(PrintHostTest, MainWindowIsDisabledWhilePagesPrint)
{
  QMainWindow main;
  tztest::MainWindowScope scope(&main);
  // Looks at the main window from inside OnPrint, the moment a page is drawn, then calls the base
  // so the page is still printed and recorded.
  struct Probe : RecordingDialog {
    QWidget* main = nullptr;
    std::vector<bool> enabled;
    void OnPrint(QPainter* dc, CPrintInfo* info) override
    {
      enabled.push_back(main->isEnabled());
      RecordingDialog::OnPrint(dc, info);
    }
  } dialog;
  dialog.main = &main;
  dialog.GetPreviewHelper().SetPrintOutputFile(Pdf("busy.pdf"));
  ASSERT_TRUE(dialog.OnFilePrint());
  // One entry because a host without a page count prints one page, and false because the window
  // was disabled at that time.
  EXPECT_EQ(dialog.enabled, std::vector<bool>{false});
  EXPECT_TRUE(main.isEnabled());
}

TEST(DummyViewTest, HostKindIsTheFirstKindTheHostIsOf)
{
  CPrintPrevDialog dialog;
  CPrintPrevPage page;
  CPrintPrevSheet sheet;
  CPrintView view;
  CPrintScrollView scrollView;
  CPrintFormView formView;
  // Hosts are passed as pointers to their common base, so the kind has to be found from the object
  // itself. A null pointer counts as a host of kind None.
  const std::pair<CPrintHost*, CDummyView::HostKind> cases[] = {
      {&dialog, CDummyView::HostKind::Dialog},         {&page, CDummyView::HostKind::Page},
      {&sheet, CDummyView::HostKind::Sheet},           {&view, CDummyView::HostKind::View},
      {&scrollView, CDummyView::HostKind::ScrollView}, {&formView, CDummyView::HostKind::FormView},
      {nullptr, CDummyView::HostKind::None},
  };
  for (const auto& [host, kind] : cases) {
    // A new CDummyView for each case, so no kind is carried over from the host before.
    CDummyView dummy;
    dummy.SetPointer(host);
    EXPECT_EQ(dummy.GetHostKind(), kind);
  }
}

TEST(DummyViewTest, WithoutHostPreparationFailsAndNothingPrints)
{
  CDummyView dummy;
  CPrintInfo info;
  EXPECT_FALSE(dummy.OnPreparePrinting(&info));
  // With no host there is nobody to forward to, so both calls must return without touching the
  // null painter.
  dummy.OnPrepareDC(nullptr, &info);
  dummy.OnPrint(nullptr, &info);
  EXPECT_FALSE(dummy.OnDoFilePrint());
}

TEST(DummyViewTest, PageJobNameIsTheSheetTitle)
{
  CPrintPrevSheet sheet(QStringLiteral("Label formats"));
  auto* page = new CPrintPrevPage;
  sheet.AddPage(page, QStringLiteral("Fields"));
  CDummyView dummy;
  dummy.SetPointer(page);
  // The page is only one tab of the sheet, so the job takes the sheet's title, not the tab's
  // "Fields". For the same reason the preview hides the whole sheet.
  EXPECT_EQ(dummy.DocumentName(), QStringLiteral("Label formats"));
  EXPECT_EQ(page->PreviewHiddenWidget(), &sheet);

  // A page of an editor in the main window is shown as a view is: the
  // preview hides nothing of it.
  QMainWindow main;
  auto* view = new QWidget;
  main.setCentralWidget(view);
  auto* inView = new CPrintPrevPage(view);
  EXPECT_EQ(inView->PreviewHiddenWidget(), nullptr);
  CPrintPrevPage alone;
  // A page with neither a sheet nor a main window around it is a window of its own, so it is the
  // widget to hide.
  EXPECT_EQ(alone.PreviewHiddenWidget(), &alone);
}

} // namespace
