/*
 * Turns the interface table into a list of broadcast addresses. ReadSubnets gathers the IPv4
 * entries unfiltered, and GetBroadcastAddressFromMask does the filtering, so a subclass that
 * overrides only ReadSubnets still gets the same rules.
 */
#include "platform/utl/Routing.h"

#include <QNetworkInterface>

#include <algorithm>

CRouting::~CRouting() = default;

bool CRouting::GetBroadcastAddressFromMask(std::vector<std::string>& addresses) const
{
  addresses.clear();
  for (const CRoutingSubnet& subnet : ReadSubnets()) {
    // /31 and /32 have no broadcast address; prefix 0 would be every network.
    if (!subnet.up || subnet.loopback || !subnet.canBroadcast || subnet.prefixLength < 1 ||
        subnet.prefixLength > 30)
      continue;
    std::string text = DottedAddress(DirectedBroadcast(subnet.address, subnet.prefixLength));
    // Two addresses in one subnet, say on cable and wireless, give the same broadcast address.
    if (std::find(addresses.begin(), addresses.end(), text) == addresses.end())
      addresses.push_back(std::move(text));
  }
  return !addresses.empty();
}

std::string CRouting::GetLimitedBroadcastAddress() const
{
  return "255.255.255.255";
}

DWORD CRouting::DirectedBroadcast(DWORD address, int prefixLength)
{
  // Both ends are handled apart because shifting a 32-bit value by 32 or by a negative count is
  // undefined.
  if (prefixLength <= 0)
    return 0xFFFFFFFFu;
  if (prefixLength >= 32)
    return address;
  return address | (0xFFFFFFFFu >> prefixLength);
}

std::string CRouting::DottedAddress(DWORD address)
{
  return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
         std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

std::vector<CRoutingSubnet> CRouting::ReadSubnets() const
{
  std::vector<CRoutingSubnet> subnets;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    const auto flags = nic.flags();
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
        continue;
      CRoutingSubnet subnet;
      subnet.address = entry.ip().toIPv4Address();
      // Qt gives -1 when the prefix is unknown; the range test in GetBroadcastAddressFromMask
      // drops such an entry.
      subnet.prefixLength = entry.prefixLength();
      subnet.up = flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
      subnet.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
      subnet.canBroadcast = flags.testFlag(QNetworkInterface::CanBroadcast);
      subnets.push_back(subnet);
    }
  }
  return subnets;
}
