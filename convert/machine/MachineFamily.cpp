// The machine-data family's block-file generations, 00002 to 00400: the
// object's data, the save of a machine-data file and the blocks' dispatch.
// The block readers and writers are in MachineFamilyBlocks.cpp.
#include "convert/machine/MachineFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/RecordLayout.h"
#include "core/datafile/DCUFile.h"
#include "platform/file/File.h"
#include "platform/vertz418/VersionTables.h"

#include <exception>
#include <string>
#include <utility>

// Keeps one machine-data object's tables (parameter values, dedicated keys, operator keys, custom
// menus) and directs their way to and from block files. A block to be read comes in through
// LoadQSeriesBlock, goes to a Convert or Load entry, and both entries of a pair end in one shared
// reader told apart by a flag. A save settles the output and the downgrade, checks that the
// generation written uses block files, and then sends the four tables in file order. A pass
// between generations can skip the file: forms describe how the tables would travel, and
// TakeDataAsTheyStand swaps them over.
TZ_IMPLEMENT_DYNCREATE(CMAC_00002, CHostbase)

CMAC_00002::CMAC_00002()
{
  // Base constructors run first, so every later generation starts with this size; those with more
  // entries call SizeCustomMenus again in their own constructor.
  SizeCustomMenus(gen::k00002);
}

CMAC_00002::~CMAC_00002() = default;

int CMAC_00002::Generation() const
{
  return gen::k00002;
}

void CMAC_00002::SizeCustomMenus(int generation)
{
  // assign replaces the whole table, so a derived constructor's call drops the entries sized by
  // its base instead of adding to them.
  m_customMenus.assign(machine::CustomMenuCount(generation), machine::kCustomMenuOn);
}

void CMAC_00002::SetMachineValues(std::vector<UINT> values, machine::BlockPlaces places)
{
  // Values and places belong together: the places tell which position each value stands for, so
  // one must not be changed without the other.
  m_machineValues = std::move(values);
  m_valuePlaces = places;
}

int CMAC_00002::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The downgrade is set before the write generation is asked for, because the choice between
  // block file and base class save rests on that answer.
  SetDowngrade(downgrade);
  if (!machine::IsBlockFileGeneration(GetWriteGeneration()))
    return CHostbase::OpenFileToSaveTo(path, progress, downgrade);
  return StoreFMTData(path, progress, downgrade);
}

int CMAC_00002::StoreMacData(CFile& file, CGradProgressCtrl* progress, int downgrade)
{
  SetOutputFile(file, progress, downgrade);
  // Unlike OpenFileToSaveTo there is no fallback to the base class here: the caller lent an open
  // file, and a generation without block files simply reports 0.
  if (!machine::IsBlockFileGeneration(GetWriteGeneration()))
    return 0;
  const char* versionName = GetAVersionLong(GetWriteGeneration());
  SetVerName(versionName != nullptr ? versionName : "");
  try {
    // Only kDiskDone counts as written. The writers report data that does not fit by throwing,
    // which ends in the same 0 for the caller.
    return SaveDCUFileToDisk() == kDiskDone ? 1 : 0;
  } catch (const std::exception&) {
    // Data the fields cannot carry: the file holds a broken write.
    return 0;
  }
}

bool CMAC_00002::LoadQSeriesBlock(const QSeriesBlock& block)
{
  const bool convert = block.convert != 0;
  switch (block.kind) {
  case QSeriesBlockKind::MachineParameters:
    return convert ? ConvertQSeriesMachineParameters(block.data, block.length)
                   : LoadQSeriesMachineParameters(block.data, block.length);
  case QSeriesBlockKind::CustomMenus:
    return convert ? ConvertQSeriesCustomMenus(block.data, block.length)
                   : LoadQSeriesCustomMenus(block.data, block.length);
  case QSeriesBlockKind::DedicatedKeys:
    return convert ? ConvertQSeriesDedicatedKeys(block.data, block.length)
                   : LoadQSeriesDedicatedKeys(block.data, block.length);
  case QSeriesBlockKind::OperKbdTBL:
    return convert ? ConvertQSeriesOperKbdTBL(block.data, block.length)
                   : LoadQSeriesOperKbdTBL(block.data, block.length);
  default:
    // Another family's block is no failure, so it is passed over with true; false is left for a
    // block that a reader refused.
    return true;
  }
}

// Convert and Load are separate virtual entries, so a derived class can replace one direction
// alone. Here both share a reader, and the flag selects the generation whose layout is read and
// whether conversion rules apply.
bool CMAC_00002::ConvertQSeriesCustomMenus(const BYTE* data, std::size_t length)
{
  return ReadCustomMenus(data, length, true);
}

bool CMAC_00002::LoadQSeriesCustomMenus(const BYTE* data, std::size_t length)
{
  return ReadCustomMenus(data, length, false);
}

bool CMAC_00002::ConvertQSeriesMachineParameters(const BYTE* data, std::size_t length)
{
  return ReadMachineValues(data, length, true);
}

bool CMAC_00002::LoadQSeriesMachineParameters(const BYTE* data, std::size_t length)
{
  return ReadMachineValues(data, length, false);
}

bool CMAC_00002::ConvertQSeriesOperKbdTBL(const BYTE* data, std::size_t length)
{
  return ReadOperatorKey(data, length, true);
}

bool CMAC_00002::LoadQSeriesOperKbdTBL(const BYTE* data, std::size_t length)
{
  return ReadOperatorKey(data, length, false);
}

bool CMAC_00002::ConvertQSeriesDedicatedKeys(const BYTE* data, std::size_t length)
{
  return ReadDedicatedKey(data, length, true);
}

bool CMAC_00002::LoadQSeriesDedicatedKeys(const BYTE* data, std::size_t length)
{
  return ReadDedicatedKey(data, length, false);
}

bool CMAC_00002::PassNeeds(FamilySlot other) const
{
  return other == FamilySlot::Keyboards;
}

bool CMAC_00002::CanStepInMemory(BYTE letter, int written) const
{
  // Passes of every form: those the form cannot hand on are worked out (ProjectBlocksOf).
  return IsBlockPass(letter, machine::kFileTypeLetter, written);
}

bool CMAC_00002::StepInMemory(CHostbase& before, bool convert)
{
  // The projection goes in as a callback, so it costs nothing unless StepBlockPass calls it. It
  // captures before and convert by reference and is valid only during this call.
  return StepBlockPass(before, convert, [&] { return ProjectBlocksOf(before, convert); });
}

std::string CMAC_00002::PassFormOf(int written, bool saving) const
{
  if (!machine::IsBlockFileGeneration(written))
    return {};
  const int held = GetDataGeneration();
  // The places the held generation keeps its menu entries at give their
  // count and each entry's index.
  std::string form = "MachineBlocks " + reclayout::LayoutFormOf(machine::DedicatedKeyBlockLayout(), written) + ' ' +
                     reclayout::LayoutFormOf(machine::OperatorKeyBlockLayout(), written) + " menus " +
                     std::to_string(machine::CustomMenusRead(held));
  // A save needs no look at the key steps: they run in the readers, and the writers send the keys
  // as held.
  if (saving)
    return form + " writes " + std::to_string(machine::MachineValuesInFile(written)) + ' ' +
           std::to_string(machine::CustomMenusInFile(written));
  // A read converts exactly when the file's generation is not the object's own.
  const bool convert = held != written;
  if (!KeysReadAsWritten(written, convert))
    return {};
  // The same choice of places as in ReadMachineValues and ReadCustomMenus. If one changes, the
  // other must follow, or the form would describe a different read.
  const machine::BlockPlaces values = convert ? machine::MachineValuesInFile(written) : machine::MachineValuesRead(written);
  const machine::BlockPlaces menus = convert ? machine::CustomMenusInFile(written) : machine::CustomMenusRead(written);
  // The closing 1 or 0 keeps a converting read apart from a plain one with equal places, since
  // only the first resets missing menu entries to on.
  return form + " reads " + std::to_string(values) + ' ' + std::to_string(menus) + ' ' + std::to_string(convert ? 1 : 0);
}

bool CMAC_00002::KeysReadAsWritten(int written, bool convert) const
{
  // The steps are tested with the context the readers use. The barcode reference matters only when
  // converting, just as ReadMachineValues saves it only then.
  const gensteps::StepContext context = ReadStepContext(convert);
  // The barcode reference a read keeps aside goes beyond the tables.
  return !(convert && machine::ReadKeepsBarcodeReference(written, GetDataGeneration())) &&
         !gensteps::AnyStepRuns(machine::DedicatedKeySteps(), context) &&
         !gensteps::AnyStepRuns(machine::OperatorKeySteps(), context);
}

std::string CMAC_00002::KeysFormOf(int written, bool convert) const
{
  if (!KeysReadAsWritten(written, convert))
    return {};
  return "MachineKeys " + reclayout::LayoutFormOf(machine::DedicatedKeyBlockLayout(), written) + ' ' +
         reclayout::LayoutFormOf(machine::OperatorKeyBlockLayout(), written);
}

bool CMAC_00002::TakeDataAsTheyStand(CHostbase& before)
{
  auto* held = dynamic_cast<CMAC_00002*>(&before);
  if (held == nullptr)
    return false;
  // Swapping hands the tables over without copying entries. The object before gets this one's
  // former tables, so its data is spent afterwards.
  m_machineValues.swap(held->m_machineValues);
  m_valuePlaces = held->m_valuePlaces;
  m_dedicatedKeys.swap(held->m_dedicatedKeys);
  m_operatorKeys.swap(held->m_operatorKeys);
  m_customMenus.swap(held->m_customMenus);
  return true;
}

void CMAC_00002::SendDataBlock()
{
  DownLoadMachine();
}

void CMAC_00002::DownLoadMachine()
{
  // Each writer checks its own table before opening a block, but an exception in a later one comes
  // after the earlier blocks were sent.
  DownloadDedicated();
  DownloadOpKeys();
  DownloadPrinterParams();
  DownloadCustomMenus();
}

TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00003, CMAC_00002, gen::k00003)
CMAC_00003::CMAC_00003() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00004, CMAC_00003, gen::k00004)
CMAC_00004::CMAC_00004() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00005, CMAC_00004, gen::k00005)
CMAC_00005::CMAC_00005() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00006, CMAC_00005, gen::k00006)
CMAC_00006::CMAC_00006()
{
  // Replaces the table sized by the CMAC_00002 constructor; the classes up to CMAC_00340 inherit
  // this size.
  SizeCustomMenus(gen::k00006);
}
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00300, CMAC_00006, gen::k00300)
CMAC_00300::CMAC_00300() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00310, CMAC_00300, gen::k00310)
CMAC_00310::CMAC_00310() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00320, CMAC_00310, gen::k00320)
CMAC_00320::CMAC_00320() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00330, CMAC_00320, gen::k00330)
CMAC_00330::CMAC_00330() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00340, CMAC_00330, gen::k00340)
CMAC_00340::CMAC_00340() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00350, CMAC_00340, gen::k00350)
CMAC_00350::CMAC_00350()
{
  // A CMAC_00400 object is sized three times on its way up, for 00002, 00006 and 00350, and the
  // last one stands.
  SizeCustomMenus(gen::k00350);
}
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_00400, CMAC_00350, gen::k00400)
CMAC_00400::CMAC_00400() = default;
