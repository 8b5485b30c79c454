// The machine-data blocks of every block generation, read and written from
// the tables of MachineBlockLayouts.h: a reader takes the layout of the
// generation it reads (the whole file of the generation before, or what the
// family's own generation reads), a writer writes the file of the generation
// written, giving what the data does not hold its initial value.
#include "convert/machine/MachineFamily.h"

#include "convert/framework/GenerationSteps.h"
#include "convert/layout/BlockCodec.h"
#include "convert/system/FixedFields.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/datafile/DCUFields.h"
#include "platform/exceptions/InvalidArgException.h"

#include <string>
#include <vector>

namespace {

using machine::BlockPlaces;

// Turns the characters of 'G', 'H', 'N' and 'Y' blocks into the object's tables and back. Values
// and menus are described by bit masks, where bit p says that place p is present, so differing
// generations are matched by place and not by index; key blocks go through the layout tables
// instead. The readers check the block first and change a table only at the end, so a refused
// block leaves it as it was. The writers collect and check everything they will send before
// opening a block, so an exception leaves none half filled.
constexpr bool Holds(BlockPlaces places, std::size_t place)
{
  return (places & (BlockPlaces{1} << place)) != 0;
}

// A 'G' or 'H' field's characters: a byte as 3 digits, value 0 of 'G' as 11.
std::size_t ValueText(UINT value, BYTE width, char* out)
{
  // Only fields of kValueWidth are cut to a byte, so 300 would go out as 44; the wide first field
  // keeps its whole value.
  return dcu::FormatBinaryToAscii(width == machine::kValueWidth ? static_cast<BYTE>(value) : value, width, out);
}

void SendValue(CDCUFile& out, UINT value, BYTE width)
{
  char text[dcu::kFieldTextSize];
  // Sent by the length ValueText returns, so nothing after the characters reaches the file.
  out.SendMemBlock(reinterpret_cast<const BYTE*>(text), static_cast<BYTE>(ValueText(value, width, text)));
}

} // namespace

// ---- 'G': machine parameter values -------------------------------------------------

bool CMAC_00002::ReadMachineValues(const BYTE* data, std::size_t length, bool convert)
{
  const int from = GetReadGeneration(convert);
  if (data == nullptr || !machine::IsBlockFileGeneration(from))
    return false;
  const BlockPlaces places = convert ? machine::MachineValuesInFile(from) : machine::MachineValuesRead(from);
  const std::size_t count = machine::PlaceCount(places);
  // The test for zero must come first, because count - 1 would wrap around. With a first field of
  // 11 characters and 3 for each other, four values need 11 + 3 * 3 = 20; a longer block is
  // accepted and its rest ignored.
  if (count == 0 || length < machine::kFirstValueWidth + (count - 1) * machine::kValueWidth)
    return false;
  std::vector<UINT> values;
  values.reserve(count);
  values.push_back(static_cast<UINT>(ReadAsciiToBinary(data, machine::kFirstValueWidth)));
  // The loop ends on the number of values, not on the data's end; the length check above is what
  // keeps the pointer inside the block.
  for (const BYTE* at = data + machine::kFirstValueWidth; values.size() < count; at += machine::kValueWidth)
    values.push_back(static_cast<BYTE>(ReadAsciiToBinary(at, machine::kValueWidth)));
  // The vector is moved from here, so the code below has to look at m_machineValues.
  SetMachineValues(std::move(values), places);

  // The barcode is looked up by position, as its index shifts with the places a generation holds.
  // Where the position is not held, nothing is saved.
  UINT barcode = 0;
  if (convert && machine::ReadKeepsBarcodeReference(from, GetDataGeneration()) &&
      machine::HeldValue(m_machineValues, m_valuePlaces, machine::kLabelBarcodePosition, barcode))
    SaveMachineBarcodeRefToRegistry(static_cast<BYTE>(barcode));
  return true;
}

std::vector<CMAC_00002::WrittenValue> CMAC_00002::PrinterParamsWritten() const
{
  // Two masks meet here: the places the file wants and the places the object holds. If the file
  // wants 0, 1 and 2 and the object holds 0 and 2, then 0 and 2 come from the data and 1 gets its
  // initial value in its own width. A held place the file does not want is left out.
  const BlockPlaces written = machine::MachineValuesInFile(GetWriteGeneration());
  const auto positions = machine::MachineValuePositions();
  std::vector<WrittenValue> fields;
  for (std::size_t p = 0; p < positions.size(); ++p) {
    if (!Holds(written, p))
      continue;
    if (!Holds(m_valuePlaces, p)) {
      fields.push_back({positions[p].initial, positions[p].initialWidth});
      continue;
    }
    UINT value = 0;
    // The mask promises this place but the values end before it. Leaving the field out would shift
    // all later ones, so the save is refused.
    if (!machine::HeldValue(m_machineValues, m_valuePlaces, p, value))
      AfxThrowInvalidArgException();
    fields.push_back({value, p == 0 ? machine::kFirstValueWidth : machine::kValueWidth});
  }
  // Values past the layout's (a database row's last bytes) go as they are.
  for (std::size_t i = machine::PlaceCount(m_valuePlaces); i < m_machineValues.size(); ++i)
    fields.push_back({m_machineValues[i], machine::kValueWidth});
  return fields;
}

void CMAC_00002::DownloadPrinterParams()
{
  // Without this return an object that never got values would write a block made up of initial
  // values.
  if (m_machineValues.empty())
    return;
  // Built before OpenBlock, since this call may throw.
  const std::vector<WrittenValue> fields = PrinterParamsWritten();
  OpenBlock(machine::kMachineParametersBlock);
  for (const WrittenValue& field : fields)
    SendValue(*this, field.value, field.width);
}

std::string CMAC_00002::ValuesText(const std::vector<WrittenValue>& fields)
{
  std::string text;
  char field[dcu::kFieldTextSize];
  // Uses the same ValueText as SendValue, so the text matches what the block would carry. The call
  // fills the buffer while append's arguments are evaluated, before append copies from it.
  for (const WrittenValue& written : fields)
    text.append(field, ValueText(written.value, written.width, field));
  return text;
}

// ---- 'H': custom menus -------------------------------------------------------------

bool CMAC_00002::ReadCustomMenus(const BYTE* data, std::size_t length, bool convert)
{
  const int from = GetReadGeneration(convert);
  if (data == nullptr || !machine::IsBlockFileGeneration(from))
    return false;
  const BlockPlaces read = convert ? machine::CustomMenusInFile(from) : machine::CustomMenusRead(from);
  if (length < machine::PlaceCount(read) * machine::kValueWidth)
    return false;
  const int held = GetDataGeneration();
  // Work goes on in a copy that starts from the present menus, so a plain read leaves entries the
  // block does not give at their old value. The table is only ever lengthened, with new entries
  // on.
  std::vector<BYTE> menus = m_customMenus;
  if (menus.size() < machine::CustomMenuCount(held))
    menus.resize(machine::CustomMenuCount(held), machine::kCustomMenuOn);
  const BYTE* at = data;
  // The pointer moves on for every entry in the block, even one the held generation has no index
  // for; otherwise the following entries would take their neighbour's digits. With entries 0, 1
  // and 2 in the block and no index for 1, entry 2 is still read from its own third field.
  for (std::size_t entry = 0; entry < machine::kCustomMenuEntries; ++entry) {
    const int index = machine::CustomMenuIndex(entry, held);
    if (Holds(read, entry)) {
      const auto value = static_cast<BYTE>(ReadAsciiToBinary(at, machine::kValueWidth));
      at += machine::kValueWidth;
      if (index >= 0)
        menus[static_cast<std::size_t>(index)] = value;
    } else if (convert && index >= 0) {
      // An entry the family's generation adds starts on.
      menus[static_cast<std::size_t>(index)] = machine::kCustomMenuOn;
    }
  }
  m_customMenus = std::move(menus);
  return true;
}

std::vector<CMAC_00002::WrittenValue> CMAC_00002::CustomMenusWritten() const
{
  const BlockPlaces written = machine::CustomMenusInFile(GetWriteGeneration());
  const int held = GetDataGeneration();
  std::vector<WrittenValue> fields;
  for (std::size_t entry = 0; entry < machine::kCustomMenuEntries; ++entry) {
    if (!Holds(written, entry))
      continue;
    // The file's order goes by entry, the table's by the held generation's index. An entry that
    // generation lacks is written as on, while one it should have but the table is too short for
    // ends the save.
    const int index = machine::CustomMenuIndex(entry, held);
    BYTE value = machine::kCustomMenuOn;
    if (index >= 0) {
      if (static_cast<std::size_t>(index) >= m_customMenus.size())
        AfxThrowInvalidArgException();
      value = m_customMenus[static_cast<std::size_t>(index)];
    }
    fields.push_back({value, machine::kValueWidth});
  }
  return fields;
}

void CMAC_00002::DownloadCustomMenus()
{
  const std::vector<WrittenValue> fields = CustomMenusWritten();
  OpenBlock(machine::kCustomMenusBlock);
  for (const WrittenValue& field : fields)
    SendValue(*this, field.value, field.width);
}

// ---- 'N': dedicated keys -----------------------------------------------------------

bool CMAC_00002::ReadDedicatedKey(const BYTE* data, std::size_t length, bool convert)
{
  const int from = GetReadGeneration(convert);
  if (!machine::IsBlockFileGeneration(from))
    return false;
  // Starts zeroed, so no member is left undefined whatever the layout of that generation fills.
  machine::DEDICATED_KEY_BLOCK block{};
  if (!reclayout::ReadBlock(machine::DedicatedKeyBlockLayout(), data, length, block, from))
    return false;
  return TakeDedicatedKey(block, convert);
}

bool CMAC_00002::TakeDedicatedKey(machine::DEDICATED_KEY_BLOCK block, bool convert)
{
  // The steps get the whole block, number included, so the number is checked only after they ran.
  // They work on this function's own copy.
  gensteps::ApplySteps(machine::DedicatedKeySteps(), ReadStepContext(convert), block);
  // A negative number would become a huge index in the cast below.
  if (block.m_nKeyNumber < 0)
    return false;
  // Files hold the keys in increasing order: each lands at its number.
  sysdata::InsertAt(m_dedicatedKeys, static_cast<std::size_t>(block.m_nKeyNumber), block.m_key);
  return true;
}

std::vector<machine::DEDICATED_KEY_BLOCK> CMAC_00002::DedicatedBlocksWritten() const
{
  // A number the field cannot carry would be cut: another key or value.
  if (m_dedicatedKeys.size() > machine::kMostKeyNumber + 1)
    AfxThrowInvalidArgException();
  // All keys are checked before the first block is built, so DownloadDedicated opens no block for
  // a table that cannot be written whole.
  for (const kb& key : m_dedicatedKeys)
    if (key.m_nValue > machine::kMostKeyValue)
      AfxThrowInvalidArgException();
  std::vector<machine::DEDICATED_KEY_BLOCK> blocks;
  blocks.reserve(m_dedicatedKeys.size());
  // A key's index is its number, so unused numbers in between are written as well and the
  // numbering survives a later read.
  for (std::size_t number = 0; number < m_dedicatedKeys.size(); ++number)
    blocks.push_back({static_cast<LONG>(number), m_dedicatedKeys[number]});
  return blocks;
}

void CMAC_00002::DownloadDedicated()
{
  const int to = GetWriteGeneration();
  // One block per key. The returned vector lives until the loop ends, so the references into it
  // stay valid.
  for (const machine::DEDICATED_KEY_BLOCK& block : DedicatedBlocksWritten()) {
    OpenBlock(machine::kDedicatedKeyBlock);
    reclayout::WriteBlock(*this, machine::DedicatedKeyBlockLayout(), block, to);
  }
}

// ---- 'Y': operator keyboard --------------------------------------------------------

bool CMAC_00002::ReadOperatorKey(const BYTE* data, std::size_t length, bool convert)
{
  const int from = GetReadGeneration(convert);
  if (!machine::IsBlockFileGeneration(from))
    return false;
  machine::OPERATOR_KEY_BLOCK block{};
  if (!reclayout::ReadBlock(machine::OperatorKeyBlockLayout(), data, length, block, from))
    return false;
  return TakeOperatorKey(block, convert);
}

bool CMAC_00002::TakeOperatorKey(machine::OPERATOR_KEY_BLOCK block, bool convert)
{
  gensteps::ApplySteps(machine::OperatorKeySteps(), ReadStepContext(convert), block);
  // The sign is tested before the cast, which would hide it. The upper limit is the one
  // OperatorBlocksWritten checks, counted there as a size and here as a position.
  if (block.m_nPosition < 0 || static_cast<std::size_t>(block.m_nPosition) > machine::kMostKeyPosition)
    return false;
  sysdata::InsertAt(m_operatorKeys, static_cast<std::size_t>(block.m_nPosition), block.m_key);
  return true;
}

std::vector<machine::OPERATOR_KEY_BLOCK> CMAC_00002::OperatorBlocksWritten() const
{
  // Positions count from 0, so a table of kMostKeyPosition + 1 entries is the longest whose last
  // position still fits. A table of four entries gives blocks for 1, 2 and 3, and one with a
  // single entry gives none.
  if (m_operatorKeys.size() > machine::kMostKeyPosition + 1)
    AfxThrowInvalidArgException();
  std::vector<machine::OPERATOR_KEY_BLOCK> blocks;
  // Position 0 is never written.
  for (std::size_t position = 1; position < m_operatorKeys.size(); ++position)
    blocks.push_back({static_cast<LONG>(position), m_operatorKeys[position]});
  return blocks;
}

void CMAC_00002::DownloadOpKeys()
{
  const int to = GetWriteGeneration();
  for (const machine::OPERATOR_KEY_BLOCK& block : OperatorBlocksWritten()) {
    OpenBlock(machine::kOperatorKeyBlock);
    reclayout::WriteBlock(*this, machine::OperatorKeyBlockLayout(), block, to);
  }
}
