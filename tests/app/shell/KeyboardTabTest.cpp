// The keyboard tab as a new user first meets it: the keyboard view and the
// keyboard form share the tab half and half, a new keyboard shows its keys,
// and the keyboard menu (Create Button, Zoom In, Zoom Out, Print with
// Ctrl+P, Print Preview, Print Setup) prints the keyboard into a PDF file on
// a machine without a printer. Pictures of the tab at first use, with a new
// keyboard and of the print preview are left beside the test program
// (tz-keyboard-first-use.png, tz-keyboard-new.png, tz-keyboard-preview.png,
// tz-keyboard-preview-overlay.png).
#include "app/gui/SplitWndSave.h"
#include "app/shell/KeyFrame.h"
#include "controls/print/PreviewHelper.h"
#include "controls/print/PreviewWindow.h"
#include "keyboard/designer/CreateKeyboardDlg.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardForm.h"
#include "keyboard/designer/KeyboardPrint.h"
#include "keyboard/designer/KeyboardView.h"
#include "keyboard/designer/SelectPrintType.h"
#include "controls/widgets/ToolBar24.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintToPdf.h"

#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace keyboardtab {

using tztest::On;

constexpr int kKeyboardTab = 3;

class KeyboardTabTest : public tztest::ShownFrameTest {
protected:
  void SetUp() override
  {
    ShownFrameTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_files.isValid());
  }

  CKeyboardDoc* Document() const { return m_app->GetKeyboardDoc(); }
  QMenu* KeyboardMenu() const
  {
    for (QAction* action : m_frame->menuBar()->actions())
      if (action->menu() && action->text().remove(QLatin1Char('&')) == QStringLiteral("Keyboard"))
        return action->menu();
    return nullptr;
  }
  // The kind dialog answered with the report, which lists every keyboard.
  static tztest::ModalScript::Step AsReport()
  {
    return On<CSelectPrintType>([](CSelectPrintType* dialog) {
      dialog->ReportButton()->setChecked(true);
      dialog->accept();
    });
  }
  QString Pdf(const char* name) const { return m_files.filePath(QString::fromLatin1(name)); }

  QTemporaryDir m_files;
};

TEST_F(KeyboardTabTest, ViewAndFormShareTheTabAndTheMenuPrintsIntoAPdf)
{
  // The menu belongs to the keyboard tab alone.
  QMenu* menu = KeyboardMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->menuAction()->isVisible());
  ASSERT_NO_FATAL_FAILURE(ClickTab(kKeyboardTab));
  EXPECT_TRUE(menu->menuAction()->isVisible());
  QStringList items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator())
      items << action->text().remove(QLatin1Char('&'));
  EXPECT_EQ(items, (QStringList{QStringLiteral("Create Button"), QStringLiteral("Zoom In"), QStringLiteral("Zoom Out"),
                                QStringLiteral("Print..."), QStringLiteral("Print Preview"),
                                QStringLiteral("Print Setup...")}));
  EXPECT_EQ(m_frame->GetCommand(CKeyboardView::ID_VIEW_PRINT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  // The tab's own tool bar carries the view's commands, not an empty strip.
  auto* keyFrame = dynamic_cast<CKeyFrame*>(m_frame->GetTabFrame(kKeyboardTab));
  ASSERT_NE(keyFrame, nullptr);
  EXPECT_TRUE(keyFrame->GetToolBar()->actions().contains(m_frame->GetCommand(CKeyboardView::ID_VIEW_PRINT)));
  EXPECT_TRUE(keyFrame->GetToolBar()->actions().contains(m_frame->GetCommand(CKeyboardView::ID_VIEW_ZOOMIN)));

  // At first use the view and the form have half the height each.
  const QList<int> sizes = keyFrame->GetSplitter()->sizes();
  ASSERT_EQ(sizes.size(), 2);
  EXPECT_GT(sizes[0], 200) << sizes[0] << " / " << sizes[1];
  EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), 0.5, 0.05) << sizes[0] << " / " << sizes[1];
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "tz-keyboard-first-use.png"));

  // With no keyboard, the commands are greyed in the open menu.
  {
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(m_frame->GetCommand(CKeyboardView::ID_VIEW_PRINT)->isEnabled());
    EXPECT_TRUE(m_frame->GetCommand(CMainFrame::ID_FILE_PRINT_SETUP)->isEnabled());
    Q_EMIT menu->aboutToHide();
  }

  // A new keyboard from the form's New: its keys fill the view.
  ASSERT_NO_FATAL_FAILURE(tztest::NewKeyboard(tztest::PaneOf<CKeyboardForm>(Document()), QStringLiteral("Vegetables")));
  ASSERT_NE(Document()->GetCurrentKeyboard(), nullptr);
  CKeyboardView* view = tztest::PaneOf<CKeyboardView>(Document());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetCurrentPage(), nullptr);
  EXPECT_TRUE(view->GetCurrentPage()->HasWindow());
  EXPECT_GT(view->height(), 200);
  tztest::WaitUntil([] { return false; }, 200);
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "tz-keyboard-new.png"));

  // Ctrl+P: the print kind, then the print dialog, which offers a PDF file.
  const QString printed = Pdf("keyboard.pdf");
  QString offered;
  {
    tztest::ModalScript script({AsReport(), tztest::PrintToPdf(printed, &offered)});
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    QTest::keyClick(m_frame, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << "Ctrl+P printed nothing";
  }
  EXPECT_TRUE(offered.contains(QStringLiteral("PDF"))) << offered.toStdString();
  ASSERT_TRUE(QFile::exists(printed));
  EXPECT_TRUE(tztest::PdfText(printed).contains(QStringLiteral("Vegetables")));

  // Print Preview from the menu: the preview's pages, pictured, then its
  // own Print into another file.
  {
    tztest::ModalScript script({AsReport()});
    tztest::RunCommand(m_frame, CKeyboardView::ID_VIEW_PRINTPREVIEW, {});
    EXPECT_TRUE(script.Done());
  }
  CPreviewFrame* preview = view->GetKeyboardPrint()->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(preview, nullptr) << "the preview shows";
  // In the main window's place, which stays on show.
  EXPECT_EQ(preview->size(), m_frame->size());
  EXPECT_TRUE(m_frame->isVisible());
  tztest::WaitUntil([] { return false; }, 300);
  EXPECT_GE(preview->PreviewView()->pageCount(), 1);
  EXPECT_TRUE(tztest::SaveScreenshot(*preview, "tz-keyboard-preview.png"));
  const QString fromPreview = Pdf("preview.pdf");
  {
    tztest::ModalScript script({tztest::PrintToPdf(fromPreview)});
    QAction* print = preview->DialogBar()->Command(ID_PREVIEW_PRINT);
    QTest::mouseClick(preview->DialogBar()->widgetForAction(print), Qt::LeftButton);
    EXPECT_TRUE(script.Done());
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(tztest::PdfPages(fromPreview), tztest::PdfPages(printed));
  EXPECT_TRUE(tztest::PdfText(fromPreview).contains(QStringLiteral("Vegetables")));

  // The overlay: the keys at their true size, pictured too; closed again.
  {
    tztest::ModalScript script({On<CSelectPrintType>([](CSelectPrintType* dialog) {
      dialog->OverlayButton()->setChecked(true);
      dialog->accept();
    })});
    tztest::RunCommand(m_frame, CKeyboardView::ID_VIEW_PRINTPREVIEW, {});
    EXPECT_TRUE(script.Done());
  }
  preview = view->GetKeyboardPrint()->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(preview, nullptr) << "the overlay of a physical keyboard previews";
  tztest::WaitUntil([] { return false; }, 300);
  EXPECT_TRUE(tztest::SaveScreenshot(*preview, "tz-keyboard-preview-overlay.png"));
  preview->DialogBar()->Command(ID_PREVIEW_CLOSE)->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view->GetKeyboardPrint()->GetPreviewHelper().GetPreviewFrame(), nullptr);

  // Print Setup from the keyboard menu.
  {
    tztest::ModalScript script({On<QPageSetupDialog>([](QPageSetupDialog* dialog) { dialog->reject(); })});
    m_frame->OnCommand(CMainFrame::ID_FILE_PRINT_SETUP);
    EXPECT_TRUE(script.Done());
  }
  EXPECT_TRUE(menu->actions().contains(m_frame->GetCommand(CMainFrame::ID_FILE_PRINT_SETUP)));

  // Another tab: the keyboard menu goes, and Ctrl+P with it.
  ASSERT_NO_FATAL_FAILURE(ClickTab(0));
  EXPECT_FALSE(menu->menuAction()->isVisible());
  EXPECT_FALSE(m_frame->GetCommand(CKeyboardView::ID_VIEW_PRINT)->isEnabled());
}

} // namespace keyboardtab
