// A PLU file of N products opened in the product editor the way the data
// road opens a file given to it: CDataRoad::LoadDataFile identifies the file,
// reads it in its own generation and fills CProductDoc. The target is
// 100,000 products within 2 s and 300 MB.
//
// Cases (file generation / editor generation): the newest XML generation in
// an editor of the same generation (the editor's default); a database file
// (P6400) and a block file (00400) each in an editor of its own generation,
// the generation the road takes a file in whatever the set-up says.
//
// Time: "open_ms" is one open (the benchmark's own time is the same, per
// iteration). Memory: before each open the editor is emptied, freed memory
// is given back and the process's resident high-water mark is reset
// (/proc/self/clear_refs); "peak_rss" is the largest high-water mark after
// an open (the whole process: Qt, the code and the records), "open_rss" how
// far an open raised it over what the process held before, "held_rss" what
// the process holds once the file is open. "file_bytes" is the file's size.
// Per record, against the emptied editor of the same run: "peak_per_plu" is
// open_rss over the records, "held_per_plu" what the open left resident.
#include "app/editors/product/ProductDoc.h"
#include "app/road/DataRoad.h"
#include "app/road/RoadFrame.h"
#include "bench/BenchmarkRun.h"
#include "bench/PeakMemory.h"
#include "bench/SamplePluFile.h"
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluItem.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// VmRSS in bytes, 0 where /proc is not there.
double ResidentBytes()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    long long kb = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %lld kB", &kb) == 1)
      return static_cast<double>(kb) * 1024.0;
  }
  return 0.0;
}

// Gives freed memory back and starts the high-water mark again from the
// resident size; false where the kernel cannot.
bool ResetPeak()
{
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

using tzbench::WriteSamplePluFile;

// args: the file's generation, the editor's generation, the records.
void BM_OpenInProductEditor(benchmark::State& state)
{
  const int fileGeneration = static_cast<int>(state.range(0));
  const int editorGeneration = static_cast<int>(state.range(1));
  const int records = static_cast<int>(state.range(2));
  state.SetLabel(std::string(GetAVersionLong(fileGeneration)) + " in " + GetAVersionLong(editorGeneration));

  QTemporaryDir dir;
  WriteProfileInt("Settings", "Scale Type", 0);
  WriteProfileInt("Editors Settings", "Default Version", editorGeneration - GetFirstQseriesVersionIndex());
  const std::string file = dir.filePath(QStringLiteral("shop.plu")).toStdString();
  if (!WriteSamplePluFile(file, fileGeneration, records)) {
    state.SkipWithError("the PLU file could not be written");
    return;
  }

  QWidget frame;
  auto product = std::make_unique<CProductDoc>();
  if (product->GetEditLimits().versionIndex != editorGeneration) {
    state.SkipWithError("the editor is not in the generation asked for");
    return;
  }
  CDataRoad* road = CDataRoad::Attach(&frame, [&product] {
    RoadFrame road;
    road.product = product.get();
    return road;
  });

  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  double peak = 0;
  double growth = 0;
  double held = 0;
  double heldGrowth = 0;
  const bool peakReset = ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    product->DeleteAllPLUs();
    ResetPeak();
    const double before = ResidentBytes();
    state.ResumeTiming();

    const auto start = Clock::now();
    const int opened = road->LoadDataFile(file, false, false);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();

    state.PauseTiming();
    const double after = tzbench::PeakResidentBytes();
    peak = std::max(peak, after);
    growth = std::max(growth, after - before);
    held = ResidentBytes();
    heldGrowth = std::max(heldGrowth, held - before);
    if (opened != 1 || product->GetRecords().size() != static_cast<std::size_t>(records) ||
        product->GetListRows().size() != static_cast<std::size_t>(records)) {
      state.SkipWithError("the open failed or lost records");
      break;
    }
    state.ResumeTiming();
  }
  product->DeleteAllPLUs();

  state.SetItemsProcessed(state.iterations() * records);
  state.counters["open_ms"] = benchmark::Counter(seconds * 1000.0, benchmark::Counter::kAvgIterations);
  if (peakReset) {
    state.counters["peak_rss"] = benchmark::Counter(peak, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["open_rss"] =
      benchmark::Counter(growth, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["peak_per_plu"] = benchmark::Counter(growth / records);
  }
  state.counters["held_per_plu"] = benchmark::Counter(heldGrowth / records);
  state.counters["held_rss"] = benchmark::Counter(held, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["file_bytes"] = benchmark::Counter(static_cast<double>(QFileInfo(QString::fromStdString(file)).size()),
                                                    benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

void Cases(benchmark::internal::Benchmark* bench)
{
  for (const int records : {10000, 100000}) {
    bench->Args({gen::kP7700, gen::kP7700, records});
    bench->Args({gen::kP6400, gen::kP6400, records});
    bench->Args({gen::k00400, gen::k00400, records});
  }
}
BENCHMARK(BM_OpenInProductEditor)->Apply(Cases)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The editor's windows need the widget application; the settings live in a
// folder of the run's own, never in the user's.
int main(int argc, char** argv)
{
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir settings;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
    QSettings::setPath(QSettings::IniFormat, scope, settings.path());
  QApplication app(argc, argv);
  return tzbench::RunBenchmarks(argc, argv);
}
