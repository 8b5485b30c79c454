// The PC's IPv4 subnets as discovery needs them: the broadcast address of each.
//
// Discovery takes a CRouting from its owner, so tests hand it a table of their
// own making and never send to the machine's real interfaces. The default
// reads the interface table of the system.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <string>
#include <vector>

// One IPv4 address of an interface. Addresses are numbers with the first
// octet in the highest byte (10.1.2.3 is 0x0A010203).
struct CRoutingSubnet {
  DWORD address = 0;
  int prefixLength = 0;
  bool up = false;           // up and running
  bool loopback = false;
  bool canBroadcast = false;  // the link carries broadcasts
};

class TZ418L1_EXPORT CRouting {
public:
  virtual ~CRouting();

  // The broadcast address of each subnet of the PC that can take a broadcast:
  // interface up, not loopback, broadcast-capable link, prefix 1 to 30. Dotted
  // text, in the interface table's order, each address once. False (the list
  // empty) when there is no such subnet.
  virtual bool GetBroadcastAddressFromMask(std::vector<std::string>& addresses) const;
  // Where a limited broadcast goes: "255.255.255.255".
  virtual std::string GetLimitedBroadcastAddress() const;

  // The highest address of the subnet (the host part all ones).
  static DWORD DirectedBroadcast(DWORD address, int prefixLength);
  static std::string DottedAddress(DWORD address);

protected:
  // The interface table; the default reads the system's.
  virtual std::vector<CRoutingSubnet> ReadSubnets() const;
};
