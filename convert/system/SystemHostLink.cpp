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
// order or with a row that cannot be a request sends nothing at all.
#include "convert/system/SystemDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/system/SystemCarcassRows.h"
#include "convert/system/SystemHostCatalogue.h"
#include "core/app/AppCore.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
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

const EDIT_LIMITS* LimitsOf(const CSIS_P4000& family)
{
  return family.GetOwner() != nullptr ? &family.GetOwner()->Limits() : nullptr;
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

// ---- Receiving -------------------------------------------------------------------

class Receiver {
public:
  Receiver(CSIS_P4000& family, CHComms& comms)
    : m_family(family), m_comms(comms), m_order(static_cast<char>(comms.GetTargetEndian())),
      m_constants(syshost::ConstantsOf(family.GetDataGeneration())), m_limits(LimitsOf(family))
  {
  }

  // Every series of a table into rows; the first failure of the table.
  int Table(SystemTable table, CFCRecordset& rows)
  {
    int first = 0;
    for (const syshost::Series* series : syshost::SeriesOf(table)) {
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
    case syshost::Special::None:
      break;
    }
    const std::vector<syshost::SeriesKey> keys = syshost::KeysOf(series, m_constants, m_limits);
    if (keys.empty())
      return series.noKeysResult;
    const WORD cvn = syshost::VersionOf(series.version, m_constants);
    // Every key is asked for; the first failure is the series'.
    int first = 0;
    for (const syshost::SeriesKey& key : keys) {
      if (m_outcome.lost)
        break;
      m_family.SendBuffer() = syshost::MakeRequest(series, m_constants, key, m_order);
      const int result = Request(cvn, series.tableId, series.keyLength, series.keyLength);
      if (result == 0)
        Store(rows);
      else if (first == 0 && result != syshost::kNoRecord && result != series.endCode)
        first = result;
    }
    return first;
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
  void Store(CFCRecordset& rows)
  {
    const std::vector<BYTE>& reply = m_family.ReplyBuffer();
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
  const syshost::GenerationConstants& m_constants;
  const EDIT_LIMITS* m_limits;
  Outcome m_outcome;
};

// ---- Sending ---------------------------------------------------------------------

class Sender {
public:
  Sender(CSIS_P4000& family, CHComms& comms)
    : m_family(family), m_order(static_cast<char>(comms.GetTargetEndian())),
      m_constants(syshost::ConstantsOf(family.GetDataGeneration())), m_limits(LimitsOf(family))
  {
  }

  // 0 without a request when the generation has no such store.
  int Clear(const syshost::Clear& clear)
  {
    if (!syshost::GateIsOpen(clear.gate, m_limits))
      return 0;
    m_family.SendBuffer() = syshost::MakeClearRequest(clear, m_order);
    const int result =
      m_family.HostCommsSend(syshost::VersionOf(clear.version, m_constants), clear.tableId, 'C', -1, 0, true);
    m_outcome.anything = true;
    m_outcome.Note(result);
    return result;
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
  const syshost::GenerationConstants& m_constants;
  const EDIT_LIMITS* m_limits;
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

// One table of the family's own from a file, after the carcass clear when
// asked and the overwrite flag is set.
int SendTableFile(CSIS_P4000& family, CHComms* comms, const char* path, const char* tableName, bool clearCarcass)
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
    result = CheckTableRows(fs, tableName, static_cast<char>(comms->GetTargetEndian()), true);
    if (result == 0) {
      Sender sender(family, *comms);
      CDaoTableDef table(&fs);
      CFCRecordsetCloser closer(family.Row());
      family.OpenTableRead(table, tableName);
      family.InitCommsCounters(static_cast<int>(family.Row().GetRecordCount()));
      const int cleared =
        clearCarcass && family.GetOverwriteOption() != 0 ? sender.Clear(syshost::CarcassClear()) : 0;
      // Rows over a store that was not emptied would mix with what it held.
      if (!syshost::IsTransferFailure(cleared))
        sender.Rows(family.Row());
      result = sender.Result();
    }
  } catch (const CDaoException&) {
    result = kHostUnsupported;
  } catch (const CCancelException& e) {
    result = e.m_hostMsg;
  }
  CloseRow(family.Row());
  fs.Close();
  return result;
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
  return receiver.Result();
}

int CSIS_P4000::SendAllData(CHComms* comms, CFileSystem& fs)
{
  if (comms == nullptr)
    return CHComms::kNoValidReply;
  SetComms(comms);
  const char order = static_cast<char>(comms->GetTargetEndian());
  const std::vector<std::string> names = CSIS_P4000::UserTableNames(fs);
  for (const std::string& name : names) {
    const bool own = DataBelongsWithSystem(name);
    if (!own && FamilyOfTable(name) == nullptr)
      continue;
    if (const int refused = CheckTableRows(fs, name, order, own); refused != 0)
      return refused;
  }

  Sender sender(*this, *comms);
  if (GetOverwriteOption() != 0) {
    for (const syshost::Clear& clear : syshost::OverwriteClears()) {
      const int result = sender.Clear(clear);
      if (syshost::IsTransferFailure(result))
        return result;
    }
  }
  for (const std::string& name : names) {
    if (sender.Lost())
      break;
    SetHostParamsOther(comms, GetHostWindow().Get(), GetSendID(), GetOverwriteOption());
    if (DataBelongsWithSystem(name)) {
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
  return SendTableFile(*this, comms, path, CarcassFileStr, true);
}

int CSIS_P4000::OnHostNutriSendAll(CHComms* comms, const char* path)
{
  // Nutrient definitions are written over one by one: nothing is cleared.
  return SendTableFile(*this, comms, path, NutriFileStr, false);
}

std::string CSIS_P4000::GetPaymentKeyDesc(BYTE keyNumber)
{
  if (GetComms() == nullptr)
    return {};
  const syshost::GenerationConstants& constants = syshost::ConstantsOf(GetDataGeneration());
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
