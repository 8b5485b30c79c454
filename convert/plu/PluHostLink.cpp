// Host table 13 of the database generations: every PLU of a scale into rows
// of "PLU Data", every row of a file to a scale, and the clear of the scale's
// PLU store. The rows are the host messages as they stand (PluRecordImage.h).
#include "convert/plu/PluHostLink.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/plu/PluDatabaseFamily.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluRecordImage.h"
#include "core/app/AppCore.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <string>

namespace plu {

namespace {

using namespace reclayout;

constexpr FieldDef kSearchKeyFields[] = {
  Field("lowest PLU", TZ_LAYOUT_VALUE(SEARCH_KEY, LowestPLU)).Binary(BinaryBytes()),
  Field("highest PLU", TZ_LAYOUT_VALUE(SEARCH_KEY, HighestPLU)).Binary(BinaryBytes()),
  Gap("reserved before the index").Binary(BinaryBytes(16)),
  Field("record index", TZ_LAYOUT_VALUE(SEARCH_KEY, RecordIndex)).Binary(BinaryBytes()),
  Gap("reserved after the index").Binary(BinaryBytes(4)),
  Field("tag", TZ_LAYOUT_VALUE(SEARCH_KEY, Tag)).Binary(BinaryBytes()),
};
constexpr Layout kSearchKeyLayout = MakeLayout<SEARCH_KEY>("PLU search key", kSearchKeyFields);

} // namespace

const reclayout::Layout& SearchKeyLayout()
{
  return kSearchKeyLayout;
}

SEARCH_KEY MaxRangeKey(BYTE departmentLimit, DWORD recordIndex)
{
  SEARCH_KEY key{};
  key.LowestPLU = 1;
  key.HighestPLU = MakePLUNumber(departmentLimit, kMaxProductNumber);
  key.RecordIndex = recordIndex;
  key.Tag = kSearchKeyTag;
  return key;
}

std::vector<BYTE> PackSearchKey(const SEARCH_KEY& key, char order)
{
  return reclayout::PackRecord(kSearchKeyLayout, key, 0, order);
}

} // namespace plu

void CPLU_P4000::PutMaxRangeKey(BYTE byteOrder, DWORD recordIndex)
{
  const BYTE departments = GetOwner() != nullptr ? GetOwner()->Limits().maxDepartments : 0;
  const std::vector<BYTE> key =
    plu::PackSearchKey(plu::MaxRangeKey(departments, recordIndex), static_cast<char>(byteOrder));
  std::vector<BYTE>& buffer = SendBuffer();
  if (buffer.size() < plu::kCommandAreaSize)
    buffer.resize(plu::kCommandAreaSize, 0);
  std::copy(key.begin(), key.end(), buffer.begin() + plu::kCommandHeaderSize);
}

int CPLU_P4000::ClearPLUStore(CHComms* comms)
{
  if (comms == nullptr)
    return RecordCommsError(plu::kPluTable, CHComms::kNoValidReply);
  SetComms(comms);
  InitSendBuffer(static_cast<int>(plu::kCommandAreaSize));
  PutMaxRangeKey(comms->GetTargetEndian(), 0);
  // A scale takes its time to empty the store; the link keeps the longer wait.
  comms->SetWaitTimeout(plu::kClearReplyTimeoutMs);
  return HostCommsSend(plu::kStoreCommandCVN, plu::kPluTable, 'C', -1, plu::kSearchKeySize, true);
}

// An empty store answers the first read with -1203, which is no failure of
// the link: RecordCommsError does not record it, and it comes back here
// unchanged so that each caller decides what "no PLU records" means.
// OnHostReceiveAll commits the new file only on 0, so an empty store leaves
// the file that was at the path (none is made of defaults) and reports
// -1203; the system-data family's whole-file receive takes -1203 of the PLU
// table as a file without PLU records and goes on with its other tables.
int CPLU_P4000::ReceiveAllData(CHComms* comms, CFCRecordset* rows, int)
{
  if (comms == nullptr || rows == nullptr)
    return RecordCommsError(plu::kPluTable, CHComms::kNoValidReply);
  SetComms(comms);
  const BYTE order = comms->GetTargetEndian();
  InitSendBuffer(static_cast<int>(plu::kCommandAreaSize));
  PutMaxRangeKey(order, 0);
  // A reply without a whole record (a silent store) makes no row: -1149.
  const long leastReply = static_cast<long>(plu::kSearchKeySize + plu::RecordAreaSize(GetDataGeneration()));

  long received = 0;
  int result = 0;
  for (;;) {
    if (received >= m_receiveCap) {
      TZ_LOG("PLU receive: the scale still had records after " + std::to_string(received) +
             "; the receive stops there");
      return RecordCommsError(plu::kPluTable, plu::kHostSeriesCapReached);
    }
    result = HostCommsSend(plu::kStoreCommandCVN, plu::kPluTable, 'Q', leastReply, plu::kSearchKeySize, true);
    if (result != 0)
      break;
    const std::vector<BYTE>& reply = ReplyBuffer();
    rows->AddReplyRow(comms, reply);
    ++received;

    // The next record is the one after the index the scale gave this one.
    plu::SEARCH_KEY replied{};
    reclayout::UnpackRecord(plu::SearchKeyLayout(),
                            std::span<const BYTE>(reply).subspan(plu::kCommandHeaderSize, plu::kSearchKeySize),
                            replied, 0, static_cast<char>(order));
    PutMaxRangeKey(order, replied.RecordIndex + 1);
  }
  return result == plu::kHostNoFurtherRecord && received > 0 ? 0 : result;
}

int CPLU_P4000::SendAllData(CHComms* comms, CFileSystem& fs)
{
  if (comms == nullptr)
    return RecordCommsError(plu::kPluTable, CHComms::kNoValidReply);
  SetComms(comms);
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(Row());
  OpenTableRead(table, PLUFileStr);

  int result = plu::kHostNothingSent;
  if (GetOverwriteOption() != 0) {
    result = ClearPLUStore(comms);
    if (result != 0)
      return result;
  }
  CFCRecordset& row = Row();
  InitCommsCounters(row.GetRecordCount());
  const char order = static_cast<char>(comms->GetTargetEndian());
  bool sent = false;
  int firstFailure = 0;
  for (; !row.IsEOF(); row.MoveNext()) {
    // A row's numbers are in its own byte order: it must be the scale's.
    if (row.m_strEndian.size() != 1 || row.m_strEndian[0] != order)
      AfxThrowCancelException(CCancelException::badData, 0);
    const std::span<const BYTE> data = row.DataBytes();
    if (data.size() < plu::kCommandAreaSize)
      AfxThrowCancelException(CCancelException::badData, 0);
    SendBuffer().assign(data.begin(), data.end());
    const int recordResult = HostCommsSend(static_cast<WORD>(row.m_nCVN), static_cast<WORD>(row.m_nCommand), 'U', -1,
                                           plu::kSearchKeySize, true);
    // Every record goes; the first failure is the send's.
    if (recordResult != 0 && firstFailure == 0)
      firstFailure = recordResult;
    sent = true;
  }
  return sent ? firstFailure : result;
}
