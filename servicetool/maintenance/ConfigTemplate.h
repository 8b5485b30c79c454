// A configuration template: the option banks of a scale family, the options
// of each bank, their choices and default choices, read from a ".cfg" text
// file. The configuration string (ConfigString) is encoded from and decoded
// into these records. The model only; the configuration tab shows it.
//
// A load overwrites only what the new template names: records of options it
// leaves out keep what an earlier template or reply put there.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace configtemplate {

constexpr int maxBanks = 4;
constexpr int maxOptions = 16;  // option slots of a bank
constexpr int maxChoices = 70;  // choice texts kept for an option

struct ConfigOption
{
  QString title;
  uint8_t selected = 0;      // 0-based index of the chosen choice
  // The characters the scale sent for this slot's field; while `selected`
  // still reads as them they go back unchanged.
  QByteArray received;
  uint8_t choiceCount = 0;   // 0: the slot has no choices and is never shown
  uint8_t defaultChoice = 0;
  std::array<QString, maxChoices> choices;
};

struct ConfigBank
{
  int16_t optionCount = 0; // the highest slot read for the bank, plus one
};

struct ConfigTemplate
{
  QString machine;          // as it stands after "=", line end included
  int16_t version = 0;      // -1 when the VERSION line has no "="
  QString templateLanguage;
  int16_t bankCount = 0;    // bank lines taken
  std::array<ConfigBank, maxBanks> banks;
  std::array<std::array<ConfigOption, maxOptions>, maxBanks> options;

  ConfigOption& option(int bank, int slot) { return options.at(std::size_t(bank)).at(std::size_t(slot)); }
  const ConfigOption& option(int bank, int slot) const
  {
    return options.at(std::size_t(bank)).at(std::size_t(slot));
  }
};

enum class LineType { Choice, Empty, Comment, Bank, Option, Title, Selected, Default, Machine, Version, Language, Ignored };

// The type of line n of the line buffer (Module1::fileLines).
LineType classifyTemplateLine(int n);

// Parses lines 0..lineCount-1 of the line buffer into t. Lines it cannot take
// (a bank number outside 1..4 or a fifth bank, an option number outside
// 1..16, a title or choice without its two double quotes, a SELECTED,
// DEFAULT or VERSION line without its numbers or with numbers out of range,
// a MACHINE or LANGUAGE line without "=") leave the records as they were;
// their buffer indexes are handed back in file order. The lines that follow
// a refused bank or option line, up to the next good one, belong to it and
// are passed over with it.
std::vector<int> parseConfigTemplate(ConfigTemplate& t, int lineCount);

} // namespace configtemplate
