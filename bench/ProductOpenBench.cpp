// A PLU file of N products opened in the product editor the way the data
// road opens a file given to it: CDataRoad::LoadDataFile identifies the file,
// reads it in its own generation and fills CProductDoc. The target is
// 100,000 products within 2 s and 300 MB.
//
// BM_OpenInProductEditor (file generation / editor generation): the newest XML generation in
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
//
// BM_OpenAgainstFloors: every open of 100,000 products beside its floor,
// measured in the same run, round after round (TZ_BENCH_ROUNDS, 5 unless
// set), the cases of one round one after the other, so that a machine shared
// with other work loads each case alike. Floors: the codec's own read of the
// block file (blocks taken, nothing made of them), sqlite3 stepping once over
// every row of "PLU Data" reading every column, and libxml2's SAX2 parse of
// the XML file with handlers that do nothing. A file opened with the editors
// set to another generation stands beside the same file opened with them at
// its own (the road takes it in its own either way); the conversion's own load (CFileConvert, quiet) is measured as
// well, whatever generation the editors take. The table gives min / median /
// max of the seconds, of each round's ratio to its floor, and the largest
// open_rss; run it pinned to two cores (taskset -c). TZ_BENCH_CASES keeps
// the cases whose names hold it (or one of its parts between '|'),
// TZ_BENCH_FILES keeps the files in a folder from run to run.
#include "app/editors/product/ProductDoc.h"
#include "app/road/DataRoad.h"
#include "app/road/RoadFrame.h"
#include "bench/BenchmarkRun.h"
#include "bench/PeakMemory.h"
#include "bench/SamplePluFile.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluItem.h"
#include "platform/file/File.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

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

// The product editor of a generation on a frame's data road.
class EditorBench {
public:
  EditorBench()
  {
    m_road = CDataRoad::Attach(&m_frame, [this] {
      RoadFrame road;
      road.product = m_product.get();
      return road;
    });
  }

  // A new editor in generation; false when the editors do not take it.
  bool SetGeneration(int generation)
  {
    WriteProfileInt("Settings", "Scale Type", 0);
    WriteProfileInt("Editors Settings", "Default Version", generation - GetFirstQseriesVersionIndex());
    m_product = std::make_unique<CProductDoc>();
    return m_product->GetEditLimits().versionIndex == generation;
  }
  CProductDoc& Product() { return *m_product; }
  // 1 when the file opened with every record in the list.
  bool Open(const std::string& path, int records)
  {
    return m_road->LoadDataFile(path, false, false) == 1 &&
           m_product->GetRecords().size() == static_cast<std::size_t>(records) &&
           m_product->GetListRows().size() == static_cast<std::size_t>(records);
  }

private:
  QWidget m_frame;
  std::unique_ptr<CProductDoc> m_product;
  CDataRoad* m_road = nullptr;
};

// args: the file's generation, the editor's generation, the records.
void BM_OpenInProductEditor(benchmark::State& state)
{
  const int fileGeneration = static_cast<int>(state.range(0));
  const int editorGeneration = static_cast<int>(state.range(1));
  const int records = static_cast<int>(state.range(2));
  state.SetLabel(std::string(GetAVersionLong(fileGeneration)) + " in " + GetAVersionLong(editorGeneration));

  QTemporaryDir dir;
  const std::string file = dir.filePath(QStringLiteral("shop.plu")).toStdString();
  if (!WriteSamplePluFile(file, fileGeneration, records)) {
    state.SkipWithError("the PLU file could not be written");
    return;
  }

  EditorBench editor;
  if (!editor.SetGeneration(editorGeneration)) {
    state.SkipWithError("the editor is not in the generation asked for");
    return;
  }

  double seconds = 0;
  double peak = 0;
  double growth = 0;
  double held = 0;
  double heldGrowth = 0;
  const bool peakReset = ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    editor.Product().DeleteAllPLUs();
    ResetPeak();
    const double before = ResidentBytes();
    state.ResumeTiming();

    const auto start = Clock::now();
    const bool opened = editor.Open(file, records);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();

    state.PauseTiming();
    const double after = tzbench::PeakResidentBytes();
    peak = std::max(peak, after);
    growth = std::max(growth, after - before);
    held = ResidentBytes();
    heldGrowth = std::max(heldGrowth, held - before);
    if (!opened) {
      state.SkipWithError("the open failed or lost records");
      break;
    }
    state.ResumeTiming();
  }
  editor.Product().DeleteAllPLUs();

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

// ---- The floors ------------------------------------------------------------------

// The codec reading every block of the file, taking nothing from them.
class BlockFloor : public CDCUFile {
public:
  void LoadDataBlock(BYTE* data, BYTE) override { sum += data[0]; }
  long sum = 0;
};

bool ReadBlocks(const std::string& path, int generation)
{
  BlockFloor codec;
  codec.SetHeaderParams('P', 0, generation);
  CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
  codec.SetOutputFile(file, nullptr, 0);
  return codec.LoadDCUFileFromDisk() == CDCUFile::kDiskDone;
}

// sqlite3 stepping once over every row of the PLU table, every column read.
bool ReadRows(const std::string& path, int records)
{
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* rows = nullptr;
  long count = 0;
  std::size_t bytes = 0;
  if (sqlite3_prepare_v2(db, "SELECT * FROM \"PLU Data\"", -1, &rows, nullptr) == SQLITE_OK) {
    const int columns = sqlite3_column_count(rows);
    while (sqlite3_step(rows) == SQLITE_ROW) {
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(rows, c)) {
        case SQLITE_INTEGER: bytes += static_cast<std::size_t>(sqlite3_column_int64(rows, c) & 1); break;
        case SQLITE_TEXT: bytes += static_cast<std::size_t>(sqlite3_column_bytes(rows, c)) + (sqlite3_column_text(rows, c) ? 1 : 0); break;
        case SQLITE_BLOB: {
          const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(rows, c));
          const int n = sqlite3_column_bytes(rows, c);
          bytes += static_cast<std::size_t>(n) + (blob && n > 0 ? blob[n - 1] : 0);
          break;
        }
        default: break;
        }
      }
      ++count;
    }
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  benchmark::DoNotOptimize(bytes);
  return count == records;
}

// libxml2's SAX2 parse of the whole file with handlers that do nothing.
bool ParseXml(const std::string& path)
{
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                          const xmlChar**) {};
  sax.endElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*) {};
  sax.characters = [](void*, const xmlChar*, int) {};
  return xmlSAXUserParseFile(&sax, nullptr, path.c_str()) == 0;
}

// ---- The table ----------------------------------------------------------------------

struct Measured {
  std::vector<double> seconds;
  std::vector<double> ratios;
  double openRss = 0;
  bool failed = false;
};

struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};

Spread SpreadOf(std::vector<double> values)
{
  Spread s;
  if (values.empty())
    return s;
  std::sort(values.begin(), values.end());
  s.min = values.front();
  s.max = values.back();
  const std::size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return s;
}

struct TableCase {
  std::string name;
  std::string floor; // the case whose time of the same round is its yardstick; empty: none
  std::function<bool()> run;
  std::function<void()> prepare; // before each run, untimed
};

int Rounds()
{
  const char* text = std::getenv("TZ_BENCH_ROUNDS");
  const int rounds = text ? std::atoi(text) : 5;
  return std::max(rounds, 1);
}

// A quiet load of path for editors of target, as the data road's converter
// makes it; true when the families hold every record.
bool ConvertLoad(const std::string& path, int target, int records)
{
  CFileConvert convert(path, std::string(), target, 0, 'N');
  convert.SuppressDialogs(1);
  convert.DisableBackups();
  if (convert.Create(1, "P") != 1)
    return false;
  auto* plu = dynamic_cast<CPLU_00001*>(convert.GetFamily(FamilySlot::PLU));
  return plu && plu->GetPLUBucket()->size() == static_cast<std::size_t>(records);
}

void BM_OpenAgainstFloors(benchmark::State& state)
{
  constexpr int kRecords = 100000;
  // TZ_BENCH_FILES: a folder that keeps the files from one run to the next
  // (they take longer to write than to open).
  QTemporaryDir temporary;
  const char* kept = std::getenv("TZ_BENCH_FILES");
  const QString folder = kept && *kept ? QString::fromLocal8Bit(kept) : temporary.path();
  const auto sample = [&](const char* name, int generation) {
    const std::string path = QString(folder + QLatin1Char('/') + QLatin1String(name)).toStdString();
    return QFileInfo::exists(QString::fromStdString(path)) || WriteSamplePluFile(path, generation, kRecords)
             ? path
             : std::string();
  };
  const std::string block = sample("shop00400.plu", gen::k00400);
  const std::string database = sample("shopP6400.plu", gen::kP6400);
  const std::string xml = sample("shopP7700.xml", gen::kP7700);
  if (block.empty() || database.empty() || xml.empty()) {
    state.SkipWithError("the PLU files could not be written");
    return;
  }
  EditorBench editor;
  if (!editor.SetGeneration(gen::kP7700)) {
    state.SkipWithError("the editor is not in the generation asked for");
    return;
  }
  const auto inEditor = [&](const std::string& path, int generation) {
    TableCase c;
    c.prepare = [&editor, generation] {
      editor.SetGeneration(generation);
    };
    c.run = [&editor, path] { return editor.Open(path, kRecords); };
    return c;
  };
  std::vector<TableCase> cases;
  const auto add = [&cases](std::string name, std::string floor, TableCase c) {
    c.name = std::move(name);
    c.floor = std::move(floor);
    cases.push_back(std::move(c));
  };
  add("floor: codec read of the 00400 file", "", {{}, {}, [&] { return ReadBlocks(block, gen::k00400); }, {}});
  add("00400 block in the 00400 editor", "floor: codec read of the 00400 file", inEditor(block, gen::k00400));
  add("floor: sqlite3 reading every row", "", {{}, {}, [&] { return ReadRows(database, kRecords); }, {}});
  add("P6400 database in the P6400 editor", "floor: sqlite3 reading every row", inEditor(database, gen::kP6400));
  add("floor: libxml2 SAX2 parse", "", {{}, {}, [&] { return ParseXml(xml); }, {}});
  add("P7700 XML in the P7700 editor", "floor: libxml2 SAX2 parse", inEditor(xml, gen::kP7700));
  add("P6400 database in the P7700 editor", "P6400 database in the P6400 editor", inEditor(database, gen::kP7700));
  add("P7700 XML in the P6400 editor", "P7700 XML in the P7700 editor", inEditor(xml, gen::kP6400));
  // The conversion's own load, whatever the editors take.
  add("load: P6400 for P6400", "", {{}, {}, [&] { return ConvertLoad(database, gen::kP6400, kRecords); }, {}});
  add("load: P6400 for P7700", "load: P6400 for P6400",
      {{}, {}, [&] { return ConvertLoad(database, gen::kP7700, kRecords); }, {}});
  add("load: P6400 for P4000", "load: P6400 for P6400",
      {{}, {}, [&] { return ConvertLoad(database, gen::kP4000, kRecords); }, {}});
  add("load: P7700 for P7700", "", {{}, {}, [&] { return ConvertLoad(xml, gen::kP7700, kRecords); }, {}});
  add("load: P7700 for P6400", "load: P7700 for P7700",
      {{}, {}, [&] { return ConvertLoad(xml, gen::kP6400, kRecords); }, {}});
  add("load: 00400 for 00400", "", {{}, {}, [&] { return ConvertLoad(block, gen::k00400, kRecords); }, {}});
  add("load: 00400 for P7700", "load: 00400 for 00400",
      {{}, {}, [&] { return ConvertLoad(block, gen::kP7700, kRecords); }, {}});
  add("load: P7700 for 00400", "load: P7700 for P7700",
      {{}, {}, [&] { return ConvertLoad(xml, gen::k00400, kRecords); }, {}});

  // TZ_BENCH_CASES: only the cases whose names hold it, or one of its parts
  // between '|' (a case without its floor has no ratio).
  const char* only = std::getenv("TZ_BENCH_CASES");
  const auto chosen = [only](const TableCase& c) {
    if (!only || !*only)
      return true;
    const std::string_view parts(only);
    for (std::size_t from = 0; from <= parts.size();) {
      const std::size_t bar = std::min(parts.find('|', from), parts.size());
      if (c.name.find(parts.substr(from, bar - from)) != std::string::npos)
        return true;
      from = bar + 1;
    }
    return false;
  };

  std::map<std::string, Measured> measured;
  const int rounds = Rounds();
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      std::map<std::string, double> thisRound;
      for (const TableCase& c : cases) {
        if (!chosen(c))
          continue;
        Measured& m = measured[c.name];
        if (c.prepare)
          c.prepare();
        editor.Product().DeleteAllPLUs();
        ResetPeak();
        const double before = ResidentBytes();
        const auto start = Clock::now();
        const bool done = c.run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        m.openRss = std::max(m.openRss, tzbench::PeakResidentBytes() - before);
        editor.Product().DeleteAllPLUs();
        m.failed = m.failed || !done;
        m.seconds.push_back(seconds);
        thisRound[c.name] = seconds;
        if (!c.floor.empty() && thisRound.count(c.floor) && thisRound[c.floor] > 0)
          m.ratios.push_back(seconds / thisRound[c.floor]);
      }
    }
  }

  std::printf("\n%-40s %24s %24s %10s\n", "100,000 PLUs (rounds interleaved)", "seconds min/median/max",
              "ratio min/median/max", "open MB");
  for (const TableCase& c : cases) {
    if (!measured.count(c.name))
      continue;
    const Measured& m = measured.at(c.name);
    const Spread s = SpreadOf(m.seconds);
    const Spread r = SpreadOf(m.ratios);
    char ratio[64] = "";
    if (!m.ratios.empty())
      std::snprintf(ratio, sizeof ratio, "%.2f/%.2f/%.2f", r.min, r.median, r.max);
    std::printf("%-40s %8.3f/%7.3f/%7.3f %24s %10.1f%s\n", c.name.c_str(), s.min, s.median, s.max, ratio,
                m.openRss / (1024.0 * 1024.0), m.failed ? "  FAILED" : "");
    if (!c.floor.empty())
      std::printf("%-40s   against: %s\n", "", c.floor.c_str());
    if (m.failed)
      state.SkipWithError((c.name + " failed").c_str());
  }
  std::fflush(stdout);
}
BENCHMARK(BM_OpenAgainstFloors)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
