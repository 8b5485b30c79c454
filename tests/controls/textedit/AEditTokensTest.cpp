// Stored and editing forms of scale text, their length accounting, the
// editor's character classes and the shaping of Arabic text in visual order.
#include "core/text/AEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Token(const char* name) { return std::string("\x11") + name + "\x12"; }

TEST(AEditTokens, CompactAndExpandRoundTrip)
{
  struct Case {
    std::string stored;
    std::string editing;
  };
  const Case cases[] = {
      {"A" + Token("INVERSE") + "B", std::string("A\x15" "B")},
      {"plain text", "plain text"},
      {Token("HINDI") + Token("!HINDI"), "\x13\x14"},
      {Token("STRIKE OUT") + "x" + Token("!STRIKE OUT"), "\x17x\x18"},
      {Token("!INVERSE") + "\x1B" "A", "\x16\x1B" "A"},
      // Broken tokens stay as they are.
      {"\x11INVERSE", "\x11INVERSE"},
      {"INVERSE\x12", "INVERSE\x12"},
      {"\x11UNKNOWN\x12", "\x11UNKNOWN\x12"},
  };
  for (const Case& c : cases) {
    std::string text = c.stored;
    CAEdit::CompactTokens(text);
    EXPECT_EQ(text, c.editing) << c.stored;
    CAEdit::ExpandTokens(text);
    EXPECT_EQ(text, c.stored) << c.stored;
  }
}

TEST(AEditTokens, TokenLengthCountsTheStoredLength)
{
  std::string stored = "A" + Token("INVERSE") + "B";
  std::string editing = stored;
  CAEdit::CompactTokens(editing);
  ASSERT_EQ(editing.size(), 3u);
  EXPECT_EQ(editing.size() + static_cast<std::size_t>(CAEdit::GetTokenLength(editing)), stored.size());
  EXPECT_EQ(CAEdit::GetTokenLength(std::string("\x13\x14\x15\x16\x17\x18")), 6 + 7 + 8 + 9 + 11 + 12);
  EXPECT_EQ(CAEdit::GetTokenLength("no effects"), 0);
  for (int index = 1; index < CAEdit::EFFECT_COUNT; ++index) {
    EXPECT_EQ(CAEdit::GetEffectIndex(CAEdit::effectTable[index].code), index);
    EXPECT_EQ(CAEdit::GetEffectString(index).size(), static_cast<std::size_t>(CAEdit::effectTable[index].growth) + 1);
  }
  EXPECT_EQ(CAEdit::GetEffectIndex(0), 0);
  EXPECT_EQ(CAEdit::GetEffectIndex('A'), 0);
}

TEST(AEditTokens, InsertableCodes)
{
  for (int c = 0; c < 256; ++c) {
    const bool insertable = c == 0x0A || c == 0x0C || (c >= 0x13 && c <= 0x18) || c == 0x1B || c >= 0x20;
    EXPECT_EQ(CAEdit::IsAsciiControlChar(static_cast<BYTE>(c)), !insertable) << c;
  }
}

TEST(AEditTokens, LetterClasses)
{
  EXPECT_FALSE(CAEdit::IsArabicBaseChar(0x61));
  EXPECT_TRUE(CAEdit::IsArabicBaseChar(0x62));
  EXPECT_TRUE(CAEdit::IsArabicBaseChar(0x85));
  EXPECT_FALSE(CAEdit::IsArabicBaseChar(0x86));
  EXPECT_FALSE(CAEdit::IsArabicBaseCharNoHamza(0x62));
  EXPECT_TRUE(CAEdit::IsArabicBaseCharNoHamza(0x63));
  for (const BYTE c : {0x63, 0x64, 0x65, 0x67, 0x69, 0x6F, 0x70, 0x71, 0x72, 0x83, 0x84})
    EXPECT_TRUE(CAEdit::ArabicHasNoMorIForm(c)) << int(c);
  EXPECT_FALSE(CAEdit::ArabicHasNoMorIForm(0x66));
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum('A'));
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum('Z'));
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum(0xD6));
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum(0xEF));
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum('5'));
  EXPECT_FALSE(CAEdit::IsRomanLetterOrNum('a'));
  EXPECT_FALSE(CAEdit::IsRomanLetterOrNum(0x66));
  EXPECT_TRUE(CAEdit::IsFontChar('0'));
  EXPECT_TRUE(CAEdit::IsFontChar('X'));
  EXPECT_FALSE(CAEdit::IsFontChar('Y'));
}

TEST(AEditShaping, VisualOrderShapes)
{
  struct Case {
    std::string visual; // index 0 leftmost, read from the right
    std::string shaped;
  };
  const Case cases[] = {
      {"\x66\x66\x66", "\x88\x87\x86"}, // final, medial, initial from the left
      {"\x66", "\x66"},                 // a lone letter keeps its code
      // 0x63 has no initial or medial form: the letter after it stays unjoined.
      {"\x66\x63", "\x66\x63"},
      {"\x66\x63\x66", "\x66\xCB\x86"},
      {"\x63\x66", "\xCB\x86"},
      {"\x66\x62\x66", "\x66\x62\x66"}, // the hamza never joins
      {" \x66 ", " \x66 "},
      {"\x66\x15\x66", "\x66\x15\x66"}, // an effect code breaks the join
  };
  for (const Case& c : cases)
    EXPECT_EQ(CAEdit::ArabNotationLogicRTL(c.visual), c.shaped) << c.visual;
}

TEST(AEditShaping, NumberRunsKeepTheirOrderAndNeighboursShape)
{
  // Digits read left to right; the letters on both sides still join across nothing.
  EXPECT_EQ(CAEdit::ArabNotationLogicRTL("\x66" "12" "\x66"), std::string("\x66" "12" "\x66"));
  // A letter right beside a number run still takes its shape from its letter neighbour.
  EXPECT_EQ(CAEdit::ArabNotationLogicRTL("\x66\x66" "1"), std::string("\x88\x86" "1"));
  EXPECT_EQ(CAEdit::ArabNotationLogicRTL("AB"), "AB");
  EXPECT_EQ(CAEdit::ArabNotationLogicRTL(""), "");
}

} // namespace
