// The hidden "Allow Loopback" setting: off, 127.x is no scale address and
// loopback replies are dropped; on, they count and every enquiry stays on
// the loopback network, whatever the scan asks for. Sends are recorded, never
// made.
#include "DiscoveryTestSupport.h"

#include "comms/discovery/IPAddressText.h"
#include "comms/report/SocketErrorMsg.h"
#include "platform/settings/LoopbackSetting.h"
#include "platform/settings/Profile.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tztest::RecordingDiscoverySocket;

class LoopbackSetting : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
  static void AllowLoopback() { WriteProfileInt(kLoopbackSection, kLoopbackEntry, 1); }

  tztest::RecordingPrompt prompt;
};

TEST_F(LoopbackSetting, AddressesAndRepliesOf127CountOnlyWithIt)
{
  const QByteArray reply = tztest::ScaleReply("127.0.0.5");
  {
    EXPECT_EQ(IsPlausibleScaleAddress(std::string("127.0.0.5")), 0);
    RecordingDiscoverySocket socket;
    socket.ProcessReply(reply, "127.0.0.5");
    socket.MarkDuplicateIPsAndIF(1);
    EXPECT_EQ(socket.GetScaleIPCount(), 0);
  }
  AllowLoopback();
  BYTE reason = 99;
  EXPECT_EQ(IsPlausibleScaleAddress(NumericIPAddress("127.0.0.5"), &reason), 1);
  EXPECT_EQ(reason, kAddressPlausible);
  EXPECT_EQ(IsPlausibleScaleAddress(std::string("127.0.0.0")), 0);  // still a network, not a scale
  RecordingDiscoverySocket socket;
  socket.ProcessReply(reply, "127.0.0.5");
  socket.MarkDuplicateIPsAndIF(1);
  EXPECT_EQ(socket.GetScaleIPCount(), 1);
  EXPECT_EQ(socket.GetScaleReplyData(0)->m_strIP, "127.0.0.5");
}

TEST_F(LoopbackSetting, EveryEnquiryStaysOnTheLoopbackNetwork)
{
  AllowLoopback();
  WriteProfileString(CUDPServiceSocket::kProxySection, CUDPServiceSocket::kProxyEntry, "10.1.1.9");
  RecordingDiscoverySocket socket;

  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 1);
  EXPECT_EQ(socket.Addresses(), std::vector<std::string>{"127.255.255.255"});
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_BROADCAST), 1);
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"127.255.255.255", "127.255.255.255"}));
  EXPECT_TRUE(prompt.Calls().empty());

  // A relay, an address typed for a scan or a sweep elsewhere: refused unsent.
  socket.sent.clear();
  EXPECT_EQ(socket.CreateUDPService(UDPSCAN_PROXY), 0);
  EXPECT_EQ(socket.SendPeltoStdEnquiry("192.168.1.20"), 0);
  EXPECT_EQ(socket.SendPeltoMaskEnquiry("10.1.1.5"), 0);
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "172.16.1.5"), 1);
  EXPECT_EQ(socket.SendUnicast(), 0);
  EXPECT_TRUE(socket.sent.empty());
  ASSERT_EQ(prompt.Calls().size(), 4u);
  for (const auto& call : prompt.Calls())
    EXPECT_EQ(call.text, SocketErrorText(11001));

  // A sweep of a loopback network goes on.
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "127.0.0.9"), 1);
  EXPECT_EQ(socket.SendUnicast(), 1);
  EXPECT_EQ(socket.Addresses(), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(prompt.Calls().size(), 4u);
  socket.Close();
}

} // namespace
