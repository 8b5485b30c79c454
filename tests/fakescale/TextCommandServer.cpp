/*
 * Listens for PCs, gives each socket a connection object and passes broadcasts, resets and
 * restarts on to these objects. The connections are found as direct children of the server, so
 * there is no separate list to keep in step. A restart closes the port, drops the connections and
 * lets a timer listen again on the remembered address and port.
 */
#include "tests/fakescale/TextCommandServer.h"

#include "tests/fakescale/TextCommandConnection.h"
#include "tests/fakescale/TextCommandState.h"

#include <QTcpSocket>

namespace fakescale {

TextCommandServer::TextCommandServer(TextCommandState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
  connect(&m_server, &QTcpServer::newConnection, this, &TextCommandServer::Accept);
  m_restartTimer.setSingleShot(true);
  connect(&m_restartTimer, &QTimer::timeout, this, [this] { Listen(m_address, m_port); });
}

// Stopping the timer keeps an earlier restart from reopening the port later. The actual port is
// remembered, so after a request for port 0 a restart comes back on the number the system chose.
bool TextCommandServer::Listen(const QHostAddress& address, quint16 port)
{
  m_restartTimer.stop();
  if (!m_server.listen(address, port))
    return false;
  m_address = address;
  m_port = m_server.serverPort();
  return true;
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
  m_restartTimer.stop();
}

void TextCommandServer::TakePending()
{
  if (!m_server.isListening())
    return;
  bool timedOut = false;
  // A wait of zero only collects connections that are ready. Each one signals newConnection, which
  // runs Accept, so the connection exists as a child before the caller looks for children.
  while (m_server.waitForNewConnection(0, &timedOut) && !timedOut) {
  }
}

void TextCommandServer::Broadcast(const QByteArray& bytes)
{
  TakePending();
  for (TextCommandConnection* connection : findChildren<TextCommandConnection*>(Qt::FindDirectChildrenOnly))
    connection->SendUnsolicited(bytes);
}

void TextCommandServer::BroadcastPieces(const QList<QByteArray>& pieces, int pauseMs)
{
  TakePending();
  for (TextCommandConnection* connection : findChildren<TextCommandConnection*>(Qt::FindDirectChildrenOnly))
    connection->SendPieces(pieces, pauseMs);
}

void TextCommandServer::ResetConnections(const QByteArray& inFlight)
{
  TakePending();
  for (TextCommandConnection* connection : findChildren<TextCommandConnection*>(Qt::FindDirectChildrenOnly))
    connection->Reset(inFlight);
}

void TextCommandServer::DropConnections()
{
  for (TextCommandConnection* connection : findChildren<TextCommandConnection*>(Qt::FindDirectChildrenOnly))
    connection->Drop();
}

int TextCommandServer::ConnectionCount() const
{
  // A closed connection still counts until the event loop has carried out its deleteLater.
  return int(findChildren<TextCommandConnection*>(Qt::FindDirectChildrenOnly).size());
}

void TextCommandServer::Accept()
{
  // One signal may stand for several waiting sockets, so the queue is emptied.
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    auto* connection = new TextCommandConnection(socket, m_state, m_jobs, this);
    connect(connection, &TextCommandConnection::Closed, connection, &QObject::deleteLater);
    connect(connection, &TextCommandConnection::RestartRequested, this, &TextCommandServer::Restart);
  }
}

void TextCommandServer::Restart()
{
  // The port closes first, so a PC that sees its connection end finds it
  // closed; those not yet accepted are reset.
  const int restartMs = m_state.firmware.restartMs;
  // With a restart time of 0 the port stays open and only the connections end. A port already
  // closed by CloseListener is not scheduled to open again.
  if (restartMs > 0 && m_server.isListening()) {
    m_server.close();
    m_restartTimer.start(restartMs);
  }
  DropConnections();
}

}  // namespace fakescale
