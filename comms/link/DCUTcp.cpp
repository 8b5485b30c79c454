#include "comms/link/DCUTcp.h"

#include "platform/waits/Waits.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <climits>

using namespace dculink;

TZ_IMPLEMENT_DYNAMIC(CDCUTcp, CDCUBase)

CDCUTcp::CDCUTcp(CDCUSocket* socket) : m_socket(socket)
{
  Construct();
}

CDCUTcp::CDCUTcp(CDCUSocket* socket, QObject* ownerWindow) : CDCUBase(ownerWindow), m_socket(socket)
{
  Construct();
}

CDCUTcp::CDCUTcp(CDCUSocket* socket, IDCUOwnerThread* ownerThread) : CDCUBase(ownerThread), m_socket(socket)
{
  Construct();
}

void CDCUTcp::Construct()
{
  SetPacing(kTcpPacing);
  m_batch.reserve(kSendBatchSize);
  m_context = std::make_unique<QObject>();
  m_timer = new QTimer(m_context.get());
  m_timer->setSingleShot(true);
  m_timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(m_timer, &QTimer::timeout, m_context.get(), [this] { OnTimer(); });
  if (m_socket) {
    m_peerAddress = m_socket->GetPeerAddress();
    m_peerPort = m_socket->GetPeerPort();
    m_socket->HandleReceiveFromHere(this);
  }
}

CDCUTcp::~CDCUTcp()
{
  // Nothing reaches a worker while the link goes.
  ForgetOwnerThread();
  m_context.reset();
  if (m_socket && m_socket->GetLink() == this)
    m_socket->HandleReceiveFromHere(nullptr);
}

BOOL CDCUTcp::PostMessageToMain(UINT code, LPARAM value)
{
  if (IDCUOwnerThread* owner = GetOwnerThread()) {
    owner->OnDCUMessage(code, value);
    return TRUE;
  }
  return CDCUBase::PostMessageToMain(code, value);
}

bool CDCUTcp::Report(UINT step, LPARAM value)
{
  const std::weak_ptr<void> life = LifeToken();
  ReportStep(step, value);
  return !life.expired();
}

void CDCUTcp::ProcessPendingRead(const BYTE* data, UINT count, std::string& /*peer*/, UINT& /*port*/)
{
  // While the file goes out the send machine takes no bytes; the scale's
  // answer is read once the send is over.
  if (HasEnded() || m_sending)
    return;
  if (IsCancelled()) {
    if (m_socket)
      m_socket->Close();
    SetLinkEnded();
    Report(kStepReceiveError, kErrCancelled);
    return;
  }
  if (IsWaiting()) {
    ReplyHandler(data, static_cast<int>(count));
    return;
  }
  MessageHandler(data, static_cast<int>(count));
}

void CDCUTcp::ReplyHandler(const BYTE* data, int count)
{
  SetLastChar(count == 1 ? data[0] : 0);
}

void CDCUTcp::SaveReceived()
{
  if (GetMode() != DC2)
    return;
  WriteReceiveBuffer();
  FlushWorkingFile();
}

void CDCUTcp::EndReceiveFailure()
{
  SaveReceived();
  const WORD error = GetLinkError();
  SetState(kSendStart);
  Report(kStepReceiveError, error);
}

void CDCUTcp::EndSendFailure()
{
  const WORD error = GetLinkError();
  SetState(kSendStart);
  Report(kStepSendError, error);
}

void CDCUTcp::MessageHandler(const BYTE* data, int count)
{
  const std::weak_ptr<void> life = LifeToken();
  for (int i = 0; i < count; ++i) {
    const BYTE c = data[i];
    const BYTE before = GetState();
    const BYTE code = ReadWriteProtocolLayer(c);
    if (life.expired())
      return;
    switch (code) {
    case kCodeStarted:
      ResetReceiveBuffer();
      if (!Report(kStepStarted, GetMode()))
        return;
      break;
    case kCodeData:
    case kCodeFrame:
    case kCodeBlockChecked:
      if (!StoreReceivedByte(c)) {
        // Cannot happen within the machine's limits; fail rather than overrun.
        Fail(kReceiveFailed, kErrBlockTooLong);
        EndReceiveFailure();
        return;
      }
      if (code == kCodeBlockChecked || (code == kCodeFrame && GetState() == kExpectDC4)) {
        // A checked block goes to disk; the last one is flushed, so the file
        // is whole on disk before the scale's DC4 is answered.
        const bool last = GetState() == kExpectDC4;
        if (!WriteReceiveBuffer() || (last && !FlushWorkingFile())) {
          Fail(kReceiveFailed, kErrWorkingFile);
          EndReceiveFailure();
          return;
        }
        if ((last || SuitableTimeDelay(kProgressIntervalMs)) &&
            !Report(kStepReceiveProgress, static_cast<LPARAM>(GetBytesProcessed())))
          return;
      }
      break;
    case kCodeFileReceived:
      Report(kStepReceived, static_cast<LPARAM>(GetBytesProcessed()));
      return;
    case 3:
    case kCodeFailed:
      EndReceiveFailure();
      return;
    case kSendStart:
      if (before != kIdle)
        break;
      if (!Report(kStepStarted, GetMode()))
        return;
      RunSend(); // the rest of the chunk was sent before the scale had the file
      return;
    case kSendComplete:
      Report(kStepSent, static_cast<LPARAM>(GetBytesProcessed()));
      return;
    case kSendFailed:
      EndSendFailure();
      return;
    default:
      break;
    }
  }
  ArmTimer();
}

void CDCUTcp::RunSend()
{
  const std::weak_ptr<void> life = LifeToken();
  const BYTE end = WriteDiskData();
  if (life.expired())
    return;
  if (end == kSendFailed) {
    EndSendFailure();
    return;
  }
  // State 19: the scale's answer arrives as a chunk; its time runs from now.
  ArmTimer();
}

BYTE CDCUTcp::WriteDiskData()
{
  const std::weak_ptr<void> life = LifeToken();
  m_batch.clear();
  m_sending = true;
  // Events run at most every 50 ms; looking for that time once per few bytes
  // is as good as once per byte.
  constexpr unsigned kBytesPerLook = 64;
  unsigned untilLook = kBytesPerLook;
  while (GetState() >= kSendStart && GetState() <= kSendCheckAfterETX && !IsCancelled()) {
    const BYTE state = CheckAndSendDataByte();
    if (life.expired())
      return kSendFailed;
    if (--untilLook == 0 || state == kSendExpectSTX) {
      untilLook = kBytesPerLook;
      YieldToWindows(kProgressIntervalMs);
      if (life.expired())
        return kSendFailed;
    }
  }
  m_sending = false;
  m_batch.clear();
  if (IsCancelled()) {
    SetLinkEnded();
    Fail(kSendFailed, kErrCancelled);
  }
  return GetState();
}

int CDCUTcp::SendAChar(BYTE c)
{
  if (!m_socket)
    return 0;
  const BYTE state = GetState();
  // Outside a file being sent (the ACK that answers DC4) a character goes at once.
  if (state < kSendHeader || state > kSent)
    return m_socket->SendMsg(&c, 1) ? 1 : 0;
  if (m_batch.size() >= kSendBatchSize)
    return 0;
  m_batch.push_back(c);
  if (state != kSendExpectSTX && state != kSent)
    return 1;
  // The block's check byte has been taken: the block goes out whole or not at all.
  const bool whole = m_batch.size() <= static_cast<std::size_t>(std::max(m_socket->GetBufferLen(), 0)) &&
                     m_socket->SendMsg(m_batch.data(), static_cast<int>(m_batch.size()));
  m_batch.clear();
  return whole ? 1 : 0;
}

int CDCUTcp::SendRemoteDCUMessage(long code, WORD arg)
{
  if (code < 0 || code >= kFirstUnsentRemoteCode || IsCancelled() || !m_socket)
    return 0;
  CreateRemoteMessage(code, arg);
  const bool logos = code == kDeleteLogosRemoteCode;
  // The ACK may come before the wait starts; one from before does not count.
  if (logos)
    ArmWaitForChar();
  const bool sent = m_socket->SendMsg(std::string(GetRemoteMessage())) != FALSE;
  if (logos) {
    const std::weak_ptr<void> life = LifeToken();
    const char answer = WaitForChar(static_cast<char>(ACK), sent ? m_ackTimeout : 0);
    if (life.expired())
      return sent ? 1 : 0;
    Report(sent && answer == static_cast<char>(ACK) ? kStepAcknowledged : kStepNotAcknowledged, 0);
  }
  return sent ? 1 : 0;
}

void CDCUTcp::CancelProcess()
{
  SetCancelFlag();
  // A running send sees the flag itself; otherwise the end is reported from
  // the event loop, not from inside the caller.
  if (!m_sending && !HasEnded())
    QTimer::singleShot(0, m_context.get(), [this] { ReportCancel(); });
  if (m_socket)
    m_socket->Close();
}

void CDCUTcp::ReportCancel()
{
  if (HasEnded() || m_sending)
    return;
  SetLinkEnded();
  Report(GetMode() == DC1 && GetState() >= kSendStart ? kStepSendError : kStepReceiveError, kErrCancelled);
}

void CDCUTcp::ConnectionEnded(std::string& /*peer*/, UINT& /*port*/)
{
  // A running send finds out through its failed send; a cancel reports itself.
  if (HasEnded() || m_sending || IsCancelled())
    return;
  if (GetState() == kSent) {
    Fail(kSendFailed, kErrNoDC3);
    EndSendFailure();
    return;
  }
  // No next character can come.
  if (GetMode() == DC1) {
    Fail(kSendFailed, kErrTimedOut);
    EndSendFailure();
  } else {
    Fail(kReceiveFailed, kErrTimedOut);
    EndReceiveFailure();
  }
}

void CDCUTcp::ArmTimer()
{
  const long long ms = HasEnded() ? -1 : MsUntilTimeOut();
  if (ms < 0) {
    m_timer->stop();
    return;
  }
  m_timer->start(static_cast<int>(std::min<long long>(ms, INT_MAX)));
}

void CDCUTcp::OnTimer()
{
  if (HasEnded() || m_sending)
    return;
  const BYTE code = CheckTimeOut();
  if (code == kReceiveFailed)
    EndReceiveFailure();
  else if (code == kSendFailed)
    EndSendFailure();
  else
    ArmTimer();
}
