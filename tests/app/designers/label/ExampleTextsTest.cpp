// The preview's example contents: numbers, dates and symbols by the
// international settings, the barcode example of a template or of the
// default type, the logo a field's parameter (or the PLU record) names and
// the bitmap the system's logos give it.
#include "app/designers/label/DefaultLogos.h"
#include "app/designers/label/ExampleTexts.h"
#include "app/designers/label/LabelPrintEngine.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluItem.h"
#include "core/images/DIBPicture.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

namespace exampletextstest {

using QSPrinterWrapper::bmp_template;
using QSPrinterWrapper::PrintWrapper;
using namespace exampletexts;

class ExampleTexts : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }

  static void International(const char* key, int value) { WriteProfileInt("International", key, value); }

  PrintWrapper engine;
};

TEST_F(ExampleTexts, NumbersFollowTheCapacityDigitsDecimalsAndPunctuation)
{
  struct Case {
    int capacity, punctuation, itemDigits, itemDP, totalDigits, totalDP;
    const char* weight;
    const char* unitPrice;
    const char* totalPrice;
  };
  const Case cases[] = {
    // The defaults: kilograms, two price decimals.
    {7, 0, 2, 2, 2, 2, " 14.995", "1234.56", "1234.56"},
    {7, 1, 2, 2, 2, 2, " 14,995", "1234,56", "1234,56"},
    {3, 0, 0, 0, 4, 3, "  5.999", "1234", "12345.678"},
    // Pounds with two decimals.
    {1, 0, 1, 2, 3, 1, "  29.99", "123.45", "123456.7"},
    {15, 0, 2, 2, 2, 2, " 29.990", "1234.56", "1234.56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " punctuation " << c.punctuation);
    International("Capacity", c.capacity);
    International("Punctuation", c.punctuation);
    International("ItemDigits", c.itemDigits);
    International("ItemDP", c.itemDP);
    International("TotalDigits", c.totalDigits);
    International("TotalDP", c.totalDP);
    const QStringList texts = LoadExampleTexts(engine, true);
    ASSERT_EQ(texts.size(), PrintWrapper::kUsageCount);
    EXPECT_EQ(texts[0], QStringLiteral("Store name line 1"));
    EXPECT_EQ(texts[kWeight], QLatin1String(c.weight));
    EXPECT_EQ(texts[kUnitPrice], QLatin1String(c.unitPrice));
    EXPECT_EQ(texts[kTotalPrice], QLatin1String(c.totalPrice));
  }
}

TEST_F(ExampleTexts, DatesAreTodayInTheDateFormatOfTheSettings)
{
  const QDate today = QDate::currentDate();
  struct Case {
    int format;
    QString expected;
  };
  const Case cases[] = {
    {0, today.toString(QStringLiteral("dd/MM/yy"))},
    {4, today.toString(QStringLiteral("MM/dd/yyyy"))},
    {5, today.toString(QStringLiteral("yyyy/MM/dd"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    International("Date Format", c.format);
    const QStringList texts = LoadExampleTexts(engine, true);
    // Whatever the separator, the digits and their order are the format's.
    QString digits = texts[kSellByDate];
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    QString expected = c.expected;
    expected.remove(QLatin1Char('/'));
    EXPECT_EQ(digits, expected) << texts[kSellByDate].toStdString();
    EXPECT_EQ(texts[kPackedDate], texts[kSellByDate]);
  }
}

TEST_F(ExampleTexts, SymbolsFollowCapacityAndCurrencyInTheLatinLanguageOnly)
{
  struct Case {
    int capacity;
    int currency;
    int language;
    const char* weight;
    const char* unitPrice;
    const char* total;
  };
  const Case cases[] = {
    {0, 2, 0, "lb  oz", "$/lb", "$"},
    {1, 2, 0, "lb", "$/lb", "$"},
    {2, 2, 0, "lb", "$/lb", "$"},
    {3, 2, 0, "kg", "$/kg", "$"},
    // The pound sign stands as '|'.
    {7, 1, 0, "kg", "|/kg", "|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " currency " << c.currency);
    International("Capacity", c.capacity);
    International("Currency", c.currency);
    WriteProfileInt("Settings", "Editor Charset", c.language);
    const QStringList texts = LoadExampleTexts(engine, true);
    EXPECT_EQ(texts[kWeightSymbol], QLatin1String(c.weight));
    EXPECT_EQ(texts[kUnitPriceSymbol], QLatin1String(c.unitPrice));
    EXPECT_EQ(texts[kTotalPriceSymbol], QLatin1String(c.total));
  }

  // Another language keeps the engine's own symbols.
  International("Capacity", 0);
  WriteProfileInt("Settings", "Editor Charset", 1);
  QStringList engines;
  engine.get_fieldExampleText(engines, true);
  const QStringList texts = LoadExampleTexts(engine, true);
  for (int entry : {kWeightSymbol, kUnitPriceSymbol, kTotalPriceSymbol})
    EXPECT_EQ(texts[entry], engines[entry]) << entry;
}

TEST_F(ExampleTexts, ARecordsTextsReplaceTheExamplesAsFarAsBothReach)
{
  CPLUItem record(gen::k00400, 42);
  record.SetTexts({"Display", "Apple pie", "Baked today"});
  QStringList texts = {QStringLiteral("store"), QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
  ApplyRecordTexts(texts, record, 0);
  EXPECT_EQ(texts, (QStringList{QStringLiteral("store"), QStringLiteral("Apple pie"), QStringLiteral("Baked today"),
                                QStringLiteral("three")}));

  QStringList shorter = {QStringLiteral("store"), QStringLiteral("one")};
  ApplyRecordTexts(shorter, record, 0);
  EXPECT_EQ(shorter, (QStringList{QStringLiteral("store"), QStringLiteral("Apple pie")}));
}

TEST_F(ExampleTexts, TheBarcodeExampleComesFromTheTemplateOrTheDefaultType)
{
  struct Case {
    const char* what;
    int parameter;
    const char* stored; // template 1 of scale type 0; null: none
    int defaultType;
    int format;
    const char* data;
  };
  // Templates start with '0' plus their type; the stored data strings of
  // the types with a code character of their own.
  const Case cases[] = {
    {"default type EAN-13", 0, nullptr, 3, 3, "5025391708527"},
    {"default type EAN-8", 0, nullptr, 0, 0, "00899987"},
    {"template of Code 39", 1, "6AAAAAA", 3, 6, "CODE39"},
    {"template of Code 128", 1, "7AAAAAA", 3, 7, "Code128"},
    {"EAN-128 without brackets", 1, "5(10)AAA", 3, 5, "10EAN128"},
    {"expanded without brackets", 1, "<AAAA", 3, 12, "10RSS EX 1234"},
    {"omnidirectional gets 01", 1, "=AAAA", 3, 13, "0198765432109876"},
    {"limited gets 01", 1, ">AAAA", 3, 14, "0112345678901234"},
    {"a character below '0' is type 0", 1, "!AAAA", 3, 0, "00899987"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tztest::ClearAllSettings();
    International("Barcodes", c.defaultType);
    if (c.stored)
      WriteProfileString("Barcode Formats", "Barcode 1", c.stored);
    const BarcodeExample example = GetBarcodeExample(c.parameter, 0);
    EXPECT_EQ(example.format, c.format);
    EXPECT_EQ(example.data, QLatin1String(c.data));
  }
}

TEST_F(ExampleTexts, ALogoFieldsParameterNamesItsLogo)
{
  struct Case {
    int parameter;
    int logoType; // -1: no record
    int logo;
    int number;
  };
  const Case cases[] = {
    {7, -1, 0, 7},     {252, -1, 0, 101}, {253, -1, 0, 100}, {254, -1, 0, 102},
    {255, -1, 0, 255}, {255, 0, 5, -1},   {255, 1, 5, 102},  {255, 2, 5, 5},
    {255, 3, 9, 9},    {255, 4, 5, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parameter << " type " << c.logoType);
    CPLUItem record(gen::k00400, 42);
    record.values.LogoType = static_cast<BYTE>(c.logoType);
    record.values.Logo = static_cast<BYTE>(c.logo);
    EXPECT_EQ(LogoNumberFor(c.parameter, c.logoType < 0 ? nullptr : &record), c.number);
  }
}

TEST_F(ExampleTexts, TheSystemsLogoOfTheNumberComesBeforeTheBuiltInOne)
{
  engine.InitEngine();
  bmp_template bitmap;
  // Without a picture: the built-in panel, and nothing for an ordinary number.
  ASSERT_TRUE(LogoBitmapFor(102, engine, nullptr, bitmap));
  const bmp_template* builtIn = engine.GetLogoDefault(102);
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(bitmap.bits, builtIn->bits);
  EXPECT_FALSE(LogoBitmapFor(2, engine, nullptr, bitmap));
  EXPECT_FALSE(LogoBitmapFor(-1, engine, nullptr, bitmap));

  // A picture holding a logo of its own under number 2: a 16 x 2 bitmap,
  // the left half of the top row printed.
  bmp_template own;
  own.width = 16;
  own.height = 2;
  own.bits = {0xFF, 0x00, 0x00, 0x00};
  const std::vector<BYTE> file = QSPrinterWrapper::LogoBitmapFile(own);
  CDIBPicture picture;
  picture.SetMaxLogos(4, 2);
  picture.SetMaxColours(-1);
  ASSERT_EQ(picture.InsertAt(2, file.data(), file.size(), "own.bmp", 0), 2);
  ASSERT_TRUE(LogoBitmapFor(2, engine, &picture, bitmap));
  EXPECT_EQ(bitmap.width, 16);
  EXPECT_EQ(bitmap.height, 2);
  EXPECT_EQ(bitmap.bits, own.bits);
  // Numbers the picture does not hold still come from the engine.
  ASSERT_TRUE(LogoBitmapFor(102, engine, &picture, bitmap));
  EXPECT_EQ(bitmap.bits, builtIn->bits);
}

} // namespace exampletextstest
