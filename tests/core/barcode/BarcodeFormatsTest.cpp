// Barcode templates in the settings, article numbers built from them and taken
// back out of barcode numbers, and the EAN/UPC check digit.
#include "core/barcode/BarcodeFormats.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

class BarcodeFormats : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
};

// The article text in a heap block of exactly its bytes (with or without a
// NUL), so reading past it trips the address sanitizer.
std::unique_ptr<BYTE[]> ArticleBlock(const std::string& text, bool terminated = true)
{
  auto block = std::make_unique<BYTE[]>(text.size() + (terminated ? 1 : 0));
  std::memcpy(block.get(), text.data(), text.size());
  if (terminated)
    block[text.size()] = 0;
  return block;
}

// An article number right-aligned in 19 digits.
std::string Article19(const std::string& digits) { return std::string(19 - digits.size(), '0') + digits; }

} // namespace

TEST_F(BarcodeFormats, SaveWritesTheTypeDigitAndTemplateInTheFamilysSection)
{
  const struct {
    int family;
    const char* section;
  } cases[] = {
      {0, "Barcode Formats"},   {1, "HN Barcode Formats"}, {2, "LK Barcode Formats"},
      {7, "Barcode Formats"},   {-1, "Barcode Formats"},   {3, "Barcode Formats"},
  };
  for (const auto& c : cases) {
    tztest::ClearAllSettings();
    SaveBarcodeFormatToRegistry(c.family, "02AAAAVPPPPPC", 3, 3);
    EXPECT_EQ(GetProfileString(c.section, "Barcode 3"), "302AAAAVPPPPPC") << c.family;
    for (const char* other : {"Barcode Formats", "HN Barcode Formats", "LK Barcode Formats"})
      if (std::strcmp(other, c.section) != 0) {
        EXPECT_EQ(GetProfileString(other, "Barcode 3", "absent"), "absent") << c.family << " " << other;
      }
  }
  SaveBarcodeFormatToRegistry(0, "21AAAAAPPPPPC", 255, 0);
  EXPECT_EQ(GetProfileString("Barcode Formats", "Barcode 255"), "021AAAAAPPPPPC");
  SaveBarcodeFormatToRegistry(0, nullptr, 4, 2);
  EXPECT_EQ(GetProfileString("Barcode Formats", "Barcode 4"), "2");
}

// A load saves every format it reads; one already stored must not cost a
// rewrite of the store (a comment added to the file survives only then).
TEST_F(BarcodeFormats, SaveLeavesTheStoreAloneWhenTheValueIsAlreadyThere)
{
  SaveBarcodeFormatToRegistry(1, "02AAAAVPPPPPC", 3, 3);
  const QString file = tz::CProfile::Open()->fileName();
  const auto contents = [&] {
    QFile read(file);
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
  };
  {
    QFile append(file);
    ASSERT_TRUE(append.open(QIODevice::Append));
    append.write("; marker\n");
  }
  SaveBarcodeFormatToRegistry(1, "02AAAAVPPPPPC", 3, 3);
  EXPECT_TRUE(contents().contains("; marker"));

  SaveBarcodeFormatToRegistry(1, "02AAAAVPPPPPC", 3, 4);
  EXPECT_EQ(GetProfileString("HN Barcode Formats", "Barcode 3"), "402AAAAVPPPPPC");
  SaveBarcodeFormatToRegistry(1, "21AAAAVPPPPPC", 3, 4);
  EXPECT_EQ(GetProfileString("HN Barcode Formats", "Barcode 3"), "421AAAAVPPPPPC");
}

TEST_F(BarcodeFormats, MachineReferenceIsNeverZero)
{
  EXPECT_EQ(GetMachineBarcodeRefFromRegistry(), 1);
  const struct {
    int stored;
    BYTE expected;
  } cases[] = {{0, 1}, {256, 1}, {512, 1}, {257, 1}, {5, 5}, {255, 255}, {-1, 255}, {0x1234, 0x34}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileInt("Barcode Formats", "Machine Ref", c.stored));
    EXPECT_EQ(GetMachineBarcodeRefFromRegistry(), c.expected) << c.stored;
  }
  SaveMachineBarcodeRefToRegistry(7);
  EXPECT_EQ(GetProfileInt("Barcode Formats", "Machine Ref", -1), 7);
  EXPECT_EQ(GetMachineBarcodeRefFromRegistry(), 7);
  SaveMachineBarcodeRefToRegistry(0);
  EXPECT_EQ(GetMachineBarcodeRefFromRegistry(), 1);
}

TEST_F(BarcodeFormats, ArticleNumberFillsTheDefaultTemplateFromTheRight)
{
  const auto article = ArticleBlock(Article19("12345"));
  EXPECT_EQ(VeldraArticleNumberTemplateBased(article.get(), 1), "0223450000000");
  EXPECT_EQ(HNArticleNumberTemplateBased(article.get(), 1), "0223450000000");
  // A record's 19-character field need not end in a NUL.
  const auto field = ArticleBlock(Article19("98765"), false);
  EXPECT_EQ(VeldraArticleNumberTemplateBased(field.get(), 200), "0287650000000");
}

TEST_F(BarcodeFormats, ArticleNumberUsesTheFamilysOwnTemplate)
{
  SaveBarcodeFormatToRegistry(0, "28AAAAAPPPPPC", 5, 2);
  SaveBarcodeFormatToRegistry(1, "21AAAAAAPPPPC", 5, 3);
  const auto article = ArticleBlock(Article19("1234567"));
  EXPECT_EQ(VeldraArticleNumberTemplateBased(article.get(), 5), "2834567000000");
  EXPECT_EQ(HNArticleNumberTemplateBased(article.get(), 5), "2123456700000");
  // Another number still has the default.
  EXPECT_EQ(VeldraArticleNumberTemplateBased(article.get(), 6), "0245670000000");
}

TEST_F(BarcodeFormats, ArticleNumberTemplateLettersAndShortTexts)
{
  const struct {
    const char* value; // type digit and template
    std::string article;
    bool terminated;
    std::string expected;
  } cases[] = {
      // Digits stand for themselves, every other letter but 'A' gives '0'.
      {"29XAVA", Article19("12"), true, "90102"},
      {"2ABCAA", Article19("4321"), true, "30021"},
      // A text shorter than 19 counts as right-aligned with zeros in front.
      {"302AAAAVPPPPPC", "12345", true, "0223450000000"},
      {"302AAAAVPPPPPC", "5", true, "0200050000000"},
      {"302AAAAVPPPPPC", "", true, "0200000000000"},
      // More 'A' than an article number has digits: the extra ones are zeros.
      {"0" "AAAAAAAAAAAAAAAAAAAAAAAAA", "1234567890123456789", false, "000000" "1234567890123456789"},
      {"0" "AAAAAAAAAAAAAAAAAAAAAAAAA", "42", true, std::string(23, '0') + "42"},
      // No template at all.
      {"3", Article19("1"), true, ""},
      {"", Article19("1"), true, ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileString("Barcode Formats", "Barcode 9", c.value));
    ASSERT_TRUE(WriteProfileString("HN Barcode Formats", "Barcode 9", c.value));
    const auto article = ArticleBlock(c.article, c.terminated);
    EXPECT_EQ(VeldraArticleNumberTemplateBased(article.get(), 9), c.expected) << c.value << " " << c.article;
    EXPECT_EQ(HNArticleNumberTemplateBased(article.get(), 9), c.expected) << c.value << " " << c.article;
  }
  EXPECT_EQ(VeldraArticleNumberTemplateBased(nullptr, 1), "0200000000000");
}

TEST_F(BarcodeFormats, OlderModelArticleNumber)
{
  const struct {
    const char* olderTemplate; // nullptr: none stored
    const char* article;
    std::string expected;
  } cases[] = {
      // An 'A' takes the article character at its own position, if there is one.
      {"21AAAXX", "123", "213"},
      {"AXAXA", "abcde", "ace"},
      {"XXAAA", "12345", "345"},
      {nullptr, "123", "123"},
      {nullptr, "12345678901234567", "1234567890123"},
      {nullptr, "", ""},
      // Other characters are copied; never more than 13.
      {"1234567890ABCDEF", "", "1234567890BCD"},
      {"1234567890ABCDEF", "zzzzzzzzzzz", "1234567890zBC"},
      {"", "123", ""},
  };
  for (const auto& c : cases) {
    tztest::ClearAllSettings();
    if (c.olderTemplate) {
      ASSERT_TRUE(WriteProfileString("Barcode Templates", "Template 4", c.olderTemplate));
    }
    const auto article = ArticleBlock(c.article);
    EXPECT_EQ(JRArticleNumberTemplateBased(article.get(), 4), c.expected)
        << (c.olderTemplate ? c.olderTemplate : "(default)") << " " << c.article;
  }
  EXPECT_EQ(JRArticleNumberTemplateBased(nullptr, 4), "");
}

TEST_F(BarcodeFormats, ExtractArticleNumber)
{
  const struct {
    const char* value; // nullptr: none stored
    ULONGLONG barcode;
    ULONGLONG expected;
  } cases[] = {
      {nullptr, 223450000000ULL, 2345},
      {nullptr, 0, 0},
      {"302XXXXVPPPPPC", 223450000000ULL, 0},
      {"3", 223450000000ULL, 0},
      // Positions between the first and the last 'A' are read too.
      {"32AA99AA000000", 2123456000000ULL, 123456},
      // The barcode is zero-padded to the template's length.
      {"2000000AAAAAA", 123456ULL, 123456},
      // A barcode longer than its template is read from its left end.
      {"0AA", 12345ULL, 12},
      // Spans wider than 19 digits still read exactly.
      {"0" "AAAAAAAAAAAAAAAAAAAAAAAAA", std::numeric_limits<ULONGLONG>::max(), std::numeric_limits<ULONGLONG>::max()},
      {"0" "AAAAAAAAAAAAAAAAAAAAA0", std::numeric_limits<ULONGLONG>::max(), 1844674407370955161ULL},
  };
  for (const auto& c : cases) {
    tztest::ClearAllSettings();
    if (c.value) {
      ASSERT_TRUE(WriteProfileString("Barcode Formats", "Barcode 1", c.value));
    }
    EXPECT_EQ(VeldraExtractArticleNumber(c.barcode, 1), c.expected) << (c.value ? c.value : "(default)") << " "
                                                                     << c.barcode;
  }
}

TEST_F(BarcodeFormats, ExtractReadsBackWhatTheTemplateBuilt)
{
  SaveBarcodeFormatToRegistry(0, "2AAAAAAPPPPPC", 2, 2);
  const auto article = ArticleBlock(Article19("654321"));
  const std::string barcode = VeldraArticleNumberTemplateBased(article.get(), 2);
  EXPECT_EQ(barcode, "2654321000000");
  EXPECT_EQ(VeldraExtractArticleNumber(std::stoull(barcode), 2), 654321u);
}

TEST(CheckDigit, AppendsTheEanAndUpcCheckDigit)
{
  const struct {
    const char* digits;
    char check;
  } cases[] = {
      {"400638133393", '1'}, // EAN-13
      {"590123412345", '7'}, // EAN-13
      {"978014300723", '4'}, // ISBN 978-0-14-300723-4
      {"978030640615", '7'}, // ISBN 978-0-306-40615-7
      {"03600029145", '2'},  // UPC-A
      {"01234567890", '5'},  // UPC-A
      {"9638507", '4'},      // EAN-8
      {"1", '7'},
      {"100000000000", '9'},
      {"000000000000", '0'},
      {"", '0'},
  };
  for (const auto& c : cases) {
    const size_t length = std::strlen(c.digits);
    // Exactly the two characters' room that the caller leaves.
    auto text = std::make_unique<char[]>(length + 2);
    std::memcpy(text.get(), c.digits, length + 1);
    EXPECT_TRUE(Calculate_Check_Digit(text.get())) << c.digits;
    EXPECT_EQ(std::string(text.get()), std::string(c.digits) + c.check);
  }
}

TEST(CheckDigit, RefusesTextThatIsNotAllDigits)
{
  for (const char* bad : {"12a4", "12 4", "-123", "123\xff", " 400638133393"}) {
    char text[32];
    std::memset(text, '#', sizeof text);
    std::memcpy(text, bad, std::strlen(bad) + 1);
    EXPECT_FALSE(Calculate_Check_Digit(text)) << bad;
    EXPECT_STREQ(text, bad);
    EXPECT_EQ(text[std::strlen(bad) + 1], '#');
  }
  EXPECT_FALSE(Calculate_Check_Digit(nullptr));
}
