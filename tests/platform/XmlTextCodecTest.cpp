// Text forms of attribute values: scale text both ways, plain text kept fit
// for XML, and cutting UTF-8 text to a byte count.
#include "platform/xml/XmlTextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Two small sets: a Latin-like one whose upper half is its own characters
// (with 0x80 the euro sign and two bytes claiming one character), and an
// Arabic-like one whose letters sit on ASCII bytes.
std::vector<KwCharsetMap> TwoSets()
{
  KwCharsetMap latin{};
  KwCharsetMap arabic{};
  for (int b = 0x20; b <= 0x7E; ++b)
    latin[static_cast<std::size_t>(b)] = arabic[static_cast<std::size_t>(b)] = static_cast<char16_t>(b);
  for (int b = 0xA0; b <= 0xFF; ++b)
    latin[static_cast<std::size_t>(b)] = static_cast<char16_t>(b);
  latin[0x80] = u'\u20AC';
  latin[0x81] = u'\u20AC';   // a second byte of the same character
  latin[0x82] = u'\uF7E9';   // a character of the private block the bytes use
  latin[0x11] = u'\u0011';   // a control character
  arabic[0x62] = u'\uFE80';
  arabic[0x63] = u'\uFE81';
  arabic[0xC1] = u'\u0391';  // claimed by this set only
  arabic[0xE9] = u'\u00E9';  // also the Latin set's (at 0xE9)
  arabic[0xEA] = u'\u00EB';  // the Latin set has it at 0xEB
  return {latin, arabic};
}

// The sets known while a test runs; unknown again after it.
struct KnownSets {
  explicit KnownSets(int current) { SetKwUnicodeCharsets(TwoSets(), current); }
  ~KnownSets() { SetKwUnicodeCharsets({}, -1); }
  KnownSets(const KnownSets&) = delete;
  KnownSets& operator=(const KnownSets&) = delete;
};

std::string PrivateForm(int b)
{
  std::string out;
  AppendUtf8(out, 0xF700 + static_cast<char32_t>(b));
  return out;
}

TEST(KwUnicode, WithAKnownSetAccentedLettersAreWrittenAsThemselves)
{
  const KnownSets sets(0);
  struct Case {
    int byte;
    const char* written;
  };
  const Case cases[] = {
    {0xE9, "\xC3\xA9"},            // é
    {0x80, "\xE2\x82\xAC"},        // the euro sign, by the first byte that has it
    {'A', "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(EncodeKwUnicode(std::string(1, static_cast<char>(c.byte))), c.written);
  }
  // What would not come back as the same byte stays in the private form: the
  // second byte of a shared character, a character of the private block, a
  // control character, a byte without a character.
  for (const int b : {0x81, 0x82, 0x11, 0x0A, 0x9F})
    EXPECT_EQ(EncodeKwUnicode(std::string(1, static_cast<char>(b))), PrivateForm(b)) << b;
  EXPECT_EQ(EncodeKwUnicode("Caf\xE9 \x11INVERSE\x12"), "Caf\xC3\xA9 " + PrivateForm(0x11) + "INVERSE" + PrivateForm(0x12));
}

TEST(KwUnicode, EveryByteRoundTripsUnderEachSetAndEitherFormReadsBack)
{
  for (const int current : {0, 1}) {
    const KnownSets sets(current);
    SCOPED_TRACE(current);
    std::string all;
    for (int b = 0; b <= 255; ++b) {
      const std::string byte(1, static_cast<char>(b));
      all += byte;
      EXPECT_EQ(DecodeKwUnicode(EncodeKwUnicode(byte)), byte) << b;
      // A file written before the set was known.
      EXPECT_EQ(DecodeKwUnicode(b >= 0x20 && b <= 0x7E ? byte : PrivateForm(b)), byte) << b;
    }
    EXPECT_EQ(DecodeKwUnicode(EncodeKwUnicode(all)), all);
  }
}

TEST(KwUnicode, TheCurrentSetsLettersComeFirstAndTheOthersStillRead)
{
  struct Case {
    int current;
    const char* utf8;
    std::string bytes;
  };
  const Case cases[] = {
    {1, "\xEF\xBA\x80", "\x62"},     // an Arabic letter written for its ASCII byte
    {1, "\xC3\xA9", "\xE9"},          // é: this set's own
    {1, "\xC3\xAB", "\xEA"},          // ë: this set's before the Latin one's
    {0, "\xC3\xAB", "\xEB"},
    {0, "\xCE\x91", "\xC1"},          // Α: only the other set has it
    {0, "\xEF\xBA\x80", "\x62"},
    {0, "\xE4\xB8\xAD", "?"},         // no set has it
  };
  for (const Case& c : cases) {
    const KnownSets sets(c.current);
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(DecodeKwUnicode(c.utf8), c.bytes);
  }
  // Arabic text is written in its letters, not in the Latin letters of its bytes.
  const KnownSets arabic(1);
  EXPECT_EQ(EncodeKwUnicode("\x62\x63" "A"), "\xEF\xBA\x80\xEF\xBA\x81" "A");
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
