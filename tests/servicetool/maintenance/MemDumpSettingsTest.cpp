// What the memory test dialog keeps: defaults on first use and the two name
// histories, most recent first.
#include "servicetool/maintenance/MemDumpSettings.h"

#include "servicetool/core/ServiceSettings.h"
#include "tests/servicetool/ServiceToolTestSupport.h"

namespace {

namespace mdsss = ServiceSettings;

// Reads one history entry straight from the store, without going through load. The entry's key is
// the history's key, a blank and a number counted from 0.
QString mdsEntry(const QString& key, int n)
{
  return mdsss::getSetting(mdsss::MemDump, key + u' ' + QString::number(n));
}

// FirstUseGivesTheDefaults holds only while nothing has been stored before it, so no values may
// carry over from one test to the next, in whatever order they run.
class MemDumpSettingsTest : public sttest::ServiceToolTest
{
};

} // namespace

TEST_F(MemDumpSettingsTest, FirstUseGivesTheDefaults)
{
  const MemDumpSettings::Fields fields = MemDumpSettings::load();
  EXPECT_EQ(fields.startAddr, QStringLiteral("00000000"));
  EXPECT_EQ(fields.bytesCount, QStringLiteral("64"));
  EXPECT_EQ(fields.colsCount, QStringLiteral("16"));
  EXPECT_TRUE(fields.variableName.isEmpty());
  EXPECT_TRUE(fields.variableHistory.isEmpty());
  // The default map file is also the first entry of the default history.
  EXPECT_EQ(fields.mapFileName, QStringLiteral("\\veldra\\lite\\build\\torapp.map"));
  const QStringList defaults = {QStringLiteral("\\veldra\\lite\\build\\torapp.map"),
                                QStringLiteral("\\veldra\\lite\\build\\torapplt.map"),
                                QStringLiteral("\\veldra\\lite\\build\\vldapp.map"),
                                QStringLiteral("\\veldra\\lite\\build\\torboot.map"),
                                QStringLiteral("\\veldra\\lite\\build\\torootlt.map"),
                                QStringLiteral("\\veldra\\lite\\build\\vldboot.map")};
  EXPECT_EQ(fields.mapHistory, defaults);
}

TEST_F(MemDumpSettingsTest, HistoryPutsTheNewNameFirstAndStoresNoEntryTwice)
{
  // One key serves twice: by itself it holds the current name, and with a number behind it the
  // entries of the history.
  const QString key = mdsss::VariableName;
  MemDumpSettings::saveHistory(key, QStringLiteral("gC"), {QStringLiteral("gA"), QStringLiteral("gB")});
  EXPECT_EQ(mdsss::getSetting(mdsss::MemDump, key), QStringLiteral("gC"));
  EXPECT_EQ(MemDumpSettings::load().variableHistory,
            (QStringList{QStringLiteral("gC"), QStringLiteral("gA"), QStringLiteral("gB")}));

  // An entry equal to the name (exactly) is dropped; one differing in case is not.
  MemDumpSettings::saveHistory(key, QStringLiteral("gA"),
                               {QStringLiteral("gC"), QStringLiteral("gA"), QStringLiteral("ga")});
  // The old gA is taken out before numbering, so gC and ga move up to 1 and 2 and no gap or second
  // gA remains.
  EXPECT_EQ(mdsEntry(key, 0), QStringLiteral("gA"));
  EXPECT_EQ(mdsEntry(key, 1), QStringLiteral("gC"));
  EXPECT_EQ(mdsEntry(key, 2), QStringLiteral("ga"));

  // Stored entries count, the defaults only fill the ones never stored.
  MemDumpSettings::saveHistory(mdsss::MapFileName, QStringLiteral("/maps/a.map"), {});
  // Defaults are filled in by position. Entry 0 is stored and displaces the default there, while
  // entry 1 is still the second default, so the list keeps its six entries.
  const MemDumpSettings::Fields fields = MemDumpSettings::load();
  EXPECT_EQ(fields.mapFileName, QStringLiteral("/maps/a.map"));
  EXPECT_EQ(fields.mapHistory.value(0), QStringLiteral("/maps/a.map"));
  EXPECT_EQ(fields.mapHistory.value(1), QStringLiteral("\\veldra\\lite\\build\\torapplt.map"));
  EXPECT_EQ(fields.mapHistory.size(), 6);
}

TEST_F(MemDumpSettingsTest, DumpFieldsAreStoredAsTyped)
{
  // None of the three is a plain number: one has a blank inside, one is a letter and one is empty.
  // Saving neither checks nor tidies them.
  MemDumpSettings::saveDumpFields(QStringLiteral("2000 1A4"), QStringLiteral("x"), QString());
  const MemDumpSettings::Fields fields = MemDumpSettings::load();
  EXPECT_EQ(fields.startAddr, QStringLiteral("2000 1A4"));
  EXPECT_EQ(fields.bytesCount, QStringLiteral("x"));
  // A field stored as empty stays empty; the default of 16 is for a value never stored.
  EXPECT_EQ(fields.colsCount, QString());
}
