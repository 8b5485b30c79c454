// The simulated scale's discovery port: answers enquiries from PCs on
// loopback with the scale's reply. Lives on the scale's thread.
//
// Broadcasts: a socket bound to one address never sees datagrams sent to a
// broadcast address, so the responder also listens on the loopback network's
// broadcast address 127.255.255.255 (shared with the other simulated scales)
// and answers from its own address, as a scale does.
#pragma once

#include "tests/fakescale/LoopbackBroadcast.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

namespace fakescale {

class DiscoveryState;

class DiscoveryResponder : public QObject {
  Q_OBJECT
public:
  DiscoveryResponder(DiscoveryState& state, QObject* parent = nullptr);

  // The address must be a loopback address. False when the port cannot be had.
  bool Listen(const QHostAddress& address, quint16 port);
  quint16 Port() const;
  // Whether enquiries to the loopback broadcast address reach this scale.
  bool HearsBroadcasts() const;

private:
  void Read(QUdpSocket& socket);
  void Answer(const QByteArray& enquiry, const QHostAddress& pc, quint16 pcPort);

  DiscoveryState& m_state;
  QHostAddress m_address;
  QUdpSocket m_socket;
  QUdpSocket m_broadcast;
};

}  // namespace fakescale
