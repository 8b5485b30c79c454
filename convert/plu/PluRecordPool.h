// Memory for the PLU records a bucket holds, their packed texts and the
// bucket's own nodes. A file of many thousand products makes as many small
// blocks at once; the pool cuts them from chunks of cells of one size, the
// chunks from regions that are huge pages where the system offers them
// (a page fault per region, not per 4 kB), and gives a chunk back once none
// of its cells is in use and a region once none of its chunks is (keeping
// the last region to empty). Blocks larger than the largest cell come from the
// ordinary heap. Safe from any thread.
#pragma once
#include "TZ418CNV_export.h"

#include <cstddef>
#include <memory>
#include <new>

namespace plu {

// bytes > 0; the block is aligned as the ordinary heap aligns it. Under the
// address sanitizer every block is a heap block of its own, so that the
// leak checker sees each record and a size given back wrong is reported.
TZ418CNV_EXPORT void* PoolAllocate(std::size_t bytes);
// p from PoolAllocate of the same number of bytes.
TZ418CNV_EXPORT void PoolFree(void* p, std::size_t bytes) noexcept;

// The pool behind PoolAllocate; a pool of its own for its test.
class TZ418CNV_EXPORT RecordPool {
public:
  RecordPool();
  // Every block must have been given back.
  ~RecordPool();
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;

  void* Allocate(std::size_t bytes);
  void Free(void* p, std::size_t bytes) noexcept;
  // The chunks and regions held now.
  std::size_t Chunks() const;
  std::size_t Regions() const;

  // While a thread holds a cache of the pool, the cells it gives back are
  // kept for its own next blocks, and cells go between the pool and the
  // thread a batch at a time: threads making records over side by side do
  // not meet at the pool's lock for every record. Everything kept goes back
  // when the cache ends. A thread holds one cache at a time; one made while
  // another is held does nothing.
  class TZ418CNV_EXPORT Cache {
  public:
    explicit Cache(RecordPool& pool);
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;
    struct Cells;

  private:
    std::unique_ptr<Cells> m_cells;
  };

private:
  struct State;
  std::unique_ptr<State> m_state;
};

// A cache of the pool behind PoolAllocate for the thread that holds it
// (nothing under the address sanitizer, where there is no pool).
class TZ418CNV_EXPORT PoolCache {
public:
  PoolCache();
  ~PoolCache();
  PoolCache(const PoolCache&) = delete;
  PoolCache& operator=(const PoolCache&) = delete;

private:
  std::unique_ptr<RecordPool::Cache> m_cache;
};

// An allocator for standard containers over the pool.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept
  {
  }
  T* allocate(std::size_t n)
  {
    if (n > static_cast<std::size_t>(-1) / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T*>(PoolAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept
  {
    return true;
  }
};

} // namespace plu
