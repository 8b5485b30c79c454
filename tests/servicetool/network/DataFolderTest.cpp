// The folder the tool writes to: the setting when there is one, else the
// user's application data folder; made when missing.
#include "tests/servicetool/ServiceToolTestSupport.h"

#include "servicetool/core/ServiceSettings.h"
#include "servicetool/network/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace sttest;

namespace {

class DataFolderTest : public ServiceToolTest
{
};

TEST_F(DataFolderTest, SettingNamesTheFolderAndItIsMade)
{
  const QString chosen = inFolder(QStringLiteral("reports/new"));
  ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), chosen);
  EXPECT_EQ(DataFolder::path(), chosen);
  EXPECT_TRUE(QFileInfo(chosen).isDir());
  EXPECT_EQ(DataFolder::file(QStringLiteral("portdept.dat")), QDir(chosen).filePath(QStringLiteral("portdept.dat")));
}

TEST_F(DataFolderTest, WithoutTheSettingTheApplicationDataFolder)
{
  // The user's data folder is pointed at the test's own for the check.
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", inFolder(QStringLiteral("data")).toLocal8Bit());
  const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  EXPECT_TRUE(expected.startsWith(inFolder(QStringLiteral("data"))));
  EXPECT_EQ(DataFolder::path(), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());
  if (wasSet)
    qputenv("XDG_DATA_HOME", saved);
  else
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
