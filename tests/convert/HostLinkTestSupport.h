// What the host-link tests of the families share: a link connected to the
// simulated scale over 127.0.0.1, and the requests the scale received.
#pragma once
#include "core/host/HComms.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"

#include <QByteArray>

// One request as the scale received it: its header and what follows it.
struct HostPacket {
  fakescale::HostHeader header;
  QByteArray body;
};

// A packet too short for a header gives an empty one.
inline HostPacket DecodeHostPacket(const QByteArray& raw)
{
  HostPacket p;
  if (raw.size() >= fakescale::kMinPacket) {
    if (const auto header = fakescale::HostHeader::Decode(raw.constData() + fakescale::kLeadBytes))
      p.header = *header;
    p.body = raw.mid(fakescale::kMinPacket);
  }
  return p;
}

// Points the link at the scale's host port with short waits (a busy scale
// retried at once) and connects: true when connected.
inline bool ConnectToScale(CHComms& comms, const fakescale::FakeScale& scale, DWORD wait)
{
  comms.SetHostPort(scale.HostProtocolPort());
  comms.SetWaitTimeout(wait);
  comms.SetBusyPause(1);
  comms.SetBusyWaitTimeout(wait);
  return comms.Connect("127.0.0.1", scale.HostProtocolPort()) != 0;
}
