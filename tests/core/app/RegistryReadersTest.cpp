/*
 * Checks the readers that turn stored profile values into usable settings: what they give when
 * nothing is stored, when the value fits and when it is out of range. Values are stored with
 * WriteProfileInt under the section and entry that the reader looks up, and then the reader is
 * called. Editor indexes count from the first Q-series version, and the bands of the families come
 * from the version tables. The tests share one settings store, so it is cleared before and after
 * each of them, and also between the rows of the two tables with optional values.
 */
#include "core/app/RegistryReaders.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class RegistryReaders : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
};

// Converts an index into the version table to the form kept in the settings, where the first
// Q-series version is 0.
int EditorIndex(int versionIndex) { return versionIndex - GetFirstQseriesVersionIndex(); }

} // namespace

TEST_F(RegistryReaders, EditorIndexesStayInTheirFamilyBand)
{
  // An empty stored value means that the entry is not written at all. The reader is a function
  // pointer, so one loop serves the four families.
  struct Case {
    const char* entry;
    int (*reader)();
    std::optional<int> stored;
    int expected;
  };
  const int lastQ = EditorIndex(GetLastQseriesVersionIndex());
  const int firstHN = EditorIndex(GetFirstHNseriesVersionIndex());
  const int lastHN = EditorIndex(GetLastHNseriesVersionIndex());
  const int firstLK = EditorIndex(GetFirstLKseriesVersionIndex());
  const int lastLK = EditorIndex(GetLastLKseriesVersionIndex());
  const int firstPW = EditorIndex(GetFirstPWseriesVersionIndex());
  const int lastPW = EditorIndex(GetLastPWseriesVersionIndex());
  // A missing or negative value gives the last version of the family. Any other value is held
  // within the band: for PW, 1 is raised to firstPW and 1000 is lowered to lastPW, while firstPW +
  // 1 passes unchanged.
  const Case cases[] = {
    {"Default Version", RegGetQSeriesEditorIndex, std::nullopt, lastQ},
    {"Default Version", RegGetQSeriesEditorIndex, 99, lastQ},
    {"Default Version", RegGetQSeriesEditorIndex, -1, lastQ},
    {"Default Version", RegGetQSeriesEditorIndex, 0, 0},
    {"Default Version", RegGetQSeriesEditorIndex, 5, 5},
    {"Default HNVersion", RegGetHNSeriesEditorIndex, std::nullopt, lastHN},
    {"Default HNVersion", RegGetHNSeriesEditorIndex, 0, firstHN},
    {"Default HNVersion", RegGetHNSeriesEditorIndex, firstHN + 1, firstHN + 1},
    {"Default HNVersion", RegGetHNSeriesEditorIndex, lastHN + 1, lastHN},
    {"Default HNVersion", RegGetHNSeriesEditorIndex, -1, lastHN},
    {"Default LKVersion", RegGetLKSeriesEditorIndex, std::nullopt, lastLK},
    {"Default LKVersion", RegGetLKSeriesEditorIndex, firstLK - 1, firstLK},
    {"Default LKVersion", RegGetLKSeriesEditorIndex, firstLK, firstLK},
    {"Default LKVersion", RegGetLKSeriesEditorIndex, -5, lastLK},
    {"Default PWVersion", RegGetPWSeriesEditorIndex, std::nullopt, lastPW},
    {"Default PWVersion", RegGetPWSeriesEditorIndex, 1, firstPW},
    {"Default PWVersion", RegGetPWSeriesEditorIndex, firstPW + 1, firstPW + 1},
    {"Default PWVersion", RegGetPWSeriesEditorIndex, 1000, lastPW},
  };
  for (const Case& c : cases) {
    // Without this, the value of the row before would still be there for a row that stores
    // nothing.
    tztest::ClearAllSettings();
    if (c.stored) {
      ASSERT_TRUE(WriteProfileInt("Editors Settings", c.entry, *c.stored));
    }
    EXPECT_EQ(c.reader(), c.expected) << c.entry << " stored " << (c.stored ? std::to_string(*c.stored) : "none");
  }
}

TEST_F(RegistryReaders, EditorIndexOfScaleTypeReadsThatFamily)
{
  const int firstHN = EditorIndex(GetFirstHNseriesVersionIndex());
  const int firstLK = EditorIndex(GetFirstLKseriesVersionIndex());
  // Each family gets a value from its own band, so reading the wrong entry would show in the
  // result.
  WriteProfileInt("Editors Settings", "Default Version", 3);
  WriteProfileInt("Editors Settings", "Default HNVersion", firstHN + 2);
  WriteProfileInt("Editors Settings", "Default LKVersion", firstLK + 1);
  // A valid PW value is stored so that the -1 expected for type 3 cannot come from a missing
  // entry.
  WriteProfileInt("Editors Settings", "Default PWVersion", EditorIndex(GetFirstPWseriesVersionIndex()));

  EXPECT_EQ(RegGetEditorIndex(0), 3);
  EXPECT_EQ(RegGetEditorIndex(1), firstHN + 2);
  EXPECT_EQ(RegGetEditorIndex(2), firstLK + 1);
  // The PW series is read only through its own reader.
  EXPECT_EQ(RegGetEditorIndex(3), -1);
  EXPECT_EQ(RegGetEditorIndex(-1), -1);
}

TEST_F(RegistryReaders, EditorCharsetFallsBackAndStaysWithinTheFourSets)
{
  struct Case {
    std::optional<int> editorCharset;
    std::optional<int> defaultLanguage;
    int expected;
  };
  // Editor Charset decides when it is stored. Missing or -1, it gives way to Default Editor
  // Language, so {-1, 2} gives 2. The value chosen must lie in 0 to 3, otherwise the result is 0:
  // {4, 1} gives 0 and not 1, because a charset out of range does not fall back to the language. A
  // stored 0 counts as a choice, as {0, 3} shows.
  const Case cases[] = {
    {std::nullopt, std::nullopt, 0},
    {std::nullopt, 5, 0},
    {std::nullopt, 3, 3},
    {-1, 2, 2},
    {2, 1, 2},
    {0, 3, 0},
    {4, 1, 0},
    {-7, 1, 0},
    {std::nullopt, -3, 0},
  };
  for (const Case& c : cases) {
    tztest::ClearAllSettings();
    if (c.editorCharset)
      WriteProfileInt("Settings", "Editor Charset", *c.editorCharset);
    if (c.defaultLanguage)
      WriteProfileInt("Settings", "Default Editor Language", *c.defaultLanguage);
    // In the failure text -100 marks a value that was not stored.
    EXPECT_EQ(RegGetEditorDefaultLang(), c.expected)
      << "Editor Charset " << c.editorCharset.value_or(-100) << ", Default Editor Language "
      << c.defaultLanguage.value_or(-100);
  }
}

TEST_F(RegistryReaders, PlainSettingsGiveTheirDefaultsUntilStored)
{
  EXPECT_EQ(RegGetScaleType(), 0);
  EXPECT_EQ(RegGetUpdateOverwriteOption(), 0);
  EXPECT_EQ(RegGetFileOutputEndian(), 'N');

  WriteProfileInt("Settings", "Scale Type", 2);
  WriteProfileInt("Settings", "File Mode", 1);
  // The entry is an integer, so the letter is stored as its character code.
  WriteProfileInt("Settings", "File Endian", 'H');
  EXPECT_EQ(RegGetScaleType(), 2);
  EXPECT_EQ(RegGetUpdateOverwriteOption(), 1);
  EXPECT_EQ(RegGetFileOutputEndian(), 'H');
}

TEST_F(RegistryReaders, LabelSwitchesAreOnUntilStoredAsZero)
{
  struct Case {
    const char* entry;
    bool (*reader)();
  };
  // The two switches have separate entries, so the rows need no clearing in between.
  const Case cases[] = {{"Perimeter Boxes", RegGetPerimeterBoxes}, {"Show Grid", RegGetShowGrid}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_TRUE(c.reader());
    WriteProfileInt("Label Settings", c.entry, 0);
    EXPECT_FALSE(c.reader());
    // Any value but 0 is on.
    WriteProfileInt("Label Settings", c.entry, 7);
    EXPECT_TRUE(c.reader());
  }
}
