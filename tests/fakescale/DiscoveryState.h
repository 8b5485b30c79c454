// What the discovery side of a simulated scale shares between the test's
// thread (which sets it up and inspects it) and the scale's thread (which
// answers the enquiries).
#pragma once

#include "tests/fakescale/DiscoveryReply.h"
#include "tests/fakescale/Fault.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>

namespace fakescale {

class DiscoveryState {
public:
  FaultQueue faults;          // one used up per enquiry: Silent, ShortReply
  std::atomic<int> repeats{1};  // datagrams sent per enquiry

  void SetReply(const DiscoveryReply& reply);
  DiscoveryReply Reply() const;
  // What a relay sends back for a proxy enquiry, one datagram each; none by
  // default, as a scale that is no relay stays silent.
  void SetProxyReplies(const QList<QByteArray>& replies);
  QList<QByteArray> ProxyReplies() const;

  // Every datagram received from a PC, exactly as it came.
  void LogEnquiry(const QByteArray& datagram);
  QList<QByteArray> Enquiries() const;
  void ClearEnquiries();

private:
  mutable std::mutex m_mutex;
  DiscoveryReply m_reply;
  QList<QByteArray> m_proxyReplies;
  QList<QByteArray> m_enquiries;
};

}  // namespace fakescale
