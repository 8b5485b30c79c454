#include "convert/plu/PluRecordPool.h"

#include "platform/types/ThreadLocal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TZ_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TZ_POOL_ASAN 1
#endif
#endif
#if defined(TZ_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#define TZ_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TZ_POISON(p, n) ((void)(p), (void)(n))
#define TZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace plu {

namespace {

// Regions of the pool are huge pages where the kernel offers them: made
// resident a page at a time, a file's records cost more in page faults than
// in reading. A region is cut into chunks of cells of one size; a chunk is
// aligned to its size, so that a cell finds its chunk by its address.
constexpr std::size_t kRegionBytes = std::size_t{1} << 21;
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;
constexpr std::size_t kChunksPerRegion = kRegionBytes / kChunkBytes;
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargestCell = 1024;
constexpr std::size_t kClasses = kLargestCell / kStep;

struct FreeCell {
  FreeCell* next;
};

struct Region;

struct Chunk {
  Region* region = nullptr;
  Chunk* prev = nullptr; // in its class's list of chunks with a free cell
  Chunk* next = nullptr;
  FreeCell* free = nullptr;
  std::size_t cellBytes = 0;
  std::size_t live = 0;     // cells in use
  std::size_t fresh = 0;    // cells never handed out yet start here
  std::size_t capacity = 0; // cells in the chunk
  bool listed = false;
};

struct FreeChunk {
  FreeChunk* next;
};

struct Region {
  std::byte* base = nullptr;
  Region* prev = nullptr; // in the list of regions with a free chunk
  Region* next = nullptr;
  FreeChunk* free = nullptr;
  std::size_t used = 0;  // chunks in use
  std::size_t fresh = 0; // chunks never handed out yet start here
  bool listed = false;
};

constexpr std::size_t kCellsAt = (sizeof(Chunk) + kStep - 1) / kStep * kStep;

std::byte* CellsOf(Chunk* chunk)
{
  return reinterpret_cast<std::byte*>(chunk) + kCellsAt;
}

Chunk* ChunkOf(void* cell)
{
  return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(cell) & ~(kChunkBytes - 1));
}

#if defined(__linux__) && !defined(TZ_POOL_ASAN)
std::byte* MapRegion()
{
  // Twice the size, then cut to an aligned region.
  void* mapped = mmap(nullptr, 2 * kRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED)
    throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (at + kRegionBytes - 1) & ~(kRegionBytes - 1);
  if (aligned > at)
    munmap(mapped, aligned - at);
  if (const std::uintptr_t tail = at + 2 * kRegionBytes - (aligned + kRegionBytes))
    munmap(reinterpret_cast<void*>(aligned + kRegionBytes), tail);
  auto* region = reinterpret_cast<std::byte*>(aligned);
  madvise(region, kRegionBytes, MADV_HUGEPAGE);
  return region;
}

void UnmapRegion(std::byte* region)
{
  munmap(region, kRegionBytes);
}
#else
// From the heap, where the leak checker sees what the records point to.
std::byte* MapRegion()
{
  void* memory = std::aligned_alloc(kRegionBytes, kRegionBytes);
  if (!memory)
    throw std::bad_alloc();
  return static_cast<std::byte*>(memory);
}

void UnmapRegion(std::byte* region)
{
  TZ_UNPOISON(region, kRegionBytes);
  std::free(region);
}
#endif

// Links an item with prev, next and listed at the head of a list.
template <class T>
void Link(T*& head, T* item)
{
  item->prev = nullptr;
  item->next = head;
  if (item->next)
    item->next->prev = item;
  head = item;
  item->listed = true;
}

template <class T>
void Unlink(T*& head, T* item)
{
  if (item->prev)
    item->prev->next = item->next;
  else
    head = item->next;
  if (item->next)
    item->next->prev = item->prev;
  item->prev = item->next = nullptr;
  item->listed = false;
}

// The pool's lock. It is held for a few dozen instructions, so a thread
// that finds it taken spins for it: sleeping in the kernel and being woken
// costs more than the work it waits for, and threads stepping records side
// by side meet at it all the time.
class CellLock {
public:
  void lock() noexcept
  {
    while (m_held.exchange(true, std::memory_order_acquire))
      for (int spins = 0; m_held.load(std::memory_order_relaxed); ++spins) {
        if (spins < kSpins)
          Pause();
        else
          std::this_thread::yield();
      }
  }
  void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
  static constexpr int kSpins = 128;
  static void Pause() noexcept
  {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  std::atomic<bool> m_held{false};
};

} // namespace

struct RecordPool::State {
  static std::size_t ClassOf(std::size_t bytes) { return (bytes + kStep - 1) / kStep - 1; }

  void* Allocate(std::size_t bytes)
  {
    const std::lock_guard hold(m_lock);
    return TakeCell(ClassOf(bytes));
  }

  void Free(void* cell) noexcept
  {
    const std::lock_guard hold(m_lock);
    GiveBackCell(cell);
  }

  // Up to count cells of a class taken, or count given back, under one
  // hold of the lock. Taking answers how many it took: fewer only when the
  // system has no memory for more, none throws.
  std::size_t TakeCells(std::size_t index, void** cells, std::size_t count)
  {
    const std::lock_guard hold(m_lock);
    for (std::size_t i = 0; i < count; ++i) {
      try {
        cells[i] = TakeCell(index);
      } catch (const std::bad_alloc&) {
        if (i == 0)
          throw;
        return i;
      }
    }
    return count;
  }

  void GiveBackCells(void* const* cells, std::size_t count) noexcept
  {
    const std::lock_guard hold(m_lock);
    for (std::size_t i = 0; i < count; ++i)
      GiveBackCell(cells[i]);
  }

  void* TakeCell(std::size_t index)
  {
    Chunk* chunk = m_open[index];
    if (!chunk)
      chunk = NewChunk(index);
    void* cell;
    if (chunk->free) {
      cell = chunk->free;
      TZ_UNPOISON(cell, chunk->cellBytes);
      chunk->free = chunk->free->next;
    } else {
      cell = CellsOf(chunk) + chunk->fresh++ * chunk->cellBytes;
      TZ_UNPOISON(cell, chunk->cellBytes);
    }
    if (++chunk->live == chunk->capacity)
      Unlink(m_open[index], chunk);
    return cell;
  }

  void GiveBackCell(void* cell) noexcept
  {
    Chunk* chunk = ChunkOf(cell);
    const std::size_t index = chunk->cellBytes / kStep - 1;
    if (--chunk->live == 0) {
      if (chunk->listed)
        Unlink(m_open[index], chunk);
      FreeChunkOf(chunk);
      return;
    }
    auto* freed = static_cast<FreeCell*>(cell);
    freed->next = chunk->free;
    chunk->free = freed;
    TZ_POISON(cell, chunk->cellBytes);
    if (!chunk->listed)
      Link(m_open[index], chunk);
  }

  std::size_t Chunks()
  {
    const std::lock_guard hold(m_lock);
    return m_chunks;
  }

  std::size_t Regions()
  {
    const std::lock_guard hold(m_lock);
    return m_regions;
  }

  // The regions left: none but the one kept when every block went back.
  ~State()
  {
    while (m_roomy)
      Release(m_roomy);
  }

  Chunk* NewChunk(std::size_t index)
  {
    Region* region = m_roomy ? m_roomy : NewRegion();
    std::byte* memory;
    if (region->free) {
      memory = reinterpret_cast<std::byte*>(region->free);
      region->free = region->free->next;
    } else {
      memory = region->base + region->fresh++ * kChunkBytes;
    }
    if (region == m_spare)
      m_spare = nullptr;
    if (++region->used == kChunksPerRegion)
      Unlink(m_roomy, region);
    TZ_UNPOISON(memory, kChunkBytes);
    auto* chunk = new (memory) Chunk;
    chunk->region = region;
    chunk->cellBytes = (index + 1) * kStep;
    chunk->capacity = (kChunkBytes - kCellsAt) / chunk->cellBytes;
    TZ_POISON(CellsOf(chunk), kChunkBytes - kCellsAt);
    ++m_chunks;
    Link(m_open[index], chunk);
    return chunk;
  }

  void FreeChunkOf(Chunk* chunk)
  {
    Region* region = chunk->region;
    --m_chunks;
    auto* freed = reinterpret_cast<FreeChunk*>(chunk);
    freed->next = region->free;
    region->free = freed;
    TZ_POISON(reinterpret_cast<std::byte*>(freed) + sizeof(FreeChunk), kChunkBytes - sizeof(FreeChunk));
    if (!region->listed)
      Link(m_roomy, region);
    // One empty region stays, the last to empty: blocks made and dropped
    // over and over, or while a bucket grows, map nothing.
    if (--region->used == 0) {
      if (m_spare)
        Release(m_spare);
      m_spare = region;
    }
  }

  void Release(Region* region)
  {
    Unlink(m_roomy, region);
    UnmapRegion(region->base);
    delete region;
    --m_regions;
  }

  Region* NewRegion()
  {
    auto* region = new Region;
    try {
      region->base = MapRegion();
    } catch (...) {
      delete region;
      throw;
    }
    TZ_POISON(region->base, kRegionBytes);
    ++m_regions;
    Link(m_roomy, region);
    return region;
  }

  CellLock m_lock;
  std::array<Chunk*, kClasses> m_open{}; // per cell size, the chunks with a free cell
  Region* m_roomy = nullptr;             // the regions with a free chunk
  Region* m_spare = nullptr;             // the empty one kept
  std::size_t m_chunks = 0;
  std::size_t m_regions = 0;
};

namespace {

// Sized where the compiler offers it: the address sanitizer then reports a
// block given back with another size than it was taken with.
void HeapFree(void* p, [[maybe_unused]] std::size_t bytes) noexcept
{
#if defined(__cpp_sized_deallocation)
  ::operator delete(p, bytes);
#else
  ::operator delete(p);
#endif
}

} // namespace

// The cells a thread holding a cache keeps, by class: at most kKept of a
// class; a batch of half as many is taken from the pool or given back.
struct RecordPool::Cache::Cells {
  static constexpr std::size_t kKept = 32;
  static constexpr std::size_t kBatch = kKept / 2;
  RecordPool* pool = nullptr;
  std::array<std::size_t, kClasses> count{};
  std::array<std::array<void*, kKept>, kClasses> cells;

  void* Take(std::size_t index)
  {
    if (count[index] == 0)
      count[index] = pool->m_state->TakeCells(index, cells[index].data(), kBatch);
    return cells[index][--count[index]];
  }

  void Keep(std::size_t index, void* cell) noexcept
  {
    if (count[index] == kKept) {
      count[index] -= kBatch;
      pool->m_state->GiveBackCells(cells[index].data() + count[index], kBatch);
    }
    cells[index][count[index]++] = cell;
  }
};

namespace {

// The cache the thread holds, of one pool.
TZ_THREAD_LOCAL RecordPool::Cache::Cells* t_cells = nullptr;

} // namespace

RecordPool::Cache::Cache(RecordPool& pool)
{
  if (t_cells)
    return;
  // Only the counts start at zero: the cells above them are never read,
  // and a cache is made for every chunk of records a thread steps.
  m_cells.reset(new Cells);
  m_cells->pool = &pool;
  t_cells = m_cells.get();
}

RecordPool::Cache::~Cache()
{
  if (!m_cells)
    return;
  t_cells = nullptr;
  for (std::size_t index = 0; index < kClasses; ++index)
    m_cells->pool->m_state->GiveBackCells(m_cells->cells[index].data(), m_cells->count[index]);
}

RecordPool::RecordPool() : m_state(std::make_unique<State>()) {}

RecordPool::~RecordPool() = default;

void* RecordPool::Allocate(std::size_t bytes)
{
  if (bytes == 0)
    bytes = 1;
  if (bytes > kLargestCell)
    return ::operator new(bytes);
  if (t_cells && t_cells->pool == this)
    return t_cells->Take(State::ClassOf(bytes));
  return m_state->Allocate(bytes);
}

void RecordPool::Free(void* p, std::size_t bytes) noexcept
{
  if (!p)
    return;
  if (bytes == 0)
    bytes = 1;
  if (bytes > kLargestCell) {
    HeapFree(p, bytes);
    return;
  }
  if (t_cells && t_cells->pool == this) {
    t_cells->Keep(State::ClassOf(bytes), p);
    return;
  }
  m_state->Free(p);
}

std::size_t RecordPool::Chunks() const
{
  return m_state->Chunks();
}

std::size_t RecordPool::Regions() const
{
  return m_state->Regions();
}

#if !defined(TZ_POOL_ASAN)
namespace {

// Never destroyed: records held by objects of static duration go after it.
RecordPool& ThePool()
{
  static RecordPool* const pool = new RecordPool;
  return *pool;
}

} // namespace
#endif

PoolCache::PoolCache()
#if !defined(TZ_POOL_ASAN)
  : m_cache(std::make_unique<RecordPool::Cache>(ThePool()))
#endif
{
}

PoolCache::~PoolCache() = default;

void* PoolAllocate(std::size_t bytes)
{
#if defined(TZ_POOL_ASAN)
  return ::operator new(bytes == 0 ? 1 : bytes);
#else
  return ThePool().Allocate(bytes);
#endif
}

void PoolFree(void* p, std::size_t bytes) noexcept
{
#if defined(TZ_POOL_ASAN)
  HeapFree(p, bytes == 0 ? 1 : bytes);
#else
  ThePool().Free(p, bytes);
#endif
}

} // namespace plu

#undef TZ_POISON
#undef TZ_UNPOISON
