// Temporaries of a killed save: only stale ones of the same target's own
// naming go, and never one that a live writer holds.
#include "platform/file/File.h"
#include "platform/file/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(TemporaryFiles, NamesAreTheTargetsOwn)
{
  // The generated name is fed back into the recogniser, so the maker and the matcher can't drift
  // apart without this test failing.
  const std::string made = fs::path(TemporaryNameBeside("/data/plu.dat")).filename().string();
  EXPECT_TRUE(IsTemporaryNameOf(made, "plu.dat")) << made;
  EXPECT_EQ(fs::path(TemporaryNameBeside("/data/plu.dat")).parent_path(), fs::path("/data"));

  // Each false row breaks one part of the pattern: a leading dot, the target's name, a dot, eight
  // lower-case hex digits, then ".tmp" at the very end. So 0123ABCD fails on case, 0123abc on
  // having seven digits, 0123abcg on the g, and "-journal" on text after the ending.
  const struct {
    const char* name;
    bool ours;
  } cases[] = {
    {".plu.dat.0123abcd.tmp", true},   {".plu.dat.0123ABCD.tmp", false}, {".plu.dat.0123abc.tmp", false},
    {".plu.dat.0123abcde.tmp", false}, {"plu.dat.0123abcd.tmp", false},  {".plu.dat.0123abcd.tm", false},
    {".plu.dat.0123abcg.tmp", false},  {".plu.da.0123abcd.tmp", false},  {".plu.dat0123abcd.tmp", false},
    {".plu.datx0123abcd.tmp", false},  {".plu.dat.0123abcd.tmp-journal", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTemporaryNameOf(c.name, "plu.dat"), c.ours) << c.name;
}

class StaleTemporaries : public ::testing::Test {
protected:
  std::string Make(const std::string& name, bool old)
  {
    const std::string path = (fs::path(m_dir.path().toStdString()) / name).string();
    // The stream is a temporary that closes at the end of this statement. It has to be closed
    // before the time is set back, since a later flush would make the file look new again.
    std::ofstream(path) << "left behind";
    if (old)
      fs::last_write_time(path, fs::file_time_type::clock::now() - kStaleTemporaryAge - std::chrono::minutes(1));
    return path;
  }
  std::string Target() const { return (fs::path(m_dir.path().toStdString()) / "plu.dat").string(); }

  QTemporaryDir m_dir;
};

TEST_F(StaleTemporaries, OnlyOldUnlockedOnesOfTheTargetGo)
{
  const std::string killed = Make(".plu.dat.00000001.tmp", true);
  const std::string young = Make(".plu.dat.00000002.tmp", false);
  const std::string otherTarget = Make(".sys.dat.00000003.tmp", true);
  // "backup" is not eight hex digits, so this file stays even though it is old and starts and ends
  // like a temporary of the target.
  const std::string foreign = Make(".plu.dat.backup.tmp", true);
  const std::string held = Make(".plu.dat.00000004.tmp", true);
  fs::create_directory(fs::path(m_dir.path().toStdString()) / ".plu.dat.00000005.tmp");

  // The lock is taken before the sweep, because by name and age alone this file is a candidate for
  // removal.
  CFile writer;
  ASSERT_TRUE(writer.Open(held, CFile::modeWrite | CFile::shareExclusive));
  ASSERT_TRUE(writer.LockForWriting());

  std::vector<std::string> offered;
  // The sweep selects by name and age and hands each path to the callback; the lock only counts in
  // RemoveUnlockedFile. That is why the held file is among those offered and still exists
  // afterwards.
  RemoveStaleTemporaries(Target(), [&](const std::string& path) {
    offered.push_back(fs::path(path).filename().string());
    RemoveUnlockedFile(path);
  });
  // Directory listings come in no fixed order, so the names are sorted before comparing.
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<std::string>{".plu.dat.00000001.tmp", ".plu.dat.00000004.tmp"}));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(held)) << "a live writer's file stays";
  for (const std::string& kept : {young, otherTarget, foreign})
    EXPECT_TRUE(fs::exists(kept)) << kept;

  writer.Abort();
  EXPECT_TRUE(RemoveUnlockedFile(held)) << "once its writer is gone";
  EXPECT_FALSE(RemoveUnlockedFile(held)) << "nothing left to remove";
}

} // namespace
