// The version and protocol tables: texts and indexes both ways, storage bands,
// protocol numbers, scale types, the block-file header check and the padded
// number texts.
#include "platform/vertz418/VersionTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

namespace {

TEST(VersionTables, EveryIndexHasDistinctTextsThatMapBack)
{
  // One set for all indexes and all three kinds of text, so a text shared between two versions or
  // between two kinds is caught too.
  std::set<std::string> seen;
  for (int index = 0; index <= GetMaxVersionIndex(); ++index) {
    SCOPED_TRACE(index);
    const char* longName = GetAVersionLong(index);
    const char* protocol = GetAVersionShort(index, VERTYPE_PROTOCOL);
    const char* version = GetAVersionShort(index, VERTYPE_VERSION);
    // This has to be fatal: the length checks below would read through a null pointer.
    ASSERT_TRUE(longName && protocol && version);
    // Fifteen characters and the closing NUL fill a 16-byte field, the size of the version buffer
    // used with CheckHeaderLib below.
    EXPECT_LE(std::strlen(longName), 15u);
    EXPECT_LE(std::strlen(version), 15u);
    EXPECT_LE(std::strlen(protocol), 15u);

    // The version look-up accepts the short and the long form, while the protocol look-up takes
    // only protocol texts.
    EXPECT_EQ(GetVersionStringIndex(version), index);
    EXPECT_EQ(GetVersionStringIndex(longName), index);
    EXPECT_EQ(GetProtocolStringIndex(protocol), index);
    EXPECT_EQ(GetNearestProtocolIndex(protocol), index);

    // A header's name is shown from its first 'v' on: that must be the version.
    EXPECT_STREQ(std::strchr(longName, 'v'), version);
    // The scale's reply carries the version after the product name.
    EXPECT_EQ(GetDCUVersionDetailsFromString(std::string("Veldra Q ") + version + " build 7"), version);

    for (const char* text : {longName, protocol, version})
      EXPECT_TRUE(seen.insert(text).second) << "shared text " << text;
  }
}

TEST(VersionTables, KindsDoNotCrossOver)
{
  // A protocol text is not a version text and the other way round.
  EXPECT_LT(GetVersionStringIndex("P7501"), 0);
  EXPECT_LT(GetProtocolStringIndex("v75.01"), 0);
  EXPECT_LT(GetProtocolStringIndex("P7501 v75.01"), 0);
  // Spaces around the text are ignored, but the case of the letter counts, as the next line shows.
  EXPECT_EQ(GetVersionStringIndex("  v75.01 "), 30);
  EXPECT_LT(GetVersionStringIndex("V75.01"), 0);
  EXPECT_LT(GetVersionStringIndex(""), 0);
  EXPECT_LT(GetVersionStringIndex(nullptr), 0);
  EXPECT_LT(GetProtocolStringIndex(nullptr), 0);
}

TEST(VersionTables, OutOfRangeIndexesGiveNothing)
{
  // The last valid index is 32, so 33 tests the first one beyond it.
  for (int index : {-1, 33, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(GetAVersionLong(index), nullptr);
    EXPECT_EQ(GetAVersionShort(index, VERTYPE_VERSION), nullptr);
    EXPECT_EQ(GetAVersionShort(index, VERTYPE_PROTOCOL), nullptr);
    EXPECT_FALSE(DCUHostCommsSupport(index));
    EXPECT_FALSE(xmlFileSupport(index));
    EXPECT_EQ(GetAProduct(index, 0), nullptr);
    // 7700 is a number that index 32 supports, so the refusal comes from the index.
    EXPECT_FALSE(CanProtocolBeSupported(index, 7700));
  }
  // Index 5 is valid here; it is the unknown kind that gives null.
  EXPECT_EQ(GetAVersionShort(5, static_cast<VERTYPE>(3)), nullptr);
}

TEST(VersionTables, StorageFollowsTheBands)
{
  // The two limits differ: indexes 15 to 23 have host communication but no XML files, and from 24
  // on both apply.
  for (int index = 0; index <= 32; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(DCUHostCommsSupport(index), index >= 15);
    EXPECT_EQ(xmlFileSupport(index), index >= 24);
  }
}

TEST(VersionTables, FamilyBands)
{
  // The bands overlap, so an index alone doesn't tell the family: 10 lies in family 0 (2 to 32)
  // and in family 1 (8 to 23). Family 3 doesn't exist and gives -1.
  EXPECT_EQ(GetFirstVersionIndex(0), 2);
  EXPECT_EQ(GetLastVersionIndex(0), 32);
  EXPECT_EQ(GetFirstVersionIndex(1), 8);
  EXPECT_EQ(GetLastVersionIndex(1), 23);
  EXPECT_EQ(GetFirstVersionIndex(2), 26);
  EXPECT_EQ(GetLastVersionIndex(2), 32);
  EXPECT_EQ(GetFirstVersionIndex(3), -1);
  EXPECT_EQ(GetFirstPWseriesVersionIndex(), 29);
  EXPECT_EQ(GetMaxVersionIndex(), 32);
}

TEST(VersionTables, ProtocolNumbers)
{
  struct Case {
    const char* text;
    int number;
    int nearest;
  };
  // The P may be missing or in lower case, spaces before it are skipped and text after the digits
  // is ignored. The nearest index is the highest one whose own number is not above the given one:
  // 4099 still belongs to 15, 3999 drops to 14, and 9 lies below the first entry and gives -1. A
  // number too large for an int counts as unreadable.
  const Case cases[] = {
    {"P7501", 7501, 30},   {"P7550", 7550, 30},  {"7600", 7600, 31},   {" p4000", 4000, 15},
    {"P4099", 4099, 15},   {"P9000", 9000, 32},  {"P0400", 400, 14},   {"P3999", 3999, 14},
    {"P0010", 10, 0},      {"P0009", 9, -1},     {"P7650 beta", 7650, 31},
    {"", -1, -1},          {"P", -1, -1},        {"Pabc", -1, -1},     {"-P7000", -1, -1},
    {"P12345678901", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetProtocolNumber(c.text), c.number);
    EXPECT_EQ(GetNearestProtocolIndex(c.text), c.nearest);
  }
  EXPECT_EQ(GetProtocolNumber(nullptr), -1);
  EXPECT_EQ(GetNearestProtocolIndex(nullptr), -1);
}

TEST(VersionTables, ProtocolSupportIsTheGenerationsOwnSpan)
{
  struct Case {
    int index;
    int number;
    bool supported;
  };
  // Support is narrower than nearness. Index 29 covers 7500 alone, because 30 begins at 7501.
  // Index 32 ends at 7799, so 9000 is refused although 32 is its nearest index. Indexes 14 and 0
  // are refused even for 400 and 10, the numbers that lead to them in the table above.
  const Case cases[] = {
    {15, 4000, true},  {15, 4099, true},  {15, 4100, false}, {15, 3999, false},
    {29, 7500, true},  {29, 7501, false}, {30, 7501, true},  {30, 7599, true},
    {32, 7700, true},  {32, 7799, true},  {32, 7800, false}, {32, 9000, false},
    {14, 400, false},  {0, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.number);
    EXPECT_EQ(CanProtocolBeSupported(c.index, c.number), c.supported);
  }
  // The pair the firmware check makes always agrees for known numbers.
  for (int number = 4000; number < 7800; number += 50)
    EXPECT_TRUE(CanProtocolBeSupported(GetNearestProtocolIndex(std::to_string(number).c_str()), number)) << number;
}

TEST(VersionTables, WeightsConvertAcrossP5000Only)
{
  // The weight format changes between indexes 16 and 17. Conversion is needed when the two lie on
  // different sides of that step, in either direction. An index out of range gives false even if
  // the pair spans the step, as with -1 and 20.
  EXPECT_TRUE(WeightNeedsConverting(16, 17));
  EXPECT_TRUE(WeightNeedsConverting(17, 16));
  EXPECT_TRUE(WeightNeedsConverting(3, 32));
  EXPECT_FALSE(WeightNeedsConverting(15, 16));
  EXPECT_FALSE(WeightNeedsConverting(17, 32));
  EXPECT_FALSE(WeightNeedsConverting(20, 20));
  EXPECT_FALSE(WeightNeedsConverting(-1, 20));
  EXPECT_FALSE(WeightNeedsConverting(5, 33));
}

TEST(VersionTables, ReplyWithoutKnownVersionGivesTheTrimmedText)
{
  EXPECT_EQ(GetDCUVersionDetailsFromString("  Veldra Q v99.99  "), "Veldra Q v99.99");
  EXPECT_EQ(GetDCUVersionDetailsFromString(""), "");
  // The explicit length keeps the NUL in the string: 8 characters, the NUL and 6 more make 15.
  // Reading stops at the NUL, so the version behind it is not found.
  EXPECT_EQ(GetDCUVersionDetailsFromString(std::string("Veldra Q\0v75.01", 15)), "Veldra Q");
  // Longest match: v4.00 must not be read out of v40.00.
  EXPECT_EQ(GetDCUVersionDetailsFromString("Veldra HN v40.00"), "v40.00");
}

TEST(ScaleTypes, NamesBothWays)
{
  const char* display[] = {"Q series", "HN series", "LK series", "JR5573", "JR8845"};
  for (int type = 0; type < 5; ++type) {
    SCOPED_TRACE(type);
    const char* product = GetAProduct(20, type);
    ASSERT_NE(product, nullptr);
    // Twenty characters and a NUL fit the 21-byte product field of the header built below.
    EXPECT_LE(std::strlen(product), 20u);
    // This check takes product names only, while GetScaleTypeFromString understands the display
    // name as well.
    EXPECT_EQ(CheckForValidProductName(product), type);
    EXPECT_EQ(GetScaleTypeFromString(product), type);
    EXPECT_EQ(GetScaleTypeStr(type), display[type]);
    EXPECT_EQ(GetScaleTypeFromString(display[type]), type);
  }
  EXPECT_LT(CheckForValidProductName("Q series"), 0); // a display name is no product name
  EXPECT_LT(CheckForValidProductName("Veldra"), 0);
  EXPECT_LT(CheckForValidProductName(nullptr), 0);
  EXPECT_LT(GetScaleTypeFromString("PW series"), 0);
  EXPECT_LT(GetScaleTypeFromString(nullptr), 0);
  EXPECT_EQ(GetScaleTypeStr(5), "");
  EXPECT_EQ(GetScaleTypeStr(-1), "");
  EXPECT_EQ(GetAProduct(0, 5), nullptr);
}

// A 55-byte header after SOH, good unless a case spoils it.
std::array<BYTE, 55> GoodHeader(const char* product = "Veldra HN", const char* version = "00300 v3.00")
{
  // The fields lie end to end: mark at 0, kind at 1, product at 2 to 22, zeros at 23 to 26, twelve
  // date and time digits at 27 to 38, version at 39 to 54. The array starts out as zeros, which
  // supplies the NUL after the product and the version, since the copies below leave it out.
  std::array<BYTE, 55> h{};
  h[0] = 0x60;
  h[1] = 'P';
  std::memcpy(&h[2], product, std::strlen(product));
  std::memcpy(&h[23], "0000", 4);
  std::memcpy(&h[27], "311220241359", 12);
  std::memcpy(&h[39], version, std::strlen(version));
  return h;
}

TEST(CheckHeaderLib, AcceptsAGoodHeader)
{
  auto h = GoodHeader();
  char kind = 0;
  char version[16];
  // The buffer is filled with x so that a missing NUL in the copied version would make the
  // comparison fail.
  std::memset(version, 'x', sizeof version);
  EXPECT_EQ(CheckHeaderLib(h.data(), &kind, version), 1);
  EXPECT_EQ(kind, 'P');
  EXPECT_STREQ(version, "00300 v3.00");
  EXPECT_EQ(GetVersionStringIndex(version), 8);

  // Full-width fields: a 15-character version name and a 20-character product.
  auto full = GoodHeader("Veldra Q", "123456789012345");
  // A result of 0 still fills in the version, unlike kHeaderRejected, which leaves the outputs
  // alone. Fifteen characters are the most that fit, with the NUL in the last of the 16 bytes.
  EXPECT_EQ(CheckHeaderLib(full.data(), &kind, version), 0);
  EXPECT_STREQ(version, "123456789012345");
  // The outputs may be left out.
  EXPECT_EQ(CheckHeaderLib(h.data(), nullptr, nullptr), 1);
}

TEST(CheckHeaderLib, RejectsEachBrokenField)
{
  struct Case {
    const char* what;
    int offset;
    BYTE value;
  };
  // Each row spoils one field by its offset in the header, and the others stay good, so a
  // rejection can be put down to that field.
  const Case cases[] = {
    {"mark", 0, 0x61},          {"kind letter", 1, 'H'},       {"kind NUL", 1, 0},
    {"product", 2, 'X'},        {"zeros", 25, '1'},            {"day digit", 27, ' '},
    {"minute digit", 38, 'a'},  {"version unterminated", 54, 'v'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = GoodHeader();
    // Changing the last byte alone would not do, because the shorter version text has a NUL
    // earlier in the field. All 16 bytes are overwritten instead.
    if (c.offset == 54)
      std::memset(&h[39], 'v', 16);
    else
      h[c.offset] = c.value;
    // The outputs start with known values to show that a rejected header doesn't touch them.
    char kind = '?';
    char version[16] = "unchanged";
    EXPECT_EQ(CheckHeaderLib(h.data(), &kind, version), kHeaderRejected);
    EXPECT_EQ(kind, '?');
    EXPECT_STREQ(version, "unchanged");
  }
  // A product name filling all 21 bytes has no NUL.
  auto h = GoodHeader();
  std::memset(&h[2], 'Q', 21);
  EXPECT_EQ(CheckHeaderLib(h.data(), nullptr, nullptr), kHeaderRejected);
  EXPECT_EQ(CheckHeaderLib(nullptr, nullptr, nullptr), kHeaderRejected);
}

TEST(NumberText, PaddedSignedAndUnsigned)
{
  struct SCase {
    LONGLONG value;
    BYTE width;
    const char* text;
  };
  // The width is a minimum and includes the sign: -42 at width 5 becomes "-0042", while 123456 at
  // width 3 is not cut. The smallest value is written as a subtraction because its digits without
  // the sign don't fit a signed 64-bit literal.
  const SCase signedCases[] = {
    {0, 20, "00000000000000000000"},
    {42, 5, "00042"},
    {-42, 5, "-0042"},
    {-5, 1, "-5"},
    {123456, 3, "123456"},
    {0, 0, "0"},
    {-9223372036854775807LL - 1, 20, "-9223372036854775808"},
    {9223372036854775807LL, 20, "09223372036854775807"},
    {-1, 22, "-000000000000000000001"},
  };
  for (const auto& c : signedCases) {
    SCOPED_TRACE(c.text);
    char buffer[40];
    // The functions return the start of the caller's buffer, so the result can be used directly in
    // an expression.
    EXPECT_EQ(S64toa(c.value, buffer, c.width), buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  struct UCase {
    ULONGLONG value;
    BYTE width;
    const char* text;
  };
  // The largest value has 20 digits: width 19 leaves it whole and width 25 puts five zeros in
  // front.
  const UCase unsignedCases[] = {
    {0, 19, "0000000000000000000"},
    {7, 3, "007"},
    {18446744073709551615ULL, 19, "18446744073709551615"},
    {18446744073709551615ULL, 25, "0000018446744073709551615"},
    {12345, 2, "12345"},
  };
  for (const auto& c : unsignedCases) {
    SCOPED_TRACE(c.text);
    char buffer[40];
    EXPECT_EQ(U64toa(c.value, buffer, c.width), buffer);
    EXPECT_STREQ(buffer, c.text);
  }
}

} // namespace
