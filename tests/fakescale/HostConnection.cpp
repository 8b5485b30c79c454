#include "tests/fakescale/HostConnection.h"

#include "tests/fakescale/HostProtocolState.h"

#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace fakescale {
namespace {

// What the PC must take for a reply of the previous transfer.
HostReply StaleCopy(HostReply reply)
{
  reply.header.sendSequence -= 1;
  return reply;
}

// A copy of a reply broken off: its fixed part and half its body, or one byte
// short of the whole when it has no body.
QByteArray CutCopy(const QByteArray& packet)
{
  const qsizetype body = packet.size() - kMinPacket;
  return packet.left(qMin(kMinPacket + body / 2, packet.size() - 1));
}

}  // namespace

QByteArray TrailingJunk()
{
  return QByteArray(37, '\xA5');
}

HostConnection::HostConnection(QTcpSocket* socket, HostProtocolState& state, QObject* parent)
    : QObject(parent), m_socket(socket), m_state(state), m_responder(state),
      m_writer(this, [this](const QByteArray& bytes) { m_socket->write(bytes); m_socket->flush(); },
               [this] { m_socket->disconnectFromHost(); })
{
  m_socket->setParent(this);
  // Replies are small and awaited one by one: do not let them wait for an ACK.
  m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connect(m_socket, &QTcpSocket::readyRead, this, &HostConnection::OnReadyRead);
  connect(m_socket, &QTcpSocket::disconnected, this, &HostConnection::Closed);
}

HostConnection::~HostConnection()
{
  // The socket dies with us and may signal on its way out.
  m_socket->disconnect(this);
}

void HostConnection::OnReadyRead()
{
  if (m_closing) {
    m_socket->readAll();
    return;
  }
  m_received += m_socket->readAll();
  while (ServeNextPacket()) {
  }
}

bool HostConnection::ServeNextPacket()
{
  if (m_closing || m_received.size() < kMinPacket)
    return false;
  const std::optional<HostHeader> request = HostHeader::Decode(m_received.constData() + kLeadBytes);
  if (!request || request->blockSize < kHeaderSize) {
    // Not a packet of ours, or the framing is lost: nothing later can be trusted.
    Close();
    return false;
  }
  // The size field is 16 bits, so a packet is never more than 30 + 65537 bytes.
  const int length = kLeadBytes + request->blockSize;
  if (m_received.size() < length)
    return false;
  const QByteArray packet = m_received.left(length);
  m_received.remove(0, length);
  Serve(packet, *request);
  return true;
}

void HostConnection::Serve(const QByteArray& packet, const HostHeader& request)
{
  m_state.LogPacket(packet);
  const QByteArray body = packet.mid(kMinPacket);
  const Fault fault = m_state.faults.Take();
  switch (fault) {
  case Fault::Silent:
    return;  // lost before the scale saw it
  case Fault::CloseConnection:
    Close();
    return;
  case Fault::Busy:
    Reply(m_responder.Busy(request, body), fault);
    return;
  default:
    // Served as usual; only the reply goes wrong.
    Reply(m_responder.Serve(request, body), fault);
    return;
  }
}

void HostConnection::Reply(const HostReply& served, Fault fault)
{
  HostReply reply = served;
  // A scale slow to answer holds the whole reply back, its first piece first.
  m_replyDelay = m_state.replyDelayMs;
  switch (fault) {
  case Fault::WrongSequence:
    reply.header.sendSequence += 1;
    break;
  case Fault::WrongCommand:
    reply.header.command += 1;
    break;
  case Fault::WrongSource:
    reply.header.sourceId += 1;
    break;
  default:
    break;
  }

  const QByteArray packet = reply.Packet();
  switch (fault) {
  case Fault::SplitReply: {
    // Cut inside the lead bytes and inside the header, so a reader that
    // trusts one read to hold the header sees too little.
    const int pause = m_state.splitPauseMs;
    Queue({packet.left(20)});
    Queue({packet.mid(20, 25), pause});
    Queue({packet.mid(45), pause});
    break;
  }
  case Fault::JoinedReplies:
    Queue({StaleCopy(reply).Packet() + packet});
    break;
  case Fault::ShortReply:
    Queue({packet.left(kMinPacket - 1)});
    break;
  case Fault::TrailingBytes:
    Queue({packet + TrailingJunk()});
    break;
  case Fault::TrailingReplyStart:
    Queue({packet + CutCopy(packet)});
    break;
  case Fault::LateReplyStart:
    // The first reply on a connection has none before it: a stale one stands in.
    Queue({CutCopy(m_lastReply.isEmpty() ? StaleCopy(reply).Packet() : m_lastReply) + packet});
    break;
  default:
    Queue({packet});
    break;
  }
  m_lastReply = served.Packet();
}

void HostConnection::Queue(Piece piece)
{
  piece.pauseMs += std::exchange(m_replyDelay, 0);
  m_writer.Queue(std::move(piece));
}

void HostConnection::Close()
{
  m_closing = true;
  m_received.clear();
  Queue({QByteArray(), 0, true});
}

}  // namespace fakescale
