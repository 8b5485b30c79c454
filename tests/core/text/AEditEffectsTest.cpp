// Text-effect tokens and the editor's default barcode templates.
#include "core/text/AEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(AEditEffects, TokenIsNameBetweenDelimiters)
{
  // Entry 0 has an empty name, so its token is just the two delimiters. Valid indexes run from 0
  // to 6.
  EXPECT_EQ(CAEdit::GetEffectString(0), "\x11\x12");
  EXPECT_EQ(CAEdit::GetEffectString(1), "\x11HINDI\x12");
  EXPECT_EQ(CAEdit::GetEffectString(4), "\x11!INVERSE\x12");
  EXPECT_EQ(CAEdit::GetEffectString(6), "\x11!STRIKE OUT\x12");
  // Indexes outside the table give no token rather than a read past it.
  EXPECT_EQ(CAEdit::GetEffectString(-1), "");
  EXPECT_EQ(CAEdit::GetEffectString(7), "");
}

TEST(AEditEffects, GrowthIsHowMuchLongerTheTokenIsThanTheCode)
{
  for (int index = 1; index < CAEdit::EFFECT_COUNT; ++index) {
    const CAEdit::EFFECT& effect = CAEdit::effects[index];
    EXPECT_EQ(effect.code, 0x12 + index);
    // A token replaces a code of one byte, hence the - 1. For HINDI the token is 7 bytes and the
    // growth 6, which is also the name's 5 letters plus two delimiters less the code.
    EXPECT_EQ(static_cast<std::size_t>(effect.growth), CAEdit::GetEffectString(index).size() - 1);
    EXPECT_EQ(static_cast<std::size_t>(effect.growth), std::strlen(effect.name) + 1);
  }
}

TEST(AEditEffects, RemoveTakesOutEveryTokenAndNothingElse)
{
  // Literals are split before "b" and "c", which would otherwise be read as further digits of
  // \x12. The empty token stays in the text although GetEffectString(0) produces it.
  const struct {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"no tokens", "Lamb chops 1kg", "Lamb chops 1kg"},
      {"only tokens", "\x11HINDI\x12\x11!HINDI\x12\x11INVERSE\x12\x11!INVERSE\x12\x11STRIKE OUT\x12\x11!STRIKE OUT\x12",
       ""},
      {"tokens among text", "\x11INVERSE\x12SALE\x11!INVERSE\x12 now", "SALE now"},
      {"every occurrence", "a\x11HINDI\x12" "b\x11HINDI\x12" "c", "abc"},
      {"bare codes stay", "\x13x\x18", "\x13x\x18"},
      {"the empty token is no effect", "\x11\x12", "\x11\x12"},
      {"names are exact", "\x11hindi\x12\x11INVERSE", "\x11hindi\x12\x11INVERSE"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    // Removal edits the string in place, so each case works on a copy.
    std::string text = c.text;
    CAEdit::RemoveEffectsFromString(text);
    EXPECT_EQ(text, c.expected) << c.what;
  }
}

TEST(AEditEffects, BarcodeTemplatesFollowTheirTypeCharacter)
{
  for (int type = 0; type < CAEdit::BARCODE_TYPE_COUNT; ++type) {
    const char* stored = CAEdit::barcodeDefaults[type];
    ASSERT_NE(stored, nullptr);
    // The type character simply counts on from '0' in ASCII, so type 10 is ':' and type 14 is '>'.
    // The template is the stored text without that first character; for type 5 nothing remains
    // after it.
    EXPECT_EQ(stored[0], '0' + type);
    EXPECT_STREQ(CAEdit::barcodeTemplates[type], stored + 1);
  }
  EXPECT_STREQ(CAEdit::barcodeTemplates[0], "008AAAAC");
  EXPECT_STREQ(CAEdit::barcodeTemplates[5], "");
  EXPECT_STREQ(CAEdit::barcodeTemplates[14], "AAAAAAAAAAAAAC");
}
