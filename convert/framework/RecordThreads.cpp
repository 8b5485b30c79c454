/*
 * Shares a pass over count records among the caller's thread and the helpers it starts. The
 * threads take ranges from one shared counter, so a fast thread simply takes more of them. The
 * first exception is kept under a lock and sets the stop flag, and it is thrown again only after
 * the helpers are joined, since they use the caller's local variables.
 */
#include "convert/framework/RecordThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace recthreads {

namespace {

std::size_t CoresToRunOn()
{
#if defined(__linux__)
  // The cores the process is pinned to, not every core of the machine.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
#endif
  return std::max(1U, std::thread::hardware_concurrency());
}

} // namespace

std::size_t ThreadsFor(std::size_t count)
{
  // Worked out at the first call and kept, so a later change of the process's cores is not
  // noticed.
  static const std::size_t cores = CoresToRunOn();
  // Rounded up: 1025 records make 3 chunks. No records make 0, which the clamp raises to 1, the
  // caller's thread.
  const std::size_t chunks = (count + kChunk - 1) / kChunk;
  return std::clamp<std::size_t>(std::min({chunks, cores, kMaxThreads}), 1, kMaxThreads);
}

void RunInChunks(std::size_t count, std::size_t threads, std::size_t chunk, const ChunkWork& work,
                 const std::function<void(std::size_t done)>& look)
{
  // A chunk of 0 would never move the counter on, and the loop would not end.
  chunk = std::max<std::size_t>(chunk, 1);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<bool> stop{false};
  std::mutex failureLock;
  std::exception_ptr failure;
  const auto fail = [&](std::exception_ptr error) {
    const std::lock_guard hold(failureLock);
    if (!failure)
      failure = std::move(error);
    stop = true;
  };
  const auto run = [&](std::size_t thread) {
    try {
      while (!stop) {
        const std::size_t begin = next.fetch_add(chunk);
        if (begin >= count)
          break;
        const std::size_t end = std::min(count, begin + chunk);
        work(thread, begin, end);
        // fetch_add returns the sum before this chunk, so the chunk is added again for the total.
        const std::size_t all = done.fetch_add(end - begin) + (end - begin);
        if (thread == 0 && look)
          look(all);
      }
    } catch (...) {
      fail(std::current_exception());
    }
  };

  std::vector<std::thread> others;
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      others.emplace_back(run, t);
    } catch (const std::system_error&) {
      // No more threads to be had: those started and the caller's do it all.
      break;
    }
  }
  run(0);
  for (std::thread& other : others)
    other.join();
  if (failure)
    std::rethrow_exception(failure);
}

} // namespace recthreads
