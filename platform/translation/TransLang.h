// The translation object: user texts by (category, key), read from a language
// file at start-up, with a built-in English text behind every default text id.
//
// Language file format (ours): UTF-8 text (a leading byte-order mark is
// skipped), one "[category]" header per category number, then "key=text"
// lines; "\n", "\t" and "\\" in a text stand for a newline, a tab and a
// backslash; lines starting with ';' are comments. A "[Language]"
// section may name the language ("Name=English"). Example:
//   [3]
//   unsupportedOS=This operating system is not supported.
#pragma once
#include "tz418L1_export.h"

#include <map>
#include <string>

class TZ418L1_EXPORT CTransLang {
public:
  CTransLang();

  // Loads the language file of the chosen language from the language folder.
  // The folder defaults to "lang" beside the program; the language to the
  // "Settings" "Language" setting, "English" when unset. Returns non-zero when
  // the language data is available.
  int Create();
  int Create(const std::string& languageFolder, const std::string& language);

  // The text of key in category; when the language file lacks it, the built-in
  // text of the default id; when that is unknown too, the key itself. Never empty
  // for a non-empty key.
  std::string GetLangString(int category, const char* key, unsigned defaultId) const;

  const std::string& GetLanguageName() const { return m_languageName; }
  bool IsCreated() const { return m_created; }

  // Folder that holds the language files beside the program.
  static std::string DefaultLanguageFolder();

private:
  bool m_created = false;
  std::string m_languageName;
  std::map<int, std::map<std::string, std::string>> m_texts;
};

// The built-in English text of a default text id; null when the id is unknown.
TZ418L1_EXPORT const char* GetDefaultLangText(unsigned defaultId);
