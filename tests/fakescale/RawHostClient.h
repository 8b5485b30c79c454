// A bare host-protocol client for the simulated scale's tests: packets are put
// together byte by byte here, apart from the scale's own header code, so the
// two cannot share a mistake. Every wait is bounded.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

namespace fakescale::test {

inline constexpr int kWaitMs = 5000;  // for what must arrive
inline constexpr int kQuietMs = 300;  // for what must not

struct Request {
  quint16 cvn = 0x0102;
  quint8 source = 100;
  quint8 destination = 1;
  quint16 command = 13;
  char action = 'Q';
  quint8 block = 1;
  quint8 count = 1;
  char order = 'H';
  quint32 sequence = 0x0A0B0C0D;
  QByteArray body;  // prefix and data

  QByteArray Packet() const;  // 30 zeros, header, body
};

// Reads the fields of a received packet (lead bytes included) by offset, in
// the order its marker gives.
class ReplyView {
public:
  explicit ReplyView(QByteArray packet) : m_packet(std::move(packet)) {}
  bool Complete() const;  // 51 bytes at least and as many as the size says
  quint16 Cvn() const { return Number(0, 2); }
  int BlockSize() const { return Number(2, 2) + 2; }
  quint8 Source() const { return Byte(4); }
  quint8 Destination() const { return Byte(5); }
  quint16 Command() const { return Number(9, 2); }
  char Action() const { return char(Byte(11)); }
  qint16 Status() const { return qint16(Number(12, 2)); }
  quint8 Block() const { return Byte(14); }
  quint8 Count() const { return Byte(15); }
  char Order() const { return char(Byte(16)); }
  quint32 Sequence() const { return Number(17, 4); }
  QByteArray Body() const { return m_packet.mid(51); }
  const QByteArray& Bytes() const { return m_packet; }

private:
  quint8 Byte(int at) const { return 30 + at < m_packet.size() ? quint8(m_packet.at(30 + at)) : 0; }
  quint32 Number(int at, int width) const;
  QByteArray m_packet;
};

class RawHostClient {
public:
  bool Connect(const QHostAddress& address, quint16 port);
  void Send(const QByteArray& bytes);
  // Reads until `count` bytes have come or the wait is over.
  QByteArray Read(int count, int waitMs = kWaitMs);
  // One whole reply: the fixed part first, then as much as its size says.
  ReplyView ReadReply();
  // One request, one reply.
  ReplyView Exchange(const Request& request);
  // True when nothing arrives in the wait (and the connection stays open).
  bool Quiet(int waitMs = kQuietMs);
  bool WaitClosed(int waitMs = kWaitMs);
  QTcpSocket& Socket() { return m_socket; }

private:
  QTcpSocket m_socket;
  QByteArray m_pending;
};

}  // namespace fakescale::test
