// Stand-ins for discovery tests: a discovery socket that records its
// enquiries instead of sending them, and a routing table of the test's making.
#pragma once
#include "comms/discovery/UDPServiceSocket.h"
#include "platform/utl/Routing.h"
#include "tests/support/FixedRouting.h"

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

namespace tztest {

struct SentDatagram {
  std::string address;
  QByteArray bytes;
};

// Nothing leaves the process: every send is recorded, and the send numbered
// failAt (from 1) fails with failError.
class RecordingDiscoverySocket : public CUDPServiceSocket {
public:
  std::vector<SentDatagram> sent;
  int failAt = 0;
  int failError = 10065;
  int attempts = 0;

  std::vector<std::string> Addresses() const
  {
    std::vector<std::string> addresses;
    for (const SentDatagram& d : sent)
      addresses.push_back(d.address);
    return addresses;
  }

protected:
  bool SendDatagram(const std::string& address, const QByteArray& datagram, int& error) override
  {
    if (++attempts == failAt) {
      error = failError;
      return false;
    }
    sent.push_back({address, datagram});
    return true;
  }
};

// A retail scale's reply naming the address, the port and what follows it.
inline QByteArray ScaleReply(const std::string& address, int port = 300, const std::string& tail = "",
                             const std::string& firmware = "Veldra Q v75.01")
{
  const std::string text = "Hello from R PPC855T [" + firmware + "] Scale Port = " + std::to_string(port) + " (" +
                           address + ")" + tail + "\r\n";
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tztest
