// The wizard-data classes as the converters find them: one per generation by
// class name, the values they start with, and the record version each writes.
#include "tests/convert/WizardTestSupport.h"

namespace {

using namespace tztest;

using WizardFamilyTest = WizardFixture;

} // namespace

TEST_F(WizardFamilyTest, EveryGenerationFindsItsClassByName)
{
  // A range of generation indexes, both ends included, that share one class.
  struct Band {
    int first;
    int last;
    const char* name;
  };
  const Band bands[] = {
    {4, 4, "CWIZ_00003"},   {5, 5, "CWIZ_00004"},   {6, 6, "CWIZ_00005"},   {7, 7, "CWIZ_00006"},
    {8, 8, "CWIZ_00300"},   {9, 9, "CWIZ_00310"},   {10, 10, "CWIZ_00320"}, {11, 11, "CWIZ_00330"},
    {12, 12, "CWIZ_00340"}, {13, 13, "CWIZ_00350"}, {14, 14, "CWIZ_00400"}, {15, 15, "CWIZ_P4000"},
    {16, 19, "CWIZ_P4100"}, {20, 20, "CWIZ_P6000"}, {21, 23, "CWIZ_P6100"}, {24, 24, "CWIZ_P7000"},
    {25, 32, "CWIZ_P7100"},
  };
  for (int index = 0; index <= kIndexP7700; ++index) {
    SCOPED_TRACE(index);
    Converter(index);
    CHostbase* family = m_converter->GetWizardBaseClass();
    const char* expected = nullptr;
    // The bands do not overlap, so at most one matches. Indexes 0 to 3 match none and leave
    // expected null.
    for (const Band& band : bands)
      if (index >= band.first && index <= band.last)
        expected = band.name;
    if (expected == nullptr) {
      EXPECT_EQ(family, nullptr) << "no wizard data before 00003";
      continue;
    }
    ASSERT_NE(family, nullptr);
    EXPECT_STREQ(family->GetRuntimeClass()->m_lpszClassName, expected);
    EXPECT_TRUE(family->IsKindOf(CRuntimeClass::FromName("CWIZ_00003")));
    // Each class serves the first index of its band.
    const auto* wizard = dynamic_cast<CWIZ_00003*>(family);
    ASSERT_NE(wizard, nullptr);
    for (const Band& band : bands) {
      // Comparing the pointers is enough here, because expected was copied from the name of the
      // matching band.
      if (band.name == expected) {
        // Within a band the generation does not follow the converter's index: at index 18 the
        // class still answers 16.
        EXPECT_EQ(wizard->Generation(), band.first);
      }
    }
    EXPECT_TRUE(SameWizardValues(wizard->Values(), InitialWizardValues()));
  }
}

TEST_F(WizardFamilyTest, RecordVersionFollowsTheGenerationWritten)
{
  struct Case {
    int index;
    int cvn;
    int downgradeCvn;
  };
  // Downgrading by one changes the version only for P6000, whose predecessor P5300 still has the
  // 4000 record. P6100 steps down to P6000 and stays at 6000.
  for (const Case c : {Case{kIndexP4000, 4000, 4000}, Case{kIndexP4100, 4000, 4000}, Case{kIndexP6000, 6000, 4000},
                       Case{kIndexP6100, 6000, 6000}, Case{kIndexP7000, 6000, 6000}, Case{kIndexP7100, 6000, 6000}}) {
    SCOPED_TRACE(c.index);
    auto& wizard = Wizard<CWIZ_P4000>(c.index);
    EXPECT_EQ(wizard.GetWizardDataCVN(), c.cvn);
    wizard.SetDowngrade(1);
    EXPECT_EQ(wizard.GetWizardDataCVN(), c.downgradeCvn);
    // The ids are read while the downgrade is set, and they are the same for each generation
    // listed.
    EXPECT_EQ(wizard.GetSendID(), 253);
    EXPECT_EQ(wizard.GetRecvID(), 253);
  }
}
