// Arabic-set text as the scale stores it (logical order, letters unshaped)
// turned into what a left-to-right display shows: each letter in the form its
// neighbours call for, the text reversed, left-to-right pieces (Latin words,
// numbers) kept readable.
#include "core/text/AEdit.h"

#include <algorithm>

namespace {

bool IsArabicLetter(BYTE c) { return c >= 0x62 && c <= 0x85; }

// A letter that a neighbour can join to (0x62 never joins).
bool IsJoiningLetter(BYTE c) { return c >= 0x63 && c <= 0x85; }

// Letters that join the letter before them but never the one after.
bool JoinsForward(BYTE c)
{
  switch (c) {
  case 0x63: case 0x64: case 0x65: case 0x67: case 0x69: case 0x6F:
  case 0x70: case 0x71: case 0x72: case 0x83: case 0x84:
    return false;
  default:
    return true;
  }
}

bool IsEffectCode(BYTE c) { return c >= 0x13 && c <= 0x18; }

bool IsLatinLetter(BYTE c) { return (c >= 0x41 && c <= 0x5A) || (c >= 0xD6 && c <= 0xEF); }

// Latin letter, number character or number separator: written left to right.
bool IsLeftToRight(BYTE c) { return IsLatinLetter(c) || IsScaleNumChar(c) || IsScaleNumSeparator(c); }

bool IsNeutral(BYTE c)
{
  switch (c) {
  case ' ': case '!': case '&': case '\'': case '(': case ')': case '*':
  case '.': case '/': case '<': case '>': case '?': case '@':
    return true;
  default:
    return IsScaleNumSeparator(c);
  }
}

BYTE At(const std::string& text, std::string::size_type i) { return static_cast<BYTE>(text[i]); }

} // namespace

bool IsScaleNumSeparator(BYTE c)
{
  switch (c) {
  case 0x12: case 0x13: case 0x14: case '#': case '+': case ',': case '-':
  case '.': case '/': case ':': case '=': case '@': case ']':
    return true;
  default:
    return false;
  }
}

bool IsScaleNumChar(BYTE c)
{
  return (c >= '0' && c <= '9') || c == '%' || c == '(' || c == ')' || c == '_' || (c >= 0xF1 && c <= 0xFA);
}

bool CAEdit::IsArabicScaleNumAndSep(BYTE c) { return IsScaleNumChar(c) || IsScaleNumSeparator(c); }

bool CAEdit::IsRomanLetterOrNum(BYTE c, BYTE previous)
{
  if (IsLatinLetter(c) || IsScaleNumChar(c))
    return true;
  return IsScaleNumSeparator(c) && (IsLatinLetter(previous) || IsScaleNumChar(previous));
}

int CAEdit::GetGlyphIndex(BYTE letter)
{
  for (int row = 0; row < GLYPH_COUNT; ++row)
    if (glyphs[row][GLYPH_LETTER] == letter)
      return row;
  return GLYPH_COUNT;
}

std::string CAEdit::ArabicNotationLogicLTR(const char* text)
{
  return ArabicDisplayForm(text ? std::string(text) : std::string());
}

std::string CAEdit::ArabicDisplayForm(const std::string& text)
{
  // Every test reads the input, so a shaped letter never changes its neighbours' context.
  std::string result = text;
  const std::string::size_type n = text.size();
  std::string::size_type i = 0;
  while (i < n) {
    const BYTE c = At(text, i);
    if (IsArabicLetter(c)) {
      const bool nextJoins = i + 1 < n && IsJoiningLetter(At(text, i + 1));
      const bool previousJoins = i > 0 && IsJoiningLetter(At(text, i - 1)) && JoinsForward(At(text, i - 1));
      const int row = GetGlyphIndex(c);
      if (row < GLYPH_COUNT) {
        if (nextJoins && previousJoins)
          result[i] = static_cast<char>(glyphs[row][GLYPH_MEDIAL]);
        else if (previousJoins)
          result[i] = static_cast<char>(glyphs[row][GLYPH_FINAL]);
        else if (nextJoins)
          result[i] = static_cast<char>(glyphs[row][GLYPH_INITIAL]);
      }
      ++i;
      continue;
    }
    if (IsEffectCode(c)) {
      ++i;
      continue;
    }
    std::string::size_type end = i;
    while (end < n && IsLeftToRight(At(text, end)))
      ++end;
    if (end == i) {
      ++i;
      continue;
    }
    std::string run = text.substr(i, end - i);
    HandleSeparators(run);
    result.replace(i, run.size(), run);
    i = end;
  }
  ArabicReverse(result);
  return result;
}

void CAEdit::HandleSeparators(std::string& run)
{
  const std::string::size_type n = run.size();
  std::string output(n, '\0');
  std::string::size_type end = n; // output is filled from its end towards its start
  std::string::size_type i = 0;
  while (i < n) {
    const BYTE c = At(run, i);
    if (IsLatinLetter(c) || IsScaleNumChar(c)) {
      std::string::size_type last = i + 1;
      while (last < n && IsRomanLetterOrNum(At(run, last), At(run, last - 1)))
        ++last;
      // A separator that ends the piece belongs between pieces, not to this one.
      if (IsScaleNumSeparator(At(run, last - 1)))
        --last;
      const std::string::size_type length = last - i;
      run.copy(&output[end - length], length, i);
      end -= length;
      i = last;
    } else {
      output[--end] = static_cast<char>(c);
      ++i;
    }
  }
  run.swap(output);
}

void CAEdit::ArabicReverse(std::string& text)
{
  if (text.empty())
    return;
  const std::string reversed(text.rbegin(), text.rend());
  const std::string::size_type n = reversed.size();
  std::string result;
  result.reserve(n);
  std::string::size_type i = 0;
  while (i < n) {
    const BYTE c = At(reversed, i);
    if (i + 1 < n && At(reversed, i + 1) == FONT_ESCAPE) {
      // A font token seen backwards: put ESC back in front of its character.
      result += static_cast<char>(FONT_ESCAPE);
      result += static_cast<char>(c);
      i += 2;
    } else if (!IsLeftToRight(c)) {
      result += static_cast<char>(c);
      ++i;
    } else {
      // Neutral bytes between left-to-right pieces join them into one run.
      std::string::size_type end = i;
      while (end < n) {
        const BYTE b = At(reversed, end);
        const bool joinsNext = IsNeutral(b) && end + 1 < n
                               && (IsNeutral(At(reversed, end + 1)) || IsLeftToRight(At(reversed, end + 1)));
        if (!IsLeftToRight(b) && !joinsNext)
          break;
        ++end;
      }
      result.append(reversed.rbegin() + static_cast<std::ptrdiff_t>(n - end),
                    reversed.rbegin() + static_cast<std::ptrdiff_t>(n - i));
      i = end;
    }
  }
  text.swap(result);
}
