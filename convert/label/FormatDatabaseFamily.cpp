// The label-format family's database generations: the record, the rows of
// "Label Format Data", and host table 29 between such a file and a scale.
#include "convert/label/FormatDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/label/FormatRules.h"
#include "convert/layout/BinaryCodec.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The command header lies over the first bytes of the buffer, so the buffer must be at least that
// long. Assigning or resizing the vector can move its storage: take the pointer anew after each
// change, as both link loops do.
CHComms::KWcmdheader* HeaderOf(std::vector<BYTE>& buffer)
{
  return reinterpret_cast<CHComms::KWcmdheader*>(buffer.data());
}

// A row with no order letter gives '\0'. The loads use only the first letter, while SendAllData
// insists on exactly one.
char OrderOf(const CFCRecordset& row)
{
  return row.m_strEndian.empty() ? '\0' : row.m_strEndian[0];
}

// A scale that stopped answering, or a result that ends every transfer.
bool LinkIsLost(int result)
{
  return result == CHComms::kNoValidReply || CHComms::IsCriticalFailure(result);
}

} // namespace

TZ_IMPLEMENT_DYNCREATE(CFMT_P4000, CFMT_00400)

const char* const CFMT_P4000::LabelFormatFileStr = labelfmt::kFormatTableName;

CFMT_P4000::CFMT_P4000()
{
  SetSendID(labelfmt::kUpdateDestination);
  SetRecvID(labelfmt::kQueryDestination);
}

int CFMT_P4000::Generation() const
{
  return gen::kP4000;
}

bool CFMT_P4000::CanStepInMemory(BYTE letter, int written) const
{
  return CanStepThroughImage(letter, labelfmt::kFileTypeLetter, written) || CFMT_00400::CanStepInMemory(letter, written);
}

bool CFMT_P4000::StepInMemory(CHostbase& before, bool convert)
{
  // Tried from left to right until one returns true. A way that declines must leave this object's
  // formats as they were, since the next one starts from them; ProjectRowsOf keeps to this by
  // storing only at its end.
  return StepDatabaseRows(before, convert) || StepThroughImage(before, convert) ||
         CFMT_00400::StepInMemory(before, convert);
}

// The one filter behind SaveLBLDataToFile, RowsToSave and ProjectRowsOf, so file rows, rows in
// memory and projected labels cover the same formats in the same order.
template <class Visit>
void CFMT_P4000::ForEachSavedLabel(Visit visit) const
{
  for (const auto& entry : Formats()) {
    const CLabel* label = entry.second.get();
    // Entries can be null after RemoveBucketObjects. The label's own number decides, not its key:
    // 103 is visited, 104 is passed over.
    if (label != nullptr && label->m_nNumber < labelfmt::kDatabaseNumbers)
      visit(*label);
  }
}

bool CFMT_P4000::RowsToSave(std::vector<TableRow>& rows)
{
  // The rows SaveLBLDataToFile adds: both saves write the record of the generation written.
  const auto order = static_cast<char>(GetOutputEndian());
  const auto cvn = static_cast<short>(GetLabelFormatCVN());
  rows.clear();
  ForEachSavedLabel([&](const CLabel& label) {
    rows.push_back({LabelFormatFileStr, static_cast<short>(labelfmt::kFormatTable), cvn, order,
                    LBLFileToBlob(label, order), {}});
  });
  return true;
}

int CFMT_P4000::LoadRows(const std::vector<TableRow>& rows, bool convert)
{
  // The two flags run opposite ways: convert true means downgrade 0.
  SetDowngrade(convert ? 0 : 1);
  // As BlobToInternalData: read whole before the bucket takes it.
  FormatBucket pending;
  // Rows of other tables are skipped. The first unreadable record ends the load while its
  // predecessors are still only in pending.
  for (const TableRow& row : rows)
    if (row.table == LabelFormatFileStr && !ReadRecord(row.data, row.endian, pending))
      return kLoadDataError;
  for (auto& entry : pending)
    Store(std::move(entry.second));
  return 0;
}

// Works out for each label what saving and loading its row would give. The source builds the
// record, as its steps and generation written decide the contents; this object only takes the
// labels. On false, neither the formats nor order has been touched.
bool CFMT_P4000::ProjectRowsOf(CHostbase& before, bool convert, char& order)
{
  auto* source = dynamic_cast<CFMT_P4000*>(&before);
  if (source == nullptr)
    return false;
  // Rows are read as P4000 records: a record written in the same form reads
  // back as its values where they come back.
  if (RecordFormOf(source->GetWriteGeneration()) != RecordFormOf(gen::kP4000))
    return false;
  const reclayout::RecordComeBack back(labelfmt::FormatLayout(), gen::kP4000);
  const auto rowOrder = static_cast<char>(source->GetOutputEndian());
  FormatBucket pending;
  bool anyRow = false;
  bool read = true;
  source->ForEachSavedLabel([&](const CLabel& label) {
    // ForEachSavedLabel cannot be stopped, so after a failure the remaining visits do nothing.
    if (!read)
      return;
    anyRow = true;
    const labelfmt::FORMAT_RECORD record = source->LabelDesignerToScaleFormat(label);
    std::unique_ptr<CLabel> taken;
    // Decided label by label: a record whose values survive the trip is copied member by member,
    // any other is really packed and unpacked, in the same byte order both times.
    if (back.Holds(&record, sizeof record)) {
      labelfmt::FORMAT_RECORD values{};
      back.CopyMembers(&record, &values, sizeof values);
      taken = LabelFromValues(values);
    } else {
      taken = LabelFromRecord(source->LBLFileToBlob(label, rowOrder), rowOrder);
    }
    if (!taken) {
      read = false;
      return;
    }
    // std::move is only a cast here: the pointer is emptied inside the assignment, after the
    // number for the key has been read.
    pending[taken->m_nNumber] = std::move(taken);
  });
  if (!read)
    return false;
  SetDowngrade(convert ? 0 : 1);
  for (auto& entry : pending)
    Store(std::move(entry.second));
  // With no label written there is no row to take an order from, so '\0' is reported, and the pass
  // still succeeds.
  order = anyRow ? rowOrder : '\0';
  return true;
}

std::string CFMT_P4000::PassFormOf(int written, bool saving) const
{
  if (!IsDatabaseGeneration(written))
    return CFMT_00400::PassFormOf(written, saving);
  // One fixed text whatever generation was written, because LabelFromRecord unpacks every row with
  // the P4000 layout.
  if (!saving)
    return "LabelFormatRows read";
  // Field steps change values on the way out, so the record's form alone would not describe the
  // save; no form is given then.
  if (gensteps::AnyStepRuns(labelfmt::FieldSteps(), WriteStepContext()))
    return {};
  return "LabelFormatRows " + RecordFormOf(written);
}

std::string CFMT_P4000::RecordFormOf(int written)
{
  // The record's version only numbers its rows (CVN), which the read passes
  // over: its fields and size are the form.
  const reclayout::Layout& layout = labelfmt::FormatLayout();
  // Two generations that differ only in CVN, 4000 against 5200, get the same text; a different
  // field or size makes it differ.
  return reclayout::FieldsFormOf(layout, written) + " size " + std::to_string(reclayout::RecordSize(layout, written));
}

// ---- The record ------------------------------------------------------------------------

int CFMT_P4000::GetLabelFormatCVN()
{
  // Follows the generation written, not the object's own, so the downgrade flag must be set before
  // this is called.
  return reclayout::RecordCVN(labelfmt::FormatLayout(), GetWriteGeneration());
}

labelfmt::FORMAT_RECORD CFMT_P4000::LabelDesignerToScaleFormat(const CLabel& label)
{
  labelfmt::FORMAT_RECORD record = labelfmt::HeaderOf(label);
  const std::vector<labelfmt::FORMAT_FIELD> fields =
    FieldsToWrite(label, static_cast<int>(labelfmt::kRecordFields), static_cast<int>(labelfmt::kRecordFields));
  // The copy has no bound of its own: FieldsToWrite must return at most kRecordFields entries, or
  // it would run past the record's array.
  std::copy(fields.begin(), fields.end(), record.fields);
  return record;
}

std::vector<BYTE> CFMT_P4000::LBLFileToBlob(const CLabel& label, char byteOrder)
{
  return reclayout::PackRecord(labelfmt::FormatLayout(), LabelDesignerToScaleFormat(label), GetWriteGeneration(),
                               byteOrder);
}

void CFMT_P4000::SwapLabelEndianism(std::span<BYTE> record, char byteOrder)
{
  // Reversing twice restores the record, so the same call serves both directions.
  if (reclayout::IsBigEndianLetter(byteOrder))
    reclayout::ReverseRecordByteOrder(labelfmt::FormatLayout(), record, gen::kP4000);
}

std::unique_ptr<CLabel> CFMT_P4000::LabelFromRecord(std::span<const BYTE> record, char byteOrder)
{
  labelfmt::FORMAT_RECORD values{};
  // The size is tested first, so a short record never reaches the unpacking: 917 bytes give null,
  // 918 go on. A longer record is not refused here.
  if (record.size() < labelfmt::kRecordSize ||
      !reclayout::UnpackRecord(labelfmt::FormatLayout(), record, values, gen::kP4000, byteOrder))
    return nullptr;
  return LabelFromValues(values);
}

std::unique_ptr<CLabel> CFMT_P4000::LabelFromValues(const labelfmt::FORMAT_RECORD& values)
{
  auto label = std::make_unique<CLabel>();
  labelfmt::TakeHeader(values, *label);
  // SetLabelRect goes by the label's rotation, so the header has to be taken first. Rotation 1
  // makes the area length by width; 0, 2 and 3 make it width by length; another value leaves the
  // area as it was.
  label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
  // Every entry, empty ones too, in order; a record's reserved place is not kept.
  label->m_Fields.reserve(labelfmt::kRecordFields);
  for (const labelfmt::FORMAT_FIELD& entry : values.fields)
    label->m_Fields.push_back(labelfmt::FieldFrom(entry, false));
  return label;
}

bool CFMT_P4000::AddFromHost(std::span<const BYTE> record, char byteOrder)
{
  std::unique_ptr<CLabel> label = LabelFromRecord(record, byteOrder);
  if (!label)
    return false;
  // Each host record stands alone and is stored at once, unlike a file's rows, which wait in
  // pending until all are read.
  Store(std::move(label));
  return true;
}

// ---- Database files ----------------------------------------------------------------------

int CFMT_P4000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // Down from P4000 is the block file of 00400.
  if (downgrade)
    return CFMT_00400::OpenFileToSaveTo(path, progress, downgrade);
  return SaveDatabaseFile(path, progress, downgrade);
}

int CFMT_P4000::SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The callback fills the file: the table must be opened before rows are added to it. The closer
  // lives to the end of the callback, also when an exception leaves it.
  return SaveDatabaseFileWith(path, progress, downgrade, [this](CDaoTableDef& table) {
    CFCRecordsetCloser closer(Row());
    SetFileVersionAndTable(table);
    SaveLBLDataToFile(Row(), GetOutputEndian());
  });
}

void CFMT_P4000::SetFileVersionAndType()
{
  SetDatabaseVersionDetails(labelfmt::kFileTypeLetter, labelfmt::kVersionRecordValue);
}

void CFMT_P4000::SetFileVersionAndTable(CDaoTableDef& table)
{
  SetFileVersionAndType();
  OpenNewTable(table, LabelFormatFileStr, false);
}

void CFMT_P4000::UpgradeSave(CFCRecordset& row, const CLabel& label)
{
  // Does the same as DowngradeSave: the generation is chosen inside LBLFileToBlob, not by which of
  // the two is called.
  row.m_Data = LBLFileToBlob(label, static_cast<char>(GetOutputEndian()));
}

void CFMT_P4000::DowngradeSave(CFCRecordset& row, const CLabel& label)
{
  // The record of the generation written: the one below while downgrading.
  row.m_Data = LBLFileToBlob(label, static_cast<char>(GetOutputEndian()));
}

void CFMT_P4000::SaveLBLDataToFile(CFCRecordset& rows, BYTE byteOrder)
{
  // Must come before the rows: UpgradeSave and DowngradeSave pack with GetOutputEndian, while the
  // row header gets byteOrder. Were they to differ, the letter would not match the bytes and a
  // load would misread the numbers.
  SetOutputEndian(byteOrder);
  const auto cvn = static_cast<short>(GetLabelFormatCVN());
  ForEachSavedLabel([&](const CLabel& label) {
    rows.AddNew();
    rows.SetRecordHeader(static_cast<short>(labelfmt::kFormatTable), cvn, static_cast<char>(byteOrder), 0);
    if (GetDowngrade())
      DowngradeSave(rows, label);
    else
      UpgradeSave(rows, label);
    // The data was assigned straight to the member, so it is marked after that and before Update,
    // which completes the row begun by AddNew.
    rows.MarkDataSet();
    rows.Update();
    ProcessMessage();
    UpdateProgressBar();
    // Asked after Update, so a stop falls between two rows and not inside one.
    QueryUserQuit();
  });
}

bool CFMT_P4000::ReadRow(FormatBucket& pending)
{
  const CFCRecordset& row = Row();
  return ReadRecord(row.DataBytes(), OrderOf(row), pending);
}

bool CFMT_P4000::ReadRecord(std::span<const BYTE> record, char byteOrder, FormatBucket& pending)
{
  std::unique_ptr<CLabel> label = LabelFromRecord(record, byteOrder);
  if (!label)
    return false;
  // The key is the number inside the record. With rows numbered 5, 7, 5, the third replaces the
  // first and two labels remain.
  std::unique_ptr<CLabel>& held = pending[label->m_nNumber];
  held = std::move(label);
  return true;
}

bool CFMT_P4000::ConvertFMTFile(FormatBucket& pending)
{
  return ReadRow(pending);
}

bool CFMT_P4000::LoadFMTFile(FormatBucket& pending)
{
  return ReadRow(pending);
}

int CFMT_P4000::BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade)
{
  SetProgress(progress);
  SetDowngrade(downgrade);
  CDaoTableDef table(&fs);
  // Declared after the table, so it is destroyed before it: the recordset is closed while the
  // table definition still exists.
  CFCRecordsetCloser closer(Row());
  OpenTableRead(table, LabelFormatFileStr);
  // Read whole before the bucket takes it: a damaged row changes nothing.
  FormatBucket pending;
  // An empty table passes straight through and returns 0. Nothing here clears the bucket first;
  // the labels read are added to what it holds.
  for (CFCRecordset& row = Row(); !row.IsEOF(); row.MoveNext()) {
    const bool read = downgrade ? LoadFMTFile(pending) : ConvertFMTFile(pending);
    if (!read)
      return kLoadDataError;
    ProcessMessage();
    UpdateProgressBar();
    QueryUserQuit();
  }
  for (auto& entry : pending)
    Store(std::move(entry.second));
  return 0;
}

// ---- The host link -------------------------------------------------------------------------

int CFMT_P4000::ReceiveAllData(CHComms* comms, CFCRecordset* row, int)
{
  if (comms == nullptr || row == nullptr)
    return RecordCommsError(labelfmt::kFormatTable, CHComms::kNoValidReply);
  SetComms(comms);
  InitSendBuffer(static_cast<int>(labelfmt::kQuerySize));
  const auto cvn = static_cast<WORD>(GetLabelFormatCVN());
  for (int number = 0; number < labelfmt::kDatabaseNumbers; ++number) {
    SendBuffer()[labelfmt::kNumberAt] = static_cast<BYTE>(number);
    // The header is filled in after the number, so the number's place must lie beyond the header
    // or it would be overwritten.
    comms->InitCommandHeader(HeaderOf(SendBuffer()), cvn, labelfmt::kQueryDestination, labelfmt::kFormatTable, 'Q');
    int result = comms->SendDataBlocks(SendBuffer(), ReplyBuffer(), 1, 0, 0, false);
    // A row without a whole record would make a file no load can read.
    if (result == 0 && ReplyBuffer().size() < labelfmt::kRecordSize)
      result = kHostShortReply;
    result = RecordCommsError(labelfmt::kFormatTable, result);
    if (result != 0)
      return result;
    // Rows already added are not taken back: if number 40 fails, the recordset has those of 0 to
    // 39.
    row->AddReplyRow(comms, ReplyBuffer());
    ProcessMessage();
    CHComms::PostUpdateMsg(GetHostWindow(), static_cast<WORD>(number), 0, labelfmt::kFormatTable);
    QueryUserQuit();
  }
  return 0;
}

int CFMT_P4000::SendAllData(CHComms* comms, CFileSystem& fs)
{
  if (comms == nullptr)
    return RecordCommsError(labelfmt::kFormatTable, CHComms::kNoValidReply);
  SetComms(comms);
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(Row());
  OpenTableRead(table, LabelFormatFileStr);
  CFCRecordset& row = Row();
  if (row.IsEOF())
    return CHComms::kNoData;
  // Every row is checked before the first goes, so the scale never gets a
  // part of the file: its numbers must be in the scale's byte order, and it
  // must hold a command's header and number.
  const auto order = static_cast<char>(comms->GetTargetEndian());
  const long total = row.GetRecordCount();
  for (; !row.IsEOF(); row.MoveNext()) {
    // The bytes go out as they are stored, with no turning of the numbers, so the letter must
    // match exactly; a missing one is refused too.
    if (row.m_strEndian.size() != 1 || row.m_strEndian[0] != order)
      AfxThrowCancelException(CCancelException::badData, 0);
    // The first test protects the subtraction, which is unsigned and would wrap for a short row.
    // What follows the query part is sent with a WORD length, so 65535 bytes pass and 65536 do
    // not.
    if (row.m_Data.size() < labelfmt::kQuerySize || row.m_Data.size() - labelfmt::kQuerySize > 0xFFFF)
      AfxThrowCancelException(CCancelException::badData, 0);
  }
  // The check left the recordset at its end. It cannot be empty here, as that case has already
  // returned.
  row.MoveFirst();

  int firstFailure = 0;
  long sent = 0;
  for (; !row.IsEOF(); row.MoveNext()) {
    // A copy, because the command header is written over its start; the row keeps its data.
    // Version and command number come from the row, not from this object.
    SendBuffer() = row.m_Data;
    const auto command = static_cast<WORD>(row.m_nCommand);
    comms->InitCommandHeader(HeaderOf(SendBuffer()), static_cast<WORD>(row.m_nCVN), labelfmt::kUpdateDestination,
                             command, 'U');
    comms->SetWaitTimeout(labelfmt::kReplyTimeoutMs);
    const int result = RecordCommsError(
      command, comms->SendDataBlocks(SendBuffer(), ReplyBuffer(), 1, 0,
                                     static_cast<WORD>(row.m_Data.size() - labelfmt::kQuerySize), false));
    // Results 0, 5, 0, 7 return 5: later rows neither clear nor replace the first failure.
    if (firstFailure == 0)
      firstFailure = result;
    // Counts rows tried, failed ones included, so progress keeps moving.
    CHComms::PostUpdateMsg(GetHostWindow(), static_cast<WORD>(++sent), static_cast<WORD>(total), command);
    ProcessMessage();
    QueryUserQuit();
    // Other failures let the next row go; only a lost link ends the loop early.
    if (LinkIsLost(result))
      break;
  }
  return firstFailure;
}

// ---- P4100 to P5200 ------------------------------------------------------------------------

TZ_IMPLEMENT_DYNCREATE(CFMT_P4100, CFMT_P4000)

CFMT_P4100::CFMT_P4100() = default;

int CFMT_P4100::Generation() const
{
  return gen::kP4100;
}

int CFMT_P4100::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // Goes past the block-file branch of CFMT_P4000, so the downgrade flag changes only the record
  // written. CFMT_P5000 and CFMT_P5200 inherit this.
  return SaveDatabaseFile(path, progress, downgrade);
}

TZ_IMPLEMENT_DYNCREATE(CFMT_P5000, CFMT_P4100)

CFMT_P5000::CFMT_P5000() = default;

int CFMT_P5000::Generation() const
{
  return gen::kP5000;
}

TZ_IMPLEMENT_DYNCREATE(CFMT_P5200, CFMT_P5000)

CFMT_P5200::CFMT_P5200() = default;

int CFMT_P5200::Generation() const
{
  // The only behaviour this class changes: the inherited saves pick record and CVN through the
  // generation, while reading keeps to the P4000 layout.
  return gen::kP5200;
}
