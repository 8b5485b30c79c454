// Arabic-set texts put into shaped display order, and the byte classes behind it.
#include "core/text/AEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes int values so that bytes above 0x7F can stand in a braced list without a narrowing error.
// Each one is cut to a char, and a zero would be kept as a character.
std::string Bytes(std::initializer_list<int> values)
{
  std::string text;
  for (int v : values)
    text += static_cast<char>(v);
  return text;
}

// Turns a text into readable pairs, so a failed comparison shows "8E 8A" and not unprintable
// bytes. The unsigned loop variable matters: a negative char shifted right would index before the
// start of digits.
std::string Hex(const std::string& text)
{
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

constexpr int ESC = 0x1B;

struct DisplayCase {
  const char* what;
  std::string logical;
  std::string display;
};

} // namespace

// The run is changed in place: pieces swap order while their characters keep theirs. "XY--12"
// splits into XY, -, - and 12 and becomes "12--XY", whereas the single separator in "XY-12" holds
// it together as one piece.
TEST(AEditArabic, HandleSeparatorsReversesPiecesButNotTheirInsides)
{
  const struct {
    const char* run;
    const char* expected;
  } cases[] = {
      {"12.50", "12.50"},   // a separator between digits belongs to the number
      {"-12", "12-"},       // a leading sign is a piece of its own
      {"XY--12", "12--XY"}, // only one separator can join two pieces
      {"XY-12", "XY-12"},
      {"AB.", ".AB"},       // a trailing separator leaves its piece
      {"1/2/3", "1/2/3"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string run = c.run;
    CAEdit::HandleSeparators(run);
    EXPECT_EQ(run, c.expected) << "run " << c.run;
  }
}

// Letters get the form for their place in the word, then the order is turned round. In the first
// case 0x66 starts the word and becomes 0x86, 0x68 in the middle becomes 0x8A and 0x6A at the end
// 0x8E, so the display reads 8E 8A 86.
TEST(AEditArabic, DisplayFormShapesAndReorders)
{
  const std::vector<DisplayCase> cases = {
      {"medial between two joining letters", Bytes({0x66, 0x68, 0x6A}), Bytes({0x8E, 0x8A, 0x86})},
      {"after 0x63 the next letter starts afresh", Bytes({0x63, 0x66, 0x68}), Bytes({0x8B, 0x86, 0x63})},
      {"after 0x63 a last letter stays isolated", Bytes({0x63, 0x66}), Bytes({0x66, 0x63})},
      {"0x63 takes its final form after a joining letter", Bytes({0x66, 0x63}), Bytes({0xCB, 0x86})},
      {"0x62 joins neither side", Bytes({0x66, 0x62, 0x68}), Bytes({0x68, 0x62, 0x66})},
      {"0x7F has no forms but its neighbours join it", Bytes({0x66, 0x7F, 0x68}), Bytes({0x8B, 0x7F, 0x86})},
      {"letters right after a number shape as usual", Bytes({'1', '2', 0x66, 0x68}),
       Bytes({0x8B, 0x86, '1', '2'})},
      {"a blank joins two left-to-right pieces", Bytes({0x66, 'X', 'Y', ' ', '1', '2', 0x68}),
       Bytes({0x68, 'X', 'Y', ' ', '1', '2', 0x66})},
      {"one separator keeps a piece whole", Bytes({0x66, ' ', 'X', 'Y', '-', '1', '2'}),
       Bytes({'X', 'Y', '-', '1', '2', ' ', 0x66})},
      {"two separators split the pieces", Bytes({0x66, 0x68, ' ', 'X', 'Y', '-', '-', '1', '2', ' ', 0x6A}),
       Bytes({0x6A, ' ', '1', '2', '-', '-', 'X', 'Y', ' ', 0x8B, 0x86})},
      {"a font token keeps its order", Bytes({0x66, ESC, 'A', 0x68}), Bytes({0x68, ESC, 'A', 0x66})},
      {"a font character that starts a run joins it", Bytes({ESC, '1', '2', '3'}), Bytes({'1', '2', '3', ESC})},
      {"also across blanks", Bytes({ESC, 'A', ' ', 'B'}), Bytes({'A', ' ', 'B', ESC})},
      {"effect codes are left as they are", Bytes({0x66, 0x15, 0x68}), Bytes({0x68, 0x15, 0x66})},
      {"empty", "", ""},
  };
  for (const DisplayCase& c : cases) {
    const std::string display = CAEdit::ArabicNotationLogicLTR(c.logical.c_str());
    EXPECT_EQ(Hex(display), Hex(c.display)) << c.what;
    // Shaping swaps one byte for one byte and reordering only moves them, so the length must not
    // change.
    EXPECT_EQ(display.size(), c.logical.size()) << c.what;
  }
  EXPECT_EQ(CAEdit::ArabicNotationLogicLTR(nullptr), "");
}

// Reversal alone, without shaping: the letters keep their codes. Left-to-right runs and the pair
// of ESC and its font character move as blocks, with their inner order kept.
TEST(AEditArabic, ReverseKeepsLeftToRightRunsAndFontTokens)
{
  std::string text = Bytes({0x66, 0x68, 0x6A});
  CAEdit::ArabicReverse(text);
  EXPECT_EQ(Hex(text), Hex(Bytes({0x6A, 0x68, 0x66})));

  // Read from the end, the blocks are ESC F, 0x68, "AB C" and 0x66. The blank between B and C lies
  // inside the run and moves with it.
  text = Bytes({0x66, 'A', 'B', ' ', 'C', 0x68, ESC, 'F'});
  CAEdit::ArabicReverse(text);
  EXPECT_EQ(Hex(text), Hex(Bytes({ESC, 'F', 0x68, 'A', 'B', ' ', 'C', 0x66})));

  // A blank at either end of a run stays outside it.
  text = Bytes({' ', 'A', 'B', ' '});
  CAEdit::ArabicReverse(text);
  EXPECT_EQ(Hex(text), Hex(Bytes({' ', 'A', 'B', ' '})));

  text.clear();
  CAEdit::ArabicReverse(text);
  EXPECT_TRUE(text.empty());
}

TEST(AEditArabic, GlyphIndexFindsTheShapingRow)
{
  // Up to 0x7E the row is the letter minus 0x62, so 0x7E gives 28. From 0x80 on it is one less, so
  // 0x80 gives 29 and not 30. A byte without a row gives GLYPH_COUNT, which is one past the table
  // and must not be used as an index.
  EXPECT_EQ(CAEdit::GetGlyphIndex(0x62), 0);
  EXPECT_EQ(CAEdit::GetGlyphIndex(0x7E), 28);
  EXPECT_EQ(CAEdit::GetGlyphIndex(0x80), 29); // 0x7F has no row, so the rows skip it
  EXPECT_EQ(CAEdit::GetGlyphIndex(0x85), 34);
  EXPECT_EQ(CAEdit::GetGlyphIndex(0x7F), CAEdit::GLYPH_COUNT);
  EXPECT_EQ(CAEdit::GetGlyphIndex(0x41), CAEdit::GLYPH_COUNT);
  // Looks each row's letter up again, so a row added or moved in the table without the index
  // following it fails here.
  for (int row = 0; row < CAEdit::GLYPH_COUNT; ++row)
    EXPECT_EQ(CAEdit::GetGlyphIndex(CAEdit::glyphs[row][CAEdit::GLYPH_LETTER]), row);
}

TEST(AEditArabic, ByteClasses)
{
  const std::string separators = Bytes({0x12, 0x13, 0x14, '#', '+', ',', '-', '.', '/', ':', '=', '@', ']'});
  std::string numberChars = "0123456789%()_";
  for (int c = 0xF1; c <= 0xFA; ++c)
    numberChars += static_cast<char>(c);

  // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not end.
  // Checking each value also catches bytes accepted by mistake.
  for (int c = 0; c < 256; ++c) {
    const BYTE b = static_cast<BYTE>(c);
    const bool separator = separators.find(static_cast<char>(c)) != std::string::npos;
    const bool number = numberChars.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(IsScaleNumSeparator(b), separator) << "byte " << c;
    EXPECT_EQ(IsScaleNumChar(b), number) << "byte " << c;
    EXPECT_EQ(CAEdit::IsArabicScaleNumAndSep(b), separator || number) << "byte " << c;
  }
}

TEST(AEditArabic, RomanLetterOrNumberAcceptsASeparatorOnlyAfterOne)
{
  // The first argument is the byte asked about, the second its neighbour. Letters and numbers
  // count whatever stands beside them; a separator needs a letter or number there, and 0xF5 serves
  // as one. A blank is refused even next to 'A'.
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum('A', 0x66));
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum(0xEF, 0x00)); // the second Latin block
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum('7', ' '));
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum('-', 'Z'));
  EXPECT_TRUE(CAEdit::IsRomanLetterOrNum('.', 0xF5));
  EXPECT_FALSE(CAEdit::IsRomanLetterOrNum('-', '-'));
  EXPECT_FALSE(CAEdit::IsRomanLetterOrNum('-', 0x66));
  EXPECT_FALSE(CAEdit::IsRomanLetterOrNum(' ', 'A'));
  EXPECT_FALSE(CAEdit::IsRomanLetterOrNum(0x66, 'A'));
}
