// The 21-byte command header of the host protocol and the framing around it:
// every packet on the wire is 30 ignored bytes, the header, the command prefix
// and the data. The header travels in either byte order; its marker says which.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace fakescale {

inline constexpr int kLeadBytes = 30;   // sent as zeros, ignored by the receiver
inline constexpr int kHeaderSize = 21;
inline constexpr int kMinPacket = kLeadBytes + kHeaderSize;
// The size field holds block size - 2 in 16 bits, so no block can be larger.
inline constexpr int kLargestBlock = 0xFFFF + 2;

inline constexpr char kHostOrder = 'H';     // little-endian numbers
inline constexpr char kNetworkOrder = 'N';  // big-endian numbers

struct HostHeader {
  quint16 cvn = 0;
  int blockSize = kHeaderSize;  // header + prefix + data of this packet
  quint8 sourceId = 0;
  quint8 destinationId = 0xFF;
  quint16 command = 0;
  char action = 'Q';
  qint16 status = 0;
  quint8 blockNumber = 1;
  quint8 blockCount = 1;
  char byteOrder = kHostOrder;  // the marker; also the order Encode writes in
  quint32 sendSequence = 0;

  // Reads a header at `bytes` (at least kHeaderSize of them). Empty when the
  // marker is neither order or the fixed bytes are wrong: the stream is not
  // a host packet, or it has lost its framing.
  static std::optional<HostHeader> Decode(const char* bytes);
  QByteArray Encode() const;

  bool operator==(const HostHeader&) const = default;
};

}  // namespace fakescale
