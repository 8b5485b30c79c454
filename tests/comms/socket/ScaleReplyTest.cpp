// Discovery replies parsed into scale records: a table of replies and what
// each gives.
#include "comms/discovery/ScaleIPID.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks how the text of a discovery reply becomes a CScaleIPID record. Each row of the two tables
// pairs a reply with the record it should give; GiveTheirRecord parses the reply and compares
// field by field, or stops at the return value for a refused one. Rows build their text with Reply
// and lean on the defaults of Expected, so those two must agree. The plain tests at the end cover
// seeded, null and fresh records, and the bracket search by itself.
const std::string kGS = "\x1D";

// The defaults are the record that Reply() without arguments gives, so a row names only what
// differs. Changing a default changes what the rows that omit it expect. Designated initializers
// must follow the declaration order, so reordering fields here means reordering the rows.
struct Expected {
  const char* name;
  std::string reply;
  unsigned options = 0;
  int accepted = 1;
  std::string ip = "10.1.1.5";
  std::string ip2 = "";
  int iface = kScaleInterfaceOne;
  int iface2 = kScaleInterfaceUnknown;
  int cpu = kScaleCpuPPC855;
  int family = kScaleFamilyQ;
  int port = 300;
  std::string version = "Veldra Q v75.01";
  std::string asset = "";
  BYTE kind = 'R';
};

// Cases show by name in test listings.
void PrintTo(const Expected& e, std::ostream* os)
{
  *os << e.name;
}

// A well-formed reply with the parts a case changes.
std::string Reply(const std::string& cpu = "PPC855T", const std::string& version = "Veldra Q v75.01",
                  const std::string& tail = " Scale Port = 300 (10.1.1.5)")
{
  // The blank before the bracket counts for X86: three blanks passed in after the name make four
  // in the reply, which is read as the simulator, while two make three and fall back to
  // kScaleCpuPPC801.
  return "Hello from R " + cpu + " [" + version + "]" + tail + "\r\n";
}

class ScaleReplies : public ::testing::TestWithParam<Expected> {};

TEST_P(ScaleReplies, GiveTheirRecord)
{
  const Expected& e = GetParam();
  CScaleIPID record;
  ASSERT_EQ(GetScaleDetailsFromString(&record, e.reply, e.options), e.accepted);
  // A refused row sets only its name, reply and accepted, so its other fields still hold the
  // defaults of a good reply and must not be compared.
  if (!e.accepted)
    return;
  EXPECT_EQ(record.m_strIP, e.ip);
  EXPECT_EQ(record.m_strIP2, e.ip2);
  EXPECT_EQ(record.m_nInterface, e.iface);
  EXPECT_EQ(record.m_nInterface2, e.iface2);
  EXPECT_EQ(record.m_nCPU, e.cpu);
  EXPECT_EQ(record.m_nScaleFamily, e.family);
  EXPECT_EQ(record.m_nScalePort, e.port);
  EXPECT_EQ(record.m_strVersion, e.version);
  EXPECT_EQ(record.m_strAssetID, e.asset);
  EXPECT_EQ(record.m_cReplyKind, e.kind);
  // Parsing never touches the flags of the duplicate test or the source check.
  EXPECT_EQ(record.m_nDuplicateIP, 0);
  EXPECT_EQ(record.m_nListed, 1);
  EXPECT_EQ(record.m_nSourceMismatch, 0);
}

// A port of 300 at the very end of the text gives 0, while 24672a gives 24672. The letter before
// IF2 sets both interfaces even when the second address is dropped: E gives Ethernet and One, R
// the reverse, D Ethernet and Unknown. A second address without the IF2 word is kept but leaves
// the interfaces at their defaults. kGS has to stay a separate string, because \x1D written
// straight before ASSET_ID would take the A as another hex digit.
const Expected kValid[] = {
  {.name = "Plain", .reply = Reply()},
  {.name = "KindLetter", .reply = "Hello from Q PPC855T [Veldra Q v75.01] Scale Port = 300 (10.1.1.5)", .kind = 'Q'},
  {.name = "HelloAtTheEnd", .reply = "[Veldra Q v75.01] Scale Port = 300 (10.1.1.5) Hello from ",
   .cpu = kScaleCpuPPC801, .kind = 0},
  {.name = "NetworkAddressIsDropped", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.0.0.0)"),
   .ip = ""},
  {.name = "LoopbackAddressIsDropped", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (127.0.0.5)"),
   .ip = ""},
  {.name = "LoopbackAllowedForSimulatedScales",
   .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (127.0.0.5)"), .options = kScaleReplyAllowLoopback,
   .ip = "127.0.0.5"},
  {.name = "LoopbackNetworkStillDropped",
   .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (127.0.0.0)"), .options = kScaleReplyAllowLoopback,
   .ip = ""},
  {.name = "NoParentheses", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 10.1.1.5"), .ip = ""},
  {.name = "PortEndsTheText", .reply = "Hello from R PPC855T [Veldra Q v75.01] (10.1.1.5) Scale Port = 300",
   .port = 0},
  {.name = "NoPort", .reply = Reply("PPC855T", "Veldra Q v75.01", " (10.1.1.5)"), .port = 0},
  {.name = "PortNotANumber", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = x300 (10.1.1.5)"), .port = 0},
  {.name = "PortWithTrailingText", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 24672a (10.1.1.5)"),
   .port = 24672},
  {.name = "CpuPPC855HN", .reply = Reply("PPC855HN"), .family = kScaleFamilyHN},
  {.name = "CpuPPC801", .reply = Reply("PPC801"), .cpu = kScaleCpuPPC801},
  {.name = "CpuSimulator", .reply = Reply("X86   "), .cpu = kScaleCpuSimulator},  // X86, four blanks
  {.name = "CpuX86ThreeBlanks", .reply = Reply("X86  "), .cpu = kScaleCpuPPC801},
  {.name = "CpuNS9360", .reply = Reply("NS9360"), .cpu = kScaleCpuNS9360},
  {.name = "CpuUnknown", .reply = Reply("ARM9"), .cpu = kScaleCpuPPC801},
  {.name = "FamilyHNByModel", .reply = Reply("PPC855T", "Veldra HN-240 v60.00"), .family = kScaleFamilyHN,
   .version = "Veldra HN-240 v60.00"},
  {.name = "FamilyHNBySecondModel", .reply = Reply("PPC801", "Veldra HN-260 v60.00"), .cpu = kScaleCpuPPC801,
   .family = kScaleFamilyHN, .version = "Veldra HN-260 v60.00"},
  {.name = "FamilyLK", .reply = Reply("PPC855T", "Veldra LK v77.00"), .family = kScaleFamilyLK,
   .version = "Veldra LK v77.00"},
  {.name = "FamilyModelBeforeLK", .reply = Reply("PPC855T", "Veldra LK HN-240"), .family = kScaleFamilyHN,
   .version = "Veldra LK HN-240"},
  {.name = "VersionTrimmed", .reply = Reply("PPC855T", "  Veldra Q v75.01\t"), .version = "Veldra Q v75.01"},
  {.name = "VersionWithoutClosingBracket", .reply = "Hello from R PPC855T [Veldra Q Scale Port = 300 (10.1.1.5)",
   .version = ""},
  {.name = "SecondInterfaceE", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5), EIF2=(10.2.1.5)"),
   .ip2 = "10.2.1.5", .iface = kScaleInterfaceEthernet, .iface2 = kScaleInterfaceOne},
  {.name = "SecondInterfaceR", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5), RIF2=(10.2.1.5)"),
   .ip2 = "10.2.1.5", .iface = kScaleInterfaceOne, .iface2 = kScaleInterfaceEthernet},
  {.name = "SecondInterfaceD", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5), DIF2=(10.2.1.5)"),
   .ip2 = "10.2.1.5", .iface = kScaleInterfaceEthernet, .iface2 = kScaleInterfaceUnknown},
  {.name = "SecondAddressImplausible",
   .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5), EIF2=(10.0.0.0)"), .ip2 = "",
   .iface = kScaleInterfaceEthernet, .iface2 = kScaleInterfaceOne},
  {.name = "SecondAddressWithoutIF2Word",
   .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5) (10.2.1.5)"), .ip2 = "10.2.1.5"},
  {.name = "FirstAddressBadSecondGood",
   .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.0.0.0), EIF2=(10.2.1.5)"), .ip = "",
   .ip2 = "10.2.1.5", .iface = kScaleInterfaceEthernet, .iface2 = kScaleInterfaceOne},
  {.name = "AssetId", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5) " + kGS + "{ASSET_ID}SHOP-7"),
   .asset = "SHOP-7"},
  {.name = "AssetIdUpToTheNextBlock",
   .reply = Reply("PPC855T", "Veldra Q v75.01",
                  " Scale Port = 300 (10.1.1.5) " + kGS + "{ASSET_ID}SHOP 7  " + kGS + "{ROOM}back"),
   .asset = "SHOP 7"},
  {.name = "AssetIdLastBlockCounts",
   .reply = Reply("PPC855T", "Veldra Q v75.01",
                  " Scale Port = 300 (10.1.1.5) " + kGS + "{ASSET_ID}first " + kGS + "{ASSET_ID}second"),
   .asset = "second"},
  {.name = "AssetIdOtherKeysIgnored",
   .reply = Reply("PPC855T", "Veldra Q v75.01",
                  " Scale Port = 300 (10.1.1.5) " + kGS + "{ASSET}no " + kGS + "ASSET_ID}no " + kGS + "{ASSET_ID"),
   .asset = ""},
  {.name = "AssetIdEmpty", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5) " + kGS + "{ASSET_ID}"),
   .asset = ""},
  {.name = "AssetIdMayHoldIF2",
   .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5) " + kGS + "{ASSET_ID}CLIF2 (x)"),
   .asset = "CLIF2 (x)"},
};

// An X, a lower-case e or a blank straight before IF2 refuses the whole reply, although its first
// address and port are good. The text of an asset ID is exempt, as AssetIdMayHoldIF2 above shows
// with CLIF2.
const Expected kRejected[] = {
  {.name = "NoHello", .reply = "Hi from R PPC855T [Veldra Q v75.01] Scale Port = 300 (10.1.1.5)", .accepted = 0},
  {.name = "Empty", .reply = "", .accepted = 0},
  {.name = "OtherIF2Letter", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5), XIF2=(10.2.1.5)"),
   .accepted = 0},
  {.name = "BareIF2", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5) IF2"), .accepted = 0},
  {.name = "LowerCaseIF2", .reply = Reply("PPC855T", "Veldra Q v75.01", " Scale Port = 300 (10.1.1.5), eIF2=(10.2.1.5)"),
   .accepted = 0},
};

// GoogleTest needs these names to be unique within a suite and made of letters, digits and
// underscores, so a row's name can hold no blanks or hyphens.
std::string CaseName(const ::testing::TestParamInfo<Expected>& info)
{
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Valid, ScaleReplies, ::testing::ValuesIn(kValid), CaseName);
INSTANTIATE_TEST_SUITE_P(Rejected, ScaleReplies, ::testing::ValuesIn(kRejected), CaseName);

TEST(ScaleReply, RejectionLeavesTheRecordAlone)
{
  CScaleIPID record;
  record.m_strIP = "10.9.9.9";
  record.m_nScalePort = 77;
  EXPECT_EQ(GetScaleDetailsFromString(&record, Reply("PPC855T", "Veldra Q", " Scale Port = 300 (10.1.1.5) QIF2")), 0);
  EXPECT_EQ(record.m_strIP, "10.9.9.9");
  EXPECT_EQ(record.m_nScalePort, 77);
  EXPECT_EQ(record.m_nInterface, kScaleInterfaceUnknown);
  // The reply is a good one, so the 0 comes from the null record alone.
  EXPECT_EQ(GetScaleDetailsFromString(nullptr, Reply()), 0);
}

TEST(ScaleReply, RecordStartsAsTheDataModelSays)
{
  const CScaleIPID record;
  // The plain number pins the value behind kScaleInterfaceUnknown: renumbering that constant fails
  // here even where tests that use its name still pass.
  EXPECT_EQ(record.m_nInterface, 2);
  EXPECT_EQ(record.m_nInterface2, 2);
  EXPECT_EQ(record.m_nListed, 1);
  EXPECT_EQ(record.m_nScalePort, 0);
  EXPECT_EQ(record.m_cReplyKind, 0);
  EXPECT_TRUE(record.IsTrusted());
  EXPECT_EQ(record.GetNumericIP(), 0xFFFFFFFFu);  // no address sorts last
}

TEST(ScaleReply, VersionDetailsAreTheFirstBracketPair)
{
  // A closing bracket ahead of the first opening one is skipped, so "] [b]" gives b. An unclosed
  // bracket gives an empty text, as do missing brackets and a pair holding only blanks and tabs.
  const std::pair<const char*, const char*> cases[] = {
    {"x [ Veldra Q v75.01 ] y", "Veldra Q v75.01"},
    {"[a] [b]", "a"},
    {"] [b]", "b"},
    {"[open", ""},
    {"no brackets", ""},
    {"[]", ""},
    {"[ \t ]", ""},
  };
  for (const auto& [text, version] : cases)
    EXPECT_EQ(GetVersionDetailsFromString(text), version) << text;
}

} // namespace
