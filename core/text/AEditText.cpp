// Scale text to UTF-16 through the character set's map file, and the text
// effect tokens.
#include "core/text/AEdit.h"
#include "core/app/ModulePath.h"

#include <limits.h>

#include <cstdio>

bool CAEdit::ScaleStringToUnicode(std::string& text, WCHAR* out, int count, BYTE charset)
{
  // out holds count + 1 values; with no room even for the terminator, or an
  // unknown set, there is nothing safe to do.
  if (charset >= CHARSET_COUNT || !out || count < 0)
    return false;

  const std::string::size_type length = text.size();
  std::string path;
  if (GetModulePath(path) == 0)
    return false;
  path += uniTables[charset];

  // Read on every call: the maps are small and may be replaced while the program runs.
  unsigned char map[512] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return false;
  std::fread(map, 1, sizeof map, file);
  const bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (readFailed)
    return false;

  if (charset == CHARSET_ARABIC)
    text = ArabicDisplayForm(text);

  int written = 0;
  for (std::string::size_type j = 0; j < length && j < static_cast<std::string::size_type>(count); ++j) {
    const unsigned char byte = static_cast<unsigned char>(text[j]);
    const WCHAR value = static_cast<WCHAR>((map[2 * byte] << 8) | map[2 * byte + 1]);
    if (value != 0)
      out[written++] = value;
  }
  out[written] = 0;
  return true;
}

DWORD CAEdit::GetModulePath(std::string& path)
{
  char folder[PATH_MAX];
  const DWORD length = ::GetModulePath(nullptr, folder, sizeof folder);
  if (length == 0)
    return 0;
  path.assign(folder, length);
  path += '/';
  return static_cast<DWORD>(path.size());
}

std::string CAEdit::GetEffectString(int index)
{
  if (index < 0 || index >= EFFECT_COUNT)
    return std::string();
  std::string token(1, static_cast<char>(EFFECT_OPEN));
  token += effects[index].name;
  token += static_cast<char>(EFFECT_CLOSE);
  return token;
}

void CAEdit::RemoveEffectsFromString(std::string& text)
{
  // Most texts hold no effect: taking tokens out never makes an opening byte.
  if (text.find(static_cast<char>(EFFECT_OPEN)) == std::string::npos)
    return;
  for (int index = 1; index < EFFECT_COUNT; ++index) {
    const std::string token = GetEffectString(index);
    if (text.find(token) == std::string::npos)
      continue;
    // One pass from the left, as a plain replace-all: a token that only forms
    // once another is taken out stays.
    std::string result;
    result.reserve(text.size());
    std::string::size_type from = 0;
    for (std::string::size_type at; (at = text.find(token, from)) != std::string::npos; from = at + token.size())
      result.append(text, from, at - from);
    result.append(text, from, std::string::npos);
    text.swap(result);
  }
}
