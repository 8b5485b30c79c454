// The four nutrition formats the block generations from 00400 carry after
// the bucket's own, numbered 100 to 103: one or two nutrition panels and 22
// nutrient fields each. The current form names each nutrient by number
// (usage 73); the older form, written while saving down from 00400, has
// the older nutrition fields (usages 51 to 72).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/label/FormatLayouts.h"

#include <array>

namespace labelfmt {

inline constexpr BYTE kFirstNutritionFormat = 100;
inline constexpr std::size_t kNutritionFormats = 4;
inline constexpr std::size_t kNutrientFields = 22;

TZ418CNV_EXPORT std::array<FORMAT_RECORD, kNutritionFormats> NutritionFormats(bool older);

} // namespace labelfmt
