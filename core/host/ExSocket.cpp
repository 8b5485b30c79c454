// The blocking request-and-reply socket on QTcpSocket. Every wait runs a
// nested event loop, so the thread's events (windows, timers, the socket's own
// notifications) keep being processed; the loop ends as soon as the awaited
// event, an abort, the time-out or a quit request is seen.
#include "core/host/ExSocket.h"
#include "platform/waits/Waits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>

#ifdef _WIN32
#include <winsock2.h>
#else
#if defined(__linux__)
#include <linux/sockios.h>
#endif
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

TZ_IMPLEMENT_DYNAMIC(CExSocket, CObject)

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t MsUntil(Clock::time_point deadline)
{
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

void CloseDescriptor(qintptr descriptor)
{
#ifdef _WIN32
  ::closesocket(static_cast<SOCKET>(descriptor));
#else
  ::close(static_cast<int>(descriptor));
#endif
}

} // namespace

struct CExSocket::ActiveWait {
  QEventLoop loop;
  QTimer look;
  std::function<bool()> finished;
  bool unlimited = false;
  Clock::time_point deadline;
  bool armed = false;      // pending events are done: wakers may end it
  bool exitedByUs = false; // else the loop ended for a quit request
  std::optional<WaitEnd> end;
};

CExSocket::CExSocket()
  : m_receiveBuffer(kReceiveBufferSize, 0), m_socket(std::make_unique<QTcpSocket>()),
    m_notifications(std::make_unique<QObject>())
{
  WatchSocket();
}

CExSocket::~CExSocket()
{
  // No notification may reach a half-destroyed object.
  m_notifications.reset();
  m_socket->abort();
}

void CExSocket::WatchSocket()
{
  QTcpSocket* socket = m_socket.get();
  QObject* context = m_notifications.get();
  QObject::connect(socket, &QTcpSocket::readyRead, context, [this] { OnReceive(0); });
  QObject::connect(socket, &QTcpSocket::disconnected, context, [this] { OnReceive(0); });
  // A send waiting for the peer's window, or a caller that queued, goes on.
  QObject::connect(socket, &QTcpSocket::bytesWritten, context, [this](qint64 written) {
    WakeActiveWait();
    if (m_sendProgress) {
      const std::function<void(qint64)> handler = m_sendProgress;
      handler(written);
    }
  });
  // A connect in progress waits for the state to settle.
  QObject::connect(socket, &QTcpSocket::stateChanged, context, [this] { WakeActiveWait(); });
}

int CExSocket::Connect(const std::string& host, UINT port)
{
  if (m_socket->state() != QAbstractSocket::UnconnectedState)
    m_socket->abort();
  m_abort = false; // a new connection is a new exchange
  const Clock::time_point start = Clock::now();
  m_socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
  const auto settled = [this] {
    const auto state = m_socket->state();
    return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
  };
  // The loop turns at least every kBlockingHookPeriodMs even without events.
  const WaitEnd end = RunWaitLoop(m_connectTimeout, settled);
  m_connectTime = static_cast<DWORD>(
    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  if (end != WaitEnd::Done || m_socket->state() != QAbstractSocket::ConnectedState) {
    m_lastSocketError = SocketErrorNumber(m_socket->error(), end == WaitEnd::Timeout);
    m_socket->abort();
    return 0;
  }
  m_lastSocketError = 0;
  m_peerPort = m_socket->peerPort();
  m_peerAddress = m_socket->peerAddress().toString().toStdString();
  SleepAndYield(10);
  return 1;
}

int CExSocket::SocketErrorNumber(int qtError, bool timedOut)
{
  // The system's numbers, which the texts of socket errors are keyed by.
  if (timedOut)
    return 10060;
  switch (static_cast<QAbstractSocket::SocketError>(qtError)) {
  case QAbstractSocket::ConnectionRefusedError:
    return 10061;
  case QAbstractSocket::RemoteHostClosedError:
    return 10054;
  case QAbstractSocket::HostNotFoundError:
    return 11001;
  case QAbstractSocket::SocketTimeoutError:
    return 10060;
  case QAbstractSocket::NetworkError:
    return 10065;
  case QAbstractSocket::SocketAccessError:
    return 10013;
  case QAbstractSocket::SocketResourceError:
    return 10055;
  default:
    return 10050;
  }
}

bool CExSocket::Attach(qintptr descriptor)
{
  if (m_socket->state() != QAbstractSocket::UnconnectedState)
    m_socket->abort();
  if (descriptor < 0)
    return false;
  if (!m_socket->setSocketDescriptor(descriptor)) {
    CloseDescriptor(descriptor);
    return false;
  }
  m_peerPort = m_socket->peerPort();
  m_peerAddress = m_socket->peerAddress().toString().toStdString();
  return true;
}

qintptr CExSocket::DetachSocketDescriptor(QTcpSocket& socket)
{
  const qintptr own = socket.socketDescriptor();
  if (own < 0 || socket.state() != QAbstractSocket::ConnectedState)
    return -1;
#ifdef _WIN32
  WSAPROTOCOL_INFOW info;
  if (::WSADuplicateSocketW(static_cast<SOCKET>(own), ::GetCurrentProcessId(), &info) != 0)
    return -1;
  const SOCKET copy =
    ::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0, WSA_FLAG_OVERLAPPED);
  if (copy == INVALID_SOCKET)
    return -1;
  const qintptr duplicate = static_cast<qintptr>(copy);
#else
  const qintptr duplicate = ::fcntl(static_cast<int>(own), F_DUPFD_CLOEXEC, 0);
  if (duplicate < 0)
    return -1;
#endif
  // Closing one of two descriptors of a socket leaves the connection up.
  socket.abort();
  return duplicate;
}

void CExSocket::Close()
{
  m_socket->close();
  if (m_socket->state() != QAbstractSocket::UnconnectedState)
    m_socket->abort();
}

void CExSocket::SetLowDelay(bool on)
{
  m_socket->setSocketOption(QAbstractSocket::LowDelayOption, on ? 1 : 0);
}

bool CExSocket::IsConnected() const
{
  return m_socket->state() == QAbstractSocket::ConnectedState;
}

BOOL CExSocket::SendMsg(const BYTE* data, int length)
{
  m_dataEvent = false;
  m_abort = false;
  length = std::min(length, std::max(m_bufferLen, 0));
  if (length < 0 || (!data && length > 0) || !IsConnected())
    return FALSE;
  if (length == 0)
    return TRUE;
  // Straight to the system while nothing is queued before it: what the
  // socket queues arms its write notifier and disarms it once written, and
  // each of the two wakes the thread's event loop once more for nothing.
  const int direct = m_socket->bytesToWrite() == 0 ? SendDirect(data, length) : 0;
  if (direct < length) {
    const qint64 rest = length - direct;
    if (m_socket->write(reinterpret_cast<const char*>(data + direct), rest) != rest)
      return FALSE;
    // Hand the bytes to the system now; wait only while the peer's window is
    // full, keeping the event loop turning.
    m_socket->flush();
  }
  if (m_socket->bytesToWrite() == 0)
    return TRUE;
  // The peer's window is full: sleep in the event loop until the system has
  // taken the rest (the socket's write notification wakes the wait) or the
  // connection ends.
  const WaitEnd end = RunWaitLoop(kSendTimeout, [this] { return m_socket->bytesToWrite() == 0 || !IsConnected(); });
  return end == WaitEnd::Done && m_socket->bytesToWrite() == 0 && IsConnected() ? TRUE : FALSE;
}

int CExSocket::QueueSend(const BYTE* data, int length)
{
  if (length < 0 || (!data && length > 0) || !IsConnected())
    return -1;
  const int direct = m_socket->bytesToWrite() == 0 ? SendDirect(data, length) : 0;
  if (direct < length) {
    const qint64 rest = length - direct;
    if (m_socket->write(reinterpret_cast<const char*>(data + direct), rest) != rest)
      return -1;
  }
  return direct;
}

qint64 CExSocket::BytesQueued() const
{
  return m_socket->bytesToWrite();
}

qint64 CExSocket::BytesUnacknowledged() const
{
#if defined(__linux__)
  const qintptr descriptor = m_socket->socketDescriptor();
  int queued = 0;
  if (descriptor >= 0 && ::ioctl(static_cast<int>(descriptor), SIOCOUTQ, &queued) == 0)
    return std::max(queued, 0);
#endif
  return 0;
}

int CExSocket::SendDirect(const BYTE* data, int length)
{
  const qintptr descriptor = m_socket->socketDescriptor();
  if (descriptor < 0)
    return 0;
  // The socket is non-blocking: what the system does not take now (or an
  // error, which the socket itself then meets and reports) is left to it.
#ifdef _WIN32
  const int sent = ::send(static_cast<SOCKET>(descriptor), reinterpret_cast<const char*>(data), length, 0);
#else
  ssize_t sent;
  do
    sent = ::send(static_cast<int>(descriptor), data, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
  while (sent < 0 && errno == EINTR);
#endif
  return sent > 0 ? static_cast<int>(sent) : 0;
}

BOOL CExSocket::SendMsg(const std::string& text)
{
  return SendMsg(reinterpret_cast<const BYTE*>(text.c_str()), static_cast<int>(text.size() + 1));
}

int CExSocket::WaitForEvent()
{
  const bool quickFirst = !OnApplicationThread();
  // What was posted to the thread is handled at every wait, as the loop's
  // first turn does, also when the reply comes before the loop would run.
  if (quickFirst)
    QCoreApplication::sendPostedEvents();
  DWORD timeout = m_waitTimeout;
  if (quickFirst && !m_dataEvent && !m_abort && timeout > 0 && IsConnected()) {
    // Off the windows' thread a reply that comes soon is waited for on the
    // socket alone: the loop's turns, and the wake-up that ends a nested
    // loop, cost a worker more than the exchange itself. The thread's timers
    // and other sockets meanwhile wait that long at most.
    const Clock::time_point start = Clock::now();
    const int quickMs = static_cast<int>(std::min(timeout, kQuickReplyMs));
    if (ReceiveSetsDataEventOnly() && m_socket->bytesAvailable() == 0) {
      // Nothing but the data event hangs on a receive here, so the reply is
      // read from the system straight into the receive buffer: the socket's
      // own read would first fill its buffer and notify.
      const int count = ReceiveDirect(quickMs);
      if (count > 0)
        return count;
      // The end of the stream or an error: the socket's own read meets it.
      if (count < 0)
        m_socket->waitForReadyRead(0);
    } else {
      m_socket->waitForReadyRead(quickMs);
    }
    if (!m_abort && m_dataEvent.exchange(false))
      return Receive();
    if (timeout != kNoTimeout) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      timeout -= static_cast<DWORD>(std::min<std::int64_t>(spent, timeout));
    }
  }
  switch (RunWaitLoop(timeout, [this] { return m_dataEvent.exchange(false); })) {
  case WaitEnd::Abort: return kWaitAborted;
  case WaitEnd::Quit: return kWaitQuitMet;
  case WaitEnd::Done: return Receive();
  case WaitEnd::Timeout: break;
  }
  // A reply that reached the system just as the time ran out still counts:
  // take up what is there (which notifies) and look at the event once more.
  if (!m_dataEvent.exchange(false)) {
    if (IsConnected())
      m_socket->waitForReadyRead(0);
    if (!m_dataEvent.exchange(false))
      return kWaitTimedOut;
  }
  return Receive();
}

int CExSocket::ReceiveDirect(int ms)
{
  const int count = ReadFromSystem(m_receiveBuffer.data(), kMaxReceive, ms);
  if (count <= 0)
    return count == 0 ? 0 : -1;
  m_bytesReceived = count;
  m_receiveBuffer[static_cast<std::size_t>(count)] = 0;
  // More than one read takes: the socket takes up the rest, and announces
  // it, as after a read of its own.
  if (count == kMaxReceive)
    m_socket->waitForReadyRead(0);
  return m_bytesReceived;
}

int CExSocket::ReadFromSystem(BYTE* buffer, int capacity, int ms)
{
  const qintptr descriptor = m_socket->socketDescriptor();
  if (descriptor < 0)
    return -1;
#ifdef _WIN32
  WSAPOLLFD watch{static_cast<SOCKET>(descriptor), POLLRDNORM, 0};
  const int ready = ::WSAPoll(&watch, 1, ms);
  if (ready == 0)
    return 0;
  // An abort keeps what came for the socket's own read, as a loop's wait does.
  if (ready < 0 || watch.revents != POLLRDNORM || m_abort)
    return -1;
  const int count = ::recv(static_cast<SOCKET>(descriptor), reinterpret_cast<char*>(buffer), capacity, 0);
#else
  pollfd watch{static_cast<int>(descriptor), POLLIN, 0};
  const int ready = ::poll(&watch, 1, ms);
  if (ready == 0)
    return 0;
  // An abort keeps what came for the socket's own read, as a loop's wait does.
  if (ready < 0 || watch.revents != POLLIN || m_abort)
    return -1;
  ssize_t count;
  do
    count = ::recv(static_cast<int>(descriptor), buffer, static_cast<std::size_t>(capacity), MSG_DONTWAIT);
  while (count < 0 && errno == EINTR);
#endif
  return count > 0 ? static_cast<int>(count) : -1;
}

int CExSocket::ReadDirectInto(BYTE* buffer, int capacity)
{
  if (capacity <= 0)
    return 0;
  // What the socket took up already comes first.
  if (m_socket->bytesAvailable() > 0)
    return ReceiveWaitingInto(buffer, capacity);
  if (!IsConnected())
    return 0;
  const int count = ReadFromSystem(buffer, capacity, 0);
  if (count >= 0)
    return count;
  // The end of the stream or an error: the socket's own read meets it (and
  // announces it), then hands over what it found.
  m_socket->waitForReadyRead(0);
  return ReceiveWaitingInto(buffer, capacity);
}

bool CExSocket::OnApplicationThread()
{
  const QCoreApplication* application = QCoreApplication::instance();
  return application && application->thread() == QThread::currentThread();
}

int CExSocket::WaitForHostReply()
{
  const int result = WaitForEvent();
  m_bytesReceived = 0;
  return result;
}

void CExSocket::AbortComms()
{
  m_abort = true;
  if (QThread::currentThread() != m_socket->thread()) {
    // The socket's own thread takes it from here; dropped if the socket goes first.
    QMetaObject::invokeMethod(
      m_notifications.get(),
      [this] {
        m_waitTimeout = kNoTimeout;
        WakeActiveWait();
      },
      Qt::QueuedConnection);
    return;
  }
  m_waitTimeout = kNoTimeout;
  WakeActiveWait();
  WaitForEvent();
}

void CExSocket::OnReceive(int /*error*/) {}

void CExSocket::SetDataEvent()
{
  m_dataEvent = true;
  WakeActiveWait();
}

int CExSocket::PauseUnlessAborted(DWORD ms)
{
  switch (RunWaitLoop(ms, [] { return false; })) {
  case WaitEnd::Abort: return kWaitAborted;
  case WaitEnd::Quit: return kWaitQuitMet;
  default: return kWaitTimedOut;
  }
}

int CExSocket::ReceiveWaiting()
{
  qint64 count = 0;
  if (m_socket->bytesAvailable() > 0)
    count = std::max<qint64>(
      m_socket->read(reinterpret_cast<char*>(m_receiveBuffer.data()), kMaxReceive), 0);
  m_bytesReceived = static_cast<int>(count);
  m_receiveBuffer[static_cast<std::size_t>(count)] = 0;
  return m_bytesReceived;
}

int CExSocket::ReceiveWaitingInto(BYTE* buffer, int capacity)
{
  if (capacity <= 0 || m_socket->bytesAvailable() <= 0)
    return 0;
  return static_cast<int>(std::max<qint64>(m_socket->read(reinterpret_cast<char*>(buffer), capacity), 0));
}

void CExSocket::LimitSocketBuffer(qint64 bytes)
{
  m_socket->setReadBufferSize(bytes);
}

qint64 CExSocket::BytesWaiting() const
{
  return m_socket->bytesAvailable();
}

int CExSocket::Receive()
{
  qint64 count = 0;
  if (m_socket->bytesAvailable() > 0)
    count = std::max<qint64>(
      m_socket->read(reinterpret_cast<char*>(m_receiveBuffer.data()), kMaxReceive), 0);
  m_bytesReceived = static_cast<int>(count);
  // What one read left behind, or the end of the stream, is announced again:
  // one notification may have stood for both data and the close, and the next
  // wait must not sit waiting for data that has already arrived.
  if (m_socket->bytesAvailable() > 0 || !IsConnected())
    OnReceive(0);
  return m_bytesReceived;
}

CExSocket::WaitEnd CExSocket::RunWaitLoop(DWORD timeoutMs, const std::function<bool()>& finished)
{
  // The loop and timer of a wait are kept for the next one; only a wait
  // nested in a handler of another needs its own.
  std::unique_ptr<ActiveWait> wait = std::move(m_idleWait);
  if (!wait) {
    wait = std::make_unique<ActiveWait>();
    wait->look.setSingleShot(true);
    wait->look.setTimerType(Qt::PreciseTimer);
    ActiveWait* const self = wait.get();
    // The timer may still run after its wait: it then finds nothing to look at.
    QObject::connect(&wait->look, &QTimer::timeout, &wait->loop, [this, self] {
      if (self->armed)
        CheckWait(*self);
    });
  }
  wait->finished = finished;
  wait->unlimited = timeoutMs == kNoTimeout;
  wait->deadline = Clock::now() + std::chrono::milliseconds(wait->unlimited ? 0 : timeoutMs);
  wait->armed = false;
  wait->exitedByUs = false;
  wait->end.reset();

  ActiveWait* const outer = m_activeWait;
  m_activeWait = wait.get();
  // Posted events first: entering a nested loop discards a quit event posted
  // to the application, which must be met here instead (what the system has
  // for the thread, the loop's first turn takes). Then the first look; when it
  // already finds the end, the loop still runs once (a look at once), as only
  // a running loop learns of a quit request, which comes first.
  QCoreApplication::sendPostedEvents();
  CheckWait(*wait);
  if (wait->end)
    wait->look.start(0);
  wait->loop.exec();
  // The look timer is left running: stopping it and starting it again for
  // the next wait costs more than one late look at a finished wait.
  wait->armed = false;
  m_activeWait = outer;
  const WaitEnd end = wait->exitedByUs ? wait->end.value_or(WaitEnd::Quit) : WaitEnd::Quit;
  wait->finished = nullptr;
  if (!m_idleWait)
    m_idleWait = std::move(wait);

  // A wait nested in a handler may have consumed what the outer one waits
  // for, or an abort may have come meanwhile: the outer one looks again.
  if (outer && outer->armed)
    CheckWait(*outer);
  return end;
}

void CExSocket::CheckWait(ActiveWait& wait)
{
  wait.armed = true;
  if (!wait.end) {
    if (m_abort)
      wait.end = WaitEnd::Abort;
    else if (wait.finished())
      wait.end = WaitEnd::Done;
    else if (!wait.unlimited && MsUntil(wait.deadline) <= 0)
      wait.end = WaitEnd::Timeout;
  }
  if (wait.end) {
    // An exit asked before the loop runs would be forgotten by exec().
    if (wait.loop.isRunning()) {
      wait.exitedByUs = true;
      wait.loop.exit();
    }
    return;
  }
  // Turn at least every blocking-hook period; with a time-out, at its end.
  std::int64_t next = kBlockingHookPeriodMs;
  if (!wait.unlimited)
    next = std::min(next, MsUntil(wait.deadline));
  const int ms = static_cast<int>(std::max<std::int64_t>(next, 0));
  // A look already due by then serves as well (it arms the next one).
  if (!wait.look.isActive() || wait.look.remainingTime() > ms)
    wait.look.start(ms);
}

void CExSocket::WakeActiveWait()
{
  if (m_activeWait && m_activeWait->armed)
    CheckWait(*m_activeWait);
}
