// The simulated scale's text-command port: accepts PCs and serves each on its
// own connection. Lives on the scale's thread. A restart command ends every
// connection and, for the firmware's restart time, refuses new ones.
#pragma once

#include "tests/fakescale/TftpJobs.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

namespace fakescale {

class TextCommandState;

class TextCommandServer : public QObject {
  Q_OBJECT
public:
  TextCommandServer(TextCommandState& state, QObject* parent = nullptr);

  bool Listen(const QHostAddress& address, quint16 port);
  quint16 Port() const;
  // Closes the port, so new connections are refused; connected PCs stay. A
  // restart under way then no longer opens it again.
  void CloseListener();

  // These reach every PC whose connection the system has completed, also
  // one not yet taken in.
  void Broadcast(const QByteArray& bytes);
  void BroadcastPieces(const QList<QByteArray>& pieces, int pauseMs);
  void DropConnections();
  void ResetConnections(const QByteArray& inFlight);
  int ConnectionCount() const;

private:
  void Accept();
  void TakePending();
  void Restart();

  TextCommandState& m_state;
  QTcpServer m_server;
  QHostAddress m_address;
  quint16 m_port = 0;
  QTimer m_restartTimer;
  TftpJobs m_jobs;  // last: transfers end before the connections go
};

}  // namespace fakescale
