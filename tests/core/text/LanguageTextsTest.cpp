// Every user text the programs ask for has English. The support tool and its
// libraries ask by (category, key, default text id): English is the built-in
// text of the id or the English language file's text of the key. The service
// tool asks by (section, key, placeholder number): English is its English
// language file. The source tree is read for every such request, so a text
// added without English fails here rather than showing its key to a user.
#include "platform/translation/TransLang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The support tool's default text ids; smaller numbers beside a key are
// values (nutrient amounts), not texts.
constexpr long kFirstTextId = 5000;
constexpr long kLastTextId = 9999;

fs::path SourceRoot()
{
  // tests/core/text/ below the root.
  return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

std::string ReadAll(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsIdentChar(char c)
{
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The service tool's language file sections are named in capitals ("FORM_SCAN").
bool IsSectionName(const std::string& text)
{
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
  });
}

// A text request as the source writes it: a key literal followed by a
// number or a named constant, e.g. GetLangString(4, "plu", 6015), a table row
// {"grandX", 8300}, Lang(19, "gangProgram", 7807), text(section, "okPrompt", 1055).
struct TextUse {
  std::string where;        // file:line
  std::string key;
  long id = 0;
  long category = -1;       // -1: not written beside the key
  std::string section;      // a literal written just before the key
  bool closesCall = false;  // the number ends the argument list
};

// Named integer constants of a file ("kTextCategory = 3", "kInvalidPLUTextId = 5569").
using Constants = std::map<std::string, long>;

Constants ReadConstants(const std::string& text)
{
  Constants constants;
  for (std::size_t at = text.find('k'); at != std::string::npos; at = text.find('k', at + 1)) {
    if (at > 0 && IsIdentChar(text[at - 1]))
      continue;
    std::size_t end = at;
    while (end < text.size() && IsIdentChar(text[end]))
      ++end;
    std::size_t p = end;
    while (p < text.size() && text[p] == ' ')
      ++p;
    if (p >= text.size() || text[p] != '=' || (p + 1 < text.size() && text[p + 1] == '='))
      continue;
    ++p;
    while (p < text.size() && text[p] == ' ')
      ++p;
    std::size_t digits = p;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
      ++digits;
    if (digits > p && digits < text.size() && text[digits] == ';')
      constants[text.substr(at, end - at)] = std::stol(text.substr(p, digits - p));
  }
  return constants;
}

// The token that ends just before pos (whitespace skipped): a number, an
// identifier or a string literal's content; empty when something else.
struct Token {
  std::string text;
  bool literal = false;
};

Token TokenBefore(const std::string& text, std::size_t pos)
{
  std::size_t p = pos;
  while (p > 0 && std::isspace(static_cast<unsigned char>(text[p - 1])))
    --p;
  if (p > 0 && text[p - 1] == ')')
    --p; // QStringLiteral("...")
  if (p > 0 && text[p - 1] == '"') {
    const std::size_t open = text.rfind('"', p - 2);
    if (open == std::string::npos)
      return {};
    return {text.substr(open + 1, p - open - 2), true};
  }
  std::size_t start = p;
  while (start > 0 && IsIdentChar(text[start - 1]))
    --start;
  return {text.substr(start, p - start), false};
}

std::vector<TextUse> ScanSource(const std::string& text, const std::string& file, const Constants& constants)
{
  std::vector<TextUse> uses;
  std::size_t line = 1;
  std::size_t counted = 0;
  auto lineAt = [&](std::size_t pos) {
    line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                                text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    counted = pos;
    return line;
  };
  auto resolve = [&](const std::string& token, long& value) {
    if (!token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      value = std::stol(token);
      return true;
    }
    const auto it = constants.find(token);
    if (it == constants.end())
      return false;
    value = it->second;
    return true;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = text.find('\n', i);
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      continue;
    }
    if (c == '\'') {
      // A digit separator, or a character literal: '"' must not open a string.
      if (i > 0 && IsIdentChar(text[i - 1])) {
        ++i;
        continue;
      }
      std::size_t close = i + (i + 1 < text.size() && text[i + 1] == '\\' ? 3 : 2);
      while (close < text.size() && text[close] != '\'' && close - i < 12)
        ++close;
      i = close + 1;
      continue;
    }
    if (c != '"') {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && text[end] != '"' && text[end] != '\n') {
      if (text[end] == '\\')
        ++end;
      ++end;
    }
    const std::string content = text.substr(i + 1, end - i - 1);
    const std::size_t open = i;
    i = end + 1;
    if (content.empty() || std::isdigit(static_cast<unsigned char>(content[0])) ||
        !std::all_of(content.begin(), content.end(), IsIdentChar))
      continue;

    // After the key: an optional ")" of QStringLiteral, ",", the id.
    std::size_t p = i;
    if (p < text.size() && text[p] == ')')
      ++p;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
      ++p;
    if (p >= text.size() || text[p] != ',')
      continue;
    ++p;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
      ++p;
    bool negative = false;
    if (p < text.size() && text[p] == '-') {
      negative = true;
      ++p;
    }
    std::size_t tokenEnd = p;
    while (tokenEnd < text.size() && IsIdentChar(text[tokenEnd]))
      ++tokenEnd;
    long id = 0;
    if (!resolve(text.substr(p, tokenEnd - p), id))
      continue;
    if (negative)
      id = -id;
    std::size_t after = tokenEnd;
    while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after])))
      ++after;

    TextUse use;
    use.where = file + ":" + std::to_string(lineAt(open));
    use.key = content;
    use.id = id;
    use.closesCall = after < text.size() && text[after] == ')';

    // Before the key: "<category or section>,".
    std::size_t q = open;
    if (q >= 15 && text.compare(q - 15, 15, "QStringLiteral(") == 0)
      q -= 15;
    while (q > 0 && std::isspace(static_cast<unsigned char>(text[q - 1])))
      --q;
    if (q > 0 && text[q - 1] == ',') {
      const Token before = TokenBefore(text, q - 1);
      long category = 0;
      if (before.literal && IsSectionName(before.text))
        use.section = before.text;
      else if (before.text.find("Category") != std::string::npos && resolve(before.text, category))
        use.category = category;
      else if (resolve(before.text, category) && category < 100 &&
               std::isdigit(static_cast<unsigned char>(before.text[0])))
        use.category = category;
    }
    uses.push_back(use);
  }
  return uses;
}

// Every source file of the given folders below the root, with the named
// constants of the whole set behind each file's own.
std::vector<TextUse> ScanTree(const std::vector<std::string>& folders)
{
  const fs::path root = SourceRoot();
  std::vector<std::pair<std::string, std::string>> files;
  std::map<std::string, std::set<long>> shared;
  for (const std::string& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
        continue;
      std::string text = ReadAll(entry.path());
      for (const auto& [name, value] : ReadConstants(text))
        shared[name].insert(value);
      files.emplace_back(fs::relative(entry.path(), root).generic_string(), std::move(text));
    }
  }
  Constants global;
  for (const auto& [name, values] : shared)
    if (values.size() == 1)
      global[name] = *values.begin();

  std::vector<TextUse> uses;
  for (const auto& [name, text] : files) {
    Constants constants = ReadConstants(text);
    constants.insert(global.begin(), global.end());
    for (TextUse& use : ScanSource(text, name, constants))
      uses.push_back(std::move(use));
  }
  return uses;
}

std::string Lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// ---- The support tool and its libraries ------------------------------------

class EnglishTexts {
public:
  EnglishTexts() { m_file.Create((SourceRoot() / "core/text/lang").string(), "English"); }

  bool Loaded() const { return m_file.IsCreated(); }

  // The English language file's own text of the key (the category's, or
  // any category's when the source does not say which).
  bool InFile(long category, const std::string& key) const
  {
    if (category >= 0)
      return m_file.GetLangString(static_cast<int>(category), key.c_str(), 0) != key;
    for (int c = 0; c < 100; ++c)
      if (m_file.GetLangString(c, key.c_str(), 0) != key)
        return true;
    return false;
  }

  bool Has(const TextUse& use) const
  {
    return GetDefaultLangText(static_cast<unsigned>(use.id)) != nullptr || InFile(use.category, use.key);
  }

private:
  CTransLang m_file;
};

std::vector<TextUse> SupportToolTexts(const std::vector<TextUse>& all)
{
  std::vector<TextUse> texts;
  std::copy_if(all.begin(), all.end(), std::back_inserter(texts),
               [](const TextUse& use) { return use.id >= kFirstTextId && use.id <= kLastTextId; });
  return texts;
}

TEST(LanguageTexts, TheScanFindsTheFormsTheCodeWritesTextRequestsIn)
{
  const Constants constants = {{"kTextCategory", 9}, {"kInvalidTextId", 5569}, {"IDC_LABEL", 1042}};
  const std::string source = R"(
    GetLangString(4, "plu", 6015);
    GetLangString(kTextCategory, "status", 6574);
    Refuse(GetLangString(kTextCategory, "invalidPluNum", kInvalidTextId));
    constexpr TextKey kRows[] = {{"grandX", 8300}, {'A', "wizard", 6127}};
    {IDC_LABEL, "recentIps", 6563},
    // "commented", 6000
    Lang(19, "gangProgram", 7807);
    language::text(QStringLiteral("FORM_SCAN"), QStringLiteral("scanningNetwork"), 350);
    const char quote = '"'; Call("not a key", 6001);
    Other("value", 42)
    resetScriptButton("btnScriptPlay", "btnScriptPlay", 202);
  )";
  const std::vector<TextUse> uses = ScanSource(source, "sample.cpp", constants);
  struct Expected {
    const char* key;
    long id;
    long category;
    const char* section;
  };
  const Expected expected[] = {
    {"plu", 6015, 4, ""},          {"status", 6574, 9, ""},      {"invalidPluNum", 5569, 9, ""},
    {"grandX", 8300, -1, ""},      {"wizard", 6127, -1, ""},     {"recentIps", 6563, -1, ""},
    {"gangProgram", 7807, 19, ""}, {"scanningNetwork", 350, -1, "FORM_SCAN"}, {"value", 42, -1, ""},
    {"btnScriptPlay", 202, -1, ""}, // an object name before the key is no section
  };
  ASSERT_EQ(uses.size(), std::size(expected));
  for (std::size_t n = 0; n < uses.size(); ++n) {
    SCOPED_TRACE(expected[n].key);
    EXPECT_EQ(uses[n].key, expected[n].key);
    EXPECT_EQ(uses[n].id, expected[n].id);
    EXPECT_EQ(uses[n].category, expected[n].category);
    EXPECT_EQ(uses[n].section, expected[n].section);
  }
  EXPECT_EQ(uses[0].where, "sample.cpp:2");
  EXPECT_TRUE(uses[7].closesCall);
  EXPECT_FALSE(uses[3].closesCall);
}

TEST(LanguageTexts, EveryTextTheSupportToolAsksForHasEnglish)
{
  const EnglishTexts english;
  ASSERT_TRUE(english.Loaded());
  const std::vector<TextUse> texts =
    SupportToolTexts(ScanTree({"app", "comms", "controls", "convert", "core", "keyboard", "platform"}));

  // The scan reaches calls, tables and wrappers with named ids.
  const std::pair<const char*, long> anchors[] = {
    {"notValidFile", 5522}, {"grandX", 8300}, {"defaultCarcassFormat", 6115}, {"invalidPluNum", 5569},
    {"dcuError", 5521}, {"gangProgram", 7807},
  };
  for (const auto& [key, id] : anchors) {
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&, k = key, i = id](const TextUse& use) { return use.key == k && use.id == i; }))
      << key << " " << id << " not found: the scan misses a form";
  }

  std::set<std::string> missing;
  for (const TextUse& use : texts)
    if (!english.Has(use))
      missing.insert(use.where + ": " + use.key + " " + std::to_string(use.id));
  std::ostringstream list;
  for (const std::string& line : missing)
    list << "\n  " << line;
  EXPECT_TRUE(missing.empty()) << missing.size() << " texts without English:" << list.str();
}

TEST(LanguageTexts, KeysSharingADefaultIdHaveTheirOwnEnglishButOne)
{
  // The built-in text of an id can be right for one key only; every other
  // key of the id needs its own text in the English language file.
  const EnglishTexts english;
  ASSERT_TRUE(english.Loaded());
  std::map<long, std::map<std::string, TextUse>> byId;
  for (const TextUse& use : SupportToolTexts(ScanTree({"app", "comms", "controls", "convert", "core", "keyboard",
                                                       "platform"})))
    byId[use.id].emplace(Lower(use.key), use);

  std::ostringstream list;
  int shared = 0;
  for (const auto& [id, keys] : byId) {
    if (keys.size() < 2)
      continue;
    std::vector<std::string> without;
    for (const auto& [lower, use] : keys)
      if (!english.InFile(use.category, use.key))
        without.push_back(use.where + " " + use.key);
    if (without.size() > 1) {
      ++shared;
      list << "\n  " << id << ":";
      for (const std::string& key : without)
        list << " " << key;
    }
  }
  EXPECT_EQ(shared, 0) << "default ids whose keys share one built-in text:" << list.str();
}

// ---- The service tool ------------------------------------------------------

// Keys of an INI-style language file by section.
std::map<std::string, std::set<std::string>> ReadSections(const fs::path& path)
{
  std::map<std::string, std::set<std::string>> sections;
  std::istringstream in(ReadAll(path));
  std::string section;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || line.front() == ';')
      continue;
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ')
      key.pop_back();
    sections[key].insert(section);
  }
  return sections;
}

TEST(LanguageTexts, EveryTextTheServiceToolAsksForIsInItsEnglishFile)
{
  const auto sections = ReadSections(SourceRoot() / "servicetool/files/englishService.ctl");
  ASSERT_FALSE(sections.empty());
  std::vector<TextUse> lookups;
  for (const TextUse& use : ScanTree({"servicetool"}))
    if (use.closesCall)
      lookups.push_back(use);
  // Its lookups end with the placeholder number: language::text(section,
  // QStringLiteral("key"), 300) and the forms' own formText("key", 1050).
  EXPECT_GT(lookups.size(), 200u);

  std::set<std::string> missing;
  for (const TextUse& use : lookups) {
    const auto it = sections.find(use.key);
    const bool found = it != sections.end() && (use.section.empty() || it->second.count(use.section) != 0);
    if (!found)
      missing.insert(use.where + ": [" + use.section + "] " + use.key + " " + std::to_string(use.id));
  }
  std::ostringstream list;
  for (const std::string& line : missing)
    list << "\n  " << line;
  EXPECT_TRUE(missing.empty()) << missing.size() << " texts not in englishService.ctl:" << list.str();
}

} // namespace
