// The machine-data family's database generations: the classes, the save of
// a database file (the rows of MachineRows.h, then the keyboards) and its
// load into what the object holds.
#include "convert/machine/MachineDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/machine/MachineFixedKeyboards.h"
#include "core/app/AppCore.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/exceptions/InvalidArgException.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

namespace {

// The writer's byte of the database's version record.
constexpr BYTE kVersionRecordValue = 45;

} // namespace

TZ_IMPLEMENT_DYNCREATE(CMAC_P4000, CMAC_00400)

const char* const CMAC_P4000::MachineFileStr = "Machine Data";
const char* const CMAC_P4000::KeyboardFileStr = "Keyboard Data";

CMAC_P4000::CMAC_P4000()
{
  SetSendID(machine::kHostLinkId);
  SetRecvID(machine::kHostLinkId);
}

int CMAC_P4000::Generation() const
{
  return gen::kP4000;
}

// ---- Generations -------------------------------------------------------------------

int CMAC_P4000::GetMachParamCVN()
{
  return machine::TableCVN(machine::kMachineParamsTable, GetWriteGeneration(), false);
}

int CMAC_P4000::GetHotKeyCVN()
{
  return machine::TableCVN(machine::kHotKeysTable, GetWriteGeneration(), false);
}

int CMAC_P4000::GetCustomMenusCVN()
{
  return machine::TableCVN(machine::kCustomMenusTable, GetWriteGeneration(), false);
}

int CMAC_P4000::GetCustomMenuSize()
{
  return static_cast<int>(machine::CustomMenuRowSize(GetWriteGeneration(), false));
}

machine::MACHINE_DATA CMAC_P4000::HeldTables() const
{
  machine::MACHINE_DATA data;
  data.values = MachineValues();
  data.places = MachineValuePlaces();
  data.keys = DedicatedKeys();
  data.operatorKeys = OperatorKeys();
  data.menus = CustomMenus();
  return data;
}

void CMAC_P4000::TakeTables(machine::MACHINE_DATA data)
{
  SetMachineValues(std::move(data.values), data.places);
  DedicatedKeys() = std::move(data.keys);
  OperatorKeys() = std::move(data.operatorKeys);
  CustomMenus() = std::move(data.menus);
}

CKEY_P5200* CMAC_P4000::KeyboardFamily() const
{
  return GetOwner() != nullptr ? dynamic_cast<CKEY_P5200*>(GetOwner()->GetKeyboardBaseClass()) : nullptr;
}

bool CMAC_P4000::HasTable(CFileSystem& fs, const char* name)
{
  const short count = fs.GetTableDefCount();
  for (short i = 0; i < count; ++i) {
    CDaoTableDefInfo info;
    fs.GetTableDefInfo(i, info);
    if (info.m_strName == name)
      return true;
  }
  return false;
}

machine::RowWrite CMAC_P4000::RowWriteContext() const
{
  return {GetDataGeneration(), GetWriteGeneration(), static_cast<char>(GetOutputEndian())};
}

// ---- Saving ------------------------------------------------------------------------

int CMAC_P4000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  SetDowngrade(downgrade);
  // P4000 steps down to the block files.
  if (machine::IsBlockFileGeneration(GetWriteGeneration()))
    return CMAC_00002::OpenFileToSaveTo(path, progress, downgrade);
  return SaveDatabaseFile(path, progress, downgrade);
}

int CMAC_P4000::SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveDatabaseFileWith(path, progress, downgrade, [this](CDaoTableDef& table) {
    CFCRecordsetCloser closer(Row());
    SetFileVersionAndTable(table);
    SaveMACDataToFile(table);
    UpdateProgressBar();
  });
}

void CMAC_P4000::SetFileVersionAndType()
{
  SetDatabaseVersionDetails(machine::kFileTypeLetter, kVersionRecordValue);
}

void CMAC_P4000::SetFileVersionAndTable(CDaoTableDef& table)
{
  SetFileVersionAndType();
  OpenNewTable(table, MachineFileStr, false);
}

void CMAC_P4000::SaveMACDataToFile(CDaoTableDef& table)
{
  // Written from a copy: a save leaves the object as it was.
  machine::MACHINE_DATA data = HeldTables();
  bool keyboards = false;
  for (const TableRow& row : MachineRowsToSave(data, keyboards)) {
    CFCRecordset& out = Row();
    out.AddNew();
    out.SetRecordHeader(row.command, row.cvn, row.endian, 0);
    out.m_Data = row.data;
    out.MarkDataSet();
    out.Update();
    QueryUserQuit();
  }
  if (keyboards)
    SaveKeyboards(table, data);
}

std::vector<TableRow> CMAC_P4000::MachineRowsToSave(machine::MACHINE_DATA& data, bool& keyboards) const
{
  const machine::RowWrite write = RowWriteContext();
  // Below the keyboards' generations the keys come back from the fixed keyboards.
  if (write.dataGeneration >= gen::kP5200 && write.writtenGeneration < gen::kP5200)
    DowngradeSaveKeyboardTemplate(data);
  std::vector<TableRow> rows;
  keyboards = false;
  for (const WORD tableId : machine::TablesWritten(write.dataGeneration, write.writtenGeneration)) {
    if (tableId == machine::kKeyboardsTable) {
      keyboards = true;
      continue;
    }
    if (const auto payload = machine::MachineRowPayload(tableId, data, write)) {
      TableRow row;
      row.table = MachineFileStr;
      row.command = static_cast<short>(tableId);
      row.cvn = static_cast<short>(machine::TableCVN(tableId, write.writtenGeneration, false));
      row.endian = write.order;
      // The header area carries no meaning in a written row.
      row.data.assign(machine::kRowHeaderSize, 0);
      row.data.insert(row.data.end(), payload->begin(), payload->end());
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

void CMAC_P4000::SaveKeyboards(CDaoTableDef& table, machine::MACHINE_DATA& data)
{
  const machine::RowWrite write = RowWriteContext();
  // P5200 converting P5000 data builds its fixed keyboards from the operator
  // keyboard; a file of its own holds none and keeps the keyboard family's.
  if (write.dataGeneration == gen::kP5200 && !write.Downgrade() && !data.operatorKeys.empty()) {
    UpgradeSaveKeyboardTemplate(table, data);
    return;
  }
  const CConv_00001* owner = GetOwner();
  if (owner == nullptr || (owner->GetDataKindFlags() & CConv_00001::kDataKindKeyboards) == 0)
    return;
  CKEY_P5200* keyboards = KeyboardFamily();
  if (keyboards == nullptr || keyboards->Bucket().empty())
    return;
  OpenNewTable(table, KeyboardFileStr, true);
  keyboards->SetDowngrade(GetDowngrade());
  keyboards->SaveKeyboardDataToFile(Row(), GetOutputEndian());
}

void CMAC_P4000::UpgradeSaveKeyboardTemplate(CDaoTableDef& table, machine::MACHINE_DATA& data)
{
  const std::vector<keyboard::COMBINED> keyboards = machine::BuildFixedKeyboards(data.operatorKeys, data.keys);
  if (keyboards.empty())
    return;
  OpenNewTable(table, KeyboardFileStr, true);
  for (const keyboard::COMBINED& fixed : keyboards) {
    SendBuffer() = machine::FixedKeyboardRecord(fixed, static_cast<char>(GetOutputEndian()));
    AddToRecord();
    QueryUserQuit();
  }
}

void CMAC_P4000::DowngradeSaveKeyboardTemplate(machine::MACHINE_DATA& data) const
{
  if (const CKEY_P5200* keyboards = KeyboardFamily())
    machine::RebuildDedicatedKeys(keyboards->Bucket(), data.keys);
}

void CMAC_P4000::AddToRecord()
{
  CFCRecordset& row = Row();
  row.AddNew();
  row.SetRecordHeader(static_cast<short>(machine::kKeyboardsTable), static_cast<short>(machine::kFixedKeyboardCVN),
                      static_cast<char>(GetOutputEndian()), 0);
  row.m_nDestID = machine::kFixedKeyboardDestination;
  row.m_Data = SendBuffer();
  row.MarkDataSet();
  row.Update();
}

// ---- Loading -----------------------------------------------------------------------

bool CMAC_P4000::BlobToMACLocal(const TableRow& row, bool convert, machine::MACHINE_DATA& data) const
{
  const std::span<const BYTE> bytes = row.data;
  // A row without its header area is no row of a host table.
  if (bytes.size() < machine::kRowHeaderSize)
    return false;
  machine::RowRead read;
  read.rowGeneration = GetReadGeneration(convert);
  read.dataGeneration = GetDataGeneration();
  read.order = row.endian;
  read.steps = ReadStepContext(convert);
  return machine::ReadMachineRow(static_cast<WORD>(row.command), bytes.subspan(machine::kRowHeaderSize), read, data);
}

int CMAC_P4000::ReadMachineRows(const std::vector<TableRow>& rows, bool convert, machine::MACHINE_DATA& data)
{
  for (const TableRow& row : rows) {
    if (!BlobToMACLocal(row, convert, data)) {
      TZ_LOG("Machine data load: the row of table " + std::to_string(row.command) +
             " is too short for its generation; nothing was loaded.");
      return kLoadDataError;
    }
    ProcessMessage();
    UpdateProgressBar();
    QueryUserQuit();
  }
  return 0;
}

void CMAC_P4000::TakeReadTables(machine::MACHINE_DATA data, bool machineParamsRead, bool convert)
{
  const BYTE barcode = data.params.m_nLabelBarcode;
  TakeTables(std::move(data));
  if (machineParamsRead && machine::RowReadKeepsBarcodeReference(GetDataGeneration(), convert))
    SaveMachineBarcodeRefToRegistry(barcode);
}

namespace {

bool ReadsMachineParams(const std::vector<TableRow>& rows)
{
  return std::any_of(rows.begin(), rows.end(),
                     [](const TableRow& row) { return row.command == machine::kMachineParamsTable; });
}

} // namespace

int CMAC_P4000::BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade)
{
  SetProgress(progress);
  SetDowngrade(downgrade);
  // The flag says the file is of the family's own generation.
  const bool convert = downgrade == 0;
  std::vector<TableRow> rows;
  {
    CDaoTableDef table(&fs);
    CFCRecordsetCloser closer(Row());
    OpenTableRead(table, MachineFileStr);
    for (CFCRecordset& row = Row(); !row.IsEOF(); row.MoveNext()) {
      const std::span<const BYTE> bytes = row.DataBytes();
      rows.push_back({MachineFileStr, row.m_nCommand, row.m_nCVN, row.m_strEndian.empty() ? '\0' : row.m_strEndian[0],
                      std::vector<BYTE>(bytes.begin(), bytes.end()), {}});
    }
  }
  machine::MACHINE_DATA data = HeldTables();
  if (const int result = ReadMachineRows(rows, convert, data); result != 0)
    return result;
  // The converters of P5200 to P6400 load a machine file's keyboards after
  // this load; an XML generation reading P6400 hands them on itself.
  if (GetDataGeneration() >= gen::kP7000 && HasTable(fs, KeyboardFileStr)) {
    CKEY_P5200* keyboards = KeyboardFamily();
    // Without the family the keyboards would be lost with the next save.
    if (keyboards == nullptr)
      return kLoadDataError;
    const int result = keyboards->BlobToInternalData(fs, progress, downgrade);
    if (result != 0)
      return result;
  }
  TakeReadTables(std::move(data), ReadsMachineParams(rows), convert);
  return 0;
}

// ---- Passes in memory ----------------------------------------------------------------

bool CMAC_P4000::CanStepInMemory(BYTE letter, int written) const
{
  // A database or XML file of the family's own generation or of the one
  // below it (P7000's: of P6400); P4000's block file of 00400.
  return CanStepThroughImage(letter, machine::kFileTypeLetter, written) ||
         CMAC_00400::CanStepInMemory(letter, written);
}

bool CMAC_P4000::StepInMemory(CHostbase& before, bool convert)
{
  const int written = before.GetWriteGeneration();
  auto* source = dynamic_cast<CMAC_P4000*>(&before);
  if (source != nullptr && CanStepThroughImage(machine::kFileTypeLetter, machine::kFileTypeLetter, written) &&
      source->CanStepThroughImage(machine::kFileTypeLetter, machine::kFileTypeLetter, written))
    // The rows alone when they are the whole file; a file that carries
    // keyboards, and the XML generations, through the file's image in memory.
    return StepDatabaseRows(*source, convert) || StepThroughImage(*source, convert);
  // 00400's block file read by P4000, by its block readers.
  return ProjectBlocksOf(before, convert);
}

bool CMAC_P4000::RowsToSave(std::vector<TableRow>& rows)
{
  machine::MACHINE_DATA data = HeldTables();
  bool keyboards = false;
  try {
    rows = MachineRowsToSave(data, keyboards);
  } catch (const CInvalidArgException&) {
    // The save fails on it: its file says so.
    return false;
  }
  if (!keyboards)
    return true;
  // Keyboards go into their own table: only when the save writes none do
  // the rows carry the whole file.
  const machine::RowWrite write = RowWriteContext();
  if (write.dataGeneration == gen::kP5200 && !write.Downgrade() && !data.operatorKeys.empty())
    return false;
  const CConv_00001* owner = GetOwner();
  const CKEY_P5200* family = KeyboardFamily();
  return owner == nullptr || (owner->GetDataKindFlags() & CConv_00001::kDataKindKeyboards) == 0 ||
         family == nullptr || family->Bucket().empty();
}

int CMAC_P4000::LoadRows(const std::vector<TableRow>& rows, bool convert)
{
  SetDowngrade(convert ? 0 : 1);
  machine::MACHINE_DATA data = HeldTables();
  if (const int result = ReadMachineRows(rows, convert, data); result != 0)
    return result;
  TakeReadTables(std::move(data), ReadsMachineParams(rows), convert);
  return 0;
}

// ---- The classes -------------------------------------------------------------------

TZ_IMPLEMENT_DYNCREATE(CMAC_P4100, CMAC_P4000)

CMAC_P4100::CMAC_P4100() = default;

int CMAC_P4100::Generation() const
{
  return gen::kP4100;
}

int CMAC_P4100::GetHotKeySize()
{
  return static_cast<int>(machine::HotKeyTableSize(GetWriteGeneration(), false));
}

machine::MACHINE_DATA CMAC_P4100::HeldTables() const
{
  machine::MACHINE_DATA data = CMAC_P4000::HeldTables();
  data.params = m_machineParams;
  data.hotKeys = m_hotKeys;
  return data;
}

void CMAC_P4100::TakeTables(machine::MACHINE_DATA data)
{
  m_machineParams = data.params;
  m_hotKeys = std::move(data.hotKeys);
  CMAC_P4000::TakeTables(std::move(data));
}

TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P5000, CMAC_P4100, gen::kP5000)
CMAC_P5000::CMAC_P5000() = default;

TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P5200, CMAC_P5000, gen::kP5200)
CMAC_P5200::CMAC_P5200() = default;

BYTE CMAC_P5200::OldFuncToNew(BYTE code)
{
  return machine::OldFuncToNew(code);
}

bool CMAC_P5200::IsFunctionOrNumeric(int type)
{
  return machine::IsFunctionOrNumeric(type);
}

TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P5300, CMAC_P5200, gen::kP5300)
CMAC_P5300::CMAC_P5300() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P6000, CMAC_P5300, gen::kP6000)
CMAC_P6000::CMAC_P6000() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P6100, CMAC_P6000, gen::kP6100)
CMAC_P6100::CMAC_P6100() = default;
