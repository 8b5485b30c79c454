// The nutrient definitions grid's rules, on the grid's model alone: every
// field of a definition goes into its cell and back, the generation without
// thresholds greys and locks their columns and offers no "IU", the cells
// that follow others (RDA by decimal places, "specified in" by unit), and a
// store takes only the rows edited since they were shown.
#include "app/editors/system/NutriDefGrid.h"
#include "controls/grid/GridModel.h"
#include "convert/framework/EditLimits.h"
#include "core/text/FixedText.h"
#include "tests/app/editors/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using systemtest::Shown;

using namespace nutridef;

EDIT_LIMITS LimitsWithThresholds(bool thresholds)
{
  EDIT_LIMITS limits{};
  limits.nutrientData = 1;
  limits.limit91 = thresholds ? 1 : 0;
  return limits;
}

sysdata::EDITOR_NUTRIENT Definition(const char* name, BYTE unit, BYTE places, DWORD rda, BYTE relative,
                                    DWORD medium, DWORD high, std::vector<std::string> messages)
{
  sysdata::EDITOR_NUTRIENT nutrient;
  CopyFixedText(nutrient.fixed.name, name);
  nutrient.fixed.unitsCode = unit;
  nutrient.fixed.decimalPlaces = places;
  nutrient.fixed.rda = rda;
  nutrient.fixed.relativeValue = relative;
  nutrient.fixed.mediumThreshold = medium;
  nutrient.fixed.highThreshold = high;
  for (std::size_t i = 0; i < messages.size() && i < 3; ++i)
    nutrient.guideMessages[i] = messages[i];
  return nutrient;
}

bool SameDefinition(const sysdata::EDITOR_NUTRIENT& a, const sysdata::EDITOR_NUTRIENT& b)
{
  return std::string(a.fixed.name) == b.fixed.name && a.fixed.unitsCode == b.fixed.unitsCode &&
         a.fixed.decimalPlaces == b.fixed.decimalPlaces && a.fixed.rda == b.fixed.rda &&
         a.fixed.relativeValue == b.fixed.relativeValue && a.fixed.mediumThreshold == b.fixed.mediumThreshold &&
         a.fixed.highThreshold == b.fixed.highThreshold && a.guideMessages[0] == b.guideMessages[0] &&
         a.guideMessages[1] == b.guideMessages[1] && a.guideMessages[2] == b.guideMessages[2];
}

class NutriDefGridTest : public ::testing::Test {
protected:
  NutriDefGridTest() : grid(kRows, kColumns, 1, 1) {}
  CGridModel grid;
};

TEST_F(NutriDefGridTest, EveryFieldGoesIntoItsCellAndBackUnchanged)
{
  std::vector<sysdata::EDITOR_NUTRIENT> nutrients(kRows);
  nutrients[1] = Definition("Energy", 3, 0, 8400, 0, 0, 0, {});
  nutrients[2] = Definition("Vitamin A", 5, 1, 50000, 1, 120, 480, {"Low in A", "Some A", "Rich in A"});
  nutrients[3] = Definition("Sodium", 1, 4, 999999, 0, 9999, 1, {"", "x", ""});
  // The last row and the longest texts.
  nutrients[50] = Definition("12345678901234567890", 2, 2, 1, 1, 1, 2,
                             {std::string(32, 'a'), std::string(32, 'b'), std::string(32, 'c')});
  ShownRows shown = LoadGrid(grid, nutrients, LimitsWithThresholds(true), 0);
  EXPECT_EQ(grid.GetItemText(2, kNumberColumn), "  2.");
  EXPECT_EQ(Shown(grid, 2, kRdaColumn), "5000.0");
  EXPECT_EQ(grid.GetItemText(2, kUnitColumn), "IU");
  EXPECT_EQ(grid.GetItemText(2, kSpecifiedColumn), "%RDA");
  EXPECT_EQ(grid.GetItemText(3, kSpecifiedColumn), "mg");
  EXPECT_EQ(grid.GetItemText(50, kUnitColumn), "\xB5g");
  EXPECT_FALSE(grid.GetModified());

  for (int row = 1; row < kRows; ++row) {
    const std::size_t index = static_cast<std::size_t>(row);
    EXPECT_TRUE(SameDefinition(ReadRow(grid, row), nutrients[index])) << "row " << row;
    EXPECT_TRUE(SameDefinition(shown[index], nutrients[index])) << "row " << row;
  }
}

TEST_F(NutriDefGridTest, ThresholdColumnsAndIUFollowTheGeneration)
{
  struct Case {
    bool thresholds;
    std::size_t units;
    bool greyAndLocked;
  };
  const Case cases[] = {{true, 6, false}, {false, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thresholds ? "thresholds" : "no thresholds");
    CGridModel model(kRows, kColumns, 1, 1);
    std::vector<sysdata::EDITOR_NUTRIENT> nutrients(kRows);
    LoadGrid(model, nutrients, LimitsWithThresholds(c.thresholds), 0);
    EXPECT_EQ(model.GetCell(7, kUnitColumn)->comboStrings.size(), c.units);
    for (int column = kSpecifiedColumn; column <= kHighMessageColumn; ++column) {
      EXPECT_EQ(model.GetCell(7, column)->bGray, c.greyAndLocked) << column;
      EXPECT_EQ(model.GetColumnType(column) == static_cast<int>(GVET_NOEDIT), c.greyAndLocked) << column;
    }
    // The leading columns are edited in every generation, the spare one never.
    for (int column = kDescriptionColumn; column <= kPlacesColumn; ++column) {
      EXPECT_FALSE(model.GetCell(7, column)->bGray) << column;
      EXPECT_NE(model.GetColumnType(column), static_cast<int>(GVET_NOEDIT)) << column;
    }
    EXPECT_TRUE(model.GetCell(7, kSpareColumn)->bGray);
    EXPECT_EQ(model.GetColumnType(kSpareColumn), static_cast<int>(GVET_NOEDIT));
  }
}

TEST_F(NutriDefGridTest, AUnitThisGenerationLacksShowsAsTheFirst)
{
  std::vector<sysdata::EDITOR_NUTRIENT> nutrients(kRows);
  nutrients[4] = Definition("Vitamin D", 5, 0, 400, 0, 0, 0, {});
  LoadGrid(grid, nutrients, LimitsWithThresholds(false), 0);
  EXPECT_EQ(grid.GetItemText(4, kUnitColumn), "g");
}

TEST_F(NutriDefGridTest, NewDecimalPlacesKeepTheRdaIntegerAndSpecifiedInFollowsTheUnit)
{
  std::vector<sysdata::EDITOR_NUTRIENT> nutrients(kRows);
  nutrients[5] = Definition("Fat", 0, 1, 705, 1, 0, 0, {});
  ShownRows shown = LoadGrid(grid, nutrients, LimitsWithThresholds(true), 0);
  ASSERT_EQ(Shown(grid, 5, kRdaColumn), "70.5");

  // As the in-place list leaves its choice: the cell's text.
  grid.SetItemText(5, kPlacesColumn, "3");
  ApplyDecimalPlaces(grid, 5);
  EXPECT_EQ(Shown(grid, 5, kRdaColumn), "0.705");
  EXPECT_EQ(grid.GetItemInt(5, kRdaColumn), 705);

  grid.SetItemText(5, kUnitColumn, "kcal");
  SetSpecifiedInList(grid, 5);
  EXPECT_EQ(grid.GetCell(5, kSpecifiedColumn)->comboStrings, (std::vector<std::string>{"kcal", "%RDA"}));
  EXPECT_EQ(grid.GetItemText(5, kSpecifiedColumn), "%RDA");

  std::vector<sysdata::EDITOR_NUTRIENT> stored;
  StoreGrid(grid, shown, stored);
  ASSERT_EQ(stored.size(), 6u) << "the array grows to the edited row";
  EXPECT_EQ(stored[5].fixed.decimalPlaces, 3);
  EXPECT_EQ(stored[5].fixed.rda, 705u);
  EXPECT_EQ(stored[5].fixed.unitsCode, 4);
  EXPECT_EQ(stored[5].fixed.relativeValue, 1);
}

TEST_F(NutriDefGridTest, FewerDefinitionsThanRowsShowBlankRowsAndOnlyAnEditedRowGrowsTheArray)
{
  std::vector<sysdata::EDITOR_NUTRIENT> nutrients(3);
  CopyFixedText(nutrients[0].fixed.name, "Dummy");
  nutrients[2] = Definition("Protein", 0, 0, 50, 0, 0, 0, {});
  ShownRows shown = LoadGrid(grid, nutrients, LimitsWithThresholds(true), 0);
  EXPECT_EQ(grid.GetItemText(30, kDescriptionColumn), "");
  std::vector<sysdata::EDITOR_NUTRIENT> stored = nutrients;
  StoreGrid(grid, shown, stored);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_STREQ(stored[0].fixed.name, "Dummy") << "definition 0 has no row";
  EXPECT_STREQ(stored[2].fixed.name, "Protein");

  grid.SetItemText(30, kDescriptionColumn, "Iodine");
  StoreGrid(grid, shown, stored);
  ASSERT_EQ(stored.size(), 31u);
  EXPECT_STREQ(stored[30].fixed.name, "Iodine");
  EXPECT_STREQ(stored[20].fixed.name, "");
}

// A row as it was shown leaves its definition as it stands, values the
// grid cannot show included; an edit takes the whole row as shown.
TEST_F(NutriDefGridTest, ARowNotEditedKeepsWhatItsCellsCannotShow)
{
  std::vector<sysdata::EDITOR_NUTRIENT> nutrients(4);
  nutrients[1] = Definition("Energy", 5, 7, 2000000, 3, 20000, 70000, {std::string(40, 'm')});
  nutrients[2] = Definition("Fat", 0, 1, 705, 0, 0, 0, {});
  ShownRows shown = LoadGrid(grid, nutrients, LimitsWithThresholds(false), 0);
  std::vector<sysdata::EDITOR_NUTRIENT> stored = nutrients;
  StoreGrid(grid, shown, stored);
  EXPECT_TRUE(SameDefinition(stored[1], nutrients[1]));

  grid.SetItemText(2, kDescriptionColumn, "Total fat");
  grid.SetItemText(1, kDescriptionColumn, "Energy (kJ)");
  StoreGrid(grid, shown, stored);
  EXPECT_STREQ(stored[2].fixed.name, "Total fat");
  EXPECT_EQ(stored[2].fixed.rda, 705u);
  EXPECT_STREQ(stored[1].fixed.name, "Energy (kJ)");
  EXPECT_EQ(stored[1].fixed.rda, static_cast<DWORD>(kRdaMax)) << "an edited row is what it shows";
}

} // namespace
