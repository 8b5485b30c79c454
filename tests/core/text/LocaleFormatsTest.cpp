// Number and currency format records filled from the user's locale.
#include "core/text/LocaleFormats.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstring>
#include <string>

namespace {

// The user's locale is set per test and put back afterwards.
class LocaleFormats : public ::testing::Test {
protected:
  // Without this the locale of one test would leak into the next, since the default is shared by
  // the whole process.
  void TearDown() override { QLocale::setDefault(saved); }
  static void UseLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }

private:
  // A default-constructed QLocale copies the current default. The fixture is built before the test
  // body runs, so this holds the locale from before any UseLocale call.
  QLocale saved;
};

} // namespace

TEST(LocaleGrouping, TextBecomesTheRecordsNumber)
{
  // A closing ";0" means that the last group size repeats, and the number then holds just the
  // sizes: "3;2;0" gives 32. Without it a 0 is appended to say that grouping stops, so "3" gives
  // 30 and "3;2" gives 320.
  const struct {
    const char* text;
    UINT number;
  } cases[] = {
      {"3;2;0", 32}, {"3;0", 3}, {"3", 30}, {"3;2", 320}, {"0;0", 0}, {"0", 0}, {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GroupingTextToNumber(c.text), c.number) << c.text;
  EXPECT_EQ(GroupingTextToNumber(nullptr), 0u);
}

TEST_F(LocaleFormats, NumberFormatOfCommonLocales)
{
  // Grouping 32 for en_IN means a group of three and then groups of two, as in 12,34,567. Negative
  // order 1 puts the sign directly before the number.
  const struct {
    const char* locale;
    const char* decimal;
    const char* thousand;
    UINT grouping;
    UINT negative;
  } cases[] = {
      {"en_US", ".", ",", 3, 1},
      {"de_DE", ",", ".", 3, 1},
      {"en_IN", ".", ",", 32, 1},
      {"ar_SA", "\u066B", "\u066C", 3, 1}, // the sign's direction mark is not part of the order
  };
  for (const auto& c : cases) {
    UseLocale(c.locale);
    NUMBERFMT format{};
    EXPECT_TRUE(GetLocaleNumberFormat(LOCALE_USER_DEFAULT, format)) << c.locale;
    EXPECT_EQ(format.NumDigits, 2u) << c.locale;
    EXPECT_EQ(format.LeadingZero, 1u) << c.locale;
    EXPECT_EQ(format.Grouping, c.grouping) << c.locale;
    // The separators are compared as UTF-8 text, so the Arabic ones take two bytes each.
    EXPECT_STREQ(format.lpDecimalSep, c.decimal) << c.locale;
    EXPECT_STREQ(format.lpThousandSep, c.thousand) << c.locale;
    EXPECT_EQ(format.NegativeOrder, c.negative) << c.locale;
  }
}

TEST_F(LocaleFormats, CurrencyFormatOfCommonLocales)
{
  // Positive and negative orders are numbered separately and have to be checked separately: en_US
  // and hi_IN share positive order 0 but differ in the negative one. The digits follow the
  // currency, so the yen has 0.
  const struct {
    const char* locale;
    const char* symbol;
    UINT digits;
    UINT positive;
    UINT negative;
  } cases[] = {
      {"en_US", "$", 2, 0, 0},     // $1.50, ($1.50)
      {"de_DE", "\u20AC", 2, 3, 8}, // 1,50 €, -1,50 €
      {"nl_NL", "\u20AC", 2, 2, 14}, // € 1,50, (€ 1,50)
      {"hi_IN", "\u20B9", 2, 0, 2},  // ₹1.50, ₹-1.50
      {"ja_JP", "\uFFE5", 0, 0, 0},  // ￥2, (￥2)
  };
  for (const auto& c : cases) {
    UseLocale(c.locale);
    CURRENCYFMT format{};
    EXPECT_TRUE(GetLocaleCurrencyFormat(LOCALE_USER_DEFAULT, format)) << c.locale;
    EXPECT_STREQ(format.lpCurrencySymbol, c.symbol) << c.locale;
    EXPECT_EQ(format.NumDigits, c.digits) << c.locale;
    EXPECT_EQ(format.PositiveOrder, c.positive) << c.locale;
    EXPECT_EQ(format.NegativeOrder, c.negative) << c.locale;
  }
}

TEST_F(LocaleFormats, BothRecordsShareTheSeparatorTexts)
{
  UseLocale("en_US");
  NUMBERFMT number{};
  ASSERT_TRUE(GetLocaleNumberFormat(LOCALE_USER_DEFAULT, number));
  UseLocale("de_DE");
  CURRENCYFMT currency{};
  ASSERT_TRUE(GetLocaleCurrencyFormat(LOCALE_USER_DEFAULT, currency));
  // This compares addresses, not text. The second call overwrote what the first record points to,
  // so its "." now reads ",". Use a record before the next call fills one, or copy its texts.
  EXPECT_EQ(number.lpDecimalSep, currency.lpDecimalSep);
  EXPECT_STREQ(number.lpDecimalSep, ",");
}

TEST_F(LocaleFormats, ItemsThatCannotBeReadGiveFalse)
{
  NUMBERFMT number{};
  CURRENCYFMT currency{};
  EXPECT_FALSE(GetLocaleNumberFormat(0x0409, number)); // a locale number not known here
  EXPECT_FALSE(GetLocaleCurrencyFormat(0x0409, currency));

  // The invariant locale has number formats but no currency symbol.
  EXPECT_TRUE(GetLocaleNumberFormat(LOCALE_INVARIANT, number));
  EXPECT_EQ(number.Grouping, 3u);
  EXPECT_FALSE(GetLocaleCurrencyFormat(LOCALE_INVARIANT, currency));

  // A symbol longer than its buffer is cut at a character boundary.
  UseLocale("ne_NP");
  // The call reports failure but still leaves the shortened symbol in the record.
  EXPECT_FALSE(GetLocaleCurrencyFormat(LOCALE_USER_DEFAULT, currency));
  const std::string symbol = currency.lpCurrencySymbol;
  EXPECT_LE(symbol.size(), 9u);
  // A cut inside a multi-byte character would decode to a replacement character and not come back
  // as the same bytes. Devanagari takes three bytes a character, so at most three fit in nine.
  EXPECT_EQ(QString::fromUtf8(symbol).toUtf8().toStdString(), symbol);
  EXPECT_TRUE(QLocale().currencySymbol().startsWith(QString::fromUtf8(symbol)));
}
