// The check of a barcode template against the rules of its barcode type: which
// letters may appear, how long each run of them may be and in what order they
// come. Pure functions over the pattern, so editors and tests share them.
//
// A pattern is the stored template without its leading type character. Types
// 0 to 4 and 8 are fixed-length codes; the others have a variable length and
// may hold application identifiers ("%%(nn)") and literal text ("%%B...").
#pragma once
#include "tz418L1_export.h"

#include <string>

struct BarcodeTemplateResult {
  bool valid = true;
  // The pattern position the check stopped at; -1 when valid. A rule that
  // only fails at the end (a run too short) names the pattern's length.
  int errorPos = -1;
};

class TZ418L1_EXPORT CBarcodeTemplateCheck {
public:
  static constexpr int kTypeCount = 15;

  // True for types 5 to 7 and 9 to 14.
  static bool IsVariableType(int type);
  // The check of the type's length family.
  static BarcodeTemplateResult Check(int type, const std::string& pattern);
  static BarcodeTemplateResult CheckFixed(int type, const std::string& pattern);
  static BarcodeTemplateResult CheckVariable(int type, const std::string& pattern);
  // A letter that may stand in a fixed-length pattern (but its last place):
  // a digit or one of A D G H K M N P S T V W.
  static bool IsTemplateLetter(char ch);
};
