// Security levels of the block-file generations: one level per sales and per
// manager function, in blocks 'O' (sub-table 0 sales, 1 manager). Each
// generation has its own counts; 00003 to 00004 moves the manager positions,
// and 00400 keeps the manager levels by function number. The readers and
// writers here work on the level lists alone, so the system family only
// hands them its lists and writes the blocks they give.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <vector>

namespace sysdata {

inline constexpr BYTE kSecurityBlock = 'O';
inline constexpr BYTE kSalesLevels = 0;
inline constexpr BYTE kManagerLevels = 1;
// Generation 00400: manager levels by function number 0 to 2630.
inline constexpr std::size_t kFunctionNumbers = 2631;

// The counts of a generation's own layout ("this") and of the previous
// generation's ("last"); all 0 before 00003.
struct SecurityCounts {
  std::size_t thisSales;
  std::size_t thisManager;
  std::size_t lastSales;
  std::size_t lastManager;
};
TZ418CNV_EXPORT SecurityCounts SecurityCountsOf(int generation);

// The function number each of the 45 manager positions of 00350 stands for
// in 00400, and 00400's default level of a function number.
TZ418CNV_EXPORT WORD FunctionNumberOfPosition(std::size_t position);
inline constexpr std::size_t kPositionsOf00350 = 45;
TZ418CNV_EXPORT BYTE DefaultLevelOfFunction(std::size_t functionNumber);

struct SecurityLists {
  std::vector<BYTE> sales;
  std::vector<BYTE> manager;
  // The generation whose positions the manager levels follow: the one of the
  // blocks they were read from, -1 the object's own (so a generation that
  // moves them moves them only once).
  int managerGeneration = -1;
};

// What a read did beyond storing levels: function numbers of 00400 blocks
// with no place in the table.
struct SecurityReadResult {
  bool accepted = true; // false: the block was damaged, nothing changed
  int refused = 0;
};

// One block 'O' of the file of generation readGeneration, read into the lists
// of an object of generation dataGeneration: salesCount and managerCount
// values at most, as many as the block holds (a file of 00400 gives one
// function number and its level per manager block).
TZ418CNV_EXPORT SecurityReadResult ReadSecurityBlock(const BYTE* data, std::size_t length, int readGeneration,
                                                     int dataGeneration, std::size_t salesCount,
                                                     std::size_t managerCount, SecurityLists& lists);

// One block to write: the sub-table, then the levels; with a function number
// (00400 manager blocks), that number and its one level.
struct SecurityBlock {
  BYTE subTable = kSalesLevels;
  bool byFunction = false;
  WORD functionNumber = 0;
  std::vector<BYTE> levels;
};

struct SecurityWrite {
  std::vector<SecurityBlock> blocks;
  int droppedSales = 0; // levels the generation written has no place for
};

// The blocks an object of generation dataGeneration writes from its lists,
// in its own layout (own) or the previous generation's. The lists are not
// changed: every fill and remap works on copies. The moves between position
// orders (00003 to 00004, 00350 to 00400) apply to levels that follow the
// other order only.
TZ418CNV_EXPORT SecurityWrite PlanSecurityBlocks(const SecurityLists& lists, int dataGeneration, bool own);

} // namespace sysdata
