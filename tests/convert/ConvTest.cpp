// The converter chain's routing: blocks of a block file by letter, scale type
// and generation; whole files by type letter on save and load; the set-up
// calls that reach every family. Small recording families stand in for the
// real ones, registered under names of their own.
#include "convert/framework/Conv.h"
#include "convert/framework/ConvRoutes.h"
#include "convert/framework/Hostbase.h"
#include "core/app/AppCore.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One call as a family received it. Fields that an operation does not fill keep their -1, null or
// 0, so a stray default shows up in a comparison.
struct FamilyCall {
  std::string family;
  std::string op;
  // Holds the block kind for LoadQSeriesBlock, but the version index for PostInitialise.
  int kind = -1;
  int convert = -1;
  int blockVersion = -1;
  // Not owned and never read through, only compared, to show that the converter hands on the
  // caller's buffer and not a copy.
  const BYTE* data = nullptr;
  std::size_t length = 0;
  int sourceModel = -1;
  int flags = 0; // the converter's data-kind flags at the call
};

// Global because the converter creates the families itself from their runtime classes, which
// leaves a test no chance to hand a recorder to them.
std::vector<FamilyCall> g_calls;
// Consulted at the moment of the call, so a test can change a result between two calls on the same
// converter. For "Refuse" the presence of the key counts, whatever its value.
std::map<std::string, int> g_results; // "family/op" -> result

// Stands in for a real family: notes each call in g_calls, then answers with a result planted in
// g_results or with the usual one for success, 1 for a save and 0 for a load. The derived classes
// below add nothing but a name of their own, by which the tests tell who was called.
class CTestConvFamily : public CHostbase {
  TZ_DECLARE_DYNCREATE(CTestConvFamily)
public:
  bool LoadQSeriesBlock(const QSeriesBlock& block) override
  {
    FamilyCall call = Call("LoadQSeriesBlock");
    call.kind = static_cast<int>(block.kind);
    call.convert = block.convert;
    call.blockVersion = block.blockVersion;
    call.data = block.data;
    call.length = block.length;
    call.sourceModel = block.sourceModel;
    g_calls.push_back(call);
    return g_results.count(std::string(GetRuntimeClass()->m_lpszClassName) + "/Refuse") == 0;
  }
  int OpenFileToSaveTo(const char*, CGradProgressCtrl*, int) override { return Record("Save", 1); }
  int OpenFileToSaveJustCarcass(const char*, CGradProgressCtrl*, int) override { return Record("SaveCarcass", 1); }
  int OpenFileToSaveJustNutri(const char*, CGradProgressCtrl*, int) override { return Record("SaveNutri", 1); }
  int OpenFileToSaveJustEmailAlerts(const char*, CGradProgressCtrl*, int) override
  {
    return Record("SaveEmail", 1);
  }
  int OpenFileToLoadFrom(const char*, CGradProgressCtrl*, int) override { return Record("Load", 0); }
  int OpenNutriFileToLoadFrom(const char*, CGradProgressCtrl*, int) override { return Record("LoadNutri", 0); }
  int OpenEmailFileToLoadFrom(const char*, CGradProgressCtrl*, int) override { return Record("LoadEmail", 0); }
  void PostInitialise(int versionIndex, DWORD cvnSpecifics, int action) override
  {
    // The base class call comes first and must stay: the tests read version index, specifics and
    // action back through the base class getters.
    CHostbase::PostInitialise(versionIndex, cvnSpecifics, action);
    FamilyCall call = Call("PostInitialise");
    call.kind = versionIndex;
    g_calls.push_back(call);
  }

private:
  FamilyCall Call(const char* op) const
  {
    FamilyCall call;
    // The runtime class is looked up virtually, so this gives the name of the derived family and
    // not of this shared base.
    call.family = GetRuntimeClass()->m_lpszClassName;
    call.op = op;
    // Taken at the time of the call, not afterwards, so that tests can prove the converter set its
    // flags before it called the family.
    call.flags = GetOwner() != nullptr ? GetOwner()->GetDataKindFlags() : 0;
    return call;
  }
  int Record(const char* op, int fallback) const
  {
    g_calls.push_back(Call(op));
    const auto it = g_results.find(std::string(GetRuntimeClass()->m_lpszClassName) + "/" + op);
    return it != g_results.end() ? it->second : fallback;
  }
};
TZ_IMPLEMENT_DYNCREATE(CTestConvFamily, CHostbase)

#define TEST_CONV_FAMILY(name)                                                                         \
  class name : public CTestConvFamily {                                                                \
    TZ_DECLARE_DYNCREATE(name)                                                                         \
  };                                                                                                   \
  TZ_IMPLEMENT_DYNCREATE(name, CTestConvFamily)

TEST_CONV_FAMILY(CTestConvFormats)
TEST_CONV_FAMILY(CTestConvLogos)
TEST_CONV_FAMILY(CTestConvMachine)
TEST_CONV_FAMILY(CTestConvPLU)
TEST_CONV_FAMILY(CTestConvWizard)
TEST_CONV_FAMILY(CTestConvSystem)
TEST_CONV_FAMILY(CTestConvTotals)
TEST_CONV_FAMILY(CTestConvKeyboards)

// A class that is not a family: the converter creates nothing from it.
class CTestConvNotAFamily : public CObject {
  // Gives the class a runtime class that can be put into a family slot, although it does not
  // derive from CHostbase.
  TZ_DECLARE_DYNCREATE(CTestConvNotAFamily)
};
TZ_IMPLEMENT_DYNCREATE(CTestConvNotAFamily, CObject)

ConvFamilyClasses AllTestFamilies()
{
  // A different class for each family, so that a call sent to the wrong one shows by name.
  return ConvFamilyClasses{TZ_RUNTIME_CLASS(CTestConvFormats), TZ_RUNTIME_CLASS(CTestConvLogos),
                           TZ_RUNTIME_CLASS(CTestConvMachine), TZ_RUNTIME_CLASS(CTestConvPLU),
                           TZ_RUNTIME_CLASS(CTestConvWizard),  TZ_RUNTIME_CLASS(CTestConvSystem),
                           TZ_RUNTIME_CLASS(CTestConvTotals),  TZ_RUNTIME_CLASS(CTestConvKeyboards), std::nullopt};
}

// Marks the table rows in which no family may be called.
constexpr const char* none = "";

class ConvRoutingTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The record and the planted results are shared by the whole program, so each test starts and
    // ends with both empty.
    g_calls.clear();
    g_results.clear();
  }
  void TearDown() override
  {
    g_calls.clear();
    g_results.clear();
  }

  static std::unique_ptr<CConv_00001> Make(int position) { return CreateConverterAt(position, AllTestFamilies()); }

  // The family calls other than those of Initialise.
  static std::vector<FamilyCall> Calls(const char* op = nullptr)
  {
    // Returns a copy, which stays valid when g_calls is cleared. With no name given it leaves
    // PostInitialise out, as that call goes to each family and would swamp the one under test.
    std::vector<FamilyCall> calls;
    for (const FamilyCall& call : g_calls)
      if (op == nullptr ? call.op != "PostInitialise" : call.op == op)
        calls.push_back(call);
    return calls;
  }
};

} // namespace

TEST_F(ConvRoutingTest, BlocksGoToTheFamilyOfTheirLetterFromTheGenerationThatHasIt)
{
  using K = QSeriesBlockKind;
  // Rows come in neighbouring pairs to pin down where a letter begins or changes its meaning: '1'
  // is ignored at 00001 and goes to the system family at 00002, while 'a' is a carcass slaughter
  // reference at 00004 and a plain one at 00005. The kind in a row without a family is not
  // checked.
  const struct {
    int position;
    int scaleType;
    BYTE letter;
    int convert;
    const char* family; // none: ignored
    K kind;
  } cases[] = {
    {kConv00001, 0, '0', 0, "CTestConvPLU", K::PLUText},
    {kConv00001, 0, '8', 1, "CTestConvPLU", K::PLURecord},
    {kConv00001, 0, 'B', 1, "CTestConvFormats", K::Formats},
    {kConv00001, 0, 'Q', 0, "CTestConvLogos", K::LogoBitmap},
    {kConv00001, 0, '1', 0, none, K::SalesMessages},
    {kConv00002, 0, '1', 1, "CTestConvSystem", K::SalesMessages},
    {kConv00002, 0, '@', 0, "CTestConvSystem", K::DepartmentNames},
    {kConv00002, 0, '`', 0, "CTestConvSystem", K::CarcassOrigin},
    {kConv00002, 0, 'Y', 0, "CTestConvMachine", K::OperKbdTBL},
    {kConv00002, 0, 'R', 0, none, K::WizardData},
    {kConv00003, 0, 'R', 1, "CTestConvWizard", K::WizardData},
    {kConv00003, 0, 'S', 0, none, K::BatchPromoTable},
    {kConv00004, 0, 'S', 0, "CTestConvSystem", K::BatchPromoTable},
    {kConv00004, 0, 'a', 0, "CTestConvSystem", K::CarcassSlaughterRef},
    {kConv00005, 0, 'a', 0, "CTestConvSystem", K::SlaughterRef},
    {kConv00004, 0, 'b', 1, "CTestConvSystem", K::CarcassCuttingRef},
    {kConv00005, 0, 'b', 1, "CTestConvSystem", K::CuttingRef},
    {kConv00006, 0, 'F', 0, none, K::CarcassSetup},
    {kConv00300, 0, 'F', 0, "CTestConvSystem", K::CarcassSetup},
    {kConv00300, 0, 'r', 0, none, K::CarcassCategory},
    {kConv00310, 0, 'r', 0, "CTestConvSystem", K::CarcassCategory},
    {kConv00330, 0, 'v', 0, none, K::CarcassSpecies},
    {kConv00340, 0, 'v', 0, "CTestConvSystem", K::CarcassSpecies},
    {kConvP4100, 0, 'v', 0, "CTestConvSystem", K::CarcassSpecies},
    // The nutrient table: Q-series and HN-series files, from 00400.
    {kConv00350, 0, ' ', 0, none, K::NutriTable},
    {kConv00400, 0, ' ', 0, "CTestConvSystem", K::NutriTable},
    {kConv00400, 1, ' ', 1, "CTestConvSystem", K::NutriTable},
    {kConv00400, 2, ' ', 0, none, K::NutriTable},
    // The security log: converted only, from P4000.
    {kConv00400, 0, 'x', 1, none, K::SecurityLog},
    {kConvP4000, 0, 'x', 1, "CTestConvSystem", K::SecurityLog},
    {kConvP4000, 0, 'x', 0, none, K::SecurityLog},
    {kConvP4100, 1, 'x', 1, "CTestConvSystem", K::SecurityLog},
    // HN-series files carry nothing else to a converter.
    {kConv00400, 1, '0', 0, none, K::PLUText},
    // From P5000 on only the older models' blocks.
    {kConvP5000, 0, '0', 0, none, K::PLUText},
    {kConvP5000, 0, ' ', 0, none, K::NutriTable},
    {kConvP5000, 0, 'x', 1, none, K::SecurityLog},
    {kConvP5000, 3, '0', 0, "CTestConvPLU", K::JR5573PLUText},
    {kConvP7700, 3, '8', 1, "CTestConvPLU", K::JR5573PLURecord},
    {kConv00001, 4, '0', 0, "CTestConvPLU", K::JR8845PLUText},
    {kConv00001, 4, '8', 1, "CTestConvPLU", K::JR8845PLURecord},
    {kConvP6400, 4, '9', 0, "CTestConvFormats", K::JR8845FormatMessages},
    {kConvP7700, 4, ':', 0, "CTestConvFormats", K::JR8845FormatFields},
    {kConv00001, 3, '9', 0, none, K::JR8845FormatMessages},
    // Unknown letters and scale types.
    {kConv00400, 0, '~', 0, none, K::PLUText},
    {kConv00400, 5, '0', 0, none, K::PLUText},
    {kConv00400, -1, '0', 0, none, K::PLUText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " scale " << c.scaleType << " letter '"
                                    << c.letter << "' convert " << c.convert);
    g_calls.clear();
    auto conv = Make(c.position);
    // The buffer has 8 bytes but a length of 5 is passed, so the length check below fails if
    // anything but the caller's number is handed on.
    BYTE data[8] = {};
    // True is expected for ignored blocks too: a letter that the generation does not know is
    // skipped and must not fail the load.
    EXPECT_TRUE(conv->LoadDataBlock(c.scaleType, c.letter, data, 5, 7, c.convert));
    const auto calls = Calls();
    if (*c.family == '\0') {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].family, c.family);
    EXPECT_EQ(calls[0].op, "LoadQSeriesBlock");
    EXPECT_EQ(calls[0].kind, static_cast<int>(c.kind)) << QSeriesBlockKindName(static_cast<QSeriesBlockKind>(calls[0].kind));
    EXPECT_EQ(calls[0].convert, c.convert);
    EXPECT_EQ(calls[0].blockVersion, 7);
    EXPECT_EQ(calls[0].data, data);
    EXPECT_EQ(calls[0].length, 5u);
    // The scale type of the file reaches the family as the block's source model.
    EXPECT_EQ(calls[0].sourceModel, c.scaleType);
  }
}

TEST_F(ConvRoutingTest, ABlockForAFamilyTheGenerationLacksIsRefused)
{
  ConvFamilyClasses classes = AllTestFamilies();
  // Two ways for a slot to stay empty: no class at all, and a class that is not a family. Both
  // must end in a null family, and blocks meant for it are refused, unlike blocks with unknown
  // letters.
  classes.system = nullptr;
  classes.plu = TZ_RUNTIME_CLASS(CTestConvNotAFamily);
  CConv_00400 conv(classes);
  BYTE data[4] = {};
  // Taking it would lose it with the next save.
  EXPECT_FALSE(conv.LoadDataBlock(0, '1', data, sizeof data, 0, 0));
  EXPECT_FALSE(conv.LoadDataBlock(0, '0', data, sizeof data, 0, 0));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(conv.GetFamily(FamilySlot::System), nullptr);
  EXPECT_EQ(conv.GetFamily(FamilySlot::PLU), nullptr);
  EXPECT_EQ(conv.Families().size(), 4u) << "formats, logos, machine, wizard";
}

TEST_F(ConvRoutingTest, AFamilysRefusalOfABlockReachesTheCaller)
{
  auto conv = Make(kConv00400);
  BYTE data[4] = {};
  g_results["CTestConvWizard/Refuse"] = 1;
  EXPECT_FALSE(conv->LoadDataBlock(0, 'R', data, 2, 0, 0));
  EXPECT_TRUE(conv->LoadDataBlock(0, '1', data, 2, 0, 0)) << "another family's block";
  EXPECT_TRUE(conv->LoadDataBlock(0, '~', data, 2, 0, 0)) << "a block no family reads";
  // The blocks 'R' and '1' each reached a family, the first of them being refused there; '~'
  // reached none and still counts as taken.
  ASSERT_EQ(Calls("LoadQSeriesBlock").size(), 2u);
  EXPECT_EQ(Calls("LoadQSeriesBlock")[0].length, 2u);
}

TEST_F(ConvRoutingTest, AFileOfOneFamilysKindHoldsThatFamilysBlocksOnly)
{
  BYTE data[4] = {};
  struct Case {
    BYTE kind;
    int scaleType;
    BYTE letter;
    bool taken;
  };
  // A 'P' file takes the PLU letters '8' and '0' but refuses the system's '1' and the unknown '~'.
  // The row with scale type 4 shows that the limit does not hold there, as '9' belongs to the
  // formats family and is taken. An 'S' file and the initial letter 0xFF take even '~'.
  for (const Case c : {Case{'P', 0, '8', true}, Case{'P', 0, '0', true}, Case{'P', 0, '1', false},
                       Case{'P', 0, '~', false}, Case{'P', 4, '9', true}, Case{'S', 0, '8', true},
                       Case{'S', 0, '~', true}, Case{0xFF, 0, '~', true}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " scale " << c.scaleType << " letter " << c.letter);
    g_calls.clear();
    auto conv = Make(kConv00400);
    conv->SetFileTypeLetter(c.kind);
    EXPECT_EQ(conv->LoadDataBlock(c.scaleType, c.letter, data, 2, 0, 0), c.taken);
    if (!c.taken) {
      EXPECT_TRUE(Calls().empty()) << "no family saw a block that does not belong";
    }
  }
}

TEST_F(ConvRoutingTest, FamiliesAreCreatedInOrderOwnedByTheConverterAndOnlyWhereTheGenerationHasThem)
{
  // Each row extends the one before: P5000 adds the totals family at the end and P7700 has the
  // keyboards after it.
  const struct {
    int position;
    std::vector<std::string> families;
  } cases[] = {
    {kConvP4100,
     {"CTestConvFormats", "CTestConvLogos", "CTestConvMachine", "CTestConvPLU", "CTestConvWizard", "CTestConvSystem"}},
    {kConvP5000,
     {"CTestConvFormats", "CTestConvLogos", "CTestConvMachine", "CTestConvPLU", "CTestConvWizard", "CTestConvSystem",
      "CTestConvTotals"}},
    {kConvP7700,
     {"CTestConvFormats", "CTestConvLogos", "CTestConvMachine", "CTestConvPLU", "CTestConvWizard", "CTestConvSystem",
      "CTestConvTotals", "CTestConvKeyboards"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    auto conv = Make(c.position);
    std::vector<std::string> names;
    for (CHostbase* family : conv->Families()) {
      names.push_back(family->GetRuntimeClass()->m_lpszClassName);
      EXPECT_EQ(family->GetOwner(), conv.get());
    }
    EXPECT_EQ(names, c.families);
    // The test families share this base, so the search matches the first in creation order.
    EXPECT_EQ(conv->FindFamilyObject(TZ_RUNTIME_CLASS(CTestConvFamily)), conv->Families().front())
      << "the first family of the class or derived from it";
    EXPECT_EQ(conv->FindFamilyObject(TZ_RUNTIME_CLASS(CTestConvSystem)), conv->GetFamily(FamilySlot::System));
    EXPECT_EQ(conv->FindFamilyObject(nullptr), nullptr);
  }
}

TEST_F(ConvRoutingTest, InitialiseAndTheSetUpCallsReachEveryFamily)
{
  // The next checks pin the values a converter has before Initialise: no error, and -1 for action
  // and flags as long as nothing has been chosen.
  auto conv = Make(kConvP7000);
  EXPECT_EQ(conv->GetError(), 0);
  EXPECT_EQ(conv->GetAction(), -1);
  EXPECT_EQ(conv->GetDataKindFlags(), -1);
  EXPECT_EQ(conv->GetByteOrder(), 'N');
  EXPECT_EQ(conv->GetFileTypeLetter(), 0xFF);

  conv->SetConnectedScaleVersion("V1.23");
  // The arguments are version index, specifics, action, scale type and data-kind flags. The
  // converter keeps them and passes index, specifics and action on to its families, where the loop
  // below reads them back.
  conv->Initialise(25, 0x10, 11, 2, 0x24);
  EXPECT_EQ(conv->GetAction(), 11);
  EXPECT_EQ(conv->GetDataKindFlags(), 0x24);
  EXPECT_EQ(conv->Limits().versionIndex, 25);
  EXPECT_EQ(conv->Limits().scaleType, 2);
  EXPECT_EQ(Calls("PostInitialise").size(), conv->Families().size());
  for (CHostbase* family : conv->Families()) {
    EXPECT_EQ(family->GetConnectedScaleVersionString(), "V1.23");
    EXPECT_EQ(family->GetVersionIndex(), 25);
    EXPECT_EQ(family->GetCVNSpecifics(), 0x10u);
    EXPECT_EQ(family->GetAction(), 11);
  }

  conv->SetHeaderParamsAll('P', 2, 25);
  // 'H' is the output byte order and the final 1 the downgrade setting.
  conv->SetOutputParamsAll('H', nullptr, 1);
  EXPECT_EQ(conv->GetFileTypeLetter(), 'P');
  for (CHostbase* family : conv->Families()) {
    EXPECT_EQ(family->GetFileType(), 'P');
    EXPECT_EQ(family->GetScaleType(), 2);
    EXPECT_EQ(family->GetOutputEndian(), 'H');
    EXPECT_EQ(family->GetDowngrade(), 1);
  }

  // A stop reaches every family: each one's next cancel check throws.
  conv->StopFileProcessingAll();
  for (CHostbase* family : conv->Families())
    EXPECT_ANY_THROW(family->QueryUserQuit());
}

TEST_F(ConvRoutingTest, SavesGoToTheFamilyOfTheLetterOrRefuse)
{
  // Collects the messages that would otherwise be shown to the user, so that refusals can be
  // counted and their text compared.
  tztest::RecordingPrompt prompt;
  // Fetched through the language lookup instead of being written out, so the comparison does not
  // depend on the wording.
  const std::string message = GetLangString(3, "notAValidDCUFile", 5516);
  constexpr int kKeep = 0x5A; // flags before the save
  // There are two kinds of refusal, both with result 0 and no error: 'A', 'B' and 'D' show a
  // message in generations that cannot save them, while 'C', 'E' and unknown letters fail
  // silently. From P7000 on, 'F', 'G', 'L' and 'P' also narrow the flags to a single bit, such as
  // 0x04 for 'F'; P6400 still leaves them alone.
  const struct {
    int position;
    BYTE letter;
    const char* family; // none: no family call
    const char* op;
    int result;
    bool message;
    int error;
    int flags;
  } cases[] = {
    {kConv00001, 'A', none, "", 0, true, 0, kKeep},
    {kConv00001, 'B', none, "", 0, true, 0, kKeep},
    {kConv00001, 'D', none, "", 0, true, 0, kKeep},
    {kConv00002, 'A', none, "", 0, true, 0, kKeep},
    {kConv00002, 'D', "CTestConvMachine", "Save", 1, false, 0, kKeep},
    {kConv00001, 'F', "CTestConvFormats", "Save", 1, false, 0, kKeep},
    {kConv00001, 'L', "CTestConvLogos", "Save", 1, false, 0, kKeep},
    {kConv00001, 'P', "CTestConvPLU", "Save", 1, false, 0, kKeep},
    {kConv00001, 'S', "CTestConvSystem", "Save", 1, false, 0, kKeep},
    {kConv00001, 'C', none, "", 0, false, 0, kKeep},
    {kConv00003, 'A', "CTestConvWizard", "Save", 1, false, 0, kKeep},
    {kConv00006, 'B', none, "", 0, true, 0, kKeep},
    {kConv00300, 'B', "CTestConvSystem", "SaveCarcass", 1, false, 0, kKeep},
    {kConv00350, 'C', none, "", 0, false, 0, kKeep},
    {kConv00400, 'C', "CTestConvSystem", "SaveNutri", 1, false, 0, kKeep},
    {kConv00400, 'E', none, "", 0, false, 0, kKeep},
    {kConvP4000, 'E', "CTestConvSystem", "SaveEmail", 1, false, 0, kKeep},
    {kConvP5200, 'G', "CTestConvKeyboards", "Save", 1, false, 0, kKeep},
    {kConvP6400, 'F', "CTestConvFormats", "Save", 1, false, 0, kKeep},
    {kConvP7000, 'F', "CTestConvFormats", "Save", 1, false, 0, 0x04},
    {kConvP7000, 'G', "CTestConvKeyboards", "Save", 1, false, 0, 0x80},
    {kConvP7000, 'L', "CTestConvLogos", "Save", 1, false, 0, 0x10},
    {kConvP7700, 'P', "CTestConvPLU", "Save", 1, false, 0, 0x02},
    {kConvP7700, 'S', "CTestConvSystem", "Save", 1, false, 0, kKeep},
    {kConvP7700, 'A', "CTestConvWizard", "Save", 1, false, 0, kKeep},
    {kConvP7700, 'D', "CTestConvMachine", "Save", 1, false, 0, kKeep},
    {kConvP7000, 'B', "CTestConvSystem", "SaveCarcass", 1, false, 0, kKeep},
    {kConvP7700, 'Z', none, "", 0, false, 0, kKeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " letter " << c.letter);
    g_calls.clear();
    auto conv = Make(c.position);
    conv->SetDataKindFlags(kKeep);
    // The prompt collects over the whole table, so each row compares with the count before its own
    // save.
    const std::size_t messagesBefore = prompt.Calls().size();
    EXPECT_EQ(conv->OpenFileToSaveTo("unused", c.letter, nullptr, 0), c.result);
    const auto calls = Calls();
    if (*c.family == '\0') {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].family, c.family);
      EXPECT_EQ(calls[0].op, c.op);
      EXPECT_EQ(calls[0].flags, c.flags) << "flags are set before the family's save";
    }
    const auto messages = prompt.Calls();
    ASSERT_EQ(messages.size(), messagesBefore + (c.message ? 1 : 0));
    if (c.message) {
      EXPECT_EQ(messages.back().text, message);
    }
    EXPECT_EQ(conv->GetError(), c.error);
    EXPECT_EQ(conv->GetDataKindFlags(), c.flags);
  }
}

// The converter must not turn the family's answer into a plain yes or no: 0 stays 0 and 7 stays 7.
TEST_F(ConvRoutingTest, TheFamilysSaveResultPassesThrough)
{
  g_results["CTestConvPLU/Save"] = 0;
  auto conv = Make(kConvP5000);
  EXPECT_EQ(conv->OpenFileToSaveTo("unused", 'P', nullptr, 1), 0);
  g_results["CTestConvPLU/Save"] = 7;
  EXPECT_EQ(conv->OpenFileToSaveTo("unused", 'P', nullptr, 1), 7);
}

TEST_F(ConvRoutingTest, AnXmlGenerationRefusesNutrientAndEmailDataItsLimitsMarkAbsent)
{
  // What may be saved depends on the version index and the action together. Index 24 saves
  // nutrient data with action 1 but refuses it with action 11, and index 27 with the same action
  // 11 saves it again.
  const struct {
    int index;
    int action;
    BYTE letter;
    bool refused;
  } cases[] = {
    {24, 1, 'C', false},  // Q output: nutrient data present
    {24, 11, 'C', true},  // LK output from P7000: none
    {27, 11, 'C', false}, // LK output from P7300: present again
    {24, 1, 'E', false},
    {24, 9, 'E', true},
    {32, 10, 'E', true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " action " << c.action << " letter " << c.letter);
    g_calls.clear();
    auto conv = CreateConverterAt(GetChainPositionOfIndex(c.index), AllTestFamilies());
    // Has to come before the save, because the limits consulted there follow from the index and
    // action given here.
    conv->Initialise(c.index, 0, c.action, 2, 255);
    const int result = conv->OpenFileToSaveTo("unused", c.letter, nullptr, 0);
    if (c.refused) {
      EXPECT_EQ(result, 0);
      // An error code sets this refusal apart from the letters a generation does not know, which
      // also return 0 but leave the error at 0.
      EXPECT_EQ(conv->GetError(), -7);
      EXPECT_TRUE(Calls().empty());
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(conv->GetError(), 0);
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].op, c.letter == 'C' ? "SaveNutri" : "SaveEmail");
    }
  }
}

TEST_F(ConvRoutingTest, ASaveForAFamilyTheGenerationLacksFailsWithAnError)
{
  // P4000 has no keyboard family; a converter built without its PLU class has no PLU object.
  auto p4000 = Make(kConvP4000);
  EXPECT_EQ(p4000->OpenFileToSaveTo("unused", 'G', nullptr, 0), 0);
  EXPECT_EQ(p4000->GetError(), -7);

  ConvFamilyClasses classes = AllTestFamilies();
  classes.plu = nullptr;
  auto conv = CreateConverterAt(kConvP5200, classes);
  // A leftover error from before, different from the expected -7, shows that the save replaces it
  // instead of keeping the first one.
  conv->SetError(-11);
  EXPECT_EQ(conv->OpenFileToSaveTo("unused", 'P', nullptr, 0), 0);
  EXPECT_EQ(conv->GetError(), -7);
  EXPECT_EQ(conv->OpenFileToSaveTo("unused", 'S', nullptr, 0), 1);
  EXPECT_EQ(conv->GetError(), 0) << "each save starts without an error";
  // Of the two saves only the system's reached a family.
  EXPECT_TRUE(Calls("Save").size() == 1u);
}

TEST_F(ConvRoutingTest, LoadsGoToTheFamilyOfTheLetterFromTheDatabaseGenerations)
{
  constexpr int kKeep = 0x5A;
  const struct {
    int position;
    BYTE letter;
    // The order counts: where a file feeds two families, the keyboards come after the system or
    // machine part.
    std::vector<std::string> calls; // "family/op" in order
    // From P7000 on, 'B', 'C' and 'E' go through the system family's ordinary load, and the flags
    // alone tell it which part is meant, for example 0x20 for 'C'. Earlier generations keep the
    // flags and call a load of its own for 'C' and 'E'. The 'S' row at P7700 opens the flags to
    // 255.
    int flags;
  } cases[] = {
    {kConv00400, 'S', {}, kKeep},
    {kConv00400, 'P', {}, kKeep},
    {kConvP4000, 'A', {"CTestConvWizard/Load"}, kKeep},
    {kConvP4000, 'B', {"CTestConvSystem/Load"}, kKeep},
    {kConvP4000, 'C', {"CTestConvSystem/LoadNutri"}, kKeep},
    {kConvP4100, 'E', {}, kKeep},
    {kConvP4100, 'G', {}, kKeep},
    {kConvP5000, 'E', {"CTestConvSystem/LoadEmail"}, kKeep},
    {kConvP5000, 'S', {"CTestConvSystem/Load"}, kKeep},
    {kConvP5000, 'D', {"CTestConvMachine/Load"}, kKeep},
    {kConvP5200, 'S', {"CTestConvSystem/Load", "CTestConvKeyboards/Load"}, kKeep},
    {kConvP6400, 'D', {"CTestConvMachine/Load", "CTestConvKeyboards/Load"}, kKeep},
    {kConvP6400, 'G', {"CTestConvKeyboards/Load"}, kKeep},
    {kConvP6400, 'F', {"CTestConvFormats/Load"}, kKeep},
    {kConvP7000, 'A', {"CTestConvWizard/Load"}, kKeep},
    {kConvP7000, 'D', {"CTestConvMachine/Load"}, kKeep},
    {kConvP7000, 'B', {"CTestConvSystem/Load"}, 0x08},
    {kConvP7000, 'C', {"CTestConvSystem/Load"}, 0x20},
    {kConvP7000, 'E', {"CTestConvSystem/Load"}, 0x40},
    {kConvP7200, 'F', {"CTestConvFormats/Load"}, 0x04},
    {kConvP7300, 'G', {"CTestConvKeyboards/Load"}, 0x80},
    {kConvP7400, 'L', {"CTestConvLogos/Load"}, 0x10},
    {kConvP7500, 'P', {"CTestConvPLU/Load"}, 0x02},
    {kConvP7700, 'S', {"CTestConvSystem/Load", "CTestConvKeyboards/Load"}, 255},
    {kConvP7700, 'Z', {}, kKeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " letter " << c.letter);
    g_calls.clear();
    auto conv = Make(c.position);
    conv->SetDataKindFlags(kKeep);
    // The result is 0 even in rows where no family is called, so only the recorded calls tell a
    // load from a letter that was passed over.
    EXPECT_EQ(conv->OpenFileToLoadFrom("unused", c.letter, nullptr, 1), 0);
    std::vector<std::string> calls;
    for (const FamilyCall& call : Calls()) {
      calls.push_back(call.family + "/" + call.op);
      // Checked for each call, so when two families load from one file both must see the same
      // flags.
      EXPECT_EQ(call.flags, c.flags);
    }
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(ConvRoutingTest, KeyboardsLoadOnlyAfterTheSystemOrMachinePartLoadedAndTheirResultIsReturned)
{
  // A load result of 0 means success. With 0 from the system and 6 from the keyboards the caller
  // gets 6; with 6 from the system the keyboards are not asked and the caller gets that 6.
  const struct {
    int position;
    BYTE letter;
    const char* first;
    int firstResult;
    int keyboardResult;
    bool keyboardsRun;
    int result;
  } cases[] = {
    {kConvP7000, 'S', "CTestConvSystem/Load", 0, 0, true, 0},
    {kConvP7000, 'S', "CTestConvSystem/Load", 0, 6, true, 6},
    {kConvP7000, 'S', "CTestConvSystem/Load", 6, 0, false, 6},
    {kConvP7000, 'S', "CTestConvSystem/Load", 10, 0, false, 10},
    {kConvP5200, 'S', "CTestConvSystem/Load", 10, 0, false, 10},
    {kConvP5300, 'D', "CTestConvMachine/Load", 6, 0, false, 6},
    {kConvP6000, 'D', "CTestConvMachine/Load", 0, 10, true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " letter " << c.letter << " first "
                                    << c.firstResult);
    g_calls.clear();
    // Without this the results planted for one row would still answer in the next, where another
    // family comes first.
    g_results.clear();
    g_results[c.first] = c.firstResult;
    g_results["CTestConvKeyboards/Load"] = c.keyboardResult;
    auto conv = Make(c.position);
    EXPECT_EQ(conv->OpenFileToLoadFrom("unused", c.letter, nullptr, 1), c.result);
    EXPECT_EQ(Calls().size(), c.keyboardsRun ? 2u : 1u);
  }
}

TEST_F(ConvRoutingTest, ALoadForAFamilyTheGenerationLacksReportsTheMissingFunction)
{
  ConvFamilyClasses classes = AllTestFamilies();
  classes.keyboards = nullptr;
  classes.wizard = nullptr;
  auto conv = CreateConverterAt(kConvP7000, classes);
  // A missing family is reported by its own code, since 0 would pass for a successful load.
  EXPECT_EQ(conv->OpenFileToLoadFrom("unused", 'A', nullptr, 1), kHostMissing);
  auto older = CreateConverterAt(kConvP6400, classes);
  EXPECT_EQ(older->OpenFileToLoadFrom("unused", 'D', nullptr, 1), kHostMissing)
    << "the machine part loaded, the keyboard part cannot";
  // A system file's family refuses keyboard data it has no family for, so
  // its load stands on its own.
  EXPECT_EQ(conv->OpenFileToLoadFrom("unused", 'S', nullptr, 1), 0);
}

TEST_F(ConvRoutingTest, ABlockPassFormNamesTheBlockRoutesOfItsFamilyAndDirection)
{
  const auto conv = Make(kConvP4000);
  // Gives the text of a single P4000 route for scale type 0. The checks look for it inside the
  // longer text that a converter returns for a whole family.
  const auto routeOf = [](BYTE letter, int convert) {
    return CHostbase::RowForm(FindBlockRoute(kConvP4000, 0, letter, convert));
  };
  // Asked in an order where a form kept for one family or direction would
  // answer for another.
  const std::string systemUp = conv->BlockRoutesForm('S', FamilySlot::System, true);
  // The last argument is the direction: true lists the routes for converting, false those without,
  // so the 'x' route with convert 1 may show up in the first text only.
  const std::string systemDown = conv->BlockRoutesForm('S', FamilySlot::System, false);
  const std::string logos = conv->BlockRoutesForm('L', FamilySlot::Logos, true);
  const std::string plu = conv->BlockRoutesForm('P', FamilySlot::PLU, true);
  // The security log reaches the system only from the generation before.
  EXPECT_NE(systemUp.find(routeOf('x', 1)), std::string::npos);
  EXPECT_EQ(systemDown.find(routeOf('x', 1)), std::string::npos);
  // Guards the check above, which an empty text would pass as well.
  EXPECT_NE(systemDown, "");
  EXPECT_NE(plu.find(routeOf('8', 1)), std::string::npos);
  EXPECT_EQ(logos.find(routeOf('8', 1)), std::string::npos);
  EXPECT_NE(logos.find(routeOf('Q', 1)), std::string::npos);
  EXPECT_EQ(plu.find(routeOf('Q', 1)), std::string::npos);
  // Another converter at the same place names the same routes; a letter
  // whose file another family saves names none.
  const auto other = Make(kConvP4000);
  EXPECT_EQ(other->BlockRoutesForm('S', FamilySlot::System, true), systemUp);
  EXPECT_EQ(other->BlockRoutesForm('S', FamilySlot::System, false), systemDown);
  // An 'S' file is saved by the system family, so asking for the logos family's routes in it gives
  // nothing.
  EXPECT_EQ(conv->BlockRoutesForm('S', FamilySlot::Logos, true), "");
  // The generation before has no security log.
  const std::string before = Make(kConv00400)->BlockRoutesForm('S', FamilySlot::System, true);
  EXPECT_NE(before, "");
  // Searches for the P4000 route in the text of the generation before it, after the previous line
  // has made sure that there is text to search.
  EXPECT_EQ(before.find(routeOf('x', 1)), std::string::npos);
}
