// The wizard-data family's database generations, P4000 to P6100: the record
// in one row of "Wizard Data", and host table 17 between such a file and a
// scale.
#include "convert/wizard/WizardFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/RecordLayout.h"
#include "core/datafile/CancelException.h"
#include "core/store/FileSystem.h"
#include "core/host/HComms.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"

#include <exception>
#include <string>

using reclayout::RecordSize;

namespace {


// The header is laid over the buffer's own first bytes, with no copy. The buffer must already hold
// at least a command header, and the pointer is invalid once the vector is resized or assigned, so
// fetch it again after each InitSendBuffer.
CHComms::KWcmdheader* HeaderOf(std::vector<BYTE>& buffer)
{
  return reinterpret_cast<CHComms::KWcmdheader*>(buffer.data());
}

} // namespace

// Each generation derives from the one before it, so a change to a method here reaches P4100 up to
// P7100 unless a later class defines its own.
TZ_IMPLEMENT_DYNCREATE(CWIZ_P4000, CWIZ_00400)

const char* const CWIZ_P4000::WizardFileStr = "Wizard Data";

CWIZ_P4000::CWIZ_P4000()
{
  SetSendID(wizard::kDestination);
  SetRecvID(wizard::kDestination);
}

int CWIZ_P4000::Generation() const
{
  return wizard::kGenP4000;
}

// Follows the generation being written, not the class: the layout's record table gives 4000 below
// P6000 and 6000 from there on. A P6000 object stepping down to an older generation therefore
// labels its 116-byte record 4000.
int CWIZ_P4000::GetWizardDataCVN()
{
  return reclayout::RecordCVN(wizard::WizardLayout(), GetWriteGeneration());
}

bool CWIZ_P4000::CanStepInMemory(BYTE letter, int written) const
{
  return CanStepThroughImage(letter, wizard::kFileTypeLetter, written) || CWIZ_00400::CanStepInMemory(letter, written);
}

// The routes are tried in this order and the first that returns true ends the search, so a later
// one runs only when those before it declined.
bool CWIZ_P4000::StepInMemory(CHostbase& before, bool convert)
{
  return StepDatabaseRows(before, convert) || StepThroughImage(before, convert) ||
         CWIZ_00400::StepInMemory(before, convert);
}

// Builds in memory the same row that SaveWIZDataToFile puts in a recordset; table number, CVN,
// byte order and data must stay alike in both. Whatever the caller had in rows is replaced.
bool CWIZ_P4000::RowsToSave(std::vector<TableRow>& rows)
{
  // The row SaveWIZDataToFile adds: both saves write the generation being written.
  TableRow row;
  row.table = WizardFileStr;
  row.command = static_cast<short>(wizard::kWizardTable);
  row.cvn = static_cast<short>(GetWizardDataCVN());
  row.endian = static_cast<char>(GetOutputEndian());
  row.data = PackedRecord(WriteLayoutGeneration());
  rows.assign(1, std::move(row));
  return true;
}

int CWIZ_P4000::LoadRows(const std::vector<TableRow>& rows, bool convert)
{
  // The flag is the reverse of convert, matching BlobToInternalData, where a nonzero downgrade
  // loads and zero converts.
  SetDowngrade(convert ? 0 : 1);
  // As BlobToInternalData: the table's first row; none changes nothing.
  for (const TableRow& row : rows)
    if (row.table == WizardFileStr)
      return ReadRecord(row.data, row.endian, GetReadGeneration(convert), convert) ? 0 : kLoadDataError;
  return 0;
}

// Describes a pass by its container and the layouts at both ends. The text is empty as soon as a
// generation step would run, because a step changes values in a way the two layouts do not show.
std::string CWIZ_P4000::PassFormOf(int written, bool saving) const
{
  if (!DCUHostCommsSupport(written))
    return CWIZ_00400::PassFormOf(written, saving);
  std::string form = IsDatabaseGeneration(written) ? "WizardRow " : "WizardFile ";
  const reclayout::Layout& layout = wizard::WizardLayout();
  if (saving) {
    if (gensteps::AnyStepRuns(wizard::WizardSteps(), WriteStepContext()))
      return {};
    return form + reclayout::LayoutFormOf(layout, WriteLayoutGeneration());
  }
  // Data already in the written generation is loaded; any difference makes the pass a conversion,
  // which can bring other steps into play.
  const bool convert = GetDataGeneration() != written;
  if (gensteps::AnyStepRuns(wizard::WizardSteps(), ReadStepContext(convert)))
    return {};
  form += "read " + reclayout::LayoutFormOf(layout, written) + ' ' +
          reclayout::LayoutFormOf(layout, GetDataGeneration());
  // The XML bounds name an editor limit.
  if (!IsDatabaseGeneration(written) && GetOwner() != nullptr)
    form += ' ' + std::to_string(GetOwner()->Limits().maxAssignments);
  return form;
}

int CWIZ_P4000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // P4000 steps down to the block files.
  if (downgrade) {
    SetDowngrade(downgrade);
    return StoreFMTData(path, progress, downgrade);
  }
  return SaveDatabaseFile(path, progress, downgrade);
}

int CWIZ_P4000::SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The order inside the callback matters: SetFileVersionAndTable opens the table that
  // SaveWIZDataToFile then adds its row to.
  return SaveDatabaseFileWith(path, progress, downgrade, [this](CDaoTableDef& table) {
    CFCRecordsetCloser closer(Row());
    SetFileVersionAndTable(table);
    SaveWIZDataToFile();
    UpdateProgressBar();
  });
}

void CWIZ_P4000::SetFileVersionAndType()
{
  SetDatabaseVersionDetails(wizard::kFileTypeLetter, wizard::kVersionRecordValue);
}

void CWIZ_P4000::SetFileVersionAndTable(CDaoTableDef& table)
{
  SetFileVersionAndType();
  OpenNewTable(table, WizardFileStr, false);
}

// AddNew starts a blank row and only Update stores it, so the header fields and the record must
// all be set between the two.
void CWIZ_P4000::SaveWIZDataToFile()
{
  CFCRecordset& row = Row();
  row.AddNew();
  row.SetRecordHeader(static_cast<short>(wizard::kWizardTable), static_cast<short>(GetWizardDataCVN()),
                      static_cast<char>(GetOutputEndian()), 0);
  // The branch looks idle here, but P7000 has its own UpgradeSave that writes XML. Its database
  // save comes with downgrade set and needs the inherited DowngradeSave to fill the row.
  if (GetDowngrade())
    DowngradeSave();
  else
    UpgradeSave();
  row.MarkDataSet();
  row.Update();
}

void CWIZ_P4000::WriteRecordToRow(int recordGeneration)
{
  Row().m_Data = PackedRecord(recordGeneration);
}

// The image starts with the 21 bytes kept for the command header, so SendAllData can later write
// the header in place. The numbers are in the output byte order, which must also be the one stored
// beside the record.
std::vector<BYTE> CWIZ_P4000::PackedRecord(int recordGeneration)
{
  return reclayout::PackRecord(wizard::WizardLayout(), ValuesToWrite(), recordGeneration,
                               static_cast<char>(GetOutputEndian()));
}

// Both write the generation being written: the family's own, or the one
// below while downgrading.
void CWIZ_P4000::UpgradeSave()
{
  WriteRecordToRow(WriteLayoutGeneration());
}

// Kept apart from UpgradeSave although the bodies match: P7000 replaces only that one, and P7100
// replaces this one too.
void CWIZ_P4000::DowngradeSave()
{
  WriteRecordToRow(WriteLayoutGeneration());
}

bool CWIZ_P4000::ReadRecordFromRow(int recordGeneration, bool convert)
{
  const CFCRecordset& row = Row();
  return ReadRecord(row.m_Data, row.m_strEndian.empty() ? '\0' : row.m_strEndian[0], recordGeneration, convert);
}

// Unpacks and finishes a copy, and assigns it only at the end, so a record that cannot be unpacked
// leaves Values() as it was. Both the recordset path and LoadRows come through here.
bool CWIZ_P4000::ReadRecord(std::span<const BYTE> record, char byteOrder, int recordGeneration, bool convert)
{
  WIZARD_VALUES read = Values();
  if (!reclayout::UnpackRecord(wizard::WizardLayout(), record, read, recordGeneration, byteOrder))
    return false;
  FinishRead(read, recordGeneration, convert);
  Values() = read;
  return true;
}

bool CWIZ_P4000::ConvertWizFile()
{
  return ReadRecordFromRow(GetReadGeneration(true), true);
}

bool CWIZ_P4000::LoadWizFile()
{
  return ReadRecordFromRow(GetReadGeneration(false), false);
}

int CWIZ_P4000::BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade)
{
  SetProgress(progress);
  SetDowngrade(downgrade);
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(Row());
  OpenTableRead(table, WizardFileStr);
  int result = 0;
  // An empty table is no error: the values stay unchanged and the result is 0.
  if (!Row().IsEOF()) {
    const bool read = downgrade ? LoadWizFile() : ConvertWizFile();
    if (!read)
      result = kLoadDataError;
  }
  UpdateProgressBar();
  // Comes after the read, so by now Values() already holds a record that was read successfully.
  QueryUserQuit();
  return result;
}

void CWIZ_P4000::SwapWizardEndian(std::span<BYTE> record, char byteOrder, int recordGeneration) const
{
  if (reclayout::IsBigEndianLetter(byteOrder))
    reclayout::ReverseRecordByteOrder(wizard::WizardLayout(), record, recordGeneration);
}

// Queries the scale with a bare header and stores the reply as a row without unpacking it;
// Values() is not touched.
int CWIZ_P4000::ReceiveAllData(CHComms* comms, CFCRecordset* row, int)
{
  if (comms == nullptr || row == nullptr)
    return RecordCommsError(wizard::kWizardTable, CHComms::kNoValidReply);
  SetComms(comms);
  InitSendBuffer(kCommandHeaderSize);
  comms->InitCommandHeader(HeaderOf(SendBuffer()), static_cast<WORD>(GetWizardDataCVN()), wizard::kDestination,
                           wizard::kWizardTable, 'Q');
  int result = comms->SendDataBlocks(SendBuffer(), ReplyBuffer(), 0, 0, 0, false);
  // A reply without the whole record would make a file no load can read.
  if (result == 0 && ReplyBuffer().size() < RecordSize(wizard::WizardLayout(), GetDataGeneration()))
    result = kHostShortReply;
  // A short reply takes the same way as a link error, which is why the size check has to stand
  // before this line.
  result = RecordCommsError(wizard::kWizardTable, result);
  if (result != 0)
    return result;
  row->AddReplyRow(comms, ReplyBuffer());
  return 0;
}

// Sends the stored row as it is, without unpacking or repacking. Command number and CVN come from
// the row too, so they fit the record whichever generation wrote it.
int CWIZ_P4000::SendAllData(CHComms* comms, CFileSystem& fs)
{
  if (comms == nullptr)
    return RecordCommsError(wizard::kWizardTable, CHComms::kNoValidReply);
  SetComms(comms);
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(Row());
  OpenTableRead(table, WizardFileStr);
  CFCRecordset& row = Row();
  // Nothing to send: the link's own "no data".
  if (row.IsEOF())
    return CHComms::kNoData;
  // The record's numbers are in the row's byte order: it must be the scale's.
  if (row.m_strEndian.size() != 1 || row.m_strEndian[0] != static_cast<char>(comms->GetTargetEndian()))
    AfxThrowCancelException(CCancelException::badData, 0);
  // The record must have room for the header, and the data behind it must fit the WORD length
  // passed below. A 132-byte record leaves 132 - 21 = 111 data bytes.
  if (row.m_Data.size() < static_cast<std::size_t>(kCommandHeaderSize) ||
      row.m_Data.size() - kCommandHeaderSize > 0xFFFF)
    AfxThrowCancelException(CCancelException::badData, 0);

  // A copy, because the header is written over its first bytes; the row's own data keeps its blank
  // header place.
  SendBuffer() = row.m_Data;
  comms->InitCommandHeader(HeaderOf(SendBuffer()), static_cast<WORD>(row.m_nCVN), wizard::kDestination,
                           static_cast<WORD>(row.m_nCommand), 'U');
  comms->SetWaitTimeout(wizard::kReplyTimeoutMs);
  int result = comms->SendDataBlocks(SendBuffer(), ReplyBuffer(), 0, 0,
                                     static_cast<WORD>(row.m_Data.size() - kCommandHeaderSize), false);
  result = RecordCommsError(static_cast<WORD>(row.m_nCommand), result);
  if (result != 0)
    return result;
  SendRebootDirect(comms);
  return 0;
}

// Sends one data byte behind the header. It reuses the send buffer, so it must follow the record's
// transfer. A failure is recorded but not returned, and SendAllData still reports 0 for data the
// scale has accepted.
void CWIZ_P4000::SendRebootDirect(CHComms* comms)
{
  InitSendBuffer(kCommandHeaderSize + 1);
  comms->InitCommandHeader(HeaderOf(SendBuffer()), wizard::kRebootCVN, wizard::kDestination, wizard::kRebootCommand,
                           'U');
  SendBuffer()[kCommandHeaderSize] = wizard::kRebootData;
  comms->SetPacketRetries(wizard::kRebootPacketRetries);
  comms->SetWaitTimeout(wizard::kReplyTimeoutMs);
  RecordCommsError(wizard::kRebootCommand, comms->SendDataBlocks(SendBuffer(), ReplyBuffer(), 0, 0, 1, false));
}

TZ_IMPLEMENT_DYNCREATE(CWIZ_P4100, CWIZ_P4000)

CWIZ_P4100::CWIZ_P4100() = default;

int CWIZ_P4100::Generation() const
{
  return wizard::kGenP4100;
}

// The generation below still stores a database row, so a downgrade takes the same path as a plain
// save. Without this method P4000's branch to the block files would be inherited, by P6000 and
// P6100 as well.
int CWIZ_P4100::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveDatabaseFile(path, progress, downgrade);
}

TZ_IMPLEMENT_DYNCREATE(CWIZ_P6000, CWIZ_P4100)

CWIZ_P6000::CWIZ_P6000() = default;

// The four sequence numbers hang on this value: the layout marks them as present since kGenP6000,
// which makes the record 132 bytes instead of 116.
int CWIZ_P6000::Generation() const
{
  return wizard::kGenP6000;
}

// Uses the P6000 layout and byte order letter 'H' whatever the object's own generation is, and
// writes straight into Values() without the FinishRead that ReadRecord applies.
void CWIZ_P6000::CopyToLocal(std::span<const BYTE> record)
{
  reclayout::UnpackRecord(wizard::WizardLayout(), record, Values(), wizard::kGenP6000, 'H');
}

// Counterpart of CopyToLocal: packs Values() itself, not ValuesToWrite(), into a buffer the caller
// provides.
void CWIZ_P6000::CopyFromLocal(std::span<BYTE> record) const
{
  reclayout::PackRecord(wizard::WizardLayout(), Values(), wizard::kGenP6000, 'H', record);
}

TZ_IMPLEMENT_DYNCREATE(CWIZ_P6100, CWIZ_P6000)

CWIZ_P6100::CWIZ_P6100() = default;

int CWIZ_P6100::Generation() const
{
  return wizard::kGenP6100;
}
