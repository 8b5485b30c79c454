// Conversion of data files between generations.
//
// BM_WizardWalk: a wizard file taken from the oldest generation (00003,
// block file) to the newest (P7700, XML) and back down, through the front
// door, one generation per pass; "per_pass" is the time of one pass.
//
// BM_LayoutBlock / BM_LayoutRecord / BM_LayoutXml: N wizard records through
// the generic codecs of the record layouts (block file written and read back,
// binary records packed and unpacked in network order, an XML document
// written and read back). BM_LayoutItems / BM_LayoutXmlItems: N wizard
// records as one collection keyed by their number (one binary row, one XML
// element) written and read back. Each reports its complexity against N: the
// time must grow linearly with the number of records (ten times the records,
// at most about ten times the time).
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/BinaryItems.h"
#include "convert/layout/BlockCodec.h"
#include "convert/layout/XmlCodec.h"
#include "convert/layout/XmlItems.h"
#include "convert/wizard/WizardFamily.h"
#include "convert/wizard/WizardLayouts.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/file/File.h"
#include "platform/vertz418/VersionTables.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using wizard::WizardLayout;

WIZARD_VALUES SampleValues(int i)
{
  WIZARD_VALUES v{};
  std::snprintf(v.m_szModemInit, sizeof v.m_szModemInit, "ATZ&K0S0=%d", i % 100);
  std::snprintf(v.m_szModemUser, sizeof v.m_szModemUser, "user%d", i % 1000);
  std::snprintf(v.m_szModemPassword, sizeof v.m_szModemPassword, "pw%d", i % 1000);
  v.m_nNetworkMode = static_cast<BYTE>(i % 4);
  v.m_nNetworkNode = static_cast<BYTE>(i % 33);
  v.m_nPrinterMode = static_cast<BYTE>(1 + i % 4);
  v.m_nSalesMode = 2;
  v.m_nMotorSteps[0] = 1000003ull * static_cast<ULONGLONG>(i);
  v.m_nMotorSteps[1] = 7ull * static_cast<ULONGLONG>(i);
  v.m_nTransactionNumber = i;
  v.m_nCustomerNumber = static_cast<DWORD>(i) * 3u;
  v.m_nConsecutiveLabel = i + 1;
  v.m_nConsecutiveSSCC = i + 2;
  return v;
}

// N wizard records as 'R' blocks of the newest block generation.
class WizardBlocks : public CDCUFile {
public:
  explicit WizardBlocks(int records) : m_records(records) {}
  long checksum = 0;

  void SendDataBlock() override
  {
    for (int i = 0; i < m_records; ++i) {
      OpenBlock(wizard::kBlockLetter);
      reclayout::WriteBlock(*this, WizardLayout(), SampleValues(i), wizard::kGen00400);
    }
  }
  void LoadDataBlock(BYTE* data, BYTE) override
  {
    WIZARD_VALUES v{};
    if (reclayout::ReadBlock(WizardLayout(), data, GetReceivedLength(), v, wizard::kGen00400))
      checksum += v.m_nNetworkNode;
  }

private:
  int m_records;
};

void BM_LayoutBlock(benchmark::State& state)
{
  QTemporaryDir dir;
  const std::string path = dir.filePath("wizard.dat").toStdString();
  const int records = static_cast<int>(state.range(0));
  for (auto _ : state) {
    WizardBlocks out(records);
    out.SetHeaderParams('A', 0, wizard::kGen00400);
    {
      CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      out.SetOutputFile(file, nullptr, 0);
      if (out.SaveDCUFileToDisk() != CDCUFile::kDiskDone)
        state.SkipWithError("write failed");
    }
    WizardBlocks in(records);
    in.SetHeaderParams('A', 0, wizard::kGen00400);
    CFile file(path.c_str(), CFile::modeRead);
    in.SetOutputFile(file, nullptr, 0);
    if (in.LoadDCUFileFromDisk() != CDCUFile::kDiskDone)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(in.checksum);
  }
  state.SetComplexityN(records);
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_LayoutBlock)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_LayoutRecord(benchmark::State& state)
{
  const int records = static_cast<int>(state.range(0));
  std::vector<WIZARD_VALUES> values;
  for (int i = 0; i < records; ++i)
    values.push_back(SampleValues(i));
  for (auto _ : state) {
    long checksum = 0;
    for (const WIZARD_VALUES& v : values) {
      const std::vector<BYTE> record = reclayout::PackRecord(WizardLayout(), v, wizard::kGenP6000, 'N');
      WIZARD_VALUES back{};
      if (reclayout::UnpackRecord(WizardLayout(), record, back, wizard::kGenP6000, 'N'))
        checksum += back.m_nTransactionNumber;
    }
    benchmark::DoNotOptimize(checksum);
  }
  state.SetComplexityN(records);
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_LayoutRecord)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_LayoutXml(benchmark::State& state)
{
  QTemporaryDir dir;
  const std::string path = dir.filePath("wizard.xml").toStdString();
  const int records = static_cast<int>(state.range(0));
  for (auto _ : state) {
    {
      CXmlWriter writer;
      writer.Open(path.c_str());
      writer.StartDocument(nullptr, "UTF-8", "no");
      writer.StartElement(xmlRootStr);
      for (int i = 0; i < records; ++i)
        reclayout::WriteXmlSection(writer, WizardLayout(), SampleValues(i), wizard::kGenP7000);
      writer.EndElement();
      if (!writer.Close())
        state.SkipWithError("write failed");
    }
    CXmlReader reader;
    if (!reader.Open(path.c_str(), "UTF-8", 0) || reader.ReadNextNode() < 0)
      state.SkipWithError("open failed");
    WIZARD_VALUES v{};
    const auto step = [&reader] { reader.ReadNextNode(); };
    reclayout::ReadXmlSections(reader, WizardLayout(), v, wizard::kGenP7000, {}, step);
    benchmark::DoNotOptimize(v.m_nConsecutiveSSCC);
  }
  state.SetComplexityN(records);
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_LayoutXml)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Wizard records by number: a 4-byte number before each record, until the row ends.
const reclayout::Collection& WizardItems()
{
  static const reclayout::Collection items =
    reclayout::RecordItems("wizard records", WizardLayout()).KeyBefore(10, 4).RepeatToEnd().Xml("Wizards", "Wizard",
                                                                                                  xmlRefStr);
  return items;
}

std::map<LONGLONG, WIZARD_VALUES> SampleRecords(int records)
{
  std::map<LONGLONG, WIZARD_VALUES> out;
  for (int i = 0; i < records; ++i)
    out.emplace(i, SampleValues(i));
  return out;
}

void BM_LayoutItems(benchmark::State& state)
{
  const int records = static_cast<int>(state.range(0));
  const std::map<LONGLONG, WIZARD_VALUES> values = SampleRecords(records);
  for (auto _ : state) {
    std::vector<BYTE> row;
    reclayout::AppendRecordItems(row, WizardItems(), reclayout::Items(values), wizard::kGenP6000, 'N');
    std::map<LONGLONG, WIZARD_VALUES> back;
    reclayout::RecordCursor cursor(row, 'N');
    if (!reclayout::ReadRecordItems(cursor, WizardItems(), reclayout::Items(back), wizard::kGenP6000) ||
        back.size() != values.size())
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(back.size());
  }
  state.SetComplexityN(records);
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_LayoutItems)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_LayoutXmlItems(benchmark::State& state)
{
  QTemporaryDir dir;
  const std::string path = dir.filePath("wizards.xml").toStdString();
  const int records = static_cast<int>(state.range(0));
  const std::map<LONGLONG, WIZARD_VALUES> values = SampleRecords(records);
  for (auto _ : state) {
    {
      CXmlWriter writer;
      writer.Open(path.c_str());
      writer.StartDocument(nullptr, "UTF-8", "no");
      writer.StartElement(xmlRootStr);
      reclayout::WriteXmlItems(writer, WizardItems(), reclayout::Items(values), wizard::kGenP7000);
      writer.EndElement();
      if (!writer.Close())
        state.SkipWithError("write failed");
    }
    CXmlReader reader;
    if (!reader.Open(path.c_str(), "UTF-8", 0) || reader.ReadNextNode() < 0 || reader.ReadNextNode() < 0)
      state.SkipWithError("open failed");
    std::map<LONGLONG, WIZARD_VALUES> back;
    reclayout::ReadXmlItems(reader, WizardItems(), reclayout::Items(back), wizard::kGenP7000, {},
                            [&reader] { reader.ReadNextNode(); });
    if (back.size() != values.size())
      state.SkipWithError("read failed");
  }
  state.SetComplexityN(records);
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_LayoutXmlItems)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

constexpr const char* kLetters = "ABCDEFGLPS";
constexpr int kOldest = wizard::kGen00003;
constexpr int kNewest = 32;

bool ConvertWizardFile(const std::string& in, const std::string& out, int target)
{
  CFileConvert facade(in, out, target, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  return facade.Create(0, kLetters) == 1;
}

void BM_WizardWalk(benchmark::State& state)
{
  QTemporaryDir dir;
  const std::string oldest = dir.filePath("oldest.dat").toStdString();
  {
    CFileConvert facade(std::string(), oldest, kOldest, 0, 'N');
    facade.SuppressDialogs(1);
    const WIZARD_VALUES values = SampleValues(7);
    facade.SaveBucketToFile('A', kOldest, 0, [&values](CConv_00001& converter) {
      if (auto* family = dynamic_cast<CWIZ_00003*>(converter.GetFamily(FamilySlot::Wizard)))
        family->Values() = values;
    });
  }
  const std::string newest = dir.filePath("newest.xml").toStdString();
  const std::string back = dir.filePath("back.dat").toStdString();
  for (auto _ : state) {
    if (!ConvertWizardFile(oldest, newest, kNewest) || !ConvertWizardFile(newest, back, kOldest))
      state.SkipWithError("conversion failed");
  }
  const int passes = 2 * (kNewest - kOldest);
  state.counters["per_pass"] =
    benchmark::Counter(static_cast<double>(state.iterations() * passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WizardWalk)->Unit(benchmark::kMillisecond);

} // namespace
