// Generation steps as data, and the generation a family reads and writes: the
// conditions and clamps of a step table, which rows a transition runs, the
// table checks, and a family class serving a range of indexes (as a
// label-format or system-data class does) that writes the generation the
// converter asks for, with its steps applied per transition.
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/framework/Generations.h"
#include "convert/framework/Hostbase.h"
#include "convert/layout/BlockCodec.h"
#include "convert/wizard/WizardLayouts.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/WizardTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using gensteps::Phase;
using gensteps::Step;
using gensteps::StepContext;

// Runs tables of step rows over small sample records and checks which rows fire, what they change
// and how many are counted. The first tests hand the step functions a context built by hand. The
// later ones put the same functions behind a family class: a converter builds it for an index, and
// the family's context, made from that index and the downgrade or convert flag, picks both the
// layout and the steps. A write applies its steps before the block is written, a read after the
// block is read.
struct STEP_VALUES {
  DWORD m_nPrice;
  BYTE m_nDept;
  short m_nOffset;
  WORD m_nLimits[3];
};

// Carries the transition out of Trace, which leaves the record alone. It holds from * 100 + to, so
// 19 to 20 leaves 1920, and 0 after a reset means that no trace row ran.
int g_traced = 0;

void TimesTen(STEP_VALUES& v)
{
  v.m_nPrice *= 10;
}
// Takes the subject through an untyped pointer, so a context that runs this step must point
// subject at a live int.
void MarkFromSubject(STEP_VALUES& v, const StepContext& context)
{
  v.m_nOffset = static_cast<short>(*static_cast<int*>(context.subject));
}
void Trace(STEP_VALUES&, const StepContext& context)
{
  g_traced = context.from * 100 + context.to;
}

using V = STEP_VALUES;

// Rows of every kind, keyed to transitions around generation 20.
constexpr gensteps::GenerationStep<V> kSteps[] = {
  Step<V>("price up", 19, 20).OnRead().Do<&TimesTen>(),
  Step<V>("trace", 19, 20).OnRead().Do<&Trace>(),
  Step<V>("HN department", 20, 20).OnWrite().ForActions(gensteps::kHNSeriesActions)
    .Clamp(TZ_LAYOUT_VALUE(V, m_nDept), EditLimitField::maxDepartments, 0),
  Step<V>("decimal pounds", 20, 19).OnWrite().WithWeightUnits(gensteps::kWeightDecimalPounds).Do<&TimesTen>(),
  Step<V>("older models", 19, 20).OnRead().FromModels(gensteps::kOlderModels)
    .Clamp(TZ_LAYOUT_VALUE(V, m_nOffset), 99, 0),
  Step<V>("limits", 20, 19).OnWrite().ClampToLimit(TZ_LAYOUT_NUMBERS(V, m_nLimits), EditLimitField::maxGroups),
  Step<V>("old layout", 20, 20).OnRead().UsingLayoutOf(18),
};

// With the defaults, action 0 and model 0 keep the HN and older-model rows out. The limits are
// kept as a pointer, so the EDIT_LIMITS must outlive the context.
StepContext Context(Phase phase, int from, int to, int action = 0, DWORD weightUnits = 0, int model = 0,
                    const EDIT_LIMITS* limits = nullptr)
{
  StepContext c;
  c.phase = phase;
  c.from = from;
  c.to = to;
  c.action = action;
  c.weightUnits = weightUnits;
  c.sourceModel = model;
  c.limits = limits;
  return c;
}

// Gives each clamp something to catch at a limit of 99: the department 120, the offset 250 and the
// middle limit 150. The 5 and the 99 beside that 150 show that values up to the limit stay.
STEP_VALUES Sample()
{
  return STEP_VALUES{7, 120, 250, {5, 150, 99}};
}

} // namespace

// The count is of rows whose transition and conditions match, not of values changed. An HN write
// counts 1 with limits, where 120 becomes 0, and also 1 without them, where the clamp has nothing
// to compare with and 120 stays.
TEST(GenerationSteps, RowsRunForTheirTransitionWhenTheirConditionsHold)
{
  EDIT_LIMITS limits{};
  limits.maxDepartments = 99;
  limits.maxGroups = 99;
  const struct Case {
    const char* what;
    StepContext context;
    int run;
    STEP_VALUES expected;
  } cases[] = {
    {"read up: both rows, table order", Context(Phase::Read, 19, 20), 2, {70, 120, 250, {5, 150, 99}}},
    {"read up from JR8845 clamps too", Context(Phase::Read, 19, 20, 0, 0, gensteps::kModelJR8845), 3,
     {70, 120, 0, {5, 150, 99}}},
    {"read up from an HN file does not", Context(Phase::Read, 19, 20, 0, 0, gensteps::kModelHN), 2,
     {70, 120, 250, {5, 150, 99}}},
    {"a write of the same transition runs no read row", Context(Phase::Write, 19, 20), 0, Sample()},
    {"own write for the Q series", Context(Phase::Write, 20, 20, 0, 0, 0, &limits), 0, Sample()},
    {"own write for the HN series", Context(Phase::Write, 20, 20, 4, 0, 0, &limits), 1, {7, 0, 250, {5, 150, 99}}},
    {"own write for HN without limits", Context(Phase::Write, 20, 20, 8, 0, 0, nullptr), 1, Sample()},
    {"own write for the LK series", Context(Phase::Write, 20, 20, 6, 0, 0, &limits), 0, Sample()},
    {"down in decimal pounds", Context(Phase::Write, 20, 19, 0, gensteps::kWeightDecimalPounds, 0, &limits), 2,
     {70, 120, 250, {5, 99, 99}}},
    {"down in kilograms", Context(Phase::Write, 20, 19, 0, gensteps::kWeightKilograms, 0, &limits), 1,
     {7, 120, 250, {5, 99, 99}}},
    {"a transition no row names", Context(Phase::Read, 20, 21), 0, Sample()},
  };
  for (const Case& c : cases) {
    // Each record on its own, and the rows chosen once for the many records
    // of a pass, the second record alike.
    const gensteps::RunningSteps<V> chosen(kSteps, c.context);
    for (const char* how : {"applied", "chosen once, first record", "chosen once, second record"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + how);
      // A fresh record and a cleared trace for each pass, so that the second use of the chosen
      // rows must give the same result as the first.
      STEP_VALUES v = Sample();
      g_traced = 0;
      // The first letter picks the route: "applied" goes through ApplySteps, the two "chosen"
      // passes through the rows picked before the loop.
      EXPECT_EQ(how[0] == 'a' ? gensteps::ApplySteps<V>(kSteps, c.context, v) : chosen.Apply(c.context, v), c.run);
      // A clamp without limits still counts as chosen, so empty() is false there although the
      // record does not change.
      EXPECT_EQ(chosen.empty(), c.run == 0);
      EXPECT_EQ(v.m_nPrice, c.expected.m_nPrice);
      EXPECT_EQ(v.m_nDept, c.expected.m_nDept);
      EXPECT_EQ(v.m_nOffset, c.expected.m_nOffset);
      EXPECT_EQ(std::vector<WORD>(v.m_nLimits, v.m_nLimits + 3),
                std::vector<WORD>(c.expected.m_nLimits, c.expected.m_nLimits + 3));
    }
  }
  // The last case runs no row and leaves g_traced at 0, so 1920 can only come from this call.
  STEP_VALUES v = Sample();
  gensteps::ApplySteps<V>(kSteps, Context(Phase::Read, 19, 20), v);
  EXPECT_EQ(g_traced, 1920) << "a step sees its transition";
}

// Through widens a row from one transition to a range at each end. 3 to 7 and 6 to 9 lie inside
// the first row and multiply the price; 2 to 7 and 6 to 10 miss it by one. The second row covers 3
// to 6 at both ends, but OwnOnly also asks that the ends be equal: 4 to 4 stores 42, 4 to 5 stores
// nothing.
TEST(GenerationSteps, RangeRowsServeManyTransitionsAndReachTheirSubject)
{
  constexpr gensteps::GenerationStep<V> table[] = {
    Step<V>("reads 3..6 up to 7..9", 3, 7).Through(6, 9).OnRead().Do<&TimesTen>(),
    Step<V>("own reads 3..6", 3, 3).Through(6, 6).OwnOnly().OnRead().Do<&MarkFromSubject>(),
  };
  EXPECT_TRUE(gensteps::CheckSteps<V>(table).empty());
  int subject = 42;
  struct Case {
    int from;
    int to;
    DWORD price;
    short offset;
  };
  for (const Case c : {Case{3, 7, 10, 0}, Case{6, 9, 10, 0}, Case{2, 7, 1, 0}, Case{6, 10, 1, 0}, Case{4, 4, 1, 42},
                       Case{4, 5, 1, 0}}) {
    STEP_VALUES v{};
    v.m_nPrice = 1;
    // The phase stays at its default, which has to be Read: both rows are read rows, and the
    // expected 10 and 42 depend on it.
    StepContext context;
    context.from = c.from;
    context.to = c.to;
    context.subject = &subject;
    gensteps::ApplySteps<V>(table, context, v);
    EXPECT_EQ(v.m_nPrice, c.price) << c.from << "->" << c.to;
    EXPECT_EQ(v.m_nOffset, c.offset) << c.from << "->" << c.to;
  }
  // The starting range runs from 5 to 4 and is empty, so no transition could match this row.
  constexpr gensteps::GenerationStep<V> backwards[] = {
    Step<V>("ends before it starts", 5, 5).Through(4, 5).OnRead().Do<&TimesTen>(),
  };
  EXPECT_EQ(gensteps::CheckSteps<V>(backwards).size(), 1u);
}

// Clamp puts the row's replacement, not the limit, in place of a value above the limit: 10 against
// 9 becomes 1. ClampToLimit in kSteps differs, turning 150 into the limit 99. Each row here counts
// as run even when it leaves its value alone, hence 3 in every case.
TEST(GenerationSteps, ClampsLeaveNegativeNumbersAndValuesAtTheLimit)
{
  struct C {
    signed char m_nSigned;
    BYTE m_nAt;
    ULONGLONG m_nBig;
  };
  constexpr gensteps::GenerationStep<C> steps[] = {
    Step<C>("signed", 1, 1).OnWrite().Clamp(TZ_LAYOUT_VALUE(C, m_nSigned), 9, 1),
    Step<C>("at", 1, 1).OnWrite().Clamp(TZ_LAYOUT_VALUE(C, m_nAt), 9, 1),
    Step<C>("big", 1, 1).OnWrite().Clamp(TZ_LAYOUT_VALUE(C, m_nBig), 0xFFFFFFFFull, 2),
  };
  // The large values check how a field is widened for the comparison. 255 taken as signed would be
  // -1 and pass under the limit, and 0x100000000 cut to 32 bits would be 0 and pass too.
  const struct {
    C in;
    C out;
  } cases[] = {
    {{-5, 9, 0xFFFFFFFFull}, {-5, 9, 0xFFFFFFFFull}},
    {{10, 10, 0x100000000ull}, {1, 1, 2}},
    {{127, 255, ~0ull}, {1, 1, 2}},
  };
  for (const auto& c : cases) {
    C v = c.in;
    EXPECT_EQ(gensteps::ApplySteps<C>(steps, Context(Phase::Write, 1, 1), v), 3);
    EXPECT_EQ(v.m_nSigned, c.out.m_nSigned);
    EXPECT_EQ(v.m_nAt, c.out.m_nAt);
    EXPECT_EQ(v.m_nBig, c.out.m_nBig);
  }
}

// A read takes the layout of the generation it comes from, a write that of the generation it goes
// to, so 19 to 20 reads 19 and 20 to 19 writes 19. The own read of 20 has a row naming 18, which
// wins; the own write keeps 20 because that row is for reads.
TEST(GenerationSteps, TheLayoutOfATransitionIsTheDataOwnUnlessARowNamesOne)
{
  const struct {
    StepContext context;
    int layout;
  } cases[] = {
    {Context(Phase::Read, 20, 20), 18},
    {Context(Phase::Read, 19, 20), 19},
    {Context(Phase::Write, 20, 20), 20},
    {Context(Phase::Write, 20, 19), 19},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gensteps::LayoutGeneration<V>(kSteps, c.context), c.layout);
}

TEST(GenerationSteps, CheckStepsFindsRowsThatCannotBeRight)
{
  EXPECT_TRUE(gensteps::CheckSteps<V>(kSteps).empty());
  // Holds the converter's real wizard table to the same rules, so a bad row added there fails
  // here.
  EXPECT_TRUE(gensteps::CheckSteps(wizard::WizardSteps()).empty());
  struct Bad {
    BYTE m_nByte;
    char m_szText[4];
  };
  // Made by hand because the layout macro is given a real member. It describes a 4-byte number
  // that starts at sizeof(Bad), just past the last member.
  const reclayout::ValueRef outside{reclayout::ValueType::U32, sizeof(Bad), 4, 1};
  // The rows break different rules: a read going down, a write going up, generations beyond the
  // table, a row with neither phase nor effect, a clamp on text, and a clamp outside the struct.
  const gensteps::GenerationStep<Bad> bad[] = {
    Step<Bad>("read down", 20, 19).OnRead().UsingLayoutOf(19),
    Step<Bad>("write up", 19, 20).OnWrite().UsingLayoutOf(20),
    Step<Bad>("nowhere", 40, 41).OnRead().UsingLayoutOf(40),
    Step<Bad>("idle", 19, 20),
    Step<Bad>("text", 20, 20).OnWrite().Clamp(TZ_LAYOUT_VALUE(Bad, m_szText), 3, 0),
    Step<Bad>("outside", 20, 20).OnWrite().Clamp(outside, 3, 0),
  };
  const std::vector<std::string> problems = gensteps::CheckSteps<Bad>(bad);
  const char* expected[] = {"read down", "write up", "nowhere", "idle", "text", "outside"};
  for (const char* name : expected) {
    bool found = false;
    // The name is searched with its quotes, so a message that merely uses the word text or outside
    // does not count as a match.
    for (const std::string& p : problems)
      found = found || p.find(std::string("\"") + name + "\"") != std::string::npos;
    EXPECT_TRUE(found) << name;
  }
  // The exact total also catches a complaint too many, which the search by name would let pass.
  EXPECT_EQ(problems.size(), 7u) << "the row beyond the generations has two";
}

// ---- A family class serving a range of indexes -----------------------------

namespace {

// One record whose block form gains the department from index 21, and whose
// price is kept in tens from 21 on.
struct RANGE_VALUES {
  DWORD m_nPrice;
  BYTE m_nDept;
};

void PriceToTens(RANGE_VALUES& v)
{
  v.m_nPrice *= 10;
}
// Integer division drops the last digit: 1230 is written as 123 and reads back as 1230, but 1234
// would also come back as 1230.
void PriceFromTens(RANGE_VALUES& v)
{
  v.m_nPrice /= 10;
}

using R = RANGE_VALUES;

// The block is ten digits of price and, from 21 on, three of department. Before any step, 1230 and
// 5 give 0000001230005 in generation 21 and 0000001230 in generation 20.
constexpr reclayout::FieldDef kRangeFields[] = {
  reclayout::Field("price", TZ_LAYOUT_VALUE(R, m_nPrice)).Block(reclayout::BlockDecimal(10)),
  reclayout::Field("department", TZ_LAYOUT_VALUE(R, m_nDept)).Since(21).Initial(1)
    .Block(reclayout::BlockDecimal(3)),
};
constexpr reclayout::Layout kRangeLayout = reclayout::MakeLayout<RANGE_VALUES>("range", kRangeFields);

// The two price rows must stay inverse to each other. They act only on the border between 20 and
// 21, so an own write of 21 or a write from 22 down to 21 leaves the price as it is.
constexpr gensteps::GenerationStep<R> kRangeSteps[] = {
  Step<R>("price in tens", 20, 21).OnRead().Do<&PriceToTens>(),
  Step<R>("price in tens", 21, 20).OnWrite().Do<&PriceFromTens>(),
  Step<R>("HN department", 23, 23).OnWrite().ForActions(gensteps::kHNSeriesActions)
    .Clamp(TZ_LAYOUT_VALUE(R, m_nDept), EditLimitField::maxDepartments, 0),
};

constexpr int kFirstRangeIndex = 18;
constexpr int kLastRangeIndex = 23;

} // namespace

// Serves indexes 18 to 23 through the converters' wizard place; block 'R' in
// every generation, so a test can read what was written.
class CTestRangeFamily : public CHostbase, public RANGE_VALUES {
  TZ_DECLARE_DYNCREATE(CTestRangeFamily)
public:
  // The record is zeroed first and the layout's initial values are set over it, which starts the
  // department at 1.
  CTestRangeFamily() : RANGE_VALUES{} { reclayout::SetInitialValues(kRangeLayout, Values()); }
  RANGE_VALUES& Values() { return *this; }

  // Counts only until a converter sets the family up. At index 23 the data generation is 23
  // although this still returns 18.
  int Generation() const override { return kFirstRangeIndex; }
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override
  {
    return StoreFMTData(path, progress, downgrade);
  }
  // The steps work on a copy, because the family's own values must survive a downgrade unchanged.
  // The same context chooses steps and layout, so the price leaves its tens exactly when the block
  // loses its department.
  void SendDataBlock() override
  {
    const gensteps::StepContext context = WriteStepContext();
    RANGE_VALUES written = Values();
    gensteps::ApplySteps<R>(kRangeSteps, context, written);
    OpenBlock('R');
    reclayout::WriteBlock(*this, kRangeLayout, written, gensteps::LayoutGeneration<R>(kRangeSteps, context));
  }
  // Reads into a copy and stores it only at the end, so a block that is too short returns false
  // and leaves the family's values untouched. The copy starts from the current values, which a
  // field missing from the block keeps unless it is set below.
  bool LoadQSeriesBlock(const QSeriesBlock& block) override
  {
    const gensteps::StepContext context = ReadStepContext(block.convert != 0, block.sourceModel);
    RANGE_VALUES read = Values();
    const int layout = gensteps::LayoutGeneration<R>(kRangeSteps, context);
    if (!reclayout::ReadBlock(kRangeLayout, block.data, block.length, read, layout))
      return false;
    // Fills fields that came in after the block's layout: 20 into 21 sets the department to 1,
    // while 19 into 20 adds none and keeps the old one. It comes before the steps, so they see a
    // complete record.
    if (block.convert)
      reclayout::SetAddedFieldsInitial(kRangeLayout, read, layout, context.to);
    gensteps::ApplySteps<R>(kRangeSteps, context, read);
    Values() = read;
    return true;
  }
};
TZ_IMPLEMENT_DYNCREATE(CTestRangeFamily, CHostbase)

namespace {

class RangeFamilyTest : public tztest::CodecFiles {
protected:
  // Each call replaces the converter, so a family from an earlier call must not be used
  // afterwards. Only the wizard class is supplied. The function throws because an ASSERT macro
  // cannot be used where a value is returned.
  CTestRangeFamily& Family(int index, int action = 0)
  {
    ConvFamilyClasses classes;
    classes.wizard = TZ_RUNTIME_CLASS(CTestRangeFamily);
    m_converter = CreateConverterAt(GetChainPositionOfIndex(index), classes);
    m_converter->Initialise(index, 0, action, 0, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('A', 0, index);
    auto* family = dynamic_cast<CTestRangeFamily*>(m_converter->GetFamily(FamilySlot::Wizard));
    if (family == nullptr)
      throw std::runtime_error("no test family");
    return *family;
  }

  std::unique_ptr<CConv_00001> m_converter;
};

} // namespace

TEST_F(RangeFamilyTest, TheGenerationsFollowTheIndexNotTheClass)
{
  CTestRangeFamily unset;
  EXPECT_EQ(unset.GetDataGeneration(), kFirstRangeIndex) << "before set-up: the class's own";
  for (int index = kFirstRangeIndex; index <= kLastRangeIndex; ++index) {
    SCOPED_TRACE(index);
    CTestRangeFamily& family = Family(index);
    EXPECT_EQ(family.GetDataGeneration(), index);
    EXPECT_EQ(family.GetReadGeneration(false), index);
    // At index 18 this is 17, below the range the class serves; the rule is simply one generation
    // back.
    EXPECT_EQ(family.GetReadGeneration(true), index - 1);
    family.SetDowngrade(0);
    EXPECT_EQ(family.GetWriteGeneration(), index);
    family.SetDowngrade(1);
    EXPECT_EQ(family.GetWriteGeneration(), index - 1);
  }
}

// At index 21 with downgrade 1 the block is written as 20: 1230 becomes 123 and the department is
// left out. At 22 with downgrade 1 it is written as 21, no step applies, and the result is
// 0000001230005.
TEST_F(RangeFamilyTest, EachIndexOfTheRangeWritesTheGenerationAskedFor)
{
  for (int index = kFirstRangeIndex; index <= kLastRangeIndex; ++index) {
    for (const int downgrade : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "index " << index << " downgrade " << downgrade);
      const int written = index - downgrade;
      CTestRangeFamily& family = Family(index);
      family.m_nPrice = 1230;
      family.m_nDept = 5;
      ASSERT_EQ(family.OpenFileToSaveTo(Path().c_str(), nullptr, downgrade), 1);
      const tztest::BlockFileContent file = tztest::ReadBlockFile(Path());
      // Must stop the test here, since blocks[0] is read below.
      ASSERT_EQ(file.blocks.size(), 1u);
      EXPECT_EQ(file.versionName, GetAVersionLong(written));
      // From 21 the department; down from 21 the price leaves its tens.
      std::string expected = written == 20 && index == 21 ? "0000000123" : "0000001230";
      if (written >= 21)
        expected += "005";
      EXPECT_EQ(file.blocks[0].data, expected);
      EXPECT_EQ(family.m_nPrice, 1230u) << "writing changed the values";
    }
  }
}

TEST_F(RangeFamilyTest, ReadsTakeTheGenerationBeforeWithItsStepsAndRefuseShortBlocks)
{
  const struct {
    const char* what;
    int index;
    int convert;
    std::string data;
    bool taken;
    DWORD price;
    BYTE dept;
  } cases[] = {
    {"20 into 21: tens, department initial", 21, 1, "0000000123", true, 1230, 1},
    {"21 own", 21, 0, "0000001230007", true, 1230, 7},
    {"21 into 22: as it is", 22, 1, "0000001230007", true, 1230, 7},
    {"19 into 20: as it is", 20, 1, "0000000123", true, 123, 9},
    {"21 own, short of the department", 21, 0, "0000001230", false, 4, 9},
    {"20 into 21, short", 21, 1, "00000001", false, 4, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTestRangeFamily& family = Family(c.index);
    // 4 and 9 appear in none of the blocks, so finding them afterwards shows that the value was
    // not touched.
    family.m_nPrice = 4;
    family.m_nDept = 9;
    // Exactly the block's bytes: a read past them shows under the sanitizer.
    std::vector<BYTE> data(c.data.begin(), c.data.end());
    const QSeriesBlock block{QSeriesBlockKind::WizardData, data.data(), data.size(), c.convert, 0, 0};
    EXPECT_EQ(family.LoadQSeriesBlock(block), c.taken);
    EXPECT_EQ(family.m_nPrice, c.price);
    EXPECT_EQ(family.m_nDept, c.dept);
  }
}

// Uses index 23 because the HN clamp is a row for its own write only. Of the three actions just 4
// belongs to the HN series: with a limit of 99 it would write 000, the others 100.
TEST_F(RangeFamilyTest, AnHNWriteClampsTheDepartmentToTheConvertersLimit)
{
  for (const int action : {0, 4, 6}) {
    SCOPED_TRACE(action);
    CTestRangeFamily& family = Family(kLastRangeIndex, action);
    const int limit = m_converter->Limits().maxDepartments;
    // One above the limit is the smallest value that is clamped. It must still fit a BYTE, or it
    // would wrap to 0 and prove nothing.
    family.m_nDept = static_cast<BYTE>(limit + 1);
    ASSERT_EQ(family.OpenFileToSaveTo(Path().c_str(), nullptr, 0), 1);
    const tztest::BlockFileContent file = tztest::ReadBlockFile(Path());
    ASSERT_EQ(file.blocks.size(), 1u);
    char dept[4];
    std::snprintf(dept, sizeof dept, "%03d", action == 4 ? 0 : limit + 1);
    // Skips the ten price digits and leaves the three of the department.
    EXPECT_EQ(file.blocks[0].data.substr(10), dept);
  }
}
