// The worker's contract: the backup names it makes, the settings it reads,
// its status records and how it ends.
#include "tests/comms/workers/WorkerTestSupport.h"

#include <QHostAddress>

namespace {

using namespace tztest;

// Leaves the window unset, which is enough for tests that only ask for names. Tests that expect
// status records add a window themselves.
THREAD_IP_DATA DataFor(const char* address, const char* baseName)
{
  THREAD_IP_DATA data;
  data.dwIPAddress = NetworkOrder(QHostAddress(QString::fromLatin1(address)));
  data.strBackupFolder = "/backup";
  data.strBaseName = baseName;
  return data;
}

TEST(UpgradeThreadData, BackupNamesFollowTheBaseNameButFirmwareKeepsTheAddress)
{
  struct Case {
    const char* base;
    const char* dataStem;
  } cases[] = {{"", "/backup/10.0.0.7"}, {"shop1", "/backup/shop1"}};
  for (const Case& c : cases) {
    CUpgradeThread worker;
    const THREAD_IP_DATA data = DataFor("10.0.0.7", c.base);
    worker.SetLocalData(&data);
    const std::string stem = c.dataStem;
    EXPECT_EQ(worker.GetSystemBackupName(), stem + ".SIS") << c.base;
    EXPECT_EQ(worker.GetMachineBackupName(), stem + ".MAC") << c.base;
    EXPECT_EQ(worker.GetWizardBackupName(), stem + ".AOD") << c.base;
    EXPECT_EQ(worker.GetAppBackupName(), "/backup/10.0.0.7.APP") << c.base;
    EXPECT_EQ(worker.GetBootBackupName(), "/backup/10.0.0.7.BTT") << c.base;
    EXPECT_EQ(worker.GetAddress(), "10.0.0.7");
  }
}

TEST(UpgradeThreadData, SettingsAreRaisedToTheirFloors)
{
  // The period is ten times the response time, so 30 gives 300, but never below 100: a response
  // time of 5 would give 50 and is raised. The TFTP speed has its floor at 100 as well.
  struct Case {
    int tftpSpeed;
    int responseTime;
    int wantSpeed;
    UINT wantPeriod;
  } cases[] = {{50, 5, 100, 100}, {12000, 30, 12000, 300}, {20000, 45, 20000, 450}};
  for (const Case& c : cases) {
    WriteProfileInt("Settings", "TFTP Speed", c.tftpSpeed);
    WriteProfileInt("Settings", "DATA Response Time", c.responseTime);
    CUpgradeThread worker;
    EXPECT_EQ(worker.GetTftpSpeed(), c.wantSpeed);
    EXPECT_EQ(worker.GetResponsePeriod(), c.wantPeriod);
  }
}

TEST(UpgradeThreadStatus, ARecordCarriesAddressPhaseAndACappedText)
{
  StatusWindow window;
  CUpgradeThread worker;
  THREAD_IP_DATA data = DataFor("10.0.0.7", "");
  data.hWnd = &window;
  worker.SetLocalData(&data);
  // Called on the test's own thread, so the record is in the window when the call returns and no
  // wait is needed. Of the 6000 characters 4999 are kept.
  worker.SendWindowMsgToApp(std::string(6000, 'x').c_str());
  ASSERT_EQ(window.statuses.size(), 1U);
  EXPECT_EQ(window.statuses[0].status, USTAT_MESSAGE);
  EXPECT_EQ(window.statuses[0].address, "10.0.0.7");
  EXPECT_EQ(window.statuses[0].text, std::string(4999, 'x'));
}

TEST(UpgradeThreadLife, QuitEndsTheThreadAndNoRecordFollows)
{
  UseShortWorkerWaits();
  StatusWindow window;
  THREAD_IP_DATA data = DataFor("127.0.0.1", "");
  data.hWnd = &window;
  WorkerUnderTest worker(data);
  ASSERT_TRUE(worker->PostThreadMessage(WM_QUIT_THREAD, 0, 0));
  ASSERT_TRUE(worker->WaitForThreadEnd(10000));
  EXPECT_EQ(worker->GetExitCode(), CUpgradeThread::kExitCode);
  // After the thread has ended, posting a job fails and says so in its result, so a caller need
  // not wait for a status that cannot come.
  EXPECT_FALSE(worker->PostThreadMessage(WM_CONNECT_TO_SCALE, 0, 0));
  window.Settle();
  EXPECT_TRUE(window.statuses.empty());
}

TEST(UpgradeThreadLife, AWindowThatIsGoneGetsNothingAndTheWorkerGoesOn)
{
  UseShortWorkerWaits();
  auto window = std::make_unique<StatusWindow>();
  // The base name is not the scale's address, so the backup has nothing to fetch and ends at once
  // without a scale.
  THREAD_IP_DATA data = DataFor("127.0.0.1", "other");
  data.hWnd = window.get();
  WorkerUnderTest worker(data);
  window.reset();
  // A backup under another base name reports success at once: to nobody.
  ASSERT_TRUE(worker->PostThreadMessage(WM_BACKUP_DATA, 0, 0));
  // This window is never given to the worker; it only lends its WaitFor to watch the worker's
  // phase.
  StatusWindow observer;
  EXPECT_TRUE(observer.WaitFor([&] { return worker->GetPhase() == UPHASE_BACKUP_ENDED; }));
}

} // namespace
