// The order in which a format's fields are printed, listed and written to a
// bucket. Keeping the designer's order, the objects as listed; otherwise
// each object, in list order, is inserted at the position of its usage
// (those from there on move up one) and positions never filled stay empty.
#pragma once
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace fieldorder {

// For each position, the index of the usage placed there, or -1 when empty.
std::vector<int> Positions(const std::vector<BYTE>& usages, bool keepOrder);
// The indexes in field order, empty positions left out.
std::vector<std::size_t> Order(const std::vector<BYTE>& usages, bool keepOrder);
// An insertion order of the given usages (indexes into them) that Order
// turns back into 0, 1, 2, ...: so a bucket label loaded and written again
// keeps its field order. None when no insertion order gives it.
std::optional<std::vector<std::size_t>> InsertionFor(const std::vector<BYTE>& usages);

} // namespace fieldorder
