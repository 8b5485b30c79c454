// A PLU block file of N products taken from the oldest block generation
// (00001) to the newest (00400) and back down, through the front door, one
// version index per pass (00001 spans three, so 14 passes each way). The time
// is that of one whole walk (up and down); "per_pass" is one pass,
// "per_record" one record's share of a walk, and "up_ms" / "down_ms" the two
// halves. Ten times the records must cost at most
// about ten times the time. The passes hand the records on in memory; each
// walk is also made with every pass writing and reading its file, outside
// the time: "files_ms" is that walk and "ratio" its time over the measured
// one (both walks must give the same bytes); "cpu_ratio" the same by the
// process's CPU time.
//
// Memory: "bucket_bytes" is the approximate heap of the bucket that the last
// pass up leaves in its handler (records, texts, hash nodes and slots);
// "peak_rss" is the process's resident high-water mark (VmHWM) after the run
// and "rss_growth" how far this run raised it; "walk_peak_rss" is the mark
// after the first walk in memory, before any walk through files. The mark
// cannot be reset, so the sizes run smallest first; run one size alone
// (--benchmark_filter) for its own peak.
#include "bench/PeakMemory.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluFamily.h"
#include "core/datafile/FileVersionIndex.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr int kOldest = gen::k00001;
constexpr int kNewest = gen::k00400;

using tzbench::PeakResidentBytes;

CPLU_00001* PluFamily(const CConv_00001* converter)
{
  return converter ? dynamic_cast<CPLU_00001*>(converter->GetPLUBaseClass()) : nullptr;
}

// Writes a 00001 file of records products numbered 1 to records (six digits
// at most, so every one survives the way back to 00001).
bool WriteOldestFile(const std::string& path, int records)
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(kOldest);
  if (!converter)
    return false;
  converter->Initialise(kOldest, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('P', 0, kOldest);
  converter->SetOutputParamsAll('N', nullptr, 0);
  CPLU_00001* plu = PluFamily(converter.get());
  if (!plu)
    return false;
  for (int i = 1; i <= records; ++i) {
    const ULONGLONG number = static_cast<ULONGLONG>(i);
    // The number gives the barcode number too (no department).
    std::unique_ptr<CPLUItem> record = plu->NewRecord(number);
    record->values.StandardPrice = 100 + i % 9900;
    record->values.Status = 1;
    record->values.BarcodeFormat = 1;
    if (record->TextCount() != 0) {
      char name[40];
      std::snprintf(name, sizeof name, "Product %06d Fresh Sliced Ham", i);
      record->SetText(0, name);
    }
    (*plu->GetPLUBucket())[number] = std::move(record);
  }
  return plu->OpenFileToSaveTo(path.c_str(), nullptr, 0) == 1;
}

// Approximate heap of a bucket: the hash slots, one node per entry (next
// pointer, key, owner pointer, cached hash) and each record with what it holds.
double BucketBytes(const PLUBucket& bucket)
{
  std::size_t bytes = bucket.bucket_count() * sizeof(void*);
  for (const auto& [number, record] : bucket) {
    bytes += sizeof(void*) + sizeof number + sizeof record + sizeof(std::size_t);
    if (!record)
      continue;
    bytes += sizeof(CPLUItem) + record->HeldBytes();
  }
  return static_cast<double>(bytes);
}

// One direction of the walk: 1 done.
int Convert(const std::string& in, const std::string& out, int target,
            std::unique_ptr<CFileConvert>* keep = nullptr, bool inMemory = true)
{
  auto facade = std::make_unique<CFileConvert>(in, out, target, 0, 'N');
  facade->SuppressDialogs(1);
  facade->SetStepInMemory(inMemory);
  const int done = facade->Create(0, "P");
  if (keep)
    *keep = std::move(facade);
  return done;
}

std::string ReadWhole(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t RecordsIn(const std::string& path)
{
  CFileConvert facade(path, true);
  facade.SuppressDialogs(1);
  if (facade.Create("P") != 1)
    return 0;
  CPLU_00001* plu = PluFamily(facade.GetConversionClass());
  return plu ? plu->GetPLUBucket()->size() : 0;
}

double ProcessCpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The two walks' files are compared: their headers take one time.
std::tm FixedHeaderTime()
{
  std::tm time{};
  time.tm_year = 126;
  time.tm_mday = 1;
  return time;
}

void BM_PluWalk(benchmark::State& state)
{
  CDCUFile::SetHeaderClock(&FixedHeaderTime);
  const double peakBefore = PeakResidentBytes();
  const int records = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const std::string oldest = dir.filePath("plu00001.dat").toStdString();
  const std::string newest = dir.filePath("plu00400.dat").toStdString();
  const std::string back = dir.filePath("back00001.dat").toStdString();
  const std::string newestByFiles = dir.filePath("files00400.dat").toStdString();
  const std::string backByFiles = dir.filePath("files00001.dat").toStdString();
  if (!WriteOldestFile(oldest, records)) {
    state.SkipWithError("the 00001 file could not be written");
    return;
  }
  const int fileIndex = GetFileVersionIndex(oldest, "P", nullptr, nullptr);
  if (fileIndex < 0) {
    state.SkipWithError("the 00001 file is not recognised");
    return;
  }

  using Clock = std::chrono::steady_clock;
  double upSeconds = 0;
  double downSeconds = 0;
  double bucketBytes = 0;
  double filesSeconds = 0;
  double memoryCpu = 0;
  double filesCpu = 0;
  bool measured = false;
  double walkPeak = 0;
  for (auto _ : state) {
    std::unique_ptr<CFileConvert> up;
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    const int upDone = Convert(oldest, newest, kNewest, measured ? nullptr : &up);
    const auto middle = Clock::now();
    const double cpuUp = ProcessCpuSeconds();
    if (!measured && upDone) {
      // The handler of the last pass up still holds the 00400 bucket.
      state.PauseTiming();
      if (CPLU_00001* plu = PluFamily(up->GetConversionClass())) {
        bucketBytes = BucketBytes(*plu->GetPLUBucket());
        if (plu->GetPLUBucket()->size() != static_cast<std::size_t>(records))
          state.SkipWithError("the 00400 bucket lost records");
      }
      up.reset();
      measured = true;
      state.ResumeTiming();
    }
    const auto resumed = Clock::now();
    const double cpuResumed = ProcessCpuSeconds();
    const int downDone = Convert(newest, back, kOldest);
    const auto end = Clock::now();
    memoryCpu += ProcessCpuSeconds() - cpuResumed + (cpuUp - cpuStart);
    upSeconds += std::chrono::duration<double>(middle - start).count();
    downSeconds += std::chrono::duration<double>(end - resumed).count();
    if (!upDone || !downDone) {
      state.SkipWithError("conversion failed");
      break;
    }
    state.PauseTiming();
    if (walkPeak == 0)
      walkPeak = PeakResidentBytes();
    const auto filesStart = Clock::now();
    const double filesCpuStart = ProcessCpuSeconds();
    const bool filesDone = Convert(oldest, newestByFiles, kNewest, nullptr, false) &&
                           Convert(newestByFiles, backByFiles, kOldest, nullptr, false);
    filesSeconds += std::chrono::duration<double>(Clock::now() - filesStart).count();
    filesCpu += ProcessCpuSeconds() - filesCpuStart;
    state.ResumeTiming();
    if (!filesDone) {
      state.SkipWithError("the walk through files failed");
      break;
    }
  }
  if (ReadWhole(newest) != ReadWhole(newestByFiles) || ReadWhole(back) != ReadWhole(backByFiles))
    state.SkipWithError("the walks in memory and through files wrote different files");
  if (RecordsIn(back) != static_cast<std::size_t>(records))
    state.SkipWithError("the walk lost records");

  CDCUFile::SetHeaderClock(nullptr);
  const double peakAfter = PeakResidentBytes();
  const double walks = static_cast<double>(state.iterations());
  const int passes = 2 * (kNewest - fileIndex);
  state.SetComplexityN(records);
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["passes"] = passes;
  state.counters["per_pass"] =
    benchmark::Counter(walks * passes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_record"] =
    benchmark::Counter(walks * records, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["up_ms"] = benchmark::Counter(upSeconds * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["down_ms"] = benchmark::Counter(downSeconds * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["files_ms"] = benchmark::Counter(filesSeconds * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = upSeconds + downSeconds > 0 ? filesSeconds / (upSeconds + downSeconds) : 0;
  // The same by the process's CPU time, less at the mercy of a shared machine.
  state.counters["cpu_ratio"] = memoryCpu > 0 ? filesCpu / memoryCpu : 0;
  const auto newestBytes = static_cast<double>(QFileInfo(QString::fromStdString(newest)).size());
  state.counters["file_bytes"] =
    benchmark::Counter(newestBytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["bucket_bytes"] =
    benchmark::Counter(bucketBytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["peak_rss"] =
    benchmark::Counter(peakAfter, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["walk_peak_rss"] =
    benchmark::Counter(walkPeak, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["rss_growth"] =
    benchmark::Counter(peakAfter - peakBefore, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}
BENCHMARK(BM_PluWalk)
  ->Arg(10000)
  ->Arg(100000)
  ->Complexity(benchmark::oN)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

} // namespace
