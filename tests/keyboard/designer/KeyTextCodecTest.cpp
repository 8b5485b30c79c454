// Key texts between UTF-16 and the keyboard file's UTF-8: characters beyond
// 16 bits as one four-byte sequence both ways, and every malformed input
// as U+FFFD without a read past its end.
#include "keyboard/designer/KeyTextCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace key_text_codec_test {

std::u16string Decoded(const std::string& bytes)
{
  // The bytes in a heap block of their own size: a read past the end is
  // caught by the address checker.
  std::unique_ptr<char[]> exact(new char[bytes.size() ? bytes.size() : 1]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  CWordArray out;
  UTF8ToUnicode(out, std::string_view(exact.get(), bytes.size()));
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 0);
  return std::u16string(out.begin(), out.end() - 1);
}

TEST(KeyTextCodec, UTF8IsDecodedWithReplacementsForWhatIsBroken)
{
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
    {"ascii", "Key 1", u"Key 1"},
    {"two bytes", "\xC3\xA9", u"\u00E9"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"four bytes as a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"highest character", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"trailing lead byte", "A\xC3", u"A\uFFFD"},
    {"cut three-byte sequence", "\xE2\x82", u"\uFFFD"},
    {"cut four-byte sequence", "\xF0\x9F\x98", u"\uFFFD"},
    {"stray continuation", "\x80z", u"\uFFFDz"},
    {"broken by a new lead", "\xE2\xC3\xA9", u"\uFFFD\u00E9"},
    {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"no lead byte", "\xF8\xFF", u"\uFFFD\uFFFD"},
    {"stops at a 0 byte", std::string("ab\0cd", 5), u"ab"},
    {"empty", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decoded(c.bytes), c.text);
  }
}

TEST(KeyTextCodec, UTF16IsEncodedWithPairsAsOneCharacter)
{
  struct Case {
    const char* name;
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
    {"ascii", u"Key", "Key"},
    {"two bytes", u"\u00E9", "\xC3\xA9"},
    {"three bytes", u"\u20AC", "\xE2\x82\xAC"},
    {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"lone high surrogate", std::u16string(1, u'\xD83D') + u"A", "\xEF\xBF\xBD" "A"},
    {"lone low surrogate", std::u16string(1, u'\xDE00'), "\xEF\xBF\xBD"},
    {"high surrogate at the end", u"A" + std::u16string(1, u'\xD83D'), "A\xEF\xBF\xBD"},
    {"reversed pair", std::u16string{u'\xDE00', u'\xD83D'}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"empty", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnicodeToUTF8(std::u16string_view(c.text)), c.bytes);
  }
  EXPECT_EQ(UnicodeToUTF8(static_cast<const WCHAR*>(nullptr)), "");
  EXPECT_EQ(UnicodeToUTF8(u"stop\0here"), "stop");
}

TEST(KeyTextCodec, EveryCharacterGoesThereAndBack)
{
  for (char32_t c : {U'\x01', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xD7FF', U'\xE000', U'\xFFFD', U'\xFFFF',
                     U'\x10000', U'\x1F600', U'\x10FFFF'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    std::u16string text;
    if (c < 0x10000) {
      text += static_cast<char16_t>(c);
    } else {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    EXPECT_EQ(Decoded(UnicodeToUTF8(std::u16string_view(text))), text);
  }
}

} // namespace key_text_codec_test
