// The family base's host link: one command at a time with its progress and
// cancel check, the per-table failure record, delete, and the source name.
#include "convert/framework/Hostbase.h"

#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"

#include <algorithm>
#include <iterator>

namespace {

// Results that end or belong to the link itself, never a table's failure.
constexpr int kNotRecorded[] = {0, -1609, -1203, -1153, -1152, -1125, -1120};

constexpr int kFirstResetSelection = 24;
constexpr int kLastResetSelection = 33;

} // namespace

void* CHostbase::InitSendBuffer(int length)
{
  m_sendBuffer.assign(static_cast<std::size_t>(std::max(length, 0)), 0);
  InitCommsCounters(0);
  return m_sendBuffer.data();
}

void CHostbase::InitCommsCounters(int expected)
{
  m_transferCount = 0;
  m_expectedRecords = expected;
}

int CHostbase::HostCommsSend(WORD cvn, WORD tableId, BYTE action, long minimumReplyData, BYTE prefixLength,
                             bool recordError)
{
  if (m_comms == nullptr)
    return recordError ? RecordCommsError(tableId, CHComms::kNoValidReply) : CHComms::kNoValidReply;
  // The header goes at the buffer's start: a buffer without room for it and
  // the prefix, or with more data than a request can announce, is refused.
  const std::size_t headerAndPrefix = CHComms::kHeaderSize + std::size_t(prefixLength);
  if (m_sendBuffer.size() < headerAndPrefix || m_sendBuffer.size() - headerAndPrefix > 0xFFFF)
    AfxThrowCancelException(CCancelException::badData, 0);

  const BYTE destination = action == 'U' || action == 'C' ? GetSendID() : GetRecvID();
  m_comms->InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(m_sendBuffer.data()), cvn, destination, tableId,
                             action);
  const auto dataLength = static_cast<WORD>(m_sendBuffer.size() - headerAndPrefix);
  int result = m_comms->SendDataBlocks(m_sendBuffer, m_replyBuffer, prefixLength, 0, dataLength, false);
  // Without its connection nothing more can be exchanged: the transfer ends
  // here, where it was lost, rather than fail every record left.
  if (result != 0 && !m_comms->IsConnected())
    AfxThrowCancelException(CCancelException::connectionLost, CHComms::kConnectionLost);

  if (minimumReplyData != -1 && result == 0 && minimumReplyData >= 0 &&
      m_replyBuffer.size() < CHComms::kHeaderSize + static_cast<std::size_t>(minimumReplyData))
    result = kHostShortReply;
  if (recordError)
    result = RecordCommsError(tableId, result);

  ++m_transferCount;
  CHComms::PostUpdateMsg(GetHostWindow(), static_cast<WORD>(m_transferCount), static_cast<WORD>(m_expectedRecords),
                         tableId);
  XmlUIUpdate();
  return result;
}

short CHostbase::RecordCommsError(WORD tableId, int result)
{
  const bool recorded = !CHComms::IsCriticalFailure(result) &&
                        std::find(std::begin(kNotRecorded), std::end(kNotRecorded), result) == std::end(kNotRecorded);
  // emplace keeps an existing entry: the first failure of a table stays.
  if (recorded && m_commsErrorMap != nullptr)
    m_commsErrorMap->emplace(tableId, NETFILESTAT{tableId, result});
  return static_cast<short>(result);
}

int CHostbase::OnHostDeleteAll(CHComms* comms, int selection)
{
  if (comms != nullptr) {
    SetOutputEndian(comms->GetTargetEndian());
    SetComms(comms);
  }
  int result;
  try {
    result = DeleteData(comms, selection);
  } catch (const CCancelException& e) {
    return e.m_hostMsg;
  }
  if (result == 0)
    result = selection >= kFirstResetSelection && selection <= kLastResetSelection ? kHostDataReset : kHostDataDeleted;
  return result;
}

std::string CHostbase::GetHostSourceName() const
{
  if (m_comms == nullptr)
    return "Unknown";
  const std::string& cpu = m_comms->GetCPUType();
  if (cpu.find("X86     ") != std::string::npos)
    return "Simulator";
  for (const char* scaleCpu : {"PPC801", "PPC855T", "NS9360  "})
    if (cpu.find(scaleCpu) != std::string::npos)
      return "Scale";
  return "Unknown";
}
