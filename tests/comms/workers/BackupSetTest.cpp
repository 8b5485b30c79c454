// A backup set takes the previous set's place whole or not at all: every file
// received beside its place, put there only together, and put back when one
// of them cannot be.
#include "comms/workers/BackupSet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <string>

namespace {

// Drives CBackupSet through six backups, each in a fresh temporary folder, and checks which set is
// on disk afterwards. For each file the order is Begin, write the part, then Keep or Drop; Commit
// or Discard ends the set. Contents carry "old" or "new" and the file's path, so a mixed or
// swapped set shows, and the "(none)" that Read gives for a file it cannot open matches neither.
QByteArray Read(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The ASSERT macros return only from this function, which must be void for them, so callers wrap
// it in ASSERT_NO_FATAL_FAILURE to stop as well.
void Write(const std::string& path, const QByteArray& bytes)
{
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(BackupSet, TheNewSetReplacesThePreviousOneOnlyWhenEveryFileIsWholeAndPlaced)
{
  enum class Ending { Commit, CommitWithAPartGone, Discard, CommitWithAFileDropped };
  const struct {
    const char* what;
    bool previous;
    Ending ending;
    bool newSet; // else the previous set (or none) stays
  } cases[] = {
    {"whole, over a previous set", true, Ending::Commit, true},
    {"whole, the first set", false, Ending::Commit, true},
    {"a part that cannot be put in place", true, Ending::CommitWithAPartGone, false},
    {"a part that cannot be put in place, the first set", false, Ending::CommitWithAPartGone, false},
    {"given up", true, Ending::Discard, false},
    {"a file that did not come whole", true, Ending::CommitWithAFileDropped, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::array<std::string, 3> names = {folder.filePath("s.MAC").toStdString(),
                                              folder.filePath("s.SIS").toStdString(),
                                              folder.filePath("s.AOD").toStdString()};
    if (c.previous) {
      for (const std::string& name : names)
        ASSERT_NO_FATAL_FAILURE(Write(name, QByteArray("old ") + name.c_str()));
    }
    bool committed = false;
    {
      // The inner block destroys the set before the folder is checked, so whatever its destructor
      // does to the files counts in the result.
      CBackupSet set;
      for (size_t i = 0; i < names.size(); ++i) {
        const std::string part = set.Begin(names[i]);
        EXPECT_EQ(part, names[i] + ".part");
        ASSERT_NO_FATAL_FAILURE(Write(part, QByteArray("new ") + names[i].c_str()));
        // At index 1 the first file is already kept and the third is never begun; the Commit that
        // follows must still return false.
        if (c.ending == Ending::CommitWithAFileDropped && i == 1) {
          set.Drop();
          break;
        }
        set.Keep();
      }
      // All three files were kept, yet the last part is gone at Commit: a file already put in
      // place must give way to the old one, or to none.
      if (c.ending == Ending::CommitWithAPartGone)
        QFile::remove(QString::fromStdString(names[2] + ".part"));
      if (c.ending == Ending::Discard)
        set.Discard();
      else
        committed = set.Commit();
    }
    if (c.ending != Ending::Discard) {
      EXPECT_EQ(committed, c.newSet);
    }
    for (const std::string& name : names) {
      if (c.newSet) {
        EXPECT_EQ(Read(name), QByteArray("new ") + name.c_str()) << name;
      } else if (c.previous) {
        EXPECT_EQ(Read(name), QByteArray("old ") + name.c_str()) << name;
      } else {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(name))) << name;
      }
    }
    // Nothing but the set's own files is left.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), c.newSet || c.previous ? 3 : 0);
  }
}

} // namespace
