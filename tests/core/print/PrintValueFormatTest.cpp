// Fixed-width print texts of prices, weights, dates and long numbers. Each text
// is made in a heap buffer of exactly its length and a NUL, so a write past the
// field trips the address sanitizer.
#include "core/print/PrintValueFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

template <typename Format>
std::string InExactBuffer(size_t length, Format format)
{
  auto buffer = std::make_unique<char[]>(length + 1);
  std::memset(buffer.get(), 0x7f, length + 1);
  format(buffer.get());
  return std::string(buffer.get(), strnlen(buffer.get(), length + 1));
}

const std::string kEsc(1, '\x1b');

} // namespace

TEST(PrintValueFormat, PriceWithoutCurrency)
{
  const struct {
    LONGLONG value;
    BYTE decimals;
    BYTE width;
    char point;
    BYTE group;
    BYTE zeroNegative;
    std::string expected;
  } cases[] = {
      // The decimal point lengthens the field by one.
      {123456, 2, 8, '.', 0, 0, "  1234.56"},
      {1234567, 0, 10, '.', 1, 0, "   1,234,567"},
      {1234567, 0, 10, ',', 1, 0, "   1.234.567"},
      {1234567, 0, 10, '.', 0, 0, "   1234567"},
      // Grouping only applies without decimals.
      {1234567, 2, 10, ',', 1, 0, "   12345,67"},
      {999, 0, 5, '.', 1, 0, "  999"},
      {1000, 0, 5, '.', 1, 0, " 1,000"},
      {1000000000, 0, 12, '.', 1, 0, "  1,000,000,000"},
      {1000000000000LL, 0, 14, '.', 1, 0, " 1000,000,000,000"},
      // At least decimals + 1 digits.
      {5, 2, 6, '.', 0, 0, "   0.05"},
      {0, 2, 6, '.', 0, 0, "   0.00"},
      {0, 2, 6, '.', 0, 1, "  -0.00"},
      {0, 0, 4, '.', 0, 1, "  -0"},
      {-5, 2, 6, '.', 0, 0, "  -0.05"},
      {-1234567, 0, 10, '.', 1, 0, "  -1,234,567"},
      // A negative price needs a blank for its sign; without one the field
      // shows stars rather than lose a digit.
      {-234, 0, 4, '.', 0, 0, "-234"},
      {-1234, 0, 4, '.', 0, 0, "****"},
      {-1234, 0, 4, '.', 1, 0, "*****"},
      {-5, 2, 3, '.', 0, 0, "****"},
      {0, 0, 1, '.', 0, 1, "*"},
      {std::numeric_limits<LONGLONG>::min(), 0, 20, '.', 0, 0, "-9223372036854775808"},
      // Too wide for the field: stars over the whole field and its insertions.
      {123456, 0, 4, '.', 0, 0, "****"},
      {123456, 0, 4, '.', 1, 0, "*****"},
      {5, 3, 2, '.', 0, 0, "***"},
      {5, 0, 0, '.', 0, 0, ""},
  };
  for (const auto& c : cases) {
    for (const char* currency : {static_cast<const char*>(nullptr), ""}) {
      const std::string text = InExactBuffer(c.expected.size(), [&](char* out) {
        FormatPrnPrice(out, c.value, c.decimals, currency, c.width, c.point, c.group, c.zeroNegative);
      });
      EXPECT_EQ(text, c.expected) << c.value << " decimals " << int(c.decimals) << " width " << int(c.width);
    }
  }
}

TEST(PrintValueFormat, PriceWithCurrency)
{
  const struct {
    LONGLONG value;
    BYTE decimals;
    const char* currency;
    BYTE width;
    char point;
    BYTE group;
    BYTE zeroNegative;
    std::string expected;
  } cases[] = {
      // Width 8 gives a field of 10, others width + 3; the digits take one more.
      {123456, 2, "EUR", 8, '.', 0, 0, " EUR`1234.56"},
      {-123456, 2, "EUR", 8, '.', 0, 0, "-EUR`1234.56"},
      {123456, 2, "$", 6, '.', 0, 0, "  $`1234.56"},
      {1234567, 0, "kr", 7, ',', 1, 0, " kr`1.234.567"},
      {0, 2, "$", 4, '.', 0, 1, "  -$`0.00"},
      {0, 2, "$", 4, '.', 0, 0, "   $`0.00"},
      // Room for the currency alone: a positive price shows it, a negative one
      // keeps its sign and leaves the currency out.
      {123456, 2, "EU", 5, '.', 0, 0, "EU`1234.56"},
      {-123456, 2, "EU", 5, '.', 0, 0, "  -1234.56"},
      {-12345678, 2, "EUR", 5, '.', 0, 0, "-123456.78"},
      // No room for the currency (or no blank at all): the number alone, or
      // stars for a negative price that has no room for its sign either.
      {12345678, 2, "EUR", 5, '.', 0, 0, " 123456.78"},
      {123456789, 2, "EUR", 5, '.', 0, 0, "1234567.89"},
      {-123456789, 2, "EUR", 5, '.', 0, 0, "**********"},
      {1234567890, 2, "EUR", 5, '.', 0, 0, "**********"},
  };
  for (const auto& c : cases) {
    const std::string text = InExactBuffer(c.expected.size(), [&](char* out) {
      FormatPrnPrice(out, c.value, c.decimals, c.currency, c.width, c.point, c.group, c.zeroNegative);
    });
    EXPECT_EQ(text, c.expected) << c.value << " " << c.currency << " width " << int(c.width);
  }
}

TEST(PrintValueFormat, WeightInDecimalUnits)
{
  const struct {
    BYTE unit;
    LONG weight;
    BYTE showUnit;
    BYTE width;
    BYTE prefix;
    char point;
    std::string expected;
  } cases[] = {
      {0, 1234, 1, 6, 0, '.', "  1.234 kg"},
      {0, 1234, 0, 6, 0, '.', "  1.234"},
      {9, 5, 1, 6, 0, ',', "  0,005 kg"},
      {2, 1234, 1, 6, 0, '.', "  12.34 lb"},
      {3, 1234, 0, 6, 0, '.', "  12.34"},
      {0, -5, 1, 6, 0, '.', " -0.005 kg"},
      {0, 1234, 1, 6, 1, '.', "\t0243  1.234 kg"},
      {2, 7, 0, 4, 1, '.', "\t0267 0.07"},
      // A position left of the printer's edge is 0.
      {0, 1234, 0, 30, 1, '.', "\t0000" + std::string(26, ' ') + "1.234"},
      // Too wide for the field.
      {0, 1234567, 1, 4, 0, '.', "***** kg"},
      {0, 5, 0, 0, 0, '.', "*"},
      {0, -1234, 0, 6, 0, '.', " -1.234"},
      {0, -1234, 0, 4, 0, '.', "*****"},
  };
  for (const auto& c : cases) {
    const std::string text = InExactBuffer(c.expected.size(), [&](char* out) {
      FormatPrnWeight(c.unit, out, c.weight, c.showUnit, c.width, c.prefix, c.point);
    });
    EXPECT_EQ(text, c.expected) << "unit " << int(c.unit) << " weight " << c.weight << " width " << int(c.width);
  }
}

TEST(PrintValueFormat, WeightInPoundsAndOunces)
{
  const std::string eighths = kEsc + "f";
  const std::string end = kEsc + "D";
  // 3 lb 5 oz and 6/8.
  const LONG weight = 3 * 128 + 5 * 8 + 6;
  const struct {
    LONG weight;
    BYTE showUnit;
    BYTE width;
    BYTE prefix;
    std::string expected;
  } cases[] = {
      {weight, 1, 6, 0, " 3`lb` 5" + eighths + "6" + end + "`oz"},
      {weight, 0, 6, 0, " 3  5" + eighths + "6" + end},
      {weight, 1, 6, 1, "\t0234 3`lb` 5" + eighths + "6" + end + "`oz"},
      // Width 8 has five pound digits and its own positions.
      {weight, 1, 8, 1, "\t0178    3`lb` 5" + eighths + "6" + end + "`oz"},
      {weight, 0, 8, 1, "\t0238    3  5" + eighths + "6" + end},
      {127, 1, 6, 0, " 0`lb`15" + eighths + "7" + end + "`oz"},
      {99 * 128, 0, 6, 0, "99  0" + eighths + "0" + end},
      {-weight, 0, 6, 0, "-3  5" + eighths + "6" + end},
      // Pounds too wide for their digits.
      {100 * 128, 1, 6, 0, "**`lb` 0" + eighths + "0" + end + "`oz"},
      {100000 * 128, 0, 8, 0, "*****  0" + eighths + "0" + end},
  };
  for (const auto& c : cases) {
    const std::string text = InExactBuffer(c.expected.size(), [&](char* out) {
      FormatPrnWeight(1, out, c.weight, c.showUnit, c.width, c.prefix, '.');
    });
    EXPECT_EQ(text, c.expected) << "weight " << c.weight << " width " << int(c.width);
  }
}

TEST(PrintValueFormat, DateOrdersAndMonthNames)
{
  const VELDRA_DATE march5{5, 3, 2008};
  const struct {
    VELDRA_DATE date;
    BYTE order;
    BYTE name;
    BYTE point;
    BYTE greek;
    std::string expected;
  } cases[] = {
      {march5, 3, 1, 1, 0, "05.Mar.2008"},
      {march5, 0, 0, 0, 0, "05-03-08"},
      {march5, 1, 0, 0, 0, "03-05-08"},
      {march5, 2, 0, 1, 0, "08.03.05"},
      {march5, 3, 0, 0, 0, "05-03-2008"},
      {march5, 4, 0, 0, 0, "03-05-2008"},
      {march5, 5, 0, 0, 0, "2008-03-05"},
      {march5, 0, 1, 0, 0, "05-Mar-08"},
      {march5, 1, 1, 0, 0, "Mar-05-08"},
      {march5, 2, 1, 0, 0, "08-Mar-05"},
      {march5, 4, 1, 1, 0, "Mar.05.2008"},
      {march5, 5, 1, 1, 0, "2008.Mar.05"},
      {march5, 3, 1, 0, 1, "05-LAQ-2008"},
      {{1, 1, 1900}, 0, 1, 0, 1, "01-IAM-00"},
      {{30, 6, 2024}, 0, 1, 0, 1, "30-IOTM-24"},
      {{31, 12, 1999}, 3, 1, 0, 0, "31-Dec-1999"},
      {{31, 12, 1999}, 3, 1, 0, 1, "31-DEJ-1999"},
      // Months outside 1 to 12 have no name.
      {{5, 13, 2008}, 0, 1, 0, 0, "05-***-08"},
      {{5, 0, 2008}, 1, 1, 0, 1, "***-05-08"},
      {{5, 13, 2008}, 0, 0, 0, 0, "05-13-08"},
      // Unsigned 16-bit numbers stay positive.
      {{5, 3, 40000}, 5, 0, 0, 0, "40000-03-05"},
  };
  for (const auto& c : cases) {
    const std::string text = InExactBuffer(c.expected.size(), [&](char* out) {
      FormatDate(out, &c.date, c.order, c.name, c.point, c.greek);
    });
    EXPECT_EQ(text, c.expected) << "order " << int(c.order) << " name " << int(c.name);
  }
}

TEST(PrintValueFormat, DateOfAnUnknownOrderLeavesTheBufferAlone)
{
  const VELDRA_DATE date{5, 3, 2008};
  for (BYTE order : {BYTE{6}, BYTE{7}, BYTE{255}}) {
    char out[16];
    std::memset(out, '#', sizeof out);
    FormatDate(out, &date, order, 1, 1, 0);
    EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, '#')) << int(order);
  }
  char out[4] = "abc";
  FormatDate(out, nullptr, 0, 0, 0, 0);
  EXPECT_STREQ(out, "abc");
}

TEST(PrintValueFormat, BigString)
{
  const struct {
    ULONGLONG value;
    BYTE width;
    BOOL blanks;
    std::string expected;
  } cases[] = {
      {42, 25, FALSE, std::string(17, '0') + "42"},
      {42, 25, TRUE, std::string(17, ' ') + "42"},
      {42, 19, FALSE, std::string(17, '0') + "42"},
      {42, 5, TRUE, "   42"},
      {42, 5, FALSE, "00042"},
      {0, 3, FALSE, "000"},
      {42, 0, FALSE, "42"},
      {12345, 3, TRUE, "12345"},
      {std::numeric_limits<ULONGLONG>::max(), 19, FALSE, "18446744073709551615"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetBigString(c.value, c.width, c.blanks), c.expected) << c.value << " width " << int(c.width);
}
