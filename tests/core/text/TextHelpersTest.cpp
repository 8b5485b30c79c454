// Error texts, numbers from typed text, and scale texts made ready for display.
#include "core/text/AEdit.h"
#include "core/text/StringScramble.h"
#include "core/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

TEST(TextHelpers, ErrorTextOrTheFallbackWithTheNumber)
{
  EXPECT_EQ(GetLastErrorString(ENOENT), std::strerror(ENOENT));
  EXPECT_EQ(GetLastErrorString(123456), "GetLastErrorString() error = 123456");
  EXPECT_EQ(GetLastErrorString(0xFFFFFFFF), "GetLastErrorString() error = -1");
  errno = EACCES;
  EXPECT_EQ(GetLastErrorString(), std::strerror(EACCES));
}

TEST(TextHelpers, JustNumbersKeepsDigitsAndMinusSigns)
{
  const struct {
    const char* text;
    LONGLONG number;
  } cases[] = {
      {"", 0},
      {"no digits", 0},
      {"12-3", 12},   // a minus after the digits ends the number
      {"-1-2", 0},    // a second minus spoils it
      {"--5", 0},
      {"-", 0},
      {"PLU 1,234", 1234},
      {"-42 kg", -42},
      {"a-b5", -5},
      {"5-", 5},
      {"007", 7},
      {"99999999999999999999", LLONG_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JustNumbers(std::string(c.text)), c.number) << c.text;
    const std::u16string wide(c.text, c.text + std::strlen(c.text));
    EXPECT_EQ(JustNumbers(wide.c_str()), c.number) << c.text;
  }
  // Only the ASCII digits count.
  EXPECT_EQ(JustNumbers(u"\u0661\u0662 3"), 3);
  EXPECT_EQ(JustNumbers(static_cast<const WCHAR*>(nullptr)), 0);
}

TEST(TextHelpers, AnsiToUnicodeGivesPrecomposedText)
{
  EXPECT_EQ(AnsiToUnicodeStr("Gr\xC3\xBC\xC3\x9F" "e"), u"Grüße");
  EXPECT_EQ(AnsiToUnicodeStr("Cafe\xCC\x81"), u"Caf\u00E9");
  EXPECT_EQ(AnsiToUnicodeStr(""), u"");
  EXPECT_EQ(AnsiToUnicodeStr(nullptr), u"");
}

TEST(TextHelpers, StripControlsRemovesEscapesLineBreaksAndEffects)
{
  const struct {
    const char* what;
    std::string text;
    bool firstLineOnly;
    std::string expected;
  } cases[] = {
      {"escape with its font character", "A\x1B" "1B", false, "AB"},
      {"escape at the end", "AB\x1B", false, "AB"},
      {"line feeds dropped", "AB\nCD\fEF", false, "ABCDEF"},
      {"first line", "AB\nCD", true, "AB"},
      {"form feed ends the first line too", "\fCD", true, ""},
      {"an escaped line feed is a font character", "A\x1B\nB\nC", true, "AB"},
      {"effects", "\x11INVERSE\x12SALE\x11!INVERSE\x12", false, "SALE"},
      {"effects are removed last", "\x11INV\x1BxERSE\x12X", false, "X"},
      {"carriage return stays", "A\rB", true, "A\rB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StripControlsFromString(c.text, c.firstLineOnly), c.expected) << c.what;
}

TEST(TextHelpers, PLUDescriptionIsTheFirstLineCutToSize)
{
  EXPECT_EQ(FormatPLUDescription("Ham\x1B" "2 sliced\nline two", 20, CAEdit::CHARSET_LATIN), u"Ham sliced");
  EXPECT_EQ(FormatPLUDescription("\x11HINDI\x12" "Cheese", 20, CAEdit::CHARSET_LATIN), u"Cheese");
  EXPECT_EQ(FormatPLUDescription("ABCDEFGHIJ", 3, CAEdit::CHARSET_LATIN), u"ABC");
  EXPECT_EQ(FormatPLUDescription("\xC1\xC2\xC3", 2, CAEdit::CHARSET_GREEK), u"\u0391\u0392");
  EXPECT_EQ(FormatPLUDescription("ABC", 0, CAEdit::CHARSET_LATIN), u"");
  EXPECT_EQ(FormatPLUDescription("ABC", -1, CAEdit::CHARSET_LATIN), u"");
  EXPECT_EQ(FormatPLUDescription("ABC", 5, 4), u"");
  EXPECT_EQ(FormatPLUDescription("ABC", 5, 258), u""); // not taken as set 2
}

TEST(TextHelpers, PLUDescriptionDropsTheCutEndOfArabicText)
{
  // Six joined letters fit twice the maximum of 3 and are shown whole up to the maximum.
  const std::string six = {'\x66', '\x68', '\x6A', '\x6B', '\x6C', '\x6D'};
  EXPECT_EQ(FormatPLUDescription(six, 3, CAEdit::CHARSET_ARABIC), (std::u16string{u'\uFEA2', u'\uFEA0', u'\uFE9C'}));

  // A seventh letter makes the text too long: it is cut to six bytes, and the
  // character shown first, where the cut fell, is dropped.
  const std::string seven = six + '\x6E';
  EXPECT_EQ(FormatPLUDescription(seven, 3, CAEdit::CHARSET_ARABIC),
            (std::u16string{u'\uFEA0', u'\uFE9C', u'\uFE98'}));

  // Other sets keep the first character of a cut text.
  EXPECT_EQ(FormatPLUDescription("ABCDEFG", 3, CAEdit::CHARSET_LATIN), u"ABC");
}

TEST(TextHelpers, ScramblingTwiceRestoresTheText)
{
  char all[256];
  for (int c = 1; c < 256; ++c)
    all[c - 1] = static_cast<char>(c);
  all[255] = '\0';
  std::string original(all);

  EXPECT_EQ(encryptDecryptString(all), all);
  EXPECT_EQ(std::strlen(all), 255u) << "no byte may scramble to the terminator";
  int unchanged = 0;
  for (int i = 0; i < 255; ++i)
    unchanged += all[i] == original[static_cast<std::size_t>(i)];
  EXPECT_LE(unchanged, 1);

  encryptDecryptString(all);
  EXPECT_EQ(std::string(all), original);
  EXPECT_EQ(encryptDecryptString(nullptr), nullptr);
}
