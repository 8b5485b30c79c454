// Dotted address text: inet_addr's reading and the scale address check.
#include "comms/discovery/IPAddressText.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// Checks, with tables of texts and expected results, how dotted address text is read and judged.
// ParseInetAddr accepts the forms inet_addr does, including short, hexadecimal and octal ones,
// while IsWholeInetAddr also demands that nothing follows the address. The plausibility check
// works on the number, which NumericIPAddress supplies from the text, and tells why an address
// cannot be a scale's.
TEST(IPAddressText, ParsesAsInetAddrDoes)
{
  struct Case {
    const char* text;
    std::optional<DWORD> address;
  };
  // The last part may use all the bits left over: 258 is 0x0102 and fills two octets. One more
  // than fits is refused, as with 16777216 (2^24) after one octet or 4294967296 (2^32) alone.
  const Case cases[] = {
    {"10.1.1.5", 0x0A010105},
    {"192.168.5.255", 0xC0A805FF},
    {"255.255.255.255", 0xFFFFFFFF},
    {"0.0.0.0", 0},
    {"10.1", 0x0A000001},          // the last part fills the rest
    {"10.1.258", 0x0A010102},
    {"167837957", 0x0A010105},
    {"0x0A.1.1.5", 0x0A010105},    // hexadecimal
    {"012.1.1.5", 0x0A010105},     // octal
    {"10.1.1.5 and more", 0x0A010105},  // text after a blank is ignored
    {"10.1.1.5\r\n", 0x0A010105},
    {"", std::nullopt},
    {" 10.1.1.5", std::nullopt},   // no leading blanks
    {"10.1.1.5x", std::nullopt},
    {"10.1.1.256", std::nullopt},
    {"256.1.1.1", std::nullopt},
    {"10.1.1.5.", std::nullopt},
    {"1.2.3.4.5", std::nullopt},
    {"10..1.5", std::nullopt},
    {"08.1.1.1", std::nullopt},    // not an octal digit
    {"0x", std::nullopt},
    {"4294967296", std::nullopt},
    {"10.16777216", std::nullopt},
    {"scale.local", std::nullopt},
  };
  for (const Case& c : cases) {
    // No case expects this value, so a parse that reports success without writing the address
    // fails.
    DWORD address = 0x12345678;
    const bool parsed = ParseInetAddr(c.text, address);
    EXPECT_EQ(parsed, c.address.has_value()) << '"' << c.text << '"';
    if (c.address && parsed) {
      EXPECT_EQ(address, *c.address) << '"' << c.text << '"';
    }
  }
  EXPECT_EQ(NumericIPAddress("10.1.1.5"), 0x0A010105u);
  EXPECT_EQ(NumericIPAddress("no address"), 0xFFFFFFFFu);
}

TEST(IPAddressText, WholeAddressHasNothingBehindIt)
{
  // A blank or line end that ParseInetAddr puts up with is refused here, while the short form 10.1
  // still passes.
  const std::pair<const char*, bool> cases[] = {
    {"10.1.1.5", true},   {"10.1", true},        {"10.1.1.5 x", false}, {"10.1.1.5 ", false},
    {"10.1.1.5\r\n", false}, {"10.1.1.5\t", false}, {"10.1.1.5x", false},  {"", false},
  };
  for (const auto& [text, whole] : cases)
    EXPECT_EQ(IsWholeInetAddr(text), whole) << '"' << text << '"';
}

TEST(IPAddressText, PlausibleScaleAddresses)
{
  struct Case {
    const char* text;
    int valid;
    BYTE reason;
  };
  const Case cases[] = {
    {"10.0.0.0", 0, kAddressHostPartZero},
    {"127.0.0.1", 0, kAddressReserved},
    {"192.168.1.0", 0, kAddressHostPartZero},
    {"192.168.1.255", 1, kAddressPlausible},
    {"0.1.2.3", 0, kAddressReserved},
    {"172.16.0.0", 0, kAddressHostPartZero},  // class B: two octets of host part
    {"172.16.1.0", 1, kAddressPlausible},
    {"10.0.1.0", 1, kAddressPlausible},       // class A: three octets of host part
    {"224.0.0.1", 0, kAddressReserved},
    {"223.1.1.1", 1, kAddressPlausible},
    {"255.255.255.254", 0, kAddressReserved},
  };
  for (const Case& c : cases) {
    // No expected reason is 99, so the reason must be written for plausible addresses as well.
    BYTE reason = 99;
    EXPECT_EQ(IsPlausibleScaleAddress(NumericIPAddress(c.text), &reason), c.valid) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
    EXPECT_EQ(IsPlausibleScaleAddress(std::string(c.text)), c.valid) << c.text;
  }
  EXPECT_EQ(IsPlausibleScaleAddress(std::string("255.255.255.255")), 0);
  EXPECT_EQ(IsPlausibleScaleAddress(std::string("not an address")), 0);
  EXPECT_EQ(IsPlausibleScaleAddress(0x0A010105, nullptr), 1);
}

} // namespace
