// What the keyboard generations differ in: record versions, the key
// functions offered, the buttons dropped when saving down, the number of
// keys and the fixed keyboards a reset code clears; each as the family
// object of a converter gives it.
#include "convert/keyboard/KeyboardGenerations.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tztest;
using namespace keyboard;

class KeyboardGenerations : public KeyboardFixture {};

// The lists are compared as vectors, so the order of the codes counts as much as which codes are
// there. These 33 are what P5200 and P5300 offer; the later generations checked here keep them in
// front.
const std::vector<WORD> kStandard = {0,  1,  3,  13, 15, 17, 16, 2,  4,  5,  6,  7,  11, 18, 40, 19, 41,
                                     12, 26, 27, 28, 29, 34, 33, 35, 30, 31, 32, 39, 45, 63, 64, 65};

std::vector<WORD> StandardWith(std::vector<WORD> added)
{
  // Additions go behind the whole common list, in the order given: for {66, 67, 69} the result
  // ends 64, 65, 66, 67, 69. A family that inserted a new code in the middle would fail the
  // comparison.
  std::vector<WORD> codes = kStandard;
  codes.insert(codes.end(), added.begin(), added.end());
  return codes;
}

} // namespace

TEST_F(KeyboardGenerations, RecordVersionsFollowTheConverterAndTheDowngradeFlag)
{
  // The version saved down to is not always lower than the generation's own. P7000 and P7100 use
  // 5300 for themselves but 6400 when saving down, because the step below them is P6400, whose own
  // version is 6400. P5200 gives 5200 either way.
  const struct {
    int index;
    WORD own;
    WORD down;
  } cases[] = {
    {gen::kP5200, 5200, 5200}, {gen::kP5300, 5300, 5200}, {gen::kP6000, 5300, 5200}, {gen::kP6200, 5300, 5200},
    {gen::kP6400, 6400, 5300}, {gen::kP7000, 5300, 6400}, {gen::kP7100, 5300, 6400}, {gen::kP7200, 7200, 6400},
    {gen::kP7300, 7300, 7200}, {gen::kP7700, 7300, 7200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    CKEY_P5200& family = Keys(c.index);
    EXPECT_EQ(family.GetTouchKeyCVN(), c.own);
    EXPECT_EQ(family.GetTouchKeyboardCVN(), c.own);
    // The flag is state of the family object, so the generation's own version has to be read
    // before it is set.
    family.SetDowngrade(1);
    EXPECT_EQ(family.GetTouchKeyCVN(), c.down);
  }
}

TEST_F(KeyboardGenerations, EachGenerationOffersItsKeyFunctions)
{
  const std::vector<WORD> ecr = {0, 20, 21, 22, 23, 24, 25, 14};
  const std::vector<WORD> prepack = {0, 8, 9, 10, 36, 37, 38, 44};
  // Unlike the standard group, the additions here are not at the end: 70 stands between 9 and 10,
  // and 68 between 38 and 44.
  const std::vector<WORD> prepackP7200 = {0, 8, 9, 70, 10, 36, 37, 38, 68, 44};
  const std::vector<WORD> function = {0, 46, 47, 48, 49, 50, 51, 52, 42, 43, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62};
  const struct {
    int index;
    std::vector<WORD> standard;
    std::vector<WORD> prepack;
  } cases[] = {
    {gen::kP5200, kStandard, prepack},
    {gen::kP5300, kStandard, prepack},
    {gen::kP6100, StandardWith({66, 67}), prepack},
    {gen::kP6400, StandardWith({66, 67, 71, 72}), prepack},
    {gen::kP7000, StandardWith({66, 67}), prepack},
    {gen::kP7100, StandardWith({66, 67}), prepack},
    {gen::kP7200, StandardWith({66, 67, 69}), prepackP7200},
    {gen::kP7600, StandardWith({66, 67, 69, 71, 72}), prepackP7200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    CKEY_P5200& family = Keys(c.index);
    // The vector starts with a code that is in no list, and is then reused for each group. A call
    // that appended instead of replacing the content would leave 999 or the previous group's codes
    // in front.
    std::vector<WORD> codes = {999};
    family.GetKeyboardAssignments(kStandardGroup, codes);
    EXPECT_EQ(codes, c.standard);
    family.GetKeyboardAssignments(kECRGroup, codes);
    EXPECT_EQ(codes, ecr);
    family.GetKeyboardAssignments(kPrepackGroup, codes);
    EXPECT_EQ(codes, c.prepack);
    family.GetKeyboardAssignments(kFunctionGroup, codes);
    EXPECT_EQ(codes, function);
    // A value outside the four groups must still clear the vector, which at this point holds the
    // function codes of the call before.
    family.GetKeyboardAssignments(static_cast<ASSIGNGROUP>(4), codes);
    EXPECT_TRUE(codes.empty());
  }
}

// Saving down leaves out what the generation below cannot take; generations
// one class serves keep what they share (P6100 data saved for P6000 keep 66).
TEST_F(KeyboardGenerations, SavingDownDropsOnlyWhatTheGenerationBelowLacks)
{
  // What is dropped depends on the step, not on the code alone: 66 goes when P6000 saves for
  // P5300, but stays when P6100 saves for P6000. P7200 drops 68 to 70, while P7300 keeps them
  // because P7200 takes them too.
  const struct {
    int index;
    std::vector<int> dropped;
    std::vector<int> kept;
  } cases[] = {
    {gen::kP5300, {0, 255}, {1, 66, 71}},
    {gen::kP6000, {66, 67}, {65, 68, 71}},
    {gen::kP6100, {}, {66, 67}},
    {gen::kP6400, {71, 72}, {66, 69}},
    {gen::kP7000, {}, {66, 71, 72}},
    {gen::kP7100, {}, {66, 69}},
    {gen::kP7200, {68, 69, 70}, {66, 67, 71}},
    {gen::kP7300, {71, 72}, {68, 69, 70}},
    {gen::kP7400, {}, {71, 72, 69}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    CKEY_P5200& family = Keys(c.index);
    for (const int type : {66, 67, 68, 69, 70, 71, 72})
      EXPECT_FALSE(family.DiscardTheseButtons(type)) << "nothing is dropped in a generation's own file: " << type;
    // Types 0 and 255 are discarded without the downgrade flag as well, so these two checks come
    // before it is set.
    EXPECT_TRUE(family.DiscardTheseButtons(0));
    EXPECT_TRUE(family.DiscardTheseButtons(255));
    family.SetDowngrade(1);
    for (const int type : c.dropped)
      EXPECT_TRUE(family.DiscardTheseButtons(type)) << type;
    for (const int type : c.kept)
      EXPECT_FALSE(family.DiscardTheseButtons(type)) << type;
  }
}

TEST_F(KeyboardGenerations, TheKeysOfEachKeyboard)
{
  // The usual and the greatest number of keys differ for types 0 and 1, where the greatest is
  // 65535; types 2 and 3 have a fixed size. For type 3 the ID decides: ID 8 has no keys at P6400
  // and 84 at P7000. An ID or type the generation does not know gives 0 for both.
  const struct {
    int index;
    int type;
    int id;
    int keys;
    int most;
  } cases[] = {
    {gen::kP5200, 0, 12, 0, 65535}, {gen::kP5200, 1, 500, 24, 65535}, {gen::kP5200, 2, 1, 5, 5},
    {gen::kP5200, 3, 2, 65, 65},    {gen::kP5200, 3, 3, 117, 117},    {gen::kP5200, 3, 4, 20, 20},
    {gen::kP5200, 3, 5, 104, 104},  {gen::kP5200, 3, 7, 104, 104},    {gen::kP5200, 3, 6, 0, 0},
    {gen::kP6400, 3, 8, 0, 0},      {gen::kP7000, 3, 8, 84, 84},      {gen::kP7000, 3, 11, 84, 84},
    {gen::kP7300, 3, 9, 80, 80},    {gen::kP7300, 3, 10, 80, 80},     {gen::kP7300, 4, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " type " << c.type << " id " << c.id);
    const CKEY_P5200& family = Keys(c.index);
    EXPECT_EQ(family.GetNumberOfKeys(c.type, c.id), c.keys);
    EXPECT_EQ(family.GetMaxNumberOfKeys(c.type, c.id), c.most);
  }
}

TEST(KeyboardGenerationTables, TheFixedKeyboardsOfEachResetCode)
{
  // A code without a fixed keyboard in that generation gives a list with the single ID 0, not an
  // empty list. Code 30 shows both cases: {0} at P6400 and {8} at P7000.
  const struct {
    int code;
    int generation;
    std::vector<DWORD> ids;
  } cases[] = {
    {24, gen::kP5200, {2, 3, 4, 5}}, {24, gen::kP6400, {2, 3, 4, 5}}, {24, gen::kP7000, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {25, gen::kP5300, {2}},          {28, gen::kP7300, {5}},          {29, gen::kP6000, {7}},
    {30, gen::kP6400, {0}},          {30, gen::kP7000, {8}},          {33, gen::kP7700, {11}},
    {0, gen::kP7300, {0}},           {34, gen::kP5200, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " in " << c.generation);
    EXPECT_EQ(FixedKeyboardsToReset(c.code, c.generation), c.ids);
  }
}
