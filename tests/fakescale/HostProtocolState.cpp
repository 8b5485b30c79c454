/*
 * Logs received packets and their count under one mutex, so that both threads see them in step.
 */
#include "tests/fakescale/HostProtocolState.h"

namespace fakescale {

void HostProtocolState::LogPacket(const QByteArray& packet)
{
  std::lock_guard lock(m_mutex);
  ++m_requestCount;
  // The count above goes on even when packets are not kept.
  if (m_keepPackets)
    m_packets.append(packet);
}

int HostProtocolState::RequestCount() const
{
  std::lock_guard lock(m_mutex);
  return m_requestCount;
}

QList<QByteArray> HostProtocolState::ReceivedPackets() const
{
  std::lock_guard lock(m_mutex);
  // Copied while the lock is held.
  return m_packets;
}

void HostProtocolState::ClearReceivedPackets()
{
  std::lock_guard lock(m_mutex);
  m_requestCount = 0;
  m_packets.clear();
}

void HostProtocolState::SetKeepPackets(bool keep)
{
  std::lock_guard lock(m_mutex);
  m_keepPackets = keep;
}

}  // namespace fakescale
