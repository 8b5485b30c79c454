// The PC's broadcast addresses as a test says, so discovery never broadcasts
// on the machine's interfaces (none: the call fails).
#pragma once
#include "platform/utl/Routing.h"

#include <string>
#include <utility>
#include <vector>

namespace tztest {

class FixedRouting : public CRouting {
public:
  explicit FixedRouting(std::vector<std::string> broadcasts, std::string limited = "255.255.255.255")
    : m_broadcasts(std::move(broadcasts)), m_limited(std::move(limited))
  {
  }
  bool GetBroadcastAddressFromMask(std::vector<std::string>& addresses) const override
  {
    addresses = m_broadcasts;
    return !addresses.empty();
  }
  std::string GetLimitedBroadcastAddress() const override { return m_limited; }

private:
  std::vector<std::string> m_broadcasts;
  std::string m_limited;
};

// The simulated scales' own addresses stand for the broadcast addresses.
class LoopbackRouting : public FixedRouting {
public:
  explicit LoopbackRouting(std::vector<std::string> addresses) : FixedRouting(std::move(addresses), "127.255.255.255") {}
};

} // namespace tztest
