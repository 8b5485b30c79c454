// Scale text to UTF-16 through the character-set maps that ship beside the program.
#include "core/text/AEdit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <string>
#include <vector>

namespace {

// The map file of a set, read the way the format defines it.
std::array<char16_t, 256> ReadMap(int charset)
{
  std::string path;
  CAEdit::GetModulePath(path);
  QFile file(QString::fromStdString(path + CAEdit::uniTables[charset]));
  // Every entry starts at 0, which stands for "no character" throughout these tests. A file that
  // cannot be opened leaves all 256 entries at 0, and a short one leaves its tail at 0.
  std::array<char16_t, 256> map{};
  if (!file.open(QIODevice::ReadOnly))
    return map;
  const QByteArray bytes = file.readAll();
  // Entry n is the byte pair at 2n, high byte first. For set 0, byte 0x80 reads offsets 256 and
  // 257, whose 0x20 and 0xAC give U+20AC. The bound on 2n + 1 keeps a half pair at the end of the
  // file from being read.
  for (int n = 0; n < 256 && 2 * n + 1 < bytes.size(); ++n)
    map[n] = static_cast<char16_t>((static_cast<unsigned char>(bytes[2 * n]) << 8)
                                   | static_cast<unsigned char>(bytes[2 * n + 1]));
  return map;
}

// The text is taken by reference because an Arabic conversion rewrites it and callers check the
// result. A refusal returns the same empty string as an empty conversion, so pass ok where the two
// must be told apart.
std::u16string Convert(std::string& text, int count, BYTE charset, bool* ok = nullptr)
{
  // Exactly count + 1 values, so the sanitizer sees any write past them.
  std::vector<WCHAR> out(static_cast<std::size_t>(count) + 1, 0xFFFF);
  const bool converted = CAEdit::ScaleStringToUnicode(text, out.data(), count, charset);
  if (ok)
    *ok = converted;
  // The result ends at the first zero value. The buffer was filled with 0xFFFF, so that zero has
  // to come from the conversion itself.
  return converted ? std::u16string(out.data()) : std::u16string();
}

std::string AllBytes()
{
  std::string text;
  // Byte 0 is left out, giving 255 bytes with value c at index c - 1.
  for (int c = 1; c < 256; ++c)
    text += static_cast<char>(c);
  return text;
}

} // namespace

TEST(AEditConvert, MapFilesLieBesideTheProgram)
{
  std::string folder;
  const DWORD length = CAEdit::GetModulePath(folder);
  EXPECT_EQ(length, folder.size());
  EXPECT_EQ(folder, QCoreApplication::applicationDirPath().toStdString() + "/");
  // 256 entries of two bytes make 512. QFile reports size 0 for a file that does not exist, so a
  // missing map fails here too.
  for (const char* name : CAEdit::uniTables)
    EXPECT_EQ(QFile(QString::fromStdString(folder + name)).size(), 512) << name;
}

TEST(AEditConvert, KnownCharactersOfEachSet)
{
  // An expected 0 also matches a map that could not be read; the other rows of the same set catch
  // that case. In set 2 the Latin letters are not at their ASCII places: 0xD6 is 'a', while 0x66
  // is an Arabic letter.
  const struct {
    int charset;
    int byte;
    char16_t expected;
  } cases[] = {
      {0, 0x41, u'A'},    {0, 0x61, u'a'},    {0, 0x80, u'\u20AC'}, {0, 0xE9, u'\u00E9'}, {0, 0x1B, 0},
      {1, 0x41, u'A'},    {1, 0xC1, u'\u0391'}, {1, 0xF9, u'\u03C9'}, {1, 0xB6, u'\u0386'}, {1, 0xFF, 0},
      {2, 0x41, u'A'},    {2, 0xD6, u'a'},    {2, 0xEF, u'z'},      {2, 0x30, u'0'},
      {2, 0xF1, u'\u0660'}, {2, 0xFA, u'\u0669'}, {2, 0x66, u'\uFE89'}, {2, 0x86, u'\uFE8B'},
      {2, 0x87, u'\uFE8C'}, {2, 0x88, u'\uFE8A'}, {2, 0xCB, u'\uFE82'}, {2, 0x11, 0},
      {3, 0xC0, u'\u0410'}, {3, 0xFF, u'\u044F'}, {3, 0xA8, u'\u0401'}, {3, 0xB8, u'\u0451'}, {3, 0x12, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadMap(c.charset)[c.byte], c.expected) << "set " << c.charset << " byte " << c.byte;
}

TEST(AEditConvert, EveryShapedArabicByteHasACharacter)
{
  const auto map = ReadMap(CAEdit::CHARSET_ARABIC);
  // The glyph table holds byte values that index the map. A zero entry would make that letter form
  // disappear from converted text, since bytes without a character are dropped.
  for (int row = 0; row < CAEdit::GLYPH_COUNT; ++row)
    for (int form = 0; form < 4; ++form)
      EXPECT_NE(map[CAEdit::glyphs[row][form]], 0) << "row " << row << " form " << form;
  EXPECT_NE(map[0x7F], 0);
}

TEST(AEditConvert, NonArabicSetsConvertByteForByte)
{
  for (BYTE charset : {CAEdit::CHARSET_LATIN, CAEdit::CHARSET_GREEK, CAEdit::CHARSET_CYRILLIC}) {
    const auto map = ReadMap(charset);
    std::u16string expected;
    // The unsigned loop variable matters: bytes from 0x80 up would otherwise become negative
    // indexes where char is signed.
    for (unsigned char c : AllBytes())
      if (map[c])
        expected += map[c];

    std::string text = AllBytes();
    bool ok = false;
    EXPECT_EQ(Convert(text, static_cast<int>(text.size()), charset, &ok), expected) << "set " << int(charset);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, AllBytes()) << "set " << int(charset) << " must leave the text alone";
  }
}

TEST(AEditConvert, ArabicTextIsReplacedByItsDisplayForm)
{
  // The logical order is kept apart because Convert overwrites text. On display the digits keep
  // their own order but move to the front, and the three letters follow reversed in final, medial
  // and initial form. The first letter 0x66, U+FE89 when looked up directly, thus ends up last as
  // U+FE8B.
  const std::string logical = {'\x66', '\x68', '\x6A', ' ', '1', '2'};
  std::string text = logical;
  const std::u16string converted = Convert(text, static_cast<int>(text.size()), CAEdit::CHARSET_ARABIC);

  EXPECT_EQ(text, CAEdit::ArabicNotationLogicLTR(logical.c_str()));
  EXPECT_EQ(converted, (std::u16string{u'1', u'2', u' ', u'\uFE96', u'\uFE92', u'\uFE8B'}));
}

TEST(AEditConvert, CountLimitsTheBytesConverted)
{
  std::string text = "ABCDEF";
  EXPECT_EQ(Convert(text, 3, CAEdit::CHARSET_LATIN), u"ABC");
  EXPECT_EQ(Convert(text, 0, CAEdit::CHARSET_LATIN), u"");
  // A count beyond the text stops at its end, so 100 still gives six characters. Reusing one
  // string for all three calls works because the Latin set leaves it unchanged.
  EXPECT_EQ(Convert(text, 100, CAEdit::CHARSET_LATIN), u"ABCDEF");

  // The whole Arabic text is reordered even when only part of it is converted.
  std::string arabic = {'\x66', '\x68', '\x6A', '\x6B'};
  // The count applies to the display order, so the two values are the last two logical letters,
  // 0x6B and then 0x6A. The medial form of 0x6A shows that shaping looked at neighbours beyond the
  // count.
  EXPECT_EQ(Convert(arabic, 2, CAEdit::CHARSET_ARABIC), (std::u16string{u'\uFE9A', u'\uFE98'}));
  EXPECT_EQ(arabic.size(), 4u);
}

TEST(AEditConvert, BytesWithoutCharacterAreDropped)
{
  // The literal is split because a hex escape takes in every hex digit after it: "\x12A" would be
  // read as one escape. Thirteen bytes go in and ten characters come out, so the count measures
  // input. The effect name stays; only its delimiters are dropped.
  std::string text = "\x11INVERSE\x12" "A\x1B" "1B";
  EXPECT_EQ(Convert(text, static_cast<int>(text.size()), CAEdit::CHARSET_LATIN), u"INVERSEA1B");
}

TEST(AEditConvert, EmptyTextGivesJustTheTerminator)
{
  std::string text;
  // With count 0 there is room for the terminator alone, and the 0xFFFF shows that it really gets
  // written.
  WCHAR out[1] = {0xFFFF};
  EXPECT_TRUE(CAEdit::ScaleStringToUnicode(text, out, 0, CAEdit::CHARSET_GREEK));
  EXPECT_EQ(out[0], 0);
}

TEST(AEditConvert, RefusesWhatWouldReadOrWriteOutOfBounds)
{
  const std::string original = "ABC";
  // The sets are numbered 0 to 3, so 4 is the first number past them and 255 the largest a BYTE
  // holds. The unchanged buffer and text show that the refusal comes before anything is written.
  for (int charset : {4, 255}) {
    std::string text = original;
    WCHAR out[4] = {1, 2, 3, 4};
    EXPECT_FALSE(CAEdit::ScaleStringToUnicode(text, out, 3, static_cast<BYTE>(charset)));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(text, original);
  }
  std::string text = original;
  WCHAR out[1] = {7};
  EXPECT_FALSE(CAEdit::ScaleStringToUnicode(text, out, -1, CAEdit::CHARSET_LATIN));
  EXPECT_EQ(out[0], 7);
  EXPECT_FALSE(CAEdit::ScaleStringToUnicode(text, nullptr, 3, CAEdit::CHARSET_LATIN));
}
