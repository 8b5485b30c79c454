// Field order and its inverse.
#include "app/designers/label/FieldOrder.h"

#include <algorithm>
#include <iterator>

namespace fieldorder {

std::vector<int> Positions(const std::vector<BYTE>& usages, bool keepOrder)
{
  std::vector<int> positions;
  positions.reserve(usages.size());
  for (std::size_t i = 0; i < usages.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::size_t usage = keepOrder ? positions.size() : usages[i];
    if (usage < positions.size())
      positions.insert(positions.begin() + static_cast<std::ptrdiff_t>(usage), index);
    else {
      positions.resize(usage + 1, -1);
      positions[usage] = index;
    }
  }
  return positions;
}

std::vector<std::size_t> Order(const std::vector<BYTE>& usages, bool keepOrder)
{
  std::vector<std::size_t> order;
  order.reserve(usages.size());
  for (const int index : Positions(usages, keepOrder))
    if (index >= 0)
      order.push_back(static_cast<std::size_t>(index));
  return order;
}

std::optional<std::vector<std::size_t>> InsertionFor(const std::vector<BYTE>& usages)
{
  // Field j ends at position usage + k, k the number of fields before it in
  // the wanted order that are inserted after it. Positions must rise along
  // the wanted order; any k from 0 to j can be had, so take the least that
  // keeps them rising and build the insertion order from the k's.
  std::vector<std::size_t> latestFirst;
  latestFirst.reserve(usages.size());
  long previous = -1;
  for (std::size_t j = 0; j < usages.size(); ++j) {
    const long position = std::max<long>(usages[j], previous + 1);
    const long k = position - usages[j];
    if (k > static_cast<long>(j))
      return std::nullopt;
    latestFirst.insert(latestFirst.begin() + k, j);
    previous = position;
  }
  std::vector<std::size_t> insertion(latestFirst.rbegin(), latestFirst.rend());
  std::vector<BYTE> inserted;
  inserted.reserve(insertion.size());
  for (const std::size_t j : insertion)
    inserted.push_back(usages[j]);
  // Checked by running it: the answer must give the wanted order exactly.
  const std::vector<std::size_t> order = Order(inserted, false);
  for (std::size_t i = 0; i < order.size(); ++i)
    if (insertion[order[i]] != i)
      return std::nullopt;
  return insertion;
}

} // namespace fieldorder
