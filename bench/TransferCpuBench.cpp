// What a transfer to a slow scale costs the PC's CPU while it waits: the
// program's CPU time set against the wall time (cpu_per_wall, a ratio; 0.05
// is 5 %). The file manager's engine and its real connections send PLUs to
// one simulated scale, which runs in this process on a thread of its own;
// its CPU is left out, everything else of the process counts.
//
// BM_BlockLinkToSlowScale: a 1 MB block file over the block link to a scale
// that reads 400 KB a second: the link waits for the scale's window most of
// the time. BM_HostJobToLateScale: a PLU file over the host protocol to a
// scale that answers each request one second late: the worker waits for every
// reply. Each is run five times; min, median and max of the runs are printed
// beside the mean.
#include "bench/SamplePluFile.h"
#include "bench/ThreadCpu.h"
#include "core/app/AppCore.h"
#include "keyboard/filemanager/FileManagerComms.h"
#include "keyboard/filemanager/FileManagerModel.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/comms/workers/ScaleDataSet.h"
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/keyboard/filemanager/FileManagerFakes.h"
#include "tests/support/RecordingPrompt.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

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

// The program's CPU so far: the process's, less the simulated scale's.
double ProgramCpuSeconds() { return tzbench::ProcessCpuSeconds() - tzbench::NamedThreadsCpuSeconds("fakescale"); }

// Sends the converter's bytes to the scale with the file manager as a user
// does, once per iteration; a run that does not end "Complete" stops it.
void SendThroughTheFileManager(benchmark::State& state, fakescale::FakeScale& scale, const QByteArray& protocol,
                               const QByteArray& bytes)
{
  fmtest::AnswerVersionQueryAs(scale, protocol);
  fmtest::FakeFrame frame;
  fmtest::FakeDocs docs;
  docs.version = GetNearestProtocolIndex(protocol.constData());
  docs.records[DATA_PLU] = 1;
  fmtest::FakeConverter converter;
  converter.bytes = bytes;
  CFileManagerComms comms;
  tztest::RecordingPrompt prompt;
  CFileManagerModel model(true, DATA_PLU, frame, docs, converter, comms);
  const std::string complete = GetLangString(4, "complete", 6060);
  for (auto _ : state) {
    model.SetScales({scale.Address().toString().toStdString()});
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = ProgramCpuSeconds();
    model.OnSend();
    while (model.IsBusy())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cpu = ProgramCpuSeconds() - cpuStart;
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    if (model.Scales().front().status != complete) {
      state.SkipWithError(("the scale was not served: " + model.Scales().front().status).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["cpu_per_wall"] = cpu / seconds;
    scale.ClearBlockLog();
  }
}

void BM_BlockLinkToSlowScale(benchmark::State& state)
{
  QList<QByteArray> blocks;
  for (int i = 0; i < kBlockFileBytes / 1000; ++i)
    blocks.append(bl::BlockData(1000, i));
  fakescale::FakeScale scale(QHostAddress(QStringLiteral("127.79.0.3")));
  scale.SetBlockReadRate(kSlowScaleRate);
  if (!scale.StartBlockLink(CFileManagerComms::kLinkPort)) {
    state.SkipWithError("no scale");
    return;
  }
  SendThroughTheFileManager(state, scale, "P0400",
                            bl::MakeBlockFile(bl::MakeBlockHeader('P', "Veldra Q", "00400 v4.00"), blocks));
}

void BM_HostJobToLateScale(benchmark::State& state)
{
  QTemporaryDir folder;
  const std::string path = folder.filePath(QStringLiteral("plu.dat")).toStdString();
  QFile file(QString::fromStdString(path));
  if (!tzbench::WriteSamplePluFile(path, gen::kP6000, kHostRecords) || !file.open(QIODevice::ReadOnly)) {
    state.SkipWithError("no file");
    return;
  }
  fakescale::FakeScale scale(QHostAddress(QStringLiteral("127.79.0.2")));
  if (!scale.StartHostProtocol(CFileManagerComms::kHostPort) || !scale.StartBlockLink(CFileManagerComms::kLinkPort)) {
    state.SkipWithError("no scale");
    return;
  }
  tztest::KeepScaleData(scale, GetNearestProtocolIndex("P6000"));
  scale.SetReplyDelay(kLateReplyMs);
  SendThroughTheFileManager(state, scale, "P6000", file.readAll());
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
