// A PLU XML data file of N products of the newest XML generation (P7700),
// loaded into a fresh converter's PLU family and saved again to another
// file. The time is that of one load and one save; "load_ms" and "save_ms"
// are the two halves. Ten times the records must cost at most about ten
// times the time.
//
// The yardstick: "xmllint_ms" is `xmllint --stream --noout` over the same
// file (the same parser, streaming, nothing kept), run outside the timed
// part; "load_vs_xmllint" is load_ms over xmllint_ms, and should stay within
// 3. Without xmllint both are left out.
//
// Memory: "peak_rss" is the process's resident high-water mark (VmHWM)
// after the run and "rss_growth" how far this run raised it; "file_bytes"
// the size of the file loaded. The mark cannot be reset, so the sizes run
// smallest first; run one size alone (--benchmark_filter) for its own peak.
#include "bench/PeakMemory.h"
#include "bench/SamplePluFile.h"
#include "bench/XmlLoadSaveReport.h"
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluXmlFamily.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kGeneration = gen::kP7700;

using tzbench::PeakResidentBytes;

std::unique_ptr<CConv_00001> NewConverter()
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(kGeneration);
  if (!converter)
    return nullptr;
  converter->Initialise(kGeneration, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('P', 0, kGeneration);
  converter->SetOutputParamsAll('N', nullptr, 0);
  return converter;
}

// The XML family of the converter (P7700 writes XML files).
CPLU_P7000* PluFamily(const CConv_00001* converter)
{
  return converter ? dynamic_cast<CPLU_P7000*>(converter->GetPLUBaseClass()) : nullptr;
}

bool WriteFile(const std::string& path, int records)
{
  return tzbench::WriteSamplePluFile(path, kGeneration, records);
}

void BM_PluXml(benchmark::State& state)
{
  const double peakBefore = PeakResidentBytes();
  const int records = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const std::string file = dir.filePath("plu_p7700.xml").toStdString();
  const std::string again = dir.filePath("again_p7700.xml").toStdString();
  if (!WriteFile(file, records)) {
    state.SkipWithError("the P7700 file could not be written");
    return;
  }
  // A fresh converter each time, so the load fills an empty bucket; making
  // it is not part of the load.
  const tzbench::LoadSaveSeconds seconds = tzbench::TimeLoadSave(
    state, file, [] { return NewConverter(); },
    [&](CConv_00001& converter) -> std::string {
      CPLU_P7000* plu = PluFamily(&converter);
      if (!plu || plu->OpenFileToLoadFrom(file.c_str(), nullptr, 1) != 0 ||
          plu->GetPLUBucket()->size() != static_cast<std::size_t>(records))
        return "the load failed or lost records";
      return {};
    },
    [&](CConv_00001& converter) -> std::string {
      return PluFamily(&converter)->OpenFileToSaveTo(again.c_str(), nullptr, 0) == 1 ? "" : "the save failed";
    });
  // The date in the header has a fixed width, so the same records give the
  // same size.
  const double fileBytes = tzbench::FileBytes(file);
  if (tzbench::FileBytes(again) != fileBytes)
    state.SkipWithError("the saved file differs in size from the one loaded");

  state.SetComplexityN(records);
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(state.iterations()) * records,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  tzbench::ReportLoadSave(state, seconds, fileBytes, peakBefore);
}
BENCHMARK(BM_PluXml)
  ->Arg(10000)
  ->Arg(100000)
  ->Complexity(benchmark::oN)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

} // namespace
