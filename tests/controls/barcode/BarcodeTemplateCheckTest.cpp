/*
 * Runs tables of barcode templates through the template checker and compares both parts of its
 * answer, the verdict and the position where checking stopped. Fixed-length and variable-length
 * types have separate tables, yet both go in through Check, which receives the type number with
 * the pattern; a single row calls CheckFixed directly. Two shorter tests tie the checker to the
 * rest of the program's type numbers: the default templates must pass their own rules, and
 * IsVariableType must name the right types.
 */
#include "controls/barcode/BarcodeTemplateCheck.h"
#include "core/text/AEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CheckCase {
  int type;
  const char* pattern;
  bool valid;
  // Zero-based index where the check stops, -1 for an accepted pattern. It equals the pattern's
  // length when the fault shows only at the end: 02AAAAVC has eight characters and reports 8,
  // because 'V' still lacks its four 'P'.
  int errorPos;
  const char* why;
};

// Both comparisons are non-fatal, so one run reports all the wrong rows of a table, each with its
// type, pattern and reason.
void Expect(const CheckCase& c)
{
  const BarcodeTemplateResult result = CBarcodeTemplateCheck::Check(c.type, c.pattern);
  EXPECT_EQ(result.valid, c.valid) << "type " << c.type << " \"" << c.pattern << "\": " << c.why;
  EXPECT_EQ(result.errorPos, c.errorPos) << "type " << c.type << " \"" << c.pattern << "\": " << c.why;
}

TEST(BarcodeTemplateCheck, FixedLengthRulesAndErrorPositions)
{
  // Positions count from the start of the pattern, not of the run. In 02AAAAVPPPPPPC the 'V'
  // stands at 6 and the 'P' run starts at 7, so the sixth 'P' is at 12. Without a 'V' seven 'P'
  // pass, and the eighth in 02AAAAPPPPPPPPC is at 13.
  const CheckCase cases[] = {
      {3, "02AAAAVPPPPPC", true, -1, "weight prefix with five price digits"},
      {3, "02AAAAVPPPPPPC", false, 12, "six 'P' after 'V'"},
      {3, "FFAAAAAAPPPPC", true, -1, "double-F prefix"},
      {3, "FAAAAAAAPPPPC", false, 1, "single 'F'"},
      {2, "FFAAAAAAPPPPC", false, 0, "double-F only for types 3 and 4"},
      {3, "FFAAAAAAAPPPC", false, 8, "double-F allows six 'A'"},
      {0, "008AAAAVC", false, 7, "type 0 allows no 'V'"},
      {3, "02AAA1AVPPPPPC", false, 6, "'A' after a digit that followed an 'A'"},
      {3, "0212AAAAPPPPC", true, -1, "fixed digits before the article run"},
      {3, "02AAAAPPPWWWWC", false, 9, "'P' run shorter than 4 when 'W' starts"},
      {3, "02AAAAPPPPWWWWC", true, -1, "price then weight"},
      {3, "02AAAAPPPPP", false, 10, "last character 'P'"},
      {8, "AAAAAAAPPPPPPP", true, -1, "type 8 may end in 'P'"},
      {8, "AAAAAAAPPPPPPPP", false, 14, "type 8 allows seven 'P'"},
      {3, "0212345", true, -1, "digits only"},
      {3, "A", true, -1, "one character"},
      {3, "", true, -1, "empty"},
      {3, "02AAAAEPPPPPC", false, 6, "'E' never passes the character test"},
      {3, "02AAAAVPPPPXC", false, 11, "unknown letter"},
      {3, "02AAAAVC", false, 8, "'V' needs four 'P'"},
      {3, "02PPPPAAAAC", false, 2, "'P' before any number digit"},
      {3, "02AAAADDDPPPPC", false, 8, "'D' runs at most 2"},
      {3, "02AAAADPPPPDC", false, 11, "second 'D' run"},
      {3, "02AAAADDPPPPC", true, -1, "'D' run"},
      {3, "02AAAAKPPPPC", true, -1, "'K' counts nothing"},
      {0, "AAAAAAAAC", false, 7, "type 0 allows seven 'A'"},
      {1, "2AAAAAAAAAAAAC", false, 12, "type 1 number part at most 11"},
      {3, "02AAAAVPPPPPA", false, 12, "'A' after the number part ended"},
      {3, "02AAAAPPPPPPPC", true, -1, "seven 'P' without 'V'"},
      {3, "02AAAAPPPPPPPPC", false, 13, "eight 'P'"},
      {3, "02AAAAVVPPPPC", false, 7, "second 'V'"},
      {5, "AAC", false, 0, "variable type through the fixed check"},
  };
  for (const auto& c : cases) {
    // Type 5 is a variable-length type, so this row must bypass Expect and its call to Check to
    // show that the fixed rules refuse it at once, at position 0.
    if (c.type == 5) {
      const BarcodeTemplateResult result = CBarcodeTemplateCheck::CheckFixed(c.type, c.pattern);
      EXPECT_FALSE(result.valid) << c.why;
      EXPECT_EQ(result.errorPos, c.errorPos) << c.why;
      continue;
    }
    Expect(c);
  }
}

TEST(BarcodeTemplateCheck, VariableLengthRulesAndErrorPositions)
{
  // An identifier that is too short fails at its closing bracket, index 4 in %%(1), and one that
  // is too long at its fifth digit, index 7 in %%(12345).
  const CheckCase cases[] = {
      {12, "%%(01)AAAAAAAAAAAAAC", true, -1, "application identifier"},
      {12, "%%(1)AAAAAAAAAAAAAC", false, 4, "one-digit identifier"},
      {12, "%%(12345)AAAAAAAAAAAAAC", false, 7, "five-digit identifier"},
      {12, "%%(01AAAAAAAAAAAAAC", false, 5, "unclosed identifier"},
      {12, "AAAAAAAAAAAAC", false, 13, "number part exactly 13"},
      {5, "", true, -1, "empty"},
      {10, "", true, -1, "empty type 10"},
      {10, "AAAA", false, 0, "type 10 takes nothing"},
      {5, "AAAAAAAAAAAAAPPPP", false, 13, "type 5 number part ends only by 'C'"},
      {5, "AAAAAAAAAAAAACPPPP", true, -1, "'C' ends it"},
      {5, "AAAAAAAAAAAAACC", false, 14, "type 5 allows one 'C'"},
      {13, "AAAAAAAAAAAAAPC", false, 13, "type 13 allows no 'P'"},
      {6, "AAAAC", false, 4, "type 6 has no 'C'"},
      {6, "AAAAVPPPP", true, -1, "type 6 allows 'V'"},
      {11, "AAAAAAAAAAAAAV", false, 13, "type 11 allows no 'V'"},
      {7, "%%BLot 1%%(10)AAAA", true, -1, "literal text with small letters"},
      {6, "%%BLot 1%%(10)AAAA", false, 4, "no small letters for type 6"},
      {6, "%%BLOT$1%%AAAA", true, -1, "type 6 sign"},
      {6, "%%BLOT=1%%AAAA", false, 6, "'=' is no type 6 sign"},
      {7, "%%BAB%%BCD%%AAAA", true, -1, "a further literal continues"},
      {7, "%%BAB", true, -1, "literal up to the end"},
      {7, "AA%AA", false, 2, "single '%'"},
      {7, "AA%%XAA", false, 4, "'%%' with nothing known after it"},
      {7, "aaaa", false, 0, "small letters outside literal text"},
  };
  for (const auto& c : cases)
    Expect(c);
}

TEST(BarcodeTemplateCheck, EveryDefaultTemplatePassesItsOwnCheck)
{
  // The type number is also the index into the default templates, so a new type needs an entry
  // there that satisfies its own rules.
  for (int type = 0; type < CBarcodeTemplateCheck::kTypeCount; ++type)
    EXPECT_TRUE(CBarcodeTemplateCheck::Check(type, CAEdit::barcodeTemplates[type]).valid)
        << type << " " << CAEdit::barcodeTemplates[type];
}

TEST(BarcodeTemplateCheck, VariableTypes)
{
  // The range reaches one step past both groups, 5 to 7 and 9 to 14. Type 8 lies between them and
  // must stay fixed-length.
  for (int type = -1; type <= 15; ++type)
    EXPECT_EQ(CBarcodeTemplateCheck::IsVariableType(type), (type >= 5 && type <= 7) || (type >= 9 && type <= 14))
        << type;
}

} // namespace
