// Text forms of attribute values: scale text both ways, plain text kept fit
// for XML, and cutting UTF-8 text to a byte count.
#include "platform/xml/XmlTextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KwUnicode, EveryByteRoundTripsAndOnlyPrintableAsciiStaysItself)
{
  for (int b = 0; b <= 255; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::string encoded = EncodeKwUnicode(byte);
    EXPECT_EQ(DecodeKwUnicode(encoded), byte);
    if (b >= 0x20 && b <= 0x7E) {
      EXPECT_EQ(encoded, byte);
    } else {
      // U+F700 + byte in UTF-8: EF 9C..9F xx.
      ASSERT_EQ(encoded.size(), 3u);
      const char32_t c = ((encoded[0] & 0x0F) << 12) | ((encoded[1] & 0x3F) << 6) | (encoded[2] & 0x3F);
      EXPECT_EQ(c, 0xF700u + static_cast<char32_t>(b));
    }
  }
}

// Plain runs are copied whole: a text mixing runs of every length with the
// other bytes must come out as its bytes encoded one by one, and back.
TEST(KwUnicode, MixedTextEncodesAsItsBytesOneByOne)
{
  std::string bytes;
  std::string expected;
  for (int b = 0; b <= 255; ++b) {
    const std::string run(static_cast<std::size_t>(b % 5), static_cast<char>('a' + b % 26));
    const std::string byte(1, static_cast<char>(b));
    bytes += run + byte;
    expected += EncodeKwUnicode(run) + EncodeKwUnicode(byte);
  }
  const std::string encoded = EncodeKwUnicode(bytes);
  EXPECT_EQ(encoded, expected);
  EXPECT_EQ(DecodeKwUnicode(encoded), bytes);
  EXPECT_EQ(DecodeKwUnicode("ab\xC3\xA9" "cd\xFF" "ef\xE4\xB8\xAD" "g"), "ab\xE9" "cd?ef?g");
}

TEST(KwUnicode, HandEditedCharactersDecodeSensibly)
{
  struct Case {
    const char* utf8;
    std::string bytes;
  };
  const Case cases[] = {
    {"caf\xC3\xA9", "caf\xE9"},          // é typed by hand: its Latin-1 byte
    {"a\tb", "a\tb"},                     // a tab from a character reference
    {"\xE4\xB8\xAD", "?"},                // beyond U+00FF
    {"\xF0\x9F\x98\x80", "?"},            // beyond the BMP
    {"x\xFFy", "x?y"},                    // not UTF-8 at all
    {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(DecodeKwUnicode(c.utf8), c.bytes);
  }
}

TEST(KwUnicode, LabelIsMatchedExactly)
{
  EXPECT_TRUE(IsKwUnicodeLabel("KW-UNICODE-1"));
  EXPECT_FALSE(IsKwUnicodeLabel("kw-unicode-1"));
  EXPECT_FALSE(IsKwUnicodeLabel("UTF-8"));
  EXPECT_FALSE(IsKwUnicodeLabel(nullptr));
}

TEST(CleanXmlText, KeepsWhatXmlCarriesAndMarksTheRest)
{
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
    {"plain 10.0.0.1", "plain 10.0.0.1"},
    {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
    {"\x01x\x1F", "?x?"},
    {"\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},   // é €
    {"\xC3", "?"},                                      // cut sequence
    {"\xC0\xAF", "??"},                                 // overlong form
    {"\xED\xA0\x80", "???"},                            // a surrogate
    {"\xEF\xBF\xBE", "?"},                              // U+FFFE
    {std::string("a\0b", 3), "a?b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CleanXmlText(c.in), c.out);
  }
}

TEST(TruncateUtf8, NeverSplitsACharacter)
{
  const std::string text = "a\xC3\xA9\xE2\x82\xAC"; // a é €: 1 + 2 + 3 bytes
  EXPECT_EQ(TruncateUtf8(text, 0), "");
  EXPECT_EQ(TruncateUtf8(text, 1), "a");
  EXPECT_EQ(TruncateUtf8(text, 2), "a");
  EXPECT_EQ(TruncateUtf8(text, 3), "a\xC3\xA9");
  EXPECT_EQ(TruncateUtf8(text, 5), "a\xC3\xA9");
  EXPECT_EQ(TruncateUtf8(text, 6), text);
  EXPECT_EQ(TruncateUtf8(text, 60), text);
}

} // namespace
