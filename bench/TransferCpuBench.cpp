// What a transfer to a slow scale costs the PC's CPU while it waits: the
// program's CPU time set against the wall time (cpu_per_wall, a ratio; 0.05
// is 5 %). The simulated scale runs in this process on a thread of its own,
// which is not counted.
//
// BM_BlockLinkToSlowScale: a 1 MB block file sent over the block link (the
// link on this thread, as the file manager runs it) to a scale that reads
// 400 KB a second: the link waits for the scale's window most of the time.
// BM_HostJobToLateScale: a worker's host job (a PLU send) to a scale that
// answers each request one second late: the worker waits for every reply;
// this thread waits for the job's end. Each is repeated; min, median and max
// of the repetitions are printed beside the mean.
#include "bench/SamplePluFile.h"
#include "bench/ThreadCpu.h"
#include "comms/link/DCUTcp.h"
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/UpgradeThread.h"
#include "core/host/HComms.h"
#include "platform/messages/AppMessage.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/comms/workers/ScaleDataSet.h"
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>

#include <algorithm>
#include <vector>

namespace {

namespace bl = fakescale::blocklink;

constexpr int kSlowScaleRate = 400 * 1000;
constexpr int kBlockFileBytes = 1000 * 1000;
constexpr int kLateReplyMs = 1000;
constexpr int kHostRecords = 4;

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Hears the link's end.
class LinkOwner : public IDCUOwnerThread {
public:
  void OnDCUMessage(UINT code, LPARAM) override
  {
    if (code == dculink::kStepSent || code == dculink::kStepSendError || code == dculink::kStepReceiveError) {
      ended = true;
      sent = code == dculink::kStepSent;
    }
  }
  QObject* GetDCUMessageReceiver() override { return nullptr; }
  bool ended = false;
  bool sent = false;
};

void BM_BlockLinkToSlowScale(benchmark::State& state)
{
  QList<QByteArray> blocks;
  for (int i = 0; i < kBlockFileBytes / 1000; ++i)
    blocks.append(bl::BlockData(1000, i));
  const QByteArray file = bl::MakeBlockFile(bl::MakeBlockHeader('P', "Veldra Q", "00400 v4.00"), blocks);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("plu.dat"));
  {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
      state.SkipWithError("no file");
      return;
    }
  }
  fakescale::FakeScale scale;
  scale.SetBlockReadRate(kSlowScaleRate);
  scale.StartBlockLink();
  CDCUSocket socket;
  socket.SetScalePorts(CDCUSocket::kTextCommandPort, scale.BlockLinkPort());
  if (!socket.Connect("127.0.0.1", scale.BlockLinkPort())) {
    state.SkipWithError("no connection");
    return;
  }
  for (auto _ : state) {
    QElapsedTimer wall;
    wall.start();
    const std::int64_t cpuStart = tzbench::ThreadCpuNs();
    LinkOwner owner;
    {
      CDCUTcp link(&socket, &owner);
      if (!link.OpenDCUFileRead(path.toStdString(), 0) || !link.SendRemoteDCUMessage(2, 0)) {
        state.SkipWithError("the send did not start");
        return;
      }
      while (!owner.ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double cpu = static_cast<double>(tzbench::ThreadCpuNs() - cpuStart) / 1e9;
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    if (!owner.sent) {
      state.SkipWithError("the scale did not take the file");
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["cpu_per_wall"] = cpu / seconds;
    scale.ClearBlockLog();
  }
}

// Hears a worker's end of job.
class JobWindow : public QObject {
public:
  bool event(QEvent* event) override
  {
    CAppMessageEvent* message = AsAppMessage(event);
    if (!message)
      return QObject::event(event);
    if (message->Message() == WM_HOST_FINAL_STATUS) {
      ended = true;
      result = static_cast<int>(message->WParam());
    }
    message->SetResult(1);
    return true;
  }
  bool ended = false;
  int result = 0;
};

void BM_HostJobToLateScale(benchmark::State& state)
{
  const int index = GetNearestProtocolIndex("P6000");
  fakescale::FakeScale scale(QHostAddress(QStringLiteral("127.79.0.2")));
  scale.StartHostProtocol(CHComms::kHostCommandPort);
  scale.StartBlockLink(CDCUSocket::kVersionPort);
  fakescale::versionreply::ScaleInfo info;
  info.protocol = "P6000";
  scale.SetVersionReply(fakescale::versionreply::Reply("Veldra Q 6000", fakescale::versionreply::Record(info)));
  tztest::KeepScaleData(scale, index);
  scale.SetReplyDelay(kLateReplyMs);
  QTemporaryDir folder;
  const std::string path = folder.filePath(QStringLiteral("plu.dat")).toStdString();
  if (!tzbench::WriteSamplePluFile(path, gen::kP6000, kHostRecords)) {
    state.SkipWithError("no file");
    return;
  }
  JobWindow window;
  CUpgradeThread worker;
  worker.SetHostOnly(true);
  worker.SetNotifyWindow(&window);
  worker.SetAddress(scale.Address().toString().toStdString());
  worker.SetVersionIndex(index);
  worker.SetScaleType(0);
  worker.SetHostDataFile(path);
  worker.ResumeThread();
  for (auto _ : state) {
    window.ended = false;
    QElapsedTimer wall;
    wall.start();
    const std::int64_t mainStart = tzbench::ThreadCpuNs();
    const double workerStart = tzbench::NamedThreadsCpuSeconds("CUpgradeThread");
    worker.PostThreadMessage(WM_HOST_PLU_SEND_ALL, static_cast<WPARAM>(CreateHostSocketHandle()), 0);
    while (!window.ended)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cpu = static_cast<double>(tzbench::ThreadCpuNs() - mainStart) / 1e9 +
                       tzbench::NamedThreadsCpuSeconds("CUpgradeThread") - workerStart;
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    if (window.result != 0) {
      state.SkipWithError("the job failed");
      break;
    }
    state.SetIterationTime(seconds);
    state.counters["cpu_per_wall"] = cpu / seconds;
  }
  worker.PostThreadMessage(WM_QUIT_THREAD, 0, 0);
  worker.WaitForThreadEnd(10000);
}

// One transfer a run, five runs, their spread beside the mean.
void Repeated(benchmark::internal::Benchmark* benchmark)
{
  benchmark->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);
}

BENCHMARK(BM_BlockLinkToSlowScale)->Apply(Repeated);
BENCHMARK(BM_HostJobToLateScale)->Apply(Repeated);

} // namespace
