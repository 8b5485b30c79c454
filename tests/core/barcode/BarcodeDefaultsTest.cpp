// The barcode settings of each scale family: the formats section and its
// machine reference, the default barcode type, and the example data strings.
#include "core/barcode/BarcodeDefaults.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how barcode settings are chosen by scale type, with stored values written straight into
// the profile and read back through the functions under test. One table gives each scale type its
// section, type key and series word, and the tests expect the built-in values wherever nothing is
// stored. Further tests cover negative machine references, the leading code character of the data
// strings, and how a typed string is padded before it is saved. The tests share the profile, so it
// is emptied around each of them.
constexpr const char* kStrings = "Barcode Default Strings";
constexpr const char* kMissing = "<missing>";

class BarcodeDefaults : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
  // The scale type goes into the profile because RegGetMachineRef() and
  // RegGetDefaultBarcodeFormat() are called without one and must find it there.
  static void UseScaleType(int type) { ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", type)); }
};

// By scale type: its formats section, its key of the default barcode type
// (null: none), and its series word of the data strings.
struct Family {
  int scaleType;
  const char* formats;
  const char* typeKey;
  const char* series;
};
constexpr Family kFamilies[] = {
  {0, "Barcode Formats", "Barcodes", "Q Default"},
  {1, "HN Barcode Formats", "HNBarcodes", "HN Default"},
  {2, "LK Barcode Formats", "LKBarcodes", "LK Default"},
  // Another scale type reads and writes as the Q series; it has no default type key.
  {3, "Barcode Formats", nullptr, "Q Default"},
  {-1, "Barcode Formats", nullptr, "Q Default"},
};

} // namespace

TEST_F(BarcodeDefaults, EachFamilyReadsItsOwnKeys)
{
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.scaleType);
    // Must come before UseScaleType, since it also wipes the stored scale type. Without it, scale
    // type 3 would find the 9 that scale type 0 left in "Barcode Formats" instead of the default
    // 1.
    tztest::ClearAllSettings();
    UseScaleType(f.scaleType);
    EXPECT_STREQ(BarcodeFormatsSection(f.scaleType), f.formats);
    // EXPECT_STREQ accepts a null pointer only against another null, so the last two rows require
    // a null key rather than an empty one.
    EXPECT_STREQ(DefaultBarcodeTypeKey(f.scaleType), f.typeKey);
    // Keys count from 1 while types count from 0, so type 3 ends in " 4".
    EXPECT_EQ(BarcodeDefaultStringKey(3, f.scaleType), std::string(f.series) + " 4");

    // Nothing stored: the defaults.
    EXPECT_EQ(RegGetMachineRef(), 1);
    EXPECT_EQ(RegGetDefaultBarcodeFormat(), 3);
    EXPECT_EQ(RegGetBarcodeDefaultString(13, f.scaleType), ";98765432109876");

    ASSERT_TRUE(WriteProfileInt(f.formats, "Machine Ref", 6));
    EXPECT_EQ(RegGetMachineRef(), 6);
    EXPECT_EQ(RegGetMachineRef(f.scaleType), 6);
    if (f.typeKey) {
      ASSERT_TRUE(WriteProfileInt("International", f.typeKey, 8));
      EXPECT_EQ(RegGetDefaultBarcodeFormat(), 8);
    } else {
      // With 8 under all three keys, reading 3 shows that a scale type without a key consults none
      // of them.
      for (const char* key : {"Barcodes", "HNBarcodes", "LKBarcodes"})
        ASSERT_TRUE(WriteProfileInt("International", key, 8));
      EXPECT_EQ(RegGetDefaultBarcodeFormat(), 3);
    }
    ASSERT_TRUE(RegSetMachineRef(f.scaleType, 9));
    EXPECT_EQ(GetProfileInt(f.formats, "Machine Ref", -1), 9);
  }
}

TEST_F(BarcodeDefaults, MachineReferenceBelowZeroReadsAsOne)
{
  const struct {
    int stored;
    int read;
  } cases[] = {{-5, 1}, {-1, 1}, {0, 0}, {1, 1}, {99, 99}};
  // Only negative values are replaced by 1; a stored 0 is returned as 0.
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileInt("LK Barcode Formats", "Machine Ref", c.stored));
    EXPECT_EQ(RegGetMachineRef(2), c.read) << c.stored;
    EXPECT_EQ(RegGetMachineRef(0), 1) << "another family's value";
  }
}

TEST_F(BarcodeDefaults, BuiltInDataStringsStartWithTheirTypesCodeCharacter)
{
  const struct {
    char code;
    const char* builtIn;
  } table[] = {
    {'2', "200899987"},       {'1', "10299998400118"},       {'3', "30207401708527"},
    {'0', "05025391708527"},  {'0', "02105001708527"},       {'4', "4(10)EAN128"},
    {'5', "5CODE39"},         {'6', "6Code128"},             {'7', "712345678904321"},
    {'8', "8Code39E"},        {'9', "9This is PDF417 Text"}, {'9', "9This is PDF417 AI"},
    {':', ":(10)RSS EX 1234"}, {';', ";98765432109876"},     {'<', "<12345678901234"},
  };
  for (int type = 0; type < 15; ++type) {
    EXPECT_EQ(BarcodeCodeCharacter(type), table[type].code) << type;
    EXPECT_EQ(BuiltInBarcodeDefaultString(type), table[type].builtIn) << type;
    EXPECT_EQ(BuiltInBarcodeDefaultString(type).front(), BarcodeCodeCharacter(type)) << type;
    for (int scaleType = 0; scaleType < 3; ++scaleType)
      EXPECT_EQ(RegGetBarcodeDefaultString(type, scaleType), table[type].builtIn) << type << " " << scaleType;
  }
  EXPECT_EQ(BarcodeCodeCharacter(15), '\0');
  EXPECT_EQ(BuiltInBarcodeDefaultString(-1), "");
}

TEST_F(BarcodeDefaults, AStoredDataStringStaysWithItsSeriesAndType)
{
  // An LK user's string for type 3 is LK key 4; the Q-series value stays.
  ASSERT_TRUE(WriteProfileString(kStrings, "Q Default 4", "01111111111111"));
  // The 13 digits already fill the limit of 13, so only the code character '0' of type 3 is put in
  // front, giving 14 characters.
  ASSERT_TRUE(RegSetBarcodeDefaultString(3, 2, "5012345678900", 13, true));
  EXPECT_EQ(GetProfileString(kStrings, "LK Default 4", kMissing), "05012345678900");
  EXPECT_EQ(RegGetBarcodeDefaultString(3, 2), "05012345678900");
  EXPECT_EQ(RegGetBarcodeDefaultString(3, 0), "01111111111111");
  EXPECT_EQ(RegGetBarcodeDefaultString(3, 1), "05025391708527");
  EXPECT_EQ(GetProfileString(kStrings, "LK Default 3", kMissing), kMissing);

  // Type -1 (nothing selected) stores nothing.
  EXPECT_FALSE(RegSetBarcodeDefaultString(-1, 0, "1", 13, true));
  // Key 0 is where type -1 would land by the usual type + 1 numbering.
  EXPECT_EQ(GetProfileString(kStrings, "Q Default 0", kMissing), kMissing);
}

TEST_F(BarcodeDefaults, ANumericStringShorterThanItsLimitIsPaddedWithZeros)
{
  // The limit counts the text without its code character, and the zeros go between the two: type 0
  // with "1234567" and limit 8 gives '2', one '0', then the seven digits.
  const struct {
    int type;
    const char* text;
    int limit;
    bool numeric;
    const char* stored;
  } cases[] = {
    {3, "42", 13, true, "00000000000042"},
    {3, "", 13, true, "00000000000000"},
    {0, "1234567", 8, true, "201234567"},
    {0, "12345678", 8, true, "212345678"},     // at the limit: as typed
    {8, "12345678904321", 14, true, "712345678904321"},
    {6, "AB", 50, false, "5AB"},               // variable: as typed
    {10, "", 50, false, "9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BarcodeDefaultStringValue(c.type, c.text, c.limit, c.numeric), c.stored) << c.type << " " << c.text;
}
