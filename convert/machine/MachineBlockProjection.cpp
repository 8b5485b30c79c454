// A pass between two block generations of machine data without its file:
// the save's blocks in their order (the writers' parts: the dedicated keys,
// the operator keyboard, the machine parameters, the custom menus) go to the
// read's own steps. The keys go through the layouts' block projection; the
// parameter and menu blocks are the characters their writers make, read by
// their own readers. Whatever only the bytes can tell (a table the writers
// refuse, a character the framing refuses, a block too long, a read that
// fails) sends the pass back to its file with the family as it was.
#include "convert/machine/MachineFamily.h"

#include "convert/framework/Conv.h"
#include "convert/layout/BlockProjection.h"
#include "core/datafile/DCUFraming.h"

#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

// The parts of the tables a pass may take as they stand (PartFormTaken).
constexpr std::size_t kKeysPart = 0;

bool IsNumericBlock(BYTE letter)
{
  return (letter & dcu::kNumericBlockBit) != 0;
}

// Whether the framing writes text as it stands in a block of letter.
bool FramesAsItStands(BYTE letter, const std::string& text)
{
  if (!dcu::FitsOneBlock(text.size()))
    return false;
  for (const char c : text) {
    const auto b = static_cast<BYTE>(c);
    if (IsNumericBlock(letter) ? !((b >= '0' && b <= '9') || b == '-') : (b < 0x20 || b >= dcu::kFirstEscapedByte))
      return false;
  }
  return true;
}

const BYTE* Bytes(const std::string& text)
{
  return reinterpret_cast<const BYTE*>(text.data());
}

} // namespace

bool CMAC_00002::ProjectBlocksOf(CHostbase& before, bool convert)
{
  auto* source = dynamic_cast<CMAC_00002*>(&before);
  if (source == nullptr)
    return false;
  const std::pair<BYTE, QSeriesBlockKind> blocks[] = {{machine::kDedicatedKeyBlock, QSeriesBlockKind::DedicatedKeys},
                                                      {machine::kOperatorKeyBlock, QSeriesBlockKind::OperKbdTBL},
                                                      {machine::kMachineParametersBlock, QSeriesBlockKind::MachineParameters},
                                                      {machine::kCustomMenusBlock, QSeriesBlockKind::CustomMenus}};
  for (const auto& [letter, kind] : blocks)
    if (!IsBlockPassOfOneKind(before, convert, machine::kFileTypeLetter, FamilySlot::Machine, letter, kind))
      return false;

  // What the writers would write, or nothing when they would refuse it.
  const int written = source->GetWriteGeneration();
  const reclayout::BlockProjection& dedicatedForm = reclayout::BlockProjection::Shared(
    machine::DedicatedKeyBlockLayout(), written, IsNumericBlock(machine::kDedicatedKeyBlock));
  const reclayout::BlockProjection& operatorForm = reclayout::BlockProjection::Shared(
    machine::OperatorKeyBlockLayout(), written, IsNumericBlock(machine::kOperatorKeyBlock));
  if (!dedicatedForm.Usable() || !operatorForm.Usable() ||
      !dcu::FitsOneBlock(dedicatedForm.MostWeight()) || !dcu::FitsOneBlock(operatorForm.MostWeight()))
    return false;
  std::vector<machine::DEDICATED_KEY_BLOCK> dedicatedBlocks;
  std::vector<machine::OPERATOR_KEY_BLOCK> operatorBlocks;
  std::string parameters;
  std::string menus;
  try {
    dedicatedBlocks = source->DedicatedBlocksWritten();
    operatorBlocks = source->OperatorBlocksWritten();
    // No values, no parameter block.
    if (!source->m_machineValues.empty())
      parameters = ValuesText(source->PrinterParamsWritten());
    menus = ValuesText(source->CustomMenusWritten());
  } catch (const std::exception&) {
    return false;
  }
  if (!FramesAsItStands(machine::kMachineParametersBlock, parameters) ||
      !FramesAsItStands(machine::kCustomMenusBlock, menus))
    return false;

  // Key tables that came through a pass of the keys' form read back as
  // they are; they still go through the writers for their refusals. A
  // database generation's tables are always worked out.
  const bool blockFamilies =
    machine::IsBlockFileGeneration(GetDataGeneration()) && machine::IsBlockFileGeneration(source->GetDataGeneration());
  const std::string keysForm = blockFamilies ? KeysFormOf(written, convert) : std::string();
  const bool keysAsTheyStand = !keysForm.empty() && keysForm == source->PartFormTaken(kKeysPart) &&
                               m_dedicatedKeys.empty() && m_operatorKeys.empty();

  // The reads in the file's order; a read that fails leaves the family as it was.
  std::vector<UINT> values = m_machineValues;
  const machine::BlockPlaces places = m_valuePlaces;
  std::vector<kb> dedicated = m_dedicatedKeys;
  std::vector<OPER_KEYBRD> operatorKeys = m_operatorKeys;
  std::vector<BYTE> customMenus = m_customMenus;
  const auto readKeys = [&]() {
    if (keysAsTheyStand) {
      m_dedicatedKeys = source->m_dedicatedKeys;
      m_operatorKeys = source->m_operatorKeys;
      return true;
    }
    for (const machine::DEDICATED_KEY_BLOCK& block : dedicatedBlocks) {
      machine::DEDICATED_KEY_BLOCK back{};
      if (!dedicatedForm.Project(block, back) || !TakeDedicatedKey(back, convert))
        return false;
    }
    for (const machine::OPERATOR_KEY_BLOCK& block : operatorBlocks) {
      machine::OPERATOR_KEY_BLOCK back{};
      if (!operatorForm.Project(block, back) || !TakeOperatorKey(back, convert))
        return false;
    }
    return true;
  };
  const auto read = [&]() {
    if (!readKeys())
      return false;
    if (!parameters.empty() && !ReadMachineValues(Bytes(parameters), parameters.size(), convert))
      return false;
    return ReadCustomMenus(Bytes(menus), menus.size(), convert);
  };
  if (!read()) {
    m_machineValues = std::move(values);
    m_valuePlaces = places;
    m_dedicatedKeys = std::move(dedicated);
    m_operatorKeys = std::move(operatorKeys);
    m_customMenus = std::move(customMenus);
    return false;
  }
  TookPartThrough(kKeysPart, keysForm);
  return true;
}
