// The label designer's tab with a format file opened: printed on a machine
// without a printer (the form's Print Details previews the format with its
// field table, and the preview's Print offers a PDF file, which is read back;
// the main window stays on show beside the preview), and File > New, after
// which neither the preview nor the status line shows what was open.
#include "app/designers/label/FormatPreview.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelInput.h"
#include "app/designers/label/LabelView.h"
#include "controls/print/PreviewWindow.h"
#include "tests/app/designers/label/LabelViewTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintToPdf.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

namespace labeltabprint {

class LabelTabPrintTest : public tztest::ShownFrameTest {
protected:
  void SetUp() override
  {
    ShownFrameTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_files.isValid());
  }

  // A format file of two fields, opened into the designer and shown on its tab.
  void OpenFormatFile()
  {
    m_path = m_files.filePath(QStringLiteral("deli.fmt")).toStdString();
    FormatBucket bucket;
    bucket[3] = labelviewtest::MakeLabel(
      3, {labeltest::Field(1, 100, 305, 400, 250, '1', 'D', 0), labeltest::Field(7, 300, 600, 500, 520, '1', 'D', 1)},
      "Deli counter");
    CFileConvert saver(std::string(), m_path, gen::kP7000, 0, 'N');
    saver.SuppressDialogs(1);
    ASSERT_EQ(Create(saver, bucket, gen::kP7000, 0), 1) << saver.GetLastError();
    LRESULT loaded = 0;
    ASSERT_TRUE(SendAppMessage(m_frame, WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0, &loaded));
    ASSERT_NO_FATAL_FAILURE(ClickTab(2));
    CLabelDoc* doc = m_app->GetLabelDoc();
    m_form = tztest::PaneOf<CLabelInput>(doc);
    m_view = tztest::PaneOf<CLabelView>(doc);
    m_preview = tztest::PaneOf<CFormatPreview>(doc);
    ASSERT_NE(m_form, nullptr);
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(m_preview, nullptr);
    ASSERT_NE(doc->GetCurFormat(), nullptr);
  }

  QTemporaryDir m_files;
  std::string m_path;
  CLabelInput* m_form = nullptr;
  CLabelView* m_view = nullptr;
  CFormatPreview* m_preview = nullptr;
};

TEST_F(LabelTabPrintTest, PrintDetailsPreviewsTheFormatAndItsPrintGoesIntoAPdfFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenFormatFile());
  auto* details = m_form->findChild<QPushButton*>(CLabelInput::ControlName(CLabelInput::IDC_PRINT_DETAILS));
  ASSERT_NE(details, nullptr);
  QTest::mouseClick(details, Qt::LeftButton);
  CPreviewFrame* preview = m_view->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(preview, nullptr) << "Print Details previews";
  EXPECT_TRUE(m_frame->isVisible());

  const QString pdf = m_files.filePath(QStringLiteral("deli.pdf"));
  QString offered;
  {
    tztest::ModalScript script({tztest::PrintToPdf(pdf, &offered)});
    QAction* print = preview->DialogBar()->Command(ID_PREVIEW_PRINT);
    QTest::mouseClick(preview->DialogBar()->widgetForAction(print), Qt::LeftButton);
    EXPECT_TRUE(script.Done()) << "the print dialog opened";
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(offered.contains(QStringLiteral("PDF"))) << offered.toStdString();
  ASSERT_GE(tztest::PdfPages(pdf), 1);
  const QString text = tztest::PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Deli counter"))) << text.toStdString();
}

TEST_F(LabelTabPrintTest, FileNewLeavesNoPictureInThePreviewAndNoFileNameInTheStatusLines)
{
  ASSERT_NO_FATAL_FAILURE(OpenFormatFile());
  const QString name = QFileInfo(QString::fromStdString(m_path)).fileName();
  EXPECT_FALSE(m_preview->GetImage().isNull()) << "the format shows";
  auto* frame = m_frame->GetTabFrame(2);
  EXPECT_TRUE(frame->GetStatusText().contains(name)) << frame->GetStatusText().toStdString();

  tztest::RunCommand(m_frame, CMainFrame::ID_NEW_SESSION, {});
  EXPECT_TRUE(Messages().empty()) << "nothing was changed, so nothing is asked";
  EXPECT_TRUE(m_app->GetLabelDoc()->Formats().empty());
  EXPECT_TRUE(m_preview->GetImage().isNull());
  EXPECT_EQ(m_preview->GetFormat(), nullptr);
  for (int tab = 0; tab < m_frame->GetTabCount(); ++tab)
    EXPECT_FALSE(m_frame->GetTabFrame(tab)->GetStatusText().contains(name))
      << tab << ": " << m_frame->GetTabFrame(tab)->GetStatusText().toStdString();
}

} // namespace labeltabprint
