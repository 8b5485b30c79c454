#include "tests/fakescale/TextCommandServer.h"

#include "tests/fakescale/TextCommandConnection.h"

#include <QTcpSocket>

namespace fakescale {

TextCommandServer::TextCommandServer(TextCommandState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
  connect(&m_server, &QTcpServer::newConnection, this, &TextCommandServer::Accept);
}

bool TextCommandServer::Listen(const QHostAddress& address, quint16 port)
{
  return m_server.listen(address, port);
}

quint16 TextCommandServer::Port() const
{
  return m_server.serverPort();
}

void TextCommandServer::CloseListener()
{
  // Connections the system has already completed would be reset by the close:
  // take them in first, as a scale would have.
  bool timedOut = false;
  while (m_server.waitForNewConnection(0, &timedOut) && !timedOut) {
  }
  m_server.close();
}

void TextCommandServer::Broadcast(const QByteArray& bytes)
{
  for (TextCommandConnection* connection : findChildren<TextCommandConnection*>(Qt::FindDirectChildrenOnly))
    connection->SendUnsolicited(bytes);
}

void TextCommandServer::DropConnections()
{
  for (TextCommandConnection* connection : findChildren<TextCommandConnection*>(Qt::FindDirectChildrenOnly))
    connection->Drop();
}

int TextCommandServer::ConnectionCount() const
{
  return int(findChildren<TextCommandConnection*>(Qt::FindDirectChildrenOnly).size());
}

void TextCommandServer::Accept()
{
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    auto* connection = new TextCommandConnection(socket, m_state, this);
    connect(connection, &TextCommandConnection::Closed, connection, &QObject::deleteLater);
  }
}

}  // namespace fakescale
