#include "keyboard/designer/KeyTextCodec.h"
#include "platform/xml/XmlTextCodec.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }


void AppendUtf16(CWordArray& out, char32_t c)
{
  if (c < 0x10000) {
    out.push_back(static_cast<WCHAR>(c));
    return;
  }
  c -= 0x10000;
  out.push_back(static_cast<WCHAR>(0xD800 | (c >> 10)));
  out.push_back(static_cast<WCHAR>(0xDC00 | (c & 0x3FF)));
}

// The length a lead byte announces and the range its second byte must lie
// in (which rules out overlong forms, surrogates and values past U+10FFFF);
// 0 for a byte that cannot start a sequence.
struct LeadRule {
  int length;
  unsigned char low;
  unsigned char high;
};

LeadRule RuleOf(unsigned char lead)
{
  if (lead >= 0xC2 && lead <= 0xDF)
    return {2, 0x80, 0xBF};
  if (lead == 0xE0)
    return {3, 0xA0, 0xBF};
  if (lead == 0xED)
    return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF)
    return {3, 0x80, 0xBF};
  if (lead == 0xF0)
    return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3)
    return {4, 0x80, 0xBF};
  if (lead == 0xF4)
    return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

} // namespace

std::string UnicodeToUTF8(std::u16string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::string UnicodeToUTF8(const WCHAR* text)
{
  return text ? UnicodeToUTF8(std::u16string_view(text)) : std::string();
}

void UTF8ToUnicode(CWordArray& out, std::string_view text)
{
  out.clear();
  out.reserve(text.size() + 1);
  std::size_t i = 0;
  while (i < text.size() && text[i] != 0) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    const LeadRule rule = RuleOf(lead);
    if (rule.length == 0) {
      AppendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    char32_t c = lead & (0xFF >> (rule.length + 1));
    std::size_t taken = 1;
    for (; taken < static_cast<std::size_t>(rule.length); ++taken) {
      if (i + taken >= text.size())
        break;
      const auto next = static_cast<unsigned char>(text[i + taken]);
      const unsigned char low = taken == 1 ? rule.low : 0x80;
      const unsigned char high = taken == 1 ? rule.high : 0xBF;
      if (next < low || next > high)
        break;
      c = (c << 6) | (next & 0x3F);
    }
    // A broken sequence is one replacement for what was taken of it; the
    // byte that broke it starts afresh.
    AppendUtf16(out, taken == static_cast<std::size_t>(rule.length) ? c : kReplacement);
    i += taken;
  }
  out.push_back(0);
}
