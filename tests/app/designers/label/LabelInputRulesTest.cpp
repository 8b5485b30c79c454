// The label form's rules as tables: the limits read from each generation,
// the reference class of a field, the kinds a class offers and the
// parameter a kind gives.
#include "app/designers/label/LabelInputRules.h"
#include "convert/framework/GenerationIndexes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace labelinputrulestest {

using namespace labelform;

TEST(LabelInputRules, TheLimitsAreReadFromTheGeneration)
{
  struct Case {
    int generation;
    int FormLimits::*member;
    int expected;
  };
  const Case cases[] = {
    {gen::k00001, &FormLimits::maxBarcodeFormat, 9},   {gen::k00001, &FormLimits::barcodeRefClass, 5},
    {gen::k00001, &FormLimits::logoRefClass, 1},       {gen::k00001, &FormLimits::maxFieldUsage, 27},
    {gen::k00001, &FormLimits::text1Length, 1500},     {gen::k00001, &FormLimits::text2Length, 0},
    {gen::k00001, &FormLimits::maxLabelFormat, 103},   {gen::k00001, &FormLimits::maxSalesText, 99},
    {gen::k00001, &FormLimits::salesMessageCount, 2},  {gen::k00001, &FormLimits::logoRefKinds, 5},
    {gen::k00001, &FormLimits::backCalcOptions, 1},    {gen::k00001, &FormLimits::weightItemOptions, 1},
    {gen::k00001, &FormLimits::maxNutrient, 0},        {gen::k00340, &FormLimits::maxBarcodeFormat, 15},
    {gen::k00340, &FormLimits::barcodeRefClass, 2},    {gen::k00340, &FormLimits::logoRefClass, 3},
    {gen::k00400, &FormLimits::maxNutrient, 50},       {gen::k00400, &FormLimits::text2Length, 2000},
    {gen::kP5200, &FormLimits::maxBarcodeFormat, 32},  {gen::kP5200, &FormLimits::logoRefKinds, 6},
    {gen::kP5200, &FormLimits::backCalcOptions, 9},    {gen::kP5200, &FormLimits::weightItemOptions, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("generation " + std::to_string(c.generation) + " expected " + std::to_string(c.expected));
    EXPECT_EQ(ReadFormLimits(c.generation, 0).*(c.member), c.expected);
  }
  EXPECT_FALSE(ReadFormLimits(gen::k00350, 0).flexibleNutrition);
  EXPECT_TRUE(ReadFormLimits(gen::k00400, 0).flexibleNutrition);
}

TEST(LabelInputRules, AFieldsReferenceClassFollowsItsUsage)
{
  FormLimits limits;
  limits.barcodeRefClass = 2;
  limits.logoRefClass = 3;
  FormLimits flexible = limits;
  flexible.flexibleNutrition = true;
  struct Case {
    int usage;
    int parameter;
    const FormLimits* limits;
    int expected;
  };
  const Case cases[] = {
    {10, 0, &limits, 2},   {21, 253, &limits, 6},  {21, 252, &limits, 7}, {21, 4, &limits, 3},
    {21, 253, &flexible, 10}, {7, 0, &limits, 8},  {22, 0, &limits, 8},   {29, 0, &limits, 8},
    {8, 0, &limits, 9},    {1, 0, &limits, 1},     {11, 3, &limits, 1},   {73, 1, &flexible, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("usage " + std::to_string(c.usage) + " parameter " + std::to_string(c.parameter));
    EXPECT_EQ(ReferenceClass(c.usage, c.parameter, *c.limits), c.expected);
  }
}

TEST(LabelInputRules, AClassOffersItsKindsAsTheGenerationCountsThem)
{
  FormLimits limits;
  limits.backCalcOptions = 3;
  limits.weightItemOptions = 2;
  limits.logoRefKinds = 5;
  struct Case {
    int referenceClass;
    std::vector<int> kinds;
    bool atOnce;
  };
  const Case cases[] = {
    {1, {500}, true},
    {2, {501, 500}, false},
    {3, {500, 255, 254}, false},
    {4, {254}, true},
    {5, {501}, true},
    {6, {253}, false},
    {7, {252}, false},
    {8, {0, 1, 2}, false},
    {9, {0, 1}, false},
    {10, {500, 255, 254, 253, 252}, false},
    {11, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("class " + std::to_string(c.referenceClass));
    std::vector<int> kinds;
    for (const ReferenceKind& kind : ReferenceKinds(c.referenceClass, limits))
      kinds.push_back(kind.data);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(AppliesAtOnce(c.referenceClass), c.atOnce);
  }
  // Never more than the table holds.
  limits.backCalcOptions = 40;
  EXPECT_EQ(ReferenceKinds(8, limits).size(), 9u);
}

TEST(LabelInputRules, AKindGivesTheParameterAndItsRange)
{
  FormLimits limits;
  limits.maxBarcodeFormat = 32;
  limits.maxSalesText = 99;
  limits.maxNutrient = 50;
  struct Case {
    int usage;
    int kind;
    int parameter;
    ParameterRule expected;
  };
  const Case cases[] = {
    {10, 500, 7, {1, 32, 1}},   {10, 501, 7, {0, 0, 0}},    {11, 500, 40, {0, 99, 40}},
    {73, 500, 3, {1, 50, 3}},   {1, 500, 120, {0, 99, 0}},  {1, 500, 42, {0, 99, 42}},
    {21, 253, 0, {0, 255, 253}}, {7, 4, 0, {0, 255, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("usage " + std::to_string(c.usage) + " kind " + std::to_string(c.kind));
    const ParameterRule rule = ParameterForKind(c.usage, c.kind, c.parameter, limits);
    EXPECT_EQ(rule.minimum, c.expected.minimum);
    EXPECT_EQ(rule.maximum, c.expected.maximum);
    EXPECT_EQ(rule.value, c.expected.value);
  }
  // The kind shown for a field.
  EXPECT_EQ(ReferenceValue(10, 0, 2), kKindPluDefined);
  EXPECT_EQ(ReferenceValue(10, 3, 2), kKindReference);
  EXPECT_EQ(ReferenceValue(1, 7, 1), kKindReference);
  EXPECT_EQ(ReferenceValue(21, 253, 6), 253);
}

} // namespace labelinputrulestest
