#include "platform/tftp/TftpProbe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace tftpprobe {
namespace {

// Opcodes of the protocol (RFC 1350, RFC 2347).
constexpr char kReadRequest = 1;
constexpr char kData = 3;
constexpr char kError = 5;
constexpr char kOptionAck = 6;

// A hidden name: staging never makes one, so the server answers "not found".
constexpr char kProbeName[] = ".tz418-probe";

QByteArray ReadRequest()
{
  QByteArray request;
  request.append('\0').append(kReadRequest).append(kProbeName).append('\0').append("octet").append('\0');
  return request;
}

// Ends a transfer the probe started after all, so the server does not resend.
void Abandon(QUdpSocket& socket, const QNetworkDatagram& reply)
{
  QByteArray error;
  error.append('\0').append(kError).append('\0').append('\0').append('\0');
  socket.writeDatagram(error, reply.senderAddress(), quint16(reply.senderPort()));
}

} // namespace

bool Answers(const QHostAddress& address, quint16 port, int waitMs)
{
  QUdpSocket socket;
  const QHostAddress any = address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(QHostAddress::AnyIPv6)
                                                                                : QHostAddress(QHostAddress::AnyIPv4);
  if (!socket.bind(any, 0) || socket.writeDatagram(ReadRequest(), address, port) < 0)
    return false;
  const QDeadlineTimer deadline(waitMs);
  while (!deadline.hasExpired()) {
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(deadline.remainingTime())))
      return false;
    const QNetworkDatagram reply = socket.receiveDatagram();
    // The server answers from a port of its own, on the address it serves.
    if (!reply.isValid() || !reply.senderAddress().isEqual(address) || reply.data().size() < 4 ||
        reply.data().at(0) != '\0')
      continue;
    const char opcode = reply.data().at(1);
    if (opcode == kData || opcode == kOptionAck)
      Abandon(socket, reply);
    if (opcode == kError || opcode == kData || opcode == kOptionAck)
      return true;
  }
  return false;
}

} // namespace tftpprobe
