// The folder of the running program and of the core library.
#include "core/text/AEdit.h"
#include "core/app/ModulePath.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>
#include <string>

TEST(ModulePath, FolderOfTheProgram)
{
  const std::string expected = QCoreApplication::applicationDirPath().toStdString();
  char buffer[4096];
  const DWORD length = GetModulePath(nullptr, buffer, sizeof buffer);
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::string(buffer), expected);

  std::string withSeparator = "unchanged";
  // This variant ends the folder with a separator and counts it in the length. The old content of
  // the string is replaced.
  EXPECT_EQ(CAEdit::GetModulePath(withSeparator), expected.size() + 1);
  EXPECT_EQ(withSeparator, expected + "/");
}

TEST(ModulePath, FolderOfTheLibraryThatHoldsAnAddress)
{
  char buffer[4096];
  // The address of a function in the core library takes the place of a module handle. Both folders
  // are compared in canonical form, so links in the path make no difference.
  const DWORD length = GetModulePath(reinterpret_cast<HINSTANCE>(&CAEdit::GetGlyphIndex), buffer, sizeof buffer);
  ASSERT_GT(length, 0u);
  // The libraries are built beside the programs.
  EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(buffer)).canonicalFilePath(),
            QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
}

TEST(ModulePath, NeverWritesPastTheBuffer)
{
  char full[4096];
  const DWORD length = GetModulePath(nullptr, full, sizeof full);
  ASSERT_GT(length, 0u);

  // Room for the folder but not its terminator: nothing is written.
  char tight[4096];
  std::memset(tight, 'x', sizeof tight);
  EXPECT_EQ(GetModulePath(nullptr, tight, length), 0u);
  for (char c : tight)
    ASSERT_EQ(c, 'x');
  // A size of zero and a null buffer give 0 as well.
  EXPECT_EQ(GetModulePath(nullptr, tight, 0), 0u);
  EXPECT_EQ(GetModulePath(nullptr, nullptr, 100), 0u);

  // One more than the length is the smallest size that works, and the byte behind the terminator
  // must keep its x.
  EXPECT_EQ(GetModulePath(nullptr, tight, length + 1), length);
  EXPECT_STREQ(tight, full);
  EXPECT_EQ(tight[length + 1], 'x');
}
