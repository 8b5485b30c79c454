// The simulated scale's block-link port (28672 on a scale): the version query,
// remote messages and block-file transfers, one session per connected PC.
// Lives on the scale's thread.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace fakescale {

class BlockLinkSession;
class BlockLinkState;

class BlockLinkServer : public QObject {
  Q_OBJECT
public:
  BlockLinkServer(BlockLinkState& state, QObject* parent = nullptr);

  bool Listen(const QHostAddress& address, quint16 port);
  quint16 Port() const;

  // Every connected PC.
  void StartSending();
  void StartReceiving();
  void DropConnections();
  int ConnectionCount() const;

private:
  void Accept();
  QList<BlockLinkSession*> Sessions() const;

  BlockLinkState& m_state;
  QTcpServer m_server;
};

}  // namespace fakescale
