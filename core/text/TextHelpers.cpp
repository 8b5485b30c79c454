/*
 * Turns error numbers, typed numbers and scale texts into values and strings for display. Both
 * JustNumbers overloads share one digit filter. FormatPLUDescription strips the text with
 * StripControlsFromString, cuts its bytes, converts them through CAEdit and cuts the characters
 * again.
 */
#include "core/text/TextHelpers.h"
#include "core/text/AEdit.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kEscape = 0x1B;
constexpr char kLineFeed = 0x0A;
constexpr char kFormFeed = 0x0C;

template <typename Char> LONGLONG NumberFromDigits(const Char* text, std::size_t length)
{
  // Separators vanish too: "-1,250" is read as -1250 and "12.50" as 1250.
  std::string kept;
  int minusSigns = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const Char c = text[i];
    if (c == Char('-'))
      ++minusSigns;
    if ((c >= Char('0') && c <= Char('9')) || c == Char('-'))
      kept += static_cast<char>(c);
  }
  if (minusSigns > 1)
    return 0;
  // Stops at a minus after the digits; a number too large saturates.
  return std::strtoll(kept.c_str(), nullptr, 10);
}

} // namespace

std::string GetLastErrorString(DWORD code)
{
  const int number = static_cast<int>(code);
  // strerrordesc_np tells an unknown number apart; strerror_r gives the
  // translated text of a known one.
  if (strerrordesc_np(number) == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "GetLastErrorString() error = %d", number);
    return text;
  }
  char buffer[256];
  // This strerror_r returns the message's address, which need not be buffer, so the returned
  // pointer is what must be copied into the string.
  return strerror_r(number, buffer, sizeof buffer);
}

std::string GetLastErrorString() { return GetLastErrorString(static_cast<DWORD>(errno)); }

LONGLONG JustNumbers(const std::string& text) { return NumberFromDigits(text.data(), text.size()); }

LONGLONG JustNumbers(const WCHAR* text)
{
  if (!text)
    return 0;
  return NumberFromDigits(text, std::char_traits<WCHAR>::length(text));
}

std::u16string AnsiToUnicodeStr(const char* text)
{
  if (!text)
    return std::u16string();
  // Form C joins a letter and a following combining accent into one character where Unicode has
  // one.
  return QString::fromLocal8Bit(text).normalized(QString::NormalizationForm_C).toStdU16String();
}

std::string StripControlsFromString(const std::string& text, bool firstLineOnly)
{
  std::string result;
  result.reserve(text.size());
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kEscape) {
      // The skipped byte is not examined, so a line feed right after an escape does not end the
      // first line; an escape as the last byte just ends the loop.
      ++i; // the font character goes with it
    } else if (c == kLineFeed || c == kFormFeed) {
      if (firstLineOnly)
        break;
    } else {
      result += c;
    }
  }
  CAEdit::RemoveEffectsFromString(result);
  return result;
}

std::u16string FormatPLUDescription(const std::string& text, int maxChars, int charset)
{
  if (maxChars < 0)
    maxChars = 0;
  std::string line = StripControlsFromString(text, true);
  // Two bytes are allowed for each character: maxChars 20 keeps up to 40 bytes here, and the last
  // resize brings the converted text down to 20.
  const std::string::size_type limit = 2 * static_cast<std::string::size_type>(maxChars);
  const bool cut = line.size() > limit;
  if (cut)
    line.resize(limit);

  // Checked before the cast to BYTE below, which would turn 256 into set 0.
  if (charset < 0 || charset >= CAEdit::CHARSET_COUNT)
    return std::u16string();
  // The extra zero element ends the text for the pointer constructor of result, which reads up to
  // the first zero.
  std::vector<WCHAR> wide(line.size() + 1, 0);
  if (!CAEdit::ScaleStringToUnicode(line, wide.data(), static_cast<int>(line.size()), static_cast<BYTE>(charset)))
    return std::u16string();
  std::u16string result(wide.data());
  // In display order a cut Arabic text begins where the cut fell; the
  // character there is dropped.
  if (charset == CAEdit::CHARSET_ARABIC && cut && result.size() > 2)
    result.erase(0, 1);
  if (result.size() > static_cast<std::u16string::size_type>(maxChars))
    result.resize(static_cast<std::u16string::size_type>(maxChars));
  return result;
}
