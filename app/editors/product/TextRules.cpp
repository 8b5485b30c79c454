#include "app/editors/product/TextRules.h"

#include "app/editors/setup/PLUTemplate.h"
#include "controls/textedit/ExKeyboardBanks.h"
#include "core/app/AppCore.h"
#include "core/text/AEdit.h"

#include <algorithm>

namespace plutext {

TextLimits ReadTextLimits(const EDIT_LIMITS& l)
{
  // The limits record names these fields by their old use; these are their
  // meanings for the text pages.
  TextLimits t;
  t.textCount = l.pluTextCount;
  t.nutriTextCount = l.limit82;
  t.displayTextAllowed = l.pluTextFlag != 0;
  t.lengths = {l.pluTextLength1, l.pluTextLength2, l.pluTextLength3, l.pluTextLength4,
               l.pluTextLength5, l.pluTextLength6, l.pluTextLength7};
  t.maxSpecialChar = {l.limit52, l.limit53, l.limit54, l.limit55};
  t.arabicKeyboardAllowed = l.limit92 != 0;
  t.textEffectsAllowed = l.limit87 != 0;
  return t;
}

namespace {

// The text switches' keys in the new-PLU template, by text index.
constexpr const char* kSwitchKeys[kTextCount] = {"Display Text", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6"};

} // namespace

std::array<bool, kTextCount> ReadTextSwitches(const EDIT_LIMITS& limits, int scaleType)
{
  const CPLUTemplate::Values values = CPLUTemplate::ReadSwitches(limits, scaleType);
  std::array<bool, kTextCount> on{};
  for (int text = 0; text < kTextCount; ++text)
    on[static_cast<std::size_t>(text)] = CPLUTemplate::SwitchOn(values, kSwitchKeys[text]);
  return on;
}

KeyboardRule KeyboardFor(const TextLimits& limits, int charset)
{
  switch (charset) {
  case CAEdit::CHARSET_GREEK:
  case CAEdit::CHARSET_CYRILLIC: return {false, 1, 0};
  case CAEdit::CHARSET_ARABIC: {
    if (!limits.arabicKeyboardAllowed)
      return {false, 1, 0};
    // Only the bank that holds the set's highest character.
    CExKeyboardBanks banks;
    const int highest = limits.maxSpecialChar[CAEdit::CHARSET_ARABIC];
    return {true, banks.GetBankCount(highest), highest};
  }
  default: return {true, 1, limits.maxSpecialChar[CAEdit::CHARSET_LATIN]};
  }
}

bool HindiEffectsOffered(int charset)
{
  return charset != CAEdit::CHARSET_GREEK && charset != CAEdit::CHARSET_CYRILLIC;
}

namespace {

struct LineText {
  int category;
  const char* key;
  UINT text;
};
// Names of the character sets, and of the keyboard layouts of the same
// numbers (layout 0 is English).
constexpr LineText kCharsetNames[kCharsetCount] = {
  {13, "english", 7323}, {7, "greek", 6628}, {7, "arabic", 6696}, {4, "cyrillic", 6174}};

QString LineLang(const LineText& text)
{
  return QString::fromStdString(GetLangString(text.category, text.key, text.text));
}

} // namespace

QString CountLine(long length)
{
  return QStringLiteral("%1 = %2").arg(LineLang({13, "characterCount", 7245})).arg(length);
}

QString FreeLine(long free)
{
  return QStringLiteral("%1 = %2").arg(LineLang({13, "spaceFree", 7246})).arg(free);
}

QString CharsetLine(int charset, int layout)
{
  if (charset <= CAEdit::CHARSET_LATIN || charset >= kCharsetCount)
    return {};
  const int keys = layout < 0 ? 0 : std::min(layout, kCharsetCount - 1);
  return LineLang({13, "charset", 7350}) + QLatin1Char(' ') + LineLang(kCharsetNames[charset]) +
         QStringLiteral(".   ") + LineLang({4, "keyboard", 6120}) + QStringLiteral(" = ") +
         LineLang(kCharsetNames[keys]);
}

} // namespace plutext
