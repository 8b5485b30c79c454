#include "tests/fakescale/BlockLinkServer.h"

#include "tests/fakescale/BlockLinkSession.h"

#include <QTcpSocket>

namespace fakescale {

namespace {

// One PC on the port: its socket and the session that speaks to it.
class BlockLinkConnection : public QObject {
public:
  BlockLinkConnection(QTcpSocket* socket, BlockLinkState& state, QObject* parent)
      : QObject(parent),
        m_socket(socket),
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
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { m_session->Feed(m_socket->readAll()); });
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
  }

  BlockLinkSession* Session() const { return m_session; }

private:
  QTcpSocket* m_socket;
  BlockLinkSession* m_session;
};

}  // namespace

BlockLinkServer::BlockLinkServer(BlockLinkState& state, QObject* parent) : QObject(parent), m_state(state)
{
  connect(&m_server, &QTcpServer::newConnection, this, &BlockLinkServer::Accept);
}

bool BlockLinkServer::Listen(const QHostAddress& address, quint16 port)
{
  return m_server.listen(address, port);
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
