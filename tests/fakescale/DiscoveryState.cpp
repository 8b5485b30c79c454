/*
 * Keeps a simulated scale's discovery replies and its log of enquiries behind one mutex, which
 * each method holds for its whole body, so neither thread meets a half-written value.
 */
#include "tests/fakescale/DiscoveryState.h"

namespace fakescale {

void DiscoveryState::SetReply(const DiscoveryReply& reply)
{
  std::lock_guard lock(m_mutex);
  m_reply = reply;
}

DiscoveryReply DiscoveryState::Reply() const
{
  std::lock_guard lock(m_mutex);
  return m_reply;
}

void DiscoveryState::SetProxyReplies(const QList<QByteArray>& replies)
{
  std::lock_guard lock(m_mutex);
  m_proxyReplies = replies;
}

QList<QByteArray> DiscoveryState::ProxyReplies() const
{
  std::lock_guard lock(m_mutex);
  return m_proxyReplies;
}

void DiscoveryState::LogEnquiry(const QByteArray& datagram)
{
  std::lock_guard lock(m_mutex);
  m_enquiries.append(datagram);
}

// Hands out a copy, so the list a test walks through does not change when the scale's thread logs
// another enquiry.
QList<QByteArray> DiscoveryState::Enquiries() const
{
  std::lock_guard lock(m_mutex);
  return m_enquiries;
}

void DiscoveryState::ClearEnquiries()
{
  std::lock_guard lock(m_mutex);
  m_enquiries.clear();
}

}  // namespace fakescale
