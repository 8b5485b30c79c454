// Backups before a data file is overwritten: the original is never changed,
// a backup is whole or not there, the first wizard copy is kept, and a name
// without an extension gains no point.
#include "core/datafile/BackupFile.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"

#include <QDir>
#include <QFile>

namespace {

class BackupFile : public tztest::DataFileTest {
protected:
  tztest::RecordingPrompt m_prompt;
};

TEST_F(BackupFile, CopiesBesideTheFileAndReplacesAnOlderBackup)
{
  // A Linux name without an extension: the backup is "name.bak", never "name..bak" or "name.".
  const std::string path = WriteRaw("plufile", "new contents");
  WriteRaw("plufile.bak", "an older backup that was longer");
  EXPECT_EQ(CreateBackupFile(path.c_str()), 1);
  EXPECT_EQ(ReadRaw(path), "new contents");
  EXPECT_EQ(ReadRaw(path + ".bak"), "new contents");
  EXPECT_EQ(Entries(), (std::set<std::string>{"plufile", "plufile.bak"}));
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(BackupFile, NoFileNeedsNoBackup)
{
  EXPECT_EQ(CreateBackupFile(Path("none.plu").c_str()), 1);
  EXPECT_EQ(CreateWizardFileBackup(Path("none.wiz").c_str()), 1);
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(BackupFile, AFailedCopyTellsTheUserAndKeepsTheOldBackup)
{
  const std::string path = WriteRaw("system.dat", "contents");
  // The backup's place is taken by a folder holding the old backup's
  // remains: nothing can be put there.
  ASSERT_TRUE(QDir(QString::fromStdString(Path(""))).mkdir(QStringLiteral("system.dat.bak")));
  WriteRaw("system.dat.bak/keep", "x");
  EXPECT_EQ(CreateBackupFile(path.c_str()), 0);
  EXPECT_EQ(ReadRaw(path), "contents");
  EXPECT_EQ(ReadRaw(Path("system.dat.bak/keep")), "x");
  EXPECT_EQ(Entries(), (std::set<std::string>{"system.dat", "system.dat.bak"})) << "no half copy left behind";
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls()[0].text, "The file could not be backed up.\nA file error occurred.");
  EXPECT_EQ(m_prompt.Calls()[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONSTOP));
}

TEST_F(BackupFile, WizardKeepsItsFirstCopyAndRenewsTheBackup)
{
  const std::string path = WriteRaw("setup.wiz", "first");
  EXPECT_EQ(CreateWizardFileBackup(path.c_str()), 1);
  WriteRaw("setup.wiz", "second");
  EXPECT_EQ(CreateWizardFileBackup(path.c_str()), 1);
  EXPECT_EQ(ReadRaw(Path("Copy/setup.wiz")), "first");
  EXPECT_EQ(ReadRaw(path + ".bak"), "second");
  EXPECT_EQ(ReadRaw(path), "second");
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(BackupFile, WizardFailsWhenTheCopyFolderCannotBeMade)
{
  const std::string path = WriteRaw("setup.wiz", "data");
  WriteRaw("Copy", "a file where the folder should be");
  EXPECT_EQ(CreateWizardFileBackup(path.c_str()), 0);
  EXPECT_EQ(ReadRaw(path), "data");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Copy", "setup.wiz"}));
  EXPECT_TRUE(m_prompt.Calls().empty());
}

} // namespace
