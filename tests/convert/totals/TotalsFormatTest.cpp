// The texts of the totals workbook: numbers in the user's formats, money,
// weights, counts, per cents, half hours and dates of the scale's records,
// and the titles and names made from the scale's symbols and name tables.
#include "convert/totals/TotalsLabels.h"
#include "convert/totals/TotalsNumberText.h"
#include "convert/totals/TotalsSheets.h"
#include "convert/totals/TotalsValueFormat.h"
#include "tests/core/workbook/WorkbookTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace totals;

NumberStyle Style(UINT grouping, const char* decimal, const char* thousand, UINT negativeOrder, bool leadingZero = true)
{
  NumberStyle style;
  style.grouping = grouping;
  style.decimal = decimal;
  style.thousand = thousand;
  style.negativeOrder = negativeOrder;
  style.leadingZero = leadingZero;
  return style;
}

TEST(TotalsNumberText, PlainNumbersTakeTheStyle)
{
  const struct {
    const char* text;
    UINT digits;
    NumberStyle style;
    std::optional<std::string> expected;
  } cases[] = {
    {"1234567", 0, Style(3, ".", ",", 1), "1,234,567"},
    {"-1234567.5", 2, Style(3, ",", ".", 1), "-1.234.567,50"},
    {"12345678", 0, Style(32, ".", ",", 1), "1,23,45,678"},  // three, then twos
    {"12345678", 0, Style(30, ".", ",", 1), "12345,678"},    // three once
    {"12345678", 0, Style(0, ".", ",", 1), "12345678"},
    {"-5", 0, Style(3, ".", ",", 0), "(5)"},
    {"-5", 0, Style(3, ".", ",", 2), "- 5"},
    {"-5", 0, Style(3, ".", ",", 3), "5-"},
    {"-5", 0, Style(3, ".", ",", 4), "5 -"},
    {"0.5", 2, Style(3, ".", ",", 1, false), ".50"},
    {"0.005", 3, Style(3, ".", ",", 1), "0.005"},
    {"1.235", 2, Style(3, ".", ",", 1), "1.24"},   // rounded half away from zero
    {"-9.999", 2, Style(3, ".", ",", 1), "-10.00"},
    {"-0.001", 2, Style(3, ".", ",", 1), "0.00"}, // no sign on a zero
    {"00012", 0, Style(3, ".", ",", 1), "12"},
    // What the formats cannot take is no number: the caller keeps its text.
    {"****", 2, Style(3, ".", ",", 1), std::nullopt},
    {"", 2, Style(3, ".", ",", 1), std::nullopt},
    {"1.2.3", 2, Style(3, ".", ",", 1), std::nullopt},
    {"12", 0, Style(3, ".", ",", 9), "12"},
    {"-12", 0, Style(3, ".", ",", 9), std::nullopt}, // no such order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    NumberStyle style = c.style;
    style.digits = c.digits;
    EXPECT_EQ(FormatNumberText(c.text, style), c.expected);
  }
}

TEST(TotalsNumberText, AmountsTakeTheOrdersOfSignAndSymbol)
{
  CurrencyStyle style;
  style.number = Style(3, ".", ",", 1);
  style.symbol = "$";
  const struct {
    UINT positive;
    UINT negative;
    const char* text;
    const char* expected;
  } cases[] = {
    {0, 1, "1234.5", "$1,234.50"}, {3, 8, "1234.5", "1,234.50 $"}, {0, 0, "-1", "($1.00)"},
    {0, 1, "-1", "-$1.00"},        {0, 8, "-1", "-1.00 $"},        {0, 15, "-1", "(1.00 $)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    style.positiveOrder = c.positive;
    style.negativeOrder = c.negative;
    EXPECT_EQ(FormatCurrencyText(c.text, style).value_or("?"), c.expected);
  }
  // Without a symbol no blank is left where it would stand.
  style.symbol.clear();
  const std::pair<UINT, const char*> bare[] = {{8, "-1.00"}, {14, "(1.00)"}, {11, "1.00-"}, {1, "-1.00"}};
  for (const auto& [negative, expected] : bare) {
    style.negativeOrder = negative;
    EXPECT_EQ(FormatCurrencyText("-1", style).value_or("?"), expected) << negative;
  }
  style.positiveOrder = 2;
  EXPECT_EQ(FormatCurrencyText("1", style).value_or("?"), "1.00");
}

// The user's locale, read when the formatter is made.
class TotalsValueFormat : public ::testing::Test {
protected:
  void SetUp() override { m_saved = QLocale(); }
  void TearDown() override { QLocale::setDefault(m_saved); }
  static ValueFormat In(QLocale::Language language, QLocale::Territory territory, BYTE priceDecimals,
                        BYTE weightDecimals)
  {
    QLocale::setDefault(QLocale(language, territory));
    ValueFormat format;
    format.SetPriceDecimals(priceDecimals);
    format.SetWeightDecimals(weightDecimals);
    return format;
  }
  QLocale m_saved;
};

TEST_F(TotalsValueFormat, MoneyWeightsCountsAndPerCentsInTheUsersLocale)
{
  const ValueFormat us2 = In(QLocale::English, QLocale::UnitedStates, 2, 0);
  EXPECT_EQ(us2.Price(-12345), "(123.45)"); // the locale's negative amounts
  EXPECT_EQ(us2.Price(123456789), "1,234,567.89");
  EXPECT_EQ(us2.Price(5), "0.05");
  EXPECT_EQ(us2.Weight(1500), "1,500");
  EXPECT_EQ(us2.Number(-1234567), "-1,234,567");
  EXPECT_EQ(us2.Percent(10000, 10000), "100.00");
  EXPECT_EQ(us2.Percent(10001, 10000), "0.00");  // above the limit
  EXPECT_EQ(us2.Percent(10001, 0), "100.01");    // no limit
  EXPECT_EQ(us2.Percent(1234, 10000), "12.34");

  const ValueFormat us3 = In(QLocale::English, QLocale::UnitedStates, 0, 3);
  EXPECT_EQ(us3.Weight(5), "0.005");
  EXPECT_EQ(us3.Weight(-5), "-0.005");
  EXPECT_EQ(us3.Weight(1234567), "1,234.567");
  EXPECT_EQ(us3.Price(-12345), "(12,345)");

  const ValueFormat de = In(QLocale::German, QLocale::Germany, 2, 3);
  EXPECT_EQ(de.Price(-123456), "-1.234,56");
  EXPECT_EQ(de.Weight(5), "0,005");
  EXPECT_EQ(de.Percent(1234, 10000), "12,34");

  // The widest amounts keep every digit.
  EXPECT_EQ(us2.Price(std::numeric_limits<LONGLONG>::min()), "(92,233,720,368,547,758.08)");
}

TEST(TotalsValueFormatStatic, HalfHoursOfTheDay)
{
  const std::pair<BYTE, const char*> cases[] = {
    {0, "00:00 - 00:29"}, {1, "00:30 - 00:59"}, {17, "08:30 - 08:59"}, {47, "23:30 - 23:59"}};
  for (const auto& [slot, text] : cases)
    EXPECT_EQ(ValueFormat::Period(slot), text);
}

TEST(TotalsValueFormatStatic, DatesAreLocalTimesAndBadFieldsBecomeTodays)
{
  const VELDRA_DATE_AND_TIME stamp{{24, 12, 2023}, 18, 5, 9};
  EXPECT_EQ(ValueFormat::Date(&stamp), CDate(2023, 12, 24, 18, 5, 9));
  EXPECT_EQ(ValueFormat::Date(VELDRADATETIME{1, 2, 2021, 3, 4, 5}), CDate(2021, 2, 1, 3, 4, 5));
  EXPECT_EQ(ValueFormat::Date(VELDRA_DATE{29, 2, 2024}), CDate(2024, 2, 29, 0, 0, 0));
  EXPECT_EQ(ValueFormat::MinDate(), CDate(1999, 1, 1, 0, 0, 0));
  EXPECT_EQ(ValueFormat::MaxDate(), CDate(3000, 12, 31, 0, 0, 0));

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const struct {
    VELDRADATETIME value;
    VELDRADATETIME corrected; // 0xFFFF: the present one
  } cases[] = {
    {{5, 13, 2020, 25, 10, 20}, {5, 0xFFFF, 2020, 0xFFFF, 10, 20}},
    {{0, 6, 1899, 23, 60, 59}, {0xFFFF, 6, 0xFFFF, 23, 0xFFFF, 59}},
    {{32, 0, 3001, 0, 0, 60}, {0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0xFFFF}},
    {{31, 12, 3000, 23, 59, 59}, {31, 12, 3000, 23, 59, 59}},
  };
  for (const auto& c : cases) {
    VELDRADATETIME value = c.value;
    ValueFormat::DateCorrectErrors(value);
    std::tm after{};
    const std::time_t later = std::time(nullptr);
    localtime_r(&later, &after);
    // The clock may have moved on between the two readings: either is right.
    const auto present = [&](WORD got, int then, int now2) { return got == then || got == now2; };
    EXPECT_TRUE(c.corrected.day == 0xFFFF ? present(value.day, local.tm_mday, after.tm_mday) : value.day == c.corrected.day);
    EXPECT_TRUE(c.corrected.month == 0xFFFF ? present(value.month, local.tm_mon + 1, after.tm_mon + 1)
                                            : value.month == c.corrected.month);
    EXPECT_TRUE(c.corrected.year == 0xFFFF ? present(value.year, local.tm_year + 1900, after.tm_year + 1900)
                                           : value.year == c.corrected.year);
    EXPECT_TRUE(c.corrected.hour == 0xFFFF ? present(value.hour, local.tm_hour, after.tm_hour)
                                           : value.hour == c.corrected.hour);
    EXPECT_TRUE(c.corrected.minute == 0xFFFF ? present(value.minute, local.tm_min, after.tm_min)
                                             : value.minute == c.corrected.minute);
    EXPECT_TRUE(c.corrected.second == 0xFFFF ? value.second <= 60 : value.second == c.corrected.second);
  }
  // A time of a record out of its ranges is written, not refused.
  const VELDRA_DATE_AND_TIME bad{{1, 1, 2020}, 99, 99, 99};
  EXPECT_FALSE(ValueFormat::Date(&bad).empty());
  EXPECT_FALSE(ValueFormat::Date(nullptr).empty());
}

TEST(TotalsLabels, TitlesCarryTheSymbolsWhenThereAreAny)
{
  TotalsLabels labels;
  EXPECT_EQ(labels.TitleWithCurrency("salesValue"), "salesValue");
  EXPECT_EQ(labels.TitleWithWeightSym("salesWeight"), "salesWeight");
  EXPECT_EQ(labels.TaxTitle(3), "Tax 3 ()"); // the tax keeps its brackets
  labels.currencySymbol = "\xA3";
  labels.weightSymbol = "kg";
  EXPECT_EQ(labels.TitleWithCurrency("salesValue"), "salesValue (\xA3)");
  EXPECT_EQ(labels.TitleWithWeightSym("salesWeight"), "salesWeight (kg)");
  EXPECT_EQ(labels.TaxTitle(10), "Tax 10 (\xA3)");
}

TEST(TotalsLabels, PaymentKeysAreNamedOnceAndTitledByForm)
{
  TotalsLabels labels;
  labels.currencySymbol = "$";
  const struct {
    int number;
    const char* name;
    const char* kept;
  } keys[] = {
    {1, "Cash", "Cash"},
    {2, "", "Payment 2"},             // no name: the default
    {3, "CASH", "Payment 3 (CASH)"}, // the same name as key 1, case aside
    {4, "Card", "Card"},
  };
  for (const auto& key : keys) {
    const std::string kept = labels.PaymentKeyName(key.number, key.name);
    EXPECT_EQ(kept, key.kept);
    TotalsLabels::SetNameAt(labels.paymentKeyNames, static_cast<std::size_t>(key.number - 1), kept);
  }
  EXPECT_EQ(labels.PaymentKeyTitle(0, false), "Cash ($)");
  EXPECT_EQ(labels.PaymentKeyTitle(2, true), "Payment 3 (CASH) (n)");
  EXPECT_EQ(labels.DeclaredTitle(3), "Declared Card ($)");
  EXPECT_EQ(labels.PaymentKeyTitle(7, false), "Payment 8 ($)"); // beyond the table
}

TEST(TotalsLabels, NamesBeyondTheirTablesAreEmpty)
{
  TotalsLabels labels;
  labels.weightSymbol = "lb";
  labels.currencySymbol = "E";
  TotalsLabels::SetNameAt(labels.packRunNames[3], 2, "Boxes");
  EXPECT_EQ(labels.PackRunTitle(3, 2, false), "Level 3_2 - Boxes (lb)");
  EXPECT_EQ(labels.PackRunTitle(1, 1, true), "Level 1_1 -  (E)"); // never read: no name
  EXPECT_EQ(TotalsLabels::NameAt(labels.groupNames, 100), "");
  EXPECT_EQ(TotalsLabels::SecurityTypeToString(10), "System cash");
  EXPECT_EQ(TotalsLabels::SecurityTypeToString(11), "Security");
  EXPECT_EQ(TotalsLabels::SecurityTypeToString(12), "");
  EXPECT_EQ(TotalsLabels::TransTypeToString(2), "Negative non-weighed");
  EXPECT_EQ(TotalsLabels::TransTypeToString(3), "");
}

// Titles and cells come from the same columns: the payment keys the
// converter names and the generation's own columns, never one without the other.
TEST(TotalsSheets, TitlesAndCellsLineUpForEveryGenerationAndKeyCount)
{
  TotalsLabels labels;
  labels.currencySymbol = "$";
  labels.weightSymbol = "kg";
  const ValueFormat format(NumberStyle{}, CurrencyStyle{});
  for (const int generation : {gen::kP5000, gen::kP5200, gen::kP7200}) {
    for (const std::size_t keys : {std::size_t{0}, std::size_t{5}, kPaymentKeyPlaces}) {
      SCOPED_TRACE(std::to_string(generation) + "/" + std::to_string(keys));
      const SheetContext context{labels, format, generation, keys};
      EXPECT_EQ(SheetTitles(OperatorSheet(), context).size(), 1 + 25 + 2 * keys + 2);
      EXPECT_EQ(SheetCells(OperatorSheet(), context, OperatorRow{}).size(), 1 + 25 + 2 * keys + 2);
      EXPECT_EQ(SheetTitles(MachineSheet(), context).size(), 1 + 23 + 2 * keys + 2);
      EXPECT_EQ(SheetCells(SystemCashSheet(), context, CashRow{}).size(), 23 + 3 * keys + 2);
      const std::size_t plu = generation >= gen::kP7200 ? 27 : 26;
      EXPECT_EQ(SheetTitles(PLUSheet(), context).size(), plu);
      EXPECT_EQ(SheetCells(PLUSheet(), context, PLURow{}).size(), plu);
      const std::size_t trace = generation >= gen::kP5200 ? 18 : 14;
      EXPECT_EQ(SheetTitles(TraceabilitySheet(), context).size(), trace);
      EXPECT_EQ(SheetCells(TraceabilitySheet(), context, TraceRow{}).size(), trace);
    }
  }
  const SheetContext context{labels, format, gen::kP5000, 2};
  const std::vector<ColumnTitle> cash = SheetTitles(SystemCashSheet(), context);
  EXPECT_EQ(cash[23].title, "Payment 1 ($)");
  EXPECT_EQ(cash[24].title, "Payment 1 (n)");
  EXPECT_EQ(cash[25].title, "Declared Payment 1 ($)");
  EXPECT_EQ(cash[26].title, "Payment 2 ($)");
  EXPECT_EQ(cash[29].title, "From");
  EXPECT_EQ(cash[30].title, "To");
  EXPECT_EQ(SheetNameOf(PLUSheet().x, PLUSheet().x2, 1), "PLU X2");
  EXPECT_EQ(SheetNameOf(GrandSheet().x, GrandSheet().x2, 0), "Grand X");
}

} // namespace
