// The conversion rules: actions from scale types, demotion where a generation
// lacks a scale family, the data kinds an action carries and the generation
// that loads a file. Each rule is pinned by a table of cases.
#include "convert/framework/ConversionRules.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives CFileConvert and the conv functions through tables of literal expectations, so a changed
// rule shows up as a failing row. The tests follow the order of a conversion: the file's and the
// current scale type give an action number, the action may be demoted for a version index, and
// then it decides which data letters pass and how the file is loaded. Action numbers are the link
// between the tables, so renumbering one means changing several of them together. The tests share
// no state, since the facades they use are built locally.
constexpr int Q = 0;
constexpr int HN = 1;
constexpr int LK = 2;
// This value and the next are accepted as a file's scale type but not as the current one: file Q
// with current 3 expects action -1.
constexpr int JR5573 = 3;
constexpr int JR8845 = 4;

// A facade that works in one scale type and builds no converter.
CFileConvert FacadeFor(int scaleType)
{
  // Only the scale type varies between tests; the other constructor arguments stay fixed.
  return CFileConvert(std::string(), std::string(), 10, scaleType, 'N');
}

TEST(ConversionRules, EveryActionReadsAndWritesItsScaleTypes)
{
  const struct {
    int action;
    // -1 does not by itself mean an unknown action: 0, 3 and 6 also read -1, yet they write a real
    // scale type. Only when the written type is -1 as well is the action unknown.
    int read;
    int written;
    conv::ActionKind kind;
  } cases[] = {
    {0, -1, Q, conv::ActionKind::OlderModel},   {1, Q, Q, conv::ActionKind::SameFamily},
    {2, HN, Q, conv::ActionKind::CrossFamily},  {3, -1, HN, conv::ActionKind::OlderModel},
    {4, Q, HN, conv::ActionKind::CrossFamily},  {5, HN, HN, conv::ActionKind::SameFamily},
    {6, -1, LK, conv::ActionKind::OlderModel},  {7, LK, Q, conv::ActionKind::CrossFamily},
    {8, LK, HN, conv::ActionKind::CrossFamily}, {9, Q, LK, conv::ActionKind::CrossFamily},
    {10, HN, LK, conv::ActionKind::CrossFamily}, {11, LK, LK, conv::ActionKind::SameFamily},
    {-1, -1, -1, conv::ActionKind::OlderModel},  {12, -1, -1, conv::ActionKind::OlderModel},
    {1000, -1, -1, conv::ActionKind::OlderModel},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(conv::ActionReadScaleType(c.action), c.read) << c.action;
    EXPECT_EQ(conv::ActionWrittenScaleType(c.action), c.written) << c.action;
    // The static lookup, the conv functions and the facade's own getters must agree, so each row
    // checks all of them against the same two columns.
    EXPECT_EQ(CFileConvert::GetOutHeaderType(c.action), c.written) << c.action;
    CFileConvert facade = FacadeFor(Q);
    facade.SetConvAction(c.action);
    EXPECT_EQ(facade.GetInHeaderTypeBasedOnAction(), c.read) << c.action;
    EXPECT_EQ(facade.GetOutHeaderTypeBasedOnAction(), c.written) << c.action;
    conv::ActionKind kind;
    const bool known = c.action >= 0 && c.action < 12;
    // Has to stop the test on a mismatch, because kind has no initial value and is only compared
    // for actions 0 to 11. The kind given in the rows for -1, 12 and 1000 is a filler that is not
    // checked.
    ASSERT_EQ(conv::GetActionKind(c.action, kind), known) << c.action;
    if (known) {
      EXPECT_EQ(kind, c.kind) << c.action;
    }
  }
}

// With override 0 the action leads from the file's scale type to the current one; with override 1
// a Q, HN or LK file stays in its own family. An HN file with current Q gives 2 without the
// override and 5 with it.
TEST(ConversionRules, ActionFollowsFileAndCurrentScaleType)
{
  const struct {
    int fileScaleType;
    int current;
    int overrideMode;
    int action;
  } cases[] = {
    {Q, Q, 0, 1},       {Q, HN, 0, 4},      {Q, LK, 0, 9},       {Q, HN, 1, 1},      {Q, LK, 1, 1},
    {HN, Q, 0, 2},      {HN, HN, 0, 5},     {HN, LK, 0, 10},     {HN, Q, 1, 5},      {HN, LK, 1, 5},
    {LK, Q, 0, 7},      {LK, HN, 0, 8},     {LK, LK, 0, 11},     {LK, Q, 1, 11},     {LK, HN, 1, 11},
    // The older models always convert into the current scale type.
    {JR5573, Q, 0, 0},  {JR5573, HN, 0, 3}, {JR5573, LK, 0, 6},  {JR8845, Q, 1, 0},  {JR8845, LK, 1, 6},
    // Unknown scale types on either side.
    {5, Q, 0, -1},      {-1, Q, 0, -1},     {Q, 3, 0, -1},       {JR5573, -1, 0, -1}, {HN, 7, 0, -1},
  };
  for (const auto& c : cases) {
    // A new facade for each row keeps one row's override mode from reaching the next.
    CFileConvert facade = FacadeFor(c.current);
    facade.OverideScaleMode(c.overrideMode);
    EXPECT_EQ(facade.GetConversionAction(c.fileScaleType), c.action)
      << "file " << c.fileScaleType << " current " << c.current << " override " << c.overrideMode;
  }
}

TEST(ConversionRules, CrossFamilyActionsDemoteBelowTheFamilysFirstGeneration)
{
  const int firstHN = GetFirstHNseriesVersionIndex();
  const int lastHN = GetLastHNseriesVersionIndex();
  const int firstLK = GetFirstLKseriesVersionIndex();
  // If lastHN equalled firstLK - 1, action 10 at that one index would be expected to give both 9
  // and 10.
  ASSERT_LT(lastHN, firstLK - 1) << "the cases below assume the HN band ends before the LK band starts";
  const struct {
    int action;
    int index;
    // The cut lies one below a family's first index: action 4 survives at firstHN - 1 and becomes
    // 1 at firstHN - 2. Action 10 falls in two steps: 10 from firstLK - 1, 9 from there down to
    // lastHN, and 5 below lastHN.
    int expected;
  } cases[] = {
    {4, firstHN - 2, 1},  {4, firstHN - 1, 4}, {4, 32, 4},  {4, 0, 1},
    {9, firstLK - 2, 1},  {9, firstLK - 1, 9}, {9, 0, 1},
    {10, firstLK - 2, 9}, {10, lastHN, 9},     {10, lastHN - 1, 5}, {10, 0, 5}, {10, firstLK - 1, 10},
    // Every other action stays.
    {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {5, 0, 5}, {6, 0, 6}, {7, 0, 7}, {8, 0, 8}, {11, 0, 11},
    {-1, 0, -1}, {12, 0, 12},
  };
  const CFileConvert facade = FacadeFor(Q);
  for (const auto& c : cases)
    EXPECT_EQ(facade.AdjustActionForNonSupportedFamily(c.action, c.index), c.expected)
      << "action " << c.action << " index " << c.index;
}

TEST(ConversionRules, ActionsCarryTheirDataKinds)
{
  // Per action: what each letter of "ABCDEFGLPS" becomes ('-' refused).
  const struct {
    int action;
    // Read by position against conv::kAllDataKinds, so a new or reordered letter there means
    // editing every string here. For action 0 the last position turns S into P, while G is refused
    // by every action that is not same-family.
    const char* becomes;
  } cases[] = {
    {0, "-----F-LPP"},  {3, "-----F-LPP"},  {6, "-----F-LPP"},
    {1, "ABCDEFGLPS"},  {5, "ABCDEFGLPS"},  {11, "ABCDEFGLPS"},
    {2, "ABCDEF-LPS"},  {4, "ABCDEF-LPS"},  {7, "ABCDEF-LPS"},
    {8, "ABCDEF-LPS"},  {9, "ABCDEF-LPS"},  {10, "ABCDEF-LPS"},
    {-1, "----------"}, {12, "----------"},
  };
  const std::string letters = conv::kAllDataKinds;
  for (const auto& c : cases) {
    CFileConvert facade = FacadeFor(Q);
    facade.SetConvAction(c.action);
    for (std::size_t i = 0; i < letters.size(); ++i) {
      // A modifiable copy, because the call may replace the letter it is given. A refused letter
      // must come back unchanged.
      char letter = letters[i];
      const bool allowed = facade.DCUFileConvertTypeAllowed(letter);
      EXPECT_EQ(allowed, c.becomes[i] != '-') << "action " << c.action << " letter " << letters[i];
      EXPECT_EQ(letter, allowed ? c.becomes[i] : letters[i]) << "action " << c.action << " letter " << letters[i];
    }
  }
}

TEST(ConversionRules, DataKindsNameTheirFamilyAndFlag)
{
  const struct {
    char letter;
    FamilySlot family;
    // B, C, E and S share the System family, so the flag is what tells them apart. The nonzero
    // flags are distinct single bits; A and D have none.
    BYTE flag;
    bool weights;
  } cases[] = {
    {'A', FamilySlot::Wizard, 0x00, false},   {'B', FamilySlot::System, 0x08, false},
    {'C', FamilySlot::System, 0x20, false},   {'D', FamilySlot::Machine, 0x00, false},
    {'E', FamilySlot::System, 0x40, false},   {'F', FamilySlot::Formats, 0x04, false},
    {'G', FamilySlot::Keyboards, 0x80, false}, {'L', FamilySlot::Logos, 0x10, false},
    {'P', FamilySlot::PLU, 0x02, true},       {'S', FamilySlot::System, 0x01, true},
  };
  for (const auto& c : cases) {
    const conv::DataKindRow* row = conv::FindDataKind(c.letter);
    // Ends the test on a missing row, since the next lines dereference the pointer.
    ASSERT_NE(row, nullptr) << c.letter;
    EXPECT_EQ(row->family, c.family) << c.letter;
    EXPECT_EQ(row->kindFlag, c.flag) << c.letter;
    EXPECT_EQ(CFileConvert::TypeNeedsWeightConverting(c.letter), c.weights) << c.letter;
  }
  // The lookup is case sensitive: 'a' and 'p' are not found although 'A' and 'P' are.
  for (char other : {'H', 'a', 'p', '\0', 'T'}) {
    EXPECT_EQ(conv::FindDataKind(other), nullptr) << other;
    EXPECT_FALSE(CFileConvert::TypeNeedsWeightConverting(other)) << other;
  }
}

TEST(ConversionRules, ScaleTypeGivesSameFamilyActionAndEditorUse)
{
  const struct {
    int scaleType;
    // Unknown scale types fall back to action 1, as the JR types do, but only the JR types are
    // kept out of the editor.
    int defaultPerm;
    bool editor;
  } cases[] = {{Q, 1, true},  {HN, 5, true},      {LK, 11, true}, {JR5573, 1, false},
               {JR8845, 1, false}, {-1, 1, true}, {9, 1, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(CFileConvert::DefaultPerm(c.scaleType), c.defaultPerm) << c.scaleType;
    EXPECT_EQ(CFileConvert::CanLoadIntoEditor(c.scaleType), c.editor) << c.scaleType;
  }
}

TEST(ConversionRules, VersionsCompareTargetWithFile)
{
  // The target comes first, the file second. Equal versions give -8, a target older than the file
  // gives -3 and a newer one 0.
  EXPECT_EQ(CFileConvert::VerifyVersions(5, 5), -8);
  EXPECT_EQ(CFileConvert::VerifyVersions(4, 5), -3);
  EXPECT_EQ(CFileConvert::VerifyVersions(6, 5), 0);
}

TEST(ConversionRules, LoadingGenerationFollowsFileAndTarget)
{
  const struct {
    const char* what;
    int fileIndex;
    int target;
    int action;
    bool allowSame;
    bool load;
    // A nonzero error does not mean that nothing is loaded: file 20 with target 4 reports -3 and
    // still loads. The load flag decides.
    int error;
    // An older file is read by the index after its own, so file 4 with target 32 loads at 5, not
    // at 32. The older model index is the exception and goes straight to the target.
    int loadIndex;
    bool downgrade;
    // False in every row that loads a file of the target's own generation, even where action 4 or
    // 7 changes the family.
    bool converted;
  } cases[] = {
    {"older file: the next generation reads it", 4, 32, 1, false, true, 0, 5, false, true},
    {"one below the target", 31, 32, 1, false, true, 0, 32, false, true},
    {"newer file: its own generation reads it, stepping down", 20, 4, 1, false, true, -3, 20, true, true},
    {"same generation, same family, no reload", 10, 10, 1, false, false, -8, 10, false, true},
    {"same generation, reload: read as its own, not converted", 10, 10, 5, true, true, -8, 10, false, false},
    {"same generation, other family: converted in place", 10, 10, 4, false, true, -8, 10, false, false},
    {"same generation, other family, LK", 30, 30, 7, false, true, -8, 30, false, false},
    {"older model: the target reads it", kOlderModelVersionIndex, 20, 0, false, true, 0, 20, false, true},
    {"older model to LK", kOlderModelVersionIndex, 30, 6, false, true, 0, 30, false, true},
  };
  for (const auto& c : cases) {
    const conv::LoadPlan plan = conv::PlanLoad(c.fileIndex, c.target, c.action, c.allowSame);
    EXPECT_EQ(plan.load, c.load) << c.what;
    EXPECT_EQ(plan.error, c.error) << c.what;
    // Without a load the remaining plan fields are not pinned, so the values in the "no reload"
    // row are never compared.
    if (!c.load)
      continue;
    EXPECT_EQ(plan.loadIndex, c.loadIndex) << c.what;
    EXPECT_EQ(plan.downgrade, c.downgrade) << c.what;
    EXPECT_EQ(plan.converted, c.converted) << c.what;
  }
}

} // namespace
