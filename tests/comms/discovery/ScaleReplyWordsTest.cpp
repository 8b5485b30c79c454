// Discovery replies whose words are not where our own scales put them: the
// second-interface word after the blocks, "IF2" inside an asset id or another
// block, and address texts with something behind the address.
#include "DiscoveryTestSupport.h"

#include "comms/discovery/ScaleIPID.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how a reply with unusual wording becomes a CScaleIPID record. Two tables go straight to
// GetScaleDetailsFromString and compare the fields it fills, and the last test takes such a reply
// through the discovery socket. A bad interface word refuses the whole reply, whereas a bad
// address only leaves its own field empty.
const std::string kGS = "\x1D";

std::string Reply(const std::string& tail)
{
  return "Hello from R PPC855T [Veldra Q v75.01] Scale Port = 300 (10.1.1.5)" + tail + "\r\n";
}

TEST(ScaleReplyWords, IF2CountsEverywhereButInsideAnAssetId)
{
  struct Case {
    const char* name;
    std::string reply;
    int accepted;
    // These defaults are what a record shows when the reply has no interface word.
    int iface = kScaleInterfaceOne;
    int iface2 = kScaleInterfaceUnknown;
    std::string ip2 = "";
    std::string asset = "";
  };
  // The letter before IF2 decides: R puts the ethernet interface second, E puts it first, D gives
  // ethernet with an unknown second, and X or no letter refuses the reply. An asset id runs to the
  // next 0x1D and its text is not searched. Cutting it out must not join its neighbours, or the
  // split case would read as EIF2.
  const Case cases[] = {
    {"second interface after the blocks", Reply(" " + kGS + "{ASSET_ID}SHOP 7 " + kGS + "{ROOM}back, EIF2=(10.2.1.5)"),
     1, kScaleInterfaceEthernet, kScaleInterfaceOne, "10.2.1.5", "SHOP 7"},
    {"second interface in a block of another key", Reply(" " + kGS + "{LINK}RIF2=(10.2.1.5)"), 1, kScaleInterfaceOne,
     kScaleInterfaceEthernet, "10.2.1.5"},
    {"unknown word in a block of another key", Reply(" " + kGS + "{ROOM}XIF2"), 0},
    {"bare IF2 after an asset id", Reply(" " + kGS + "{ASSET_ID}A1 " + kGS + "{ROOM}IF2"), 0},
    {"EIF2 inside an asset id", Reply(" " + kGS + "{ASSET_ID}EIF2-LAB"), 1, kScaleInterfaceOne,
     kScaleInterfaceUnknown, "", "EIF2-LAB"},
    {"IF2 inside an earlier asset id", Reply(" " + kGS + "{ASSET_ID}IF2 " + kGS + "{ASSET_ID}B2 " + kGS + "{ROOM}x"),
     1, kScaleInterfaceOne, kScaleInterfaceUnknown, "", "B2"},
    // No word forms across an asset id.
    {"word split by an asset id", Reply(" E" + kGS + "{ASSET_ID}x" + kGS + "IF2"), 0},
    {"asset id before the word, second interface kept", Reply(", DIF2=(10.2.1.5) " + kGS + "{ASSET_ID}RIF2"), 1,
     kScaleInterfaceEthernet, kScaleInterfaceUnknown, "10.2.1.5", "RIF2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CScaleIPID record;
    ASSERT_EQ(GetScaleDetailsFromString(&record, c.reply), c.accepted);
    // The fields are compared for accepted replies only.
    if (!c.accepted)
      continue;
    EXPECT_EQ(record.m_nInterface, c.iface);
    EXPECT_EQ(record.m_nInterface2, c.iface2);
    EXPECT_EQ(record.m_strIP2, c.ip2);
    EXPECT_EQ(record.m_strAssetID, c.asset);
    EXPECT_EQ(record.m_strIP, "10.1.1.5");
  }
}

TEST(ScaleReplyWords, AnAddressWithAnythingBehindItIsRefused)
{
  struct Case {
    std::string inParentheses;
    unsigned options;
    std::string ip;
    std::string ip2;
  };
  // A text with ") (" inside closes the first parenthesis and opens a second, giving the reply two
  // addresses. Each is judged alone: when the first is refused, the second stays in m_strIP2 and
  // does not move up.
  const Case cases[] = {
    {"10.1.1.5 x", 0, "", ""},
    {"10.1.1.5 ", 0, "", ""},
    {"10.1.1.5\t", 0, "", ""},
    {"10.1.1.5\r\n", 0, "", ""},
    {"127.0.0.5 x", kScaleReplyAllowLoopback, "", ""},
    {"10.1.1.5) (10.2.1.5 x", 0, "10.1.1.5", ""},
    {"10.1.1.5 x) (10.2.1.5", 0, "", "10.2.1.5"},
    {"10.1.1.5) (10.2.1.5", 0, "10.1.1.5", "10.2.1.5"},
    {"127.0.0.5", kScaleReplyAllowLoopback, "127.0.0.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inParentheses);
    CScaleIPID record;
    const std::string reply = "Hello from R PPC855T [Veldra Q v75.01] Scale Port = 300 (" + c.inParentheses + ")\r\n";
    // The reply is accepted even when no address in it is.
    ASSERT_EQ(GetScaleDetailsFromString(&record, reply, c.options), 1);
    EXPECT_EQ(record.m_strIP, c.ip);
    EXPECT_EQ(record.m_strIP2, c.ip2);
  }
}

TEST(ScaleReplyWords, AReplyNamingAnAddressWithTextBehindItOffersNoScale)
{
  CUDPServiceSocket socket;
  // The source is the very address the text starts with, and still the record is not trusted,
  // because no address was read from the reply.
  socket.ProcessReply(tztest::ScaleReply("10.1.1.5 x"), "10.1.1.5");
  ASSERT_EQ(socket.GetScaleReplyCount(), 1);
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_strIP, "");
  EXPECT_FALSE(socket.GetScaleReplyData(0)->IsTrusted());
  EXPECT_EQ(socket.IPAlreadyInList("10.1.1.5 x"), 0);
  socket.MarkDuplicateIPsAndIF(TRUE);
  EXPECT_EQ(socket.GetScaleIPCount(), 0);
  // Port 300 was read, but an untrusted record does not open a group for it.
  EXPECT_TRUE(socket.UpdatePortList(nullptr).empty());
}

} // namespace
