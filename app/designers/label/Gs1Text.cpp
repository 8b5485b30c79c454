#include "app/designers/label/Gs1Text.h"

#include <algorithm>
#include <array>

namespace {

// The first two digits of the AIs whose data has a predefined length, so that
// no separator follows them (GS1's table of predefined lengths).
constexpr std::array<std::string_view, 22> kPredefinedLengthAIs = {
    "00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20", "31", "32", "33", "34", "35", "36", "41"};

bool PredefinedLength(std::string_view ai)
{
  return std::find(kPredefinedLengthAIs.begin(), kPredefinedLengthAIs.end(), ai.substr(0, 2)) !=
         kPredefinedLengthAIs.end();
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

} // namespace

std::optional<Gs1Text> ParseGs1Text(std::string_view text, std::string& reason)
{
  Gs1Text gs1;
  if (text.empty() || text.front() != '(') {
    gs1.elementString = std::string(text);
    if (text.size() >= 2 && IsDigit(text[0]) && IsDigit(text[1]))
      gs1.libraryInput = "[" + std::string(text.substr(0, 2)) + "]" + std::string(text.substr(2));
    return gs1;
  }
  std::size_t pos = 0;
  bool separatorDue = false;
  while (pos < text.size()) {
    const std::size_t close = text.find(')', pos);
    if (close == std::string_view::npos) {
      reason = "an application identifier's bracket does not close";
      return std::nullopt;
    }
    const std::string_view ai = text.substr(pos + 1, close - pos - 1);
    if (ai.size() < 2 || ai.size() > 4 || !std::all_of(ai.begin(), ai.end(), IsDigit)) {
      reason = "an application identifier in brackets has 2 to 4 digits";
      return std::nullopt;
    }
    const std::size_t next = std::min(text.find('(', close), text.size());
    const std::string_view data = text.substr(close + 1, next - close - 1);
    if (separatorDue)
      gs1.elementString += kGs1Separator;
    gs1.elementString.append(ai).append(data);
    gs1.libraryInput.append("[").append(ai).append("]").append(data);
    separatorDue = !PredefinedLength(ai);
    pos = next;
  }
  return gs1;
}
