// Name look-ups that never hang and never ask about names that cannot exist.
// No test here makes the resolver ask a name service.
#include "core/netdiag/HostResolve.h"
#include "core/netdiag/StopSignal.h"

#include <gtest/gtest.h>

TEST(HostResolve, StrictDottedAddresses)
{
  const struct {
    const char* text;
    bool valid;
    std::uint32_t address;
  } cases[] = {
    {"127.0.0.1", true, 0x7F000001},
    {"0.0.0.0", true, 0},
    {"255.255.255.255", true, 0xFFFFFFFF},
    {"10.20.30.40", true, 0x0A141E28},
    {"256.0.0.1", false, 0},
    {"127.1", false, 0},
    {"1.2.3.4.5", false, 0},
    {" 1.2.3.4", false, 0},
    {"1.2.3.4 ", false, 0},
    {"localhost", false, 0},
    {"", false, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t address = 0;
    EXPECT_EQ(ParseDottedAddress(c.text, address), c.valid) << c.text;
    // The address is compared only for accepted texts, so the 0 in a refused row says nothing
    // about what the parser leaves behind.
    if (c.valid) {
      EXPECT_EQ(address, c.address) << c.text;
    }
  }
}

// The reserved word counts only as the whole last label, in either case and with or without a
// final dot, so "invalid.example" and "notinvalid" pass. A label may have 63 characters but not
// 64. The 250-letter name breaks the label limit too, so only the 264-character name tests the
// total length by itself.
TEST(HostResolve, NamesNoServiceCouldKnow)
{
  const struct {
    std::string name;
    bool unresolvable;
  } cases[] = {
    {"scale.invalid", true},
    {"SCALE.INVALID", true},
    {"scale.invalid.", true},
    {"invalid", true},
    {"a.b.invalid", true},
    {"", true},
    {".", true},
    {"two..dots", true},
    {".leading", true},
    {"with space", true},
    {"tab\there", true},
    {std::string(64, 'a') + ".example", true},
    {std::string(250, 'a') + ".com", true},
    {std::string(60, 'a') + "." + std::string(60, 'b') + "." + std::string(60, 'c') + "." + std::string(60, 'd') + "." +
       std::string(20, 'e'),
     true}, // 264 characters in labels that each fit
    {"scale-01.shop.example", false},
    {"invalid.example", false},
    {"notinvalid", false},
    {"localhost", false},
    {"trailing.dot.", false},
    {std::string(63, 'a') + ".example", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsUnresolvableHostName(c.name), c.unresolvable) << c.name;
}

TEST(HostResolve, DottedAddressNeedsNoLookup)
{
  std::uint32_t address = 0;
  EXPECT_EQ(ResolveHostIPv4("127.0.0.1", CStopToken(), address), HostLookup::Found);
  EXPECT_EQ(address, 0x7F000001u);
}

TEST(HostResolve, ReservedNamesAreNotFoundWithoutWaiting)
{
  // A limit of 0 proves that no look-up is waited for.
  std::uint32_t address = 42;
  EXPECT_EQ(ResolveHostIPv4("no-such-scale.invalid", CStopToken(), address, 0), HostLookup::NotFound);
  EXPECT_EQ(ResolveHostIPv4("", CStopToken(), address, 0), HostLookup::NotFound);
  // Both refused look-ups leave the caller's variable as it was.
  EXPECT_EQ(address, 42u);
}
