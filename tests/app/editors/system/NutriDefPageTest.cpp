// The nutrient definitions page in the started program's system view: a
// real nutrient data file opened through the frame's road, its cells edited
// as the in-place editors end, saved to its own file, to another generation
// and in the combined system data file, and read back from disk; the changed
// mark cleared only by a written file; Reset; the generation without
// thresholds; the landscape print; the file manager's commands.
#include "keyboard/filemanager/FileManagerRoute.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/editors/system/NutriDef.h"
#include "app/editors/system/NutriDefGrid.h"
#include "app/gui/ChildTabWnd.h"
#include "platform/messages/AppMessages.h"
#include "controls/grid/InPlaceEditBase.h"
#include "controls/print/PreviewWindow.h"
#include "controls/widgets/OutlookCtrl.h"
#include "core/print/PrintOrientation.h"
#include "tests/app/editors/system/SystemTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "tests/app/road/RoadTestSupport.h"

#include <tuple>
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using systemtest::Shown;

using namespace nutridef;
using systemtest::ReadNutrients;
using systemtest::SameNutrients;
using systemtest::SampleNutrients;

class NutriDefPageTest : public systemtest::SystemViewTest {
protected:
  void SetUp() override
  {
    systemtest::SystemViewTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_page = dynamic_cast<CNutriDef*>(m_view->GetNutrientPage());
    ASSERT_NE(m_page, nullptr);
    m_road->SelectEditorPage('C', true);
    ASSERT_EQ(m_view->GetActivePage(), m_page);
  }

  // The sample definitions as a nutrient file of generation, opened from the frame.
  void OpenNutrientFile(int generation, LPARAM received = 0)
  {
    m_path = File("defs.nut");
    ASSERT_TRUE(systemtest::WriteNutrientFile(m_path, generation, SampleNutrients()));
    std::vector<roadtest::ModalScript::Step> steps;
    roadtest::AddWeightStep(steps, generation, m_system->GetEditLimits().versionIndex);
    ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), received, std::move(steps)), 1);
  }

  // A cell's edit as its in-place editor ends it.
  void EditCell(int row, int column, const std::string& text)
  {
    const bool scaleText =
      column == kDescriptionColumn || (column >= kLowMessageColumn && column <= kHighMessageColumn);
    const bool list = column == kUnitColumn || column == kPlacesColumn || column == kSpecifiedColumn;
    const UINT editor = scaleText ? CInPlaceEditBase::IDC_INPLACE_TEXTEDIT
                        : list    ? CInPlaceEditBase::IDC_INPLACE_LIST
                                  : CInPlaceEditBase::IDC_INPLACE_INTEDIT;
    m_page->Grid().OnEndEditCell(row, column, text, editor);
  }

  // Every kind of cell of row 6 edited.
  void EditRowSix()
  {
    EditCell(6, kDescriptionColumn, "Fibre");
    EditCell(6, kPlacesColumn, "2");
    EditCell(6, kRdaColumn, "25.50");
    EditCell(6, kUnitColumn, "mg");
    EditCell(6, kSpecifiedColumn, "%RDA");
    EditCell(6, kMediumColumn, "300");
    EditCell(6, kHighColumn, "600");
    EditCell(6, kLowMessageColumn, "Low fibre");
    EditCell(6, kMediumMessageColumn, "Source of fibre");
    EditCell(6, kHighMessageColumn, "High fibre");
  }

  static void ExpectRowSixEdited(const std::vector<sysdata::EDITOR_NUTRIENT>& nutrients)
  {
    ASSERT_GT(nutrients.size(), 6u);
    const sysdata::EDITOR_NUTRIENT& fibre = nutrients[6];
    EXPECT_STREQ(fibre.fixed.name, "Fibre");
    EXPECT_EQ(fibre.fixed.decimalPlaces, 2);
    EXPECT_EQ(fibre.fixed.rda, 2550u);
    EXPECT_EQ(fibre.fixed.unitsCode, 1);
    EXPECT_EQ(fibre.fixed.relativeValue, 1);
    EXPECT_EQ(fibre.fixed.mediumThreshold, 300u);
    EXPECT_EQ(fibre.fixed.highThreshold, 600u);
    EXPECT_EQ(fibre.guideMessages[0], "Low fibre");
    EXPECT_EQ(fibre.guideMessages[1], "Source of fibre");
    EXPECT_EQ(fibre.guideMessages[2], "High fibre");
  }

  bool Changed() const { return m_system->IsPageModified(CSystemDoc::kNutrientPage); }

  bool Told(const char* words) const
  {
    for (const std::string& text : Messages())
      if (text.find(words) != std::string::npos)
        return true;
    return false;
  }

  CNutriDef* m_page = nullptr;
  std::string m_path;
};

TEST_F(NutriDefPageTest, ThePageSitsInItsFolderAndNeitherShowingNorMovingMarksAChange)
{
  COutlookCtrl* bar = m_view->GetBar();
  const CPageInfo* info = m_view->FindPageInfo(m_page);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->nFolder, 1);
  EXPECT_EQ(bar->GetItemText(1, 0), "Nutrients");
  EXPECT_EQ(m_page->Grid().GetRowCount(), kRows);
  EXPECT_EQ(m_page->Grid().GetColumnCount(), kColumns);
  EXPECT_EQ(m_page->Grid().GetItemText(1, kDescriptionColumn), "Energy");
  EXPECT_EQ(m_system->Nutrients().size(), 51u);

  // Moving through the grid and leaving and entering the page are no edits.
  m_page->Grid().SetFocusCell(1, kDescriptionColumn);
  QTest::keyClick(&m_page->Grid(), Qt::Key_Down);
  QTest::keyClick(&m_page->Grid(), Qt::Key_Right);
  EXPECT_TRUE(m_view->ActivateCurrentPage(FALSE));
  EXPECT_TRUE(m_view->ActivateCurrentPage(TRUE));
  EXPECT_FALSE(m_system->IsModified());
}

TEST_F(NutriDefPageTest, AFileWithDefinitionsOpensEditsSavesToItsFileAndReadsBackEqual)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  CGridCtrl& grid = m_page->Grid();
  EXPECT_EQ(grid.GetItemText(2, kDescriptionColumn), "Fat");
  EXPECT_EQ(Shown(grid, 2, kRdaColumn), "70.0");
  EXPECT_EQ(Shown(grid, 2, kMediumColumn), "30");
  EXPECT_EQ(grid.GetItemText(3, kHighMessageColumn), "High sugar");
  EXPECT_EQ(grid.GetItemText(4, kSpecifiedColumn), "%RDA");
  EXPECT_EQ(m_system->NutrientFile().fileName, m_path);
  CChildTabWnd* frame = nullptr;
  for (QWidget* parent = m_view->parentWidget(); parent && !frame; parent = parent->parentWidget())
    frame = qobject_cast<CChildTabWnd*>(parent);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->GetStatusText().contains(QStringLiteral("defs.nut")));
  EXPECT_FALSE(Changed()) << "a file just opened holds no changes";

  EditRowSix();
  EXPECT_TRUE(Changed());
  ExpectRowSixEdited(m_system->Nutrients());

  // File Save: the page's file, no dialog.
  roadtest::ModalScript script({});
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_TRUE(script.stray.isEmpty());
  EXPECT_FALSE(Changed());
  EXPECT_FALSE(grid.GetModified());
  const std::vector<sysdata::EDITOR_NUTRIENT> saved = ReadNutrients(m_path);
  ExpectRowSixEdited(saved);
  std::vector<sysdata::EDITOR_NUTRIENT> expected = m_system->Nutrients();
  expected.resize(saved.size());
  EXPECT_TRUE(SameNutrients(saved, expected));

  // Opened again, the grid shows what was saved.
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0), 1);
  EXPECT_EQ(Shown(grid, 6, kRdaColumn), "25.50");
  EXPECT_EQ(grid.GetItemText(6, kUnitColumn), "mg");
  EXPECT_EQ(grid.GetItemText(6, kMediumMessageColumn), "Source of fibre");
}

TEST_F(NutriDefPageTest, TypingIntoCellsChangesTheDefinitionsAtOnce)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  CGridCtrl& grid = m_page->Grid();
  // The user clicks a cell, types and ends with Return.
  auto type = [&grid](int row, int column, const QString& text) {
    grid.EnsureVisible(row, column);
    QRect rect;
    ASSERT_TRUE(grid.GetCellRect(row, column, &rect));
    QTest::mouseClick(&grid, Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(grid.GetFocusCell().row, row);
    ASSERT_EQ(grid.GetFocusCell().col, column);
    QTest::keyClick(&grid, text.at(0).toLatin1());
    QWidget* editor = nullptr;
    for (QWidget* open : grid.findChildren<QWidget*>())
      if (auto* base = dynamic_cast<CInPlaceEditBase*>(open); base && !base->HasEnded())
        editor = open;
    ASSERT_NE(editor, nullptr) << "the cell opens its editor";
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  ASSERT_NO_FATAL_FAILURE(type(2, kRdaColumn, QStringLiteral("825")));
  EXPECT_EQ(Shown(grid, 2, kRdaColumn), "82.5");
  EXPECT_EQ(m_system->Nutrients()[2].fixed.rda, 825u);
  EXPECT_TRUE(Changed());
  // A text cell opened by the mouse, "Sugars" rubbed out and retyped.
  ASSERT_TRUE(grid.OnEditCell(3, kDescriptionColumn, 1));
  QWidget* editor = nullptr;
  for (QWidget* open : grid.findChildren<QWidget*>())
    if (auto* base = dynamic_cast<CInPlaceEditBase*>(open); base && !base->HasEnded())
      editor = open;
  ASSERT_NE(editor, nullptr);
  for (int i = 0; i < 6; ++i)
    QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, QStringLiteral("Total sugars"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_STREQ(m_system->Nutrients()[3].fixed.name, "Total sugars");
}

TEST_F(NutriDefPageTest, SavedToAnotherGenerationOrANewFileKeepsEveryField)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  EditRowSix();
  const std::string older = File("older.nut");
  EXPECT_TRUE(m_page->SaveToFile(older, gen::kP6000));
  std::vector<sysdata::EDITOR_NUTRIENT> expected = m_system->Nutrients();
  std::vector<sysdata::EDITOR_NUTRIENT> read = ReadNutrients(older);
  expected.resize(read.size());
  EXPECT_TRUE(SameNutrients(read, expected));
  // Another generation's file is no file of the page's.
  EXPECT_EQ(m_system->NutrientFile().fileName, m_path);

  // Without a file name the user names one.
  m_system->NutrientFile().fileName.clear();
  const std::string named = File("named.nut");
  std::string written;
  {
    roadtest::ModalScript script({roadtest::ChooseFile(named)});
    m_page->SaveWithDialog(written, m_system->NutrientFile().limits.versionIndex);
    EXPECT_TRUE(script.Done());
  }
  EXPECT_EQ(written, named);
  EXPECT_EQ(m_system->NutrientFile().fileName, named);
  EXPECT_FALSE(Changed());
  ExpectRowSixEdited(ReadNutrients(named));
}

TEST_F(NutriDefPageTest, TheCombinedSystemFileCarriesTheDefinitionsAndIsReopenedEqual)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  EditRowSix();
  const std::string sis = File("all.sis");
  const EDIT_LIMITS& limits = m_system->GetEditLimits();
  const WPARAM generation = static_cast<WPARAM>(limits.versionIndex) | static_cast<WPARAM>(limits.scaleType) << 16;
  EXPECT_EQ(Send(WM_SAVE_DATA_FILE, generation, 1, {roadtest::ChooseFile(sis)}), 1);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(sis)));
  EXPECT_FALSE(Changed()) << "a written file clears the mark";
  EXPECT_EQ(m_system->NutrientFile().fileName, sis);
  EXPECT_EQ(m_system->NutrientFile().sourceKind, 'S');
  const std::vector<sysdata::EDITOR_NUTRIENT> inFile = ReadNutrients(sis, "S");
  ExpectRowSixEdited(inFile);

  // The page's own save now goes through the combined file.
  EditCell(7, kDescriptionColumn, "Iron");
  EXPECT_TRUE(Changed());
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_FALSE(Changed());
  EXPECT_STREQ(ReadNutrients(sis, "S").at(7).fixed.name, "Iron");

  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  EXPECT_EQ(m_page->Grid().GetItemText(6, kDescriptionColumn), "Saturated Fat") << "a new session: the defaults";
  EXPECT_TRUE(m_system->NutrientFile().fileName.empty());
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(sis.c_str()), 0), 1);
  EXPECT_EQ(m_page->Grid().GetItemText(6, kDescriptionColumn), "Fibre");
  EXPECT_EQ(m_page->Grid().GetItemText(7, kDescriptionColumn), "Iron");
  EXPECT_EQ(m_system->NutrientFile().fileName, sis);
  EXPECT_FALSE(Changed());
}

TEST_F(NutriDefPageTest, ABackupCopyLeavesTheChangesMarkedAndTheFileNameAsItWas)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  EditRowSix();
  const std::string backup = File("backup.sis");
  const EDIT_LIMITS& limits = m_system->GetEditLimits();
  EXPECT_EQ(m_road->SaveSystemFile(backup, limits.versionIndex, limits.scaleType, false, true), 0);
  ExpectRowSixEdited(ReadNutrients(backup, "S"));
  EXPECT_TRUE(Changed()) << "a backup copy saves no change";
  EXPECT_EQ(m_system->NutrientFile().fileName, m_path);
}

TEST_F(NutriDefPageTest, AFailedWriteShowsTheDataFileErrorAndKeepsTheMark)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  EditRowSix();
  // The combined file: a read-only target.
  const std::string locked = File("locked.sis");
  {
    QFile file(QString::fromStdString(locked));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  QFile::setPermissions(QString::fromStdString(locked), QFile::ReadOwner | QFile::ReadGroup);
  const EDIT_LIMITS& limits = m_system->GetEditLimits();
  // Refused before the editors fill the converter, and failed after it.
  for (const std::string& target : {locked, File("gone/all.sis")}) {
    EXPECT_NE(m_road->SaveSystemFile(target, limits.versionIndex, limits.scaleType, true), 0) << target;
    EXPECT_TRUE(Changed()) << target;
    EXPECT_EQ(m_system->NutrientFile().fileName, m_path) << target;
  }

  // The page's own file: a folder that is not there.
  const std::size_t before = Messages().size();
  m_system->NutrientFile().fileName = File("gone/defs.nut");
  std::string written;
  m_page->SaveWithDialog(written, limits.versionIndex);
  EXPECT_TRUE(written.empty());
  EXPECT_GT(Messages().size(), before) << "the data-file error is shown";
  EXPECT_TRUE(Changed());
}

TEST_F(NutriDefPageTest, ResetAsksAndOnYesGivesTheDefaultsWithoutTheFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  EditRowSix();
  QPushButton* reset = m_page->Button(CNutriDef::IDC_RESET);
  ASSERT_NE(reset, nullptr);

  m_prompt.Answer(TZ_IDNO);
  reset->click();
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(m_prompt.Calls().back().flags & TZ_MB_DEFBUTTON2, 0u) << "No is the default";
  EXPECT_STREQ(m_system->Nutrients()[6].fixed.name, "Fibre");
  EXPECT_TRUE(Changed());

  m_prompt.Answer(TZ_IDYES);
  reset->click();
  EXPECT_STREQ(m_system->Nutrients()[2].fixed.name, "Energy") << "the default table";
  EXPECT_EQ(m_page->Grid().GetItemText(2, kDescriptionColumn), "Energy");
  EXPECT_STREQ(m_system->Nutrients()[30].fixed.name, "");
  EXPECT_FALSE(Changed());
  EXPECT_TRUE(m_system->NutrientFile().fileName.empty()) << "a nutrient file's name goes with its data";
}

TEST_F(NutriDefPageTest, ReceivedDefinitionsCountAsUnsavedAndNameNoFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000, 1));
  EXPECT_EQ(m_page->Grid().GetItemText(5, kDescriptionColumn), "Salt");
  EXPECT_TRUE(Changed());
  EXPECT_TRUE(m_system->NutrientFile().fileName.empty());
}

TEST_F(NutriDefPageTest, AGenerationWithoutThresholdsGreysThemAndOffersNoIU)
{
  // The editor set to a generation before thresholds, then a new session.
  WriteProfileInt("Editors Settings", "Default Version", gen::kP5300 - GetFirstVersionIndex(0));
  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  ASSERT_EQ(m_system->GetEditLimits().versionIndex, gen::kP5300);
  CGridCtrl& grid = m_page->Grid();
  EXPECT_EQ(grid.GetCell(3, kUnitColumn)->comboStrings.size(), 5u);
  for (int column = kSpecifiedColumn; column <= kHighMessageColumn; ++column) {
    EXPECT_TRUE(grid.GetCell(3, column)->bGray) << column;
    EXPECT_EQ(grid.GetColumnType(column), static_cast<int>(GVET_NOEDIT)) << column;
  }

  WriteProfileInt("Editors Settings", "Default Version", gen::kP6000 - GetFirstVersionIndex(0));
  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  EXPECT_EQ(grid.GetCell(3, kUnitColumn)->comboStrings.back(), "IU");
  EXPECT_FALSE(grid.GetCell(3, kMediumColumn)->bGray);
}

TEST_F(NutriDefPageTest, PrintingIsInLandscapeAndGivesTheOrientationBack)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  SetPrintOrientation(DMORIENT_PORTRAIT);
  const QString pdf = QString::fromStdString(File("defs.pdf"));
  m_page->GetPreviewHelper().SetPrintOutputFile(pdf);
  EXPECT_TRUE(m_page->OnFilePrint());
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
  const QRegularExpressionMatch match = box.match(QString::fromLatin1(bytes));
  ASSERT_TRUE(match.hasMatch());
  EXPECT_GT(match.captured(1).toDouble(), match.captured(2).toDouble()) << "landscape";
  EXPECT_EQ(DefaultPrintOrientation(), QPageLayout::Portrait);

  // The preview too gives it back when it closes.
  m_page->GetPreviewHelper().SetPrintOutputFile(QString());
  ASSERT_TRUE(m_page->OnFilePrintPreview());
  CPreviewFrame* preview = m_page->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(preview, nullptr);
  EXPECT_GE(preview->PreviewView()->pageCount(), 1);
  EXPECT_EQ(DefaultPrintOrientation(), QPageLayout::Portrait);
  QAction* close = preview->DialogBar()->Command(ID_PREVIEW_CLOSE);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(preview->DialogBar()->widgetForAction(close), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(m_page->GetPreviewHelper().IsPreviewActive());
  EXPECT_EQ(DefaultPrintOrientation(), QPageLayout::Portrait);
}

TEST_F(NutriDefPageTest, LoadFromAndSaveToOpenTheFileManagerForNutrients)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  std::vector<std::tuple<bool, int, std::string>> opened;
  SetFileManagerRunner([&opened](bool send, int type, const std::string& name) {
    opened.emplace_back(send, type, name);
    return static_cast<int>(TZ_IDCANCEL);
  });
  const std::string file = m_path;
  const std::size_t said = Messages().size();
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_OPEN);
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE_TO);
  // The view's own buttons go to the page too.
  m_view->GetLoadFromButton()->click();
  m_view->GetSaveToButton()->click();
  SetFileManagerRunner(nullptr);
  const std::vector<std::tuple<bool, int, std::string>> expected = {
    {false, DATA_NUTRITION, ""}, {true, DATA_NUTRITION, file}, {false, DATA_NUTRITION, ""}, {true, DATA_NUTRITION, file}};
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(Messages().size(), said) << testing::PrintToString(Messages());
}

// With more than one document modified, the save sends the nutrients through
// the file manager and answers with its result.
TEST_F(NutriDefPageTest, SaveWithTwoModifiedDocumentsGoesThroughTheFileManager)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  m_view->SetSaveHost([] {
    SystemSaveHost host;
    host.modifiedDocuments = 2;
    return host;
  });
  std::vector<std::tuple<bool, int, std::string>> opened;
  SetFileManagerRunner([&opened](bool send, int type, const std::string& name) {
    opened.emplace_back(send, type, name);
    return static_cast<int>(TZ_IDOK);
  });
  LRESULT result = 0;
  const bool answered = SendAppMessage(m_view, WM_SAVE_EDITOR, 0, 0, &result);
  SetFileManagerRunner(nullptr);
  ASSERT_TRUE(answered);
  EXPECT_EQ(result, TZ_IDOK);
  EXPECT_EQ(opened, (std::vector<std::tuple<bool, int, std::string>>{{true, DATA_NUTRITION, m_path}}));
}

TEST_F(NutriDefPageTest, TheNutrientPageReadsWellOnScreen)
{
  ASSERT_NO_FATAL_FAILURE(OpenNutrientFile(gen::kP6000));
  m_frame->resize(1280, 800);
  m_page->Grid().SetFocusCell(2, kDescriptionColumn);
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "tz-system-nutrients.png"));
}

} // namespace
