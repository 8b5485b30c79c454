/*
 * Turns the lines of Module1's buffer, which must be filled beforehand, into template records.
 * classifyTemplateLine names the kind of each line, and parseConfigTemplate carries the current
 * bank, option and choice from line to line to know where a value belongs. The helpers turn a
 * missing or unreadable value into an empty optional, so a bad line is listed as refused and
 * parsing goes on.
 */
#include "servicetool/maintenance/ConfigTemplate.h"

#include "servicetool/core/FileLines.h"
#include "servicetool/core/LenientNumber.h"

#include <optional>
#include <stdexcept>

namespace configtemplate {

namespace {

// Strips spaces but not tabs.
QString withoutLeadingBlanks(const QString& line)
{
  qsizetype p = 0;
  while (p < line.size() && line[p] == u' ')
    ++p;
  return line.mid(p);
}

// The whole number that starts at the 1-based position pos after blanks,
// within lo..hi; nothing when no digit starts it or it is out of range.
std::optional<int> numberAt(int n, int pos, int lo, int hi)
{
  if (pos < 1)
    return std::nullopt;
  const QString& line = Module1::fileLine(n);
  qsizetype p = pos - 1;
  while (p < line.size() && (line[p] == u' ' || line[p] == u'\t'))
    ++p;
  // Requiring a digit first refuses signed numbers such as "-3".
  if (p >= line.size() || !line[p].isDigit())
    return std::nullopt;
  try {
    // p counts from 0 and readLongAt from 1, hence the added one.
    const int32_t value = Module1::readLongAt(n, int(p + 1));
    if (value < lo || value > hi)
      return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<int> numberAfterWord(int n, const QString& word, int lo, int hi)
{
  const int16_t p = Module1::findInLine(n, 1, word);
  if (p < 0)
    return std::nullopt;
  // numberAt skips nothing but blanks, so the position found must lie just past the word. For
  // "[OPTION 12]" it passes the space and reads 12.
  return numberAt(n, p, lo, hi);
}

std::optional<QString> quotedAfterEquals(int n)
{
  if (Module1::findInLine(n, 1, QStringLiteral("=")) < 0)
    return std::nullopt;
  try {
    return Module1::getLineStringValue(n, true);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

} // namespace

LineType classifyTemplateLine(int n)
{
  const QString& line = Module1::fileLine(n);
  const QString trimmed = withoutLeadingBlanks(line);
  // Tested before the keywords, because a choice's quoted text may contain one of them, such as
  // "DEFAULT".
  if (trimmed.startsWith(u'"'))
    return LineType::Choice;
  if (trimmed == QLatin1String("\r\n"))
    return LineType::Empty;
  if (trimmed.startsWith(u';'))
    return LineType::Comment;
  // A word counts anywhere in the line and in either case, and the first match in this order wins:
  // a TITLE line whose text mentions "default" is still a Title.
  static const std::pair<const char*, LineType> words[] = {
    {"{BANK", LineType::Bank},         {"[OPTION", LineType::Option},   {"TITLE", LineType::Title},
    {"SELECTED", LineType::Selected},  {"DEFAULT", LineType::Default},  {"MACHINE", LineType::Machine},
    {"VERSION", LineType::Version},    {"LANGUAGE", LineType::Language}};
  for (const auto& [word, type] : words)
    if (line.contains(QLatin1String(word), Qt::CaseInsensitive))
      return type;
  return LineType::Ignored;
}

// Clears the template's heading values but leaves the option records, so slots this file does not
// name keep their content. bank and option stay within the arrays, since they change only after a
// range check.
std::vector<int> parseConfigTemplate(ConfigTemplate& t, int lineCount)
{
  std::vector<int> refused;
  t.machine.clear();
  t.templateLanguage.clear();
  t.version = 0;
  t.bankCount = 0;
  int bank = 0;
  int option = 0;
  int choice = 0;
  // False after a refused bank or option line: the records that follow are its.
  bool bankGood = true;
  bool optionGood = true;

  for (int n = 0; n < lineCount; ++n) {
    const LineType type = classifyTemplateLine(n);
    const bool storing = bankGood && optionGood;
    ConfigOption& record = t.option(bank, option);
    switch (type) {
    case LineType::Bank: {
      const std::optional<int> number = numberAfterWord(n, QStringLiteral("{BANK"), 1, maxBanks);
      // bankCount counts accepted bank lines, not distinct numbers, so a fifth line is refused
      // even if its number is good.
      if (!number || t.bankCount >= maxBanks) {
        refused.push_back(n);
        bankGood = false;
        break;
      }
      bank = *number - 1;
      // A bank's count is written when the next bank line arrives: at bank 2, with option at 11
      // after "[OPTION 12]", banks[0] gets 12. This relies on banks standing in ascending order.
      if (bank != 0)
        t.banks[std::size_t(bank - 1)].optionCount = int16_t(option + 1);
      ++t.bankCount;
      bankGood = true;
      optionGood = true;
      break;
    }
    case LineType::Option: {
      // Under a refused bank the option line is passed over without being listed as refused
      // itself.
      if (!bankGood)
        break;
      const std::optional<int> number = numberAfterWord(n, QStringLiteral("[OPTION"), 1, maxOptions);
      if (!number) {
        refused.push_back(n);
        optionGood = false;
        break;
      }
      option = *number - 1;
      optionGood = true;
      break;
    }
    case LineType::Title: {
      if (!storing)
        break;
      const std::optional<QString> title = quotedAfterEquals(n);
      if (title)
        record.title = *title;
      else
        refused.push_back(n);
      break;
    }
    case LineType::Selected: {
      if (!storing)
        break;
      // The choices that follow are this option's, whatever the line holds.
      choice = 0;
      const std::optional<int> s = numberAfterWord(n, QStringLiteral("="), 0, 255);
      const std::optional<int> count = numberAfterWord(n, QStringLiteral("OF"), 0, 255);
      // Both numbers must be there or neither is stored: "= 2 OF 5" gives selected 2 and
      // choiceCount 5.
      if (!s || !count) {
        refused.push_back(n);
        break;
      }
      record.selected = uint8_t(*s);
      record.choiceCount = uint8_t(*count);
      break;
    }
    case LineType::Default: {
      if (!storing)
        break;
      const std::optional<int> d = numberAfterWord(n, QStringLiteral("="), 0, 255);
      if (d)
        record.defaultChoice = uint8_t(*d);
      else
        refused.push_back(n);
      break;
    }
    case LineType::Choice: {
      if (!storing)
        break;
      // Texts past the 70th are dropped without being refused.
      if (choice < maxChoices) {
        try {
          record.choices[std::size_t(choice)] = Module1::stripQuotes(Module1::fileLine(n));
        } catch (const std::invalid_argument&) {
          refused.push_back(n);
        }
      }
      // Advances after a refused text too, so the choices that follow keep their own index.
      ++choice;
      break;
    }
    case LineType::Machine:
    case LineType::Language: {
      QString& field = type == LineType::Machine ? t.machine : t.templateLanguage;
      if (Module1::findInLine(n, 1, QStringLiteral("=")) < 0) {
        field.clear();
        refused.push_back(n);
      } else {
        field = Module1::getLineStringValue(n, false);
      }
      break;
    }
    case LineType::Version: {
      if (Module1::findInLine(n, 1, QStringLiteral("=")) < 0) {
        // Marks the version as unusable: encode refuses -1, so no configuration can be sent from
        // this template.
        t.version = -1;
        refused.push_back(n);
        break;
      }
      try {
        t.version = Module1::getLineNumberValue(n);
      } catch (const std::exception&) {
        refused.push_back(n);
      }
      break;
    }
    case LineType::Empty:
    case LineType::Comment:
    case LineType::Ignored:
      break;
    }
  }
  // No bank line follows the last bank, so its count is written here.
  t.banks[std::size_t(bank)].optionCount = int16_t(option + 1);
  return refused;
}

} // namespace configtemplate
