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

template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::string Text(const char* stem, std::size_t n, std::size_t length)
{
  std::string text = std::string(stem) + " " + std::to_string(n) + " ";
  while (text.size() < length)
    text += "abcdefghij";
  return text.substr(0, length);
}

// Everything the P7700 limits allow, each at its longest.
void Fill(sysdata::SYSTEM_DATA& d, const EDIT_LIMITS& limits)
{
  using namespace sysdata;
  sysxml::InitialiseSecurity(d, kGeneration);
  d.signOnTexts = {Text("Sign on", 0, 200)};
  d.signOffTexts = {Text("Sign off", 0, 200)};
  d.storeNameTexts = {Text("Store", 0, 200)};
  for (std::size_t n = 0; n <= limits.maxSalesMessages; ++n)
    d.salesMessages.push_back(Text("Sales", n, 200));
  for (std::size_t n = 0; n <= limits.maxGroups; ++n)
    d.groupNames.push_back(Text("Group", n, 20));
  for (std::size_t n = 0; n <= limits.maxDepartments; ++n)
    d.departmentNames.push_back(Text("Department", n, 20));
  for (std::size_t n = 0; n <= limits.maxScrollMessages; ++n) {
    SCROLL_MESSAGE message{};
    message.number = static_cast<BYTE>(n);
    Put(message.text, Text("Scroll", n, 400));
    d.rows.scrollMessagesP6000.push_back(message);
  }
  for (std::size_t n = 0; n <= limits.maxBarcodeFormats; ++n) {
    BCODES_P5000 format{};
    format.formatNumber = static_cast<BYTE>(n);
    format.type = 3;
    Put(format.format, Text("21PPPPP", n, 100));
    d.rows.barcodesP5000.push_back(format);
  }
  d.taxRates.assign(std::size_t{limits.maxTaxRates} + 1, 1750);
  d.storedTares.assign(std::size_t{limits.maxStoredTares} + 1, 120);
  d.departmentAssignments.assign(limits.maxAssignments, 1);
  d.scrollAssignments.assign(limits.maxAssignments, 2);
  for (std::size_t n = 0; n < limits.maxOperators; ++n) {
    OPERATOR_DETAILS op = DefaultOperator();
    Put(op.name, Text("Operator", n, 16));
    op.security = 3;
    d.operators.push_back(op);
  }
  for (std::size_t n = 0; n < limits.maxDiscounts; ++n)
    d.discounts.push_back({1, {}, 10, 2});
  for (BYTE key = 1; key <= limits.maxPaymentKeys; ++key) {
    PAYMENT_KEY payment{};
    payment.keyNumber = key;
    payment.key.type = 1;
    Put(payment.key.description, Text("Key", key, 16));
    d.numberedPaymentKeys.push_back(payment);
  }
  d.rows.promotions.resize(100);
  for (std::size_t n = 1; n < 100; ++n) {
    PROMO_RECORD& promo = d.rows.promotions[n];
    Put(promo.name, Text("Promotion", n, 20));
    const WORD times[12] = {1, 1, 2026, 8, 0, 0, 31, 12, 2026, 20, 0, 0};
    std::copy(std::begin(times), std::end(times), promo.times);
    promo.days = 0xFE;
  }
  for (std::size_t n = 0; n < 1000; ++n) {
    ACCOUNT_RECORD account{};
    Put(account.reference, "A" + std::to_string(n));
    Put(account.name, Text("Account", n, 16));
    Put(account.status, "open");
    d.accountRecords.push_back(account);
  }
  d.operatorTrainingText = "Training";
  for (WORD n = 0; n <= 99; ++n) {
    PACK_RUN_STORE run{};
    run.number = run.numberAgain = std::max<WORD>(n, 1);
    Put(run.description, Text("Run", n, 20));
    run.levelCount = 3;
    d.rows.packRuns.push_back(run);
  }
  for (std::size_t level = 1; level <= 3; ++level)
    for (std::size_t target = 0; target <= 3; ++target)
      d.rows.packRunDataNames[level].push_back(Text("Name", target, 16));
  for (BYTE n = 0; n <= 50; ++n) {
    INFOLABEL label{};
    label.labelNumber = n;
    Put(label.text, Text("Info", n, 30));
    d.rows.infoLabels.push_back(label);
  }
  for (BYTE n = 1; n <= 50; ++n) {
    VOUCHER_STRUCT voucher{};
    voucher.expiry[0] = 1;
    voucher.expiry[1] = 1;
    voucher.expiry[2] = 2027;
    Put(voucher.description, Text("Voucher", n, 200));
    d.rows.vouchers[n] = voucher;
  }
  for (BYTE n = 1; n <= 5; ++n) {
    TOTALS_BATCH_WITH_REF batch{};
    batch.reportNumber = n;
    Put(batch.description, Text("Batch", n, 20));
    d.rows.totalsBatches.push_back(batch);
  }
  for (BYTE n = 1; n <= 10; ++n) {
    PLU_DATA_PRINT_RECORD print{};
    print.expiry[0] = 1;
    print.expiry[1] = 1;
    Put(print.description, Text("Print", n, 200));
    d.rows.pluDataPrint[n] = print;
  }
  d.xml.hasPackRunQuickChange = true;
  for (DWORD n = 1; n <= 50; ++n) {
    MIX_AND_MATCH_RECORD mix{};
    mix.triggerQuantity = 3;
    mix.price = 500;
    mix.pluCount = kMixAndMatchProducts;
    for (std::size_t p = 0; p < kMixAndMatchProducts; ++p)
      mix.products[p] = (ULONGLONG{p % 5 + 1} << 56) | (n * 100 + p + 1);
    Put(mix.description, Text("Mix", n, 20));
    d.xml.mixAndMatch[n] = mix;
  }

  TRACEABILITY_DATA& trace = d.traceability;
  for (BYTE n = 1; n <= limits.maxTraceabilitySchemes; ++n) {
    TRACE_SCHEME_WITH_REF scheme{};
    scheme.number = n;
    Put(scheme.scheme.name, Text("Scheme", n, 20));
    Put(scheme.scheme.format, Text("Format", n, 300));
    trace.schemes.push_back(scheme);
  }
  for (std::size_t n = 0; n < 7; ++n)
    trace.tableNames.push_back(Text("Table", n, 16));
  for (std::vector<CARCASS_REF>* list : {&d.carcassOrigins, &d.slaughterReferences, &d.cuttingReferences,
                                         &d.carcassCategories, &d.carcassBreeds, &d.carcassTypes, &d.carcassSpecies})
    for (WORD n = 0; n < 10000; ++n) {
      CARCASS_REF ref{};
      ref.number = n;
      ref.name = Text("Entry", n, 40);
      list->push_back(ref);
    }
  for (WORD panel = 1; panel <= limits.maxTraceabilityRecords; ++panel) {
    TRACE_RECORD_WITH_REF record{};
    record.panel = panel;
    Put(record.record.lot, Text("LOT", panel, 30));
    record.record.gtin = 5012345678900ULL + panel;
    record.record.scheme = 1;
    Put(record.record.text, Text("Text", panel, kTraceLongTextChars));
    trace.records.push_back(record);
  }
  for (std::size_t n = 0; n < 42; ++n) {
    CARCASS_CODE_DATA code{};
    code.reference[0] = static_cast<char>('A' + n % 26);
    Put(code.name, Text("Data", n, 16));
    trace.codeData.push_back(code);
  }
  for (WORD n = 0; n < 100; ++n) {
    AI_TABLE_STRUCT ai{};
    Put(ai.text, Text("AI", n, 30));
    ai.number = n;
    d.rows.aiEntries.push_back(ai);
  }
  Put(d.emailAlerts.details.serverName, Text("mail", 0, 64));
  for (std::size_t n = 0; n < kAlertSlots; ++n)
    d.emailAlerts.alerts[n] = {static_cast<WORD>(n + 1), 1, 10};
  d.nutrientDefinitions.resize(51);
  d.rows.nutrientTexts.resize(51);
  for (std::size_t n = 1; n <= 50; ++n) {
    Put(d.nutrientDefinitions[n].fixed.name, Text("Nutrient", n, 20));
    for (std::string& message : d.nutrientDefinitions[n].guideMessages)
      message = Text("Guide", n, 32);
    d.rows.nutrientTexts[n] = Text("Nutrient text", n, 400);
  }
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
    Fill(system->Data(), converter->Limits());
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
