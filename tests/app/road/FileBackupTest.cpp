// The automatic backup's own rules, with a fake clock in a temporary folder:
// its settings and their limits, when a backup is due, where it goes, and
// the pruning that keeps only the newest copies of one data file.
#include "app/road/FileBackup.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "platform/translation/TransLang.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace backuptest {

// A Monday whose day, month, minute and second all have one digit, so zero padding shows in the
// file names and the day of week in the stamp is 1.
const QDateTime kMarch5(QDate(2012, 3, 5), QTime(14, 7, 9));

class FileBackupTest : public ::testing::Test {
protected:
  // The clock's lambda reads m_now on each call, so a test moves time just by assigning m_now.
  // Settings are cleared first because a CFileBackup takes its values from them.
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(m_folder.isValid());
    CFileBackup::SetClock([this] { return m_now; });
  }
  // Clock and remover are set through static functions and would outlast the test. The clock's
  // lambda holds this fixture, so it must go before the fixture is destroyed.
  void TearDown() override
  {
    CFileBackup::SetClock(nullptr);
    CFileBackup::SetRemover(nullptr);
  }

  std::string Path(const QString& name) const { return QDir(m_folder.path()).filePath(name).toStdString(); }
  QString Backups() const { return QDir(m_folder.path()).filePath(QStringLiteral("Backups")); }
  static void Touch(const QString& path)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
  }
  // Sorted by name, so a test can compare it with a sorted list. A folder that does not exist
  // gives an empty list.
  QStringList BackupNames() const
  {
    return QDir(Backups()).entryList(QDir::Files, QDir::Name);
  }

  QDateTime m_now = kMarch5;
  QTemporaryDir m_folder;
  tztest::RecordingPrompt m_prompt;
};

} // namespace backuptest

using backuptest::FileBackupTest;
using backuptest::kMarch5;

TEST_F(FileBackupTest, SettingsAreReadWithinTheirLimitsAndWrittenBack)
{
  struct Case {
    int storedInterval; // -1: not stored
    int storedMost;
    short interval;
    short most;
  };
  // Nothing stored gives 2 and 7. Values that are too high come down to 999 and 99, while an
  // interval of 0 is kept, since it is a setting of its own.
  const Case cases[] = {
    {-1, -1, 2, 7},
    {1500, 150, 999, 99},
    {0, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedInterval);
    tztest::ClearAllSettings();
    // The interval's -1 stands for both entries: in that row neither is written.
    if (c.storedInterval >= 0) {
      WriteProfileInt(CFileBackup::kSection, CFileBackup::kIntervalEntry, c.storedInterval);
      WriteProfileInt(CFileBackup::kSection, CFileBackup::kMaxBackupsEntry, c.storedMost);
    }
    {
      // The inner scope destroys the object before the profile is read below, so values written
      // back at its end are seen there.
      CFileBackup backup;
      EXPECT_EQ(backup.GetInterval(), c.interval);
      EXPECT_EQ(backup.GetMaxBackups(), c.most);
      // The page shows what was read.
      backup.InitDialog();
      EXPECT_EQ(backup.GetIntervalEdit()->GetValue(), c.interval);
    }
    // The fallback of -1 matches no expected value, so an entry that was not written back fails.
    // In the first row this means that 2 and 7 are now stored.
    EXPECT_EQ(GetProfileInt(CFileBackup::kSection, CFileBackup::kIntervalEntry, -1), c.interval);
    EXPECT_EQ(GetProfileInt(CFileBackup::kSection, CFileBackup::kMaxBackupsEntry, -1), c.most);
  }
}

TEST_F(FileBackupTest, ABackupIsDueOnlyWhenTheIntervalHasPassed)
{
  struct Case {
    const char* what;
    short interval;
    qint64 stampedSecondsAgo; // -1: none recorded
    bool due;
  };
  // The limit itself is not yet due: with an interval of 2, a stamp 172800 seconds old is refused
  // and one of 172801 is accepted. Interval 0 turns the backup off even where no stamp exists,
  // which would otherwise make it due.
  const Case cases[] = {
    {"never backed up", 2, -1, true},
    {"interval 0", 0, -1, false},
    {"a day ago", 2, 86400, false},
    {"exactly two days ago", 2, 2 * 86400, false},
    {"two days and a second ago", 2, 2 * 86400 + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stamp is kept in the settings, so the one from the previous row must be cleared or the
    // rows with none recorded would see it.
    CFileBackup::ClearLastBackup();
    if (c.stampedSecondsAgo >= 0) {
      // The clock goes back to the moment of the old backup, another object stamps it, and the
      // clock returns to the present before the question is asked.
      m_now = kMarch5.addSecs(-c.stampedSecondsAgo);
      CFileBackup stamp;
      stamp.StampLastBackup();
      m_now = kMarch5;
    }
    CFileBackup backup;
    backup.SetInterval(c.interval);
    EXPECT_EQ(backup.IsBackupDue(), c.due);
  }
  // A record that is not 16 bytes counts as none.
  WriteProfileBinary(CFileBackup::kSection, CFileBackup::kLastBackupEntry, std::vector<unsigned char>(15, 1));
  // No interval is set on this object. The last row's 2 comes from the settings, and with 0 the
  // backup would not be due whatever the record held.
  CFileBackup backup;
  EXPECT_FALSE(backup.GetLastBackup().isValid());
  EXPECT_TRUE(backup.IsBackupDue());
}

TEST_F(FileBackupTest, TheStampIsTheBackupsLocalTimeToTheSecond)
{
  // The path is made at 9.48 seconds past the minute and the stamp written with the clock at 39
  // seconds. The stamp must still say 9: it takes the time at which the path was made and drops
  // the milliseconds.
  m_now = kMarch5.addMSecs(480);
  CFileBackup backup;
  backup.MakeBackupPath(Path(QStringLiteral("shop.sis")));
  m_now = kMarch5.addSecs(30);
  backup.StampLastBackup();
  const std::vector<unsigned char> stamp = GetProfileBinary(CFileBackup::kSection, CFileBackup::kLastBackupEntry);
  // Year, month, day of week (Monday 1), day, hour, minute, second, milliseconds.
  const std::vector<unsigned char> expected = {0xDC, 0x07, 3, 0, 1, 0, 5, 0, 14, 0, 7, 0, 9, 0, 0, 0};
  // Each field takes two bytes, low byte first, so 0xDC 0x07 reads as 0x07DC, which is 2012.
  EXPECT_EQ(stamp, expected);
  EXPECT_EQ(CFileBackup().GetLastBackup(), kMarch5);
}

TEST_F(FileBackupTest, TheBackupPathIsTheDataFilesNameWithTheTimeInABackupsFolder)
{
  struct Case {
    std::string dataFile;
    std::string path;
  };
  // The time goes between the name and its extension. A dot in a folder such as v1.2 does not
  // count as one, and a file without an extension gets none. An empty name falls back to the
  // program folder and .sis.
  const Case cases[] = {
    {"/data/plu.xml", "/data/Backups/plu_05_03_2012_14_07_09.xml"},
    {"/data/shop", "/data/Backups/shop_05_03_2012_14_07_09"},
    {"/data/v1.2/shop.sis", "/data/v1.2/Backups/shop_05_03_2012_14_07_09.sis"},
    {"", "/program/Backups/_05_03_2012_14_07_09.sis"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CFileBackup::BackupPathFor(c.dataFile, kMarch5, "/program"), c.path) << c.dataFile;
}

TEST_F(FileBackupTest, TheFolderKeepsItsNameInEveryLanguage)
{
  // A language whose page title differs from the folder's name.
  QTemporaryDir languages;
  {
    // The inner scope closes the file, so its text is on disk before the language is loaded from
    // it.
    QFile file(QDir(languages.path()).filePath(QStringLiteral("German.lng")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[8]\nbackups=Sicherungen\n");
  }
  CAppCore core;
  ASSERT_NE(core.GetTransLang()->Create(languages.path().toStdString(), "German"), 0);
  CFileBackup backup;
  // This shows that the other language is really in use; without it the folder checks below would
  // prove nothing.
  EXPECT_EQ(backup.GetCaption().toStdString(), "Sicherungen");
  const std::string path = backup.MakeBackupPath(Path(QStringLiteral("shop.sis")));
  EXPECT_EQ(QFileInfo(QString::fromStdString(path)).absolutePath(), Backups());
  EXPECT_TRUE(QFileInfo(Backups()).isDir());
  EXPECT_FALSE(QFileInfo::exists(QDir(m_folder.path()).filePath(QStringLiteral("Sicherungen"))));
}

TEST_F(FileBackupTest, PruningDeletesOnlyTheOldestBackupsOfThisDataFile)
{
  // Made by hand because files are placed in it before the first MakeBackupPath.
  ASSERT_TRUE(QDir().mkpath(Backups()));
  // Older than every backup of shop.sis: another data file's backup and a
  // file of the user's.
  const QStringList others = {QStringLiteral("other_01_01_2012_09_00_00.sis"), QStringLiteral("notes.txt"),
                              QStringLiteral("shop_01_01_2012_09_00_00.plu"), QStringLiteral("shop.sis")};
  for (const QString& name : others)
    Touch(QDir(Backups()).filePath(name));
  // The fake clock changes the names but not the files' own times. The real pauses give the files
  // distinct times, in the order they were made.
  QThread::msleep(20);

  QStringList made;
  // With a limit of 3, days 0 to 2 delete nothing, day 3 removes the backup of day 0, and day 4
  // that of day 1.
  for (int day = 0; day < 5; ++day) {
    m_now = kMarch5.addDays(day);
    CFileBackup backup;
    backup.SetMaxBackups(3);
    const std::string path = backup.MakeBackupPath(Path(QStringLiteral("shop.sis")));
    ASSERT_FALSE(path.empty());
    // MakeBackupPath gives the name and makes the folder; the test has to put the file there
    // itself.
    Touch(QString::fromStdString(path));
    made << QFileInfo(QString::fromStdString(path)).fileName();
    QThread::msleep(20);
    ASSERT_TRUE(backup.PruneBackups());
  }
  // mid(2) leaves the last three of the five backups, which with the four other files makes seven.
  QStringList expected = others + made.mid(2);
  expected.sort();
  EXPECT_EQ(BackupNames(), expected);
}

TEST_F(FileBackupTest, ABackupThatCannotBeDeletedIsReportedAndStopsThePruning)
{
  // This remover deletes nothing and reports failure, as a locked file would.
  CFileBackup::SetRemover([](const QString&) { return false; });
  std::string first;
  for (int day = 0; day < 2; ++day) {
    m_now = kMarch5.addDays(day);
    CFileBackup backup;
    backup.SetMaxBackups(1);
    const std::string path = backup.MakeBackupPath(Path(QStringLiteral("shop.sis")));
    Touch(QString::fromStdString(path));
    if (day == 0) {
      first = path;
      // One backup is within the limit of 1, so nothing has to be deleted and the failing remover
      // does no harm.
      ASSERT_TRUE(backup.PruneBackups());
      continue;
    }
    QThread::msleep(20);
    EXPECT_FALSE(backup.PruneBackups());
  }
  // The second day has one backup too many. The single message names the older file, and both
  // files are still there afterwards.
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_NE(m_prompt.Calls().back().text.find(first), std::string::npos) << m_prompt.Calls().back().text;
  EXPECT_EQ(m_prompt.Calls().back().caption, GetLangString(4, "failedToBackup", 6171));
  EXPECT_EQ(BackupNames().size(), 2);
}

TEST_F(FileBackupTest, ABackupsFolderThatCannotBeMadeIsReportedAndGivesNoPath)
{
  // A file stands where the folder would go.
  Touch(Backups());
  CFileBackup backup;
  const std::string wanted = CFileBackup::BackupPathFor(Path(QStringLiteral("shop.sis")), kMarch5, "");
  EXPECT_EQ(backup.MakeBackupPath(Path(QStringLiteral("shop.sis"))), "");
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls().back().text, wanted);
  EXPECT_EQ(m_prompt.Calls().back().caption, GetLangString(4, "failedToBackup", 6171));
  // The mask picks the icon out of the flags, so the choice of buttons does not matter here.
  EXPECT_EQ(m_prompt.Calls().back().flags & TZ_MB_ICONMASK, static_cast<unsigned>(TZ_MB_ICONSTOP));
}

TEST_F(FileBackupTest, ThePageTakesItsValuesWhenLeftAndTheyAreWrittenBack)
{
  {
    CFileBackup page;
    page.InitDialog();
    EXPECT_EQ(page.GetCaption().toStdString(), GetLangString(8, "backups", 6754));
    ASSERT_TRUE(page.GetIntervalEdit()->SetValue(5, FALSE));
    ASSERT_TRUE(page.GetMaxBackupsEdit()->SetValue(30, FALSE));
    // Out of range is refused by the field itself.
    EXPECT_FALSE(page.GetMaxBackupsEdit()->SetValue(0, FALSE));
    // Leaving the page moves the values from the fields into the object. The refused 0 left the
    // field at 30.
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.GetInterval(), 5);
    EXPECT_EQ(page.GetMaxBackups(), 30);
  }
  // The page has been destroyed by now, so these are the values it left in the settings.
  EXPECT_EQ(GetProfileInt(CFileBackup::kSection, CFileBackup::kIntervalEntry, -1), 5);
  EXPECT_EQ(GetProfileInt(CFileBackup::kSection, CFileBackup::kMaxBackupsEntry, -1), 30);
}
