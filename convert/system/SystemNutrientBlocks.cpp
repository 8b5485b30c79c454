// The nutrient definitions of generation 00400: blocks ' ' of the nutrient
// file, one per definition.
#include "convert/system/SystemBlocks.h"
#include "convert/system/SystemLayouts.h"
#include "core/datafile/DCUFile.h"

namespace sysdata {

namespace {

// Reads and writes nutrient definitions as blocks of a three-digit number and a NutrientLayout
// record, the number being the definition's position in the nutrients list.
constexpr BYTE kNutrientBlock = ' ';
constexpr std::size_t kNutrientNumbers = 1000;

} // namespace

bool ReadNutrientBlock(BlockRead& read)
{
  WORD number = 0;
  NUTRIENT_STRUCT definition{};
  if (!ReadNumber3(read, number) || !ReadRecord(read, NutrientLayout(), definition))
    return false;
  std::vector<NUTRIENT_STRUCT>& list = read.data.nutrients;
  // Numbers may come in any order: number 5 into an empty list makes six entries, 0 to 4 zeroed
  // until their own blocks arrive.
  if (number >= list.size())
    list.resize(number + 1u, NUTRIENT_STRUCT{});
  list[number] = definition;
  return true;
}

void WriteNutrientBlocks(BlockWrite& write)
{
  const std::vector<NUTRIENT_STRUCT>& list = write.data.nutrients;
  // Zeroed entries go out too; three digits end at 999.
  for (std::size_t number = 0; number < list.size() && number < kNutrientNumbers; ++number) {
    write.out.OpenBlock(kNutrientBlock);
    WriteNumber(write, static_cast<DWORD>(number), 3);
    WriteRecord(write, NutrientLayout(), list[number]);
  }
  if (list.size() > kNutrientNumbers)
    write.notes.push_back(std::to_string(list.size() - kNutrientNumbers) +
                          " nutrient definitions beyond number 999 were left out.");
}

} // namespace sysdata
