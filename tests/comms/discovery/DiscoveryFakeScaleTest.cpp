// Discovery against simulated scales on loopback addresses: real datagrams,
// sent to 127.x addresses only (and to the loopback broadcast address where it
// stays on the loopback interface).
#include "DiscoveryTestSupport.h"

#include "platform/settings/Profile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/LoopbackBroadcast.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <string>
#include <vector>

namespace {

using fakescale::DiscoveryReply;
using fakescale::FakeScale;
using tztest::FixedRouting;
using tztest::ProcessEventsUntil;

// Time for replies that must not come.
constexpr int kQuietMs = 300;

std::string Text(const QHostAddress& address)
{
  return address.toString().toStdString();
}

// Puts the socket under test together with simulated scales. The socket is declared last and so is
// destroyed first, while the scales it talks to and the prompt still exist.
class DiscoveryOnLoopback : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    // Replies that name a 127.x address are otherwise stripped of it, as the last test shows, and
    // no scale here would count.
    socket.SetAllowLoopbackScales(true);
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  // A simulated scale on the address, on the port of the first one.
  FakeScale& AddScale(const char* address, const DiscoveryReply& reply = DiscoveryReply())
  {
    auto scale = std::make_unique<FakeScale>(QHostAddress(QString::fromLatin1(address)));
    scale->SetDiscoveryReply(reply);
    // The port is 0 for the first scale, so the system picks a free one. Later scales bind that
    // same number on their own addresses, because the socket sends its enquiries to a single
    // service port.
    EXPECT_TRUE(scale->StartDiscovery(port)) << address;
    port = scale->DiscoveryPort();
    socket.SetServicePort(port);
    scales.push_back(std::move(scale));
    // The reference stays good when more scales are added, since the vector moves the pointers and
    // not the scales.
    return *scales.back();
  }

  // Replaces the machine's real networks. A subnet scan sends one enquiry to each address in the
  // list, so naming the scales' own addresses reaches them without any broadcast.
  void Route(std::vector<std::string> broadcasts, std::string limited = "127.255.255.255")
  {
    socket.SetRouting(std::make_shared<FixedRouting>(std::move(broadcasts), std::move(limited)));
  }

  bool WaitForReplies(int count)
  {
    // Counts replies as they are kept, trusted or not. More than asked for also ends the wait, so
    // a test that needs an exact number checks it afterwards.
    return ProcessEventsUntil([&] { return socket.GetScaleReplyCount() >= count; });
  }
  // The condition is never met, so this handles events for the full 300 ms and gives an unwanted
  // reply time to show up.
  void StayQuiet() { ProcessEventsUntil([] { return false; }, kQuietMs); }

  // Searches by the address a reply claims, not the one it came from. The first match wins, and
  // null means that there is none.
  const CScaleIPID* Find(const std::string& address) const
  {
    for (int i = 0; i < socket.GetScaleReplyCount(); ++i)
      if (socket.GetScaleReplyData(i)->m_strIP == address)
        return socket.GetScaleReplyData(i);
    return nullptr;
  }

  // Lists the addresses grouped under one scale port, in the order the group holds them. A port
  // without a group gives an empty list.
  std::vector<std::string> Group(DWORD groupPort)
  {
    std::vector<std::string> addresses;
    const CPortMap& groups = socket.UpdatePortList(nullptr);
    if (const auto group = groups.find(groupPort); group != groups.end())
      for (const CScaleIPID* record : group->second->m_scales)
        addresses.push_back(record->m_strIP);
    return addresses;
  }

  tztest::RecordingPrompt prompt;
  quint16 port = 0;
  std::vector<std::unique_ptr<FakeScale>> scales;
  CUDPServiceSocket socket;
};

DiscoveryReply Reply(int scalePort, const QByteArray& assetId = {}, const QByteArray& firmware = "Veldra Q v75.01")
{
  DiscoveryReply reply;
  reply.scalePort = scalePort;
  reply.assetId = assetId;
  reply.firmware = firmware;
  return reply;
}

TEST_F(DiscoveryOnLoopback, EnquiriesToEachAddressFindEveryScale)
{
  AddScale("127.0.0.41", Reply(300, "SHOP-1"));
  AddScale("127.0.0.42", Reply(350));
  AddScale("127.0.0.43", Reply(450, {}, "Veldra LK v77.00"));
  // The order differs from that of the scales, so nothing below may depend on which reply comes
  // first.
  Route({"127.0.0.43", "127.0.0.41", "127.0.0.42"});
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 1);
  ASSERT_TRUE(WaitForReplies(3));

  const CScaleIPID* first = Find("127.0.0.41");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsTrusted());
  EXPECT_EQ(first->m_strSourceIP, "127.0.0.41");
  EXPECT_EQ(first->m_strAssetID, "SHOP-1");
  EXPECT_EQ(first->m_nScalePort, 300);
  EXPECT_EQ(first->m_nCPU, kScaleCpuPPC855);
  EXPECT_EQ(first->m_cReplyKind, 'R');
  ASSERT_NE(Find("127.0.0.43"), nullptr);
  EXPECT_EQ(Find("127.0.0.43")->m_nScaleFamily, kScaleFamilyLK);

  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 0);
  EXPECT_EQ(socket.GetScaleIPCount(), 3);
  bool portsDiffer = false;
  // The ports 300, 350 and 450 make three groups, which also sets the flag.
  EXPECT_EQ(socket.UpdatePortList(&portsDiffer).size(), 3u);
  EXPECT_TRUE(portsDiffer);
  // The scales heard the enquiry exactly as the support tool sends it.
  for (const auto& scale : scales)
    EXPECT_EQ(scale->DiscoveryEnquiries(), QList<QByteArray>{QByteArray(":PELTORUNDAXENQ:")});
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(DiscoveryOnLoopback, OneBroadcastReachesEveryScale)
{
  AddScale("127.0.0.51", Reply(300));
  AddScale("127.0.0.52", Reply(300));
  // Skips unless the broadcast stays inside this machine and both scales can hear it. Otherwise
  // the enquiry could go out to a real network, or the wait could fail for reasons that have
  // nothing to do with discovery.
  if (!fakescale::LoopbackBroadcastStaysLocal() || !scales[0]->DiscoveryHearsBroadcasts() ||
      !scales[1]->DiscoveryHearsBroadcasts())
    GTEST_SKIP() << "the loopback broadcast address is not confined to the loopback interface here";
  Route({}, fakescale::kLoopbackBroadcast);
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_BROADCAST), 1);
  ASSERT_TRUE(WaitForReplies(2));
  socket.MarkDuplicateIPsAndIF(TRUE);
  EXPECT_EQ(socket.GetScaleIPCount(), 2);
  EXPECT_EQ(Group(300), (std::vector<std::string>{"127.0.0.51", "127.0.0.52"}));
}

TEST_F(DiscoveryOnLoopback, SweepFindsTheScalesOfItsNetwork)
{
  tztest::MessageRecorder owner;
  socket.SetOwner(&owner);
  AddScale("127.0.5.7", Reply(300));
  AddScale("127.0.5.200", Reply(300));
  AddScale("127.0.6.7", Reply(300));  // another network: not asked
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "127.0.5.99"), 1);
  ASSERT_EQ(socket.SendPeltoUnicastEnquiry(), 1);
  // The sweep reports its end to the owner with a message, and that is what is waited for here.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    for (const auto& m : owner.Messages())
      if (m.message == WM_UDP_SWEEP_ENDED)
        return true;
    return false;
  }));
  EXPECT_EQ(socket.UniscanTimeLeft(), 0u);
  // The end of the sweep concerns the sending, so the last replies may still be on their way. The
  // quiet time after it would let a third reply arrive and break the count.
  ASSERT_TRUE(WaitForReplies(2));
  StayQuiet();
  EXPECT_EQ(socket.GetScaleReplyCount(), 2);
  EXPECT_NE(Find("127.0.5.7"), nullptr);
  EXPECT_NE(Find("127.0.5.200"), nullptr);
  EXPECT_EQ(scales[0]->DiscoveryEnquiries().size(), 1);
  // No enquiry reached the scale in 127.0.6.x, which shows that it was not asked, and not just
  // that its answer was thrown away.
  EXPECT_EQ(scales[2]->DiscoveryEnquiries().size(), 0);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(DiscoveryOnLoopback, RepliesNamingAnotherAddressAreNotOfferedAsScales)
{
  AddScale("127.0.0.61", Reply(300));
  DiscoveryReply impostor = Reply(300);
  impostor.address = "127.0.0.61";  // claims the other scale's address
  AddScale("127.0.0.62", impostor);
  DiscoveryReply outsider = Reply(400);
  outsider.address = "10.1.1.5";
  AddScale("127.0.0.63", outsider);
  Route({"127.0.0.61", "127.0.0.62", "127.0.0.63"});
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 1);
  // All three replies are kept, the false ones too. They are told apart by their marks and not by
  // being dropped on arrival.
  ASSERT_TRUE(WaitForReplies(3));

  // Replies may come in any order, so each is judged by where it came from. Just the one from .61
  // may be trusted, and the other two add 1 each, which makes 2.
  int untrusted = 0;
  for (int i = 0; i < socket.GetScaleReplyCount(); ++i) {
    const CScaleIPID* record = socket.GetScaleReplyData(i);
    if (record->m_strSourceIP == "127.0.0.61")
      EXPECT_TRUE(record->IsTrusted());
    else
      untrusted += record->m_nSourceMismatch;
  }
  EXPECT_EQ(untrusted, 2);
  // The impostor claims the address of a real scale, yet this is no duplicate, because replies
  // with a mismatch are left out. Otherwise a false reply could spoil the true record.
  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 0);
  EXPECT_EQ(socket.GetScaleIPCount(), 1);
  // Starts as true, so the false below must have been written by the call. The outsider's port 400
  // must not count beside 300.
  bool portsDiffer = true;
  const CPortMap& groups = socket.UpdatePortList(&portsDiffer);
  EXPECT_FALSE(portsDiffer);
  EXPECT_EQ(groups.size(), 1u);
  EXPECT_EQ(Group(300), (std::vector<std::string>{"127.0.0.61"}));
}

TEST_F(DiscoveryOnLoopback, ARelayAnswersForTheScalesBehindIt)
{
  FakeScale& relay = AddScale("127.0.0.71");
  relay.SetProxyReplies({tztest::ScaleReply("127.0.0.72", 300), tztest::ScaleReply("127.0.0.73", 300)});
  // The proxy scan takes its target from the settings, so the entry must be written before the
  // service is created.
  WriteProfileString(CUDPServiceSocket::kProxySection, CUDPServiceSocket::kProxyEntry, Text(relay.Address()));
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_PROXY), 1);
  ASSERT_TRUE(WaitForReplies(2));
  socket.MarkDuplicateIPsAndIF(TRUE);
  EXPECT_EQ(socket.GetScaleIPCount(), 2);
  EXPECT_EQ(Group(300), (std::vector<std::string>{"127.0.0.72", "127.0.0.73"}));
  // A relay is asked with a text of its own, different from the enquiry sent straight to scales.
  EXPECT_EQ(relay.DiscoveryEnquiries(), QList<QByteArray>{QByteArray(":PELTORUNDAXPROXYENQ:")});

  // The same datagrams outside a proxy scan come from the wrong address.
  DiscoveryReply relayed;
  relayed.raw = tztest::ScaleReply("127.0.0.72", 300);
  relay.SetDiscoveryReply(relayed);
  // The same socket begins a new scan. The wait for one reply and the look at record 0 both rely
  // on the two earlier replies being gone.
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "127.0.0.0"), 1);
  ASSERT_EQ(socket.SendPeltoStdEnquiry("127.0.0.71"), 1);
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_nSourceMismatch, 1);
}

TEST_F(DiscoveryOnLoopback, AScaleThatAnswersTwiceIsADuplicate)
{
  // One enquiry, two equal answers.
  AddScale("127.0.0.81", Reply(300)).SetDiscoveryRepeats(2);
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "127.0.0.0"), 1);
  ASSERT_EQ(socket.SendPeltoStdEnquiry("127.0.0.81"), 1);
  ASSERT_TRUE(WaitForReplies(2));
  // The call reports 1 for the pair, while both records carry the mark. Neither is removed, so the
  // group still lists two.
  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 1);
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_nDuplicateIP, 1);
  EXPECT_EQ(socket.GetScaleReplyData(1)->m_nDuplicateIP, 1);
  EXPECT_EQ(Group(300).size(), 2u);
}

TEST_F(DiscoveryOnLoopback, AScaleOnTwoInterfacesCountsOnce)
{
  // Each of the two replies names the other's address as its second one, which is how they are
  // recognised as one scale. The letters differ as well: R in one reply, E in the other.
  DiscoveryReply first = Reply(300);
  first.secondLetter = 'R';
  first.secondAddress = "127.0.0.92";
  AddScale("127.0.0.91", first);
  DiscoveryReply second = Reply(300);
  second.secondLetter = 'E';
  second.secondAddress = "127.0.0.91";
  AddScale("127.0.0.92", second);
  Route({"127.0.0.91", "127.0.0.92"});
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 1);
  ASSERT_TRUE(WaitForReplies(2));
  // Two interfaces of one scale are not a duplicate address. One record is left to count, the one
  // with letter R at .91, and the other does not appear in the group.
  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 0);
  EXPECT_EQ(socket.GetScaleIPCount(), 1);
  EXPECT_EQ(Group(300), (std::vector<std::string>{"127.0.0.91"}));
}

TEST_F(DiscoveryOnLoopback, AScaleWritingItsBlocksFirstStillCountsOnce)
{
  // Its second-interface word follows its asset id, which may hold "IF2" too.
  DiscoveryReply first = Reply(300, "LAB EIF2");
  // Each asset id ends in the opposite letter before IF2: EIF2 in the reply marked R, RIF2 in the
  // one marked E. Code that took the first match would swap the two interfaces.
  first.secondLetter = 'R';
  first.secondAddress = "127.0.0.112";
  first.blocksFirst = true;
  AddScale("127.0.0.111", first);
  DiscoveryReply second = Reply(300, "SHOP RIF2");
  second.secondLetter = 'E';
  second.secondAddress = "127.0.0.111";
  second.blocksFirst = true;
  AddScale("127.0.0.112", second);
  Route({"127.0.0.111", "127.0.0.112"});
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 1);
  ASSERT_TRUE(WaitForReplies(2));
  const CScaleIPID* viaFirst = Find("127.0.0.111");
  const CScaleIPID* viaSecond = Find("127.0.0.112");
  ASSERT_NE(viaFirst, nullptr);
  ASSERT_NE(viaSecond, nullptr);
  // Checked before the marking, so a wrong interface shows up here and not just as a wrong count
  // further down.
  EXPECT_EQ(viaFirst->m_nInterface, kScaleInterfaceOne);
  EXPECT_EQ(viaFirst->m_strAssetID, "LAB EIF2");
  EXPECT_EQ(viaSecond->m_nInterface, kScaleInterfaceEthernet);
  EXPECT_EQ(socket.MarkDuplicateIPsAndIF(TRUE), 0);
  EXPECT_EQ(socket.GetScaleIPCount(), 1);
  EXPECT_EQ(Group(300), (std::vector<std::string>{"127.0.0.111"}));
}

TEST_F(DiscoveryOnLoopback, SilentAndGarbledScalesAreNotOffered)
{
  // Four kinds of scale: one says nothing, one sends a cut reply, one reports boot loader firmware
  // and one is in order. Two replies are therefore expected to be kept.
  AddScale("127.0.0.101", Reply(300)).InjectDiscoveryFault(fakescale::Fault::Silent);
  AddScale("127.0.0.102", Reply(300)).InjectDiscoveryFault(fakescale::Fault::ShortReply);
  AddScale("127.0.0.103", Reply(300, {}, "Boot 11-00012"));
  AddScale("127.0.0.104", Reply(300));
  Route({"127.0.0.101", "127.0.0.102", "127.0.0.103", "127.0.0.104"});
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 1);
  ASSERT_TRUE(WaitForReplies(2));
  // The wait ends at the second kept reply. The boot loader's answer may come after that, and the
  // exact count below would otherwise be taken too early.
  StayQuiet();
  // The boot loader's reply is dropped; the cut one (no address left in it)
  // is kept but cannot match where it came from.
  ASSERT_EQ(socket.GetScaleReplyCount(), 2);
  // The order of arrival is not fixed. The cut reply has lost its own address, so it can be found
  // by its source alone.
  const CScaleIPID* cut = socket.GetScaleReplyData(0)->m_strSourceIP == "127.0.0.102" ? socket.GetScaleReplyData(0)
                                                                                      : socket.GetScaleReplyData(1);
  EXPECT_EQ(cut->m_strSourceIP, "127.0.0.102");
  EXPECT_EQ(cut->m_strIP, "");
  EXPECT_EQ(cut->m_nSourceMismatch, 1);
  socket.MarkDuplicateIPsAndIF(TRUE);
  EXPECT_EQ(socket.GetScaleIPCount(), 1);
  EXPECT_EQ(Group(300), (std::vector<std::string>{"127.0.0.104"}));
  // Each scale heard the enquiry once, so the missing ones are missing because of their replies
  // and not because they were skipped.
  for (const auto& scale : scales)
    EXPECT_EQ(scale->DiscoveryEnquiries().size(), 1);
}

TEST_F(DiscoveryOnLoopback, AddToExistingAddsOneScale)
{
  AddScale("127.0.0.111", Reply(300));
  AddScale("127.0.0.112", Reply(300));
  // Routes to the first scale alone, so the second stays unknown until it is added by hand.
  Route({"127.0.0.111"});
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 1);
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_EQ(socket.IPAlreadyInList("127.0.0.112"), 0);
  // Asks one more address within the running service. The first reply must survive, since the next
  // wait is for two in total.
  ASSERT_EQ(socket.AddToExisting("127.0.0.112"), 1);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(socket.IPAlreadyInList("127.0.0.111"), 1);
  EXPECT_EQ(socket.IPAlreadyInList("127.0.0.112"), 1);
  socket.MarkDuplicateIPsAndIF(TRUE);
  EXPECT_EQ(Group(300), (std::vector<std::string>{"127.0.0.111", "127.0.0.112"}));
}

TEST_F(DiscoveryOnLoopback, LoopbackScalesCountOnlyWhenAllowed)
{
  AddScale("127.0.0.121", Reply(300));
  // Takes back what SetUp allowed, before the service is created.
  socket.SetAllowLoopbackScales(false);
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "127.0.0.0"), 1);
  ASSERT_EQ(socket.SendPeltoStdEnquiry("127.0.0.121"), 1);
  ASSERT_TRUE(WaitForReplies(1));
  // A real scale is never on loopback: the address is dropped, so the record
  // cannot match its source.
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_strIP, "");
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_nSourceMismatch, 1);
}

} // namespace
