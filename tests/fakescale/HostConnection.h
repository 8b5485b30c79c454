// One PC connected to the simulated scale's host-protocol port. Requests may
// arrive in pieces or several at once, so bytes are collected and only whole
// packets are served; replies (and their pieces, when a fault splits them) go
// out strictly in order.
#pragma once

#include "tests/fakescale/PacedWriter.h"

#include "tests/fakescale/Fault.h"
#include "tests/fakescale/HostResponder.h"

#include <QByteArray>
#include <QObject>

#include <deque>

class QTcpSocket;

namespace fakescale {

class HostProtocolState;

// What a TrailingBytes fault sends behind the reply: fewer bytes than a
// packet's fixed part, and no zeros, so it cannot pass for the lead of one.
QByteArray TrailingJunk();

class HostConnection : public QObject {
  Q_OBJECT
public:
  // Takes the socket over.
  HostConnection(QTcpSocket* socket, HostProtocolState& state, QObject* parent);
  ~HostConnection() override;

Q_SIGNALS:
  void Closed();

private:
  void OnReadyRead();
  // Serves the first packet of the buffer if it is complete; false when it is
  // not yet, or when the connection had to be closed.
  bool ServeNextPacket();
  void Serve(const QByteArray& packet, const HostHeader& request);
  void Reply(const HostReply& reply, Fault fault);

  using Piece = PacedPiece;
  void Queue(Piece piece);
  void Close();

  QTcpSocket* m_socket;
  HostProtocolState& m_state;
  HostResponder m_responder;
  QByteArray m_received;
  PacedWriter m_writer;
  bool m_closing = false;
  QByteArray m_lastReply;  // as it would have gone out without a fault
  int m_replyDelay = 0;    // still to wait before the next piece of a reply
};

}  // namespace fakescale
