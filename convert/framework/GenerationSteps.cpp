// The conditions, clamps and table checks of the generation steps.
#include "convert/framework/GenerationSteps.h"

#include "convert/layout/LayoutValue.h"


namespace gensteps {

namespace {

using reclayout::ValueType;

using reclayout::detail::LoadNumber;
using reclayout::detail::StoreNumber;

// True when the value is a number type, its size matches that type and the whole array ends inside
// the values. Four 2-byte numbers at offset 6 need a valuesSize of at least 14.
bool BindsNumbers(const LimitClamp& clamp, std::size_t valuesSize)
{
  const reclayout::ValueRef& v = clamp.value;
  return reclayout::IsNumber(v.type) && v.size == reclayout::NumberSize(v.type) && v.count > 0 &&
         v.offset + v.count * v.size <= valuesSize;
}

} // namespace

// Every condition that is set must hold, and a mask of 0 sets none. For the weight units one bit
// in common with the context is enough.
bool StepConditions::Hold(const StepContext& context) const
{
  if (actions != 0 && !HasBit(actions, context.action))
    return false;
  if (weightUnits != 0 && (weightUnits & context.weightUnits) == 0)
    return false;
  if (sourceModels != 0 && !HasBit(sourceModels, context.sourceModel))
    return false;
  return true;
}

// True means the clamp ran, even if no number was above the limit; on false the values are
// untouched.
bool LimitClamp::Apply(void* values, std::size_t valuesSize, const StepContext& context) const
{
  if (!Present() || values == nullptr || !BindsNumbers(*this, valuesSize))
    return false;
  ULONGLONG limit = fixedLimit;
  // EditLimitField::count stands for no field and leaves fixedLimit in force.
  if (field != EditLimitField::count) {
    if (context.limits == nullptr)
      return false;
    const long editLimit = GetEditLimit(*context.limits, field);
    // A limit of zero or less becomes 0, so any number above 0 is then clamped.
    limit = editLimit > 0 ? static_cast<ULONGLONG>(editLimit) : 0;
  }
  const bool isSigned = reclayout::IsSigned(value.type);
  for (std::size_t i = 0; i < value.count; ++i) {
    BYTE* at = static_cast<BYTE*>(values) + value.offset + i * value.size;
    const ULONGLONG bits = LoadNumber(at, value.type);
    // A negative number is below every limit.
    const bool above = isSigned ? static_cast<LONGLONG>(bits) >= 0 && bits > limit : bits > limit;
    // With a limit of 99, a stored 120 becomes 99 if toLimit is set and replacement if not; 99
    // itself stays.
    if (above)
      StoreNumber(at, value.type, toLimit ? limit : replacement);
  }
  return true;
}

// Collects every problem of the row instead of stopping at the first; an empty result means the
// row passed.
std::vector<std::string> CheckStepRow(const char* name, int from, int to, Phase phase, int layout, bool applies,
                                      const LimitClamp& clamp, std::size_t valuesSize)
{
  std::vector<std::string> problems;
  const std::string row = std::string("step \"") + (name != nullptr ? name : "") + "\": ";
  const auto generation = [](int g) { return g >= reclayout::kFirstGeneration && g <= reclayout::kLastGeneration; };
  if (!generation(from) || !generation(to))
    problems.push_back(row + "a transition outside the generations");
  if (phase == Phase::Read && to < from)
    problems.push_back(row + "a read goes up or stays, never down");
  if (phase == Phase::Write && to > from)
    problems.push_back(row + "a write goes down or stays, never up");
  if (layout != kOwnLayout && !generation(layout))
    problems.push_back(row + "a layout outside the generations");
  // A row has to do at least one thing: apply a step, clamp a value or name a layout.
  if (!applies && !clamp.Present() && layout == kOwnLayout)
    problems.push_back(row + "does nothing");
  if (clamp.Present() && !BindsNumbers(clamp, valuesSize))
    problems.push_back(row + "clamps something that is no number of the values");
  return problems;
}

} // namespace gensteps
