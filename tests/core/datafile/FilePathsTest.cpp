// Path helpers: the parts of a path, shortened paths for display and
// temporary names.
#include "core/datafile/FilePaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>

namespace {

// Paths are split, shortened and created here. Splitting and shortening work on the text alone, so
// the sample paths need not exist, while the temporary-name tests create real files and must
// remove them. Shortening keeps the file name whole at any limit and gives up leading folders
// first.
TEST(FilePaths, NameAndFolderOfAPath)
{
  // Folder and name put together give the path again in each row, which is why the folder keeps
  // its closing slash.
  const struct {
    const char* path;
    const char* name;
    const char* folder;
  } cases[] = {
    {"/home/shop/data/plu.dat", "plu.dat", "/home/shop/data/"},
    {"/plu.dat", "plu.dat", "/"},
    {"plu.dat", "plu.dat", ""},
    {"/home/shop/data/", "", "/home/shop/data/"},
    {"/home/shop/plufile", "plufile", "/home/shop/"},
    {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetNameFromPath(c.path), c.name) << c.path;
    EXPECT_EQ(GetPath(c.path), c.folder) << c.path;
  }
  EXPECT_EQ(GetNameFromPath(nullptr), "");
}

TEST(FilePaths, AbbreviatedToAFixedLength)
{
  // The full path has 23 characters. "/.../data/plu.dat" has 17, so a limit of 16 drops to
  // "/.../plu.dat" with 12. Below that the bare name is returned, even when it is longer than the
  // limit.
  const struct {
    const char* path;
    std::size_t chars;
    const char* expected;
  } cases[] = {
    {"/home/shop/data/plu.dat", 40, "/home/shop/data/plu.dat"},         // fits
    {"/home/shop/data/plu.dat", 23, "/home/shop/data/plu.dat"},         // exactly
    {"/home/shop/data/plu.dat", 22, "/.../shop/data/plu.dat"},          // the first folder goes
    {"/home/shop/data/plu.dat", 17, "/.../data/plu.dat"},               // as many trailing folders as fit
    {"/home/shop/data/plu.dat", 16, "/.../plu.dat"},
    {"/home/shop/data/plu.dat", 12, "/.../plu.dat"},
    {"/home/shop/data/plu.dat", 11, "plu.dat"},                         // not even one: the name
    {"/home/shop/data/averylongname.dat", 10, "averylongname.dat"},    // the name alone is too long
    {"/plu-data-of-the-shop.dat", 16, "plu-data-of-the-shop.dat"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AbbreviatePath(c.path, c.chars), c.expected) << c.path << " in " << c.chars;
}

TEST(FilePaths, CompactedToAWindowOrFortyCharacters)
{
  const std::string path = "/home/shopping/long-folder-name/data/plu.dat";
  // Without a window the limit is 40 characters. The path has 44, and putting "/..." for the first
  // folder still leaves 43, so the second goes too, which gives 34.
  EXPECT_EQ(CompactFilePath(nullptr, path), "/.../long-folder-name/data/plu.dat");

  QLabel window;
  const QFontMetrics metrics(window.font());
  // The width is measured in the window's own font, so the test does not depend on the fonts
  // installed.
  window.resize(metrics.horizontalAdvance(QStringLiteral("/.../data/plu.dat")) + 2, 20);
  EXPECT_EQ(CompactFilePath(&window, path), "/.../data/plu.dat");
  // All 44 characters fit this width, so with a window the pixels count and not the forty
  // characters.
  window.resize(metrics.horizontalAdvance(QString::fromStdString(path)) + 2, 20);
  EXPECT_EQ(CompactFilePath(&window, path), path);
}

TEST(FilePaths, TemporaryNamesAreNewFilesOfTheirOwn)
{
  std::string first;
  std::string second;
  // 1 means success, and the file already exists by then. Asserted, since the names are used
  // below.
  ASSERT_EQ(CreateTempName(first), 1);
  ASSERT_EQ(CreateTempName(second), 1);
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    const QFileInfo info(QString::fromStdString(name));
    EXPECT_TRUE(info.isFile()) << name;
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("KVD"))) << name;
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // CreateTempName leaves its file behind for the caller to remove.
    QFile::remove(info.filePath());
  }
}

TEST(FilePaths, NoTemporaryNameInATooLongFolder)
{
  const QByteArray saved = qgetenv("TMPDIR");
  // Taken before TMPDIR changes, because QDir::tempPath follows that variable and the clean-up
  // needs the old folder.
  QDir base(QDir::tempPath());
  const QString longFolder = QStringLiteral("tz-long-") + QString(240, QLatin1Char('t'));
  // A folder name may hold at most 255 bytes; the path is long enough anyway.
  ASSERT_TRUE(base.mkpath(longFolder));
  qputenv("TMPDIR", base.filePath(longFolder).toLocal8Bit());
  std::string name = "unchanged";
  EXPECT_EQ(CreateTempName(name), 0);
  // A failure empties the name, so a caller cannot go on with an old one.
  EXPECT_EQ(name, "");
  qputenv("TMPDIR", saved);
  // qgetenv gives an empty value for an unset variable too, so an empty one is removed again.
  if (saved.isEmpty())
    qunsetenv("TMPDIR");
  base.rmdir(longFolder);
}

} // namespace
