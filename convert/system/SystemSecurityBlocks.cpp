// The security-level blocks 'O' of a system file: the family's lists handed
// to the readers and writers of SystemSecurity.h.
#include "convert/system/SystemBlocks.h"
#include "convert/system/SystemSecurity.h"
#include "core/datafile/DCUFile.h"

#include <string>
#include <utility>

namespace sysdata {

// Carries security levels between the family's data and the lists that ReadSecurityBlock and
// PlanSecurityBlocks work on, and turns levels left out into notes. Reading moves the lists out of
// the data and puts them back before it answers, so levels from earlier blocks survive a damaged
// one. The mark of the manager order travels with the lists in both directions.
bool ReadSecurityLevels(BlockRead& read)
{
  const SecurityCounts counts = SecurityCountsOf(read.dataGeneration);
  SecurityLists lists{std::move(read.data.salesSecurityLevels), std::move(read.data.managerSecurityLevels),
                      read.data.managerLevelsGeneration};
  const SecurityReadResult result = ReadSecurityBlock(
    read.cursor.Data() + read.cursor.Offset(), read.cursor.Left(), read.readGeneration, read.dataGeneration,
    read.convert ? counts.lastSales : counts.thisSales, read.convert ? counts.lastManager : counts.thisManager, lists);
  read.data.salesSecurityLevels = std::move(lists.sales);
  read.data.managerSecurityLevels = std::move(lists.manager);
  read.data.managerLevelsGeneration = lists.managerGeneration;
  if (result.refused > 0)
    read.notes.push_back("A manager security level for a function number beyond " +
                         std::to_string(kFunctionNumbers - 1) + " has no place and was left out.");
  return result.accepted;
}

// The digit widths here must match the offsets in ReadSecurityBlock: three for the sub-table and
// each level, five for a function number. A block by function number therefore has 3 + 5 + 3 = 11
// digits.
void WriteSecurityLevels(BlockWrite& write)
{
  const SecurityLists lists{write.data.salesSecurityLevels, write.data.managerSecurityLevels,
                            write.data.managerLevelsGeneration};
  const SecurityWrite plan = PlanSecurityBlocks(lists, write.dataGeneration, write.own);
  for (const SecurityBlock& block : plan.blocks) {
    write.out.OpenBlock(kSecurityBlock);
    WriteNumber(write, block.subTable, 3);
    if (block.byFunction)
      WriteNumber(write, block.functionNumber, 5);
    for (BYTE level : block.levels)
      WriteNumber(write, level, 3);
  }
  if (plan.droppedSales > 0)
    write.notes.push_back(std::to_string(plan.droppedSales) +
                          " sales security levels were left out: the older data generation has no place for them.");
}

} // namespace sysdata
