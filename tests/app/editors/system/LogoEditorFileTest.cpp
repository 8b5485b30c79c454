// The logo page with real files in the started program: a logo file and a
// bitmap opened through the frame's road, logos added, removed, renumbered,
// saved to the logo file (the last logo's removal too) and to the combined
// system data file, read back from disk; the changed mark cleared only by a
// written file; a logo saved as a bitmap, also where it cannot be; the logo
// report printed at actual size; the page on screen.
#include "keyboard/filemanager/FileManagerKinds.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "app/road/DataRoad.h"
#include "platform/messages/AppMessages.h"
#include "controls/print/PreviewWindow.h"
#include "tests/app/editors/system/LogoTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintToPdf.h"

#include <tuple>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using logotest::FileLogo;

// A page's text with the "fi" ligature the PDF may hold spelt out.
QString PageText(const QString& pdf, int page = 0)
{
  return tztest::PdfText(pdf, page).replace(QChar(0xFB01), QStringLiteral("fi"));
}
using logotest::ReadLogos;

class LogoEditorFileTest : public logotest::LogoPageTest {
protected:
  int EditorGeneration() const { return m_page->Limits().versionIndex; }

  // A logo file of the editor's generation: two ordinary logos (one in the
  // receipt header) and a small nutrition panel, opened from the frame.
  void OpenLogoFile()
  {
    m_path = File("shop.lgo");
    const std::vector<std::string> bitmaps = Bitmaps("file", 3);
    std::vector<FileLogo> logos = {
      {"file0.bmp", 3, 1, logotest::ReadBytes(bitmaps[0])},
      {"file1.bmp", 5, 0, logotest::ReadBytes(bitmaps[1])},
      // The panel lands on max + 1 whatever number it carries.
      {"file2.bmp", 9, 8, logotest::ReadBytes(bitmaps[2])},
    };
    ASSERT_TRUE(logotest::WriteLogoFile(m_path, EditorGeneration(), logos));
    ASSERT_EQ(m_road->LoadDataFile(m_path, false, false), 1);
  }

  std::string m_path;
};

TEST_F(LogoEditorFileTest, ALogoFileOpensEditsSavesToItsFileAndReadsBackEqual)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  const int max = Picture().GetMaxLogos();
  ASSERT_EQ(List().GetItemCount(), 3);
  EXPECT_EQ(RowNumber(0), 3);
  EXPECT_EQ(RowNumber(1), 5);
  EXPECT_EQ(RowNumber(2), max + 1);
  EXPECT_EQ(RowRef(2), "---");
  EXPECT_EQ(m_page->SlotName(CLogoEditor::kHeader), "file0.bmp");
  EXPECT_EQ(m_page->SlotReference(CLogoEditor::kHeader), "3");
  EXPECT_EQ(m_page->SlotName(CLogoEditor::kSmallPanel), "file2.bmp");
  EXPECT_EQ(m_page->GetFilePath(), m_path);
  EXPECT_FALSE(LogosChanged()) << "a file just opened holds no changes";

  // One more from a bitmap, one removed, one renumbered.
  const std::string added = File("added.bmp");
  ASSERT_TRUE(logotest::WriteBitmap(added, 100, 40));
  m_page->AddBitmapFiles({added});
  SelectNumber(5);
  m_prompt.Answer(TZ_IDYES);
  m_page->OnRemoveFromList();
  SelectNumber(3);
  m_page->ReferenceEdit()->SetLLValue(20, FALSE);
  m_page->OnApplyReference();
  EXPECT_TRUE(LogosChanged());

  roadtest::ModalScript script({});
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_TRUE(script.stray.isEmpty());
  EXPECT_FALSE(LogosChanged());
  const std::vector<FileLogo> saved = ReadLogos(m_path);
  ASSERT_EQ(saved.size(), 3u);
  const struct {
    const char* name;
    BYTE reference;
    BYTE usage;
  } expected[] = {{"added.bmp", 0, 0}, {"file0.bmp", 20, 1}, {"file2.bmp", 9, 8}};
  for (std::size_t n = 0; n < saved.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(saved[n].name, expected[n].name);
    EXPECT_EQ(saved[n].reference, expected[n].reference);
    EXPECT_EQ(saved[n].usage, expected[n].usage);
  }
  EXPECT_EQ(saved[0].image, logotest::ReadBytes(added));

  // Opened again, the page shows what was saved.
  ASSERT_EQ(m_road->LoadDataFile(m_path, false, false), 1);
  ASSERT_EQ(List().GetItemCount(), 3);
  EXPECT_EQ(RowName(1), "file0.bmp");
  EXPECT_EQ(RowNumber(1), 20);
  EXPECT_EQ(m_page->SlotReference(CLogoEditor::kHeader), "20");
}

// Removing the last logo is a change like any other: File Save stays on offer
// and writes a logo file without logos.
TEST_F(LogoEditorFileTest, LoadFromAndSaveToOpenTheFileManagerForLogos)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  std::vector<std::tuple<bool, int, std::string>> opened;
  SetFileManagerRunner([&opened](bool send, int type, const std::string& name) {
    opened.emplace_back(send, type, name);
    return static_cast<int>(TZ_IDCANCEL);
  });
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_OPEN);
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE_TO);
  SetFileManagerRunner(nullptr);
  const std::vector<std::tuple<bool, int, std::string>> expected = {{false, DATA_LOGOS, ""},
                                                                    {true, DATA_LOGOS, m_path}};
  EXPECT_EQ(opened, expected);
}

TEST_F(LogoEditorFileTest, RemovingEveryLogoCanBeSavedAsAnEmptySet)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  m_page->SelectOnly(-1);
  List().SetSel(-1, TRUE);
  m_prompt.Answer(TZ_IDYES);
  m_page->OnRemoveFromList();
  ASSERT_EQ(List().GetItemCount(), 0);
  EXPECT_TRUE(LogosChanged());
  EXPECT_EQ(m_page->GetFilePath(), m_path);
  EXPECT_TRUE(m_system->OnUpdateFileSave()) << "File Save is offered for the empty list";

  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_FALSE(LogosChanged());
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(m_path)));
  EXPECT_TRUE(ReadLogos(m_path).empty()) << "the file holds no logos any more";
  EXPECT_FALSE(m_system->OnUpdateFileSave()) << "nothing left to save";
}

TEST_F(LogoEditorFileTest, ABitmapOpenedFromTheFrameIsAddedAsAChange)
{
  const std::string bitmap = File("opened.bmp");
  ASSERT_TRUE(logotest::WriteBitmap(bitmap, 80, 30));
  ASSERT_EQ(m_road->LoadDataFile(bitmap, false, false), 1);
  ASSERT_EQ(List().GetItemCount(), 1);
  EXPECT_EQ(RowName(0), "opened.bmp");
  EXPECT_EQ(RowNumber(0), 0);
  EXPECT_TRUE(m_page->GetFilePath().empty()) << "a bitmap is no logo file";
}

TEST_F(LogoEditorFileTest, TheCombinedSystemFileCarriesTheLogosAndOnlyAWrittenFileClearsTheMark)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  SelectNumber(5);
  m_page->ReferenceEdit()->SetLLValue(6, FALSE);
  m_page->OnApplyReference();
  ASSERT_TRUE(LogosChanged());
  const EDIT_LIMITS& limits = m_page->Limits();

  // A backup copy and a failed write save no change.
  const std::string backup = File("backup.sis");
  EXPECT_EQ(m_road->SaveSystemFile(backup, limits.versionIndex, limits.scaleType, false, true), 0);
  EXPECT_EQ(ReadLogos(backup, "S").size(), 3u);
  EXPECT_TRUE(LogosChanged()) << "a backup copy";
  EXPECT_NE(m_road->SaveSystemFile(File("gone/all.sis"), limits.versionIndex, limits.scaleType, true), 0);
  EXPECT_TRUE(LogosChanged()) << "a failed write";
  EXPECT_EQ(m_page->GetFilePath(), m_path);

  const std::string sis = File("all.sis");
  EXPECT_EQ(m_road->SaveSystemFile(sis, limits.versionIndex, limits.scaleType, true), 0);
  EXPECT_FALSE(LogosChanged());
  EXPECT_EQ(m_page->GetFilePath(), sis);
  EXPECT_EQ(m_page->GetSourceKind(), 'S');
  const std::vector<FileLogo> inFile = ReadLogos(sis, "S");
  ASSERT_EQ(inFile.size(), 3u);
  EXPECT_EQ(inFile[1].reference, 6);

  // Reopened from the system file; removing every logo keeps its name.
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(sis.c_str()), 0), 1);
  ASSERT_EQ(List().GetItemCount(), 3);
  EXPECT_EQ(RowNumber(1), 6);
  List().SetSel(-1, TRUE);
  m_prompt.Answer(TZ_IDYES);
  m_page->OnRemoveFromList();
  EXPECT_EQ(m_page->GetFilePath(), sis);
}

TEST_F(LogoEditorFileTest, SavedToAnOlderGenerationTheLogosKeepTheirBytes)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  const std::vector<FileLogo> before = ReadLogos(m_path);
  SelectNumber(5);
  m_page->ReferenceEdit()->SetLLValue(6, FALSE);
  m_page->OnApplyReference();
  EXPECT_TRUE(m_page->SaveLogosToFile(gen::kP6000));
  EXPECT_FALSE(LogosChanged());
  EXPECT_EQ(m_page->GetFilePath(), m_path);
  CFileConvert older(m_path, true);
  ASSERT_EQ(older.Create("L"), 1);
  EDIT_LIMITS limits{};
  older.GetEditorLimits(&limits);
  EXPECT_EQ(limits.versionIndex, gen::kP6000) << "the file is of the older generation";
  const std::vector<FileLogo> after = ReadLogos(m_path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[1].reference, 6);
  for (std::size_t n = 0; n < after.size(); ++n)
    EXPECT_EQ(after[n].image, before[n].image) << n;
}

TEST_F(LogoEditorFileTest, AFailedLogoFileWriteShowsTheErrorAndKeepsTheMark)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  SelectNumber(5);
  m_page->ReferenceEdit()->SetLLValue(6, FALSE);
  m_page->OnApplyReference();
  m_page->SetSource(File("gone/shop.lgo"), 'L');
  const std::size_t before = Messages().size();
  EXPECT_FALSE(m_page->SaveLogosToFile(EditorGeneration()));
  EXPECT_GT(Messages().size(), before) << "the data-file error is shown";
  EXPECT_TRUE(LogosChanged());
}

TEST_F(LogoEditorFileTest, ALogoSavedAsABitmapIsItsImageAndAnUnwritablePlaceIsReported)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  SelectNumber(5);
  const std::string copy = File("copy.bmp");
  EXPECT_TRUE(m_page->SaveSelectedAsBitmap(copy));
  EXPECT_EQ(logotest::ReadBytes(copy), Picture().GetAt(5)->GetDib()->CreateBmpImage());
  EXPECT_TRUE(Messages().empty());

  // A folder that is not there, and a folder in the file's place.
  const std::string folder = File("folder.bmp");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (const std::string& target : {File("gone/copy.bmp"), folder}) {
    SCOPED_TRACE(target);
    const std::size_t before = Messages().size();
    EXPECT_FALSE(m_page->SaveSelectedAsBitmap(target));
    ASSERT_EQ(Messages().size(), before + 1) << "the failure is reported";
    EXPECT_NE(Messages().back().find(target), std::string::npos) << Messages().back();
  }
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir()) << "what was there stays";
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + ".tmp"))) << "no half-written file is left";
}

// At actual size each logo has a page of its own, drawn dot for dot at the
// print head's 191 dots an inch.
TEST_F(LogoEditorFileTest, TheReportPrintsOneLogoAPageAtActualSize)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  QTemporaryDir pdfs;
  const QString pdf = pdfs.filePath(QStringLiteral("logos.pdf"));
  m_page->ActualSizeBox()->setChecked(true);
  m_page->GetPreviewHelper().SetPrintOutputFile(pdf);
  QPushButton* button = m_page->Button(CLogoEditor::IDC_REPORT);
  ASSERT_TRUE(button && button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  CPreviewFrame* frame = m_page->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Logo Report"));
  EXPECT_EQ(frame->PreviewView()->pageCount(), 3);
  QAction* print = frame->DialogBar()->Command(ID_PREVIEW_PRINT);
  QTest::mouseClick(frame->DialogBar()->widgetForAction(print), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ASSERT_EQ(tztest::PdfPages(pdf), 3);
  const QString first = PageText(pdf, 1);
  for (const char* text : {"Logo Report - ", "[shop.lgo]", "File Name: file0.bmp", "Reference: 3", "Usage: Sign on",
                           "Memory used: ", "Page 1 of 3"})
    EXPECT_TRUE(first.contains(QString::fromLatin1(text))) << text << "\n" << first.toStdString();
  const QString third = PageText(pdf, 3);
  EXPECT_TRUE(third.contains(QStringLiteral("Usage: Small nutrition panel"))) << third.toStdString();
  EXPECT_FALSE(third.contains(QStringLiteral("Reference:"))) << "a panel has no reference";
  EXPECT_EQ(m_page->Report().Scale(), 1200 / CLogoReport::kHeadDpi) << "a head dot in device pixels";
  EXPECT_FALSE(m_page->Report().HasFont());
}

TEST_F(LogoEditorFileTest, TheReportPrintsThroughThePrintDialogIntoAPdfWhileTheMainWindowStays)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  ASSERT_TRUE(m_frame->SelectTab(1));
  m_frame->show();
  QTemporaryDir pdfs;
  const QString pdf = pdfs.filePath(QStringLiteral("report.pdf"));
  QTest::mouseClick(m_page->Button(CLogoEditor::IDC_REPORT), Qt::LeftButton);
  CPreviewFrame* frame = m_page->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  // As the label designer's preview, it takes the place of no window.
  EXPECT_TRUE(m_frame->isVisible());
  {
    tztest::ModalScript script({tztest::PrintToPdf(pdf)});
    QAction* print = frame->DialogBar()->Command(ID_PREVIEW_PRINT);
    QTest::mouseClick(frame->DialogBar()->widgetForAction(print), Qt::LeftButton);
    EXPECT_TRUE(script.Done()) << "the print dialog opened";
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(m_frame->isVisible());
  ASSERT_EQ(tztest::PdfPages(pdf), 1);
  const QString text = PageText(pdf);
  for (const char* name : {"Logo Report - ", "file0.bmp", "file1.bmp", "Page 1 of 1"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name << "\n" << text.toStdString();
}

TEST_F(LogoEditorFileTest, AClickedRowShowsItsHighlight)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  ASSERT_TRUE(m_frame->SelectTab(1));
  m_frame->resize(1000, 700);
  m_frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
  CListCtrlEx& list = List();
  const QRect row = list.visualRect(list.model()->index(1, 0));
  ASSERT_TRUE(row.isValid());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_EQ(list.GetSelItems(), std::vector<int>{1});
  QApplication::processEvents();
  // The row's first cell, just inside its right edge (past the name), is
  // painted in the highlight colour; an unselected row is not. The list
  // shows its selection also while another window or control has the focus,
  // so the logo the page works on stays marked.
  EXPECT_FALSE(list.hasFocus());
  const QImage shown = list.viewport()->grab().toImage();
  const QColor highlight = QApplication::palette(&list).color(QPalette::Highlight);
  const auto colourAt = [&](int r) {
    const QRect rect = list.visualRect(list.model()->index(r, 0));
    return QColor(shown.pixel(rect.right() - 3, rect.center().y()));
  };
  EXPECT_EQ(colourAt(1).rgb(), highlight.rgb()) << colourAt(1).name().toStdString();
  EXPECT_NE(colourAt(0).rgb(), highlight.rgb());
}

TEST_F(LogoEditorFileTest, TheReportWithoutActualSizePutsTwoLogosARow)
{
  ASSERT_NO_FATAL_FAILURE(OpenLogoFile());
  QTemporaryDir pdfs;
  const QString pdf = pdfs.filePath(QStringLiteral("thumbs.pdf"));
  m_page->GetPreviewHelper().SetPrintOutputFile(pdf);
  QTest::mouseClick(m_page->Button(CLogoEditor::IDC_REPORT), Qt::LeftButton);
  CPreviewFrame* frame = m_page->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(frame, nullptr);
  QAction* print = frame->DialogBar()->Command(ID_PREVIEW_PRINT);
  QTest::mouseClick(frame->DialogBar()->widgetForAction(print), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(tztest::PdfPages(pdf), 1);
  const QString text = PageText(pdf);
  for (const char* name : {"file0.bmp", "file1.bmp", "file2.bmp", "Page 1 of 1"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name << "\n" << text.toStdString();
}

TEST_F(LogoEditorFileTest, TheLogoEditorReadsWellOnScreen)
{
  m_page->OnLoadDefaults();
  const std::string bitmap = File("shop-sign.bmp");
  ASSERT_TRUE(logotest::WriteBitmap(bitmap, 300, 90));
  m_page->AddBitmapFiles({bitmap, File("file0.bmp")});
  m_page->AddBitmapFiles(Bitmaps("file", 2));
  SelectNumber(0);
  m_page->OnSlotButton(CLogoEditor::kHeader);
  SelectNumber(Picture().GetMaxLogos());
  ASSERT_TRUE(m_frame->SelectTab(1));
  m_frame->resize(1280, 800);
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "tz-logo-editor.png"));
}

} // namespace
