// Identifying a scale and upgrading its two programs, against simulated
// scales that fetch and store their images through a real TFTP server on
// 127.0.0.1. The scale's waits are shortened by the worker's wait setting.
#include "tests/comms/workers/WorkerTestSupport.h"

#include "core/app/AppCore.h"
#include "core/host/HComms.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/fakescale/TextCommandFirmware.h"
#include "tests/fakescale/TftpTestServer.h"
#include "tests/fakescale/VersionReply.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace tztest;
using fakescale::FakeScale;
using fakescale::ScaleImage;
using fakescale::ScaleProgram;
namespace vr = fakescale::versionreply;


// A scale on its text and version ports, speaking the given protocol.
class TextScale {
public:
  // The version reply is prepared even when the version port stays closed, so the missing port is
  // then the only difference from a scale that can be identified.
  explicit TextScale(const QByteArray& protocol = "P0400", bool versionPort = true) : scale(OwnLoopbackAddress())
  {
    EXPECT_TRUE(scale.StartTextCommands(CDCUSocket::kTextCommandPort));
    if (versionPort) {
      EXPECT_TRUE(scale.StartBlockLink(CDCUSocket::kVersionPort));
    }
    vr::ScaleInfo info;
    info.protocol = protocol;
    scale.SetVersionReply(vr::Reply("Veldra Q " + protocol, vr::Record(info)));
    // Known old contents let a test tell a saved copy from the new image and see whether
    // programming has changed anything.
    scale.Firmware().SetImage(ScaleImage::BootLoader, "old boot loader");
    scale.Firmware().SetImage(ScaleImage::Application, "old application");
  }
  FakeScale scale;
};

// The TFTP server belongs to the fixture but runs only after ServeTftp. A test that never calls it
// leaves the scale without a server.
class UpgradeThreadFirmwareTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    UseShortWorkerWaits(2);
    // The wait for a scale to fetch and program an image follows its size and
    // the TFTP speed: the slowest speed leaves a loaded machine room.
    WriteProfileInt("Settings", "TFTP Speed", 100);
    ASSERT_TRUE(dir.isValid());
  }

  // Image paths and the wish to save first are left at their defaults; each upgrade test sets what
  // its job needs before it makes the worker. No base name is given.
  THREAD_IP_DATA DataFor(const FakeScale& scale, const char* protocol = "P0400")
  {
    THREAD_IP_DATA data;
    data.hWnd = &window;
    data.dwIPAddress = NetworkOrder(scale.Address());
    data.nVersionIndex = GetNearestProtocolIndex(protocol);
    data.strBackupFolder = dir.path().toStdString();
    return data;
  }

  // An image file of the PC.
  std::string Image(const char* name, const QByteArray& bytes)
  {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    // A short write fails here and not later as a puzzling image mismatch. The file closes on
    // return, so the bytes are on disk before a job serves it. ASSERT is not possible in a
    // function that returns a value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return path.toStdString();
  }

  StatusWindow::Status Run(WorkerUnderTest& worker, UINT job, WPARAM wParam = 0, int ms = 20000)
  {
    return RunStatusJob(worker, window, job, wParam, ms);
  }

  // A TFTP server the scale knows.
  void ServeTftp(FakeScale& scale)
  {
    std::string error;
    // The scale is told of the server only after it has started. A failed ASSERT leaves just this
    // helper, not the test that called it.
    ASSERT_TRUE(tftp.Start(error)) << error;
    scale.Firmware().SetTftpServer(tftp.Address(), tftp.server.Port());
  }

  QTemporaryDir dir;
  StatusWindow window;
  fakescale::test::TftpTestServer tftp;
};

// Identification asks for the running program on the text port, then for the version on the
// version port. Each case after the first breaks one of these steps and expects the status that
// belongs to it, with no link chosen.
TEST_F(UpgradeThreadFirmwareTest, IdentificationGivesEachStatusOfItsOutcome)
{
  // arrange changes a scale that is already complete, before the worker exists. The version port
  // is a separate field because the scale's constructor opens it.
  struct Case {
    const char* what;
    std::function<void(TextScale&)> arrange;
    bool versionPort;
    DWORD status;
    int linkKind;
  };
  // Silence and a strange answer to the same mode query are kept apart: an empty reply gives
  // USTAT_NO_MODE_REPLY, while ":ERROREXE:" gives USTAT_UNREACHABLE.
  const Case cases[] = {
    {"the application runs, a block-link generation", [](TextScale&) {}, true, USTAT_SUCCESS, kLinkTcp},
    {"the boot loader runs", [](TextScale& s) { s.scale.Firmware().SetProgram(ScaleProgram::BootLoader); }, true,
     USTAT_BOOT_LOADER_RUNS, kLinkUnknown},
    {"no version port", [](TextScale&) {}, false, USTAT_NO_VERSION_CHANNEL, kLinkUnknown},
    {"no answer to the mode query", [](TextScale& s) { s.scale.SetTextReply(":WHICHEXE:", ""); }, true,
     USTAT_NO_MODE_REPLY, kLinkUnknown},
    {"an unknown mode", [](TextScale& s) { s.scale.SetTextReply(":WHICHEXE:", ":ERROREXE:"); }, true,
     USTAT_UNREACHABLE, kLinkUnknown},
    {"no answer to the version query", [](TextScale& s) { s.scale.SetVersionReply(QByteArray()); }, true,
     USTAT_NO_VERSION_REPLY, kLinkUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextScale scale("P0400", c.versionPort);
    c.arrange(scale);
    WorkerUnderTest worker(DataFor(scale.scale));
    EXPECT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, c.status);
    EXPECT_EQ(worker->GetLinkKind(), c.linkKind);
    // A running boot loader is recognised from the mode query alone, so the worker must not even
    // open the version port.
    if (c.status == USTAT_BOOT_LOADER_RUNS) {
      EXPECT_EQ(scale.scale.BlockConnectionCount(), 0);
    }
  }
}

TEST_F(UpgradeThreadFirmwareTest, AScaleThatCannotBeReachedOrRefusesTheHostPortIsUnreachable)
{
  {
    // This scale has an address but none of its ports started, so the very first query finds
    // nobody.
    FakeScale silent(OwnLoopbackAddress());
    WorkerUnderTest worker(DataFor(silent));
    EXPECT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_UNREACHABLE);
  }
  // A host-protocol generation whose port 28673 is closed.
  TextScale scale("P6000");
  WorkerUnderTest worker(DataFor(scale.scale, "P6000"));
  EXPECT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_UNREACHABLE);
  // The same worker tries again once the port is open, which shows that an earlier failure does
  // not stick to it.
  ASSERT_TRUE(scale.scale.StartHostProtocol(CHComms::kHostCommandPort));
  EXPECT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  EXPECT_EQ(worker->GetLinkKind(), kLinkHost);
}

// The contents prove the order of the steps: had the new image been programmed first, the backup
// would hold 3000 times 'B' and not the old boot loader.
TEST_F(UpgradeThreadFirmwareTest, BootLoaderUpgradeSavesTheOldOneThenProgramsTheNew)
{
  TextScale scale;
  ServeTftp(scale.scale);
  THREAD_IP_DATA data = DataFor(scale.scale);
  // Long enough for several TFTP blocks: at the standard 512 bytes these are five full ones and a
  // last one of 440.
  data.strBootPath = Image("boot.img", QByteArray(3000, 'B'));
  // Asks the job to store the scale's present program on the PC before it programs the new one.
  data.nSaveFirst = 1;
  WorkerUnderTest worker(data);
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);

  const StatusWindow::Status done = Run(worker, WM_UPDATE_BOOT);
  ASSERT_EQ(done.status, USTAT_SUCCESS) << done.text;
  // The final status carries the phase of the last step, the programming, although saving was part
  // of the same job.
  EXPECT_EQ(done.phase, UPHASE_PROGRAM_BOOT);
  EXPECT_EQ(ReadWholeFile(worker->GetBootBackupName()), "old boot loader");
  EXPECT_EQ(scale.scale.Firmware().Image(ScaleImage::BootLoader), QByteArray(3000, 'B'));
  // The scale was only ever given plain names inside the server's folder.
  for (const fakescale::TftpTransfer& t : scale.scale.Firmware().Transfers()) {
    EXPECT_FALSE(t.name.contains('/')) << t.name.toStdString();
    EXPECT_TRUE(t.ok) << t.error.toStdString();
  }
}

// Saving is not asked for here, so the job consists of the restart and the programming alone.
TEST_F(UpgradeThreadFirmwareTest, BootLoaderUpgradeOnARunningBootLoaderRestartsTheApplicationFirst)
{
  TextScale scale;
  ServeTftp(scale.scale);
  THREAD_IP_DATA data = DataFor(scale.scale);
  data.strBootPath = Image("boot.img", "new boot loader");
  WorkerUnderTest worker(data);
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
  // Switched only after connecting, because identification of a running boot loader does not end
  // in success. The worker still believes that the application runs and has to find out for
  // itself.
  scale.scale.Firmware().SetProgram(ScaleProgram::BootLoader);

  const StatusWindow::Status done = Run(worker, WM_UPDATE_BOOT);
  ASSERT_EQ(done.status, USTAT_SUCCESS) << done.text;
  // Checks the scale's state after the job, which began with the boot loader running.
  EXPECT_EQ(scale.scale.Firmware().Program(), ScaleProgram::Application);
  EXPECT_EQ(scale.scale.Firmware().Image(ScaleImage::BootLoader), "new boot loader");
}

// Saving, programming and restarting are one job here, so it gets a longer limit than the others.
// Its final phase is the restart, not the programming.
TEST_F(UpgradeThreadFirmwareTest, ApplicationUpgradeRunsEveryPhaseAndReconnectsAfterTheColdRestart)
{
  TextScale scale;
  ServeTftp(scale.scale);
  THREAD_IP_DATA data = DataFor(scale.scale);
  // At the standard TFTP block size this makes 78 full blocks and a last one of 64 bytes.
  data.strAppPath = Image("app.img", QByteArray(40000, 'A'));
  data.nSaveFirst = 1;
  WorkerUnderTest worker(data);
  ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);

  const StatusWindow::Status done = Run(worker, WM_UPDATE_APP, 0, 30000);
  ASSERT_EQ(done.status, USTAT_SUCCESS) << done.text;
  EXPECT_EQ(done.phase, UPHASE_RESTART_AFTER_PROGRAM);
  // The old contents in the backup show that saving came before programming.
  EXPECT_EQ(ReadWholeFile(worker->GetAppBackupName()), "old application");
  EXPECT_EQ(scale.scale.Firmware().Image(ScaleImage::Application), QByteArray(40000, 'A'));
  EXPECT_EQ(scale.scale.Firmware().Program(), ScaleProgram::BootLoader);
  EXPECT_EQ(worker->GetLinkKind(), kLinkTcp);
  const QList<QByteArray> commands = scale.scale.ReceivedCommands();
  // Compares only the beginning of each command, so text behind the verb does not matter. It tells
  // that a command was sent, not when.
  const auto sent = [&](const char* verb) {
    return std::any_of(commands.begin(), commands.end(), [&](const QByteArray& c) { return c.startsWith(verb); });
  };
  EXPECT_TRUE(sent(":REBOOTNARROW:"));
  EXPECT_TRUE(sent(":REBOOTCOLD:"));
}

// Both failures must end in the programming phase, each with its own text, and must leave the
// scale without a further restart.
TEST_F(UpgradeThreadFirmwareTest, TftpFailuresEndTheJobInTheirPhase)
{
  // scaleErrors is the count handed to InjectTftpError, so 0 leaves the scale's transfers alone.
  // key and id together select the expected text.
  struct Case {
    const char* what;
    bool serve;
    int scaleErrors;
    const char* key;
    unsigned id;
  };
  const Case cases[] = {
    {"the scale reports a TFTP error", true, 1, "tftpError", 6052},
    {"no TFTP server runs", false, 0, "serverOffLine", 6128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextScale scale;
    scale.scale.Firmware().SetProgram(ScaleProgram::BootLoader);
    if (c.serve)
      ServeTftp(scale.scale);
    scale.scale.Firmware().InjectTftpError(c.scaleErrors);
    THREAD_IP_DATA data = DataFor(scale.scale);
    data.strAppPath = Image("app.img", "new application");
    WorkerUnderTest worker(data);
    // The boot loader runs: no identification, the job talks to the command port.
    scale.scale.Firmware().SetProgram(ScaleProgram::Application);
    ASSERT_EQ(Run(worker, WM_CONNECT_TO_SCALE).status, USTAT_SUCCESS);
    // Back to the boot loader after the worker has identified the scale, so the job starts in the
    // state in which an application is programmed.
    scale.scale.Firmware().SetProgram(ScaleProgram::BootLoader);
    // Read right before the job, so that restarts from the preparation do not count and the later
    // comparison concerns the failed job alone.
    const int restarts = scale.scale.Firmware().Restarts();
    const StatusWindow::Status failed = Run(worker, WM_UPDATE_APP);
    EXPECT_EQ(failed.status, USTAT_FAILED);
    EXPECT_EQ(failed.phase, UPHASE_PROGRAM_APP);
    EXPECT_EQ(failed.text, GetLangString(4, c.key, c.id));
    EXPECT_EQ(scale.scale.Firmware().Restarts(), restarts);
    // The server outlives the loop pass. Left running, it would still be there in the next case,
    // which expects that none runs.
    if (c.serve)
      tftp.server.Stop();
  }
}

} // namespace
