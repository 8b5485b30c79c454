// Conversion in a program folder where the character-set maps are missing or
// short. This suite's executable lives in a folder of its own for that reason.
#include "core/text/AEdit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>

#include <string>

TEST(AEditNoMaps, MissingMapFailsAndTouchesNothing)
{
  std::string folder;
  ASSERT_GT(CAEdit::GetModulePath(folder), 0u);
  ASSERT_FALSE(QFile::exists(QString::fromStdString(folder + "en2uni.dat")));
  ASSERT_FALSE(QFile::exists(QString::fromStdString(folder + "ar2uni.dat")));

  for (BYTE charset : {CAEdit::CHARSET_LATIN, CAEdit::CHARSET_ARABIC}) {
    const std::string original = {'\x66', '\x68', ' ', 'A'};
    std::string text = original;
    WCHAR out[5] = {9, 9, 9, 9, 9};
    EXPECT_FALSE(CAEdit::ScaleStringToUnicode(text, out, 4, charset));
    for (WCHAR value : out)
      EXPECT_EQ(value, 9);
    EXPECT_EQ(text, original) << "set " << int(charset);

    std::string empty;
    EXPECT_FALSE(CAEdit::ScaleStringToUnicode(empty, out, 0, charset));
    EXPECT_EQ(out[0], 9);
  }
}

TEST(AEditNoMaps, ShortMapLeavesTheRestWithoutCharacters)
{
  std::string folder;
  ASSERT_GT(CAEdit::GetModulePath(folder), 0u);
  // Entries for bytes 0 to 2 only: 1 is 'B', 2 is Cyrillic A.
  QSaveFile file(QString::fromStdString(folder + "el2uni.dat"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("\x00\x00\x00\x42\x04\x10", 6));
  ASSERT_TRUE(file.commit());

  std::string text = "\x02\x01" "A\x01";
  WCHAR out[5] = {9, 9, 9, 9, 9};
  EXPECT_TRUE(CAEdit::ScaleStringToUnicode(text, out, 4, CAEdit::CHARSET_GREEK));
  EXPECT_EQ(std::u16string(out), u"\u0410BB");
}
