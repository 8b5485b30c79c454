// Backup and restore over the block-file link on TCP, against a simulated
// scale of a block-file generation: the files of the set, their order and
// codes, the same bytes coming back, and the failures of the link's waits.
#include "tests/comms/workers/WorkerTestSupport.h"

#include "core/app/AppCore.h"
#include "comms/link/SerialLine.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/BlockLinkState.h"
#include "tests/fakescale/VersionReply.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <tuple>

namespace {

using namespace tztest;
using fakescale::FakeScale;
namespace bl = fakescale::blocklink;
namespace vr = fakescale::versionreply;
namespace rc = fakescale::remotecode;

// Every data file the tests make carries this name in its header; it is of the same 00400
// generation that BlockScale reports in its version reply.
constexpr char kVersionName[] = "00400 v4.00";

// A data file of the scale's generation: kind letter, a few blocks.
QByteArray DataFile(char kind, int seed)
{
  // The two blocks take seed and seed + 1, so callers keep their seeds at least two apart: 1, 20
  // and 40 give blocks seeded 1 and 2, 20 and 21, 40 and 41, and no two files share one.
  return bl::MakeBlockFile(bl::MakeBlockHeader(kind, "Veldra Q", kVersionName),
                           {bl::BlockData(700, seed), bl::BlockData(300, seed + 1)});
}

// What a file looks like once the PC has sent it: the mode letter in its
// header, and the first block's check byte (an XOR) made to match.
QByteArray AsSent(QByteArray file)
{
  // The letter's index counts from the header's second byte, hence the 1. The check byte is the
  // one right after the first ETB behind the letter, so the file must hold an ETB there.
  const qsizetype letterAt = 1 + bl::kModeLetterIndex;
  const qsizetype checkAt = file.indexOf(bl::ETB, letterAt) + 1;
  // XOR with the old letter takes it out of the check byte and XOR with 'U' puts the new one in,
  // so the block need not be summed again. With an old letter 0x42 and a check byte 0x10 this
  // gives 0x10 ^ 0x42 ^ 0x55 = 0x07. It must come before the letter is overwritten, because it
  // reads the old one.
  file[checkAt] = static_cast<char>(file[checkAt] ^ file[letterAt] ^ 'U');
  file[letterAt] = 'U';
  return file;
}


// A scale of generation 00400 on its text and version ports: no host protocol.
class BlockScale {
public:
  // The body runs after the three data files below are initialised, so it can hand them to the
  // scale. A constructor cannot use ASSERT, which returns a value from the function, so a port
  // that fails to open is recorded with EXPECT and the test goes on.
  BlockScale() : scale(OwnLoopbackAddress())
  {
    EXPECT_TRUE(scale.StartBlockLink(28672));
    EXPECT_TRUE(scale.StartTextCommands(28671));
    // Connecting asks for the running program before the version. Without an answer it knows, the
    // worker would end with a failure status and the backup tests could not start.
    scale.SetTextReply(":WHICHEXE:", ":WIDEEXE:");
    vr::ScaleInfo info;
    info.protocol = "P0400";
    scale.SetVersionReply(vr::Reply("Veldra Q 00400", vr::Record(info)));
    // Each file is filed under the code of the remote message that asks for it, so a worker that
    // mixes up its codes gets the wrong kind of file and the byte comparison shows it.
    scale.SetBlockFile(rc::kSendMachineData, machine);
    scale.SetBlockFile(rc::kSendSystemData, system);
    scale.SetBlockFile(rc::kSendWizardData, wizard);
  }
  FakeScale scale;
  // The files are const and stay with the scale, so a test can compare what the worker stored or
  // sent with exactly what the scale was given.
  const QByteArray machine = DataFile('D', 1);
  const QByteArray system = DataFile('S', 20);
  const QByteArray wizard = DataFile('A', 40);
};

// Gives each test its own backup folder and a status window. Workers keep a pointer to the window
// and are local to the test body, so they are gone before the fixture destroys it.
class UpgradeThreadBlockLinkTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    UseShortWorkerWaits(10, 10);
    ASSERT_TRUE(dir.isValid());
  }

  // With an empty base name the backup files are named after the scale's address. A test that
  // passes a name changes both the file names and which files of the set are handled.
  THREAD_IP_DATA DataFor(const FakeScale& scale, const std::string& baseName = "")
  {
    THREAD_IP_DATA data;
    data.hWnd = &window;
    data.dwIPAddress = NetworkOrder(scale.Address());
    data.nVersionIndex = GetNearestProtocolIndex("P0400");
    data.strBackupFolder = dir.path().toStdString();
    data.strBaseName = baseName;
    return data;
  }

  StatusWindow::Status Run(WorkerUnderTest& worker, UINT job, WPARAM wParam = 0, int ms = 20000)
  {
    return RunStatusJob(worker, window, job, wParam, ms);
  }

  QTemporaryDir dir;
  StatusWindow window;
};

// One worker does both directions without connecting again in between, so the backup must leave it
// ready for another job. The restore then reads the very files the backup wrote.
TEST_F(UpgradeThreadBlockLinkTest, TheSetComesOverTheLinkAndGoesBackByteForByte)
{
  BlockScale scale;
  WorkerUnderTest worker(DataFor(scale.scale));
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  ASSERT_EQ(worker->GetLinkKind(), kLinkTcp);

  const StatusWindow::Status backedUp = Run(worker, WM_BACKUP_DATA);
  ASSERT_EQ(backedUp.status, USTAT_SUCCESS) << backedUp.text;
  EXPECT_EQ(backedUp.phase, UPHASE_BACKUP_ENDED);
  EXPECT_EQ(ReadWholeFile(worker->GetMachineBackupName()), scale.machine);
  EXPECT_EQ(ReadWholeFile(worker->GetSystemBackupName()), scale.system);
  EXPECT_EQ(ReadWholeFile(worker->GetWizardBackupName()), scale.wizard);
  // The final status means the job has let go of the link and its reply timer; a timer still
  // running could strike during the restore that follows.
  EXPECT_FALSE(worker->HasBlockLink());
  EXPECT_FALSE(worker->IsReplyTimerRunning());

  const StatusWindow::Status restored = Run(worker, WM_RESTORE_DATA);
  ASSERT_EQ(restored.status, USTAT_SUCCESS) << restored.text;
  EXPECT_EQ(restored.phase, UPHASE_RESTORE_ENDED);
  // The list is in order of arrival by the expected codes: machine, system, wizard. AsSent is
  // needed because a file goes back with another mode letter and check byte than it was stored
  // with.
  const QList<fakescale::ReceivedBlockFile> taken = scale.scale.ReceivedBlockFilesByCode();
  ASSERT_EQ(taken.size(), 3);
  EXPECT_EQ(taken[0], (fakescale::ReceivedBlockFile{rc::kTakeMachineData, AsSent(scale.machine)}));
  EXPECT_EQ(taken[1], (fakescale::ReceivedBlockFile{rc::kTakeSystemData, AsSent(scale.system)}));
  EXPECT_EQ(taken[2], (fakescale::ReceivedBlockFile{rc::kTakeWizardData, AsSent(scale.wizard)}));
}

// An empty base name and the address as base name lead to the same file names, yet only the first
// includes the wizard data. The choice therefore hangs on whether a base name was given, not on
// the resulting path.
TEST_F(UpgradeThreadBlockLinkTest, ABaseNameOfTheScalesAddressLeavesTheWizardDataOut)
{
  BlockScale scale;
  WorkerUnderTest worker(DataFor(scale.scale, scale.scale.Address().toString().toStdString()));
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  ASSERT_EQ(Run(worker, WM_BACKUP_DATA).status, USTAT_SUCCESS);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(worker->GetMachineBackupName())));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(worker->GetSystemBackupName())));
  // The worker still makes a name for the wizard file; there is just no file behind it.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(worker->GetWizardBackupName())));
}

TEST_F(UpgradeThreadBlockLinkTest, AScaleThatStopsSendingFailsTheBackup)
{
  BlockScale scale;
  WorkerUnderTest worker(DataFor(scale.scale));
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  // Injected after connecting, because identification also talks to the block link and would use
  // the fault up. This way it meets the first file of the backup.
  scale.scale.InjectBlockFault(fakescale::BlockFault::StallMidFile);
  const StatusWindow::Status failed = Run(worker, WM_BACKUP_DATA);
  EXPECT_EQ(failed.status, USTAT_FAILED);
  EXPECT_EQ(failed.phase, UPHASE_BACKUP_ENDED);
  // The text names the file that broke off, while the phase is that of the ended backup and not
  // that of the machine data.
  EXPECT_EQ(failed.text, worker->GetMachineBackupName() + " - " + GetLangString(4, "failedToBackup", 6071));
}

// Wherever the scale breaks a backup off, the set's names hold only whole
// files: those before the broken one new, the broken one and those after it
// as they were (or none), and no part file is left beside them.
TEST_F(UpgradeThreadBlockLinkTest, ABrokenBackupLeavesThePreviousSetWhole)
{
  // The number in broken is also the index into the arrays of names and previous files below, so
  // all of them keep the order machine, system, wizard.
  struct Case {
    const char* what;
    fakescale::BlockFault fault;
    int broken; // 0 .MAC, 1 .SIS, 2 .AOD
    bool previousSet;
  };
  // Each of the three faults meets each of the three files over an existing set. The two first
  // backups break at the second and third file, so at least one file has come whole before and
  // must still not appear.
  const Case cases[] = {
    {"stall in the machine data", fakescale::BlockFault::StallMidFile, 0, true},
    {"stall in the system data", fakescale::BlockFault::StallMidFile, 1, true},
    {"stall in the wizard data", fakescale::BlockFault::StallMidFile, 2, true},
    {"drop in the machine data", fakescale::BlockFault::DropMidFile, 0, true},
    {"drop in the system data", fakescale::BlockFault::DropMidFile, 1, true},
    {"drop in the wizard data", fakescale::BlockFault::DropMidFile, 2, true},
    {"damaged machine data", fakescale::BlockFault::BadCheckByte, 0, true},
    {"damaged system data", fakescale::BlockFault::BadCheckByte, 1, true},
    {"damaged wizard data", fakescale::BlockFault::BadCheckByte, 2, true},
    {"first backup, drop in the system data", fakescale::BlockFault::DropMidFile, 1, false},
    {"first backup, stall in the wizard data", fakescale::BlockFault::StallMidFile, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case, so files left by one case cannot pass for the result of
    // the next.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    BlockScale scale;
    THREAD_IP_DATA data = DataFor(scale.scale);
    data.strBackupFolder = folder.path().toStdString();
    WorkerUnderTest worker(data);
    const std::string names[] = {worker->GetMachineBackupName(), worker->GetSystemBackupName(),
                                 worker->GetWizardBackupName()};
    const QByteArray fresh[] = {scale.machine, scale.system, scale.wizard};
    // These seeds differ from those of BlockScale, so an old file and a new one of the same kind
    // never have equal bytes and a replaced file is noticed.
    const QByteArray previous[] = {DataFile('D', 101), DataFile('S', 120), DataFile('A', 140)};
    if (c.previousSet) {
      for (int i = 0; i < 3; ++i) {
        QFile file(QString::fromStdString(names[i]));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(previous[i]);
      }
    }
    ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
    // Each file of the backup is one remote message to the scale.
    scale.scale.InjectBlockFault(fakescale::BlockFault::Pass, c.broken);
    // Faults are used up in the order they were injected. With broken = 2 the machine and system
    // files pass and the wizard file meets the fault; with broken = 0 no pass is queued and the
    // first file meets it.
    scale.scale.InjectBlockFault(c.fault);

    const StatusWindow::Status failed = Run(worker, WM_BACKUP_DATA);
    EXPECT_EQ(failed.status, USTAT_FAILED);
    EXPECT_EQ(failed.phase, UPHASE_BACKUP_ENDED);
    const std::string brokenName = names[c.broken];
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // The reason after the dash is left open here, since the table covers different faults.
    EXPECT_EQ(failed.text.rfind(brokenName + " - ", 0), 0U) << failed.text;
    // The set is one: the files that did come whole never replace the
    // previous set's, which stays whole.
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(names[i]);
      if (c.previousSet)
        EXPECT_EQ(ReadWholeFile(names[i]), previous[i]);
      else
        EXPECT_FALSE(QFile::exists(QString::fromStdString(names[i])));
    }
    // Besides unfinished parts, nothing may remain that was set aside under the second ending
    // while the set was being exchanged.
    const QStringList parts =
      QDir(folder.path()).entryList({QStringLiteral("*.part"), QStringLiteral("*.prev")}, QDir::Files);
    EXPECT_TRUE(parts.isEmpty()) << parts.join(' ').toStdString();
  }
}

// The backup comes first because the restore needs a set in the folder. Unlike a failed backup,
// this failure is reported as the plain scale error, with no file name before it.
TEST_F(UpgradeThreadBlockLinkTest, ALinkErrorDuringARestoreIsTheRestoresFailure)
{
  BlockScale scale;
  WorkerUnderTest worker(DataFor(scale.scale));
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  ASSERT_EQ(Run(worker, WM_BACKUP_DATA).status, USTAT_SUCCESS);
  // The restore's version query takes the first, its first file the second.
  scale.scale.InjectBlockFault(fakescale::BlockFault::NakAfterFile, 2);
  const StatusWindow::Status failed = Run(worker, WM_RESTORE_DATA);
  EXPECT_EQ(failed.status, USTAT_FAILED);
  EXPECT_EQ(failed.phase, UPHASE_RESTORE_ENDED);
  EXPECT_EQ(failed.text, GetLangString(4, "dcuScaleError", 6046));
}

// The job is posted by hand and not through Run, which would wait for its end; the test has to act
// while the backup is still going on.
TEST_F(UpgradeThreadBlockLinkTest, StopDuringABackupEndsItOnceAndLeavesTheWorkerFree)
{
  BlockScale scale;
  WorkerUnderTest worker(DataFor(scale.scale));
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  scale.scale.InjectBlockFault(fakescale::BlockFault::Silent);
  // The status of the connection is still in the list and would spoil the count of one below.
  window.statuses.clear();
  ASSERT_TRUE(worker->PostThreadMessage(WM_BACKUP_DATA, 0, 0));
  // Stopping only once the machine phase has begun makes sure that a running backup is cancelled
  // and not a message still in the queue.
  ASSERT_TRUE(window.WaitFor([&] { return worker->GetPhase() == UPHASE_BACKUP_MACHINE; }));
  worker->StopDCU();
  // Leaves time for a second status to arrive, so that the count proves there was just one.
  window.Settle(300);
  ASSERT_EQ(window.statuses.size(), 1U);
  EXPECT_EQ(window.statuses[0].status, USTAT_FAILED);
  // A cancelled job reports this phase even when it was a backup.
  EXPECT_EQ(window.statuses[0].phase, UPHASE_RESTORE_ENDED);
  EXPECT_EQ(window.statuses[0].text, GetLangString(3, "userCancelledTransfer", 5587));
  // Nothing had come: no file of the set, and no part of one.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(worker->GetMachineBackupName())));
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

// A scale whose version port is closed is reached by the serial cable.
class SerialScale {
public:
  SerialScale() : scale(OwnLoopbackAddress())
  {
    EXPECT_TRUE(scale.StartTextCommands(28671));
    EXPECT_TRUE(scale.StartSerialBlockLink());
    scale.SetSerialTurnaround(20);
    EXPECT_TRUE(serial::SetDeviceName(0, scale.SerialDevice().toStdString()));
  }
  FakeScale scale;
};

// No connection is made first: the restore itself has to find its way to the cable. The files are
// written by the test, so the cases depend on no backup.
TEST_F(UpgradeThreadBlockLinkTest, ASerialRestoreSendsTheScalesOwnSetAndRefusesAnother)
{
  // emptyBase is looked at first, so ownBase counts only when it is false. All three files exist
  // in every case; sent tells how many of them may reach the scale.
  struct Case {
    const char* what;
    bool ownBase; // the base name is the scale's address (else another one)
    bool emptyBase;
    DWORD status;
    int sent;
  };
  const Case cases[] = {
    {"no base name: the scale's own set", false, true, USTAT_SUCCESS, 3},
    {"the scale's address as base name", true, false, USTAT_SUCCESS, 2},
    {"another scale's set", false, false, USTAT_FAILED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SerialScale scale;
    const std::string address = scale.scale.Address().toString().toStdString();
    const std::string base = c.emptyBase ? std::string() : c.ownBase ? address : std::string("shop1");
    WorkerUnderTest worker(DataFor(scale.scale, base));
    // The names come from the worker, so the files lie where this base name makes it look. The
    // refusal of the shop1 set therefore cannot be due to missing files.
    for (const auto& [name, kind, seed] : {std::tuple{worker->GetMachineBackupName(), 'D', 1},
                                           std::tuple{worker->GetSystemBackupName(), 'S', 20},
                                           std::tuple{worker->GetWizardBackupName(), 'A', 40}}) {
      QFile file(QString::fromStdString(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(DataFile(kind, seed));
    }
    const StatusWindow::Status done = Run(worker, WM_RESTORE_DATA, 0, 30000);
    EXPECT_EQ(done.status, c.status) << done.text;
    EXPECT_EQ(done.phase, UPHASE_RESTORE_ENDED);
    EXPECT_EQ(scale.scale.ReceivedBlockFilesByCode().size(), c.sent);
    // The cases share the fixture's folder, so each one clears its set away before the next
    // begins.
    QFile::remove(QString::fromStdString(worker->GetMachineBackupName()));
    QFile::remove(QString::fromStdString(worker->GetSystemBackupName()));
    QFile::remove(QString::fromStdString(worker->GetWizardBackupName()));
  }
}

} // namespace
