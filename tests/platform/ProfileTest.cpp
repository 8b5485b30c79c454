// The settings store: defaults for missing values and exact round trips.
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace {
class Profile : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
};
} // namespace

TEST_F(Profile, MissingValuesGiveTheDefault)
{
  EXPECT_EQ(GetProfileInt("Settings", "Scale Type", 2), 2);
  EXPECT_EQ(GetProfileInt("Settings", "Scale Type", -1), -1);
  EXPECT_EQ(GetProfileString("Settings", "Language", "English"), "English");
  EXPECT_EQ(GetProfileString("Settings", "Language"), "");
  EXPECT_TRUE(GetProfileBinary("Settings", "Window").empty());
}

TEST_F(Profile, IntegersRoundTrip)
{
  for (int value : {0, 1, -1, 28673, INT_MAX, INT_MIN}) {
    ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", value));
    EXPECT_EQ(GetProfileInt("Settings", "Scale Type", 12345), value);
  }
}

TEST_F(Profile, IntegerReadOfOtherTextsKeepsLowBitsOrFallsBack)
{
  const struct {
    const char* stored;
    int expected;
  } cases[] = {
    {"42", 42},
    {"-7", -7},
    {"4294967295", -1}, // a DWORD of all ones reads as -1
    {"abc", 555},
    {"", 555},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileString("Settings", "Value", c.stored));
    EXPECT_EQ(GetProfileInt("Settings", "Value", 555), c.expected) << '"' << c.stored << '"';
  }
}

TEST_F(Profile, StringsRoundTrip)
{
  const std::vector<std::string> values = {
    "", "English", "  spaces around  ", "a=b;c # d", "C:\\Scales\\plu.dat", "@ByteArray(x)", "line1\nline2",
    "Gr\xC3\xBC\xC3\x9F" "e", // UTF-8
    "caf\xE9 \xFF\x80",          // 8-bit scale text, not UTF-8
    std::string("nul\0inside", 10),
  };
  for (const std::string& value : values) {
    ASSERT_TRUE(WriteProfileString("Settings", "Text", value));
    EXPECT_EQ(GetProfileString("Settings", "Text", "default"), value);
  }
}

TEST_F(Profile, BinaryRoundTripsEveryByteValue)
{
  std::vector<unsigned char> bytes;
  for (int i = 0; i < 256; ++i)
    bytes.push_back(static_cast<unsigned char>(255 - i));
  ASSERT_TRUE(WriteProfileBinary("Settings", "Blob", bytes));
  EXPECT_EQ(GetProfileBinary("Settings", "Blob"), bytes);
  ASSERT_TRUE(WriteProfileBinary("Settings", "Blob", {}));
  EXPECT_TRUE(GetProfileBinary("Settings", "Blob").empty());
}

// A value written again as it stands leaves the file as it is; another
// value writes it (a new file put in its place).
TEST_F(Profile, AValueWrittenAgainAsItStandsWritesNoFile)
{
  ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", 3));
  ASSERT_TRUE(WriteProfileString("Settings", "Language", "English"));
  ASSERT_TRUE(WriteProfileBinary("Settings", "Blob", {1, 2, 3}));
  const QString path = tz::CProfile::Open()->fileName();
  const auto identity = [&path] {
    struct stat info {};
    EXPECT_EQ(stat(path.toLocal8Bit().constData(), &info), 0);
    return info.st_ino;
  };
  const auto before = identity();
  EXPECT_TRUE(WriteProfileInt("Settings", "Scale Type", 3));
  EXPECT_TRUE(WriteProfileString("Settings", "Language", "English"));
  EXPECT_TRUE(WriteProfileBinary("Settings", "Blob", {1, 2, 3}));
  EXPECT_EQ(identity(), before);
  EXPECT_TRUE(WriteProfileInt("Settings", "Scale Type", 4));
  EXPECT_NE(identity(), before);
  EXPECT_EQ(GetProfileInt("Settings", "Scale Type", 0), 4);
}

TEST_F(Profile, ValuesLiveUnderTheVersionKeyOfTheProgram)
{
  ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", 1));
  QSettings raw(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(tz::kOrganisation),
                QString::fromLatin1(tz::kApplication));
  EXPECT_EQ(raw.value(QStringLiteral("7.0/Settings/Scale Type")).toInt(), 1);

  auto other = tz::CProfile::Open("tz418ST", "7.0");
  EXPECT_FALSE(other->contains(QStringLiteral("Settings/Scale Type"))) << "each program has its own store";
}

// Within a hold the thread's calls share one store: what they and the
// process's other stores write reads back at once and is on disk already;
// another thread opens its own; the store goes with the hold.
TEST_F(Profile, AHoldSharesOneStoreThatSeesEveryWrite)
{
  {
    const tz::CProfileHold outer;
    ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", 3));
    EXPECT_EQ(GetProfileInt("Settings", "Scale Type", 0), 3);
    auto other = tz::CProfile::Open();
    other->setValue(QStringLiteral("Settings/Language"), QStringLiteral("Dansk"));
    other->sync();
    EXPECT_EQ(GetProfileString("Settings", "Language"), "Dansk");
    {
      const tz::CProfileHold inner;
      ASSERT_TRUE(WriteProfileString("Settings", "Language", "Suomi"));
    }
    EXPECT_EQ(GetProfileString("Settings", "Language"), "Suomi");
    std::string seen;
    std::thread([&seen] { seen = GetProfileString("Settings", "Language"); }).join();
    EXPECT_EQ(seen, "Suomi");
    const QSettings raw(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(tz::kOrganisation),
                        QString::fromLatin1(tz::kApplication));
    EXPECT_EQ(raw.value(QStringLiteral("7.0/Settings/Scale Type")).toInt(), 3);
  }
  EXPECT_EQ(GetProfileInt("Settings", "Scale Type", 0), 3);
}

// A store the caller keeps serves every hold made on it, and outlives them;
// what the process's other stores write between the holds reads back in the
// next.
TEST_F(Profile, HoldsOnAKeptStoreShareIt)
{
  const auto kept = tz::CProfile::Open();
  {
    const tz::CProfileHold hold(*kept);
    EXPECT_EQ(tz::CProfileHold::Held(), kept.get());
    ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", 2));
  }
  EXPECT_EQ(tz::CProfileHold::Held(), nullptr);
  EXPECT_EQ(kept->value(QStringLiteral("Settings/Scale Type")).toInt(), 2);
  ASSERT_TRUE(WriteProfileInt("Settings", "Scale Type", 5));
  {
    const tz::CProfileHold hold(*kept);
    EXPECT_EQ(GetProfileInt("Settings", "Scale Type", 0), 5);
  }
  const QSettings raw(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(tz::kOrganisation),
                      QString::fromLatin1(tz::kApplication));
  EXPECT_EQ(raw.value(QStringLiteral("7.0/Settings/Scale Type")).toInt(), 5);
}
