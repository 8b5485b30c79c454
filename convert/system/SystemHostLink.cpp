// The host link of the system data of the database generations: every record
// of the kinds the data-kind flags choose, asked of a scale series by series
// (SystemHostCatalogue.h) and stored as one row each; every row of a file
// sent back; and the clears before an overwriting send.
//
// A receive's file is committed only when the receive succeeded: a failure
// of any series (the scale's "no record" and end-of-store answers are none)
// or a receive that stored nothing leaves the file that was at the path. A
// link that stops answering ends the transfer at once. A send checks every
// row it would send before the first request, so a file of another byte
// order or with a row that cannot be a request sends nothing at all, and so
// does a file with a table of a family the converter has not (keyboards).
//
// From P5000 the traceability records go through SystemTraceHost.h over
// this link: their requests in the carcass receive, the send of a file's
// "Carcass Data", and their clear after the carcass clear.
#include "convert/system/SystemDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemCarcassRows.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/system/SystemTraceHost.h"
#include "core/app/AppCore.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using sysdata::SystemTable;

constexpr std::size_t kHeader = sysdata::kRowHeaderSpace;
constexpr std::size_t kLargestRequestData = 0xFFFF;
constexpr const char* kPluTable = "PLU Data";
constexpr const char* kLogoTable = "Logo Data";
constexpr const char* kFormatTable = "Label Format Data";
constexpr WORD kPaymentKeyTable = 72;
constexpr WORD kAccountTable = 79;
constexpr long kPaymentKeyReply = 48;
constexpr std::size_t kPaymentTextAt = 22;
constexpr std::size_t kPaymentTextEnd = 39;

// What a transfer has come to so far.
struct Outcome {
  int firstFailure = 0;
  bool lost = false;
  bool anything = false; // a row stored; sending: a request made

  void Note(int result)
  {
    if (syshost::LinkIsLost(result))
      lost = true;
    if (firstFailure == 0 && syshost::IsTransferFailure(result))
      firstFailure = result;
  }
  // The first failure; else 0 when anything moved, else nothingResult.
  int Result(int nothingResult) const
  {
    if (firstFailure != 0)
      return firstFailure;
    return anything ? 0 : nothingResult;
  }
};

std::size_t RowLength(const CFCRecordset& row)
{
  return std::min(row.m_Data.size(), static_cast<std::size_t>(std::max<LONG>(row.m_lDataSize, 0)));
}

syshost::HostScope ScopeOf(const CSIS_P4000& family)
{
  const CConv_00001* owner = family.GetOwner();
  if (owner == nullptr)
    return {};
  return {&owner->Limits(), owner->GetAction()};
}

syshost::GenerationConstants ConstantsOf(const CSIS_P4000& family)
{
  return syshost::ConstantsOf(family.GetDataGeneration(), family.GetDowngrade() != 0);
}

// 0 when every row of the table can go to a scale of the byte order:
// kWrongByteOrder for a row of another order; for the family's own rows,
// which go as they stand, the bad-data code for one that cannot be a request.
int CheckTableRows(CFileSystem& fs, const std::string& name, char order, bool ownRows)
{
  CDaoTableDef table(&fs);
  table.Open(name.c_str());
  CFCRecordset row(&fs);
  CFCRecordsetCloser closer(row);
  row.Open(&table, dbOpenTable, 0);
  for (; !row.IsEOF(); row.MoveNext()) {
    if (row.m_strEndian.size() != 1 || row.m_strEndian[0] != order)
      return syshost::kWrongByteOrder;
    const std::size_t length = RowLength(row);
    if (ownRows && (length < kHeader || length - kHeader > kLargestRequestData))
      return CCancelException::kHostMsgBadData;
  }
  return 0;
}

// The rows of a table as the traceability send takes them.
std::vector<tracehost::TraceFileRow> ReadTraceRows(CFileSystem& fs, const std::string& name)
{
  CDaoTableDef table(&fs);
  table.Open(name.c_str());
  CFCRecordset row(&fs);
  CFCRecordsetCloser closer(row);
  row.Open(&table, dbOpenTable, 0);
  std::vector<tracehost::TraceFileRow> rows;
  for (; !row.IsEOF(); row.MoveNext())
    rows.push_back({static_cast<WORD>(row.m_nCommand), static_cast<WORD>(row.m_nCVN), row.m_strEndian,
                    std::vector<BYTE>(row.m_Data.begin(),
                                      row.m_Data.begin() + static_cast<std::ptrdiff_t>(RowLength(row)))});
  return rows;
}

// One request of the traceability functions on the family's link. Their
// fixed part goes as the prefix the scale gives back (never more than the
// request holds); a single-block request goes as one packet however long.
// A query answered without a record has none.
int SendTraceRequest(CSIS_P4000& family, const tracehost::TraceRequest& request, std::vector<BYTE>& reply)
{
  reply.clear();
  CHComms* comms = family.GetComms();
  if (comms == nullptr)
    return family.RecordCommsError(request.tableId, CHComms::kNoValidReply);
  if (request.data.size() < kHeader || request.data.size() - kHeader > kLargestRequestData)
    AfxThrowCancelException(CCancelException::badData, 0);
  const auto prefix =
    static_cast<BYTE>(std::min({request.fixedLength, request.data.size() - kHeader, std::size_t{0xFF}}));
  const auto action = static_cast<BYTE>(request.action);
  std::vector<BYTE>& buffer = family.SendBuffer();
  buffer = request.data;
  int result;
  if (!request.singleBlock) {
    result = family.HostCommsSend(request.cvn, request.tableId, action, -1, prefix, true);
  } else {
    const BYTE destination = action == 'U' || action == 'C' ? family.GetSendID() : family.GetRecvID();
    comms->InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(buffer.data()), request.cvn, destination,
                             request.tableId, action);
    const auto dataLength = static_cast<WORD>(buffer.size() - kHeader - prefix);
    result = family.RecordCommsError(
      request.tableId, comms->SendDataBlocks(buffer, family.ReplyBuffer(), prefix, 0, dataLength, true));
    family.XmlUIUpdate();
  }
  if (result == 0 && action == 'Q' && family.ReplyBuffer().size() <= kHeader + prefix)
    result = syshost::kNoRecord;
  if (result == 0)
    reply = family.ReplyBuffer();
  return result;
}

// The traceability functions' link over the family's: every result goes
// into the transfer's outcome, and a lost link takes no further request.
tracehost::TraceLink TraceLinkOf(CSIS_P4000& family, char order, const syshost::GenerationConstants& constants,
                                 Outcome& outcome, bool sending)
{
  tracehost::TraceLink link;
  link.generation = constants.generation;
  link.downgrading = constants.downgrading;
  link.byteOrder = order;
  link.seriesCap = family.GetHostSeriesCap();
  link.send = [&family, &outcome, sending](const tracehost::TraceRequest& request, std::vector<BYTE>& reply) {
    if (outcome.lost)
      return static_cast<int>(CHComms::kNoValidReply);
    const int result = SendTraceRequest(family, request, reply);
    if (sending)
      outcome.anything = true;
    outcome.Note(result);
    return result;
  };
  link.record = [&family, &outcome](WORD tableId, int result) {
    const int recorded = family.RecordCommsError(tableId, result);
    outcome.Note(recorded);
    return recorded;
  };
  link.note = [](const std::string& text) { TZ_LOG("System data transfer: " + text); };
  return link;
}

// ---- Receiving -------------------------------------------------------------------

class Receiver {
public:
  Receiver(CSIS_P4000& family, CHComms& comms)
    : m_family(family), m_comms(comms), m_order(static_cast<char>(comms.GetTargetEndian())),
      m_constants(ConstantsOf(family)), m_scope(ScopeOf(family))
  {
  }

  // Every series of a table into rows; the first failure of the table.
  int Table(SystemTable table, CFCRecordset& rows)
  {
    int first = 0;
    for (const syshost::Series* series : syshost::SeriesOf(table, m_constants.generation)) {
      if (m_outcome.lost)
        break;
      const int result = Run(*series, rows);
      if (first == 0 && syshost::IsTransferFailure(result))
        first = result;
    }
    return first;
  }

  // What another family's receive into the file gave.
  void NoteFamily(int result)
  {
    if (result == 0)
      m_outcome.anything = true;
    m_outcome.Note(result);
  }

  bool Lost() const { return m_outcome.lost; }
  // A receive that stored nothing has no file to give.
  int Result() const { return m_outcome.Result(syshost::kNoRecord); }

private:
  int Run(const syshost::Series& series, CFCRecordset& rows)
  {
    switch (series.special) {
    case syshost::Special::AccountRecords:
      return AccountRecords(series, rows);
    case syshost::Special::CarcassLists:
      return CarcassLists(series, rows);
    case syshost::Special::AITable:
      return AITable(series, rows);
    case syshost::Special::TraceSchemes:
      return Trace(&tracehost::GetTracabilityScheme, rows);
    case syshost::Special::TraceTableNames:
      return Trace(&tracehost::GetTracabilityTableName, rows);
    case syshost::Special::TraceRecords:
      return Trace(&tracehost::GetCarcassRecord, rows);
    case syshost::Special::TraceCodeData:
      return Trace(&tracehost::GetCarcassCodeData, rows);
    case syshost::Special::None:
      break;
    }
    const std::vector<syshost::SeriesKey> keys = syshost::KeysOf(series, m_constants, m_scope);
    if (keys.empty())
      return series.noKeysResult;
    const WORD cvn = syshost::VersionOf(series.version, m_constants);
    // A series that runs until the scale has no more stops at its cap: a
    // record past it fails the series.
    const long cap = series.stop == syshost::StopAt::FirstNonZero ? Cap(static_cast<long>(keys.size())) : 0;
    long received = 0;
    // Every key is asked for unless the series stops; the first failure is the series'.
    int first = 0;
    for (const syshost::SeriesKey& key : keys) {
      if (m_outcome.lost)
        break;
      m_family.SendBuffer() = syshost::MakeRequest(series, m_constants, key, m_order);
      const int result = Request(cvn, series.tableId, series.keyLength, series.keyLength);
      if (result == 0) {
        if (cap > 0 && received >= cap)
          return CapReached(series.tableId, received);
        Store(rows);
        ++received;
      } else if (first == 0 && result != syshost::kNoRecord && result != series.endCode) {
        first = result;
      }
      if (syshost::StopsSeries(series.stop, result))
        break;
    }
    return first;
  }

  // One of the traceability functions, each reply stored as a row.
  int Trace(int (*get)(tracehost::TraceLink&), CFCRecordset& rows)
  {
    tracehost::TraceLink link = TraceLinkOf(m_family, m_order, m_constants, m_outcome, false);
    link.store = [this, &rows](const std::vector<BYTE>& reply, std::size_t) {
      Store(rows, reply);
      return 0;
    };
    return get(link);
  }

  // Until the scale has no further record; the index moves on in the
  // scale's order whatever the answer.
  int AccountRecords(const syshost::Series& series, CFCRecordset& rows)
  {
    const WORD cvn = syshost::VersionOf(series.version, m_constants);
    m_family.SendBuffer() = syshost::AccountRequest();
    const long cap = Cap(syshost::kAccountCap);
    long received = 0;
    for (;;) {
      const int result = Request(cvn, kAccountTable, syshost::kAccountKeyLength, syshost::kAccountKeyLength);
      syshost::AdvanceIndex(m_family.SendBuffer(), syshost::kAccountIndexAt, m_order);
      if (result != 0)
        return result == syshost::kNoRecord || (result == syshost::kEndOfAccounts && received > 0) ? 0 : result;
      if (received >= cap)
        return CapReached(kAccountTable, received);
      Store(rows);
      ++received;
    }
  }

  int CarcassLists(const syshost::Series& series, CFCRecordset& rows)
  {
    const WORD cvn = syshost::VersionOf(series.version, m_constants);
    int first = 0;
    for (BYTE listType = 0; listType < sysdata::kCarcassListTypes && !m_outcome.lost; ++listType) {
      const int result = CarcassList(series.tableId, cvn, listType, rows);
      if (first == 0 && syshost::IsTransferFailure(result))
        first = result;
    }
    return first;
  }

  // One list: bytes 21-28 go as data and come back before the entry.
  int CarcassList(WORD tableId, WORD cvn, BYTE listType, CFCRecordset& rows)
  {
    constexpr std::size_t kKeyBytes = syshost::kCarcassRequestSize - kHeader;
    m_family.InitCommsCounters(0);
    m_family.SendBuffer() = syshost::CarcassListRequest(listType, m_order);
    const long cap = Cap(syshost::kCarcassListCap);
    long received = 0;
    for (;;) {
      const int result = Request(cvn, tableId, 0, kKeyBytes);
      syshost::AdvanceIndex(m_family.SendBuffer(), syshost::kCarcassIndexAt, m_order);
      if (result != 0)
        return result == syshost::kNoRecord && received > 0 ? 0 : result;
      if (received >= cap)
        return CapReached(tableId, received);
      Store(rows);
      ++received;
    }
  }

  // The one reply of the whole table, stored as one row of table 87 per entry.
  int AITable(const syshost::Series& series, CFCRecordset& rows)
  {
    m_family.SendBuffer().assign(kHeader, 0);
    int result = m_family.HostCommsSend(syshost::VersionOf(series.version, m_constants), series.tableId, 'Q', -1, 0,
                                        true);
    std::vector<std::vector<BYTE>> entries;
    if (result == 0 && !syshost::SplitAIReply(m_family.ReplyBuffer(), entries))
      result = m_family.RecordCommsError(series.tableId, syshost::kBadAIReply);
    m_outcome.Note(result);
    if (result != 0)
      return result;
    const WORD cvn = m_constants.Of(syshost::Version::AI);
    for (std::vector<BYTE>& entry : entries) {
      rows.AddNew();
      rows.SetHeaderFromReply(&m_comms, static_cast<long>(entry.size()));
      rows.m_nCommand = static_cast<short>(sysdata::kAITable);
      rows.m_nCVN = static_cast<short>(cvn);
      rows.m_Data = std::move(entry);
      Commit(rows);
    }
    return 0;
  }

  // One request with the send buffer; a reply holding nothing after the
  // header and the key bytes the scale gives back has no record.
  int Request(WORD cvn, WORD tableId, std::size_t prefixLength, std::size_t echoed)
  {
    int result = m_family.HostCommsSend(cvn, tableId, 'Q', -1, static_cast<BYTE>(prefixLength), true);
    if (result == 0 && m_family.ReplyBuffer().size() <= kHeader + echoed)
      result = syshost::kNoRecord;
    m_outcome.Note(result);
    return result;
  }

  // The last reply, whole, with its header.
  void Store(CFCRecordset& rows) { Store(rows, m_family.ReplyBuffer()); }
  void Store(CFCRecordset& rows, const std::vector<BYTE>& reply)
  {
    rows.AddNew();
    rows.SetHeaderFromReply(&m_comms, static_cast<long>(reply.size()));
    rows.m_Data = reply;
    Commit(rows);
  }

  void Commit(CFCRecordset& rows)
  {
    rows.SetFieldDirty(&rows.m_Data);
    rows.SetFieldNull(&rows.m_Data, FALSE);
    rows.Update();
    m_outcome.anything = true;
  }

  long Cap(long own) const
  {
    const long set = m_family.GetHostSeriesCap();
    return set > 0 ? set : own;
  }

  int CapReached(WORD tableId, long received)
  {
    TZ_LOG("System data receive: the scale still had records of table " + std::to_string(tableId) + " after " +
           std::to_string(received) + "; the series stops there");
    const int result = m_family.RecordCommsError(tableId, syshost::kSeriesCapReached);
    m_outcome.Note(result);
    return result;
  }

  CSIS_P4000& m_family;
  CHComms& m_comms;
  char m_order;
  syshost::GenerationConstants m_constants;
  syshost::HostScope m_scope;
  Outcome m_outcome;
};

// ---- Sending ---------------------------------------------------------------------

class Sender {
public:
  Sender(CSIS_P4000& family, CHComms& comms)
    : m_family(family), m_order(static_cast<char>(comms.GetTargetEndian())), m_constants(ConstantsOf(family)),
      m_scope(ScopeOf(family))
  {
  }

  // 0 without a request when the generation has no such store.
  int Clear(const syshost::Clear& clear)
  {
    if (!syshost::GateIsOpen(clear.gate, m_scope))
      return 0;
    m_family.SendBuffer() = syshost::MakeClearRequest(clear, m_order);
    const int result =
      m_family.HostCommsSend(syshost::VersionOf(clear.version, m_constants), clear.tableId, 'C', -1, 0, true);
    m_outcome.anything = true;
    m_outcome.Note(result);
    return result;
  }

  // All carcass data; from P5000 the traceability records' clear follows,
  // unless the first failed.
  int ClearCarcass()
  {
    if (m_constants.generation < gen::kP5000)
      return Clear(syshost::CarcassClear());
    tracehost::TraceLink link = TraceLinkOf(m_family, m_order, m_constants, m_outcome, true);
    return tracehost::ClearAllCarcassData(link, [this] { return Clear(syshost::CarcassClear()); });
  }

  // The clears before an overwriting send of a whole file, up to the first
  // failure, which is the answer.
  int ClearAll()
  {
    const int carcass = ClearCarcass();
    if (syshost::IsTransferFailure(carcass))
      return carcass;
    for (const syshost::Clear* clear : syshost::OverwriteClears(m_constants.generation)) {
      const int result = Clear(*clear);
      if (syshost::IsTransferFailure(result))
        return result;
    }
    return 0;
  }

  // The rows of a "Carcass Data" table from P5000, each traceability record
  // with its fixed part and, where the generation wants it, in one block.
  void TraceRows(std::span<const tracehost::TraceFileRow> rows)
  {
    tracehost::TraceLink link = TraceLinkOf(m_family, m_order, m_constants, m_outcome, true);
    link.progress = [this](long count, long total, WORD tableId) {
      CHComms::PostUpdateMsg(m_family.GetHostWindow(), static_cast<WORD>(count), static_cast<WORD>(total), tableId);
      return true;
    };
    // Each row's result is noted as it comes; this adds a refusal of the rows.
    m_outcome.Note(tracehost::HandleDR1067(link, rows));
  }

  // Every row of the open table as it stands, under a fresh header; a
  // failing row does not stop the others, a lost link does.
  void Rows(CFCRecordset& rows)
  {
    for (; !rows.IsEOF() && !m_outcome.lost; rows.MoveNext()) {
      // Checked before the transfer began; a row changed since is refused still.
      if (rows.m_strEndian.size() != 1 || rows.m_strEndian[0] != m_order)
        AfxThrowCancelException(CCancelException::badData, 0);
      const std::size_t length = RowLength(rows);
      m_family.SendBuffer().assign(rows.m_Data.begin(), rows.m_Data.begin() + static_cast<std::ptrdiff_t>(length));
      const int result = m_family.HostCommsSend(static_cast<WORD>(rows.m_nCVN), static_cast<WORD>(rows.m_nCommand),
                                                'U', -1, 0, true);
      m_outcome.anything = true;
      m_outcome.Note(result);
    }
  }

  void NoteFamily(int result)
  {
    if (result == syshost::kNothingSent)
      return;
    m_outcome.anything = true;
    m_outcome.Note(result);
  }

  bool Lost() const { return m_outcome.lost; }
  int Result() const { return m_outcome.Result(syshost::kNothingSent); }

private:
  CSIS_P4000& m_family;
  char m_order;
  syshost::GenerationConstants m_constants;
  syshost::HostScope m_scope;
  Outcome m_outcome;
};

void CloseRow(CFCRecordset& row)
{
  if (row.IsOpen())
    row.Close();
}

// A new file of one table of the family's own, received.
int ReceiveTableFile(CSIS_P4000& family, CHComms* comms, const char* path, BYTE letter, SystemTable table)
{
  if (family.GetOwner() == nullptr)
    return kHostDbCreateFailed;
  if (comms == nullptr)
    return CHComms::kNoValidReply;
  CFileSystem& fs = family.GetOwner()->FileSystem();
  family.SetComms(comms);
  family.InitCommsCounters(0);
  int result;
  try {
    fs.CreateDB(path != nullptr ? path : "", CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
    {
      CDaoTableDef tableDef(&fs);
      CFCRecordsetCloser closer(family.Row());
      family.SetFileVersionAndType(letter);
      family.OpenNewTable(tableDef, sysdata::TableName(table), false);
      Receiver receiver(family, *comms);
      receiver.Table(table, family.Row());
      result = receiver.Result();
    }
    fs.SetDatabasePermissions();
    if (result == 0)
      fs.CommitDB();
  } catch (const CDaoException&) {
    result = kHostDbCreateFailed;
  } catch (const CCancelException& e) {
    result = e.m_hostMsg;
  }
  CloseRow(family.Row());
  fs.Close();
  return result;
}

// Runs send over the file at path, opened read-only; a database error or a
// cancel gives its result and the file is closed whatever happens.
int WithFileToSend(CSIS_P4000& family, CHComms* comms, const char* path,
                   const std::function<int(CFileSystem& fs, char order)>& send)
{
  if (family.GetOwner() == nullptr)
    return kHostUnsupported;
  if (comms == nullptr)
    return CHComms::kNoValidReply;
  CFileSystem& fs = family.GetOwner()->FileSystem();
  family.SetComms(comms);
  int result;
  try {
    fs.OpenDB(path != nullptr ? path : "", FALSE, TRUE, "");
    result = send(fs, static_cast<char>(comms->GetTargetEndian()));
  } catch (const CDaoException&) {
    result = kHostUnsupported;
  } catch (const CCancelException& e) {
    result = e.m_hostMsg;
  }
  CloseRow(family.Row());
  fs.Close();
  return result;
}

// One table of the family's own from a file, after the carcass clear when
// asked and the overwrite flag is set.
int SendTableFile(CSIS_P4000& family, CHComms* comms, const char* path, const char* tableName, bool clearCarcass)
{
  return WithFileToSend(family, comms, path, [&](CFileSystem& fs, char order) {
    const int refused = CheckTableRows(fs, tableName, order, true);
    if (refused != 0)
      return refused;
    Sender sender(family, *comms);
    CDaoTableDef table(&fs);
    CFCRecordsetCloser closer(family.Row());
    family.OpenTableRead(table, tableName);
    family.InitCommsCounters(static_cast<int>(family.Row().GetRecordCount()));
    const int cleared = clearCarcass && family.GetOverwriteOption() != 0 ? sender.Clear(syshost::CarcassClear()) : 0;
    // Rows over a store that was not emptied would mix with what it held.
    if (!syshost::IsTransferFailure(cleared))
      sender.Rows(family.Row());
    return sender.Result();
  });
}

// The "Carcass Data" of a file from P5000: the rows are checked whole first,
// then all carcass data is cleared when the overwrite flag is set, then
// every row goes.
int SendTraceFile(CSIS_P4000& family, CHComms* comms, const char* path)
{
  return WithFileToSend(family, comms, path, [&](CFileSystem& fs, char order) {
    const std::vector<tracehost::TraceFileRow> rows = ReadTraceRows(fs, CSIS_P4000::CarcassFileStr);
    const int refused = tracehost::CheckFileRows(rows, ConstantsOf(family).generation, order);
    if (refused != 0)
      return refused;
    Sender sender(family, *comms);
    family.InitCommsCounters(static_cast<int>(rows.size()));
    const int cleared = family.GetOverwriteOption() != 0 ? sender.ClearCarcass() : 0;
    if (!syshost::IsTransferFailure(cleared))
      sender.TraceRows(rows);
    return sender.Result();
  });
}

} // namespace

int CSIS_P4000::ReceiveAllData(CHComms* comms, CFCRecordset* rows, int)
{
  if (comms == nullptr || rows == nullptr)
    return CHComms::kNoValidReply;
  SetComms(comms);
  InitCommsCounters(0);
  SetHostParamsOther(comms, GetHostWindow().Get(), 0, 1);
  Receiver receiver(*this, *comms);
  CConv_00001* owner = GetOwner();
  const int flags = (owner != nullptr ? owner->GetDataKindFlags() : CConv_00001::kDataKindSystem) & 0xFF;

  // "System Data" is the table the caller opened.
  if ((flags & CConv_00001::kDataKindSystem) != 0)
    receiver.Table(SystemTable::System, *rows);
  if (owner == nullptr)
    return receiver.Result();

  CDaoTableDef table(&owner->FileSystem());
  CFCRecordsetCloser closer(Row());
  const struct {
    int flag;
    SystemTable table;
  } ownTables[] = {
    {CConv_00001::kDataKindCarcass, SystemTable::Carcass},
    {CConv_00001::kDataKindNutri, SystemTable::Nutri},
  };
  for (const auto& own : ownTables) {
    if ((flags & own.flag) == 0 || receiver.Lost())
      continue;
    OpenNewTable(table, sysdata::TableName(own.table), false);
    receiver.Table(own.table, Row());
  }
  // Another family's table only when the converter has that family.
  const struct {
    int flag;
    const char* name;
  } otherTables[] = {
    {CConv_00001::kDataKindPLU, kPluTable},
    {CConv_00001::kDataKindLogos, kLogoTable},
    {CConv_00001::kDataKindFormats, kFormatTable},
  };
  for (const auto& other : otherTables) {
    CHostbase* family = FamilyOfTable(other.name);
    if ((flags & other.flag) == 0 || family == nullptr || receiver.Lost())
      continue;
    OpenNewTable(table, other.name, false);
    receiver.NoteFamily(family->ReceiveAllData(comms, &Row(), -1));
  }
  const int generation = GetDataGeneration();
  if ((flags & CConv_00001::kDataKindEmailAlerts) != 0 && generation >= gen::kP5000 && !receiver.Lost()) {
    OpenNewTable(table, EmailFileStr, false);
    receiver.Table(SystemTable::Email, Row());
  }
  // Keyboards, as the other families' tables: only when the converter has the family.
  if ((flags & CConv_00001::kDataKindKeyboards) != 0 && generation >= gen::kP5200 && !receiver.Lost()) {
    if (CHostbase* keyboards = FamilyOfTable(KeyboardFileStr)) {
      OpenNewTable(table, KeyboardFileStr, true);
      receiver.NoteFamily(keyboards->ReceiveAllData(comms, &Row(), -1));
    }
  }
  return receiver.Result();
}

int CSIS_P4000::SendAllData(CHComms* comms, CFileSystem& fs)
{
  if (comms == nullptr)
    return CHComms::kNoValidReply;
  SetComms(comms);
  const char order = static_cast<char>(comms->GetTargetEndian());
  const int generation = ConstantsOf(*this).generation;
  // From P5000 the carcass rows go as traceability rows.
  const auto traceRows = [&](const std::string& name) { return generation >= gen::kP5000 && name == CarcassFileStr; };
  const std::vector<std::string> names = CSIS_P4000::UserTableNames(fs);
  for (const std::string& name : names) {
    const bool own = DataBelongsWithSystem(name);
    if (!own && FamilyOfTable(name) == nullptr) {
      // Keyboards the converter cannot send would be missing from a send that
      // reported success.
      if (name == KeyboardFileStr)
        return kHostKindAbsent;
      continue;
    }
    if (const int refused = CheckTableRows(fs, name, order, own); refused != 0)
      return refused;
    if (traceRows(name))
      if (const int refused = tracehost::CheckFileRows(ReadTraceRows(fs, name), generation, order); refused != 0)
        return refused;
  }

  Sender sender(*this, *comms);
  if (GetOverwriteOption() != 0) {
    if (const int cleared = sender.ClearAll(); syshost::IsTransferFailure(cleared))
      return cleared;
  }
  for (const std::string& name : names) {
    if (sender.Lost())
      break;
    SetHostParamsOther(comms, GetHostWindow().Get(), GetSendID(), GetOverwriteOption());
    if (traceRows(name)) {
      const std::vector<tracehost::TraceFileRow> rows = ReadTraceRows(fs, name);
      InitCommsCounters(static_cast<int>(rows.size()));
      sender.TraceRows(rows);
    } else if (DataBelongsWithSystem(name)) {
      CDaoTableDef table(&fs);
      CFCRecordsetCloser closer(Row());
      OpenTableRead(table, name.c_str());
      InitCommsCounters(static_cast<int>(Row().GetRecordCount()));
      sender.Rows(Row());
    } else if (CHostbase* family = FamilyOfTable(name)) {
      sender.NoteFamily(family->SendAllData(comms, fs));
    }
  }
  return sender.Result();
}

int CSIS_P4000::ClearScaleForOverwrite(CHComms& comms, bool carcass, bool others)
{
  SetComms(&comms);
  Sender sender(*this, comms);
  if (carcass)
    if (const int cleared = sender.ClearCarcass(); syshost::IsTransferFailure(cleared))
      return cleared;
  if (others)
    for (const syshost::Clear* clear : syshost::OverwriteClears(ConstantsOf(*this).generation))
      if (const int cleared = sender.Clear(*clear); syshost::IsTransferFailure(cleared))
        return cleared;
  return 0;
}

int CSIS_P4000::OnHostCarcassReceiveAll(CHComms* comms, const char* path)
{
  return ReceiveTableFile(*this, comms, path, 'B', SystemTable::Carcass);
}

int CSIS_P4000::OnHostNutriReceiveAll(CHComms* comms, const char* path)
{
  return ReceiveTableFile(*this, comms, path, 'C', SystemTable::Nutri);
}

int CSIS_P4000::OnHostCarcassSendAll(CHComms* comms, const char* path)
{
  if (GetDataGeneration() >= gen::kP5000)
    return SendTraceFile(*this, comms, path);
  return SendTableFile(*this, comms, path, CarcassFileStr, true);
}

int CSIS_P4000::OnHostNutriSendAll(CHComms* comms, const char* path)
{
  // Nutrient definitions are written over one by one: nothing is cleared.
  return SendTableFile(*this, comms, path, NutriFileStr, false);
}

int CSIS_P4000::OnHostEmailAlertReceiveAll(CHComms* comms, const char* path)
{
  if (Generation() < gen::kP5000)
    return CSIS_00002::OnHostEmailAlertReceiveAll(comms, path);
  return ReceiveTableFile(*this, comms, path, 'E', SystemTable::Email);
}

int CSIS_P4000::OnHostEmailAlertSendAll(CHComms* comms, const char* path)
{
  if (Generation() < gen::kP5000)
    return CSIS_00002::OnHostEmailAlertSendAll(comms, path);
  // Both records are written over as they stand: nothing is cleared.
  return SendTableFile(*this, comms, path, EmailFileStr, false);
}

std::string CSIS_P4000::GetPaymentKeyDesc(BYTE keyNumber)
{
  if (GetComms() == nullptr)
    return {};
  const syshost::GenerationConstants constants = ConstantsOf(*this);
  SendBuffer().assign(kHeader + 1, 0);
  InitCommsCounters(0);
  SendBuffer()[kHeader] = keyNumber;
  int result;
  try {
    result = HostCommsSend(constants.Of(syshost::Version::PaymentKeyRecords), kPaymentKeyTable, 'Q', kPaymentKeyReply,
                           0, true);
  } catch (const CCancelException&) {
    return {};
  }
  if (result != 0)
    return {};
  const std::vector<BYTE>& reply = ReplyBuffer();
  return sysdata::TextAt(reply.data(), std::min(reply.size(), kPaymentTextEnd), kPaymentTextAt);
}
