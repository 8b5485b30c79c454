// What the codecs work out once per table and generation and keep (not part
// of the library's interface).
#pragma once
#include "convert/layout/RecordLayout.h"
#include "platform/types/ThreadLocal.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace reclayout::detail {

// A change of a small record's bytes in many runs, done as one pass over its
// words: worth it where the runs, each about as costly as kWordsPerRun
// words, cost more than the record's words.
inline constexpr std::size_t kWordsPerRun = 4;

// bytes as words; none when they are not a whole number of words.
inline std::vector<ULONGLONG> AsWords(const std::vector<BYTE>& bytes)
{
  std::vector<ULONGLONG> words;
  if (bytes.size() % sizeof(ULONGLONG) != 0)
    return words;
  words.resize(bytes.size() / sizeof(ULONGLONG));
  std::memcpy(words.data(), bytes.data(), bytes.size());
  return words;
}

// Each of the first keep.size() words of to keeps the bits keep sets and
// takes the others from from. to overlaps neither from nor keep, so the loop
// goes a register's width at a time.
inline void BlendWords(BYTE* __restrict to, const BYTE* __restrict from, const std::vector<ULONGLONG>& keep)
{
  const ULONGLONG* __restrict keeps = keep.data();
  const std::size_t words = keep.size();
  for (std::size_t i = 0; i < words; ++i) {
    ULONGLONG kept, taken;
    std::memcpy(&kept, to + i * sizeof kept, sizeof kept);
    std::memcpy(&taken, from + i * sizeof taken, sizeof taken);
    kept = (kept & keeps[i]) | (taken & ~keeps[i]);
    std::memcpy(to + i * sizeof kept, &kept, sizeof kept);
  }
}

// A table by where it and its rows are, its name and the size of its
// values. The program's tables live as long as it does; a short-lived table
// made where another stood before (a test's, on the stack) is told apart
// from it by its name or its values.
struct PlanKey {
  const Layout* layout;
  const FieldDef* rows;
  std::size_t count;
  const char* name;
  std::size_t valuesSize;
  int generation;
  bool operator==(const PlanKey&) const = default;
};

struct PlanKeyHash {
  std::size_t operator()(const PlanKey& k) const
  {
    return std::hash<const void*>()(k.layout) * 31 + static_cast<std::size_t>(k.generation);
  }
};

// The plan make(layout, generation) gives, made on first use and kept. Each
// thread keeps the plans it has asked for, so the codecs, which ask per record
// and per element, look them up without a lock. A plan may ask for the plans
// of its nested tables while it is made.
template <class Plan, class Make>
const Plan& KeptPlan(const Layout& layout, int generation, Make make)
{
  const PlanKey key{&layout, layout.fields.data(), layout.fields.size(), layout.name, layout.valuesSize, generation};
  // The last few asked for first: a conversion asks for the same two or
  // three plans for every record, and a compare costs less than a hash.
  // One thread-local object: each costs a lookup of its own in a library.
  struct Recent {
    PlanKey key;
    const Plan* plan = nullptr;
  };
  struct Kept {
    std::array<Recent, 4> recent{};
    std::size_t next = 0;
    std::unordered_map<PlanKey, const Plan*, PlanKeyHash> known;
    const Plan& Remember(const PlanKey& key, const Plan* plan)
    {
      recent[next] = {key, plan};
      next = (next + 1) % recent.size();
      return *plan;
    }
  };
  TZ_THREAD_LOCAL Kept kept;
  for (const Recent& r : kept.recent)
    if (r.plan != nullptr && r.key == key)
      return *r.plan;
  if (const auto found = kept.known.find(key); found != kept.known.end())
    return kept.Remember(key, found->second);

  static std::recursive_mutex lock;
  static std::unordered_map<PlanKey, std::unique_ptr<const Plan>, PlanKeyHash> plans;
  const std::lock_guard<std::recursive_mutex> hold(lock);
  auto found = plans.find(key);
  if (found == plans.end())
    found = plans.emplace(key, std::make_unique<const Plan>(make(layout, generation))).first;
  kept.known.emplace(key, found->second.get());
  return kept.Remember(key, found->second.get());
}

} // namespace reclayout::detail
