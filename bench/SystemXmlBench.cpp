// A system-data XML file of the newest generation (P7700) with every section
// at its largest: every text, list and record the converter's limits allow,
// the seven carcass lists and the traceability records full, 2000-character
// record texts. It is loaded into a fresh converter's system family and saved
// again to another file; "load_ms" and "save_ms" are the two halves.
//
// The yardstick: "xmllint_ms" is `xmllint --stream --noout` over the same
// file, run outside the timed part, and "load_vs_xmllint" is load_ms over
// it. Memory: "peak_rss" is the process's resident high-water mark (VmHWM)
// of the loads and saves, "rss_growth" how far they raised it above what the
// process held before the first of them and "file_bytes" the size of the
// file loaded. The mark is reset (Linux) once the file is written, so that
// neither the making of the file nor an earlier run counts.
#include "bench/PeakMemory.h"
#include "bench/SystemSample.h"
#include "bench/XmlLoadSaveReport.h"
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/systemxml/SystemXmlFamily.h"
#include "convert/systemxml/SystemXmlSecurity.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kGeneration = gen::kP7700;
constexpr int kAllKinds = CConv_00001::kAllDataKinds & ~CConv_00001::kDataKindKeyboards;

using tzbench::PeakResidentBytes;

// Sets the high-water mark back to what the process holds now, where the
// kernel allows it; the mark it then gives. Free heap goes back to the
// system first, so that a load does not look smaller for reusing it.
double ResetPeakResidentBytes()
{
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  if (std::FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", file);
    std::fclose(file);
  }
  return PeakResidentBytes();
}

std::unique_ptr<CConv_00001> NewConverter()
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(kGeneration);
  if (!converter)
    return nullptr;
  converter->Initialise(kGeneration, 0, 0, 0, kAllKinds);
  converter->SetHeaderParamsAll('S', 0, kGeneration);
  converter->SetOutputParamsAll('N', nullptr, 0);
  return converter;
}

CSIS_P7000* SystemFamily(const CConv_00001* converter)
{
  return converter ? dynamic_cast<CSIS_P7000*>(converter->GetSystemBaseClass()) : nullptr;
}

void BM_SystemXml(benchmark::State& state)
{
  QTemporaryDir dir;
  const std::string file = dir.filePath("system_p7700.xml").toStdString();
  const std::string again = dir.filePath("again_p7700.xml").toStdString();
  {
    std::unique_ptr<CConv_00001> converter = NewConverter();
    CSIS_P7000* system = SystemFamily(converter.get());
    if (!system) {
      state.SkipWithError("no P7700 system family");
      return;
    }
    tzbench::FillSystemSample(system->Data(), converter->Limits());
    if (system->OpenFileToSaveTo(file.c_str(), nullptr, 0) != 1) {
      state.SkipWithError("the P7700 file could not be written");
      return;
    }
  }
  const double peakBefore = ResetPeakResidentBytes();
  const tzbench::LoadSaveSeconds seconds = tzbench::TimeLoadSave(
    state, file, [] { return NewConverter(); },
    [&](CConv_00001& converter) -> std::string {
      CSIS_P7000* system = SystemFamily(&converter);
      return system && system->OpenFileToLoadFrom(file.c_str(), nullptr, 1) == 0 ? "" : "the load failed";
    },
    [&](CConv_00001& converter) -> std::string {
      return SystemFamily(&converter)->OpenFileToSaveTo(again.c_str(), nullptr, 0) == 1 ? "" : "the save failed";
    });
  const double fileBytes = tzbench::FileBytes(file);
  if (tzbench::FileBytes(again) != fileBytes)
    state.SkipWithError("the saved file differs in size from the one loaded");
  tzbench::ReportLoadSave(state, seconds, fileBytes, peakBefore);
}
BENCHMARK(BM_SystemXml)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
