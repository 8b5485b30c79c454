// Block data file write and read of 100,000 records of 8 fields, one block
// each: MB/s of the file, and the time against a plain pass that XORs the
// same bytes in memory (the least work that touches every byte).
//
// Two such passes are measured: one byte after the other, as the codec's
// check byte runs, and the compiler's vectorised loop. "x_bytewise_xor" and
// "x_vector_xor" are the codec's time over theirs.
//
// BM_BlockFileWrite/Read include the fields' decimal texts (formatting on
// writing, parsing in the reader's block handler). BM_BlockFileWriteChars and
// BM_BlockFileReadChars move the same file through the codec's character
// path alone: the records' bytes written as they are (SendMemBlock) and read
// by a handler that only looks at the first byte; they show what framing and
// the file object's buffering cost per character.
#include "core/datafile/DCUFile.h"
#include "platform/file/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 100000;

// One record block 'R' of eight fields: numbers of every writer width, a
// text, and bytes of which one needs an escape.
class RecordFile : public CDCUFile {
public:
  LONGLONG checksum = 0;

  void SendDataBlock() override
  {
    for (int i = 0; i < kRecords; ++i) {
      const auto n = static_cast<DWORD>(i);
      OpenBlock('R');
      SendBinaryToAscii(n * 2654435761u, 10);
      SendBinaryToAscii(n & 0xFFFF, 5);
      SendBinaryToAscii(static_cast<DWORD>(-static_cast<int>(n % 30000)), 6);
      SendBinaryToAscii(n * 7, 11);
      SendBinaryToAsciiLongLong(static_cast<ULONGLONG>(n) * 1000003ull, 19);
      m_name[5] = static_cast<char>('0' + i % 10);
      SendString(m_name);
      const BYTE bytes[4] = {static_cast<BYTE>(0x30 + n % 64), 0x41, 0xA5, 0x42};
      SendMemBlock(bytes, 4);
      SendAsciiChar(static_cast<BYTE>('A' + i % 26));
    }
  }

  void LoadDataBlock(BYTE* data, BYTE) override
  {
    checksum += ReadAsciiToBinary(data, 10);
    checksum += ReadAsciiToBinary(data + 10, 5);
    checksum += ReadAsciiToBinary(data + 15, 6);
    checksum += ReadAsciiToBinary(data + 21, 11);
    checksum += ReadAsciiToBinaryLongLong(data + 32, 19);
    checksum += data[51];
  }

private:
  char m_name[16] = "Item 0 of bench";
};

// The same records as bytes already formatted: written as they are, and read
// without parsing.
class RecordBytesFile : public CDCUFile {
public:
  std::vector<std::string> records;
  LONGLONG checksum = 0;

  void SendDataBlock() override
  {
    for (const std::string& record : records) {
      OpenBlock('R');
      const auto* bytes = reinterpret_cast<const BYTE*>(record.data());
      for (std::size_t at = 0; at < record.size(); at += 255)
        SendMemBlock(bytes + at, static_cast<BYTE>(std::min<std::size_t>(255, record.size() - at)));
    }
  }

  void LoadDataBlock(BYTE* data, BYTE) override
  {
    if (collect) {
      const std::size_t offset = static_cast<std::size_t>(data - GetBlockBuffer());
      records.emplace_back(reinterpret_cast<const char*>(data), GetReceivedLength() - offset);
    }
    checksum += data[0];
  }

  bool collect = false;
};

std::string FilePath()
{
  return (std::filesystem::temp_directory_path() / "tz418-blockfile-bench.dat").string();
}

int WriteFile(CDCUFile& codec)
{
  CFile file(FilePath(), CFile::modeCreate | CFile::modeWrite);
  codec.SetOutputFile(file, nullptr, 0);
  const int result = codec.SaveDCUFileToDisk();
  file.Close();
  return result;
}

int ReadFile(CDCUFile& codec)
{
  CFile file(FilePath(), CFile::modeRead | CFile::shareDenyWrite);
  codec.SetOutputFile(file, nullptr, 0);
  return codec.LoadDCUFileFromDisk();
}

// The byte-at-a-time baseline: each compiler is told not to vectorise it.
#if defined(__clang__)
#define TZ_SCALAR_FUNCTION
#define TZ_SCALAR_LOOP _Pragma("clang loop vectorize(disable) interleave(disable)")
#else
#define TZ_SCALAR_FUNCTION __attribute__((optimize("no-tree-vectorize")))
#define TZ_SCALAR_LOOP
#endif

TZ_SCALAR_FUNCTION BYTE XorBytewise(const std::vector<BYTE>& bytes)
{
  BYTE x = 0;
  TZ_SCALAR_LOOP
  for (BYTE b : bytes)
    x ^= b;
  return x;
}

BYTE XorVector(const std::vector<BYTE>& bytes)
{
  BYTE x = 0;
  for (BYTE b : bytes)
    x ^= b;
  return x;
}

// The file's bytes.
struct Baseline {
  std::vector<BYTE> bytes;
};

template <typename Pass>
double BestSeconds(Pass pass)
{
  double best = 1e9;
  for (int run = 0; run < 20; ++run) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(pass());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

const Baseline& TheBaseline()
{
  static const Baseline baseline = [] {
    Baseline b;
    RecordFile codec;
    codec.SetFileType('P');
    if (WriteFile(codec) != CDCUFile::kDiskDone)
      std::fprintf(stderr, "writing the file failed\n");
    std::ifstream in(FilePath(), std::ios::binary);
    b.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return b;
  }();
  return baseline;
}

// The XOR passes are timed right after the codec, so both meet the same
// machine (on a shared machine its speed drifts).
void Report(benchmark::State& state, double seconds)
{
  const Baseline& baseline = TheBaseline();
  const double bytewiseSeconds = BestSeconds([&] { return XorBytewise(baseline.bytes); });
  const double vectorSeconds = BestSeconds([&] { return XorVector(baseline.bytes); });
  const auto iterations = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(baseline.bytes.size()));
  state.counters["file_MB"] = static_cast<double>(baseline.bytes.size()) / 1e6;
  state.counters["x_bytewise_xor"] = seconds / iterations / bytewiseSeconds;
  state.counters["x_vector_xor"] = seconds / iterations / vectorSeconds;
}

void BM_BlockFileWrite(benchmark::State& state)
{
  TheBaseline();
  RecordFile codec;
  codec.SetFileType('P');
  double seconds = 0;
  for (auto _ : state) {
    // A new file each time, as callers write a temporary file and rename it.
    std::filesystem::remove(FilePath());
    const auto start = std::chrono::steady_clock::now();
    if (WriteFile(codec) != CDCUFile::kDiskDone)
      state.SkipWithError("write failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, seconds);
}

void BM_BlockFileRead(benchmark::State& state)
{
  TheBaseline();
  RecordFile codec;
  codec.SetFileType('P');
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (ReadFile(codec) != CDCUFile::kDiskDone)
      state.SkipWithError("read failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  benchmark::DoNotOptimize(codec.checksum);
  Report(state, seconds);
}

// The records of the file as the reader delivers them.
const std::vector<std::string>& TheRecords()
{
  static const std::vector<std::string> records = [] {
    TheBaseline();
    RecordBytesFile codec;
    codec.SetFileType('P');
    codec.collect = true;
    if (ReadFile(codec) != CDCUFile::kDiskDone)
      std::fprintf(stderr, "reading the file failed\n");
    return codec.records;
  }();
  return records;
}

void BM_BlockFileWriteChars(benchmark::State& state)
{
  RecordBytesFile codec;
  codec.SetFileType('P');
  codec.records = TheRecords();
  double seconds = 0;
  for (auto _ : state) {
    std::filesystem::remove(FilePath());
    const auto start = std::chrono::steady_clock::now();
    if (WriteFile(codec) != CDCUFile::kDiskDone)
      state.SkipWithError("write failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, seconds);
}

void BM_BlockFileReadChars(benchmark::State& state)
{
  TheRecords();
  RecordBytesFile codec;
  codec.SetFileType('P');
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (ReadFile(codec) != CDCUFile::kDiskDone)
      state.SkipWithError("read failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  benchmark::DoNotOptimize(codec.checksum);
  Report(state, seconds);
}

void BM_XorBytewise(benchmark::State& state)
{
  const Baseline& baseline = TheBaseline();
  for (auto _ : state)
    benchmark::DoNotOptimize(XorBytewise(baseline.bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(baseline.bytes.size()));
}

void BM_XorVector(benchmark::State& state)
{
  const Baseline& baseline = TheBaseline();
  for (auto _ : state)
    benchmark::DoNotOptimize(XorVector(baseline.bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(baseline.bytes.size()));
}

} // namespace

// On a busy machine the least time of several repetitions is the steadiest
// (--benchmark_repetitions=N adds a "_min" row).
double Least(const std::vector<double>& values)
{
  return *std::min_element(values.begin(), values.end());
}

BENCHMARK(BM_BlockFileWrite)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_BlockFileRead)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_BlockFileWriteChars)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_BlockFileReadChars)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_XorBytewise)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_XorVector)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
