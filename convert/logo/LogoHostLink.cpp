// Host table 37 of the logo family's database generations: every reference
// asked for into a "Logo Data" file, a file's rows sent, and all logos
// cleared.
#include "convert/logo/LogoDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <cstddef>

namespace {

// A read or clear request's data after the header: the reference and 32
// bytes that carry no meaning.
constexpr long kRequestData = static_cast<long>(logo::kRecordHeadSize) - CHostbase::kCommandHeaderSize;
constexpr std::size_t kReferenceAt = CHostbase::kCommandHeaderSize;

int MaxLogosOf(const CHostbase& family)
{
  return family.GetOwner() != nullptr ? family.GetOwner()->Limits().maxLogos : 0;
}

struct RowRequest {
  WORD command;
  WORD cvn;
  std::vector<BYTE> data;
};

} // namespace

int CLGO_P4000::ReceiveAllData(CHComms* comms, CFCRecordset* row, int)
{
  if (comms == nullptr || row == nullptr)
    return RecordCommsError(logo::kLogoTable, CHComms::kNoValidReply);
  SetComms(comms);
  if (MaxLogosOf(*this) == 0)
    return logo::kNothingSent;
  InitSendBuffer(static_cast<int>(logo::kRecordHeadSize));
  int result = logo::kNothingSent;
  bool stored = false;
  for (int reference = 0; reference < logo::kHostReferences; ++reference) {
    SendBuffer()[kReferenceAt] = static_cast<BYTE>(reference);
    // A reply shorter than a record head holds no logo: -1149, no row.
    result = HostCommsSend(static_cast<WORD>(GetLabelLogoCVN()), logo::kLogoTable, 'Q', kRequestData, 0, true);
    if (result != 0)
      continue;
    row->AddReplyRow(comms, ReplyBuffer());
    stored = true;
  }
  // A scale that lacks its last logos answers "no data" for them.
  if (result == CHComms::kNoData && stored)
    result = 0;
  return result;
}

int CLGO_P4000::SendAllData(CHComms* comms, CFileSystem& fs)
{
  if (comms == nullptr)
    return RecordCommsError(logo::kLogoTable, CHComms::kNoValidReply);
  SetComms(comms);
  // Every row is read first: a row that is no logo record stops the send
  // before anything reaches the scale.
  std::vector<RowRequest> requests;
  {
    CDaoTableDef table(&fs);
    CFCRecordsetCloser closer(Row());
    OpenTableRead(table, LogoFileStr);
    for (CFCRecordset& row = Row(); !row.IsEOF(); row.MoveNext()) {
      const std::span<const BYTE> data = row.DataBytes();
      if (data.size() < logo::kRecordHeadSize || data.size() - kCommandHeaderSize > 0xFFFF)
        AfxThrowCancelException(CCancelException::badData, 0);
      requests.push_back({static_cast<WORD>(row.m_nCommand), static_cast<WORD>(row.m_nCVN),
                          std::vector<BYTE>(data.begin(), data.end())});
    }
  }
  if (requests.empty())
    return logo::kNothingSent;
  InitCommsCounters(static_cast<int>(requests.size()));
  int result = logo::kNothingSent;
  for (RowRequest& request : requests) {
    SendBuffer() = std::move(request.data);
    comms->SetWaitTimeout(logo::kReplyTimeoutMs);
    result = HostCommsSend(request.cvn, request.command, 'U', -1, 0, true);
  }
  return result;
}

int CLGO_P4000::DeleteData(CHComms* comms, int)
{
  if (comms == nullptr)
    return RecordCommsError(logo::kLogoTable, CHComms::kNoValidReply);
  SetComms(comms);
  if (MaxLogosOf(*this) == 0)
    return logo::kNothingSent;
  InitSendBuffer(static_cast<int>(logo::kRecordHeadSize));
  InitCommsCounters(logo::kHostReferences);
  int result = logo::kNothingSent;
  for (int reference = 0; reference < logo::kHostReferences && (result == 0 || reference == 0); ++reference) {
    comms->SetWaitTimeout(logo::kReplyTimeoutMs);
    SendBuffer()[kReferenceAt] = static_cast<BYTE>(reference);
    result = HostCommsSend(static_cast<WORD>(GetLabelLogoCVN()), logo::kLogoTable, 'C', -1, 0, true);
  }
  return result;
}
