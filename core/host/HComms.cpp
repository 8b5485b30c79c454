// One command exchange with the scale: send the packet, read the reply off the
// byte stream, check it, retry with a doubling wait, wait out busy replies,
// and gather the blocks of a multi-block 'Q' reply.
#include "core/host/HComms.h"
#include "core/app/AppCore.h"
#include "core/datafile/CancelException.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>

TZ_IMPLEMENT_DYNAMIC(CHComms, CExSocket)

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t MsUntil(Clock::time_point deadline)
{
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// Seconds * 1000 + milliseconds of the current time.
DWORD TimeSeed()
{
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

CHComms::CHComms(qintptr socketDescriptor, QObject* notifyWindow)
  : m_notifyWindow(notifyWindow), m_replyBuffer(kMinReplyBufferSize, 0)
{
  std::mt19937 random(TimeSeed());
  m_sendSeq = static_cast<DWORD>(random());
  SetOutPacketBufferSize(m_maxBlockSize);
  if (socketDescriptor >= 0 && !Attach(socketDescriptor))
    TZ_LOG("Host link: the connected socket handed over could not be taken over");
}

CHComms::~CHComms() = default;

int CHComms::Connect(const std::string& host, UINT port)
{
  return CExSocket::Connect(host, port);
}

int CHComms::Connect(DWORD address, UINT port)
{
  // Network order: the first byte in memory is the first part of the text.
  BYTE parts[4];
  std::memcpy(parts, &address, sizeof parts);
  const std::string dotted = std::to_string(parts[0]) + '.' + std::to_string(parts[1]) + '.' +
                             std::to_string(parts[2]) + '.' + std::to_string(parts[3]);
  return CExSocket::Connect(dotted, port);
}

void CHComms::OnReceive(int /*error*/)
{
  if (GetPeerPort() == m_hostPort)
    SetDataEvent();
}

BOOL CHComms::PostUpdateMsg(const CAppMessageTarget& window, WORD high, WORD low, WORD command)
{
  const WPARAM wParam = (static_cast<DWORD>(high) << 16) | low;
  const LPARAM lParam = static_cast<LPARAM>(static_cast<DWORD>(command) << 16);
  return window.Post(WM_HOST_COMMS_UPDATE, wParam, lParam) ? TRUE : FALSE;
}

BOOL CHComms::PostUpdateMsg(const CAppMessageTarget& window, UINT wParam, LONG lParam)
{
  return window.Post(WM_HOST_COMMS_UPDATE, wParam, lParam) ? TRUE : FALSE;
}

int CHComms::SendCommsUpdate(UINT wParam, LONG lParam) const
{
  // Threads with their own event loop report progress their own way.
  if (!m_notifyWindow.Get() || QAbstractEventDispatcher::instance(QThread::currentThread()))
    return 1;
  return m_notifyWindow.Post(m_commsMsgID, wParam, lParam) ? 1 : 0;
}

void CHComms::Refuse(const char* why)
{
  TZ_LOG(std::string("Host link: request refused: ") + why);
  throw CCancelException(CCancelException::badData);
}

int CHComms::SendCmdFromHost(int packetLength, std::vector<BYTE>& reply, int skipLength)
{
  m_wireLength = kWireLead + packetLength;
  m_wirePacket.assign(kWireLead, 0);
  m_wirePacket.insert(m_wirePacket.end(), m_outPacket.begin(), m_outPacket.begin() + packetLength);
  htonCommandHeader(reinterpret_cast<KWcmdheader*>(m_wirePacket.data() + kWireLead));

  const int result = SendCmdPacket(m_wireLength);
  if (result < 0)
    return result;
  if (GetAction(OutHeader()) != 'Q') {
    reply.assign(m_replyBuffer.begin(), m_replyBuffer.begin() + result);
    return reply.empty() ? kNoData : kDone;
  }
  return HandleMultiBlock(result, reply, skipLength);
}

int CHComms::HandleMultiBlock(int firstLength, std::vector<BYTE>& reply, int skipLength)
{
  reply.assign(m_replyBuffer.begin(), m_replyBuffer.begin() + firstLength);
  // Each valid reply carries the block number asked for, one more each time,
  // so this ends after at most 255 blocks.
  for (;;) {
    const auto* got = reinterpret_cast<const KWcmdheader*>(m_replyBuffer.data());
    const BYTE number = GetBlockNumber(got);
    const BYTE count = GetBlockCount(got);
    if (number >= count)
      break;
    SetBlockNumber(OutHeader(), static_cast<BYTE>(number + 1));
    SetBlockCount(OutHeader(), count);
    std::memcpy(m_wirePacket.data() + kWireLead, m_outPacket.data(), kHeaderSize);
    htonCommandHeader(reinterpret_cast<KWcmdheader*>(m_wirePacket.data() + kWireLead));

    const int length = SendCmdPacket(m_wireLength);
    if (length < 0)
      return length;
    if (length < skipLength) {
      TZ_LOG("Host link: a reply block is shorter than its header and prefix");
      return kNoValidReply;
    }
    reply.insert(reply.end(), m_replyBuffer.begin() + skipLength, m_replyBuffer.begin() + length);
  }
  return reply.empty() ? kNoData : kDone;
}

int CHComms::SendCmdPacket(int wireLength)
{
  const DWORD savedTimeout = GetWaitTimeout();
  DWORD timeout = savedTimeout;
  int attempts = m_packetRetries;
  int busyAllowance = kBusyAllowance;
  int result = kNoValidReply;
  KWcmdheader request;
  std::memcpy(&request, m_outPacket.data(), kHeaderSize);

  while (attempts > 0 && busyAllowance > 0) {
    DropLeftovers();
    if (!SendMsg(m_wirePacket.data(), wireLength)) {
      if (IsAbortSet())
        throw CCancelException(CCancelException::userCancelled);
      result = kNoValidReply;
      if (!IsConnected())
        break; // nothing more can be sent on this link
      --attempts;
      continue;
    }
    result = ReceiveReply(request, timeout);
    if (result >= 0)
      break;
    if (result == kPeerClosed) {
      TZ_LOG("Host link: the scale closed the connection");
      result = kNoValidReply;
      break;
    }
    if (result == kNoValidReply) {
      --attempts;
      if (timeout < kLongestDoubledTimeout)
        timeout *= 2;
      continue;
    }
    if (result == kScaleBusy) {
      timeout = m_busyWaitTimeout;
      --busyAllowance;
      const int paused = PauseUnlessAborted(m_busyPause);
      if (paused == kWaitAborted)
        throw CCancelException(CCancelException::userCancelled);
      if (paused == kWaitQuitMet) {
        result = kQuitMet;
        break;
      }
      continue;
    }
    break; // a quit request or the scale's own status
  }
  SetWaitTimeout(savedTimeout);
  return result;
}

int CHComms::ReceiveReply(const KWcmdheader& request, DWORD timeout)
{
  const bool unlimited = timeout == kNoTimeout;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(unlimited ? 0 : timeout);
  for (;;) {
    const int found = GetValidDataBlock(request);
    if (found == kStaleReply)
      continue;
    if (found != kNeedMoreData)
      return found;

    SetWaitTimeout(unlimited ? kNoTimeout : static_cast<DWORD>(std::max<std::int64_t>(MsUntil(deadline), 0)));
    const int received = WaitForHostReply();
    if (received == kWaitAborted)
      throw CCancelException(CCancelException::userCancelled);
    if (received == kWaitQuitMet)
      return kQuitMet;
    if (received > 0) {
      AppendPending(GetReceiveBuffer(), received);
      continue;
    }
    if (received == 0 && IsConnected() && (unlimited || MsUntil(deadline) > 0))
      continue; // nothing new after all
    // A reply that did not complete in its time is abandoned, so the next
    // one is framed from its own first byte.
    DropPending(PendingSize());
    return received == 0 && !IsConnected() ? kPeerClosed : kNoValidReply;
  }
}

int CHComms::GetValidDataBlock(const KWcmdheader& request)
{
  const std::size_t available = PendingSize();
  if (available < static_cast<std::size_t>(kWireLead + kHeaderSize))
    return kNeedMoreData;
  const BYTE* packet = m_pending.data() + m_pendingStart;
  KWcmdheader header;
  std::memcpy(&header, packet + kWireLead, kHeaderSize);
  if (!AnswersRequest(header, request))
    return SkipToReply(request);

  const int blockSize = GetBlockSize(&header);
  if (blockSize < kHeaderSize || blockSize > m_maxBlockSize ||
      blockSize > static_cast<int>(m_replyBuffer.size())) {
    // No size to frame by: nothing after it can be trusted either.
    TZ_LOG("Host link: a reply with an impossible block size was dropped");
    DropPending(available);
    return kNoValidReply;
  }
  const std::size_t packetSize = static_cast<std::size_t>(kWireLead + blockSize);
  if (available < packetSize)
    return kNeedMoreData;

  const short status = GetStatus(&header);
  const bool fromDestination =
    GetDestID(&request) == kAnyDestination || GetSrcID(&header) == GetDestID(&request);
  if (GetCommand(&header) != GetCommand(&request) || !fromDestination || status > 0) {
    DropPending(packetSize);
    return kNoValidReply;
  }

  std::memcpy(m_replyBuffer.data(), packet + kWireLead, static_cast<std::size_t>(blockSize));
  DropPending(packetSize);
  auto* reply = reinterpret_cast<KWcmdheader*>(m_replyBuffer.data());
  SetReplyEndian(reply);
  ntohCommandHeader(reply);
  SetReplyCVN(reply);
  SetReplySrcID(reply);
  SetReplyDestID(reply);
  SetReplyCommand(reply);
  m_replyStatus = status;
  return status != 0 ? status : blockSize;
}

bool CHComms::AnswersRequest(const KWcmdheader& header, const KWcmdheader& request)
{
  return GetSendSeq(&header) == GetSendSeq(&request) && GetBlockNumber(&header) == GetBlockNumber(&request);
}

int CHComms::SkipToReply(const KWcmdheader& request)
{
  // The front is a late or repeated reply, the broken-off start of one, or
  // stray bytes. Its size field cannot be trusted to step over it: when the
  // rest never comes, the reply behind would be taken for its body. So the
  // next header that answers this request is looked for instead.
  constexpr std::size_t kFixedPart = kWireLead + kHeaderSize;
  const std::size_t available = PendingSize();
  const BYTE* bytes = m_pending.data() + m_pendingStart;
  std::size_t start = 1;
  bool found = false;
  for (; start + kFixedPart <= available; ++start) {
    KWcmdheader header;
    std::memcpy(&header, bytes + start + kWireLead, kHeaderSize);
    if (AnswersRequest(header, request)) {
      found = true;
      break;
    }
  }
  // Without a find, the last bytes are kept: a reply may begin among them.
  TZ_LOG("Host link: " + std::to_string(start) + " bytes that answer no request were dropped");
  DropPending(start);
  return found ? kStaleReply : kNeedMoreData;
}

void CHComms::DropLeftovers()
{
  // Bytes still queued before a packet goes out answer an earlier one (bytes
  // behind a reply, a repeat of it); left there, they would be read as the
  // start of the next reply.
  std::size_t dropped = PendingSize();
  DropPending(dropped);
  while (BytesWaiting() > 0) {
    const int count = ReceiveWaiting();
    if (count <= 0)
      break;
    dropped += static_cast<std::size_t>(count);
  }
  if (dropped > 0)
    TZ_LOG("Host link: " + std::to_string(dropped) + " bytes left behind an earlier reply were dropped");
}

void CHComms::AppendPending(const BYTE* data, int count)
{
  if (m_pendingStart > 0) {
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingStart));
    m_pendingStart = 0;
  }
  m_pending.insert(m_pending.end(), data, data + count);
}

void CHComms::DropPending(std::size_t count)
{
  m_pendingStart += std::min(count, PendingSize());
  if (m_pendingStart == m_pending.size()) {
    m_pending.clear();
    m_pendingStart = 0;
  }
}
