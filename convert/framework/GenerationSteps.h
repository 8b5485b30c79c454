// Conversion steps as data. What changes between two generations beyond
// fields coming and going (a price divided, a text rewritten, a number cut to
// an editor limit, fixed values written) is a list of steps per transition,
// kept by each family in one table beside its record layout:
//
//   constexpr GenerationStep<MY_VALUES> kMySteps[] = {
//     Step<MY_VALUES>("flow control", 9, 10).OnRead().Do<&FlowControlK0ToK3>(),
//     Step<MY_VALUES>("HN department", 14, 14).OnWrite().ForActions(kHNSeriesActions)
//       .Clamp(TZ_LAYOUT_VALUE(MY_VALUES, m_nDept), EditLimitField::maxDepartments, 0),
//     Step<MY_VALUES>("00005 own read", 6, 6).OnRead().UsingLayoutOf(5),
//   };
//
// A transition is (from, to): reading, from the generation of the data read to
// the generation the family holds (to == from for a load of its own files);
// writing, from the generation held to the generation written (one below
// while downgrading). A row runs only when its conditions hold: the
// conversion action, the weight-unit choice, the model the data came from.
// ApplySteps runs the rows of a transition in table order; LayoutGeneration
// tells which generation's layout reads or writes the data.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/layout/RecordLayout.h"
#include "platform/types/WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace gensteps {

enum class Phase : BYTE { Read, Write };

// File lines of the data read (the converter's scale types of a block file).
inline constexpr int kModelQSeries = 0;
inline constexpr int kModelHN = 1;
inline constexpr int kModelLK = 2;
inline constexpr int kModelJR5573 = 3;
inline constexpr int kModelJR8845 = 4;

constexpr unsigned Bits(std::initializer_list<int> numbers)
{
  unsigned bits = 0;
  for (int n : numbers)
    bits |= 1u << n;
  return bits;
}

// Conversion actions whose output is the HN series (3, 4, 5, 8), those that
// reduce data for it (3, 4, 5: a JR, Q-series or HN file) and the LK series.
inline constexpr unsigned kHNSeriesActions = Bits({3, 4, 5, 8});
inline constexpr unsigned kToHNActions = Bits({3, 4, 5});
inline constexpr unsigned kLKSeriesActions = Bits({6, 9, 10, 11});
inline constexpr unsigned kOlderModels = Bits({kModelJR5573, kModelJR8845});

// Whether bits (of Bits) hold number; a number outside 0..31 is never held.
constexpr bool HasBit(unsigned bits, int number)
{
  return number >= 0 && number < 32 && (bits & (1u << number)) != 0;
}

// Bits of the weight-unit choice (the conversion options).
inline constexpr DWORD kWeightKilograms = 1;
inline constexpr DWORD kWeightDecimalPounds = 2;
inline constexpr DWORD kWeightAvoirdupois = 4;

// The conversion a step runs in.
struct StepContext {
  Phase phase = Phase::Read;
  int from = -1;                       // see the transitions above
  int to = -1;
  int action = -1;                     // the conversion action
  DWORD weightUnits = 0;               // the weight-unit choice
  int sourceModel = kModelQSeries;     // the file line of the data read
  const EDIT_LIMITS* limits = nullptr; // the converter's limits; null: limit clamps do nothing
  // The object the values belong to, for a family whose steps also touch
  // parts kept outside its values (a record's texts); null when none.
  void* subject = nullptr;

  constexpr bool Upward() const { return to > from; }
  constexpr bool Downward() const { return to < from; }
};

// When a row runs; 0 in a field: whatever the context holds.
struct StepConditions {
  unsigned actions = 0;     // bits 1 << action
  DWORD weightUnits = 0;    // runs when the choice holds any of these bits
  unsigned sourceModels = 0; // bits 1 << file line

  TZ418CNV_EXPORT bool Hold(const StepContext& context) const;
};

// A number of the values cut to a limit: a value above it becomes the
// replacement (or the limit itself). The limit is an editor limit of the
// converter, or a fixed number when field is EditLimitField::count.
struct LimitClamp {
  reclayout::ValueRef value{};
  EditLimitField field = EditLimitField::count;
  ULONGLONG fixedLimit = 0;
  ULONGLONG replacement = 0;
  bool toLimit = false;

  constexpr bool Present() const { return value.size != 0; }
  // Applies the clamp to every element of the value; false when it could not
  // run (no limits in the context for an editor limit, or a value that is no
  // number).
  TZ418CNV_EXPORT bool Apply(void* values, std::size_t valuesSize, const StepContext& context) const;
};

inline constexpr int kOwnLayout = -1;

template <class Values>
struct GenerationStep {
  using Function = void (*)(Values&, const StepContext&);

  const char* name = "";
  int from = -1;
  int to = -1;
  int fromLast = -1; // a row of many transitions: from..fromLast to to..toLast
  int toLast = -1;
  bool own = false;  // only transitions within one generation (from == to)
  Phase phase = Phase::Read;
  StepConditions when;
  int layout = kOwnLayout; // the generation whose layout reads or writes the transition's data
  Function apply = nullptr;
  // The function takes the context, and through it may touch the subject's
  // parts outside the values.
  bool seesSubject = false;
  // Run again on what it left, the row changes nothing: it only fills in or
  // bounds values. A pass whose rows all settle gives back, as they stand,
  // the data a pass of the same form gave.
  bool settles = false;
  LimitClamp clamp;

  // The row serves every transition from from..lastFrom to to..lastTo.
  constexpr GenerationStep Through(int lastFrom, int lastTo) const
  {
    GenerationStep s = *this;
    s.fromLast = lastFrom;
    s.toLast = lastTo;
    return s;
  }
  // Of those, only the ones that stay in a generation (a load of own files).
  constexpr GenerationStep OwnOnly() const
  {
    GenerationStep s = *this;
    s.own = true;
    return s;
  }
  constexpr GenerationStep OnRead() const
  {
    GenerationStep s = *this;
    s.phase = Phase::Read;
    return s;
  }
  constexpr GenerationStep OnWrite() const
  {
    GenerationStep s = *this;
    s.phase = Phase::Write;
    return s;
  }
  constexpr GenerationStep ForActions(unsigned actionBits) const
  {
    GenerationStep s = *this;
    s.when.actions = actionBits;
    return s;
  }
  constexpr GenerationStep WithWeightUnits(DWORD bits) const
  {
    GenerationStep s = *this;
    s.when.weightUnits = bits;
    return s;
  }
  constexpr GenerationStep FromModels(unsigned modelBits) const
  {
    GenerationStep s = *this;
    s.when.sourceModels = modelBits;
    return s;
  }
  constexpr GenerationStep Settles() const
  {
    GenerationStep s = *this;
    s.settles = true;
    return s;
  }
  constexpr GenerationStep UsingLayoutOf(int generation) const
  {
    GenerationStep s = *this;
    s.layout = generation;
    return s;
  }
  // A named function of the values, with or without the context.
  template <auto F>
  constexpr GenerationStep Do() const
  {
    GenerationStep s = *this;
    if constexpr (std::is_invocable_v<decltype(F), Values&, const StepContext&>) {
      s.apply = F;
      s.seesSubject = true;
    } else
      s.apply = [](Values& values, const StepContext&) { F(values); };
    return s;
  }
  constexpr GenerationStep Clamp(reclayout::ValueRef value, EditLimitField limit, ULONGLONG replacement) const
  {
    GenerationStep s = *this;
    s.clamp = {value, limit, 0, replacement, false};
    return s;
  }
  constexpr GenerationStep ClampToLimit(reclayout::ValueRef value, EditLimitField limit) const
  {
    GenerationStep s = *this;
    s.clamp = {value, limit, 0, 0, true};
    return s;
  }
  constexpr GenerationStep Clamp(reclayout::ValueRef value, ULONGLONG limit, ULONGLONG replacement) const
  {
    GenerationStep s = *this;
    s.clamp = {value, EditLimitField::count, limit, replacement, false};
    return s;
  }

  constexpr bool Matches(const StepContext& context) const
  {
    return phase == context.phase && context.from >= from && context.from <= fromLast && context.to >= to &&
           context.to <= toLast && (!own || context.from == context.to);
  }
  // The row runs in the context: its transition and phase, its conditions
  // holding, and something to do.
  bool Runs(const StepContext& context) const
  {
    return Matches(context) && when.Hold(context) && (apply || clamp.Present());
  }
};

template <class Values>
constexpr GenerationStep<Values> Step(const char* name, int from, int to)
{
  static_assert(std::is_standard_layout_v<Values> && std::is_trivially_copyable_v<Values>);
  GenerationStep<Values> s;
  s.name = name;
  s.from = from;
  s.to = to;
  s.fromLast = from;
  s.toLast = to;
  return s;
}

// Runs the rows of the context's transition and phase whose conditions hold,
// in table order (a row's clamp before its function); the number of rows run.
template <class Values>
void RunStep(const GenerationStep<Values>& step, const StepContext& context, Values& values)
{
  if (step.clamp.Present())
    step.clamp.Apply(&values, sizeof values, context);
  if (step.apply)
    step.apply(values, context);
}

template <class Values>
int ApplySteps(std::span<const GenerationStep<Values>> table, const StepContext& context, Values& values)
{
  int run = 0;
  for (const GenerationStep<Values>& step : table) {
    if (!step.Runs(context))
      continue;
    RunStep(step, context, values);
    ++run;
  }
  return run;
}

// The rows of a table that run in a context, chosen once for the many
// records of a load, a save or a pass: whether a row runs depends on the
// context alone, which is the same for every record but for its subject.
template <class Values>
class RunningSteps {
public:
  RunningSteps() = default;
  RunningSteps(std::span<const GenerationStep<Values>> table, const StepContext& context)
  {
    for (const GenerationStep<Values>& step : table)
      if (step.Runs(context))
        m_steps.push_back(&step);
  }
  bool empty() const { return m_steps.empty(); }
  // Whether a row may change more of the subject than its values.
  bool MayTouchSubject() const
  {
    return std::any_of(m_steps.begin(), m_steps.end(), [](const auto* step) { return step->seesSubject; });
  }
  // The rows' part of a pass's form: their names, when each settles; empty
  // when one does not.
  std::string SettledForm() const
  {
    std::string form = "steps";
    for (const GenerationStep<Values>* step : m_steps) {
      if (!step->settles)
        return {};
      form += ' ';
      form += step->name;
    }
    return form;
  }
  // ApplySteps in the context the rows were chosen for (any subject).
  int Apply(const StepContext& context, Values& values) const
  {
    for (const GenerationStep<Values>* step : m_steps)
      RunStep(*step, context, values);
    return static_cast<int>(m_steps.size());
  }

private:
  std::vector<const GenerationStep<Values>*> m_steps;
};

// Whether any row of the table runs in the context, so a pass that would run
// none can be left out.
template <class Values>
bool AnyStepRuns(std::span<const GenerationStep<Values>> table, const StepContext& context)
{
  return std::any_of(table.begin(), table.end(), [&context](const auto& step) { return step.Runs(context); });
}

// The generation whose layout reads (or writes) the data of the context's
// transition: the first matching row that names one, else the data's own
// (from when reading, to when writing).
template <class Values>
int LayoutGeneration(std::span<const GenerationStep<Values>> table, const StepContext& context)
{
  for (const GenerationStep<Values>& step : table)
    if (step.layout != kOwnLayout && step.Matches(context) && step.when.Hold(context))
      return step.layout;
  return context.phase == Phase::Read ? context.from : context.to;
}

// Problems of a table, one text each; empty when it is sound: every row
// names a transition of generations, reads never go down and writes never up,
// each row does something, clamps bind numbers inside the values.
TZ418CNV_EXPORT std::vector<std::string> CheckStepRow(const char* name, int from, int to, Phase phase, int layout,
                                                      bool applies, const LimitClamp& clamp, std::size_t valuesSize);

template <class Values>
std::vector<std::string> CheckSteps(std::span<const GenerationStep<Values>> table)
{
  std::vector<std::string> problems;
  for (const GenerationStep<Values>& step : table) {
    auto row = CheckStepRow(step.name, step.from, step.to, step.phase, step.layout, step.apply != nullptr, step.clamp,
                            sizeof(Values));
    if (step.fromLast != step.from || step.toLast != step.to) {
      auto last = CheckStepRow(step.name, step.fromLast, step.toLast, step.phase, step.layout, step.apply != nullptr,
                               step.clamp, sizeof(Values));
      row.insert(row.end(), last.begin(), last.end());
    }
    problems.insert(problems.end(), row.begin(), row.end());
    if (step.fromLast < step.from || step.toLast < step.to)
      problems.push_back(std::string(step.name) + ": a range that ends before it starts");
  }
  return problems;
}

} // namespace gensteps
