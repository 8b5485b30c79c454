// Security levels of the block-file generations (see SystemSecurity.h).
#include "convert/system/SystemSecurity.h"
#include "convert/system/FixedFields.h"

#include "convert/framework/GenerationIndexes.h"
#include "core/datafile/DCUFields.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sysdata {

namespace {

// Turns the three-digit values of security blocks into lists with one level per function, and
// those lists back into the blocks a generation expects. ReadSecurityBlock fills a SecurityLists
// and marks in managerGeneration whose order the manager levels follow; PlanSecurityBlocks later
// compares that mark with the object's generation to decide whether levels must move. Before 00400
// a manager level is found by its position in one block, from 00400 by a function number in a
// block of its own. Planning builds SecurityBlock values and leaves the writing to the caller.
struct CountsRow {
  int generation;
  SecurityCounts counts;
};
// Rows must stay in ascending generation order, because SecurityCountsOf keeps the last row that
// is not above the generation asked for. An 00004 object, for example, has 18 sales and 31 manager
// levels of its own and writes 16 and 16 for 00003.
constexpr CountsRow kCounts[] = {
  {gen::k00003, {16, 16, 16, 16}}, {gen::k00004, {18, 31, 16, 16}}, {gen::k00005, {20, 31, 18, 31}},
  {gen::k00006, {20, 31, 20, 31}}, {gen::k00300, {22, 33, 20, 31}}, {gen::k00310, {22, 40, 22, 33}},
  {gen::k00320, {22, 43, 22, 40}}, {gen::k00330, {22, 43, 22, 43}}, {gen::k00340, {22, 43, 22, 43}},
  {gen::k00350, {22, 44, 22, 44}}, {gen::k00400, {22, 44, 22, 45}},
};

// 00003 manager position i is 00004 position kUp[i]; 00004 position i is
// 00003 position kDown[i] (-1: no such function in 00003).
constexpr std::array<int, 16> kUp = {0, 1, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 16, 17, 18, 19};
// Wherever it is not -1 this is the inverse of kUp: kUp[7] is 10 and kDown[10] is 7. A change to
// one table needs the matching change in the other, or levels saved down and read up again land on
// other functions.
constexpr std::array<int, 20> kDown = {0, 1, -1, 2, 3, 4, 5, 6, -1, -1, 7, 8, 9, 10, 11, -1, 12, 13, 14, 15};

// The index is the 00350 position, the value its 00400 function number: position 40 is function
// 2359. Values must stay below kFunctionNumbers, because Plan00400 indexes its table with them
// unchecked.
constexpr std::array<WORD, kPositionsOf00350> kFunctionOfPosition = {
  2,    1100, 1400, 1450, 2350, 2600, 2610, 3,    300,  650, 310, 370, 400, 404,  451,
  900,  1550, 1800, 2151, 1101, 1102, 1104, 1103, 1105, 1113, 2200, 1854, 1920, 700, 730,
  801,  559,  1106, 5,    7,    9,    13,   11,   15,   17,   2359, 2404, 19,  850, 2395,
};

// Functions in neither this list nor the next default to level 0.
constexpr WORD kLevel9Functions[] = {1205, 1209, 1337, 1407, 2359, 2404};
constexpr WORD kLevel1Functions[] = {2,    3,    5,    7,    9,    11,   13,   15,   17,   19,   300,  310,  370,
                                     390,  400,  404,  451,  559,  650,  700,  702,  730,  801,  850,  900,  1000,
                                     1008, 1017, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1113, 1223, 1400, 1450,
                                     1550, 1575, 1599, 1800, 1854, 1920, 2151, 2200, 2350, 2395, 2600, 2610};

// A 00400 file carries 23 sales levels at most.
constexpr std::size_t kSalesOf00400File = 23;

// Counts whole three-digit values; one or two bytes left over at the end are ignored, so 50 bytes
// hold 16 values.
std::size_t ValuesIn(std::size_t length) { return length / 3; }

BYTE ValueAt(const BYTE* data, std::size_t index)
{
  return static_cast<BYTE>(ReadAsciiToBinary(data + index * 3, 3));
}

void SetAt(std::vector<BYTE>& list, std::size_t index, BYTE value)
{
  // Growing on demand lets function-number blocks arrive in any order: function 5 stored into an
  // empty list gives six entries, the first five 0.
  if (index >= list.size())
    list.resize(index + 1, 0);
  list[index] = value;
}

void FillTo(std::vector<BYTE>& list, std::size_t count, BYTE value)
{
  if (list.size() < count)
    list.resize(count, value);
}

// Writes the sales levels (filled with 0) and the manager levels (filled
// with 1), each only when the list holds any.
void SaveSecurity(SecurityLists& work, std::size_t sales, std::size_t manager, SecurityWrite& out)
{
  if (!work.sales.empty()) {
    // FillTo only lengthens, which keeps the end of the copied range inside the list. A longer
    // list is cut by that range instead, so the block carries exactly the count asked for.
    FillTo(work.sales, sales, 0);
    out.blocks.push_back({kSalesLevels, false, 0, {work.sales.begin(), work.sales.begin() + sales}});
  }
  if (!work.manager.empty()) {
    FillTo(work.manager, manager, 1);
    out.blocks.push_back({kManagerLevels, false, 0, {work.manager.begin(), work.manager.begin() + manager}});
  }
}

// Starting from 31 levels of 1 gives the functions that 00003 lacks, at positions 2, 8, 9, 15 and
// 20 to 30, level 1. The level at 00003 position 2 moves to position 3.
void RemapUp00004(SecurityLists& work)
{
  std::vector<BYTE> moved(31, 1);
  for (std::size_t i = 0; i < kUp.size() && i < work.manager.size(); ++i)
    moved[static_cast<std::size_t>(kUp[i])] = work.manager[i];
  work.manager = std::move(moved);
}

// Levels at 00004 positions 2, 8, 9, 15 and from 20 on are dropped. An empty list still comes out
// as sixteen 1s.
void RemapDown00004(SecurityLists& work)
{
  std::vector<BYTE> moved(16, 1);
  for (std::size_t i = 0; i < kDown.size() && i < work.manager.size(); ++i)
    if (kDown[i] >= 0)
      moved[static_cast<std::size_t>(kDown[i])] = work.manager[i];
  work.manager = std::move(moved);
}

std::vector<BYTE> DefaultFunctionTable()
{
  std::vector<BYTE> table(kFunctionNumbers, 0);
  for (WORD function : kLevel1Functions)
    table[function] = 1;
  // Level 9 is set last here and tested first in DefaultLevelOfFunction, so a number placed in
  // both lists would get 9 from either.
  for (WORD function : kLevel9Functions)
    table[function] = 9;
  return table;
}

// The test for 0 or more keeps the mark -1 from counting as older than every generation, which
// would move levels already in the object's own order.
bool FollowsOlderOrder(const SecurityLists& lists, int generation)
{
  return lists.managerGeneration >= 0 && lists.managerGeneration < generation;
}

// An own file gets one manager block for each function from 1 to 2630, with defaults where the
// list says nothing; the previous generation gets one block of 45 positions. An empty manager list
// gives no manager block in either case.
void Plan00400(const SecurityLists& lists, bool own, SecurityWrite& out)
{
  const bool byPosition = FollowsOlderOrder(lists, gen::k00400);
  if (!lists.sales.empty()) {
    std::vector<BYTE> sales = lists.sales;
    // An 00350 file has room for 22: more would be read by no one.
    if (!own && sales.size() > 22) {
      // Counted before the resize, which would lose the number: 23 levels leave 22 and a count of
      // 1.
      out.droppedSales = static_cast<int>(sales.size() - 22);
      sales.resize(22);
    }
    out.blocks.push_back({kSalesLevels, false, 0, std::move(sales)});
  }
  if (lists.manager.empty())
    return;
  if (own) {
    // Levels of an 00350 file take the function numbers of their positions.
    std::vector<BYTE> table = DefaultFunctionTable();
    // Here the list index already is the function number, so the levels go straight over the
    // defaults.
    if (!byPosition) {
      for (std::size_t function = 0; function < lists.manager.size() && function < kFunctionNumbers; ++function)
        table[function] = lists.manager[function];
      for (std::size_t function = 1; function < kFunctionNumbers; ++function)
        out.blocks.push_back({kManagerLevels, true, static_cast<WORD>(function), {table[function]}});
      return;
    }
    for (std::size_t i = 0; i < kPositionsOf00350 && i < lists.manager.size(); ++i)
      table[kFunctionOfPosition[i]] = lists.manager[i];
    for (std::size_t function = 1; function < kFunctionNumbers; ++function)
      out.blocks.push_back({kManagerLevels, true, static_cast<WORD>(function), {table[function]}});
    return;
  }
  if (byPosition) {
    // Levels read from an older file already stand in position order. Looking them up by function
    // number would pick wrong ones, so just the length is brought to 45.
    std::vector<BYTE> positions = lists.manager;
    FillTo(positions, kPositionsOf00350, 1);
    positions.resize(kPositionsOf00350);
    out.blocks.push_back({kManagerLevels, false, 0, std::move(positions)});
    return;
  }
  // The levels are by function number; a function the list does not reach
  // keeps its default.
  std::vector<BYTE> positions(kPositionsOf00350);
  for (std::size_t i = 0; i < kPositionsOf00350; ++i) {
    const WORD function = kFunctionOfPosition[i];
    positions[i] = function < lists.manager.size() ? lists.manager[function] : DefaultLevelOfFunction(function);
  }
  out.blocks.push_back({kManagerLevels, false, 0, std::move(positions)});
}

} // namespace

SecurityCounts SecurityCountsOf(int generation)
{
  SecurityCounts found{0, 0, 0, 0};
  for (const CountsRow& row : kCounts)
    if (generation >= row.generation)
      found = row.counts;
  return found;
}

WORD FunctionNumberOfPosition(std::size_t position)
{
  return position < kFunctionOfPosition.size() ? kFunctionOfPosition[position] : 0;
}

BYTE DefaultLevelOfFunction(std::size_t functionNumber)
{
  for (WORD function : kLevel9Functions)
    if (function == functionNumber)
      return 9;
  for (WORD function : kLevel1Functions)
    if (function == functionNumber)
      return 1;
  return 0;
}

// The first three digits are the sub-table. A positional block then holds a run of three-digit
// levels, a function-number block five digits for the function and three for its level. A refused
// function number still leaves the block accepted, so the caller can note it and go on.
SecurityReadResult ReadSecurityBlock(const BYTE* data, std::size_t length, int readGeneration, int dataGeneration,
                                     std::size_t salesCount, std::size_t managerCount, SecurityLists& lists)
{
  SecurityReadResult result;
  if (data == nullptr || length < 3) {
    result.accepted = false;
    return result;
  }
  const BYTE subTable = ValueAt(data, 0);
  const BYTE* values = data + 3;
  const std::size_t held = ValuesIn(length - 3);
  // Both sides must be 00400 or later; otherwise the block is read by position.
  const bool byFunction = readGeneration >= gen::k00400 && dataGeneration >= gen::k00400;
  if (subTable == kSalesLevels) {
    const std::size_t most = byFunction ? kSalesOf00400File : salesCount;
    for (std::size_t i = 0; i < most && i < held; ++i)
      InsertAt(lists.sales, i, ValueAt(values, i));
    return result;
  }
  if (!byFunction) {
    for (std::size_t i = 0; i < managerCount && i < held; ++i)
      SetAt(lists.manager, i, ValueAt(values, i));
    // Without this mark PlanSecurityBlocks would take levels in an older order for the object's
    // own and not move them.
    lists.managerGeneration = readGeneration;
    return result;
  }
  if (subTable != kManagerLevels)
    return result;
  // Eleven bytes are the least that hold sub-table, function number and level; with fewer, the
  // reads below would run past the block.
  if (length < 3 + 5 + 3) {
    result.accepted = false;
    return result;
  }
  const auto function = static_cast<std::size_t>(ReadAsciiToBinary(values, 5));
  if (function >= kFunctionNumbers) {
    result.refused = 1;
    return result;
  }
  SetAt(lists.manager, function, static_cast<BYTE>(ReadAsciiToBinary(values + 5, 3)));
  lists.managerGeneration = readGeneration;
  return result;
}

namespace {

// The database generations write an 00400 file with every level they hold:
// the sales levels an 00400 file reads (23), each manager level under its
// function number.
void PlanDatabaseDowngrade(const SecurityLists& lists, SecurityWrite& out)
{
  if (!lists.sales.empty()) {
    std::vector<BYTE> sales = lists.sales;
    if (sales.size() > kSalesOf00400File) {
      out.droppedSales = static_cast<int>(sales.size() - kSalesOf00400File);
      sales.resize(kSalesOf00400File);
    }
    out.blocks.push_back({kSalesLevels, false, 0, std::move(sales)});
  }
  // The list index goes out as the function number, so the list must already be in function order.
  // No defaults are added for functions beyond its end.
  for (std::size_t function = 0; function < lists.manager.size() && function < kFunctionNumbers; ++function)
    out.blocks.push_back({kManagerLevels, true, static_cast<WORD>(function), {lists.manager[function]}});
}

} // namespace

SecurityWrite PlanSecurityBlocks(const SecurityLists& lists, int dataGeneration, bool own)
{
  SecurityWrite out;
  if (dataGeneration < gen::k00003)
    return out;
  // Tested before 00400, since these later generations would pass that test too.
  if (dataGeneration >= gen::kP4000) {
    PlanDatabaseDowngrade(lists, out);
    return out;
  }
  if (dataGeneration >= gen::k00400) {
    Plan00400(lists, own, out);
    return out;
  }
  SecurityLists work = lists;
  const SecurityCounts counts = SecurityCountsOf(dataGeneration);
  switch (dataGeneration) {
  case gen::k00003:
  case gen::k00330:
    // In kCounts both of these generations have equal counts for their own and the previous
    // layout, so own makes no difference.
    SaveSecurity(work, counts.thisSales, counts.thisManager, out);
    break;
  case gen::k00004:
    if (own) {
      // SaveSecurity skips empty lists; filling first makes sure the sales block is written even
      // when there are no levels.
      FillTo(work.sales, 18, 0);
      if (FollowsOlderOrder(lists, gen::k00004))
        RemapUp00004(work);
      SaveSecurity(work, 18, 31, out);
    } else {
      if (!FollowsOlderOrder(lists, gen::k00004))
        RemapDown00004(work);
      SaveSecurity(work, 16, 16, out);
    }
    break;
  case gen::k00005:
  case gen::k00006:
    if (own) {
      // With both lists filled beforehand, an own file gets both blocks even from empty lists.
      FillTo(work.sales, counts.thisSales, 0);
      FillTo(work.manager, counts.thisManager, 1);
      SaveSecurity(work, counts.thisSales, counts.thisManager, out);
    } else {
      SaveSecurity(work, counts.lastSales, counts.lastManager, out);
    }
    break;
  case gen::k00300:
    if (own) {
      // The three added sales functions follow the 20 of 00006; an empty
      // list stays empty rather than putting them in the first places.
      if (!work.sales.empty()) {
        FillTo(work.sales, 20, 0);
        work.sales.insert(work.sales.end(), {0, 0, 1});
      }
      FillTo(work.manager, 33, 1);
      SaveSecurity(work, 22, 33, out);
    } else {
      SaveSecurity(work, 20, 31, out);
    }
    break;
  case gen::k00310:
    if (own) {
      FillTo(work.manager, 40, 1);
      SaveSecurity(work, 22, 40, out);
    } else {
      SaveSecurity(work, 22, 33, out);
    }
    break;
  case gen::k00320:
    if (own) {
      if (!work.manager.empty()) {
        // A list of 40 grows to 43, with 9, 9 and 1 at positions 40 to 42, the places of functions
        // 2359, 2404 and 19 in kFunctionOfPosition. A list that already has 43 keeps its levels:
        // the added ones land behind them and SaveSecurity cuts them off.
        FillTo(work.manager, 40, 1);
        work.manager.insert(work.manager.end(), {9, 9, 1});
      }
      SaveSecurity(work, 22, 43, out);
    } else {
      SaveSecurity(work, 22, 40, out);
    }
    break;
  case gen::k00340:
    SaveSecurity(work, 22, 43, out);
    if (own)
      FillTo(work.manager, 44, 1);
    SaveSecurity(work, 22, own ? 44 : 43, out);
    break;
  case gen::k00350:
    if (own) {
      // Gives one level for each entry of kFunctionOfPosition. Saving down writes 44 and so leaves
      // out the last position, function 2395.
      FillTo(work.manager, 45, 1);
      SaveSecurity(work, 22, 45, out);
    } else {
      SaveSecurity(work, 22, 44, out);
    }
    break;
  default:
    break;
  }
  return out;
}

} // namespace sysdata
