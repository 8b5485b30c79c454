#include "comms/link/DCUTcp.h"

#include "platform/waits/Waits.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

using namespace dculink;

TZ_IMPLEMENT_DYNAMIC(CDCUTcp, CDCUBase)

namespace {

// Tails that links destroyed inside their own handling could not wait for,
// by connection, for a link made on it before that handling has returned
// (the socket stands meanwhile; later nothing tells a socket from a new one
// at its address).
struct OwedTail {
  const CDCUSocket* socket;
  CDCUBase::Clock::time_point until;
  std::weak_ptr<void> delivery; // alive while that handling runs
};

std::mutex g_owedLock;
std::vector<OwedTail> g_owed;

void NoteOwedTail(OwedTail tail)
{
  std::lock_guard<std::mutex> guard(g_owedLock);
  g_owed.push_back(std::move(tail));
}

std::optional<OwedTail> TakeOwedTail(const CDCUSocket* socket)
{
  std::lock_guard<std::mutex> guard(g_owedLock);
  std::optional<OwedTail> found;
  for (const OwedTail& tail : g_owed)
    if (tail.socket == socket && !tail.delivery.expired())
      found = tail;
  std::erase_if(g_owed, [&](const OwedTail& tail) { return tail.socket == socket || tail.delivery.expired(); });
  return found;
}

} // namespace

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
  m_context = std::make_unique<QObject>();
  m_timer = new QTimer(m_context.get());
  m_timer->setSingleShot(true);
  m_timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(m_timer, &QTimer::timeout, m_context.get(), [this] { OnTimer(); });
  m_intakeTimer = new QTimer(m_context.get());
  m_intakeTimer->setInterval(kIntakeLookMs);
  QObject::connect(m_intakeTimer, &QTimer::timeout, m_context.get(), [this] { LookAtIntake(); });
  if (m_socket) {
    m_peerAddress = m_socket->GetPeerAddress();
    m_peerPort = m_socket->GetPeerPort();
    // The scale answers nothing before the last link's DC4 has its ACK.
    if (auto* previous = dynamic_cast<CDCUTcp*>(m_socket->GetLink())) {
      previous->FinishTail();
      if (previous->IsInTail()) {
        // Made inside the old link's handling: the DC4 comes to this one.
        m_owesTail = true;
        m_owedUntil = Clock::now() + std::chrono::milliseconds(previous->m_tailTimeout);
        m_owedDelivery = previous->m_delivery;
      }
    } else if (const std::optional<OwedTail> owed = TakeOwedTail(m_socket)) {
      m_owesTail = true;
      m_owedUntil = owed->until;
      m_owedDelivery = owed->delivery;
    }
    m_socket->HandleReceiveFromHere(this);
  }
}

CDCUTcp::~CDCUTcp()
{
  // Nothing reaches a worker while the link goes.
  ForgetOwnerThread();
  if (m_socket && (m_sending || m_intakeTimer->isActive()))
    m_socket->SetSendProgressHandler(nullptr);
  // Half a file on the connection: the scale could take nothing after it.
  if (m_socket && m_sending)
    m_socket->Close();
  // An owner that lets the link go at its step 5 leaves no DC4 unanswered
  // (a later link took the tail over when it was made).
  if (m_socket && m_socket->GetLink() == this) {
    FinishTail();
    // Destroyed inside its own handling, it could not wait: a link made on
    // the connection before that handling returns takes the DC4 over.
    if (m_handling && IsInTail())
      NoteOwedTail({m_socket, Clock::now() + std::chrono::milliseconds(m_tailTimeout), m_delivery});
  }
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
  // An owner that cancelled in its handler gets nothing more but the cancel.
  return !life.expired() && !IsCancelled();
}

void CDCUTcp::ProcessPendingRead(const BYTE* data, UINT count, std::string& /*peer*/, UINT& /*port*/)
{
  // While the file goes out the send machine takes no bytes; what the scale
  // says meanwhile is read once the send is over.
  if (m_sending) {
    const std::size_t room = kHeldWhileSendingLimit - std::min(kHeldWhileSendingLimit, m_held.size());
    m_held.insert(m_held.end(), data, data + std::min<std::size_t>(count, room));
    return;
  }
  const std::weak_ptr<void> life = LifeToken();
  const bool outer = m_handling;
  const std::weak_ptr<void> outerDelivery = m_delivery;
  const auto delivery = std::make_shared<int>(0);
  m_handling = true;
  m_delivery = delivery;
  HandleChunk(data, count);
  if (!life.expired()) {
    m_handling = outer;
    m_delivery = outerDelivery;
  }
}

void CDCUTcp::HandleChunk(const BYTE* data, UINT count)
{
  if (count > 0 && !std::exchange(m_receivedAny, true)) {
    // Whatever comes first ends a tail owed from an earlier link.
    m_owesTail = false;
    m_tailSignal->Set();
    if (data[0] == DC4 && GetState() == kIdle && !IsCancelled() && m_socket) {
      // The DC4 of a file that an earlier link on this connection received,
      // which that link could not wait for: the scale waits for its ACK.
      const BYTE ack = ACK;
      const std::weak_ptr<void> life = LifeToken();
      m_socket->SendMsg(&ack, 1);
      if (life.expired() || --count == 0)
        return;
      ++data;
    }
  }
  if (HasEnded()) {
    TakeTrailingDC4(data, static_cast<int>(count));
    return;
  }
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
  // The time of the scale's last character is taken once per chunk.
  NoteActivity();
  MessageHandler(data, static_cast<int>(count));
}

void CDCUTcp::TakeTrailingDC4(const BYTE* data, int count)
{
  // A received file ended at its last check byte; the scale's DC4 still gets
  // its ACK. Nothing else is taken or reported any more.
  const std::weak_ptr<void> life = LifeToken();
  const std::shared_ptr<CAutoResetEvent> signal = m_tailSignal;
  for (int i = 0; i < count && GetState() == kExpectDC4 && !IsCancelled(); ++i) {
    const BYTE code = ReadWriteProtocolLayer(data[i]);
    if (life.expired())
      break;
    if (code == kCodeFailed)
      SetState(kSendStart);
  }
  signal->Set();
}

bool CDCUTcp::IsInTail() const
{
  return m_socket && HasEnded() && GetMode() == DC2 && GetState() == kExpectDC4 && !IsCancelled() &&
         m_socket->IsConnected();
}

void CDCUTcp::FinishTail()
{
  if (!IsInTail())
    return;
  if (m_restCount > 0) {
    // The chunk that ended the file may hold the DC4 already.
    const BYTE* rest = std::exchange(m_rest, nullptr);
    const int count = std::exchange(m_restCount, 0);
    const std::weak_ptr<void> life = LifeToken();
    TakeTrailingDC4(rest, count);
    if (life.expired() || !IsInTail())
      return;
  }
  // Inside its own handling the socket holds further chunks back: nothing
  // can come while it waits.
  if (!m_handling)
    WaitForTail([this] { return IsInTail(); }, Clock::now() + std::chrono::milliseconds(m_tailTimeout));
}

void CDCUTcp::WaitForTail(const std::function<bool()>& pending, Clock::time_point deadline)
{
  // The link takes the connection's chunks meanwhile; the one that ends the
  // tail sets the signal.
  const std::weak_ptr<void> life = LifeToken();
  const std::shared_ptr<CAutoResetEvent> signal = m_tailSignal;
  while (!life.expired() && pending()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || WaitOnSingleEventAndYield(signal.get(), static_cast<DWORD>(left)) == WAIT_QUIT_MET)
      break;
  }
}

bool CDCUTcp::OwesTail() const
{
  return m_owesTail && Clock::now() < m_owedUntil && m_socket && m_socket->IsConnected() && !IsCancelled();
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

WORD CDCUTcp::SettleTaken(const BYTE* data, std::size_t& pending, std::size_t& checkedEnd, std::size_t end)
{
  WORD error = 0;
  if (checkedEnd > pending) {
    if (!WriteReceiveBuffer() || !WriteWorkingFile(data + pending, checkedEnd - pending))
      error = kErrWorkingFile;
    pending = checkedEnd;
  }
  // Cannot fail within the machine's limits; fail rather than overrun.
  if (end > pending && !KeepReceivedBytes(data + pending, end - pending) && error == 0)
    error = kErrBlockTooLong;
  pending = checkedEnd = end;
  return error;
}

void CDCUTcp::MessageHandler(const BYTE* data, int count)
{
  const std::weak_ptr<void> life = LifeToken();
  // What the machine takes of a chunk lies together in it, data[pending, i):
  // the checked blocks among it (up to checkedEnd) go to disk straight from
  // the chunk, in one write before anything is reported and once the chunk
  // is done; only the start of a block still unchecked at the chunk's end is
  // copied, to the receive buffer.
  std::size_t pending = 0;
  std::size_t checkedEnd = 0;
  const auto settle = [&](std::size_t end) {
    const WORD error = SettleTaken(data, pending, checkedEnd, end);
    if (error != 0) {
      Fail(kReceiveFailed, error);
      EndReceiveFailure();
    }
    return error == 0;
  };
  const auto size = static_cast<std::size_t>(std::max(count, 0));
  for (std::size_t i = 0; i < size; ++i) {
    // The data characters of a header or block go in one step.
    if (const std::size_t run = ReadDataRun(data + i, size - i)) {
      CountProcessedBytes(run);
      i += run;
      if (i == size)
        break;
    }
    const BYTE c = data[i];
    const BYTE before = GetState();
    const BYTE code = ReadWriteProtocolLayer(c);
    if (life.expired())
      return;
    if (code != kCodeData && code != kCodeFrame && code != kCodeBlockChecked) {
      // Not part of the file: what was taken before it leaves the chunk.
      if (!settle(i))
        return;
      pending = checkedEnd = i + 1;
    }
    switch (code) {
    case kCodeStarted:
      ResetReceiveBuffer();
      if (!Report(kStepStarted, GetMode()))
        return;
      break;
    case kCodeData:
    case kCodeFrame:
    case kCodeBlockChecked:
      CountProcessedByte();
      if (code == kCodeBlockChecked || (code == kCodeFrame && GetState() == kExpectDC4)) {
        // A checked block may go to disk. The last one is flushed: the file
        // is whole on disk when it is reported complete.
        const bool last = GetState() == kExpectDC4;
        checkedEnd = i + 1;
        const bool progress = last || SuitableTimeDelay(kProgressIntervalMs);
        if (progress && !settle(i + 1))
          return;
        if (last && !FlushWorkingFile()) {
          Fail(kReceiveFailed, kErrWorkingFile);
          EndReceiveFailure();
          return;
        }
        if (progress && !Report(kStepReceiveProgress, static_cast<LPARAM>(GetBytesProcessed())))
          return;
        // The file is complete once its last check byte matched; the DC4
        // that follows (in this chunk or a later one) is only answered. An
        // owner that finishes the tail in its handling finds the rest here.
        if (last) {
          m_rest = data + i + 1;
          m_restCount = static_cast<int>(size - i - 1);
          const bool carryOn = Report(kStepReceived, static_cast<LPARAM>(GetBytesProcessed()));
          if (life.expired())
            return;
          const BYTE* rest = std::exchange(m_rest, nullptr);
          const int restCount = std::exchange(m_restCount, 0);
          if (carryOn)
            TakeTrailingDC4(rest, restCount);
          return;
        }
      }
      break;
    case kCodeFileReceived:
      // The scale's DC4 has been answered; the file was reported at its check byte.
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
      // The scale has answered: it took the whole file.
      m_intakeTimer->stop();
      ReportIntake(false);
      if (life.expired() || HasEnded())
        return;
      Report(kStepSent, static_cast<LPARAM>(GetBytesProcessed()));
      return;
    case kSendFailed:
      EndSendFailure();
      return;
    default:
      break;
    }
  }
  if (!settle(size))
    return;
  ArmTimer();
}

void CDCUTcp::RunSend()
{
  m_batch.clear();
  // Room for the file, or for a piece of a larger one and the block beyond
  // it; a link that only receives takes none.
  m_batch.reserve(std::min<std::size_t>(std::size_t{GetFileSize()} + 1, kSendPieceSize + kSendBatchSize));
  m_frameStart = 0;
  m_frameLimit = m_socket ? static_cast<std::size_t>(std::max(m_socket->GetBufferLen(), 0)) : 0;
  m_handed = 0;
  m_taken = 0;
  m_held.clear();
  m_sending = true;
  if (m_socket)
    m_socket->SetSendProgressHandler([this](qint64 bytes) { OnSocketTook(bytes); });
  // What the scale takes out of the system shows between the socket's own
  // notices, which come only once much room is free again.
  m_intakeTimer->start();
  PumpSend();
}

BYTE CDCUTcp::WriteDiskData()
{
  if (!m_sending && GetState() == kSendStart)
    RunSend();
  return GetState();
}

void CDCUTcp::PumpSend()
{
  const std::weak_ptr<void> life = LifeToken();
  const Clock::time_point turnEnds = Clock::now() + std::chrono::milliseconds(kSendTurnMs);
  while (m_sending) {
    if (IsCancelled()) {
      AbandonSend(kErrCancelled);
      return;
    }
    if (!m_socket || !m_socket->IsConnected()) {
      AbandonSend(kErrTimedOut);
      return;
    }
    // The socket holds enough that the system has not taken: it calls again.
    if (m_socket->BytesQueued() >= kSendQueueLimit)
      return;
    const BYTE state = GetState();
    if (state == kSendFailed) {
      m_sending = false;
      m_batch.clear();
      m_frameStart = 0;
      EndSendFailure();
      return;
    }
    if (state == kSent && m_frameStart == 0) {
      if (m_socket->BytesQueued() == 0)
        FinishSend();
      return;
    }
    // The data characters of a header or block go in runs; whole blocks are
    // gathered up to a piece.
    while (m_frameStart < kSendPieceSize && GetState() >= kSendStart && GetState() <= kSendCheckAfterETX &&
           !IsCancelled())
      CheckAndSendData();
    if (GetState() == kSendFailed || IsCancelled())
      continue;
    if (!HandOver()) {
      AbandonSend(kErrTimedOut);
      return;
    }
    if (life.expired())
      return;
    if (Clock::now() >= turnEnds && m_sending) {
      // A fast scale takes the whole file at once: the thread's windows and
      // a cancel still get their turn between pieces.
      if (!std::exchange(m_sendTurnPosted, true))
        QTimer::singleShot(0, m_context.get(), [this] {
          m_sendTurnPosted = false;
          PumpSend();
        });
      return;
    }
  }
}

bool CDCUTcp::HandOver()
{
  const std::size_t whole = m_frameStart;
  if (whole == 0)
    return true;
  const int took = m_socket->QueueSend(m_batch.data(), static_cast<int>(whole));
  if (took < 0)
    return false;
  m_batch.erase(m_batch.begin(), m_batch.begin() + static_cast<std::ptrdiff_t>(whole));
  m_frameStart = 0;
  m_handed += took;
  ReportIntake(true);
  return true;
}

void CDCUTcp::OnSocketTook(qint64 bytes)
{
  if (!m_sending)
    return;
  m_handed += bytes;
  const std::weak_ptr<void> life = LifeToken();
  ReportIntake(true);
  if (!life.expired() && m_sending)
    PumpSend();
}

void CDCUTcp::FinishSend()
{
  m_sending = false;
  m_batch.clear();
  m_frameStart = 0;
  // State 19: the scale's answer arrives as a chunk; its time runs from the
  // last byte it takes, which may still be on its way through the system.
  NoteActivity();
  const std::weak_ptr<void> life = LifeToken();
  ReportIntake(false);
  if (life.expired() || HasEnded())
    return;
  if (!m_socket || m_socket->BytesUnacknowledged() == 0) {
    m_intakeTimer->stop();
    if (m_socket)
      m_socket->SetSendProgressHandler(nullptr);
  }
  ArmTimer();
  if (!m_held.empty()) {
    std::vector<BYTE> held;
    held.swap(m_held);
    std::string peer = m_peerAddress;
    UINT port = m_peerPort;
    ProcessPendingRead(held.data(), static_cast<UINT>(held.size()), peer, port);
  }
}

void CDCUTcp::AbandonSend(WORD error)
{
  m_sending = false;
  m_batch.clear();
  m_frameStart = 0;
  m_held.clear();
  m_intakeTimer->stop();
  if (m_socket)
    m_socket->SetSendProgressHandler(nullptr);
  if (error == kErrCancelled)
    SetLinkEnded();
  Fail(kSendFailed, error);
  EndSendFailure();
}

void CDCUTcp::ReportIntake(bool paced)
{
  if (!m_socket)
    return;
  const qint64 taken = std::max<qint64>(0, m_handed - m_socket->BytesUnacknowledged());
  if (taken <= m_taken)
    return;
  if (!m_sending)
    NoteActivity();
  // A step held back by the pace goes with the next look.
  if (paced && !SuitableTimeDelay(kProgressIntervalMs))
    return;
  m_taken = taken;
  Report(kStepSendProgress, static_cast<LPARAM>(taken));
}

void CDCUTcp::LookAtIntake()
{
  if (HasEnded() || !m_socket || !m_socket->IsConnected() || (!m_sending && GetState() != kSent)) {
    m_intakeTimer->stop();
    return;
  }
  const std::weak_ptr<void> life = LifeToken();
  ReportIntake(false);
  if (life.expired() || m_sending)
    return;
  if (m_socket->BytesUnacknowledged() == 0) {
    m_intakeTimer->stop();
    m_socket->SetSendProgressHandler(nullptr);
  }
  ArmTimer();
}

bool CDCUTcp::IsAwaitingAnswer() const
{
  return !m_sending && !HasEnded() && GetState() == kSent && m_socket && m_socket->BytesUnacknowledged() == 0;
}

void CDCUTcp::ReportSendProgress(DWORD /*processed*/)
{
  // What the machine has gathered is not yet with the scale: the socket's
  // intake is reported instead.
}

int CDCUTcp::SendAChar(BYTE c)
{
  if (!m_socket)
    return 0;
  const BYTE state = GetState();
  // Outside a file being sent (the ACK that answers DC4) a character goes at once.
  if (state < kSendHeader || state > kSent)
    return m_socket->SendMsg(&c, 1) ? 1 : 0;
  if (m_batch.size() - m_frameStart >= kSendBatchSize)
    return 0;
  m_batch.push_back(c);
  if (state != kSendExpectSTX && state != kSent)
    return 1;
  // The block's check byte has been taken: a block the socket could not send
  // whole on its own (longer than its buffer length) fails.
  if (m_batch.size() - m_frameStart > m_frameLimit) {
    m_batch.clear();
    m_frameStart = 0;
    return 0;
  }
  m_frameStart = m_batch.size();
  return 1;
}

std::size_t CDCUTcp::SendChars(const BYTE* data, std::size_t count)
{
  // Data of a header or block only joins the batch; the block's end makes it whole.
  const std::size_t room = kSendBatchSize - std::min(kSendBatchSize, m_batch.size() - m_frameStart);
  const std::size_t taken = std::min(count, room);
  m_batch.insert(m_batch.end(), data, data + taken);
  return taken;
}

int CDCUTcp::SendRemoteDCUMessage(long code, WORD arg)
{
  if (code < 0 || code >= kFirstUnsentRemoteCode || IsCancelled() || !m_socket)
    return 0;
  const bool logos = code == kDeleteLogosRemoteCode;
  if (OwesTail()) {
    // The scale takes the message only after the DC4 of the file before has
    // had its ACK. Within the handling that delivered that file nothing more
    // arrives: the message goes once the DC4 has come.
    if (!logos && !m_owedDelivery.expired()) {
      QTimer::singleShot(0, m_context.get(), [this, code, arg] { SendRemoteMessageLater(code, arg); });
      return 1;
    }
    const std::weak_ptr<void> life = LifeToken();
    WaitForTail([this] { return OwesTail(); }, m_owedUntil);
    if (life.expired() || IsCancelled())
      return 0;
  }
  return SendRemoteMessageNow(code, arg);
}

void CDCUTcp::SendRemoteMessageLater(long code, WORD arg)
{
  if (IsCancelled() || HasEnded())
    return;
  if (OwesTail()) {
    if (!m_owedDelivery.expired()) {
      QTimer::singleShot(kTailLookMs, m_context.get(), [this, code, arg] { SendRemoteMessageLater(code, arg); });
      return;
    }
    const std::weak_ptr<void> life = LifeToken();
    WaitForTail([this] { return OwesTail(); }, m_owedUntil);
    if (life.expired() || IsCancelled() || HasEnded())
      return;
  }
  if (SendRemoteMessageNow(code, arg))
    return;
  // The owner was told that the message went: the link ends as a refused send does.
  if (GetMode() == DC1) {
    Fail(kSendFailed, kErrCharRefused);
    EndSendFailure();
  } else {
    Fail(kReceiveFailed, kErrCharRefused);
    EndReceiveFailure();
  }
}

int CDCUTcp::SendRemoteMessageNow(long code, WORD arg)
{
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
  // Nothing runs inside the link that could still be stopping: the link has
  // ended at once (an owner may wait for that without pumping events), and
  // the step is reported from the event loop, not from inside the caller.
  SetLinkEnded();
  if (!HasEnded())
    QTimer::singleShot(0, m_context.get(), [this] { ReportCancel(); });
  if (m_socket) {
    if (m_sending)
      m_socket->SetSendProgressHandler(nullptr);
    m_socket->Close();
  }
  m_tailSignal->Set();
}

void CDCUTcp::ReportCancel()
{
  if (HasEnded())
    return;
  if (m_sending) {
    AbandonSend(kErrCancelled);
    return;
  }
  SetLinkEnded();
  ReportStep(GetMode() == DC1 && GetState() >= kSendStart ? kStepSendError : kStepReceiveError, kErrCancelled);
}

void CDCUTcp::ConnectionEnded(std::string& /*peer*/, UINT& /*port*/)
{
  m_tailSignal->Set();
  // A cancel reports itself.
  if (HasEnded() || IsCancelled())
    return;
  if (m_sending) {
    AbandonSend(kErrTimedOut);
    return;
  }
  if (GetState() == kSent) {
    // Gone before the scale took the whole file, or gone without its answer.
    m_intakeTimer->stop();
    Fail(kSendFailed, m_taken < m_handed ? kErrTimedOut : kErrNoDC3);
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
