/*
 * Listens for PCs and gives each accepted socket a connection of its own, all sharing one state; a
 * connection is deleted once it closes.
 */
#include "tests/fakescale/HostProtocolServer.h"

#include "tests/fakescale/HostConnection.h"

#include <QTcpSocket>

namespace fakescale {

HostProtocolServer::HostProtocolServer(HostProtocolState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
  connect(&m_server, &QTcpServer::newConnection, this, &HostProtocolServer::Accept);
}

bool HostProtocolServer::Listen(const QHostAddress& address, quint16 port)
{
  return m_server.listen(address, port);
}

quint16 HostProtocolServer::Port() const
{
  return m_server.serverPort();
}

void HostProtocolServer::Accept()
{
  // One signal may stand for several waiting sockets.
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    auto* connection = new HostConnection(socket, m_state, this);
    // Deleted later, because Closed is emitted while the socket is still signalling.
    connect(connection, &HostConnection::Closed, connection, &QObject::deleteLater);
  }
}

}  // namespace fakescale
