// The simulated scale's text-command port: accepts PCs and serves each on its
// own connection. Lives on the scale's thread.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace fakescale {

class TextCommandState;

class TextCommandServer : public QObject {
  Q_OBJECT
public:
  TextCommandServer(TextCommandState& state, QObject* parent = nullptr);

  bool Listen(const QHostAddress& address, quint16 port);
  quint16 Port() const;
  // Closes the port, so new connections are refused; connected PCs stay.
  void CloseListener();

  void Broadcast(const QByteArray& bytes);
  void DropConnections();
  int ConnectionCount() const;

private:
  void Accept();

  TextCommandState& m_state;
  QTcpServer m_server;
};

}  // namespace fakescale
