// Conversion of data files between generations.
//
// BM_WizardWalk: a wizard file taken from the oldest generation (00003,
// block file) to the newest (P7700, XML) and back down, through the front
// door, one generation per pass; "per_pass" is the time of one pass.
//
// BM_MachineLoad/<from>/<in memory>: a machine-data file of generation from
// opened with the editors at P6400 (no out-name: the families keep the
// data); from 23 is the file's own-generation open, the floor of the others.
// From 15 (P4000) the passes between database generations go in memory (1)
// or through a file each (0, the road before).
//
// BM_LayoutBlock / BM_LayoutRecord / BM_LayoutXml: N wizard records through
// the generic codecs of the record layouts (block file written and read back,
// binary records packed and unpacked in network order, an XML document
// written and read back). BM_LayoutItems / BM_LayoutXmlItems: N wizard
// records as one collection keyed by their number (one binary row, one XML
// element) written and read back. Each reports its complexity against N: the
// time must grow linearly with the number of records (ten times the records,
// at most about ten times the time).
//
// BM_FamilyLoad/<family>/<direction>: a label-format (0), logo (1),
// keyboard (2), system-data (3), machine-data (4) or wizard (5) file, as
// large as the family's files get, loaded for the editors of another
// generation beside the same file's load for its own generation, timed in
// turn in every iteration. Direction 0: the family's oldest database
// generation loaded for P7700; 1: P7700 for the oldest database generation;
// 2: the family's oldest generation (a block file) for P7700; 3: P7700 for
// the oldest generation. The files are made at P7700 and converted down.
// "own_ms" is the own-generation load, "memory_ms" the multi-pass load with
// the passes stepping in memory, "files_ms" the same load with a file
// between every two passes, "ratio" memory_ms over own_ms. TZ_BENCH_NO_FILES
// leaves the road through files out (files_ms 0), for a profile of the others.
#include "bench/SystemSample.h"
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "convert/label/FormatLayouts.h"
#include "convert/label/LabelBucketRoads.h"
#include "convert/logo/LogoBucketRoads.h"
#include "convert/logo/LogoLayouts.h"
#include "core/text/FixedText.h"
#include "convert/framework/FileConvert.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/BinaryItems.h"
#include "convert/layout/BlockCodec.h"
#include "convert/layout/XmlCodec.h"
#include "convert/layout/XmlItems.h"
#include "convert/machine/MachineDatabaseFamily.h"
#include "convert/machine/MachineRows.h"
#include "convert/system/SystemFamily.h"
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

#include <chrono>
#include <cstdlib>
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

// Every format number a database file keeps, each with all its fields.
int CreateFormatsFile(CFileConvert& facade, int index)
{
  FormatBucket bucket;
  for (BYTE number = 0; number < labelfmt::kDatabaseNumbers; ++number) {
    auto label = std::make_unique<CLabel>();
    label->m_nNumber = number;
    label->m_strDescription = "Format " + std::to_string(number);
    label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
    for (std::size_t i = 0; i < labelfmt::kRecordFields; ++i) {
      CField field;
      field.m_nUsage = static_cast<BYTE>(1 + i % 20);
      field.m_nType = '1';
      field.m_nFont = 'D';
      field.m_rcField = CRect(10 + static_cast<LONG>(i), 250, 400, 300);
      label->m_Fields.push_back(field);
    }
    bucket[number] = std::move(label);
  }
  return Create(facade, bucket, index, 0);
}

// A 1-bit bitmap of width by height with a pattern.
std::vector<BYTE> Bitmap(int width, int height, int seed)
{
  const std::size_t stride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  const std::size_t offset = 14 + 40 + 8;
  std::vector<BYTE> bmp(offset + stride * static_cast<std::size_t>(height), 0);
  const auto put = [&](std::size_t at, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      bmp[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, static_cast<unsigned>(bmp.size()), 4);
  put(10, static_cast<unsigned>(offset), 4);
  put(14, 40, 4);
  put(18, static_cast<unsigned>(width), 4);
  put(22, static_cast<unsigned>(height), 4);
  put(26, 1, 2);
  put(28, 1, 2);
  put(34, static_cast<unsigned>(stride * static_cast<std::size_t>(height)), 4);
  put(offset - 4, 0xFFFFFF, 3);
  for (std::size_t i = offset; i < bmp.size(); ++i)
    bmp[i] = static_cast<BYTE>((i * 7 + static_cast<std::size_t>(seed)) & 0xFF);
  return bmp;
}

int CreateLogosFile(CFileConvert& facade, int index)
{
  std::vector<CLogoBmp> logos;
  for (int i = 0; i < 10; ++i) {
    CLogoBmp logo;
    logo.Reference = static_cast<BYTE>(i);
    logo.Usage = i == 0 ? logo::kUsageReceiptHeader : logo::kUsageReceiptFooter;
    logo.Description = "Logo " + std::to_string(i);
    logo.SetContents(Bitmap(400, 100, i));
    logos.push_back(std::move(logo));
  }
  return CreateLogoFile(facade, logos, index, 0);
}

int CreateKeyboardsFile(CFileConvert& facade, int index)
{
  keyboard::KEYBucket bucket;
  for (DWORD id = 1; id <= 50; ++id) {
    auto k = std::make_unique<keyboard::COMBINED>();
    k->Template.ID = id;
    CopyFixedText(k->Template.Description, ("Keys " + std::to_string(id)).c_str());
    k->Template.Type = 1;
    k->Template.ButtonText = 1;
    k->Template.ButtonSize = 2;
    for (int b = 0; b <= 60; ++b) {
      keyboard::KEYSTRUC key{};
      key.Type = b == 0 ? 0 : 1;
      key.Val = static_cast<ULONGLONG>(id) * 1000 + static_cast<ULONGLONG>(b);
      k->Buttons.push_back(key);
    }
    k->Template.NumberOfButtons = 60;
    const ULONGLONG key = keyboard::KeyboardBucketKey(k->Template);
    bucket[key] = std::move(k);
  }
  return CreateKEYFile(facade, bucket, index, 0);
}

int CreateSystemFile(CFileConvert& facade, int index)
{
  return facade.SaveBucketToFile('S', index, 0, [](CConv_00001& converter) {
    if (auto* system = dynamic_cast<CSIS_00002*>(converter.GetSystemBaseClass()))
      tzbench::FillSystemSample(system->Data(), converter.Limits());
  });
}

// Every table of a machine file full.
void FillMachine(CConv_00001& converter, int index)
{
  auto* machine = dynamic_cast<CMAC_00002*>(converter.GetMachineBaseClass());
  if (!machine)
    return;
  if (auto* later = dynamic_cast<CMAC_P4100*>(machine)) {
    later->HotKeys().assign(255 * machine::kHotKeyBytes, 0);
    for (std::size_t i = 0; i < later->HotKeys().size(); ++i)
      later->HotKeys()[i] = static_cast<BYTE>(i);
  } else {
    machine->SetMachineValues(std::vector<UINT>(42, 1), machine::MachineValuesRead(index));
  }
  machine->DedicatedKeys().assign(200, machine::DEDICATED_KEY{1, 12345});
  machine->CustomMenus().assign(28, 1);
}

int CreateMachineFile(CFileConvert& facade, int index)
{
  return facade.SaveBucketToFile('D', index, 0, [index](CConv_00001& converter) { FillMachine(converter, index); });
}

int CreateWizardFile(CFileConvert& facade, int index)
{
  return facade.SaveBucketToFile('A', index, 0, [](CConv_00001& converter) {
    if (auto* family = dynamic_cast<CWIZ_00003*>(converter.GetFamily(FamilySlot::Wizard)))
      family->Values() = SampleValues(7);
  });
}

struct FamilyFile {
  const char* letters;
  int oldestDatabase; // the family's oldest database generation
  int oldest;         // its oldest generation
  int (*create)(CFileConvert& facade, int index);
};

const FamilyFile kFamilyFiles[] = {
  {"F", gen::kP4000, gen::k00001Last, CreateFormatsFile}, {"L", gen::kP4000, gen::k00001Last, CreateLogosFile},
  {"G", gen::kP5200, gen::kP5200, CreateKeyboardsFile},    {"S", gen::kP4000, gen::k00002, CreateSystemFile},
  {"D", gen::kP4000, gen::k00002, CreateMachineFile},      {"A", gen::kP4000, gen::k00003, CreateWizardFile},
};

// Seconds a load of in for the editors of target takes; negative when it failed.
double TimedLoad(const std::string& in, int target, const char* letters, bool inMemory)
{
  const auto start = std::chrono::steady_clock::now();
  CFileConvert facade(in, std::string(), target, 0, 'N');
  facade.SuppressDialogs(1);
  facade.SetStepInMemory(inMemory);
  if (facade.Create(1, letters) != 1)
    return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FamilyLoad(benchmark::State& state)
{
  const FamilyFile& family = kFamilyFiles[state.range(0)];
  const int direction = static_cast<int>(state.range(1));
  const bool down = direction % 2 != 0;
  const int oldest = direction < 2 ? family.oldestDatabase : family.oldest;
  const int from = down ? kNewest : oldest;
  const int to = down ? oldest : kNewest;
  QTemporaryDir dir;
  const std::string newest = dir.filePath("newest.dat").toStdString();
  const std::string path = from == kNewest ? newest : dir.filePath("family.dat").toStdString();
  {
    CFileConvert facade(std::string(), newest, kNewest, 0, 'N');
    facade.SuppressDialogs(1);
    if (family.create(facade, kNewest) != 1) {
      state.SkipWithError("the file could not be made");
      return;
    }
  }
  if (path != newest) {
    CFileConvert facade(newest, path, from, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    if (facade.Create(0, family.letters) != 1) {
      state.SkipWithError("the file could not be converted");
      return;
    }
  }
  if (GetFileVersionIndex(path, family.letters, nullptr, nullptr) != from) {
    state.SkipWithError("the file is not of its generation");
    return;
  }
  double own = 0;
  double memory = 0;
  double files = 0;
  const bool withFiles = std::getenv("TZ_BENCH_NO_FILES") == nullptr;
  for (auto _ : state) {
    const double a = TimedLoad(path, from, family.letters, true);
    const double b = TimedLoad(path, to, family.letters, true);
    const double c = withFiles ? TimedLoad(path, to, family.letters, false) : 0;
    if (a < 0 || b < 0 || c < 0) {
      state.SkipWithError("load failed");
      return;
    }
    own += a;
    memory += b;
    files += c;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["own_ms"] = 1000 * own / n;
  state.counters["memory_ms"] = 1000 * memory / n;
  state.counters["files_ms"] = 1000 * files / n;
  state.counters["ratio"] = own > 0 ? memory / own : 0;
}
BENCHMARK(BM_FamilyLoad)
  ->ArgsProduct({{0, 1, 3, 4, 5}, {0, 1, 2, 3}})
  ->Args({2, 0})
  ->Args({2, 1})
  ->Unit(benchmark::kMillisecond);
constexpr int kMachineEditors = 23; // P6400

// A machine-data file of generation index with every table full.
std::string WriteMachineFile(const QTemporaryDir& dir, int index)
{
  const std::string path = dir.filePath(QStringLiteral("machine%1.dat").arg(index)).toStdString();
  CFileConvert facade(std::string(), path, index, 0, 'N');
  facade.SuppressDialogs(1);
  facade.SaveBucketToFile('D', index, 0, [index](CConv_00001& converter) { FillMachine(converter, index); });
  return path;
}

void BM_MachineLoad(benchmark::State& state)
{
  QTemporaryDir dir;
  const std::string in = WriteMachineFile(dir, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CFileConvert facade(in, std::string(), kMachineEditors, 0, 'N');
    facade.SuppressDialogs(1);
    facade.SetStepInMemory(state.range(1) != 0);
    if (facade.Create(1, "D") != 1)
      state.SkipWithError(("load failed: " + std::to_string(facade.GetLastError())).c_str());
  }
}
BENCHMARK(BM_MachineLoad)->Args({kMachineEditors, 1})->Args({15, 1})->Args({15, 0})->Unit(benchmark::kMillisecond);

} // namespace
