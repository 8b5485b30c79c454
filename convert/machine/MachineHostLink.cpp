// The host link of the machine-data family's database generations: the
// tables of a generation from the scale into rows of "Machine Data" (and the
// fixed keyboards into "Keyboard Data"), and the rows of such a file to the
// scale.
#include "convert/machine/MachineDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/system/SystemHostCatalogue.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"

#include <string>

namespace {

// Asked with the version of P4000 in every generation.
constexpr WORD kOperatorKeysAskedCVN = 4000;
// The overwrite option the keyboard family receives with.
constexpr int kKeyboardOverwrite = 1;

struct RowToSend {
  WORD command;
  WORD cvn;
  std::vector<BYTE> data;
};

// A row's byte order must be the link's: its numbers go as they are.
bool RowFitsLink(const CFCRecordset& row, char linkOrder)
{
  return row.m_strEndian.size() == 1 && row.m_strEndian[0] == linkOrder;
}

// The first failure of a send of several parts; 0 when something went and
// nothing failed, kNothingSent when nothing went.
class SendResult {
public:
  void Note(int result)
  {
    if (result == syshost::kNothingSent)
      return;
    m_sent = true;
    if (m_failure == 0 && syshost::IsTransferFailure(result))
      m_failure = result;
    if (syshost::LinkIsLost(result))
      m_lost = true;
  }
  bool Lost() const { return m_lost; }
  int Result() const { return m_failure != 0 ? m_failure : m_sent ? 0 : syshost::kNothingSent; }

private:
  int m_failure = 0;
  bool m_sent = false;
  bool m_lost = false;
};

} // namespace

// ---- Receiving ---------------------------------------------------------------------

int CMAC_P4000::ReceiveAllData(CHComms* comms, CFCRecordset* row, int)
{
  if (comms == nullptr || row == nullptr)
    return RecordCommsError(machine::kMachineParamsTable, CHComms::kNoValidReply);
  SetComms(comms);
  const int result = ReceiveAllMachineFiles(comms, *row);
  if (result != 0 || GetDataGeneration() < gen::kP5200)
    return result;
  // A scale without fixed keyboards has none to give; a read that broke off fails.
  const int keyboards = ReceiveKeyboards(comms);
  return keyboards == CHComms::kNoData ? 0 : keyboards;
}

int CMAC_P4000::ReceiveAllMachineFiles(CHComms* comms, CFCRecordset& rows)
{
  const int generation = GetDataGeneration();
  const std::span<const WORD> tables = machine::TablesReceived(generation);
  InitCommsCounters(static_cast<int>(tables.size()));
  int result = 0;
  for (const WORD tableId : tables) {
    SendBuffer().assign(kCommandHeaderSize, 0);
    const WORD cvn = tableId == machine::kOperatorKeysTable ? kOperatorKeysAskedCVN
                                                            : machine::TableCVN(tableId, generation, false);
    // A file whose machine parameters are short of the record could not be loaded.
    const long minimum =
      tableId == machine::kMachineParamsTable ? static_cast<long>(machine::MachineRecordSize(generation)) : -1;
    const int answer = HostCommsSend(cvn, tableId, 'Q', minimum, 0, true);
    if (answer == 0)
      rows.AddReplyRow(comms, ReplyBuffer());
    if (syshost::LinkIsLost(answer))
      return answer;
    // The other tables are kept even when one failed; without the machine
    // parameters the file is worth nothing.
    if (tableId == machine::kMachineParamsTable)
      result = answer;
  }
  return result;
}

int CMAC_P4000::ReceiveKeyboards(CHComms* comms)
{
  CKEY_P5200* keyboards = KeyboardFamily();
  if (keyboards == nullptr || GetOwner() == nullptr)
    return CHComms::kNoData;
  keyboards->SetHostParams(GetHostWindow().Get(), kKeyboardOverwrite);
  if (keyboards->GetCommsErrorMap() == nullptr)
    keyboards->SetCommsErrorMap(GetCommsErrorMap());
  CDaoTableDef table(&GetOwner()->FileSystem());
  CFCRecordsetCloser closer(Row());
  OpenNewTable(table, KeyboardFileStr, true);
  return keyboards->ReceiveAllData(comms, &Row(), keyboard::kFixedKind);
}

// ---- Sending -----------------------------------------------------------------------

namespace {

// Every row of a table, checked before anything goes: a row of another byte
// order than the link's, or whose Data holds no header area or less than its
// DataSize, abandons the send (bad data).
std::vector<RowToSend> RowsToSend(CHostbase& family, CFileSystem& fs, const char* tableName, char linkOrder)
{
  std::vector<RowToSend> rows;
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(family.Row());
  family.OpenTableRead(table, tableName);
  for (CFCRecordset& row = family.Row(); !row.IsEOF(); row.MoveNext()) {
    const std::size_t size = row.m_lDataSize < 0 ? 0 : static_cast<std::size_t>(row.m_lDataSize);
    if (!RowFitsLink(row, linkOrder) || size < machine::kRowHeaderSize || size > row.m_Data.size() ||
        size - machine::kRowHeaderSize > 0xFFFF)
      AfxThrowCancelException(CCancelException::badData, 0);
    rows.push_back({static_cast<WORD>(row.m_nCommand), static_cast<WORD>(row.m_nCVN),
                    std::vector<BYTE>(row.m_Data.begin(), row.m_Data.begin() + static_cast<std::ptrdiff_t>(size))});
  }
  return rows;
}

// Each row to the scale while the link holds.
SendResult SendRows(CHostbase& family, const std::vector<RowToSend>& rows)
{
  SendResult result;
  family.InitCommsCounters(static_cast<int>(rows.size()));
  for (const RowToSend& row : rows) {
    family.SendBuffer() = row.data;
    result.Note(family.HostCommsSend(row.cvn, row.command, 'U', 0, 0, true));
    if (result.Lost())
      break;
  }
  return result;
}

void CheckRowOrders(CHostbase& family, CFileSystem& fs, const char* tableName, char linkOrder)
{
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(family.Row());
  family.OpenTableRead(table, tableName);
  for (CFCRecordset& row = family.Row(); !row.IsEOF(); row.MoveNext())
    if (!RowFitsLink(row, linkOrder))
      AfxThrowCancelException(CCancelException::badData, 0);
}

} // namespace

int CMAC_P4000::SendAllData(CHComms* comms, CFileSystem& fs)
{
  if (comms == nullptr)
    return RecordCommsError(machine::kMachineParamsTable, CHComms::kNoValidReply);
  SetComms(comms);
  const char linkOrder = static_cast<char>(comms->GetTargetEndian());
  // Both tables are checked before the first row goes.
  std::vector<RowToSend> rows;
  if (HasTable(fs, MachineFileStr))
    rows = RowsToSend(*this, fs, MachineFileStr, linkOrder);
  CKEY_P5200* keyboards = nullptr;
  if (GetDataGeneration() >= gen::kP5200 && HasTable(fs, KeyboardFileStr)) {
    keyboards = KeyboardFamily();
    // Keyboards the converter cannot send would be missing on the scale.
    if (keyboards == nullptr)
      return kHostMissing;
    CheckRowOrders(*this, fs, KeyboardFileStr, linkOrder);
  }

  SendResult result = SendRows(*this, rows);
  if (keyboards != nullptr && !result.Lost()) {
    keyboards->SetHostParams(GetHostWindow().Get(), GetOverwriteOption());
    if (keyboards->GetCommsErrorMap() == nullptr)
      keyboards->SetCommsErrorMap(GetCommsErrorMap());
    const int answer = keyboards->SendAllData(comms, fs);
    if (answer != CHComms::kNoData)
      result.Note(answer);
  }
  return result.Result();
}
