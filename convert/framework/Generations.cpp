// The generation table: converter class and family classes per version index.
#include "convert/framework/Generations.h"

#include "convert/framework/Conv.h"

#include <array>
#include <iterator>

namespace {

// Turns a version index or a chain position into names, family classes and a finished converter.
// The two numberings differ: 33 indexes share 30 chain positions, and kPositionOfIndex leads from
// the first to the second. CreateConverter takes the family classes of an index, blanks the slots
// not asked for, adds the set-up and hands over to CreateConverterAt, which calls the constructor
// function of the position. The tables are matched by place alone, so a new generation has to go
// in at the same place in each of them and in ConvChainPosition.
constexpr const char* kChainCodes[kConvChainLength] = {
  "00001", "00002", "00003", "00004", "00005", "00006", "00300", "00310", "00320", "00330",
  "00340", "00350", "00400", "P4000", "P4100", "P5000", "P5200", "P5300", "P6000", "P6100",
  "P6200", "P6400", "P7000", "P7200", "P7300", "P7400", "P7500", "P7501", "P7600", "P7700",
};

// Runs parallel to kChainCodes: position 22 is "P7000" there and "CConv_P7000" here. An entry too
// few still compiles and leaves a null name at the end.
constexpr const char* kChainClasses[kConvChainLength] = {
  "CConv_00001", "CConv_00002", "CConv_00003", "CConv_00004", "CConv_00005", "CConv_00006",
  "CConv_00300", "CConv_00310", "CConv_00320", "CConv_00330", "CConv_00340", "CConv_00350",
  "CConv_00400", "CConv_P4000", "CConv_P4100", "CConv_P5000", "CConv_P5200", "CConv_P5300",
  "CConv_P6000", "CConv_P6100", "CConv_P6200", "CConv_P6400", "CConv_P7000", "CConv_P7200",
  "CConv_P7300", "CConv_P7400", "CConv_P7500", "CConv_P7501", "CConv_P7600", "CConv_P7700",
};

// Chain position of each version index (index 25 shares P7000's class).
constexpr int kPositionOfIndex[kLastGenerationIndex + 1] = {
  kConv00001, kConv00001, kConv00001, kConv00002, kConv00003, kConv00004, kConv00005,
  kConv00006, kConv00300, kConv00310, kConv00320, kConv00330, kConv00340, kConv00350,
  kConv00400, kConvP4000, kConvP4100, kConvP5000, kConvP5200, kConvP5300, kConvP6000,
  kConvP6100, kConvP6200, kConvP6400, kConvP7000, kConvP7000, kConvP7200, kConvP7300,
  kConvP7400, kConvP7500, kConvP7501, kConvP7600, kConvP7700,
};

// A named null keeps the columns of the table readable; ClassOf turns it into a null class without
// a lookup.
constexpr const char* none = nullptr;

// converter, formats, logos, machine, PLU, wizard, system, totals, keyboards
constexpr GenerationRow kGenerations[kLastGenerationIndex + 1] = {
  {"CConv_00001", "CFMT_00001", "CLGO_00001", none, "CPLU_00001", none, "CSIS_00002", none, none},
  {"CConv_00001", "CFMT_00001", "CLGO_00001", none, "CPLU_00001", none, "CSIS_00002", none, none},
  {"CConv_00001", "CFMT_00001", "CLGO_00001", none, "CPLU_00001", none, "CSIS_00002", none, none},
  {"CConv_00002", "CFMT_00002", "CLGO_00002", "CMAC_00002", "CPLU_00002", none, "CSIS_00002", none, none},
  {"CConv_00003", "CFMT_00003", "CLGO_00003", "CMAC_00003", "CPLU_00003", "CWIZ_00003", "CSIS_00003", none, none},
  {"CConv_00004", "CFMT_00004", "CLGO_00004", "CMAC_00004", "CPLU_00004", "CWIZ_00004", "CSIS_00004", none, none},
  {"CConv_00005", "CFMT_00005", "CLGO_00005", "CMAC_00005", "CPLU_00005", "CWIZ_00005", "CSIS_00005", none, none},
  {"CConv_00006", "CFMT_00006", "CLGO_00006", "CMAC_00006", "CPLU_00006", "CWIZ_00006", "CSIS_00006", none, none},
  {"CConv_00300", "CFMT_00300", "CLGO_00300", "CMAC_00300", "CPLU_00300", "CWIZ_00300", "CSIS_00300", none, none},
  {"CConv_00310", "CFMT_00310", "CLGO_00310", "CMAC_00310", "CPLU_00310", "CWIZ_00310", "CSIS_00310", none, none},
  {"CConv_00320", "CFMT_00320", "CLGO_00320", "CMAC_00320", "CPLU_00320", "CWIZ_00320", "CSIS_00320", none, none},
  {"CConv_00330", "CFMT_00330", "CLGO_00330", "CMAC_00330", "CPLU_00330", "CWIZ_00330", "CSIS_00330", none, none},
  {"CConv_00340", "CFMT_00340", "CLGO_00340", "CMAC_00340", "CPLU_00340", "CWIZ_00340", "CSIS_00340", none, none},
  {"CConv_00350", "CFMT_00350", "CLGO_00350", "CMAC_00350", "CPLU_00350", "CWIZ_00350", "CSIS_00350", none, none},
  {"CConv_00400", "CFMT_00400", "CLGO_00400", "CMAC_00400", "CPLU_00400", "CWIZ_00400", "CSIS_00400", none, none},
  {"CConv_P4000", "CFMT_P4000", "CLGO_P4000", "CMAC_P4000", "CPLU_P4000", "CWIZ_P4000", "CSIS_P4000", none, none},
  {"CConv_P4100", "CFMT_P4100", "CLGO_P4100", "CMAC_P4100", "CPLU_P4100", "CWIZ_P4100", "CSIS_P4100", none, none},
  {"CConv_P5000", "CFMT_P5000", "CLGO_P5000", "CMAC_P5000", "CPLU_P5000", "CWIZ_P4100", "CSIS_P5000", "CTOT_P5000",
   none},
  {"CConv_P5200", "CFMT_P5200", "CLGO_P5200", "CMAC_P5200", "CPLU_P5200", "CWIZ_P4100", "CSIS_P5200", "CTOT_P5200",
   "CKEY_P5200"},
  {"CConv_P5300", "CFMT_P5200", "CLGO_P5200", "CMAC_P5300", "CPLU_P5300", "CWIZ_P4100", "CSIS_P5300", "CTOT_P5200",
   "CKEY_P5300"},
  {"CConv_P6000", "CFMT_P5200", "CLGO_P5200", "CMAC_P6000", "CPLU_P6000", "CWIZ_P6000", "CSIS_P6000", "CTOT_P5200",
   "CKEY_P6000"},
  {"CConv_P6100", "CFMT_P5200", "CLGO_P5200", "CMAC_P6100", "CPLU_P6000", "CWIZ_P6100", "CSIS_P6100", "CTOT_P5200",
   "CKEY_P6000"},
  {"CConv_P6200", "CFMT_P5200", "CLGO_P5200", "CMAC_P6100", "CPLU_P6000", "CWIZ_P6100", "CSIS_P6200", "CTOT_P5200",
   "CKEY_P6000"},
  {"CConv_P6400", "CFMT_P5200", "CLGO_P5200", "CMAC_P6100", "CPLU_P6000", "CWIZ_P6100", "CSIS_P6400", "CTOT_P5200",
   "CKEY_P6400"},
  {"CConv_P7000", "CFMT_P7000", "CLGO_P7000", "CMAC_P7000", "CPLU_P7000", "CWIZ_P7000", "CSIS_P7000", "CTOT_P5200",
   "CKEY_P7000"},
  {"CConv_P7000", "CFMT_P7100", "CLGO_P7100", "CMAC_P7100", "CPLU_P7100", "CWIZ_P7100", "CSIS_P7100", "CTOT_P5200",
   "CKEY_P7100"},
  {"CConv_P7200", "CFMT_P7100", "CLGO_P7200", "CMAC_P7200", "CPLU_P7200", "CWIZ_P7100", "CSIS_P7200", "CTOT_P7200",
   "CKEY_P7200"},
  {"CConv_P7300", "CFMT_P7100", "CLGO_P7200", "CMAC_P7300", "CPLU_P7300", "CWIZ_P7100", "CSIS_P7300", "CTOT_P7200",
   "CKEY_P7300"},
  {"CConv_P7400", "CFMT_P7100", "CLGO_P7200", "CMAC_P7300", "CPLU_P7300", "CWIZ_P7100", "CSIS_P7400", "CTOT_P7200",
   "CKEY_P7300"},
  {"CConv_P7500", "CFMT_P7100", "CLGO_P7200", "CMAC_P7300", "CPLU_P7300", "CWIZ_P7100", "CSIS_P7500", "CTOT_P7200",
   "CKEY_P7300"},
  {"CConv_P7501", "CFMT_P7100", "CLGO_P7200", "CMAC_P7300", "CPLU_P7501", "CWIZ_P7100", "CSIS_P7501", "CTOT_P7200",
   "CKEY_P7300"},
  {"CConv_P7600", "CFMT_P7100", "CLGO_P7200", "CMAC_P7300", "CPLU_P7600", "CWIZ_P7100", "CSIS_P7501", "CTOT_P7200",
   "CKEY_P7300"},
  {"CConv_P7700", "CFMT_P7100", "CLGO_P7200", "CMAC_P7300", "CPLU_P7700", "CWIZ_P7100", "CSIS_P7700", "CTOT_P7200",
   "CKEY_P7300"},
};

// All names null. It has static storage, so GetGenerationRow can return a reference to it.
constexpr GenerationRow kNoGeneration{};

// Both ends count, 0 and 32. This test has to come before any access to kGenerations or
// kPositionOfIndex with an index from a caller.
bool IsIndex(int versionIndex) { return versionIndex >= kFirstGenerationIndex && versionIndex <= kLastGenerationIndex; }

// A null name means the generation has no such family, so it is settled here and never reaches the
// lookup by name.
const CRuntimeClass* ClassOf(const char* name) { return name != nullptr ? CRuntimeClass::FromName(name) : nullptr; }

// The constructor of each chain position, in chain order.
using ConvFactory = std::unique_ptr<CConv_00001> (*)(const ConvFamilyClasses&);
// Gives every converter constructor one common signature, so that plain function pointers to them
// fit in a table.
template <class Conv>
std::unique_ptr<CConv_00001> Make(const ConvFamilyClasses& classes)
{
  // The pointer is converted to the base type on return, so Conv has to be CConv_00001 or derive
  // from it, and the converter is later deleted through the base.
  return std::make_unique<Conv>(classes);
}
// Indexed by ConvChainPosition. Two entries swapped would compile and build the wrong generation,
// as all have the same type.
constexpr ConvFactory kFactories[kConvChainLength] = {
  Make<CConv_00001>, Make<CConv_00002>, Make<CConv_00003>, Make<CConv_00004>, Make<CConv_00005>,
  Make<CConv_00006>, Make<CConv_00300>, Make<CConv_00310>, Make<CConv_00320>, Make<CConv_00330>,
  Make<CConv_00340>, Make<CConv_00350>, Make<CConv_00400>, Make<CConv_P4000>, Make<CConv_P4100>,
  Make<CConv_P5000>, Make<CConv_P5200>, Make<CConv_P5300>, Make<CConv_P6000>, Make<CConv_P6100>,
  Make<CConv_P6200>, Make<CConv_P6400>, Make<CConv_P7000>, Make<CConv_P7200>, Make<CConv_P7300>,
  Make<CConv_P7400>, Make<CConv_P7500>, Make<CConv_P7501>, Make<CConv_P7600>, Make<CConv_P7700>,
};

} // namespace

const GenerationRow& GetGenerationRow(int versionIndex)
{
  // Both results live as long as the program, so the caller may keep the reference; the names in
  // the row still need a null test.
  return IsIndex(versionIndex) ? kGenerations[versionIndex] : kNoGeneration;
}

// Several indexes may share a position: 0, 1 and 2 give 0, and 24 and 25 both give 22, so a
// position cannot be turned back into one index.
int GetChainPositionOfIndex(int versionIndex) { return IsIndex(versionIndex) ? kPositionOfIndex[versionIndex] : -1; }

const char* GetChainClassName(int chainPosition)
{
  // The positions run from 0 to 29; kConvChainLength is 30 and already outside.
  return chainPosition >= 0 && chainPosition < kConvChainLength ? kChainClasses[chainPosition] : nullptr;
}

const char* GetChainGenerationCode(int chainPosition)
{
  return chainPosition >= 0 && chainPosition < kConvChainLength ? kChainCodes[chainPosition] : nullptr;
}

ConvFamilyClasses LookUpFamilyClasses(const GenerationRow& row)
{
  // Filled by place, so the order has to follow the members of ConvFamilyClasses; the fields share
  // one type and a swap would go unnoticed. The set-up stays empty for CreateConverter to fill.
  return ConvFamilyClasses{ClassOf(row.formats), ClassOf(row.logos),  ClassOf(row.machine),
                           ClassOf(row.plu),     ClassOf(row.wizard), ClassOf(row.system),
                           ClassOf(row.totals),  ClassOf(row.keyboards), std::nullopt};
}

std::unique_ptr<CConv_00001> CreateConverterAt(int chainPosition, const ConvFamilyClasses& classes)
{
  // The table holds bare function pointers, so a position outside it must be stopped before the
  // call.
  if (chainPosition < 0 || chainPosition >= kConvChainLength)
    return nullptr;
  // The caller owns the new converter. The classes are passed on as given, null ones included.
  return kFactories[chainPosition](classes);
}

namespace {

// The class of each family slot, in slot order.
constexpr const CRuntimeClass* ConvFamilyClasses::*kSlotClasses[] = {
  &ConvFamilyClasses::formats, &ConvFamilyClasses::logos,  &ConvFamilyClasses::machine, &ConvFamilyClasses::plu,
  &ConvFamilyClasses::wizard,  &ConvFamilyClasses::system, &ConvFamilyClasses::totals,  &ConvFamilyClasses::keyboards,
};
// Checks the number of slots only. The order matters as well, because bit n of the families mask
// decides about entry n.
static_assert(std::size(kSlotClasses) == static_cast<std::size_t>(FamilySlot::Count));

} // namespace

std::unique_ptr<CConv_00001> CreateConverter(int versionIndex, std::optional<EditSetup> setup, unsigned families)
{
  // Tested first, so a bad index neither reads the tables nor sets off the lookup of the classes.
  if (!IsIndex(versionIndex))
    return nullptr;
  // The classes are registered before any converter is made: each
  // generation's are looked up by name once, not for every pass's converter.
  static const auto kClasses = [] {
    // Runs at the first call with a valid index, and C++ lets only one thread do it. A family
    // class registered after that stays null here for the rest of the run.
    std::array<ConvFamilyClasses, kLastGenerationIndex + 1> all{};
    for (int index = kFirstGenerationIndex; index <= kLastGenerationIndex; ++index)
      all[static_cast<std::size_t>(index)] = LookUpFamilyClasses(kGenerations[index]);
    return all;
  }();
  // A copy, because the slots blanked and the set-up stored below belong to this call; the shared
  // table has to stay whole for the next one.
  ConvFamilyClasses classes = kClasses[static_cast<std::size_t>(versionIndex)];
  // Bit n keeps slot n. With families 5 (binary 101), slots 0 and 2 stay, formats and machine, and
  // the other six become null.
  for (std::size_t slot = 0; slot < std::size(kSlotClasses); ++slot)
    if ((families >> slot & 1u) == 0)
      classes.*kSlotClasses[slot] = nullptr;
  classes.setup = setup;
  // The position picks the converter class, while the families come from the index itself: index
  // 25 builds CConv_P7000 but with CFMT_P7100 and the other classes of its own row.
  return CreateConverterAt(kPositionOfIndex[versionIndex], classes);
}
