// The generation table: the converter class and the family classes of every
// version index, the converter chain, and the families found by name.
#include "convert/framework/Conv.h"
#include "convert/framework/Generations.h"
#include "convert/framework/Hostbase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the generation table against names written out by hand, then against the classes that are
// actually registered. An index leads to a row of class names, a name to a runtime class, and the
// converter built for the index must have that class and its place on the chain. Family classes
// may or may not be loaded, so the later tests ask CRuntimeClass::FromName first and expect a
// family only where its class is found. A kind that a generation lacks is a null name, which is
// turned into "-" here because a std::string cannot be built from null.
std::string Text(const char* name) { return name != nullptr ? name : "-"; }

} // namespace

// The rows are samples, many of them taken where a kind first appears or a class changes. Columns
// move independently: 24 and 25 share the converter CConv_P7000 but differ in their formats, and
// CWIZ_P4100 serves 16, 17 and 18 alike.
TEST(GenerationsTest, EveryIndexNamesItsConverterAndFamilies)
{
  const struct {
    int index;
    const char* converter;
    const char* formats;
    const char* machine;
    const char* plu;
    const char* wizard;
    const char* system;
    const char* totals;
    const char* keyboards;
  } cases[] = {
    {0, "CConv_00001", "CFMT_00001", "-", "CPLU_00001", "-", "CSIS_00002", "-", "-"},
    {2, "CConv_00001", "CFMT_00001", "-", "CPLU_00001", "-", "CSIS_00002", "-", "-"},
    {3, "CConv_00002", "CFMT_00002", "CMAC_00002", "CPLU_00002", "-", "CSIS_00002", "-", "-"},
    {4, "CConv_00003", "CFMT_00003", "CMAC_00003", "CPLU_00003", "CWIZ_00003", "CSIS_00003", "-", "-"},
    {14, "CConv_00400", "CFMT_00400", "CMAC_00400", "CPLU_00400", "CWIZ_00400", "CSIS_00400", "-", "-"},
    {16, "CConv_P4100", "CFMT_P4100", "CMAC_P4100", "CPLU_P4100", "CWIZ_P4100", "CSIS_P4100", "-", "-"},
    {17, "CConv_P5000", "CFMT_P5000", "CMAC_P5000", "CPLU_P5000", "CWIZ_P4100", "CSIS_P5000", "CTOT_P5000", "-"},
    {18, "CConv_P5200", "CFMT_P5200", "CMAC_P5200", "CPLU_P5200", "CWIZ_P4100", "CSIS_P5200", "CTOT_P5200",
     "CKEY_P5200"},
    {23, "CConv_P6400", "CFMT_P5200", "CMAC_P6100", "CPLU_P6000", "CWIZ_P6100", "CSIS_P6400", "CTOT_P5200",
     "CKEY_P6400"},
    {24, "CConv_P7000", "CFMT_P7000", "CMAC_P7000", "CPLU_P7000", "CWIZ_P7000", "CSIS_P7000", "CTOT_P5200",
     "CKEY_P7000"},
    {25, "CConv_P7000", "CFMT_P7100", "CMAC_P7100", "CPLU_P7100", "CWIZ_P7100", "CSIS_P7100", "CTOT_P5200",
     "CKEY_P7100"},
    {31, "CConv_P7600", "CFMT_P7100", "CMAC_P7300", "CPLU_P7600", "CWIZ_P7100", "CSIS_P7501", "CTOT_P7200",
     "CKEY_P7300"},
    {32, "CConv_P7700", "CFMT_P7100", "CMAC_P7300", "CPLU_P7700", "CWIZ_P7100", "CSIS_P7700", "CTOT_P7200",
     "CKEY_P7300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const GenerationRow& row = GetGenerationRow(c.index);
    EXPECT_EQ(Text(row.converter), c.converter);
    EXPECT_EQ(Text(row.formats), c.formats);
    EXPECT_EQ(Text(row.machine), c.machine);
    EXPECT_EQ(Text(row.plu), c.plu);
    EXPECT_EQ(Text(row.wizard), c.wizard);
    EXPECT_EQ(Text(row.system), c.system);
    EXPECT_EQ(Text(row.totals), c.totals);
    EXPECT_EQ(Text(row.keyboards), c.keyboards);
  }
  // An index just outside either end still yields a row that can be read, with a null converter
  // name.
  EXPECT_EQ(GetGenerationRow(-1).converter, nullptr);
  EXPECT_EQ(GetGenerationRow(33).converter, nullptr);
}

// Walks every index, including those the table above does not sample. The chain is one line of
// inheritance, so a converter at position 3 must be a kind of the classes at 0 to 3, its own
// included, and of none from 4 on.
TEST(GenerationsTest, EveryIndexBuildsItsConverterOnTheChain)
{
  for (int index = kFirstGenerationIndex; index <= kLastGenerationIndex; ++index) {
    SCOPED_TRACE(index);
    const GenerationRow& row = GetGenerationRow(index);
    auto conv = CreateConverter(index);
    ASSERT_NE(conv, nullptr);
    EXPECT_STREQ(conv->GetRuntimeClass()->m_lpszClassName, row.converter);
    // Position and index are different numbers: 24 and 25 name the same converter class and so
    // share a place on the chain.
    const int position = GetChainPositionOfIndex(index);
    EXPECT_EQ(conv->GetChainPosition(), position);
    EXPECT_STREQ(GetChainClassName(position), row.converter);
    // Derived from every class before it on the chain and from none after it.
    for (int other = 0; other < kConvChainLength; ++other) {
      const CRuntimeClass* cls = CRuntimeClass::FromName(GetChainClassName(other));
      ASSERT_NE(cls, nullptr) << GetChainClassName(other);
      EXPECT_EQ(conv->IsKindOf(cls), other <= position) << GetChainClassName(other);
    }
    // Only the families whose classes are loaded exist.
    std::size_t loaded = 0;
    // Counts the names that are both present and registered, so the expected number adapts to the
    // libraries linked in. The null test comes first, which keeps a missing name from reaching
    // FromName.
    for (const char* name : {row.formats, row.logos, row.machine, row.plu, row.wizard, row.system, row.totals,
                             row.keyboards})
      if (name != nullptr && CRuntimeClass::FromName(name) != nullptr)
        ++loaded;
    EXPECT_EQ(conv->Families().size(), loaded);
  }
  EXPECT_EQ(CreateConverter(-1), nullptr);
  EXPECT_EQ(CreateConverter(33), nullptr);
  // The chain length is one past the last position, the first value that must be refused.
  EXPECT_EQ(CreateConverterAt(kConvChainLength, {}), nullptr);
  EXPECT_EQ(GetChainPositionOfIndex(33), -1);
  EXPECT_STREQ(GetChainGenerationCode(kConvP7501), "P7501");
}

// Indexes 3, 16 and 17 are the last ones before wizard, totals and keyboards appear at 4, 17 and
// 18, so a table shifted by one row would show here.
TEST(GenerationsTest, AFamilyTheGenerationLacksIsNull)
{
  // Whatever family libraries are loaded, these generations have none of the kind.
  EXPECT_EQ(CreateConverter(0)->GetMachineBaseClass(), nullptr);
  EXPECT_EQ(CreateConverter(3)->GetWizardBaseClass(), nullptr);
  EXPECT_EQ(CreateConverter(16)->GetTotalsBaseClass(), nullptr);
  EXPECT_EQ(CreateConverter(17)->GetKeyboardBaseClass(), nullptr);
  // A family that is loaded is found through its base class's name.
  auto conv = CreateConverter(kLastGenerationIndex);
  const GenerationRow& row = GetGenerationRow(kLastGenerationIndex);
  // Each base is the first class of its kind, and the kinds start at different generations: plu at
  // CPLU_00001, keyboards only at CKEY_P5200.
  const struct {
    const char* base;
    const char* own;
    CHostbase* found;
  } families[] = {
    {"CPLU_00001", row.plu, conv->GetPLUBaseClass()},
    {"CFMT_00001", row.formats, conv->GetFormatBaseClass()},
    {"CKEY_P5200", row.keyboards, conv->GetKeyboardBaseClass()},
    {"CLGO_00001", row.logos, conv->GetLogoBaseClass()},
    {"CMAC_00002", row.machine, conv->GetMachineBaseClass()},
    {"CSIS_00002", row.system, conv->GetSystemBaseClass()},
    {"CTOT_P5000", row.totals, conv->GetTotalsBaseClass()},
    {"CWIZ_00003", row.wizard, conv->GetWizardBaseClass()},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(f.base);
    // Found when the generation's own class is loaded (its base may be
    // loaded without it while a family is built generation by generation).
    const CRuntimeClass* base = CRuntimeClass::FromName(f.base);
    // Null is expected when the base is not loaded, the row names no class, or that class is not
    // loaded. A loaded base alone is not enough: the converter must not fall back to an older
    // class of the kind.
    if (base == nullptr || f.own == nullptr || CRuntimeClass::FromName(f.own) == nullptr) {
      EXPECT_EQ(f.found, nullptr);
    } else {
      // Stops before the next line would call through a null pointer.
      ASSERT_NE(f.found, nullptr);
      EXPECT_TRUE(f.found->IsKindOf(base));
    }
  }
}
