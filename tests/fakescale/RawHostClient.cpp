/*
 * Builds request packets, sends them over a TCP socket with blocking waits and cuts the replies
 * out of the byte stream. Bytes that arrive beyond what a read asked for stay in m_pending, and
 * the next read starts with them. A reply is read in two steps, since its length is known only
 * once the fixed part is in.
 */
#include "tests/fakescale/RawHostClient.h"

#include <QDeadlineTimer>

namespace fakescale::test {
namespace {

void Put(QByteArray& out, quint32 value, int width, char order)
{
  for (int i = 0; i < width; ++i) {
    // For 'N' the highest byte goes first: 0x0102 in two bytes gives 01 02, and any other order
    // gives 02 01.
    const int shift = order == 'N' ? 8 * (width - 1 - i) : 8 * i;
    out.append(char((value >> shift) & 0xFF));
  }
}

}  // namespace

QByteArray Request::Packet() const
{
  QByteArray p(30, '\0');
  Put(p, cvn, 2, order);
  // The size field holds the 21 header bytes and the body less two: an empty body gives 19, and
  // BlockSize adds the two back.
  Put(p, quint32(21 + body.size() - 2), 2, order);
  p.append(char(source));
  p.append(char(destination));
  p.append(char(0x20));
  p.append('I');
  p.append('\0');
  Put(p, command, 2, order);
  p.append(action);
  Put(p, 0, 2, order);  // status
  p.append(char(block));
  p.append(char(count));
  p.append(order);
  Put(p, sequence, 4, order);
  return p + body;
}

bool ReplyView::Complete() const
{
  return m_packet.size() >= 51 && m_packet.size() == 30 + BlockSize();
}

quint32 ReplyView::Number(int at, int width) const
{
  quint32 value = 0;
  for (int i = 0; i < width; ++i) {
    const int shift = Order() == 'N' ? 8 * (width - 1 - i) : 8 * i;
    value |= quint32(Byte(at + i)) << shift;
  }
  return value;
}

bool RawHostClient::Connect(const QHostAddress& address, quint16 port)
{
  m_socket.connectToHost(address, port);
  return m_socket.waitForConnected(kWaitMs);
}

void RawHostClient::Send(const QByteArray& bytes)
{
  m_socket.write(bytes);
  m_socket.waitForBytesWritten(kWaitMs);
}

QByteArray RawHostClient::Read(int count, int waitMs)
{
  // One deadline covers all the arrivals, so a trickle of bytes cannot stretch the wait.
  const QDeadlineTimer deadline(waitMs);
  while (m_pending.size() < count) {
    m_pending += m_socket.readAll();
    if (m_pending.size() >= count)
      break;
    if (deadline.hasExpired() || !m_socket.waitForReadyRead(int(deadline.remainingTime())))
      break;
  }
  const QByteArray taken = m_pending.left(count);
  m_pending.remove(0, taken.size());
  return taken;
}

ReplyView RawHostClient::ReadReply()
{
  QByteArray packet = Read(51);
  if (packet.size() < 51)
    return ReplyView(packet);
  const ReplyView head(packet);
  packet += Read(30 + head.BlockSize() - 51);
  return ReplyView(packet);
}

ReplyView RawHostClient::Exchange(const Request& request)
{
  Send(request.Packet());
  return ReadReply();
}

bool RawHostClient::Quiet(int waitMs)
{
  // Bytes left over from an earlier read count as noise too.
  if (!m_pending.isEmpty() || m_socket.bytesAvailable() > 0)
    return false;
  m_socket.waitForReadyRead(waitMs);
  return m_socket.bytesAvailable() == 0 && m_socket.state() == QAbstractSocket::ConnectedState;
}

bool RawHostClient::WaitClosed(int waitMs)
{
  if (m_socket.state() == QAbstractSocket::UnconnectedState)
    return true;
  return m_socket.waitForDisconnected(waitMs);
}

}  // namespace fakescale::test
