// How the simulated scale answers one host-protocol request: queries, updates
// and clears on its tables, multi-block replies and multi-block updates. One
// responder per connection, because an update in several blocks is assembled
// per connection.
#pragma once

#include "tests/fakescale/HostHeader.h"

#include <QByteArray>

#include <optional>

namespace fakescale {

class HostProtocolState;

// Scale statuses the responder answers with.
inline constexpr qint16 kStatusInvalidData = -1108;    // request shorter than its prefix, table too large
inline constexpr qint16 kStatusBadParameter = -1109;   // block number out of range
inline constexpr qint16 kStatusBadAction = -1117;      // neither 'Q', 'U' nor 'C'
inline constexpr qint16 kStatusOutOfSequence = -1118;  // update block that does not follow the last one
inline constexpr qint16 kStatusBusy = -1119;

struct HostReply {
  HostHeader header;  // in the scale's byte order, block size set
  QByteArray body;    // the echoed prefix, then the data

  QByteArray Packet() const;  // lead bytes, header, body
};

class HostResponder {
public:
  explicit HostResponder(HostProtocolState& state);

  // `body` is what follows the request's header (prefix and data).
  HostReply Serve(const HostHeader& request, const QByteArray& body);
  // The reply of a scale too busy to look at the request.
  HostReply Busy(const HostHeader& request, const QByteArray& body) const;

private:
  HostReply Query(const HostHeader& request, const QByteArray& key);
  HostReply Update(const HostHeader& request, const QByteArray& key, const QByteArray& data);
  HostReply Reply(const HostHeader& request, const QByteArray& prefix, qint16 status,
                  const QByteArray& data = {}, int blockCount = -1) const;

  // An update arriving in several blocks, collected until its last block.
  struct Assembly {
    quint32 sendSequence;
    quint16 command;
    QByteArray key;
    int blockCount;
    int blocksReceived;
    QByteArray data;
  };

  HostProtocolState& m_state;
  std::optional<Assembly> m_update;
};

}  // namespace fakescale
