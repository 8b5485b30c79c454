// The editor limits as data: the defaults, the changes each generation's
// constructor makes, and the overrides for HN-series and LK-series output.
#include "convert/framework/EditLimits.h"

#include "convert/framework/Generations.h"

#include <cstring>
#include <iterator>

namespace {

constexpr EditLimitFieldInfo kFields[] = {
#define TZ_EDIT_LIMIT_INFO(type, name) {#name, offsetof(EDIT_LIMITS, name), EditLimitWidth::type},
  TZ_EDIT_LIMIT_FIELDS(TZ_EDIT_LIMIT_INFO)
#undef TZ_EDIT_LIMIT_INFO
};
static_assert(std::size(kFields) == kEditLimitFieldCount);

} // namespace

const EditLimitFieldInfo* GetEditLimitFields() { return kFields; }

const EditLimitFieldInfo& GetEditLimitField(EditLimitField field) { return kFields[static_cast<int>(field)]; }

long GetEditLimit(const EDIT_LIMITS& limits, EditLimitField field)
{
  const EditLimitFieldInfo& info = GetEditLimitField(field);
  const auto* at = reinterpret_cast<const unsigned char*>(&limits) + info.offset;
  switch (info.width) {
  case EditLimitWidth::s32: {
    edit_limits::s32 v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  case EditLimitWidth::u16: {
    edit_limits::u16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  case EditLimitWidth::u8:
    break;
  }
  return *at;
}

void SetEditLimit(EDIT_LIMITS& limits, EditLimitField field, long value)
{
  const EditLimitFieldInfo& info = GetEditLimitField(field);
  auto* at = reinterpret_cast<unsigned char*>(&limits) + info.offset;
  switch (info.width) {
  case EditLimitWidth::s32: {
    const auto v = static_cast<edit_limits::s32>(value);
    std::memcpy(at, &v, sizeof v);
    return;
  }
  case EditLimitWidth::u16: {
    const auto v = static_cast<edit_limits::u16>(value);
    std::memcpy(at, &v, sizeof v);
    return;
  }
  case EditLimitWidth::u8:
    break;
  }
  *at = static_cast<edit_limits::u8>(value);
}

void SetDefaultEditLimits(EDIT_LIMITS& limits) { limits = EDIT_LIMITS{}; }

void ApplyGenerationLimitChanges(EDIT_LIMITS&, int) {}

void ApplyOutputLimitOverrides(EDIT_LIMITS&, int, int) {}

bool ActionWritesHNSeries(int action) { return action == 3 || action == 4 || action == 5 || action == 8; }

bool ActionWritesLKSeries(int action) { return action == 6 || action == 9 || action == 10 || action == 11; }

EDIT_LIMITS ComputeEditLimits(int chainPosition, int action)
{
  EDIT_LIMITS limits;
  SetDefaultEditLimits(limits);
  for (int position = 0; position <= chainPosition; ++position)
    ApplyGenerationLimitChanges(limits, position);
  ApplyOutputLimitOverrides(limits, chainPosition, action);
  return limits;
}
