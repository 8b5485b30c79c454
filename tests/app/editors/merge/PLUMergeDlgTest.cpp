// The PLU file merge as the user drives it, offscreen with real files: the
// buttons follow the list, Add refuses what is no PLU file, the label names
// the selected file's version, and Merge writes one file of the chosen
// generation holding every record, the file lower in the list winning.
#include "app/editors/merge/PLUMergeDlg.h"

#include "convert/framework/EditLimits.h"
#include "convert/framework/GenerationIndexes.h"
#include "core/app/AppCore.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/ddx/DataExchange.h"
#include "tests/app/editors/merge/MergeTestSupport.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>

namespace {

using mergetest::Cancel;
using mergetest::ChooseFile;
using mergetest::ChooseVersion;
using mergetest::ModalAnswers;

class PLUMergeDlgTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    m_limits.versionIndex = gen::kP4100;
    m_limits.scaleType = 0;
    m_dialog = std::make_unique<CPLUMergeDlg>(&m_limits);
    m_dialog->show();
  }

  std::string File(const char* name) const { return m_files.filePath(QLatin1String(name)).toStdString(); }

  QPushButton* Button(int id) const { return m_dialog->findChild<QPushButton*>(DialogControlName(id)); }
  QListWidget* List() const { return m_dialog->findChild<QListWidget*>(DialogControlName(CPLUMergeDlg::IDC_FILE_LIST)); }
  QString Version() const
  {
    return m_dialog->findChild<QLabel*>(DialogControlName(CPLUMergeDlg::IDC_VERSION))->text();
  }
  bool CanRemove() const { return Button(CPLUMergeDlg::IDC_REMOVE_FILE)->isEnabled(); }
  bool CanMerge() const { return Button(CPLUMergeDlg::IDC_MERGE)->isEnabled(); }

  // Clicks a button while answers take the windows it opens.
  void Click(int id, std::vector<ModalAnswers::Step> steps)
  {
    ModalAnswers answers(std::move(steps));
    QPushButton* button = Button(id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
    EXPECT_TRUE(answers.Done()) << "button " << id << " did not open every window expected";
    EXPECT_TRUE(answers.stray.isEmpty()) << answers.stray.join(QLatin1Char(' ')).toStdString();
  }
  void Add(const std::string& path) { Click(CPLUMergeDlg::IDC_ADD_FILE, {ChooseFile(path)}); }

  static QString ProtocolOf(int index) { return QString::fromLatin1(GetAVersionShort(index, VERTYPE_PROTOCOL)); }

  QTemporaryDir m_files;
  tztest::RecordingPrompt m_prompt;
  EDIT_LIMITS m_limits{};
  std::unique_ptr<CPLUMergeDlg> m_dialog;
};

TEST_F(PLUMergeDlgTest, ButtonsAndTheVersionLabelFollowTheList)
{
  mergetest::WritePLUFile(File("a.plu"), gen::k00350, {{1, "One"}});
  mergetest::WritePLUFile(File("b.plu"), gen::kP4100, {{2, "Two"}}, gen::k00400);

  EXPECT_EQ(m_dialog->windowTitle().toStdString(), GetLangString(12, "mergePluFiles", 7100));
  EXPECT_TRUE(Button(CPLUMergeDlg::IDC_ADD_FILE)->isEnabled());
  EXPECT_FALSE(CanRemove());
  EXPECT_FALSE(CanMerge());
  EXPECT_TRUE(Version().isEmpty());

  // One file: it can be removed, not merged; its version shows.
  Add(File("a.plu"));
  ASSERT_EQ(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text(), QStringLiteral("a.plu"));
  EXPECT_TRUE(CanRemove());
  EXPECT_FALSE(CanMerge());
  EXPECT_EQ(Version(), ProtocolOf(gen::k00350));

  // Two: merge; the new entry is selected and its version shows.
  Add(File("b.plu"));
  ASSERT_EQ(List()->count(), 2);
  EXPECT_TRUE(CanMerge());
  EXPECT_EQ(List()->currentRow(), 1);
  EXPECT_EQ(Version(), ProtocolOf(gen::kP4100));

  // Selecting the first shows its version again.
  List()->setCurrentRow(0);
  EXPECT_EQ(Version(), ProtocolOf(gen::k00350));

  // Remove takes the selected file; the one left is selected and shows its
  // version, and cannot be merged alone.
  Click(CPLUMergeDlg::IDC_REMOVE_FILE, {});
  ASSERT_EQ(List()->count(), 1);
  EXPECT_EQ(m_dialog->GetPaths(), std::vector<std::string>{File("b.plu")});
  EXPECT_EQ(Version(), ProtocolOf(gen::kP4100));
  EXPECT_TRUE(CanRemove());
  EXPECT_FALSE(CanMerge());

  // The last one gone: nothing to remove, no version.
  Click(CPLUMergeDlg::IDC_REMOVE_FILE, {});
  EXPECT_EQ(List()->count(), 0);
  EXPECT_FALSE(CanRemove());
  EXPECT_FALSE(CanMerge());
  EXPECT_TRUE(Version().isEmpty());
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(PLUMergeDlgTest, AddRefusesAFileThatIsNoPLUFileOfAFamilyTheToolEdits)
{
  mergetest::WritePLUFile(File("good.plu"), gen::k00400, {{1, "One"}});
  const auto write = [this](const char* name, const QByteArray& bytes) {
    QFile file(QString::fromStdString(File(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return File(name);
  };
  // An older model's PLU file, which the tool converts but does not edit.
  const std::string olderModel =
    (std::filesystem::path(__FILE__).parent_path() / "../../../convert/plu/jr5573_plu.dat").lexically_normal();
  ASSERT_EQ(GetFileVersionIndex(olderModel, "P", nullptr, nullptr), kOlderModelVersionIndex);

  const struct {
    const char* name;
    std::string path;
  } cases[] = {
    {"text", write("notes.txt", "shopping list\n")},
    {"empty", write("empty.plu", QByteArray())},
    {"too short", write("short.plu", QByteArray(20, 'P'))},
    {"older model", olderModel},
  };
  Add(File("good.plu"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = m_prompt.Calls().size();
    Add(c.path);
    ASSERT_EQ(m_prompt.Calls().size(), before + 1);
    EXPECT_EQ(m_prompt.Calls().back().text, GetLangString(3, "unsupportedFiletype", 5527));
    EXPECT_EQ(m_dialog->GetPaths(), std::vector<std::string>{File("good.plu")});
    EXPECT_FALSE(CanMerge());
    EXPECT_EQ(Version(), ProtocolOf(gen::k00400));
  }
}

TEST_F(PLUMergeDlgTest, MergeWritesTheUnionInTheChosenGenerationWithTheLastFileWinning)
{
  // Three generations; numbers 2 and 3 are in two files each.
  mergetest::WritePLUFile(File("first.plu"), gen::k00350, {{1, "First one"}, {2, "First two"}});
  mergetest::WritePLUFile(File("second.plu"), gen::kP4100, {{2, "Second two"}, {3, "Second three"}}, gen::k00400);
  mergetest::WritePLUFile(File("third.plu"), gen::k00400, {{3, "Third three"}, {4, "Third four"}});
  for (const char* name : {"first.plu", "second.plu", "third.plu"})
    Add(File(name));

  const std::map<ULONGLONG, std::string> expected = {
    {1, "First one"}, {2, "Second two"}, {3, "Third three"}, {4, "Third four"}};
  // The chooser starts at the editor's generation; the list stays for a
  // second merge into another generation.
  for (const int target : {gen::k00400, gen::k00350}) {
    SCOPED_TRACE(target);
    const std::string merged = File(("merged" + std::to_string(target) + ".plu").c_str());
    int preset = -1;
    Click(CPLUMergeDlg::IDC_MERGE, {ChooseVersion(target, 0, &preset), ChooseFile(merged)});
    EXPECT_EQ(preset, m_limits.versionIndex);
    EXPECT_TRUE(m_prompt.Calls().empty()) << m_prompt.Calls().front().text;
    EXPECT_EQ(GetFileVersionIndex(merged, "P", nullptr, nullptr), target);
    EXPECT_EQ(mergetest::ReadPLUFile(merged), expected);
    EXPECT_EQ(List()->count(), 3);
  }
  // The sources are as they were, with nothing written beside them.
  EXPECT_EQ(mergetest::ReadPLUFile(File("first.plu")),
            (std::map<ULONGLONG, std::string>{{1, "First one"}, {2, "First two"}}));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(File("first.plu.bak"))));
}

TEST_F(PLUMergeDlgTest, MergeInTheListsOrderNotTheFilesGenerations)
{
  // The newer generation listed first loses to the older one listed after it.
  mergetest::WritePLUFile(File("newer.plu"), gen::kP4100, {{7, "Newer"}}, gen::k00400);
  mergetest::WritePLUFile(File("older.plu"), gen::k00350, {{7, "Older"}});
  Add(File("newer.plu"));
  Add(File("older.plu"));
  Click(CPLUMergeDlg::IDC_MERGE, {ChooseVersion(gen::k00400, 0), ChooseFile(File("merged.plu"))});
  EXPECT_EQ(mergetest::ReadPLUFile(File("merged.plu")), (std::map<ULONGLONG, std::string>{{7, "Older"}}));
}

TEST_F(PLUMergeDlgTest, NothingIsWrittenWhenTheUserCancelsOrASourceCannotBeLoaded)
{
  mergetest::WritePLUFile(File("a.plu"), gen::k00400, {{1, "One"}});
  mergetest::WritePLUFile(File("b.plu"), gen::k00400, {{2, "Two"}});
  Add(File("a.plu"));
  Add(File("b.plu"));
  const std::string merged = File("merged.plu");

  // Cancelling the version chooser, or the save dialog.
  Click(CPLUMergeDlg::IDC_MERGE, {Cancel()});
  Click(CPLUMergeDlg::IDC_MERGE, {ChooseVersion(gen::k00400, 0), Cancel()});
  EXPECT_FALSE(QFile::exists(QString::fromStdString(merged)));
  EXPECT_TRUE(m_prompt.Calls().empty());

  // A listed file damaged since it was added: the merge says so, writes
  // nothing and keeps the list.
  {
    QFile file(QString::fromStdString(File("b.plu")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 10));
  }
  Click(CPLUMergeDlg::IDC_MERGE, {ChooseVersion(gen::k00400, 0), ChooseFile(merged)});
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls().back().text, GetDCUErrorMessage(DCUERR_NOT_VALID_FILE));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(merged)));
  EXPECT_EQ(List()->count(), 2);
}

} // namespace
