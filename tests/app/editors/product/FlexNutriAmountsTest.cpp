// The flexible nutrition panel's rules without windows: the amount codes,
// how a mark reads, the amount per standard measure calculated from the
// amount per serving (a mark stays a mark), and when the scale calculates
// the servings per container.
#include "app/editors/product/FlexNutriAmounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace flexnutri;

namespace {

// The order of the entries counts as much as their codes, because the sheet's type list is driven
// by position: the unit stands at 0, Trace at 3 and Nil at 4.
TEST(FlexNutriAmounts, TheTypeListOffersTheUnitAndTheFourMarks)
{
  struct Row {
    int code;
    const char* text;
  };
  const Row expected[] = {{kValue, "mg"}, {kLessThan, "Less Than"}, {kLessSign, "<"}, {kTrace, "Trace"}, {kNil, "Nil"}};
  ASSERT_EQ(AmountTypes().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(AmountTypes()[i].code, expected[i].code);
    EXPECT_EQ(AmountTypeText(AmountTypes()[i], "mg"), expected[i].text);
  }
  // Pinned as numbers because records store them as 16-bit words; renumbering a mark would change
  // what a record written earlier means.
  EXPECT_EQ(kTrace, -3);
  EXPECT_EQ(kNil, -4);
}

// The amount is a whole number scaled by the decimals, so 15 with one decimal reads 1.5. Blanks
// pad short numbers after the sign: 1 without decimals gets three, 0.02 one and 0.0001 none. Nil
// and Trace ignore both numbers.
TEST(FlexNutriAmounts, MarksReadAsWordsOrAsLessThanTheSmallestAmount)
{
  struct Case {
    int code;
    int amount;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
    {kNil, 1, 2, "Nil"},          {kTrace, 1, 0, "Trace"},       {kLessThan, 1, 1, "<  0.1"},
    {kLessSign, 1, 1, "<  0.1"}, {kLessSign, 1, 4, "<0.0001"},   {kLessThan, 1, 0, "<   1"},
    {kLessThan, 2, 2, "< 0.02"}, {kLessSign, 15, 1, "<  1.5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatMark(c.code, c.amount, c.decimals), c.text) << c.code << " " << c.amount << " " << c.decimals;
}

// A plain amount is serving amount times standard measure over serving size, rounded: 10 * 100 /
// 30 gives 33. The bound of a mark is the smallest amount, 1, scaled and rounded up: 100 / 30
// gives 4 and 100 / 200 gives 1. Above 9999 the result is an error, as with 2 * 9999.
TEST(FlexNutriAmounts, StandardAmountsFollowTheServingAndKeepTheirMarks)
{
  using K = StandardAmount::Kind;
  struct Case {
    const char* what;
    Measures measures;
    int perServing;
    K kind;
    int value;
    // What goes into the record: the calculated value for an amount, the mark's own code for a
    // mark (its bound is only shown), and 0 for an error or an empty result.
    int stored;
  };
  const Case cases[] = {
    {"200 g serving, 100 g measure", {200, kGrams, 100, kGrams}, 30, K::kAmount, 15, 15},
    {"30 g serving, 100 g measure", {30, kGrams, 100, kGrams}, 10, K::kAmount, 33, 33},
    {"same units in ml", {50, kMillilitres, 100, kMillilitres}, 7, K::kAmount, 14, 14},
    {"g against ml", {30, kGrams, 100, kMillilitres}, 10, K::kError, 0, 0},
    {"no units against g", {30, kNoUnits, 100, kGrams}, 10, K::kError, 0, 0},
    {"no serving size", {0, kGrams, 100, kGrams}, 10, K::kError, 0, 0},
    {"no standard measure", {30, kGrams, 0, kGrams}, 10, K::kEmpty, 0, 0},
    {"beyond four digits", {1, kGrams, 9999, kGrams}, 2, K::kError, 0, 0},
    {"just four digits", {1, kGrams, 9999, kGrams}, 1, K::kAmount, 9999, 9999},
    // A mark stays the mark; its shown bound scales with the measures.
    {"less than", {200, kGrams, 100, kGrams}, kLessThan, K::kMark, 1, kLessThan},
    {"< of 30 g in 100 g", {30, kGrams, 100, kGrams}, kLessSign, K::kMark, 4, kLessSign},
    {"trace", {30, kGrams, 100, kGrams}, kTrace, K::kMark, 4, kTrace},
    {"nil", {200, kGrams, 100, kGrams}, kNil, K::kMark, 1, kNil},
    {"a mark against other units", {30, kGrams, 100, kMillilitres}, kTrace, K::kError, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StandardAmount amount = CalcStandardAmount(c.perServing, c.measures);
    EXPECT_EQ(amount.kind, c.kind);
    EXPECT_EQ(amount.value, c.value);
    EXPECT_EQ(StoredStandardAmount(amount), c.stored);
  }
}

// Millilitres leave the servings to the user for both product types; the other two units swap
// their roles between weighed and unweighed products.
TEST(FlexNutriAmounts, ServingsAreCalculatedForNoUnitsOrForWeighedGrams)
{
  struct Case {
    bool weighed;
    int units;
    bool calculates;
  };
  const Case cases[] = {
    {false, kNoUnits, true},  {false, kGrams, false}, {false, kMillilitres, false},
    {true, kGrams, true},     {true, kNoUnits, false}, {true, kMillilitres, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalculatesServings(c.weighed, c.units), c.calculates) << c.weighed << " " << c.units;
}

TEST(FlexNutriAmounts, ADefinitionGivesItsUnitAndDecimalsUnlessGivenAsRDA)
{
  sysdata::JUST_NUTRI nutrient{};
  nutrient.unitsCode = 2;
  nutrient.decimalPlaces = 3;
  EXPECT_EQ(UnitName(nutrient), "\xB5g");
  EXPECT_EQ(AmountDecimals(nutrient), 3);
  // The relative flag overrides both the units code and the three decimal places, which stay in
  // the definition untouched.
  nutrient.relativeValue = 1;
  EXPECT_EQ(UnitName(nutrient), "%RDA");
  EXPECT_EQ(AmountDecimals(nutrient), 0);
  // The flag has to be cleared first, or %RDA would hide the lookup. An unknown units code gives
  // an empty name.
  nutrient.relativeValue = 0;
  nutrient.unitsCode = 99;
  EXPECT_EQ(UnitName(nutrient), "");
}

// The list covers both ends of the plain range and the four marks. A mark is stored as its two's
// complement word: 65536 - 3 is 65533, or 0xFFFD, and AmountOf must turn that back into -3.
TEST(FlexNutriAmounts, MarksTravelAsSignedWordsInTheRecord)
{
  const int amounts[] = {0, 9999, kLessThan, kLessSign, kTrace, kNil};
  for (const int amount : amounts)
    EXPECT_EQ(AmountOf(FieldOf(amount)), amount);
  EXPECT_EQ(FieldOf(kTrace), 0xFFFD);
}

} // namespace
