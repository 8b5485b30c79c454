#include "tests/fakescale/DiscoveryResponder.h"

#include "tests/fakescale/DiscoveryState.h"

#include <QNetworkDatagram>

namespace fakescale {

namespace {

const QByteArray kEnquiry = ":PELTORUNDAXENQ:";
const QByteArray kProxyEnquiry = ":PELTORUNDAXPROXYENQ:";
constexpr int kShortReply = 50;

}  // namespace

DiscoveryResponder::DiscoveryResponder(DiscoveryState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
  connect(&m_socket, &QUdpSocket::readyRead, this, [this] { Read(m_socket); });
  connect(&m_broadcast, &QUdpSocket::readyRead, this, [this] { Read(m_broadcast); });
}

bool DiscoveryResponder::Listen(const QHostAddress& address, quint16 port)
{
  if (!address.isLoopback() || !m_socket.bind(address, port))
    return false;
  m_address = address;
  // Every simulated scale on this port shares the broadcast address; without
  // it the scale still answers enquiries sent to it directly.
  m_broadcast.bind(QHostAddress(QString::fromLatin1(kLoopbackBroadcast)), m_socket.localPort(),
                   QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
  return true;
}

quint16 DiscoveryResponder::Port() const
{
  return m_socket.localPort();
}

bool DiscoveryResponder::HearsBroadcasts() const
{
  return m_broadcast.state() == QAbstractSocket::BoundState;
}

void DiscoveryResponder::Read(QUdpSocket& socket)
{
  while (socket.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket.receiveDatagram();
    if (!datagram.isValid())
      return;
    // Answers go to loopback PCs only.
    if (!datagram.senderAddress().isLoopback())
      continue;
    m_state.LogEnquiry(datagram.data());
    Answer(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
  }
}

void DiscoveryResponder::Answer(const QByteArray& enquiry, const QHostAddress& pc, quint16 pcPort)
{
  // The service tool sends the enquiry with a NUL, the support tool without.
  QByteArray verb = enquiry;
  if (verb.endsWith('\0'))
    verb.chop(1);
  QList<QByteArray> replies;
  if (verb == kEnquiry)
    replies.append(m_state.Reply().Text(m_address));
  else if (verb == kProxyEnquiry)
    replies = m_state.ProxyReplies();
  else
    return;

  const Fault fault = m_state.faults.Take();
  if (fault == Fault::Silent)
    return;
  // Read once: the test may change it while the answers go out.
  const int repeats = qMax(1, m_state.repeats.load());
  for (int i = 0; i < repeats; ++i)
    for (const QByteArray& reply : replies)
      m_socket.writeDatagram(fault == Fault::ShortReply ? reply.left(kShortReply) : reply, pc, pcPort);
}

}  // namespace fakescale
