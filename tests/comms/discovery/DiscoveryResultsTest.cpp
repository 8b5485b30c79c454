// The found list of discovery without a network: replies handed in with the
// address they came from, the source check, duplicates, the scale count and
// the groups by port.
#include "DiscoveryTestSupport.h"

#include "platform/exceptions/InvalidArgException.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tztest::ScaleReply;

// Feeds made-up scale replies to a discovery socket and checks what it keeps of them. Tests hand
// ProcessReply a text and the address it is said to come from, then read the records back by
// index, oldest first. Counting and grouping are separate later steps: MarkDuplicateIPsAndIF sets
// the marks and the number GetScaleIPCount reports, and UpdatePortList sorts the records into
// groups by port. The groups point at records the found list owns. gtest builds a new fixture for
// each test, so nothing carries over between tests, while loops inside a test clear the list
// themselves.
class DiscoveryResults : public ::testing::Test {
protected:
  // A reply from the address it names.
  void Reply(const std::string& address, int port = 300, const std::string& tail = "")
  {
    // Passing the same address as source lets a plausible one pass the source check; a test that
    // needs another sender calls ProcessReply itself.
    socket.ProcessReply(ScaleReply(address, port, tail), address);
  }
  // A port without a group and a group without scales both give an empty list here, so a test that
  // must tell them apart also looks the port up in the map.
  std::vector<std::string> GroupAddresses(const CPortMap& groups, DWORD port) const
  {
    std::vector<std::string> addresses;
    const auto group = groups.find(port);
    if (group == groups.end())
      return addresses;
    EXPECT_EQ(group->second->m_dwPort, port);
    for (const CScaleIPID* record : group->second->m_scales)
      addresses.push_back(record->m_strIP);
    return addresses;
  }

  CUDPServiceSocket socket;
};

TEST_F(DiscoveryResults, RepliesAreTrustedOnlyFromTheAddressesTheyName)
{
  struct Case {
    const char* name;
    QByteArray reply;
    std::string source;
    int mismatch;
  };
  const Case cases[] = {
    {"from its address", ScaleReply("10.1.1.5"), "10.1.1.5", 0},
    {"from elsewhere", ScaleReply("10.1.1.5"), "10.1.1.9", 1},
    {"from its second interface", ScaleReply("10.1.1.5", 300, ", EIF2=(10.2.1.5)"), "10.2.1.5", 0},
    {"second interface elsewhere", ScaleReply("10.1.1.5", 300, ", EIF2=(10.2.1.5)"), "10.3.1.5", 1},
    {"naming no valid address", ScaleReply("10.0.0.0"), "10.0.0.0", 1},
    {"naming an address in another form", ScaleReply("10.257"), "10.0.1.1", 0},
    {"from no IPv4 address", ScaleReply("10.1.1.5"), "::1", 1},
  };
  for (const Case& c : cases) {
    // Empties the list so that each case finds its record at index 0.
    socket.RemoveScaleIPDetails();
    socket.ProcessReply(c.reply, c.source);
    // A mismatch does not drop the reply: it is stored and flagged, and the later steps leave it
    // out.
    ASSERT_EQ(socket.GetScaleReplyCount(), 1) << c.name;
    const CScaleIPID* record = socket.GetScaleReplyData(0);
    EXPECT_EQ(record->m_nSourceMismatch, c.mismatch) << c.name;
    EXPECT_EQ(record->m_strSourceIP, c.source) << c.name;
  }
}

TEST_F(DiscoveryResults, OnlyRetailRepliesThatParseAreKept)
{
  const QByteArray dropped[] = {
    ScaleReply("10.1.1.5", 300, "", "Boot 11-00012"),  // not the retail application
    ScaleReply("10.1.1.5", 300, ", XIF2=(10.2.1.5)"),  // unknown second interface
    "Greetings from R PPC855T [Veldra Q v75.01] Scale Port = 300 (10.1.1.5)",
    "Hello from R PPC855T Veldra Q v75.01 Scale Port = 300 (10.1.1.5)",  // no firmware text
    QByteArray("Hello") + QByteArray(1, '\0') + "from R PPC855T [Veldra Q v75.01] Scale Port = 300 (10.1.1.5)",
    QByteArray(),
  };
  // The source equals the address named in the non-empty replies, so only their text can be the
  // reason they are dropped.
  for (const QByteArray& reply : dropped)
    socket.ProcessReply(reply, "10.1.1.5");
  EXPECT_EQ(socket.GetScaleReplyCount(), 0);
}

TEST_F(DiscoveryResults, TheTextEndsAtItsFirstNulAndAfter2000Bytes)
{
  QByteArray withNul = ScaleReply("10.1.1.5");
  // Takes off the line end that ScaleReply adds, so that more text can follow the address.
  withNul.chop(2);
  // The length is spelled out because a plain literal would end at its NUL: four single bytes, ten
  // for the key with its braces and six for the word make 20.
  withNul += QByteArray(" \0 \x1D{ASSET_ID}hidden", 20);
  socket.ProcessReply(withNul, "10.1.1.5");
  ASSERT_EQ(socket.GetScaleReplyCount(), 1);
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_strAssetID, "");

  QByteArray longReply = ScaleReply("10.1.1.6");
  longReply.chop(2);
  longReply += " \x1D{ASSET_ID}kept";
  // Fills up with blanks to exactly kMaxReply bytes, so the next block starts on the first byte
  // past the limit. A later asset id replaces an earlier one, so reading too far would show as a
  // changed id; the blanks themselves do not become part of "kept".
  longReply += QByteArray(CUDPServiceSocket::kMaxReply - longReply.size(), ' ');
  longReply += "\x1D{ASSET_ID}beyond the buffer";
  socket.ProcessReply(longReply, "10.1.1.6");
  ASSERT_EQ(socket.GetScaleReplyCount(), 2);
  EXPECT_EQ(socket.GetScaleReplyData(1)->m_strAssetID, "kept");
}

TEST_F(DiscoveryResults, SameAddressTwiceIsADuplicateWhenAddressesAreChecked)
{
  Reply("10.1.1.5");
  Reply("10.1.1.6");
  Reply("10.1.1.5");
  // With FALSE the addresses are not compared: the result is 0 and the repeated address leaves no
  // mark.
  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(FALSE), 0);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(socket.GetScaleReplyData(i)->m_nDuplicateIP, 0);
  EXPECT_EQ(socket.GetScaleIPCount(), 3);

  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 1);
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_nDuplicateIP, 1);
  EXPECT_EQ(socket.GetScaleReplyData(1)->m_nDuplicateIP, 0);
  EXPECT_EQ(socket.GetScaleReplyData(2)->m_nDuplicateIP, 1);
  // Duplicates still count as scales of their own: three records give 3.
  EXPECT_EQ(socket.GetScaleIPCount(), 3);
  // Marking again gives the same.
  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 1);
  EXPECT_EQ(socket.GetScaleIPCount(), 3);
}

TEST_F(DiscoveryResults, AScaleSeenOnBothInterfacesCountsOnce)
{
  // Two parenthesised addresses and no IF2 word: both records of kind 1.
  Reply("10.1.1.5", 300, " (10.2.1.5)");
  socket.ProcessReply(ScaleReply("10.2.1.5", 300, " (10.1.1.5)"), "10.2.1.5");
  Reply("10.1.1.7");
  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 0);
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_nListed, 0);
  EXPECT_EQ(socket.GetScaleReplyData(1)->m_nListed, 0);
  EXPECT_EQ(socket.GetScaleReplyData(2)->m_nListed, 1);
  EXPECT_EQ(socket.GetScaleIPCount(), 2);
  // Unlisted, yet in their group: they are of interface kind 1.
  EXPECT_EQ(GroupAddresses(socket.UpdatePortList(nullptr), 300),
            (std::vector<std::string>{"10.1.1.5", "10.1.1.7", "10.2.1.5"}));
  // The last record counts, though it lies beyond the scale count in the list.
  EXPECT_EQ(socket.IPAlreadyInList("10.1.1.7"), 1);
}

TEST_F(DiscoveryResults, ADualScaleShowsUnderItsFirstInterfaceReply)
{
  // The scale answers on both interfaces; the "EIF2" reply is of kind 4.
  Reply("10.1.1.5", 300, ", RIF2=(10.2.1.5)");
  socket.ProcessReply(ScaleReply("10.2.1.5", 300, ", EIF2=(10.1.1.5)"), "10.2.1.5");
  socket.MarkDuplicateIPsAndIF(TRUE);
  // Two replies, one scale: the group shows it once, through the record of kind 1.
  EXPECT_EQ(socket.GetScaleIPCount(), 1);
  EXPECT_EQ(GroupAddresses(socket.UpdatePortList(nullptr), 300), (std::vector<std::string>{"10.1.1.5"}));
}

TEST_F(DiscoveryResults, APortWhoseScalesAreAllUnlistedKeepsAnEmptyGroup)
{
  // Each names the other as its second interface, and neither is of kind 1.
  Reply("10.1.1.5", 400, ", EIF2=(10.2.1.5)");
  socket.ProcessReply(ScaleReply("10.2.1.5", 400, ", DIF2=(10.1.1.5)"), "10.2.1.5");
  Reply("10.1.1.7", 300);
  socket.MarkDuplicateIPsAndIF(TRUE);
  EXPECT_EQ(socket.GetScaleIPCount(), 2);
  bool portsDiffer = false;
  const CPortMap& groups = socket.UpdatePortList(&portsDiffer);
  // 400 and 300 lie in different hundreds, and the port of the unlisted pair takes part in that
  // comparison.
  EXPECT_TRUE(portsDiffer);
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(groups.count(400), 1u);
  EXPECT_EQ(groups.at(400)->m_dwPort, 400u);
  // The group exists but holds nothing, so code that takes a group's first scale must look at the
  // size first.
  EXPECT_EQ(groups.at(400)->m_scales.GetSize(), 0);
  EXPECT_EQ(GroupAddresses(groups, 300), (std::vector<std::string>{"10.1.1.7"}));
}

TEST_F(DiscoveryResults, UntrustedRepliesAreNeitherCountedNorGroupedNorDuplicates)
{
  Reply("10.1.1.5", 300);
  // Ports 450 and 900 lie in other hundreds than 300, so counting either of these two replies
  // would turn portsDiffer true below.
  socket.ProcessReply(ScaleReply("10.1.1.5", 450), "10.9.9.9");                 // claims a scale's address
  socket.ProcessReply(ScaleReply("10.1.1.8", 900, " (10.1.1.5)"), "10.9.9.8");  // claims to be its twin
  ASSERT_EQ(socket.GetScaleReplyCount(), 3);
  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 0);
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_nDuplicateIP, 0);
  // Had the third reply been believed, its second address would have made it a twin of this
  // record, and the record could have lost its place in the list.
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_nListed, 1);
  EXPECT_EQ(socket.GetScaleIPCount(), 1);
  // Starts as true so that the false below must have been written by the call.
  bool portsDiffer = true;
  const CPortMap& groups = socket.UpdatePortList(&portsDiffer);
  EXPECT_FALSE(portsDiffer);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(GroupAddresses(groups, 300), (std::vector<std::string>{"10.1.1.5"}));
  EXPECT_EQ(socket.IPAlreadyInList("10.1.1.8"), 0);
  EXPECT_EQ(socket.IPAlreadyInList("10.1.1.5"), 1);
}

TEST_F(DiscoveryResults, PortsDifferWhenTheirHundredsDo)
{
  struct Case {
    std::vector<int> ports;
    bool differ;
  };
  // Ports are compared after division by 100: 300 and 350 both give 3, while 300 and 299 give 3
  // and 2 though they are neighbours. An empty list and a single port cannot differ.
  const Case cases[] = {
    {{300, 350}, false}, {{300, 400}, true}, {{399, 300, 301}, false}, {{300, 300, 299}, true}, {{}, false},
    {{5}, false},        {{0, 99}, false},   {{0, 100}, true},
  };
  for (const Case& c : cases) {
    socket.RemoveScaleIPDetails();
    int host = 1;
    // Hosts are numbered upwards so that no two replies of a case share an address.
    for (int port : c.ports)
      Reply("10.1.1." + std::to_string(host++), port);
    // Starts with the wrong answer, so a call that leaves the flag alone fails the case.
    bool portsDiffer = !c.differ;
    const CPortMap& groups = socket.UpdatePortList(&portsDiffer);
    EXPECT_EQ(portsDiffer, c.differ) << ::testing::PrintToString(c.ports);
    EXPECT_EQ(groups.empty(), c.ports.empty());
  }
}

TEST_F(DiscoveryResults, GroupsKeepNumericAddressOrderNewestFirst)
{
  Reply("10.1.1.20", 300, " \x1D{ASSET_ID}older");
  Reply("10.1.1.3", 300);
  Reply("9.255.1.1", 300);
  Reply("10.1.1.20", 300, " \x1D{ASSET_ID}newer");
  Reply("10.1.1.4", 450);
  // Trusted through its second interface, but naming no valid address of its own.
  socket.ProcessReply(ScaleReply("10.0.0.0", 300, " (10.1.1.99)"), "10.1.1.99");
  const CPortMap& groups = socket.UpdatePortList(nullptr);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.begin()->first, 300u);
  EXPECT_EQ(GroupAddresses(groups, 300),
            (std::vector<std::string>{"9.255.1.1", "10.1.1.3", "10.1.1.20", "10.1.1.20", ""}));
  const auto& scales = groups.at(300)->m_scales;
  EXPECT_EQ(scales[2]->m_strAssetID, "newer");
  EXPECT_EQ(scales[3]->m_strAssetID, "older");
  EXPECT_EQ(scales.Find(socket.GetScaleReplyData(0)), 3);
  EXPECT_EQ(GroupAddresses(groups, 450), (std::vector<std::string>{"10.1.1.4"}));
}

TEST_F(DiscoveryResults, TheFoundListOwnsItsRecords)
{
  EXPECT_THROW(socket.GetScaleReplyData(0), CInvalidArgException);
  // Allocated bare because the list takes ownership when the record is added; the test must not
  // delete it.
  auto* first = new CScaleIPID;
  first->m_strIP = "10.1.1.5";
  socket.AddScaleIPDetails(first);
  EXPECT_EQ(socket.GetScaleReplyData(0), first);
  EXPECT_THROW(socket.GetScaleReplyData(1), CInvalidArgException);
  EXPECT_THROW(socket.GetScaleReplyData(-1), CInvalidArgException);
  // One record held twice would be deleted twice, so a second add is refused.
  EXPECT_THROW(socket.AddScaleIPDetails(first), CInvalidArgException);  // owned already
  EXPECT_THROW(socket.AddScaleIPDetails(nullptr), CInvalidArgException);

  // Builds groups that point at the first record, so the replacement below has groups to drop
  // before they dangle.
  socket.UpdatePortList(nullptr);
  auto* replacement = new CScaleIPID;
  replacement->m_strIP = "10.1.1.6";
  socket.AddScaleIPDetails(0, replacement);  // deletes the first, drops the groups
  EXPECT_EQ(socket.GetScaleReplyData(0), replacement);
  // Replacing deletes the record at that index, so putting a record in its own place must not go
  // that way.
  socket.AddScaleIPDetails(0, replacement);  // the same record: nothing happens
  socket.AddScaleIPDetails(new CScaleIPID);
  // Index 1 exists by now, so the refusal is about the record and not the index.
  EXPECT_THROW(socket.AddScaleIPDetails(1, replacement), CInvalidArgException);  // already at 0
  // A refused record stays with the caller: the unique_ptr still owns it and frees it when the
  // test ends.
  auto stranger = std::make_unique<CScaleIPID>();
  EXPECT_THROW(socket.AddScaleIPDetails(2, stranger.get()), CInvalidArgException);
  EXPECT_THROW(socket.AddScaleIPDetails(-1, stranger.get()), CInvalidArgException);
  EXPECT_THROW(socket.AddScaleIPDetails(1, nullptr), CInvalidArgException);
  EXPECT_EQ(socket.GetScaleReplyCount(), 2);

  socket.MarkDuplicateIPsAndIF(TRUE);
  // The bare record at index 1 counts too, though it was never given an address.
  EXPECT_EQ(socket.GetScaleIPCount(), 2);
  // Clearing has to reset the count and the groups along with the records, as groups left behind
  // would point at deleted ones.
  socket.RemoveScaleIPDetails();
  EXPECT_EQ(socket.GetScaleReplyCount(), 0);
  EXPECT_EQ(socket.GetScaleIPCount(), 0);
  EXPECT_TRUE(socket.UpdatePortList(nullptr).empty());
}

TEST_F(DiscoveryResults, TheOwnerIsToldOfEachRecord)
{
  tztest::MessageRecorder owner;
  socket.SetOwner(&owner);
  Reply("10.1.1.5");
  // The source does not match, but the record is kept, and so the owner hears of it too.
  socket.ProcessReply(ScaleReply("10.1.1.6"), "10.9.9.9");
  socket.ProcessReply(ScaleReply("10.1.1.7", 300, "", "Boot 11-00012"), "10.1.1.7");  // dropped: no message
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return owner.Count() >= 2; }));
  // One more pass over the event queue gives a message for the dropped reply the chance to show up
  // before the count is checked.
  QCoreApplication::processEvents();
  const auto messages = owner.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, WM_UDP_SCALE_REPLY);
  EXPECT_EQ(messages[0].wParam, 0u);
  EXPECT_EQ(messages[0].lParam, 0);
  EXPECT_EQ(messages[1].wParam, 1u);
  EXPECT_EQ(messages[1].lParam, 1);
}

TEST_F(DiscoveryResults, AFloodOfRepliesIsCut)
{
  for (int i = 0; i < CUDPServiceSocket::kMaxRecords + 10; ++i)
    Reply("10.1." + std::to_string(i / 250 + 1) + "." + std::to_string(i % 250 + 1));
  EXPECT_EQ(socket.GetScaleReplyCount(), CUDPServiceSocket::kMaxRecords);
  socket.RemoveScaleIPDetails();
  // The limit is on what the list holds now, so after clearing there is room again.
  Reply("10.1.1.5");
  EXPECT_EQ(socket.GetScaleReplyCount(), 1);
}

} // namespace
