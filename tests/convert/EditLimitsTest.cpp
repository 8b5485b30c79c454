// The editor limits: the record's fields, the defaults, what later
// generations change, and the overrides for HN-series and LK-series output,
// as a converter of each generation holds them after Initialise.
#include "convert/framework/Conv.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/Generations.h"
#include "platform/pressmark/ResolutionFactors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using F = EditLimitField;

// The limits a converter of the index holds after Initialise with action.
EDIT_LIMITS LimitsOf(int index, int action)
{
  auto conv = CreateConverter(index);
  // A non-fatal check is used because gtest's ASSERT macros return without a value and so cannot
  // stand in a function that returns a record.
  EXPECT_NE(conv, nullptr);
  // The fourth argument is the scale type and stays 0 even for the HN and LK actions, so in these
  // tests the action alone picks the overrides.
  conv->Initialise(index, 0, action, 0, 255);
  return conv->Limits();
}

} // namespace

// Known fields are pinned by number, name and width, then the whole table is walked to compare
// neighbouring offsets. The first half catches a renamed or shifted entry, the second a large gap
// in the layout.
TEST(EditLimitsTest, TheRecordHasItsFieldsInOrderWithTheirWidths)
{
  const EditLimitFieldInfo* fields = GetEditLimitFields();
  const struct {
    int number; // from 1, as the table counts
    const char* name;
    EditLimitWidth width;
  } cases[] = {
    {1, "versionIndex", EditLimitWidth::s32},   {2, "scaleType", EditLimitWidth::s32},
    {3, "limit03", EditLimitWidth::u8},         {5, "maxBarcodeFormats", EditLimitWidth::u8},
    {28, "pluTextLength1", EditLimitWidth::u16}, {35, "pluTextLength8", EditLimitWidth::u16},
    {36, "maxLabelFormats", EditLimitWidth::u8}, {39, "maxDepartments", EditLimitWidth::u8},
    {71, "limit71", EditLimitWidth::u16},       {73, "maxCarcassRecords", EditLimitWidth::u16},
    {76, "limit76", EditLimitWidth::u16},       {90, "limit90", EditLimitWidth::u16},
    {93, "nutrientData", EditLimitWidth::u8},   {95, "limit95", EditLimitWidth::s32},
    {101, "maxTraceabilityRecords", EditLimitWidth::u16}, {109, "labelWidth", EditLimitWidth::u16},
    {110, "limit110", EditLimitWidth::u16},     {118, "limit118", EditLimitWidth::u8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(fields[c.number - 1].name, c.name);
    EXPECT_EQ(fields[c.number - 1].width, c.width);
  }
  // Indexed by the enum value of the width, so the order has to stay that of EditLimitWidth: s32
  // is 4 bytes, u8 is 1 and u16 is 2.
  const std::size_t sizes[] = {4, 1, 2};
  for (int i = 1; i < kEditLimitFieldCount; ++i) {
    SCOPED_TRACE(fields[i].name);
    EXPECT_GT(fields[i].offset, fields[i - 1].offset) << "in order";
    // The extra 4 leaves room for alignment padding. A u8 at offset 0 followed by an s32 at offset
    // 4 gives 4 < 1 + 4 and passes, while two s32 fields with a third left out between them are 8
    // apart, and 8 < 4 + 4 fails.
    EXPECT_LT(fields[i].offset - fields[i - 1].offset, sizes[static_cast<int>(fields[i - 1].width)] + 4)
      << "no field missing between";
  }
}

TEST(EditLimitsTest, AFieldIsReadAndWrittenInItsOwnWidth)
{
  // The braces zero the record, which the two neighbour checks at the end rely on: a value other
  // than 0 there could only come from a write that went past its own field.
  EDIT_LIMITS limits{};
  SetEditLimit(limits, F::limit95, -5);
  SetEditLimit(limits, F::maxTraceabilityRecords, 9998);
  SetEditLimit(limits, F::maxLogos, 0x1FF); // cut to the byte, as the record holds it
  EXPECT_EQ(limits.limit95, -5);
  EXPECT_EQ(GetEditLimit(limits, F::limit95), -5);
  EXPECT_EQ(limits.maxTraceabilityRecords, 9998);
  EXPECT_EQ(GetEditLimit(limits, F::maxTraceabilityRecords), 9998);
  EXPECT_EQ(limits.maxLogos, 0xFF);
  EXPECT_EQ(limits.pluTextLength8, 0) << "neighbours untouched";
  EXPECT_EQ(limits.logoLimit1, 0);
}

TEST(EditLimitsTest, TheLabelWidthComesFromThePrintEngine)
{
  ASSERT_NE(prResFactor2, 0);
  // The first factor is widened before the multiplication, so the product is formed in long; the
  // integer division then drops the fraction.
  const long expected = long(prResFactor1) * 6000 / prResFactor2;
  // labelWidth is a u16 field, so a larger value would be cut on storing and the comparisons below
  // would say nothing about the formula.
  ASSERT_LE(expected, 0xFFFF);
  EXPECT_EQ(LimitsOf(0, 1).labelWidth, expected);
  EXPECT_EQ(LimitsOf(32, 11).labelWidth, expected);
}

TEST(EditLimitsTest, EachGenerationHasItsLimitsForEachAction)
{
  // Many rows stand in pairs on the two sides of a change, which fixes where it starts as well as
  // its value: pluTextLength1 is 16 at index 19 and 2000 at 20. A change can also be taken back
  // later, as limit20 is 1 at index 3 and 0 at 5.
  const struct {
    int index;
    // Action 1 shows the limits without an override; 3, 4, 5 and 8 stand in the HN rows and 6, 9,
    // 10 and 11 in the LK rows.
    int action;
    F field;
    long expected;
  } cases[] = {
    // Defaults.
    {0, 1, F::maxLabelFormats, 103},
    {0, 1, F::limit03, 6},
    {0, 1, F::maxDepartments, 99},
    {0, 1, F::pluTextLength2, 1500},
    {0, 1, F::limit110, 448},
    {0, 1, F::limit95, 25},
    {0, 1, F::limit08, 0},
    // Later generations, base first.
    {3, 1, F::limit03, 13},
    {11, 1, F::maxBarcodeFormats, 9},
    {12, 1, F::maxBarcodeFormats, 15},
    {17, 1, F::maxBarcodeFormats, 32},
    {32, 1, F::maxBarcodeFormats, 32},
    {12, 1, F::barcodeTypeCount, 10},
    {13, 1, F::barcodeTypeCount, 12},
    {15, 1, F::barcodeTypeCount, 15},
    {3, 1, F::limit20, 1},
    {5, 1, F::limit20, 0},
    {13, 1, F::limit52, 199},
    {20, 1, F::limit52, 224},
    {21, 1, F::limit52, 226},
    {22, 1, F::limit52, 250},
    {19, 1, F::pluTextLength1, 16},
    {20, 1, F::pluTextLength1, 2000},
    {14, 1, F::pluTextCount, 4},
    {18, 1, F::pluTextCount, 6},
    {10, 1, F::limit71, 249},
    {17, 1, F::limit71, 9998},
    {23, 1, F::limit95, 25},
    {24, 1, F::limit95, 0},
    {25, 1, F::limit95, 0},
    {28, 1, F::mixAndMatch, 0},
    {29, 1, F::mixAndMatch, 1},
    {30, 1, F::limit81, 5},
    {31, 1, F::limit81, 7},
    {31, 1, F::limit118, 1},
    {16, 1, F::totals, 0},
    {17, 1, F::totals, 1},
    {18, 1, F::keyboards, 1},
    // HN-series output, from 00340 on.
    {11, 4, F::logos, 1},
    {12, 4, F::logos, 0},
    {12, 4, F::maxBarcodeFormats, 9},
    {17, 3, F::maxBarcodeFormats, 9},
    {17, 1, F::maxBarcodeFormats, 32},
    {13, 5, F::barcodeTypeCount, 12},
    {14, 5, F::barcodeTypeCount, 12},
    {15, 5, F::barcodeTypeCount, 5},
    {15, 8, F::maxOperators, 10},
    {16, 8, F::maxOperators, 21},
    {14, 4, F::pluTextLength5, 0},
    {14, 1, F::pluTextLength5, 2000},
    {15, 4, F::maxCarcassRecords, 10},
    {17, 5, F::emailAlerts, 0},
    {24, 4, F::maxLabelFormats, 15},
    // LK-series output, from P7000 on.
    {15, 9, F::maxLabelFormats, 103},
    {24, 11, F::maxLabelFormats, 15},
    {32, 9, F::maxDepartments, 9},
    {24, 6, F::maxLogos, 2},
    {26, 10, F::maxLogos, 6},
    {27, 11, F::barcodeTypeCount, 14},
    {28, 11, F::barcodeTypeCount, 15},
    {24, 11, F::pluTextCount, 2},
    {30, 11, F::pluTextCount, 6},
    {29, 11, F::pluTextLength4, 0},
    {30, 11, F::pluTextLength4, 1500},
    {24, 11, F::nutrientData, 0},
    {27, 11, F::nutrientData, 1},
    {31, 11, F::infoLabels, 0},
    {32, 11, F::infoLabels, 1},
    {29, 11, F::mixAndMatch, 0},
    {26, 11, F::packRunQuickChange, 0},
    {26, 1, F::packRunQuickChange, 1},
    {24, 11, F::maxAssignments, 10},
    {24, 11, F::limit95, 0},
    {24, 1, F::maxLabelFormats, 103},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " action " << c.action << " "
                                    << GetEditLimitField(c.field).name);
    EXPECT_EQ(GetEditLimit(LimitsOf(c.index, c.action), c.field), c.expected);
  }
}

TEST(EditLimitsTest, LKSeriesOutputHasFifteenLabelFormatsAndNineDepartmentsInEveryXmlGeneration)
{
  // The loop starts at 24 because older LK output does not have this override: the table above
  // expects 103 label formats at index 15 with action 9.
  for (int index = 24; index <= kLastGenerationIndex; ++index)
    for (int action : {6, 9, 10, 11}) {
      SCOPED_TRACE(testing::Message() << "index " << index << " action " << action);
      const EDIT_LIMITS limits = LimitsOf(index, action);
      EXPECT_EQ(limits.maxLabelFormats, 15);
      EXPECT_EQ(limits.maxDepartments, 9);
    }
}

TEST(EditLimitsTest, InitialiseSetsTheGenerationAndScaleType)
{
  auto conv = CreateConverter(20);
  // Index 20 and scale type 1 are both nonzero, so a record left at zeros would fail the two
  // checks.
  conv->Initialise(20, 0, 5, 1, 255);
  EXPECT_EQ(conv->Limits().versionIndex, 20);
  EXPECT_EQ(conv->Limits().scaleType, 1);
}

TEST(EditLimitsTest, AConverterHasEveryGenerationsChangesUpToItsOwnBaseFirst)
{
  // The limits kept per position are the tables applied one position after
  // the other, as each class of the chain would apply its own.
  for (int index = 0; index <= kLastGenerationIndex; ++index)
    for (int action : {1, 4, 11}) {
      SCOPED_TRACE(testing::Message() << "index " << index << " action " << action);
      const int position = GetChainPositionOfIndex(index);
      EDIT_LIMITS fromConverter = LimitsOf(index, action);
      EDIT_LIMITS fromTables;
      SetDefaultEditLimits(fromTables, EditSetup{});
      for (int p = kConv00001; p <= position; ++p)
        ApplyGenerationLimitChanges(fromTables, p);
      // The overrides come last because they replace what the earlier steps set. At index 24 with
      // action 11, maxLabelFormats is 103 from the defaults and becomes 15 here.
      ApplyOutputLimitOverrides(fromTables, position, action);
      // Both fields are set through Initialise, which the record built from the tables never goes
      // through, so they are made equal before the loop over all fields.
      fromConverter.versionIndex = fromTables.versionIndex = 0;
      fromConverter.scaleType = fromTables.scaleType = 0;
      for (int f = 0; f < kEditLimitFieldCount; ++f)
        EXPECT_EQ(GetEditLimit(fromConverter, F(f)), GetEditLimit(fromTables, F(f))) << GetEditLimitFields()[f].name;
    }
}
