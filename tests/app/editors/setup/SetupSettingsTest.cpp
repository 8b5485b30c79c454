// The set-up settings as the pages and the readers take them from the
// registry: each key's default when nothing is stored, a stored value read
// back, and stored values outside their range.
#include "app/editors/setup/DeptTemplate.h"
#include "app/editors/setup/DiaInternat.h"
#include "app/editors/setup/EditOptPage.h"
#include "app/editors/setup/LabelSetup.h"
#include "app/editors/setup/PLUTemplate.h"
#include "app/editors/setup/SetupControls.h"
#include "core/app/RegistryReaders.h"
#include "tests/app/editors/setup/SetupTestSupport.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>

namespace setupsettings {

// Checks how setup values are read from the registry, through page objects that are never shown
// and through the plain reader functions. The tests store integers, build a page or call a reader,
// and compare the result; some replace the generation's limits to see which template switches are
// on or offered. Nearly all the state is in the profile store, so the fixture clears it before and
// after each test. Values and limits have to be in place before a page is built.
class SetupSettingsTest : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
};

// A setting: where it lives, its default, a value inside its range and how
// the program reads it.
struct SettingCase {
  // Together with the key this says where the sample is written; read must look at the same place,
  // or the sample would not come back.
  const char* section;
  const char* key;
  int defaultValue;
  int sample;
  // Gives every setting as an int, so yes/no readers are turned into 1 or 0 in the table.
  std::function<int()> read;
};

// Wraps one page setting as a reader. A new page is built at every call, so one reader can be used
// both before and after the value is stored without returning what an older page had loaded.
template <class Page, class Setting>
std::function<int()> PageValue(Setting setting)
{
  return [setting] { return Page().Get(setting); };
}

} // namespace setupsettings

using setupsettings::SetupSettingsTest;

TEST_F(SetupSettingsTest, EverySettingReadsItsDefaultUntilAValueIsStored)
{
  using setupsettings::PageValue;
  // In every row the sample differs from the default; if they were equal, a reader that ignored
  // the registry would pass. Zero serves as a sample where the default is not zero, which shows
  // that a stored 0 is not taken for a missing value.
  const setupsettings::SettingCase cases[] = {
    {"Settings", "Scale Type", 0, 2, [] { return CEditOptPage().GetScaleType(); }},
    {"Settings", "File Mode", 0, 1, RegGetUpdateOverwriteOption},
    {"Settings", "Editor Charset", 0, 3, RegGetEditorDefaultLang},
    {"Label Settings", "Perimeter Boxes", 1, 0, [] { return RegGetPerimeterBoxes() ? 1 : 0; }},
    {"Label Settings", "Overlap Warning", 0, 1, PageValue<CLabelSetup>(CLabelSetup::kOverlapWarning)},
    {"Label Settings", "Default View", 0, 2, PageValue<CLabelSetup>(CLabelSetup::kDefaultView)},
    {"Label Settings", "Show Grid", 1, 0, [] { return RegGetShowGrid() ? 1 : 0; }},
    {"International", "Currency", 1, 58, PageValue<CDiaInternat>(CDiaInternat::kCurrency)},
    {"International", "ItemDP", 2, 3, PageValue<CDiaInternat>(CDiaInternat::kItemDP)},
    {"International", "ItemDigits", 2, 4, PageValue<CDiaInternat>(CDiaInternat::kItemDigits)},
    {"International", "TotalDP", 2, 0, PageValue<CDiaInternat>(CDiaInternat::kTotalDP)},
    {"International", "TotalDigits", 2, 4, PageValue<CDiaInternat>(CDiaInternat::kTotalDigits)},
    {"International", "Capacity", 7, 14, PageValue<CDiaInternat>(CDiaInternat::kCapacity)},
    {"International", "Punctuation", 0, 1, PageValue<CDiaInternat>(CDiaInternat::kPunctuation)},
    {"International", "Date Format", 0, 5, PageValue<CDiaInternat>(CDiaInternat::kDateFormat)},
    {"International", "Alpha Date", 0, 1, PageValue<CDiaInternat>(CDiaInternat::kAlphaDate)},
    {"International", "D.P. Date", 0, 1, PageValue<CDiaInternat>(CDiaInternat::kDPDate)},
    {"Department Templates", "Department 005", 5, 0, [] { return CDeptTemplate().GetDept(5); }},
    {"PLU Template", "Price", 1, 0, [] { return CPLUTemplate().GetSwitch("Price"); }},
    {"PLU Template", "Text4", 0, 1, [] { return CPLUTemplate().GetSwitch("Text4"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key);
    // Clearing for each row matters beyond the key itself: a scale type of 2 left from the first
    // row could change which section or limits the later pages use.
    tztest::ClearAllSettings();
    EXPECT_EQ(c.read(), c.defaultValue);
    WriteProfileInt(c.section, c.key, c.sample);
    EXPECT_EQ(c.read(), c.sample);
  }
}

TEST_F(SetupSettingsTest, StoredValuesOutsideTheirRangeReadAsThePagesSay)
{
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    int stored;
    std::function<int()> read;
    int expected;
  };
  // Values that can't be used fall back to the default and are not clamped to the nearest one:
  // charset 4 reads as 0, not 3. Department 42 reads as 42 only while it lies below the
  // generation's highest department.
  const Case cases[] = {
    // An unknown scale type shows the Q series.
    {"scale type 3", "Settings", "Scale Type", 3, [] { return CEditOptPage().GetScaleType(); }, 0},
    {"charset 4", "Settings", "Editor Charset", 4, RegGetEditorDefaultLang, 0},
    {"charset -2", "Settings", "Editor Charset", -2, RegGetEditorDefaultLang, 0},
    // A department stored as -1 counts as none stored.
    {"department -1", "Department Templates", "Department 042", -1, [] { return CDeptTemplate().GetDept(42); }, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tztest::ClearAllSettings();
    WriteProfileInt(c.section, c.key, c.stored);
    EXPECT_EQ(c.read(), c.expected);
  }
  // Without "Editor Charset" the older key stands in.
  tztest::ClearAllSettings();
  // The older key is the only one stored here, so the 3 can't come from "Editor Charset".
  WriteProfileInt("Settings", "Default Editor Language", 3);
  EXPECT_EQ(RegGetEditorDefaultLang(), 3);
}

// Capacity 0 gives no decimals, 1 and 2 give two, and the other values tried give three. Each
// round overwrites the same key, so no clearing is needed between them.
TEST_F(SetupSettingsTest, TheCapacityGivesTheWeightDecimals)
{
  const struct {
    int capacity;
    int decimals;
  } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {7, 3}, {14, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    WriteProfileInt("International", "Capacity", c.capacity);
    EXPECT_EQ(CDiaInternat().GetWeightDecimals(), c.decimals);
  }
}

// A department's default is its own number while it is below the limit and 0 from the limit on.
// With a limit of 100, for example, 99 would read as 99 and 100 as 0.
TEST_F(SetupSettingsTest, DepartmentsDefaultToThemselvesBelowTheGenerationsHighest)
{
  const int most = setup::GenerationLimits().maxDepartments;
  ASSERT_GT(most, 0);
  const CDeptTemplate page;
  EXPECT_EQ(page.GetMaxDepartment(), most);
  for (int n = 0; n < CDeptTemplate::kDepartments; ++n)
    EXPECT_EQ(page.GetDept(n), n < most ? n : 0) << n;
}

TEST_F(SetupSettingsTest, ASwitchTheGenerationLacksIsOffAndItsStoredValueLeftAlone)
{
  EDIT_LIMITS limits = setup::GenerationLimits();
  // The generation in use must offer the switch to begin with, otherwise the stored 1 could not
  // turn it on and the comparison below would show nothing.
  ASSERT_NE(limits.limit116, 0);
  WriteProfileInt("PLU Template", "Carcass", 0);
  EXPECT_EQ(CPLUTemplate().GetSwitch("Carcass"), 0);
  WriteProfileInt("PLU Template", "Carcass", 1);
  EXPECT_EQ(CPLUTemplate().GetSwitch("Carcass"), 1);

  limits.limit116 = 0;
  // Put in place before the reader is built and kept until the test ends, so the page sees limits
  // without the switch.
  const tztest::LimitsOverride withoutCarcass(limits);
  {
    const CPLUTemplate reader;
    EXPECT_EQ(reader.GetSwitch("Carcass"), 0);
    const auto& row = CPLUTemplate::Switches()[static_cast<std::size_t>(CPLUTemplate::IndexOf("Carcass"))];
    EXPECT_FALSE(row.offered(limits));
  }
  // Read after the reader is gone, so a write made during its destruction would show here too. The
  // stored 1 stays for a generation that offers the switch.
  EXPECT_EQ(GetProfileInt("PLU Template", "Carcass", -1), 1);
}

// Nothing is stored, so only the limits decide. One tax reference turns on "Tax Ref" but not "Tax
// Ref 2", and two dates turn on both date switches. The texts do not follow their count directly:
// with 4, "Text3" is on and "Text4" is off.
TEST_F(SetupSettingsTest, TemplateDefaultsFollowTheGenerationsCounts)
{
  // Counted switches are on by default up to the generation's count.
  EDIT_LIMITS limits = setup::GenerationLimits();
  limits.pluLimit1 = 1;  // tax references
  limits.pluLimit2 = 2;  // dates
  limits.pluTextCount = 4;
  limits.limit81 = 5;    // price types: no litres
  limits.infoLabels = 1;
  const CPLUTemplate::Values values = CPLUTemplate::ReadSwitches(limits, 0);
  const struct {
    const char* key;
    bool on;
  } cases[] = {{"Tax Ref", true}, {"Tax Ref 2", false}, {"Date 1", true}, {"Date 2", true},
               {"Text3", true},   {"Text4", false},     {"Text5", false}, {"Quantity", false},
               {"Info Labels", false}};
  for (const auto& c : cases)
    EXPECT_EQ(CPLUTemplate::SwitchOn(values, c.key), c.on) << c.key;
}

TEST_F(SetupSettingsTest, ATemplateOnlyReadWritesNothing)
{
  { const CPLUTemplate reader; }
  // The reader has been built and destroyed by now; -1 for every key shows that neither step
  // stored the defaults it worked out.
  for (const auto& row : CPLUTemplate::Switches())
    EXPECT_EQ(GetProfileInt("PLU Template", row.key, -1), -1) << row.key;
}

// The two sections hold opposite values, so reading the wrong one would give 1 instead of 0. The
// scale type is stored before the page is built, as it selects the section.
TEST_F(SetupSettingsTest, TheHNSeriesKeepsItsOwnTemplate)
{
  WriteProfileInt("Settings", "Scale Type", 1);
  WriteProfileInt("HN PLU Template", "Barcode", 0);
  WriteProfileInt("PLU Template", "Barcode", 1);
  const CPLUTemplate page;
  EXPECT_EQ(page.GetSection(), "HN PLU Template");
  EXPECT_EQ(page.GetSwitch("Barcode"), 0);
}
