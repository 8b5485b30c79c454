// Backup and restore of a scale's data against simulated scales: over the
// host protocol after identification, and the checks a restore makes before
// anything is sent.
#include "tests/comms/workers/ScaleDataSet.h"
#include "tests/comms/workers/WorkerTestSupport.h"

#include "convert/layout/BinaryCodec.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/host/HComms.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/WizardTestSupport.h"
#include "tests/fakescale/VersionReply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <array>

namespace {

using namespace tztest;
using fakescale::FakeScale;
namespace vr = fakescale::versionreply;

// The scale's status for data it will not take or give.
constexpr int kInvalidData = -1108;

// A scale of the P6000 generation (or another) on all its ports, running its application.
class FullScale {
public:
  explicit FullScale(const char* protocol = "P6000") : scale(OwnLoopbackAddress())
  {
    EXPECT_TRUE(scale.StartHostProtocol(CHComms::kHostCommandPort));
    EXPECT_TRUE(scale.StartBlockLink(CDCUSocket::kVersionPort));
    EXPECT_TRUE(scale.StartTextCommands(CDCUSocket::kTextCommandPort));
    scale.SetTextReply(":WHICHEXE:", ":WIDEEXE:");
    vr::ScaleInfo info;
    info.protocol = protocol;
    scale.SetVersionReply(vr::Reply(QByteArray("Veldra Q ") + protocol, vr::Record(info)));
    KeepScaleData(scale, GetNearestProtocolIndex(protocol));
  }
  FakeScale scale;
};

// The set's files of a worker, the machine data first.
std::array<std::string, 3> SetFiles(const WorkerUnderTest& worker)
{
  return {worker->GetMachineBackupName(), worker->GetSystemBackupName(), worker->GetWizardBackupName()};
}

// Files of the backup folder that are neither a set's file nor the copy kept
// of one: what a transfer left behind.
QStringList StrayFiles(const std::string& folder, const std::array<std::string, 3>& set)
{
  QStringList kept;
  for (const std::string& file : set) {
    const QString name = QFileInfo(QString::fromStdString(file)).fileName();
    kept << name << name + ".bak";
  }
  QStringList stray;
  for (const QString& name :
       QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (!kept.contains(name))
      stray << name;
  return stray;
}

class UpgradeThreadBackupTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    UseShortWorkerWaits();
    ASSERT_TRUE(dir.isValid());
  }

  THREAD_IP_DATA DataFor(const FakeScale& scale, const char* baseName = "", const char* protocol = "P6000")
  {
    THREAD_IP_DATA data;
    data.hWnd = &window;
    data.dwIPAddress = NetworkOrder(scale.Address());
    data.nVersionIndex = GetNearestProtocolIndex(protocol);
    data.strBackupFolder = dir.path().toStdString();
    data.strBaseName = baseName;
    data.hSocket = CreateHostSocketHandle();
    return data;
  }

  // Posts the job and gives the one record that ends it.
  StatusWindow::Status Run(WorkerUnderTest& worker, UINT job, WPARAM wParam = 0, int ms = 20000)
  {
    return RunStatusJob(worker, window, job, wParam, ms);
  }

  QTemporaryDir dir;
  StatusWindow window;
};

TEST_F(UpgradeThreadBackupTest, AHostScaleIsIdentifiedBackedUpAndRestored)
{
  FullScale scale;
  WorkerUnderTest worker(DataFor(scale.scale));
  const StatusWindow::Status identified = Run(worker, WM_CONNECT_TO_SCALE);
  ASSERT_EQ(identified.status, USTAT_SUCCESS) << identified.text;
  ASSERT_EQ(worker->GetLinkKind(), kLinkHost);

  const StatusWindow::Status backedUp = Run(worker, WM_BACKUP_DATA);
  ASSERT_EQ(backedUp.status, USTAT_SUCCESS) << backedUp.text;
  EXPECT_EQ(backedUp.phase, UPHASE_BACKUP_ENDED);
  for (const std::string* name :
       {&worker->GetMachineBackupName(), &worker->GetSystemBackupName(), &worker->GetWizardBackupName()})
    EXPECT_TRUE(QFile::exists(QString::fromStdString(*name))) << *name;
  EXPECT_EQ(StrayFiles(dir.path().toStdString(), SetFiles(worker)), QStringList());

  scale.scale.SetTable(kScaleWizardTable, QByteArray());
  const StatusWindow::Status restored = Run(worker, WM_RESTORE_DATA, static_cast<WPARAM>(CreateHostSocketHandle()));
  ASSERT_EQ(restored.status, USTAT_SUCCESS) << restored.text;
  EXPECT_EQ(restored.phase, UPHASE_RESTORE_ENDED);
  EXPECT_EQ(scale.scale.Table(kScaleWizardTable), ScaleWizardRecord());
}

// A table the scale refuses is data missing from the set or from the scale:
// the job fails, and its report names the table as the transfer report does.
// No file of a backup that lacks the table takes the place of the previous
// set's: a later restore would send it, or mix two backups.
TEST_F(UpgradeThreadBackupTest, ATableTheScaleRefusesFailsTheJobAndIsNamed)
{
  struct Case {
    const char* what;
    const char* protocol;
    UINT job;
    int table;
    UPHASE ended;
    std::string failure;
    int setFile; // of SetFiles: the one the table belongs to
  };
  const std::string backupFailed = GetLangString(4, "failedToBackup", 6071);
  const std::string restoreFailed = GetLangString(4, "failedToRestore", 6070);
  constexpr int kMachine = 0;
  constexpr int kSystem = 1;
  const Case cases[] = {
    {"a backup refused the operator keyboard", "P5000", WM_BACKUP_DATA, 107, UPHASE_BACKUP_ENDED, backupFailed,
     kMachine},
    {"a backup refused the hot keys", "P6000", WM_BACKUP_DATA, 93, UPHASE_BACKUP_ENDED, backupFailed, kMachine},
    {"a backup refused the system parameters", "P6000", WM_BACKUP_DATA, 86, UPHASE_BACKUP_ENDED, backupFailed,
     kSystem},
    {"a restore refused the system parameters", "P6000", WM_RESTORE_DATA, 86, UPHASE_RESTORE_ENDED, restoreFailed,
     kSystem},
    {"a restore refused the hot keys", "P6000", WM_RESTORE_DATA, 93, UPHASE_RESTORE_ENDED, restoreFailed, kMachine},
    {"a restore refused the operator keyboard", "P5000", WM_RESTORE_DATA, 107, UPHASE_RESTORE_ENDED, restoreFailed,
     kMachine},
    {"an XML backup refused the system parameters", "P7000", WM_BACKUP_DATA, 86, UPHASE_BACKUP_ENDED, backupFailed,
     kSystem},
    {"an XML restore refused the system parameters", "P7000", WM_RESTORE_DATA, 86, UPHASE_RESTORE_ENDED,
     restoreFailed, kSystem},
  };
  for (const Case& c : cases) {
    // A backup runs as the first of the set and over a previous set; a
    // restore always has one.
    for (const bool overPrevious : {false, true}) {
      if (c.job == WM_RESTORE_DATA && !overPrevious)
        continue;
      SCOPED_TRACE(std::string(c.what) + (overPrevious ? ", over a previous set" : ", the first of the set"));
      FullScale scale(c.protocol);
      QTemporaryDir folder;
      ASSERT_TRUE(folder.isValid());
      THREAD_IP_DATA data = DataFor(scale.scale, "", c.protocol);
      data.strBackupFolder = folder.path().toStdString();
      WorkerUnderTest worker(data);
      ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
      const std::array<std::string, 3> set = SetFiles(worker);
      std::array<QByteArray, 3> previous;
      if (overPrevious) {
        ASSERT_EQ(Run(worker, WM_BACKUP_DATA).status, USTAT_SUCCESS);
        for (size_t i = 0; i < set.size(); ++i)
          previous[i] = ReadWholeFile(set[i]);
        ASSERT_FALSE(previous[c.setFile].isEmpty());
      }
      scale.scale.SetReplyStatus(c.table, static_cast<qint16>(kInvalidData));

      const WPARAM socket = c.job == WM_RESTORE_DATA ? static_cast<WPARAM>(CreateHostSocketHandle()) : 0;
      const StatusWindow::Status failed = Run(worker, c.job, socket);
      EXPECT_EQ(failed.status, USTAT_FAILED);
      EXPECT_EQ(failed.phase, c.ended);
      EXPECT_EQ(failed.text.rfind(c.failure + "\r\n" + GetLangString(30, "notAllData", 9026), 0), 0U) << failed.text;
      const std::string line = "\r\n" + std::to_string(c.table) + ' ' + CHComms::GetNetCmdString(c.table) + ": " +
                               std::to_string(kInvalidData) + ' ';
      EXPECT_NE(failed.text.find(line), std::string::npos) << failed.text;
      ASSERT_EQ(worker->GetResultMap().size(), 1U);
      EXPECT_EQ(worker->GetResultMap().begin()->first, c.table);

      // A backup's set is one: the files that did come whole never replace
      // the previous set's either, so a restore never mixes two backups.
      for (size_t i = 0; i < set.size(); ++i) {
        if (c.job != WM_BACKUP_DATA && static_cast<int>(i) != c.setFile)
          continue;
        if (overPrevious)
          EXPECT_EQ(ReadWholeFile(set[i]), previous[i]) << set[i];
        else
          EXPECT_FALSE(QFile::exists(QString::fromStdString(set[i]))) << set[i];
      }
      EXPECT_EQ(StrayFiles(data.strBackupFolder, set), QStringList());
    }
  }
}

TEST_F(UpgradeThreadBackupTest, ABackupUnderAnotherBaseNameSucceedsWithoutATransfer)
{
  FullScale scale;
  WorkerUnderTest worker(DataFor(scale.scale, "shop1"));
  const StatusWindow::Status done = Run(worker, WM_BACKUP_DATA);
  EXPECT_EQ(done.status, USTAT_SUCCESS);
  EXPECT_EQ(done.phase, UPHASE_BACKUP_ENDED);
  EXPECT_TRUE(scale.scale.ReceivedPackets().isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(UpgradeThreadBackupTest, ARestoreWithAMissingFileFailsBeforeAnythingIsSent)
{
  FullScale scale;
  WorkerUnderTest worker(DataFor(scale.scale));
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  ASSERT_EQ(Run(worker, WM_BACKUP_DATA).status, USTAT_SUCCESS);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(worker->GetSystemBackupName())));
  scale.scale.ClearReceivedPackets();

  const StatusWindow::Status failed = Run(worker, WM_RESTORE_DATA, static_cast<WPARAM>(CreateHostSocketHandle()));
  EXPECT_EQ(failed.status, USTAT_FAILED);
  EXPECT_EQ(failed.phase, UPHASE_RESTORE_ENDED);
  EXPECT_EQ(failed.text.rfind(worker->GetSystemBackupName() + " - ", 0), 0U) << failed.text;
  EXPECT_TRUE(scale.scale.ReceivedPackets().isEmpty());
}

TEST_F(UpgradeThreadBackupTest, AnOlderGenerationsFileIsConvertedBeforeItIsSent)
{
  FullScale scale;
  WorkerUnderTest worker(DataFor(scale.scale));
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  ASSERT_EQ(Run(worker, WM_BACKUP_DATA).status, USTAT_SUCCESS);

  // The machine data of the set, taken back to the generation before.
  const std::string machine = worker->GetMachineBackupName();
  const std::string older = machine + ".older";
  const int olderIndex = GetNearestProtocolIndex("P6000") - 1;
  {
    CFileConvert down(machine, older, olderIndex, 0, 'N');
    down.DisableBackups();
    down.SuppressDialogs(1);
    ASSERT_EQ(down.Create(0, "ABCDEFGLPS"), 1) << down.GetLastError();
  }
  ASSERT_EQ(GetFileVersionIndex(older, nullptr, nullptr, nullptr), olderIndex);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(machine)));
  ASSERT_TRUE(QFile::rename(QString::fromStdString(older), QString::fromStdString(machine)));
  const QByteArray before = ReadWholeFile(machine);

  scale.scale.SetTable(24, QByteArray());
  const StatusWindow::Status restored = Run(worker, WM_RESTORE_DATA, static_cast<WPARAM>(CreateHostSocketHandle()));
  ASSERT_EQ(restored.status, USTAT_SUCCESS) << restored.text;
  EXPECT_FALSE(scale.scale.Table(24).isEmpty());
  // The set itself is left as it was.
  EXPECT_EQ(ReadWholeFile(machine), before);
  EXPECT_EQ(GetFileVersionIndex(machine, nullptr, nullptr, nullptr), olderIndex);
}

} // namespace
