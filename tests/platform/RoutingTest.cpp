// The PC's broadcast addresses for discovery, from interface tables made
// here: nothing is sent.
#include "platform/utl/Routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds CRouting a made-up interface table by overriding ReadSubnets, so filtering, order and
// duplicates can be checked without depending on the PC's network. The static address arithmetic
// is tested by itself, and one last test uses the real table.
class TableRouting : public CRouting {
public:
  explicit TableRouting(std::vector<CRoutingSubnet> table) : m_table(std::move(table)) {}

protected:
  std::vector<CRoutingSubnet> ReadSubnets() const override { return m_table; }

private:
  std::vector<CRoutingSubnet> m_table;
};

// The defaults describe a usable interface, so a row names just what departs from that.
CRoutingSubnet Subnet(DWORD address, int prefix, bool up = true, bool loopback = false, bool canBroadcast = true)
{
  return {address, prefix, up, loopback, canBroadcast};
}

TEST(Routing, DirectedBroadcastSetsTheHostPart)
{
  struct Case {
    DWORD address;
    int prefix;
    const char* broadcast;
  };
  const Case cases[] = {
    {0xC0A80511, 24, "192.168.5.255"}, {0x0A010203, 8, "10.255.255.255"}, {0xAC100A01, 20, "172.16.15.255"},
    {0x0A000001, 30, "10.0.0.3"},      {0x0A000001, 32, "10.0.0.1"},      {0x0A000001, 0, "255.255.255.255"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CRouting::DottedAddress(CRouting::DirectedBroadcast(c.address, c.prefix)), c.broadcast)
      << c.prefix;
}

TEST(Routing, OnlySubnetsThatTakeABroadcastCountEachOnce)
{
  TableRouting routing({
    Subnet(0x7F000001, 8, true, true),            // loopback
    Subnet(0xC0A80511, 24),                       // 192.168.5.255
    Subnet(0xC0A80622, 24, false),                // down
    Subnet(0x0A000005, 32),                       // point to point
    Subnet(0x0A000105, 31),                       // no broadcast address
    Subnet(0x0A100105, 16, true, false, false),   // link without broadcasts
    Subnet(0xC0A80520, 24),                       // the same subnet again
    Subnet(0xAC100A01, 20),                       // 172.16.15.255
  });
  // The old entry must be gone afterwards: the call replaces the list instead of adding to it.
  // Results keep the table's order.
  std::vector<std::string> addresses{"left over"};
  EXPECT_TRUE(routing.GetBroadcastAddressFromMask(addresses));
  EXPECT_EQ(addresses, (std::vector<std::string>{"192.168.5.255", "172.16.15.255"}));
}

TEST(Routing, NoSubnetFails)
{
  TableRouting routing({Subnet(0x7F000001, 8, true, true)});
  std::vector<std::string> addresses{"left over"};
  EXPECT_FALSE(routing.GetBroadcastAddressFromMask(addresses));
  EXPECT_TRUE(addresses.empty());
  EXPECT_EQ(routing.GetLimitedBroadcastAddress(), "255.255.255.255");
}

TEST(Routing, TheSystemTableNeverOffersLoopback)
{
  // Reads the machine's interfaces; nothing is sent.
  std::vector<std::string> addresses;
  // The result is ignored because a machine without a usable interface is no failure here.
  CRouting().GetBroadcastAddressFromMask(addresses);
  for (const std::string& address : addresses)
    EXPECT_NE(address.rfind("127.", 0), 0u) << address;
}

} // namespace
