// Backup Data and the backup tick from the main frame, with real files and a
// fake clock: the editors' data go into a copy beside the current data file,
// which stays the current one, with the editors' changes still marked; old
// copies are pruned and the backup recorded. The record is forgotten when
// the data file changes, when the editors start anew and when the remembered
// file cannot be reopened, which the frame does when it is activated.
#include "app/road/FileBackup.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

namespace backupcmd {

using namespace producttest;
using namespace roadtest;

const QDateTime kStart(QDate(2026, 2, 3), QTime(8, 30, 0));

class BackupCommandTest : public RoadTest {
protected:
  void SetUp() override
  {
    CFileBackup::SetClock([this] { return m_now; });
    RoadTest::SetUp();
  }
  void TearDown() override
  {
    RoadTest::TearDown();
    CFileBackup::SetClock(nullptr);
    CFileBackup::SetRemover(nullptr);
  }

  // The editors hold the sample products, saved as the current data file
  // data.sis, and one product is edited since.
  void StartEditing()
  {
    const std::string plu = File("shop.plu");
    ASSERT_TRUE(WritePluFile(plu, gen::kP7600, SampleProducts()));
    ASSERT_EQ(m_road->LoadDataFile(plu, false, false), 1);
    m_dataFile = File("data.sis");
    const WPARAM generation =
      static_cast<WPARAM>(EditorVersion()) | static_cast<WPARAM>(m_product->GetEditLimits().scaleType) << 16;
    ASSERT_EQ(Send(WM_SAVE_DATA_FILE, generation, 1, {ChooseFile(m_dataFile)}), 1);
    ASSERT_EQ(m_frame->m_strDataFile, m_dataFile);
    Edit(42, "Bread roll, edited");
  }

  QString BackupsFolder() const { return QFileInfo(QString::fromStdString(m_dataFile)).absolutePath() + "/Backups"; }
  QStringList Backups() const { return QDir(BackupsFolder()).entryList(QDir::Files, QDir::Name); }
  bool Stamped() const { return CFileBackup().GetLastBackup().isValid(); }
  void Tick() { Send(WM_BACKUP_TICK, 0, 0); }

  QDateTime m_now = kStart;
  std::string m_dataFile;
};

} // namespace backupcmd

using backupcmd::BackupCommandTest;
using backupcmd::kStart;
using roadtest::ChooseFile;

TEST_F(BackupCommandTest, BackupDataCopiesTheEditorsDataAndLeavesThemAsTheyWere)
{
  StartEditing();
  Run(CMainFrame::ID_BACKUP_DATA, {});
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  ASSERT_EQ(Backups(), QStringList{QStringLiteral("data_03_02_2026_08_30_00.sis")});
  const std::string copy = QString(BackupsFolder() + "/" + Backups().front()).toStdString();
  // The copy holds the edit, in the editors' generation.
  EXPECT_EQ(GetFileVersionIndex(copy, "S", nullptr, nullptr), EditorVersion());
  // The editors keep their file, their name and their changes.
  EXPECT_EQ(m_frame->m_strDataFile, m_dataFile);
  EXPECT_EQ(GetProfileString(CDataRoad::kSettingsSection, CDataRoad::kDataFileEntry, ""), m_dataFile);
  EXPECT_EQ(m_product->GetFileName(), m_dataFile);
  EXPECT_TRUE(m_product->IsModified());
  EXPECT_NE(m_product->GetRecord(42)->IsModified(), 0);
  EXPECT_EQ(CFileBackup().GetLastBackup(), kStart);
  EXPECT_TRUE(m_frame->m_backupTimer.IsTicking());
  EXPECT_EQ(m_frame->m_bBackupBusy, 0);

  // Nothing changed since the last save: nothing to back up.
  m_product->SetModifiedFlag(FALSE);
  m_product->GetRecord(42)->SetModified(0);
  m_now = kStart.addSecs(60);
  Run(CMainFrame::ID_BACKUP_DATA, {});
  EXPECT_EQ(Backups().size(), 1);

  // The copy holds the edit; the data file itself is as it was saved.
  ASSERT_EQ(m_road->LoadDataFile(m_dataFile, false, false), 1);
  EXPECT_NE(m_product->GetRecord(42)->Text(1), "Bread roll, edited");
  ASSERT_EQ(m_road->LoadDataFile(copy, false, false), 1);
  EXPECT_EQ(m_product->GetRecord(42)->Text(1), "Bread roll, edited");
}

TEST_F(BackupCommandTest, AfterOpeningAFileTheCopyGoesBesideItNotBesideTheProgram)
{
  const std::string plu = File("shop.plu");
  ASSERT_TRUE(producttest::WritePluFile(plu, gen::kP7600, producttest::SampleProducts()));
  // Open: a PLU file is no data file of all the editors, so none is current.
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, 0, 0, {ChooseFile(plu)}), 1);
  ASSERT_TRUE(m_frame->m_strDataFile.empty());
  Edit(42, "Bread roll, edited");
  const QDir programBackups(QCoreApplication::applicationDirPath() + "/Backups");
  const QStringList besideTheProgram = programBackups.entryList(QDir::Files);

  Run(CMainFrame::ID_BACKUP_DATA, {});
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const QString backups = QFileInfo(QString::fromStdString(plu)).absolutePath() + "/Backups";
  const QStringList copies = QDir(backups).entryList(QDir::Files);
  ASSERT_EQ(copies, QStringList{QStringLiteral("shop_03_02_2026_08_30_00.sis")});
  EXPECT_EQ(programBackups.entryList(QDir::Files), besideTheProgram);
  // A system data file holding the edit; the opened file is as it was.
  const std::string copy = QString(backups + "/" + copies.front()).toStdString();
  EXPECT_EQ(GetFileVersionIndex(copy, "S", nullptr, nullptr), EditorVersion());
  EXPECT_EQ(producttest::ReadPluFile(plu).at(42)->Text(1), "Bread roll, baked today");
  ASSERT_EQ(m_road->LoadDataFile(copy, false, false), 1);
  EXPECT_EQ(m_product->GetRecord(42)->Text(1), "Bread roll, edited");

  // A new session forgets the file: with nothing opened the copy is named
  // after the program's folder, as before.
  m_prompt.Answer(TZ_IDNO);
  Send(WM_NEW_EDIT_SESSION, 0, 0);
  EXPECT_TRUE(m_road->BackupDataFileName().empty());
}

TEST_F(BackupCommandTest, TheTickBacksUpWhenDueAndKeepsTheNewestCopies)
{
  WriteProfileInt(CFileBackup::kSection, CFileBackup::kMaxBackupsEntry, 2);
  StartEditing();
  // Never backed up: the first tick backs up.
  Tick();
  EXPECT_EQ(Backups().size(), 1);
  // Within the interval (2 days): nothing.
  m_now = kStart.addDays(1);
  Tick();
  EXPECT_EQ(Backups().size(), 1);
  // Past it, twice: the oldest copy goes.
  for (const int day : {3, 6}) {
    m_now = kStart.addDays(day);
    QThread::msleep(20);
    Tick();
  }
  EXPECT_EQ(Backups(), (QStringList{QStringLiteral("data_06_02_2026_08_30_00.sis"),
                                    QStringLiteral("data_09_02_2026_08_30_00.sis")}));
  EXPECT_EQ(CFileBackup().GetLastBackup(), kStart.addDays(6));
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  // Interval 0: the tick never backs up; the command still does.
  WriteProfileInt(CFileBackup::kSection, CFileBackup::kIntervalEntry, 0);
  m_now = kStart.addDays(30);
  Tick();
  EXPECT_EQ(CFileBackup().GetLastBackup(), kStart.addDays(6));
  Run(CMainFrame::ID_BACKUP_DATA, {});
  EXPECT_EQ(CFileBackup().GetLastBackup(), kStart.addDays(30));
}

TEST_F(BackupCommandTest, ACopyThatCannotBeDeletedIsReportedAndTheTickGoesOn)
{
  WriteProfileInt(CFileBackup::kSection, CFileBackup::kMaxBackupsEntry, 1);
  StartEditing();
  Run(CMainFrame::ID_BACKUP_DATA, {});
  ASSERT_EQ(Backups().size(), 1);
  CFileBackup::SetRemover([](const QString&) { return false; });
  m_now = kStart.addDays(1);
  QThread::msleep(20);
  Run(CMainFrame::ID_BACKUP_DATA, {});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(m_prompt.Calls().back().caption, GetLangString(4, "failedToBackup", 6171));
  EXPECT_NE(Messages().back().find(GetLangString(4, "failedToDeleteBackup", 6173)), std::string::npos);
  // Not recorded, so the next tick tries again; the timer runs on.
  EXPECT_EQ(CFileBackup().GetLastBackup(), kStart);
  EXPECT_TRUE(m_frame->m_backupTimer.IsTicking());
  EXPECT_EQ(m_frame->m_bBackupBusy, 0);
}

TEST_F(BackupCommandTest, BackupDataWhileABackupRunsSaysTheFileIsUpToDate)
{
  m_frame->m_bBackupBusy = 1;
  Run(CMainFrame::ID_BACKUP_DATA, {});
  m_frame->m_bBackupBusy = 0;
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), GetLangString(3, "fileIsUptoDate", 5526));
  EXPECT_EQ(m_prompt.Calls().back().caption, m_frame->m_strAppTitle);
}

TEST_F(BackupCommandTest, TheBackupRecordIsForgottenWhenTheDataFileOrTheSessionChanges)
{
  StartEditing();
  const struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
    {"saved under another name",
     [this] {
       m_frame->m_strDataFile.clear();
       const WPARAM generation =
         static_cast<WPARAM>(EditorVersion()) | static_cast<WPARAM>(m_product->GetEditLimits().scaleType) << 16;
       Send(WM_SAVE_DATA_FILE, generation, 1, {ChooseFile(File("other.sis"))});
     }},
    {"another data file opened",
     [this] {
       m_prompt.Answer(TZ_IDYES);
       Send(WM_LOAD_DATA_FILE, 0, 0, {ChooseFile(m_dataFile)});
       EXPECT_EQ(m_frame->m_strDataFile, m_dataFile);
     }},
    {"the remembered file cannot be reopened",
     [this] {
       WriteProfileString(CDataRoad::kSettingsSection, CDataRoad::kDataFileEntry, File("gone.sis"));
       m_road->ReopenLastDataFile();
     }},
    {"a new edit session",
     [this] {
       m_prompt.Answer(TZ_IDNO);
       Send(WM_NEW_EDIT_SESSION, 0, 0);
     }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Edit(42, std::string("edited before: ") + c.what);
    Run(CMainFrame::ID_BACKUP_DATA, {});
    ASSERT_TRUE(Stamped());
    c.act();
    EXPECT_FALSE(Stamped());
    m_now = m_now.addSecs(1);
  }
}

TEST_F(BackupCommandTest, ActivationReopensTheRememberedFileAtOnce)
{
  StartEditing();
  Run(CMainFrame::ID_BACKUP_DATA, {});
  StopProgram();

  // Loaded within the activation, before any event is handled.
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_EQ(m_product->GetRecords().size(), 3u);
  EXPECT_EQ(m_frame->m_strDataFile, m_dataFile);
  EXPECT_TRUE(Stamped());
  StopProgram();

  // Gone since: told at once, forgotten, and the next tick backs up.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(m_dataFile)));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(m_prompt.Calls().back().caption, GetLangString(4, "failedToLoad", 6172));
  EXPECT_EQ(GetProfileString(CDataRoad::kSettingsSection, CDataRoad::kDataFileEntry, "unset"), "");
  EXPECT_FALSE(Stamped());
}
