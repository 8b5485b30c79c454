// The record pool: blocks of every size keep what is written to them apart
// from each other, chunks and regions go back once nothing in them is in use,
// threads take and give blocks at the same time (with caches of their own
// or without), and records from it move
// between buckets as the conversions and the editor's open move them.
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluItem.h"
#include "convert/plu/PluRecordPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Block {
  unsigned char* p;
  std::size_t bytes;
};

// Blocks of sizes 1 to past the largest cell, each filled with its own byte.
std::vector<Block> TakeBlocks(plu::RecordPool& pool, std::size_t rounds, unsigned char seed)
{
  std::vector<Block> blocks;
  for (std::size_t round = 0; round < rounds; ++round)
    for (std::size_t bytes = 1; bytes <= 1100; bytes += 7) {
      auto* p = static_cast<unsigned char*>(pool.Allocate(bytes));
      std::memset(p, static_cast<unsigned char>(seed + bytes), bytes);
      blocks.push_back({p, bytes});
    }
  return blocks;
}

::testing::AssertionResult Intact(const std::vector<Block>& blocks, unsigned char seed)
{
  for (const Block& b : blocks) {
    if (reinterpret_cast<std::uintptr_t>(b.p) % alignof(std::max_align_t) != 0)
      return ::testing::AssertionFailure() << "a block of " << b.bytes << " bytes is not aligned";
    for (std::size_t i = 0; i < b.bytes; ++i)
      if (b.p[i] != static_cast<unsigned char>(seed + b.bytes))
        return ::testing::AssertionFailure() << "a block of " << b.bytes << " bytes changed at " << i;
  }
  return ::testing::AssertionSuccess();
}

void GiveBack(plu::RecordPool& pool, const std::vector<Block>& blocks)
{
  for (const Block& b : blocks)
    pool.Free(b.p, b.bytes);
}

TEST(PluRecordPool, BlocksOfEverySizeKeepTheirBytesAndChunksAndRegionsGoBackOnceEmpty)
{
  plu::RecordPool pool;
  // Enough blocks of each size for several chunks and regions.
  std::vector<Block> blocks = TakeBlocks(pool, 300, 3);
  EXPECT_TRUE(Intact(blocks, 3));
  EXPECT_GT(pool.Regions(), 2u);
  // A third of the blocks back, the rest still intact; as many blocks again
  // take the cells given back, no new chunk.
  std::vector<Block> kept;
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (i % 3 == 0)
      pool.Free(blocks[i].p, blocks[i].bytes);
    else
      kept.push_back(blocks[i]);
  EXPECT_TRUE(Intact(kept, 3));
  const std::size_t chunks = pool.Chunks();
  const std::vector<Block> again = TakeBlocks(pool, 100, 9);
  EXPECT_TRUE(Intact(kept, 3));
  EXPECT_TRUE(Intact(again, 9));
  EXPECT_EQ(pool.Chunks(), chunks);
  GiveBack(pool, kept);
  GiveBack(pool, again);
  // No chunk stays, and one empty region.
  EXPECT_EQ(pool.Chunks(), 0u);
  EXPECT_EQ(pool.Regions(), 1u);
  // Taken and given back over and over, a block maps nothing more.
  for (int i = 0; i < 1000; ++i)
    pool.Free(pool.Allocate(100), 100);
  EXPECT_EQ(pool.Regions(), 1u);
}

// Threads take and give back blocks at the same time, some of them blocks
// another thread took, without a cache and each holding one (a second one
// made while it is held changes nothing): every block keeps its bytes, and
// once the threads (and their caches) end, every cell is back and no chunk
// stays.
TEST(PluRecordPool, ThreadsTakeAndGiveBlocksAtTheSameTime)
{
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "with caches" : "without");
    plu::RecordPool pool;
    const std::vector<Block> shared = TakeBlocks(pool, 4, 7);
    std::vector<std::thread> threads;
    std::vector<int> intact(4, 0);
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([t, cached, &pool, &shared, &intact] {
        std::optional<plu::RecordPool::Cache> cache;
        std::optional<plu::RecordPool::Cache> inner;
        if (cached) {
          cache.emplace(pool);
          inner.emplace(pool);
        }
        bool all = true;
        for (int round = 0; round < 20; ++round) {
          const auto seed = static_cast<unsigned char>(t * 40 + round);
          const std::vector<Block> blocks = TakeBlocks(pool, 3, seed);
          all = all && Intact(blocks, seed);
          GiveBack(pool, blocks);
        }
        for (std::size_t i = static_cast<std::size_t>(t); i < shared.size(); i += 4)
          pool.Free(shared[i].p, shared[i].bytes);
        // Cells given back and taken again: still apart.
        const std::vector<Block> last = TakeBlocks(pool, 2, static_cast<unsigned char>(t));
        all = all && Intact(last, static_cast<unsigned char>(t));
        GiveBack(pool, last);
        intact[static_cast<std::size_t>(t)] = all;
      });
    for (std::thread& thread : threads)
      thread.join();
    EXPECT_EQ(intact, std::vector<int>(4, 1));
    EXPECT_EQ(pool.Chunks(), 0u);
    EXPECT_EQ(pool.Regions(), 1u);
  }
}

TEST(PluRecordPool, RecordsMovedBetweenBucketsKeepTheirContent)
{
  PLUBucket first;
  for (ULONGLONG n = 1; n <= 2000; ++n) {
    auto record = std::make_unique<CPLUItem>(gen::kP6400, n);
    record->SetText(0, std::string(n % 300, static_cast<char>('a' + n % 26)));
    first[n] = std::move(record);
  }
  PLUBucket second;
  for (auto entry = first.begin(); entry != first.end(); entry = first.erase(entry))
    second[entry->first] = std::move(entry->second);
  first.clear();
  ASSERT_EQ(second.size(), 2000u);
  for (const auto& [n, record] : second) {
    EXPECT_EQ(record->values.PLUNumber, n);
    EXPECT_EQ(record->Text(0), std::string(n % 300, static_cast<char>('a' + n % 26)));
  }
}

} // namespace
