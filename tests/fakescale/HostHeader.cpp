/*
 * Turns a header into its 21 bytes and back, using one set of offsets for both directions so that
 * they agree on the layout. The marker byte governs the rest: Decode reads it first and takes the
 * numbers in that order, while Encode writes them in the order the struct names and stores the
 * same marker.
 */
#include "tests/fakescale/HostHeader.h"

#include <QtEndian>

namespace fakescale {
namespace {

// Offsets inside the header.
constexpr int kCvnAt = 0;
constexpr int kSizeAt = 2;
constexpr int kSourceAt = 4;
constexpr int kDestinationAt = 5;
constexpr int kFixedAt = 6;  // 0x20, 'I', 0
constexpr int kCommandAt = 9;
constexpr int kActionAt = 11;
constexpr int kStatusAt = 12;
constexpr int kBlockNumberAt = 14;
constexpr int kBlockCountAt = 15;
constexpr int kMarkerAt = 16;
constexpr int kSequenceAt = 17;

template <typename T>
T Read(const char* at, char order)
{
  // Numbers sit at odd offsets such as 9 and 17; these Qt functions need no alignment.
  return order == kNetworkOrder ? qFromBigEndian<T>(at) : qFromLittleEndian<T>(at);
}

template <typename T>
void Write(char* at, T value, char order)
{
  if (order == kNetworkOrder)
    qToBigEndian<T>(value, at);
  else
    qToLittleEndian<T>(value, at);
}

}  // namespace

std::optional<HostHeader> HostHeader::Decode(const char* bytes)
{
  // A single byte reads the same in either order, so the marker can be checked before the order is
  // known.
  const char order = bytes[kMarkerAt];
  if (order != kHostOrder && order != kNetworkOrder)
    return std::nullopt;
  if (bytes[kFixedAt] != 0x20 || bytes[kFixedAt + 1] != 'I' || bytes[kFixedAt + 2] != 0)
    return std::nullopt;

  HostHeader h;
  h.cvn = Read<quint16>(bytes + kCvnAt, order);
  // Added as an int: a stored 0xFFFF becomes 65537, which would wrap to 1 in 16 bits.
  h.blockSize = Read<quint16>(bytes + kSizeAt, order) + 2;
  h.sourceId = static_cast<quint8>(bytes[kSourceAt]);
  h.destinationId = static_cast<quint8>(bytes[kDestinationAt]);
  h.command = Read<quint16>(bytes + kCommandAt, order);
  h.action = bytes[kActionAt];
  h.status = Read<qint16>(bytes + kStatusAt, order);
  h.blockNumber = static_cast<quint8>(bytes[kBlockNumberAt]);
  h.blockCount = static_cast<quint8>(bytes[kBlockCountAt]);
  h.byteOrder = order;
  h.sendSequence = Read<quint32>(bytes + kSequenceAt, order);
  return h;
}

QByteArray HostHeader::Encode() const
{
  QByteArray out(kHeaderSize, '\0');
  char* p = out.data();
  Write<quint16>(p + kCvnAt, cvn, byteOrder);
  // A bare header of 21 bytes is stored as 19. Block sizes outside 2 to kLargestBlock do not fit
  // and would wrap.
  Write<quint16>(p + kSizeAt, static_cast<quint16>(blockSize - 2), byteOrder);
  p[kSourceAt] = static_cast<char>(sourceId);
  p[kDestinationAt] = static_cast<char>(destinationId);
  p[kFixedAt] = 0x20;
  p[kFixedAt + 1] = 'I';
  p[kFixedAt + 2] = 0;
  Write<quint16>(p + kCommandAt, command, byteOrder);
  p[kActionAt] = action;
  Write<qint16>(p + kStatusAt, status, byteOrder);
  p[kBlockNumberAt] = static_cast<char>(blockNumber);
  p[kBlockCountAt] = static_cast<char>(blockCount);
  p[kMarkerAt] = byteOrder;
  Write<quint32>(p + kSequenceAt, sendSequence, byteOrder);
  return out;
}

}  // namespace fakescale
