// The simulated scale's host-protocol port: accepts PCs and serves each on
// its own connection. Lives on the scale's thread.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace fakescale {

class HostProtocolState;

class HostProtocolServer : public QObject {
  Q_OBJECT
public:
  HostProtocolServer(HostProtocolState& state, QObject* parent = nullptr);

  bool Listen(const QHostAddress& address, quint16 port);
  quint16 Port() const;

private:
  void Accept();

  HostProtocolState& m_state;
  QTcpServer m_server;
};

}  // namespace fakescale
