// GS1 data as the barcode templates write it: application identifiers of two
// to four digits in brackets, each followed by its data
// ("(01)09501101530003(10)AB"), or the element string as a reader gives it,
// without brackets ("10AB").
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The separator that stands for FNC1 between elements (ASCII GS).
inline constexpr char kGs1Separator = '\x1d';

struct Gs1Text {
  // libzint's GS1 input, AIs in square brackets; empty for a text without
  // brackets that does not begin with the two digits of an AI.
  std::string libraryInput;
  // The element string: AIs and data joined, GS after each element of an AI
  // without a predefined length that is not the last.
  std::string elementString;
};

// Nothing, with the reason, for brackets that do not close or hold no AI.
// A text without brackets is one element string: its first two digits are
// taken as its AI, which changes nothing of the symbol since no separator
// stands inside.
std::optional<Gs1Text> ParseGs1Text(std::string_view text, std::string& reason);
