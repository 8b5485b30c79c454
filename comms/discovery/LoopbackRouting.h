// The routing of discovery while simulated scales are allowed: one subnet,
// the loopback network, whose broadcast address reaches every simulated scale
// and nothing beyond this machine.
#pragma once

#include "platform/utl/Routing.h"

class CLoopbackRouting : public CRouting {
public:
  static constexpr const char* kBroadcast = "127.255.255.255";

  bool GetBroadcastAddressFromMask(std::vector<std::string>& addresses) const override;
  std::string GetLimitedBroadcastAddress() const override;
};
