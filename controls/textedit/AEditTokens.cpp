// The two forms of scale text (stored tokens, editing codes), the length
// accounting between them, the character classes of the editor and the
// shaping of Arabic text held in visual order inside the editor's lines.
#include "core/text/AEdit.h"

#include <algorithm>

const BYTE CAEdit::NoMorIForm[NO_MOR_I_COUNT] = {0x63, 0x64, 0x65, 0x67, 0x69, 0x6F,
                                                 0x70, 0x71, 0x72, 0x83, 0x84};

const CAEdit::EFFECT (&CAEdit::effectTable)[CAEdit::EFFECT_COUNT] = CAEdit::effects;

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
  std::string result;
  result.reserve(text.size());
  std::string::size_type start = 0;
  for (std::string::size_type at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
    result.append(text, start, at - start);
    result += to;
  }
  result.append(text, start, std::string::npos);
  text.swap(result);
}

bool IsLeftToRightInArabic(BYTE c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 0xD6 && c <= 0xEF) || CAEdit::IsArabicScaleNumAndSep(c);
}

} // namespace

void CAEdit::CompactTokens(std::string& text)
{
  for (int index = 1; index < EFFECT_COUNT; ++index)
    ReplaceAll(text, GetEffectString(index), std::string(1, static_cast<char>(effects[index].code)));
}

void CAEdit::ExpandTokens(std::string& text)
{
  for (int index = 1; index < EFFECT_COUNT; ++index)
    ReplaceAll(text, std::string(1, static_cast<char>(effects[index].code)), GetEffectString(index));
}

int CAEdit::GetEffectIndex(BYTE code)
{
  for (int index = 1; index < EFFECT_COUNT; ++index)
    if (effects[index].code == code)
      return index;
  return 0;
}

int CAEdit::GetTokenLength(std::string_view line)
{
  int total = 0;
  for (const char c : line)
    total += effects[GetEffectIndex(static_cast<BYTE>(c))].growth;
  return total;
}

bool CAEdit::IsAsciiControlChar(BYTE c)
{
  return !(c == 0x0A || c == 0x0C || IsEditEffectCode(c) || c == FONT_ESCAPE || c >= 0x20);
}

bool CAEdit::IsRomanLetterOrNum(BYTE c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 0xD6 && c <= 0xEF) || IsArabicScaleNumAndSep(c);
}

bool CAEdit::ArabicHasNoMorIForm(BYTE c)
{
  return std::find(std::begin(NoMorIForm), std::end(NoMorIForm), c) != std::end(NoMorIForm);
}

std::string CAEdit::ArabNotationLogicRTL(const std::string& text)
{
  // Neighbours are read from the input, so a shaped letter never changes another's context.
  std::string result = text;
  const auto at = [&text](std::ptrdiff_t i) { return static_cast<BYTE>(text[static_cast<std::size_t>(i)]); };
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(text.size());
  std::ptrdiff_t i = n - 1;
  while (i >= 0) {
    const BYTE c = at(i);
    if (IsArabicBaseChar(c)) {
      const bool joinsNext = i > 0 && IsArabicBaseCharNoHamza(at(i - 1));
      const bool joinedByPrevious = i < n - 1 && IsArabicBaseCharNoHamza(at(i + 1)) && !ArabicHasNoMorIForm(at(i + 1));
      const int row = GetGlyphIndex(c);
      if (row < GLYPH_COUNT) {
        if (joinsNext && joinedByPrevious)
          result[static_cast<std::size_t>(i)] = static_cast<char>(glyphs[row][GLYPH_MEDIAL]);
        else if (joinedByPrevious)
          result[static_cast<std::size_t>(i)] = static_cast<char>(glyphs[row][GLYPH_FINAL]);
        else if (joinsNext)
          result[static_cast<std::size_t>(i)] = static_cast<char>(glyphs[row][GLYPH_INITIAL]);
      }
      --i;
      continue;
    }
    if (IsEditEffectCode(c)) {
      --i;
      continue;
    }
    std::ptrdiff_t start = i;
    while (start >= 0 && IsLeftToRightInArabic(at(start)))
      --start;
    if (start == i) {
      --i;
      continue;
    }
    std::string run = text.substr(static_cast<std::size_t>(start + 1), static_cast<std::size_t>(i - start));
    HandleSeparators(run);
    result.replace(static_cast<std::size_t>(start + 1), run.size(), run);
    // The character that ended the run is visited next: a letter beside a
    // number still takes the shape its letter neighbour calls for.
    i = start;
  }
  return result;
}
