// Host-protocol jobs against simulated scales on loopback addresses: a data
// kind received into and sent from a file, the checks before a transfer, a
// cancel, and the failed tables the transfer reports. Every job ends with
// exactly one final status.
#include "tests/comms/workers/WorkerTestSupport.h"

#include "comms/report/HostErrorMsg.h"
#include "comms/workers/ConnectBalloon.h"
#include "comms/report/HostReportModel.h"
#include "convert/layout/BinaryCodec.h"
#include "core/host/HComms.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/WizardTestSupport.h"
#include "tests/fakescale/VersionReply.h"
#include "tests/support/RecordingPrompt.h"

#include <QFile>
#include <QTemporaryDir>

#include <mutex>

namespace {

using namespace tztest;
using fakescale::FakeScale;
namespace vr = fakescale::versionreply;

// The same number selects the scale's table, the reply status set for it and the entry in the
// worker's result map.
constexpr int kWizardTable = 17;

// Gives the wizard record as the scale holds it in its table, made from the sample values in the
// layout of the P6000 generation.
QByteArray WizardRecord(char order)
{
  const std::vector<BYTE> packed =
    reclayout::PackRecord(wizard::WizardLayout(), SampleWizardValues(), wizard::kGenP6000, order);
  // The first 21 bytes of the packed record are not part of the table: 100 packed bytes would give
  // the 79 from index 21 on. The packed record must be longer than that. QByteArray copies the
  // bytes, so they outlive the local vector.
  return QByteArray(reinterpret_cast<const char*>(packed.data() + 21), static_cast<qsizetype>(packed.size() - 21));
}

// A scale of the P6000 generation with its host port and version port.
class HostScale {
public:
  // The protocol changes only what the scale says in its version reply. Its wizard table keeps the
  // P6000 layout, and the text port is not started at all.
  explicit HostScale(const QByteArray& protocol = "P6000") : scale(OwnLoopbackAddress())
  {
    EXPECT_TRUE(scale.StartHostProtocol(CHComms::kHostCommandPort));
    EXPECT_TRUE(scale.StartBlockLink(CDCUSocket::kVersionPort));
    vr::ScaleInfo info;
    info.protocol = protocol;
    scale.SetVersionReply(vr::Reply("Veldra Q " + protocol, vr::Record(info)));
    scale.SetTable(kWizardTable, WizardRecord('N'));
  }
  FakeScale scale;
};

// Host jobs are judged by the window's finals, a plain number for each ended job, and not by the
// status records of the other workers' tests.
class UpgradeThreadHostTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    UseShortWorkerWaits();
    ASSERT_TRUE(dir.isValid());
  }

  // The worker expects P6000 whatever the scale reports, so a scale made with another protocol
  // gives a mismatch. The job's file is not set here but with SetHostDataFile.
  THREAD_IP_DATA DataFor(const FakeScale& scale)
  {
    THREAD_IP_DATA data;
    data.hWnd = &window;
    data.dwIPAddress = NetworkOrder(scale.Address());
    data.nVersionIndex = GetNearestProtocolIndex("P6000");
    return data;
  }

  // Runs one job on a worker of the scale and gives its final status.
  int RunJob(WorkerUnderTest& worker, UINT job, LPARAM argument = 0)
  {
    // A final status left from an earlier job would end the wait below at once and be taken for
    // this job's result.
    window.finals.clear();
    // Each job gets a fresh socket handle in its first parameter; a handle that has been closed
    // would end the job before it connects.
    EXPECT_TRUE(worker->PostThreadMessage(job, static_cast<WPARAM>(CreateHostSocketHandle()), argument));
    EXPECT_TRUE(window.WaitForFinal());
    // Gives a wrong second final status the time to arrive before the count is checked.
    window.Settle(100);
    EXPECT_EQ(window.finals.size(), 1U);
    // Without a final status the result is 1, which is neither success nor one of the negative
    // codes the tests expect, so the caller's check fails too.
    return window.finals.empty() ? 1 : window.finals.front();
  }

  std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

  QTemporaryDir dir;
  StatusWindow window;
};

// Two scales and two workers take part, so the file is the only way for the data to get from one
// to the other.
TEST_F(UpgradeThreadHostTest, WizardDataGoesFromTheScaleToAFileAndBack)
{
  HostScale source;
  WorkerUnderTest worker(DataFor(source.scale));
  worker->SetHostDataFile(Path("received.dat"));
  ASSERT_EQ(RunJob(worker, WM_HOST_WIZARD_RECEIVE_ALL), 0);
  char letter = 0;
  int scaleType = -1;
  EXPECT_EQ(GetFileVersionIndex(Path("received.dat"), nullptr, &letter, &scaleType), GetNearestProtocolIndex("P6000"));
  // The map lists tables that failed, so it is empty after a clean transfer.
  EXPECT_TRUE(worker->GetResultMap().empty());

  HostScale target;
  // The target would otherwise hold the same record from its constructor, and the comparison at
  // the end would succeed without anything being sent.
  target.scale.SetTable(kWizardTable, QByteArray());
  WorkerUnderTest sender(DataFor(target.scale));
  sender->SetHostDataFile(Path("received.dat"));
  window.finals.clear();
  ASSERT_EQ(RunJob(sender, WM_HOST_WIZARD_SEND_ALL), 0);
  EXPECT_EQ(target.scale.Table(kWizardTable), WizardRecord('N'));
}

// Records the balloon's calls from the worker's thread.
class RecordingBalloon : public IConnectBalloon {
public:
  // Installing the recorder returns the balloon that was in place, which the destructor puts back
  // so that later tests do not call into a destroyed object.
  RecordingBalloon() : m_previous(SetConnectBalloon(this)) {}
  ~RecordingBalloon() override { SetConnectBalloon(m_previous); }
  void Show(const std::string& address) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back("show " + address);
  }
  void Close() override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back("close");
  }
  // Returns a copy made under the lock, because the worker's thread may add a call while the test
  // reads.
  std::vector<std::string> Calls() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }

private:
  IConnectBalloon* m_previous;
  // Mutable so that the const Calls can lock it.
  mutable std::mutex m_mutex;
  std::vector<std::string> m_calls;
};

TEST_F(UpgradeThreadHostTest, TheBalloonShowsWhileTheHostPortIsConnected)
{
  // Declared before the worker and so destroyed after it; the worker may call the balloon for as
  // long as it lives.
  RecordingBalloon balloon;
  HostScale scale;
  const std::string address = scale.scale.Address().toString().toStdString();
  WorkerUnderTest worker(DataFor(scale.scale));
  worker->SetHostDataFile(Path("x.dat"));
  ASSERT_EQ(RunJob(worker, WM_HOST_WIZARD_RECEIVE_ALL), 0);
  // With the scale gone the second job cannot connect, which tests that the balloon is closed
  // after a failure as well.
  scale.scale.Stop();
  EXPECT_EQ(RunJob(worker, WM_HOST_WIZARD_RECEIVE_ALL), -100);
  // Comparing the whole list also fixes the order: each job shows the balloon once and closes it
  // before the next job shows it again.
  EXPECT_EQ(balloon.Calls(), (std::vector<std::string>{"show " + address, "close", "show " + address, "close"}));
}

TEST_F(UpgradeThreadHostTest, AClosedHandleEndsTheJobBeforeAnyConnection)
{
  HostScale scale;
  WorkerUnderTest worker(DataFor(scale.scale));
  worker->SetHostDataFile(Path("x.dat"));
  // The job is posted directly because RunJob would pass a new, open handle. A closed one must
  // give -1116 without a packet to the scale.
  const qintptr handle = CreateHostSocketHandle();
  CloseHostSocketHandle(handle);
  ASSERT_TRUE(worker->PostThreadMessage(WM_HOST_WIZARD_RECEIVE_ALL, static_cast<WPARAM>(handle), 0));
  ASSERT_TRUE(window.WaitForFinal());
  EXPECT_EQ(window.finals, std::vector<int>{-1116});
  EXPECT_TRUE(scale.scale.ReceivedPackets().isEmpty());
}

// The worker expects P6000 and learns P7000 from the version port. It gives up with the same -100
// as for a scale it cannot reach, before it sends anything to the host port.
TEST_F(UpgradeThreadHostTest, AScaleOfAnotherProtocolIsNotTouched)
{
  HostScale scale("P7000");
  WorkerUnderTest worker(DataFor(scale.scale));
  worker->SetHostDataFile(Path("x.dat"));
  EXPECT_EQ(RunJob(worker, WM_HOST_WIZARD_RECEIVE_ALL), -100);
  EXPECT_TRUE(scale.scale.ReceivedPackets().isEmpty());
}

// The file is first received from a Q scale so that it carries a real scale type. Sending it to
// the other series must bring up one question, and the answer No ends the job with -105.
TEST_F(UpgradeThreadHostTest, AFileForAnotherScaleTypeIsSentOnlyWhenTheUserSaysSo)
{
  HostScale source;
  WorkerUnderTest receiver(DataFor(source.scale));
  receiver->SetHostDataFile(Path("wizard.dat"));
  ASSERT_EQ(RunJob(receiver, WM_HOST_WIZARD_RECEIVE_ALL), 0);

  // The scale names itself an HN-series scale; the file is of the Q series.
  HostScale target;
  RecordingPrompt prompt;
  prompt.Answer(TZ_IDNO);
  WorkerUnderTest sender(DataFor(target.scale));
  sender->SetHostDataFile(Path("wizard.dat"));
  // Replaced before the job is posted, since the sender takes the scale's type from this reply.
  // The lambda is called on the spot, just to fill in a record with another product name.
  target.scale.SetVersionReply(vr::Reply("Veldra HN P6000", [] {
    vr::ScaleInfo info;
    info.protocol = "P6000";
    info.productName = "Veldra HN";
    return vr::Record(info);
  }()));
  target.scale.ClearReceivedPackets();
  EXPECT_EQ(RunJob(sender, WM_HOST_WIZARD_SEND_ALL), -105);
  EXPECT_EQ(sender->GetScaleType(), 1);
  EXPECT_EQ(prompt.Calls().size(), 1U);
  // The question comes before the transfer, so after a No the scale has received nothing.
  EXPECT_TRUE(target.scale.ReceivedPackets().isEmpty());
}

TEST_F(UpgradeThreadHostTest, ACancelOrAStopEndsARunningTransferWithOneFinalStatus)
{
  // The first way goes through the worker's message queue, the second is a direct call from the
  // test's thread. Both have to break the same wait.
  const std::pair<const char*, std::function<void(CUpgradeThread&)>> ways[] = {
    {"cancel message", [](CUpgradeThread& w) { w.PostThreadMessage(WM_HOST_CANCEL_TRANSFER, 0, 0); }},
    {"stop from the window", [](CUpgradeThread& w) { w.StopDCU(); }},
  };
  for (const auto& [what, stop] : ways) {
    SCOPED_TRACE(what);
    HostScale scale;
    // A hundred silent replies leave room for the worker's repeats, so the transfer cannot finish
    // by itself before it is stopped.
    scale.scale.InjectFault(fakescale::Fault::Silent, 100);
    WorkerUnderTest worker(DataFor(scale.scale));
    worker->SetHostDataFile(Path("x.dat"));
    window.finals.clear();
    ASSERT_TRUE(
      worker->PostThreadMessage(WM_HOST_WIZARD_RECEIVE_ALL, static_cast<WPARAM>(CreateHostSocketHandle()), 0));
    // A packet at the scale proves that the transfer is running. Stopping earlier would test only
    // a job that had not begun.
    ASSERT_TRUE(window.WaitFor([&] { return !scale.scale.ReceivedPackets().isEmpty(); }));
    stop(*worker.worker);
    ASSERT_TRUE(window.WaitForFinal(5000));
    window.Settle(200);
    ASSERT_EQ(window.finals.size(), 1U);
    // Only success is ruled out; the exact code is left open for the two ways.
    EXPECT_NE(window.finals[0], 0);
  }
}

TEST_F(UpgradeThreadHostTest, AFailedTableIsInTheResultMap)
{
  HostScale source;
  WorkerUnderTest receiver(DataFor(source.scale));
  receiver->SetHostDataFile(Path("wizard.dat"));
  ASSERT_EQ(RunJob(receiver, WM_HOST_WIZARD_RECEIVE_ALL), 0);

  HostScale full;
  // The scale accepts the connection but answers this one table with an error, so the failure
  // belongs to the table and not to the link.
  full.scale.SetReplyStatus(kWizardTable, -1201);
  WorkerUnderTest sender(DataFor(full.scale));
  sender->SetHostDataFile(Path("wizard.dat"));
  EXPECT_NE(RunJob(sender, WM_HOST_WIZARD_SEND_ALL), 0);
  // ASSERT stops the test when the entry is missing; at() on the next line would throw.
  ASSERT_EQ(sender->GetResultMap().count(kWizardTable), 1U);
  EXPECT_EQ(sender->GetResultMap().at(kWizardTable).result, -1201);
  // The report lists it with the scale's reason.
  CHostReportModel report("127.0.0.1");
  // The report gets a pointer to the sender's map. The sender is declared earlier and so outlives
  // the report.
  report.SetResultMap(&sender->GetResultMap());
  const std::vector<CHostReportModel::Row> rows = report.GetRows();
  ASSERT_EQ(rows.size(), 1U);
  // The code is right-aligned in eight characters: three spaces and the five of -1201.
  EXPECT_EQ(rows[0][2], "   -1201");
  EXPECT_EQ(rows[0][3], StatusToAdvice(-1201));
}

} // namespace
