// Records shared among threads: every record is done once, events and
// cancels stay on the caller's thread, and a failure anywhere stops the
// others and reaches the caller.
#include "convert/framework/RecordThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RecordThreads, EveryRecordIsDoneOnceAndOnlyTheCallerLooks)
{
  struct Case {
    std::size_t count;
    std::size_t threads;
    std::size_t chunk;
  };
  const Case cases[] = {{0, 3, 4}, {1, 3, 4}, {10, 1, 4}, {10, 4, 3}, {1000, 3, 7}, {1000, 4, 1000}, {7, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " records, " + std::to_string(c.threads) + " threads, chunks of " +
                 std::to_string(c.chunk));
    std::vector<std::atomic<int>> done(c.count);
    std::vector<std::set<std::thread::id>> threadsOf(c.threads);
    std::vector<std::size_t> looks;
    std::set<std::thread::id> lookers;
    recthreads::RunInChunks(
      c.count, c.threads, c.chunk,
      [&](std::size_t thread, std::size_t begin, std::size_t end) {
        threadsOf[thread].insert(std::this_thread::get_id());
        for (std::size_t i = begin; i < end; ++i)
          ++done[i];
      },
      [&](std::size_t records) {
        looks.push_back(records);
        lookers.insert(std::this_thread::get_id());
      });
    for (std::size_t i = 0; i < c.count; ++i)
      EXPECT_EQ(done[i].load(), 1) << i;
    // Each thread number is one thread; the caller's is 0 (which may find
    // every chunk taken before it starts).
    const std::thread::id caller = std::this_thread::get_id();
    for (std::size_t t = 0; t < c.threads; ++t) {
      EXPECT_LE(threadsOf[t].size(), 1U);
      EXPECT_EQ(threadsOf[t].count(caller), t == 0 ? threadsOf[t].size() : 0U) << t;
    }
    EXPECT_TRUE(lookers.empty() || lookers == std::set<std::thread::id>{caller});
    for (std::size_t k = 1; k < looks.size(); ++k)
      EXPECT_LT(looks[k - 1], looks[k]);
    for (const std::size_t records : looks)
      EXPECT_LE(records, c.count);
  }
}

TEST(RecordThreads, AFailureOnAnyThreadStopsTheOthersAndReachesTheCaller)
{
  // In a worker's chunk, in the caller's, and in the caller's look.
  enum class Where { Worker, Caller, Look };
  for (const Where where : {Where::Worker, Where::Caller, Where::Look}) {
    SCOPED_TRACE(static_cast<int>(where));
    constexpr std::size_t kCount = 100000;
    std::atomic<std::size_t> chunksAfter{0};
    std::atomic<bool> failed{false};
    const auto run = [&] {
      recthreads::RunInChunks(
        kCount, 3, 10,
        [&](std::size_t thread, std::size_t begin, std::size_t) {
          // Chunks begun once it has failed go slowly: only those begun before
          // the failure reached the others may be many.
          if (failed) {
            ++chunksAfter;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          const bool mine = where == Where::Caller ? thread == 0 : where == Where::Worker && thread != 0;
          if (mine && begin >= 500 && !failed.exchange(true))
            throw std::runtime_error("bad record");
          std::this_thread::yield();
        },
        [&](std::size_t records) {
          if (where == Where::Look && records >= 500 && !failed.exchange(true))
            throw std::runtime_error("bad record");
        });
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_TRUE(failed);
    // The others stop at their next chunk, long before the pass's end (of
    // its 10,000 chunks, even a busy machine's slow unwinding of the failure
    // lets them begin only a few).
    EXPECT_LT(chunksAfter.load(), kCount / 10 / 2);
  }
}

TEST(RecordThreads, APassUsesNoMoreThreadsThanItsChunksOrTheCores)
{
  EXPECT_EQ(recthreads::ThreadsFor(0), 1U);
  EXPECT_EQ(recthreads::ThreadsFor(recthreads::kChunk), 1U);
  EXPECT_LE(recthreads::ThreadsFor(recthreads::kChunk + 1), 2U);
  EXPECT_LE(recthreads::ThreadsFor(1000000), recthreads::kMaxThreads);
  EXPECT_LE(recthreads::ThreadsFor(1000000), std::max(1U, std::thread::hardware_concurrency()));
}

} // namespace
