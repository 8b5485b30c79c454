// The system editor from the main window: a real system data file of a
// generation with nutrient definitions and e-mail alerts opened from File
// Open, the System data tab clicked, and its nutrient and e-mail pages
// showing the file's values (a picture of the nutrient page is left beside
// the test program: tz-system-editor.png); File Save offered on every page;
// the view's save with no page on show; the tab's frame and menu.
#include "app/editors/system/EditorVersion.h"
#include "app/editors/system/NutriDef.h"
#include "app/editors/system/NutriDefGrid.h"
#include "app/editors/system/SystemFrame.h"
#include "app/gui/ChildTabWnd.h"
#include "tests/app/editors/system/EmailAlertTestSupport.h"
#include "tests/app/editors/system/SystemTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>

namespace {

using roadtest::On;
using tztest::ClickBarPage;

// Drives the main window with mouse clicks and scripted dialogs, then checks what the system
// document, its view and its tab hold. WriteSystemFile puts sample data on disk, the first test
// loads it through the File Open command, and the others click a tab and read the state of the
// frame or the pages. Tab 1 is the system tab, and a tab or bar page is clicked before its
// contents are checked.
class SystemWindowTest : public emailtest::EmailAlertRoadTest {
protected:
  // The sample definitions and alert settings in one system data file of generation.
  std::string WriteSystemFile(int generation)
  {
    const std::string path = File("shop.sis");
    const auto nutrients = systemtest::SampleNutrients();
    const sysdata::COMBINED_DETAILS alerts = emailtest::SampleSettings();
    CFileConvert convert(std::string(), path, generation, 0, 'N');
    convert.SuppressDialogs(1);
    const auto putNutrients = CFileConvert::NutriBucketFiller(nutrients);
    // SaveBucketToFile takes one filler, so the lambda joins two: the definitions go in first,
    // then the alert settings. The cast gives null when the system family is not a CSIS_P5000, and
    // the file is then written without alerts.
    const int written = convert.SaveBucketToFile('S', generation, 0, [&](CConv_00001& converter) {
      putNutrients(converter);
      if (auto* family = dynamic_cast<CSIS_P5000*>(converter.GetFamily(FamilySlot::System)))
        family->FillEmailBucket(alerts);
    });
    // An ASSERT would not compile in a method that returns a string, since it returns without a
    // value. The caller therefore looks at HasFailure before it uses the path.
    EXPECT_EQ(written, 1);
    return path;
  }

  // The click goes to the centre of the tab's rectangle, in the tab bar's own coordinates. A
  // failed ASSERT here leaves only this method, so a caller needs ASSERT_NO_FATAL_FAILURE around
  // the call to stop as well.
  void ClickTab(int index)
  {
    QTabBar* tabs = m_frame->GetTabWidget()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    ASSERT_EQ(m_frame->GetActiveTab(), index);
  }

  // The command states are brought up to date first, so that the answer reflects the page now on
  // show. A missing command counts as not offered.
  bool FileSaveOffered()
  {
    m_frame->UpdateCommandStates();
    const QAction* save = m_frame->GetCommand(CDataRoad::ID_FILE_SAVE);
    return save && save->isEnabled();
  }
};

TEST_F(SystemWindowTest, ASystemFileOpenedFromFileOpenShowsItsDefinitionsAndAlertsOnTheSystemTab)
{
  // Both generations go through the same running program, so the second file is opened over the
  // first and has to replace its values.
  for (const int generation : {gen::kP6000, gen::kP7600}) {
    SCOPED_TRACE(generation);
    const QString sis = QString::fromStdString(WriteSystemFile(generation));
    ASSERT_FALSE(HasFailure());
    ClickTab(0);
    // The answers to the dialogs are prepared in order before the command runs: first the
    // load-file button, then the file choice. The lambda holds sis by reference, which works
    // because sis outlives Run.
    std::vector<roadtest::ModalScript::Step> steps{tztest::PressLoadFile(),
                                                   On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
                                                     tztest::ClickFile(dialog, sis);
                                                     dialog->accept();
                                                   })};
    // The editors' current version index is read here, before the file is opened and can change
    // it.
    roadtest::AddWeightStep(steps, generation, m_system->GetEditLimits().versionIndex);
    Run(CDataRoad::ID_FILE_OPEN, std::move(steps));
    EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
    EXPECT_EQ(m_system->NutrientFile().fileName, sis.toStdString());
    EXPECT_EQ(m_system->NutrientFile().sourceKind, 'S');
    EXPECT_EQ(Settings().FileName(), sis.toStdString());
    EXPECT_FALSE(m_system->IsModified()) << "an opened file holds no change";

    ASSERT_NO_FATAL_FAILURE(ClickTab(1));
    auto* nutrients = dynamic_cast<CNutriDef*>(m_view->GetNutrientPage());
    ASSERT_NE(nutrients, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickBarPage(m_view, nutrients));
    // Grid rows match definition numbers: row 1 shows definition 1. The sample fills 1 to 5, so
    // row 6 must be blank.
    const struct {
      int row;
      const char* name;
    } names[] = {{1, "Energy"}, {2, "Fat"}, {3, "Sugars"}, {4, "Vitamin C"}, {5, "Salt"}, {6, ""}};
    for (const auto& row : names)
      EXPECT_EQ(nutrients->Grid().GetItemText(row.row, nutridef::kDescriptionColumn), row.name) << row.row;
    const EDIT_LIMITS& shown = m_system->NutrientFile().limits;
    EXPECT_EQ(m_frame->GetTabFrame(1)->GetVersionText().toStdString(),
              EditorVersionText(shown.versionIndex, shown.scaleType));
    EXPECT_EQ(m_system->Nutrients()[2].fixed.rda, 700u);
    EXPECT_EQ(m_system->Nutrients()[5].guideMessages[2], "High salt");
    // One picture is enough, so only the first generation leaves it. The events are processed
    // after the resize so that the layout has settled before the window is captured.
    if (generation == gen::kP6000) {
      m_frame->resize(1280, 800);
      QApplication::processEvents();
      EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "tz-system-editor.png"));
    }

    ASSERT_NO_FATAL_FAILURE(ClickBarPage(m_view, m_details));
    EXPECT_EQ(Field(CEmailDetails::IDC_SERVER)->text(), QStringLiteral("mail.shop.test"));
    EXPECT_EQ(Field<CIntegerEdit>(CEmailDetails::IDC_PORT)->GetValue(), 587);
    EXPECT_EQ(Field(CEmailDetails::IDC_USER)->text(), QStringLiteral("scale7"));
    EXPECT_EQ(Field(CEmailDetails::IDC_SEND_TO)->text(), QStringLiteral("manager@shop.test"));
    EXPECT_EQ(Field(CEmailDetails::IDC_COPY_TO)->text(), QStringLiteral("service@shop.test"));
    EXPECT_EQ(Field(CEmailDetails::IDC_REPLY_TO)->text(), QStringLiteral("noreply@shop.test"));

    ASSERT_NO_FATAL_FAILURE(ClickBarPage(m_view, m_alerts));
    // Grid rows are consecutive but alert numbers are not: row 3 shows alert 100 and row 5 alert
    // 109. Limits are read through Shown, which strips the leading spaces, so a padded 45 compares
    // equal to "45".
    const struct {
      int row;
      int alert;
      const char* limit;
    } alerts[] = {{1, 1, "1"}, {2, 2, "1"}, {3, 100, "45"}, {4, 101, "60"}, {5, 109, "7"}};
    for (const auto& row : alerts) {
      EXPECT_EQ(m_alerts->Grid().GetItemText(row.row, CAlertDetails::kDescriptionColumn),
                Settings().GetAlertName(row.alert))
        << row.row;
      EXPECT_EQ(systemtest::Shown(m_alerts->Grid(), row.row, CAlertDetails::kLimitColumn), row.limit) << row.row;
    }
    EXPECT_FALSE(m_system->IsModified()) << "showing the pages is no edit";
  }
}

TEST_F(SystemWindowTest, FileSaveIsOfferedOnEveryPageOfTheSystemTab)
{
  ASSERT_NO_FATAL_FAILURE(ClickTab(1));
  // The document's own answer and the state of the frame's command are both checked, as the second
  // has to follow the first.
  for (CObject* page : {m_view->GetNutrientPage(), m_view->GetEmailPage(), m_view->GetAlertPage()}) {
    ASSERT_NO_FATAL_FAILURE(ClickBarPage(m_view, page));
    EXPECT_TRUE(m_system->OnUpdateFileSave());
    EXPECT_TRUE(FileSaveOffered()) << m_view->GetActivePageId();
  }
}

// A generation without nutrient definitions or e-mail alerts leaves no page
// in the bar: the view's save answers 2 and File Save stays offered.
TEST_F(SystemWindowTest, WithNoPageOnShowTheSaveAnswersTwo)
{
  ASSERT_NO_FATAL_FAILURE(ClickTab(1));
  // Value-initialised limits are all zero. The pages of kind 'C' and kind 'E' are updated by
  // separate calls, and no page is active after both.
  const EDIT_LIMITS none{};
  m_view->ShowPagesForLimits(none, 'C');
  m_view->ShowPagesForLimits(none, 'E');
  ASSERT_EQ(m_view->GetActivePage(), nullptr);
  EXPECT_EQ(m_view->GetActivePageId(), 0);
  // Starting from 0 shows that the 2 was written by the message's handler.
  LRESULT result = 0;
  ASSERT_TRUE(SendAppMessage(m_view, WM_SAVE_EDITOR, 0, 0, &result));
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(FileSaveOffered());
}

// Needs no fixture, as the text is worked out from the two numbers alone: scale type 0 gives the
// series name and index kP7700 gives 77.00.
TEST(EditorVersionText, NamesTheScaleTypeThenTheEditorsShortVersion)
{
  EXPECT_EQ(EditorVersionText(gen::kP7700, 0), "Q series - Editor version v77.00");
}

TEST_F(SystemWindowTest, TheSystemTabHasItsFrameTitleAndMenu)
{
  // Another tab is shown first to note its menu id. Without it, the test could not tell a menu
  // that follows the tab from one that never changes.
  ASSERT_NO_FATAL_FAILURE(ClickTab(2));
  const UINT labelMenu = m_frame->GetMenuId();
  ASSERT_NO_FATAL_FAILURE(ClickTab(1));
  auto* frame = qobject_cast<CSystemFrame*>(m_frame->GetTabFrame(1));
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame->GetTemplateID(), labelMenu);
  EXPECT_EQ(m_frame->GetMenuId(), frame->GetTemplateID()) << "the menu follows the tab";
  EXPECT_EQ(frame->GetActiveDocument(), m_system);
  EXPECT_EQ(m_system->GetTitle(), "System data");
  EXPECT_EQ(m_view->m_strTitle, m_system->GetTitle());
}

} // namespace
