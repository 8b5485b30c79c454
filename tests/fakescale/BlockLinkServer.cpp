#include "tests/fakescale/BlockLinkServer.h"

#include "tests/fakescale/BlockLinkSession.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#ifndef _WIN32
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace fakescale {

namespace {

constexpr int kEthernetSegment = 1460;
constexpr int kStackBuffer = 16 * 1024;

// One PC on the port: its socket and the session that speaks to it. A scale
// that reads slowly, or stops reading, takes what it reads in small steps
// and keeps small buffers of its own, as a scale's network stack does: what
// it does not take stays with the PC.
class BlockLinkConnection : public QObject {
public:
  BlockLinkConnection(QTcpSocket* socket, BlockLinkState& state, QObject* parent)
      : QObject(parent),
        m_socket(socket),
        m_state(state),
        m_session(new BlockLinkSession(
            state,
            [this](const QByteArray& bytes) {
              m_socket->write(bytes);
              m_socket->flush();
            },
            [this] { m_socket->disconnectFromHost(); }, this))
  {
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (Paced()) {
      m_socket->setReadBufferSize(kPacedReadBuffer);
      m_pace.setTimerType(Qt::PreciseTimer);
      connect(&m_pace, &QTimer::timeout, this, [this] { Read(); });
      m_pace.start(kPaceStepMs);
      m_clock.start();
    }
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { Read(); });
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
  }

  BlockLinkSession* Session() const { return m_session; }

private:
  static constexpr int kPaceStepMs = 10;
  static constexpr qint64 kPacedReadBuffer = 4096;

  bool Paced() const { return m_state.readRate.load() > 0 || m_state.readStopAt.load() >= 0; }

  void Read()
  {
    const int rate = m_state.readRate.load();
    qint64 want = m_socket->bytesAvailable();
    if (rate > 0) {
      // What the rate allows since the last read, not saved up while idle.
      const qint64 now = m_clock.elapsed();
      m_allowance = qMin<qint64>(m_allowance + (now - m_readAt) * rate / 1000, rate / 10 + 1);
      m_readAt = now;
      want = qMin(want, m_allowance);
    }
    want = qMin(want, m_session->ReadRoom());
    if (want <= 0)
      return;
    const QByteArray bytes = m_socket->read(want);
    m_allowance -= bytes.size();
    m_session->Feed(bytes);
  }

  QTcpSocket* m_socket;
  BlockLinkState& m_state;
  BlockLinkSession* m_session;
  QTimer m_pace;
  QElapsedTimer m_clock;
  qint64 m_readAt = 0;
  qint64 m_allowance = 0;
};

}  // namespace

BlockLinkServer::BlockLinkServer(BlockLinkState& state, QObject* parent) : QObject(parent), m_state(state)
{
  connect(&m_server, &QTcpServer::newConnection, this, &BlockLinkServer::Accept);
}

bool BlockLinkServer::Listen(const QHostAddress& address, quint16 port)
{
  if (!m_server.listen(address, port))
    return false;
#ifndef _WIN32
  // A scale sits on Ethernet with the small buffers of its own network
  // stack: PCs send it segments of that size, not those of the loopback
  // device, and its window is small from the first, so a scale that reads
  // slowly opens it in small steps as it reads.
  const int descriptor = static_cast<int>(m_server.socketDescriptor());
  const int segment = kEthernetSegment;
  ::setsockopt(descriptor, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
  const int buffer = kStackBuffer;
  ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
#endif
  return true;
}

quint16 BlockLinkServer::Port() const
{
  return m_server.serverPort();
}

void BlockLinkServer::Accept()
{
  while (QTcpSocket* socket = m_server.nextPendingConnection())
    new BlockLinkConnection(socket, m_state, this);
}

QList<BlockLinkSession*> BlockLinkServer::Sessions() const
{
  QList<BlockLinkSession*> sessions;
  for (QObject* child : children())
    if (auto* connection = dynamic_cast<BlockLinkConnection*>(child))
      sessions.append(connection->Session());
  return sessions;
}

void BlockLinkServer::StartSending()
{
  for (BlockLinkSession* session : Sessions())
    session->StartSending();
}

void BlockLinkServer::StartReceiving()
{
  for (BlockLinkSession* session : Sessions())
    session->StartReceiving();
}

void BlockLinkServer::DropConnections()
{
  for (BlockLinkSession* session : Sessions())
    session->Drop();
}

int BlockLinkServer::ConnectionCount() const
{
  return int(Sessions().size());
}

}  // namespace fakescale
