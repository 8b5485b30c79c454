// Which enquiries discovery sends, and where, with every send recorded
// instead of sent: subnets, limited broadcast, proxy, the sweep of a /24.
#include "DiscoveryTestSupport.h"

#include "comms/report/SocketErrorMsg.h"
#include "platform/settings/Profile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tztest::FixedRouting;
using tztest::RecordingDiscoverySocket;

// Checks which enquiries discovery sends, where and in what order, with RecordingDiscoverySocket
// noting each send instead of making it. CreateUDPService sends at once for subnet, broadcast and
// proxy scans; for a sweep it only prepares, and each SendUnicast then asks one host, called by
// the test or by the timer that SendPeltoUnicastEnquiry starts. A failed send ends the scan and
// shows a prompt, which RecordingPrompt collects. The closing tests cover the found list across
// scans and the texts and numbers of socket errors.
const QByteArray kEnquiry(":PELTORUNDAXENQ:");

// Both ends are included, and the network text must bring its own trailing dot.
std::vector<std::string> Hosts(const std::string& network, int first, int last)
{
  std::vector<std::string> addresses;
  for (int host = first; host <= last; ++host)
    addresses.push_back(network + std::to_string(host));
  return addresses;
}

class DiscoveryEnquiries : public ::testing::Test {
protected:
  // The proxy address comes from the settings, so one left by another test would change what a
  // proxy scan does here.
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }

  // Has to come before CreateUDPService, which sends within the call. An empty first list stands
  // for a machine without subnets.
  void Route(std::vector<std::string> broadcasts, std::string limited = "255.255.255.255")
  {
    socket.SetRouting(std::make_shared<FixedRouting>(std::move(broadcasts), std::move(limited)));
  }

  // Members are destroyed in reverse order, so the prompt outlives the socket.
  tztest::RecordingPrompt prompt;
  RecordingDiscoverySocket socket;
};

TEST_F(DiscoveryEnquiries, SubnetScanAsksEachBroadcastAddressInOrder)
{
  Route({"192.168.5.255", "172.16.15.255"});
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 1);
  EXPECT_TRUE(socket.IsOpen());
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"192.168.5.255", "172.16.15.255"}));
  for (const auto& datagram : socket.sent)
    EXPECT_EQ(datagram.bytes, kEnquiry);  // 16 bytes, no NUL
  EXPECT_EQ(kEnquiry.size(), 16);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(DiscoveryEnquiries, SubnetScanWithoutSubnetsBroadcastsOnce)
{
  Route({});
  // The address passed in plays no part in a subnet scan: the enquiry goes to the limited
  // broadcast.
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS, "10.1.1.5"), 1);
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"255.255.255.255"}));
}

TEST_F(DiscoveryEnquiries, SubnetScanStopsAtTheFirstSendError)
{
  Route({"10.1.255.255", "10.2.255.255", "10.3.255.255"});
  // Sends are numbered from 1, so the first succeeds, the second fails and the third is never
  // tried: two attempts, one recorded datagram.
  socket.failAt = 2;
  socket.failError = 10065;
  EXPECT_EQ(socket.CreateUDPService(UDPSCAN_SUBNETS), 0);
  EXPECT_EQ(socket.attempts, 2);
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"10.1.255.255"}));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, SocketErrorText(10065));
  // The mask leaves only the icon bits, so the buttons do not matter to this check.
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONWARNING));
}

TEST_F(DiscoveryEnquiries, MaskEnquiryWithAnAddressAsksThatAddress)
{
  Route({"10.1.255.255"});
  // This scan type sends nothing by itself, so the addresses compared at the end come from the
  // three calls below alone.
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "10.1.1.17"), 1);
  EXPECT_TRUE(socket.sent.empty());  // a sweep sends only when started
  EXPECT_EQ(socket.SendPeltoMaskEnquiry("10.1.1.5"), 1);
  EXPECT_EQ(socket.SendPeltoStdEnquiry("10.1.1.6"), 1);
  // An empty address means the limited broadcast, even though a subnet broadcast is known.
  EXPECT_EQ(socket.SendPeltoStdEnquiry(""), 1);
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"10.1.1.5", "10.1.1.6", "255.255.255.255"}));
}

TEST_F(DiscoveryEnquiries, LimitedBroadcastGoesWhereTheRoutingSays)
{
  Route({"10.1.255.255"}, "127.255.255.255");
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_BROADCAST, "10.1.1.5"), 1);
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"127.255.255.255"}));
}

TEST_F(DiscoveryEnquiries, ProxyScanIsOffUntilARelayIsSet)
{
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_PROXY), 0);
  EXPECT_TRUE(socket.sent.empty());
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, "No proxy address is set, so the proxy scan is off.");

  // A setting of blanks counts as no relay.
  WriteProfileString(CUDPServiceSocket::kProxySection, CUDPServiceSocket::kProxyEntry, "  ");
  EXPECT_EQ(socket.CreateUDPService(UDPSCAN_PROXY), 0);
  EXPECT_TRUE(socket.sent.empty());

  // Blanks around the address are trimmed before it is used.
  WriteProfileString(CUDPServiceSocket::kProxySection, CUDPServiceSocket::kProxyEntry, " 203.0.113.9 ");
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_PROXY), 1);
  ASSERT_EQ(socket.sent.size(), 1u);
  EXPECT_EQ(socket.sent[0].address, "203.0.113.9");
  EXPECT_EQ(socket.sent[0].bytes, QByteArray(":PELTORUNDAXPROXYENQ:"));
  EXPECT_EQ(socket.sent[0].bytes.size(), 21);
}

TEST_F(DiscoveryEnquiries, UnknownScanTypeSendsNothing)
{
  EXPECT_EQ(socket.CreateUDPService(static_cast<UDPSCANTYPE>(4)), 0);
  EXPECT_TRUE(socket.sent.empty());
}

TEST_F(DiscoveryEnquiries, SweepAddressesAndTimeLeftStepByStep)
{
  // The host part given, 17, is replaced: the sweep starts at host 1 whatever address it gets.
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "192.168.5.17"), 1);
  EXPECT_EQ(socket.UniscanTimeLeft(), 0u);
  ASSERT_EQ(socket.SendUnicast(), 1);
  // The formula below holds for host 1 as well: (273 - 1 - 1) * 10 = 2710.
  EXPECT_EQ(socket.UniscanTimeLeft(), 2710u);  // right after host 1
  for (int host = 2; host <= 254; ++host) {
    ASSERT_EQ(socket.SendUnicast(), 1) << host;
    // Host 254 is left out because the time does not run down evenly to zero: after host 253 it is
    // (273 - 253 - 1) * 10 = 190, and after the last host it is 0 at once.
    if (host < 254) {
      EXPECT_EQ(socket.UniscanTimeLeft(), DWORD(273 - host - 1) * 10) << host;
    }
  }
  EXPECT_EQ(socket.UniscanTimeLeft(), 0u);
  // A step past host 254 sends nothing, so the addresses ending in 0 and 255 are never asked.
  EXPECT_EQ(socket.SendUnicast(), 0);
  EXPECT_EQ(socket.Addresses(), Hosts("192.168.5.", 1, 254));
}

TEST_F(DiscoveryEnquiries, SweepPrefixNeedsADot)
{
  // The prefix is the text up to the last dot. Without a dot there is none, and the step fails
  // although creating the scan succeeded.
  for (const char* prefix : {"", "localhost"}) {
    ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, prefix), 1);
    EXPECT_EQ(socket.SendUnicast(), 0) << prefix;
  }
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "10.20."), 1);
  EXPECT_EQ(socket.SendUnicast(), 1);
  // The host number is simply put behind the prefix, which is not filled up to three octets.
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"10.20.1"}));
}

TEST_F(DiscoveryEnquiries, SweepRunsOnItsTimerAndStopsByItself)
{
  tztest::MessageRecorder owner;
  socket.SetOwner(&owner);
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "192.168.5.17"), 1);
  ASSERT_EQ(socket.SendPeltoUnicastEnquiry(), 1);
  // The message comes when the sweep ends, so waiting for it waits for all 254 hosts.
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return owner.Count() > 0; }));
  EXPECT_EQ(socket.Addresses(), Hosts("192.168.5.", 1, 254));
  const auto messages = owner.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_UDP_SWEEP_ENDED);
  // 1 reports a sweep that ran to its end; one cut short by a send error reports 0.
  EXPECT_EQ(messages[0].wParam, 1u);
  EXPECT_EQ(socket.UniscanTimeLeft(), 0u);
  // Nothing more is sent once it has stopped.
  const auto sent = socket.sent.size();
  // Lets a timer that was left running fire, which would add to the recorded sends.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(socket.sent.size(), sent);
}

TEST_F(DiscoveryEnquiries, SweepEndsAtASendError)
{
  tztest::MessageRecorder owner;
  socket.SetOwner(&owner);
  // The third send is host 3, so hosts 1 and 2 are recorded and the sweep ends there.
  socket.failAt = 3;
  socket.failError = 10050;
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "10.9.9.0"), 1);
  socket.SendPeltoUnicastEnquiry();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return owner.Count() > 0; }));
  EXPECT_EQ(socket.attempts, 3);
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"10.9.9.1", "10.9.9.2"}));
  EXPECT_EQ(owner.Messages()[0].wParam, 0u);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, SocketErrorText(10050));
  EXPECT_EQ(socket.UniscanTimeLeft(), 0u);
}

TEST_F(DiscoveryEnquiries, ANewScanOrCloseStopsTheSweep)
{
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "10.9.9.0"), 1);
  socket.SendPeltoUnicastEnquiry();
  // Waits until the timer has sent a few enquiries, so that Close meets a sweep under way.
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return socket.sent.size() >= 3; }));
  socket.Close();
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_EQ(socket.UniscanTimeLeft(), 0u);
  // Taken after Close, so any growth from here on comes from a timer that did not stop.
  const auto sent = socket.sent.size();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(socket.sent.size(), sent);
}

TEST(DiscoverySocket, SendingWithoutASocketIsAnError)
{
  tztest::RecordingPrompt prompt;
  CUDPServiceSocket socket;
  EXPECT_FALSE(socket.IsOpen());
  // This is the real socket class, not the recording one; with no scan created the call fails with
  // 10038, the Windows Sockets number for something that is not a socket.
  EXPECT_EQ(socket.SendPeltoStdEnquiry("127.0.0.1"), 0);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, SocketErrorText(10038));
}

TEST(DiscoverySocket, CreatingAScanClearsTheLastResults)
{
  tztest::RecordingPrompt prompt;
  RecordingDiscoverySocket socket;
  // Replies are taken even before a scan has been created, which gives the new scan something to
  // clear.
  socket.ProcessReply(tztest::ScaleReply("10.1.1.5"), "10.1.1.5");
  socket.MarkDuplicateIPsAndIF(TRUE);
  socket.UpdatePortList(nullptr);
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "10.1.1.0"), 1);
  EXPECT_EQ(socket.GetScaleReplyCount(), 0);
  EXPECT_EQ(socket.GetScaleIPCount(), 0);
}

TEST(DiscoverySocket, AddToExistingKeepsTheFoundList)
{
  tztest::RecordingPrompt prompt;
  RecordingDiscoverySocket socket;
  ASSERT_EQ(socket.CreateUDPService(UDPSCAN_UNICAST, "10.1.1.0"), 1);
  socket.ProcessReply(tztest::ScaleReply("10.1.1.5"), "10.1.1.5");
  ASSERT_EQ(socket.UpdatePortList(nullptr).size(), 1u);
  // Asks one more address without creating a new scan, since that would empty the found list.
  ASSERT_EQ(socket.AddToExisting("10.1.1.9"), 1);
  EXPECT_EQ(socket.GetScaleReplyCount(), 1);
  EXPECT_EQ(socket.Addresses(), (std::vector<std::string>{"10.1.1.9"}));
  EXPECT_TRUE(socket.IsOpen());
}

TEST(SocketErrorMsg, TextsByErrorNumber)
{
  // A number without a text of its own gets the general one with the number in it, negative values
  // included.
  const std::pair<int, const char*> cases[] = {
    {10050, "The network is down."},
    {10054, "The connection was reset."},
    {10056, "The socket is already connected."},
    {10057, "The socket is not connected."},
    {10064, "The host is down."},
    {10065, "There is no route to the host."},
    {10051, "Socket error - 10051"},
    {-1, "Socket error - -1"},
  };
  for (const auto& [error, text] : cases) {
    // A new recorder on each turn keeps the calls of one error from adding to the next.
    tztest::RecordingPrompt prompt;
    SocketErrorMsg(error);
    ASSERT_EQ(prompt.Calls().size(), 1u) << error;
    EXPECT_EQ(prompt.Calls()[0].text, text);
    EXPECT_EQ(prompt.Calls()[0].flags, unsigned(TZ_MB_OK | TZ_MB_ICONWARNING));
  }
  tztest::RecordingPrompt prompt;
  // 10000 is the one number here with an empty text, and nothing is shown for it.
  SocketErrorMsg(10000);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(SocketErrorText(10000), "");
}

TEST(SocketErrorMsg, QtErrorsBecomeWindowsSocketsNumbers)
{
  // Qt's errors are turned into the numbers SocketErrorText reads; an error Qt itself cannot name
  // becomes kWsaUnknownError.
  const std::pair<QAbstractSocket::SocketError, int> cases[] = {
    {QAbstractSocket::NetworkError, 10050},         {QAbstractSocket::RemoteHostClosedError, 10054},
    {QAbstractSocket::SocketAccessError, 10013},    {QAbstractSocket::DatagramTooLargeError, 10040},
    {QAbstractSocket::AddressInUseError, 10048},    {QAbstractSocket::UnknownSocketError, kWsaUnknownError},
  };
  for (const auto& [qtError, wsa] : cases)
    EXPECT_EQ(WsaErrorFromSocketError(qtError), wsa) << qtError;
}

} // namespace
