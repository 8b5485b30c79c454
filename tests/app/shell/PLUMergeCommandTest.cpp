// The PLU File Merge command from the main frame's menu, end to end: the
// dialog's generation chooser starts at the product document's generation, two files of
// different generations are listed and merged, and the merged file holds
// every record with the later file's record winning.
#include "app/editors/merge/PLUMergeDlg.h"
#include "app/editors/product/ProductDoc.h"
#include "app/gui/AppSwitches.h"
#include "app/shell/MainFrame.h"
#include "convert/framework/GenerationIndexes.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/ddx/DataExchange.h"
#include "tests/app/editors/merge/MergeTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

class PLUMergeCommandTest : public tztest::StartedFrameTest {
protected:
  std::string File(const char* name) const { return m_files.filePath(QLatin1String(name)).toStdString(); }

  QTemporaryDir m_files;
};

// A step that clicks one of the merge dialog's buttons once the step is done,
// so the windows the click opens are answered by the steps after it.
mergetest::ModalAnswers::Step ClickInMergeDialog(int id, std::function<void(CPLUMergeDlg*)> check = {})
{
  return mergetest::On<CPLUMergeDlg>([id, check](CPLUMergeDlg* dialog) {
    if (check)
      check(dialog);
    auto* button = dialog->findChild<QPushButton*>(DialogControlName(id));
    ASSERT_NE(button, nullptr);
    QTimer::singleShot(0, button, &QPushButton::click);
  });
}

TEST_F(PLUMergeCommandTest, TheMenuCommandMergesFilesIntoTheChosenGeneration)
{
  // The product editor works in P4100, not the editors' default generation.
  ASSERT_NE(m_app->GetProductDoc(), nullptr);
  EDIT_LIMITS limits{};
  ASSERT_TRUE(CFileConvert(gen::kP4100, 0).GetEditorLimits(&limits));
  m_app->GetProductDoc()->SetEditLimits(limits);
  mergetest::WritePLUFile(File("shop.plu"), gen::k00350, {{1, "Shop one"}, {2, "Shop two"}});
  mergetest::WritePLUFile(File("head.plu"), gen::kP4100, {{2, "Head office two"}, {3, "Head office three"}},
                          gen::k00400);
  const std::string merged = File("merged.plu");

  int preset = -1;
  int listed = 0;
  {
    mergetest::ModalAnswers answers({
      ClickInMergeDialog(CPLUMergeDlg::IDC_ADD_FILE),
      mergetest::ChooseFile(File("shop.plu")),
      ClickInMergeDialog(CPLUMergeDlg::IDC_ADD_FILE),
      mergetest::ChooseFile(File("head.plu")),
      ClickInMergeDialog(CPLUMergeDlg::IDC_MERGE),
      mergetest::ChooseVersion(gen::k00400, 0, &preset),
      mergetest::ChooseFile(merged),
      ClickInMergeDialog(CPLUMergeDlg::IDC_DONE, [&](CPLUMergeDlg* dialog) {
        listed = dialog->findChild<QListWidget*>(DialogControlName(CPLUMergeDlg::IDC_FILE_LIST))->count();
      }),
    });
    QAction* command = m_frame->GetCommand(CMainFrame::ID_PLU_MERGE);
    ASSERT_NE(command, nullptr);
    m_frame->UpdateCommandStates();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_TRUE(answers.Done()) << "the merge did not open every window expected";
    EXPECT_TRUE(answers.stray.isEmpty()) << answers.stray.join(QLatin1Char(' ')).toStdString();
  }
  EXPECT_EQ(preset, gen::kP4100);
  EXPECT_EQ(listed, 2);
  EXPECT_TRUE(m_prompt.Calls().empty()) << m_prompt.Calls().front().text;
  EXPECT_EQ(GetFileVersionIndex(merged, "P", nullptr, nullptr), gen::k00400);
  EXPECT_EQ(mergetest::ReadPLUFile(merged), (std::map<ULONGLONG, std::string>{
                                              {1, "Shop one"}, {2, "Head office two"}, {3, "Head office three"}}));
}

} // namespace
