/*
 * Checks how the tool's options get from the settings store and the command line into the program.
 * The settings tests begin with an empty store and look at the defaults, at the place where values
 * are written, and at a start that fails on a bad value. Boolean texts and command line switches
 * are tested through tables without the fixture, since they need no store.
 */
#include "ServiceToolTestSupport.h"

#include "servicetool/core/CommandLine.h"
#include "servicetool/core/FixedAddresses.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/StartupSettings.h"

#include <QSettings>

using namespace sttest;
namespace ss = ServiceSettings;

class Settings : public ServiceToolTest
{
};

TEST_F(Settings, EmptyStoreGivesTheDefaults)
{
  usePrivateProgramFolder();
  const StartupSettings s = readStartupSettings();
  EXPECT_EQ(s.currentScaleAddress, FixedAddresses::defaultScaleAddress);
  EXPECT_EQ(s.newScaleAddress, FixedAddresses::defaultNewScaleAddress);
  // The literal has 9 characters, so the total of 19 checked next leaves 10 for the prefix.
  EXPECT_EQ(s.newMacText, FixedAddresses::ouiPrefix + QStringLiteral("12:34:56:"));
  EXPECT_EQ(s.newMacText.size(), 19);
  EXPECT_EQ(s.templatePath, inFolder(QStringLiteral("Documents/config3.cfg")));
  EXPECT_TRUE(s.viewPref);
  EXPECT_FALSE(s.modemEnabled);
  EXPECT_FALSE(s.labelsEnabled);
  EXPECT_FALSE(s.receiptsEnabled);
  EXPECT_TRUE(s.displayBmpsEnabled);
  EXPECT_TRUE(s.temperatureUnitsC);

  EXPECT_EQ(ss::getSetting(ss::MemDump, ss::StartAddr), QStringLiteral("00000000"));
  EXPECT_EQ(ss::getSetting(ss::MemDump, ss::BytesCount), QStringLiteral("64"));
  EXPECT_EQ(ss::getSetting(ss::MemDump, ss::ColsCount), QStringLiteral("16"));
  EXPECT_EQ(ss::getSetting(ss::MemDump, QStringLiteral("MapFileName 1")),
            QStringLiteral("\\veldra\\lite\\build\\torapplt.map"));
  EXPECT_EQ(ss::getSetting(ss::MemDump, QStringLiteral("MapFileName 6")), QString());
  EXPECT_EQ(ss::getSetting(ss::lastDir, ss::dialogDir), QString());

  // Runs after all the reads above, so a default written back by readStartupSettings() would be
  // found here.
  EXPECT_FALSE(ss::hasSetting(ss::optionSetting, ss::viewPref)) << "reading writes nothing";
}

TEST_F(Settings, StoredUnderTheApplicationNameSectionAndKey)
{
  ss::saveSetting(ss::IpStores, ss::currIpString, QStringLiteral("10.1.2.3"));
  ss::saveSetting(ss::fileSetting, ss::configString, QStringLiteral("/tmp/a.cfg"));
  // Opens the store directly with QSettings instead of through ServiceSettings, which pins the
  // format, scope, names and "section/key" path. If one of them changed, settings already saved
  // would no longer be found.
  QSettings store(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("PeltoRundax"),
                  QStringLiteral("ZivaRUVIda"));
  EXPECT_EQ(store.value(QStringLiteral("IpStores/currIpString")).toString(), QStringLiteral("10.1.2.3"));
  const StartupSettings s = readStartupSettings();
  EXPECT_EQ(s.currentScaleAddress, QStringLiteral("10.1.2.3"));
  EXPECT_EQ(s.templatePath, QStringLiteral("/tmp/a.cfg"));
}

TEST(SettingsBoolean, TextsAndNumbersConvert)
{
  // Numbers count as true unless they are zero, so "-1" and "2.5" give true and "0.0" gives false.
  // The words True and False are taken in any of the cases listed, but a part such as "Tru" or an
  // empty text gives no value.
  const struct
  {
    const char* text;
    int expected; // -1: not a Boolean
  } cases[] = {{"True", 1}, {"False", 0}, {"true", 1}, {"FALSE", 0}, {"0", 0},    {"1", 1},
               {"-1", 1},   {"2.5", 1},   {"0.0", 0},  {"yes", -1},  {"", -1},    {"Tru", -1}};
  for (const auto& c : cases) {
    const auto value = ss::toBoolean(QString::fromLatin1(c.text));
    if (c.expected < 0)
      EXPECT_FALSE(value.has_value()) << c.text;
    else
      EXPECT_EQ(value, std::optional<bool>(c.expected == 1)) << c.text;
  }
  EXPECT_EQ(ss::booleanText(true), QStringLiteral("True"));
  EXPECT_EQ(ss::booleanText(false), QStringLiteral("False"));
}

TEST_F(Settings, UnconvertibleOptionFailsTheStartUp)
{
  ss::saveSetting(ss::optionSetting, ss::labelsEnabled, QStringLiteral("perhaps"));
  try {
    readStartupSettings();
    // Reached only if nothing was thrown; without it the test would pass when the bad value is
    // accepted.
    FAIL() << "no failure";
  } catch (const StartupError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Error: 13: Type mismatch load frmMain"));
  }
}

TEST(CommandLineSwitches, OnlyWholeArgumentsCount)
{
  // A switch must equal a whole argument, case included. "-zwdrtttau -x" is one argument with a
  // space in it, so it does not contain the switch "-x", and "-kkeycode=5" does not count as
  // "-kkeycode".
  const struct
  {
    std::vector<const char*> args;
    const char* sw;
    bool present;
  } cases[] = {
    {{"-x"}, "-x", true},
    {{"a", "-modembut", "-x"}, "-x", true},
    {{"-X"}, "-x", false},
    {{"-xyz"}, "-x", false},
    {{"file-x.cfg"}, "-x", false},
    {{"-zwdrtttau -x"}, "-x", false},
    {{"-kkeycode"}, "-kkeycode", true},
    {{"-k"}, "-kkeycode", false},
    {{"-kkeycode=5"}, "-kkeycode", false},
    {{"-zwdrtttau"}, "-zwdrtttau", true},
    {{}, "-modembut", false},
  };
  for (const auto& c : cases) {
    QStringList args;
    for (const char* a : c.args)
      args << QString::fromLatin1(a);
    EXPECT_EQ(CommandLine(args).has(QString::fromLatin1(c.sw)), c.present)
        << args.join(u' ').toStdString() << " / " << c.sw;
  }
  EXPECT_TRUE(CommandLine({QStringLiteral("--exit-after-start")}).passwordSkipped());
  EXPECT_FALSE(CommandLine({QStringLiteral("-X")}).passwordSkipped());
}
