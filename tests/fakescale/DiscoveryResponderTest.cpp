// The discovery port as a bare UDP client sees it. Everything goes to
// loopback addresses only.
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/LoopbackBroadcast.h"
#include "tests/fakescale/RawHostClient.h"

#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace fakescale::test {
namespace {

const QByteArray kEnquiry = ":PELTORUNDAXENQ:";
// A QByteArray made from a plain literal ends at the first NUL, so the NUL is added as a one-byte
// array.
const QByteArray kEnquiryWithNul = QByteArray(":PELTORUNDAXENQ:") + QByteArray(1, '\0');

// A PC's discovery socket: sends enquiries, collects what comes back.
class PcSocket {
public:
  // Port 0 lets the system pick a free port, and the answers come back to it.
  PcSocket() { m_socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0); }

  void Send(const QByteArray& bytes, const QHostAddress& to, quint16 port)
  {
    // A failed ASSERT returns from Send() only; the calling test carries on.
    ASSERT_EQ(m_socket.writeDatagram(bytes, to, port), bytes.size());
  }

  // Datagrams until `count` have come or the wait is over.
  QList<QNetworkDatagram> Receive(int count, int waitMs = kWaitMs)
  {
    QList<QNetworkDatagram> received;
    while (received.size() < count) {
      // The wait starts anew for each round, so waitMs limits the silence between datagrams, not
      // the whole call. On a timeout the list is short, which is why callers check its size first.
      if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(waitMs))
        break;
      // Takes everything pending, even beyond count, so a surplus answer that is already there
      // makes the caller's size check fail.
      while (m_socket.hasPendingDatagrams())
        received.append(m_socket.receiveDatagram());
    }
    return received;
  }

  // Waits the full kQuietMs when nothing comes; a datagram that does come is consumed.
  bool Quiet() { return Receive(1, kQuietMs).isEmpty(); }

private:
  QUdpSocket m_socket;
};

// Each test gets its own scale and PC socket, so faults, repeats and logs do not carry over. A
// failed ASSERT in SetUp() keeps the test body from running.
class Discovery : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(scale.StartDiscovery()); }

  FakeScale scale{QHostAddress(QStringLiteral("127.0.0.23"))};
  PcSocket pc;
};

TEST_F(Discovery, AnswersBothFormsOfTheEnquiryFromItsOwnAddress)
{
  for (const QByteArray& enquiry : {kEnquiry, kEnquiryWithNul}) {
    pc.Send(enquiry, scale.Address(), scale.DiscoveryPort());
    const auto replies = pc.Receive(1);
    ASSERT_EQ(replies.size(), 1);
    // The reply's address field is empty by default, so the text shows the scale's own address.
    EXPECT_EQ(replies[0].data(), "Hello from R PPC855T [Veldra Q v75.01] Scale Port = 300 (127.0.0.23)\r\n");
    EXPECT_EQ(replies[0].senderAddress(), scale.Address());
    EXPECT_EQ(replies[0].senderPort(), scale.DiscoveryPort());
  }
  // The log has the bytes as they came: the responder strips the NUL only from the copy it
  // compares.
  EXPECT_EQ(scale.DiscoveryEnquiries(), (QList<QByteArray>{kEnquiry, kEnquiryWithNul}));
}

TEST_F(Discovery, ReplyTextCarriesEveryConfiguredField)
{
  DiscoveryReply reply;
  reply.kind = 'Q';
  // The trailing space is kept and the separator follows it, hence two spaces before the bracket
  // in the expected text.
  reply.cpu = "NS9360 ";
  reply.firmware = "Veldra LK v77.00";
  reply.scalePort = 24672;
  reply.address = "10.1.1.5";
  reply.secondLetter = 'E';
  reply.secondAddress = "10.2.1.5";
  reply.assetId = "SHOP-7";
  scale.SetDiscoveryReply(reply);
  pc.Send(kEnquiry, scale.Address(), scale.DiscoveryPort());
  const auto replies = pc.Receive(1);
  ASSERT_EQ(replies.size(), 1);
  EXPECT_EQ(replies[0].data(),
            "Hello from Q NS9360  [Veldra LK v77.00] Scale Port = 24672 (10.1.1.5), EIF2=(10.2.1.5) "
            "\x1D{ASSET_ID}SHOP-7\r\n");
  // Blocks first: a GS ends the asset id before the second interface.
  reply.blocksFirst = true;
  // Text() is called directly here; this variant is not sent.
  EXPECT_EQ(reply.Text(scale.Address()),
            "Hello from Q NS9360  [Veldra LK v77.00] Scale Port = 24672 (10.1.1.5) \x1D{ASSET_ID}SHOP-7\x1D, "
            "EIF2=(10.2.1.5)\r\n");

  // Raw bytes replace the whole text, so no CR LF is added either.
  reply.raw = "anything at all";
  scale.SetDiscoveryReply(reply);
  pc.Send(kEnquiry, scale.Address(), scale.DiscoveryPort());
  const auto raw = pc.Receive(1);
  ASSERT_EQ(raw.size(), 1);
  EXPECT_EQ(raw[0].data(), "anything at all");
}

TEST_F(Discovery, OtherDatagramsGetNoAnswer)
{
  // An enquiry without its last colon, a block link command and an empty datagram: the comparison
  // is for the exact verb.
  for (const QByteArray& other : {QByteArray(":PELTORUNDAXENQ"), QByteArray(":WHICHVERSION:"), QByteArray()})
    pc.Send(other, scale.Address(), scale.DiscoveryPort());
  EXPECT_TRUE(pc.Quiet());
}

TEST_F(Discovery, FaultsAndRepeatsShapeTheAnswers)
{
  // One answered enquiry uses up one fault, so Silent is gone before ShortReply is queued.
  scale.InjectDiscoveryFault(Fault::Silent);
  pc.Send(kEnquiry, scale.Address(), scale.DiscoveryPort());
  EXPECT_TRUE(pc.Quiet());

  scale.InjectDiscoveryFault(Fault::ShortReply);
  pc.Send(kEnquiry, scale.Address(), scale.DiscoveryPort());
  const auto shortReply = pc.Receive(1);
  ASSERT_EQ(shortReply.size(), 1);
  // The first 50 bytes of the usual reply: 21 up to the bracket, 18 for the firmware part and 11
  // for "Scale Port " with its space.
  EXPECT_EQ(shortReply[0].data(), QByteArray("Hello from R PPC855T [Veldra Q v75.01] Scale Port "));

  scale.SetDiscoveryRepeats(3);
  pc.Send(kEnquiry, scale.Address(), scale.DiscoveryPort());
  const auto repeated = pc.Receive(3);
  ASSERT_EQ(repeated.size(), 3);
  for (const auto& datagram : repeated)
    EXPECT_EQ(datagram.data(), scale.GetDiscoveryReply().Text(scale.Address()));
  // Receive(3) stops once it has three, so a fourth copy would show only here.
  EXPECT_TRUE(pc.Quiet());
}

TEST_F(Discovery, ProxyEnquiryIsAnsweredOnlyByARelay)
{
  const QByteArray proxy = ":PELTORUNDAXPROXYENQ:";
  // The responder knows this verb, but with no proxy replies set its sending loop has nothing to
  // go through.
  pc.Send(proxy, scale.Address(), scale.DiscoveryPort());
  EXPECT_TRUE(pc.Quiet());

  scale.SetProxyReplies({"first scale behind", "second scale behind"});
  pc.Send(proxy, scale.Address(), scale.DiscoveryPort());
  const auto replies = pc.Receive(2);
  ASSERT_EQ(replies.size(), 2);
  EXPECT_EQ(replies[0].data(), "first scale behind");
  EXPECT_EQ(replies[1].data(), "second scale behind");
}

TEST(DiscoveryScales, RefuseAddressesOutsideLoopback)
{
  // An address from the range reserved for documentation. The responder checks for loopback before
  // it binds, so its socket stays unbound and the port reads 0.
  FakeScale outside{QHostAddress(QStringLiteral("192.0.2.1"))};
  EXPECT_FALSE(outside.StartDiscovery());
  EXPECT_EQ(outside.DiscoveryPort(), 0);
}

TEST(DiscoveryScales, SeveralScalesShareAPortAndTheLoopbackBroadcast)
{
  FakeScale first{QHostAddress(QStringLiteral("127.0.0.31"))};
  FakeScale second{QHostAddress(QStringLiteral("127.0.0.32"))};
  ASSERT_TRUE(first.StartDiscovery());
  // The second scale asks for the port the first one got; this works because each binds its main
  // socket to a different address.
  ASSERT_TRUE(second.StartDiscovery(first.DiscoveryPort()));
  const quint16 port = first.DiscoveryPort();
  EXPECT_EQ(second.DiscoveryPort(), port);

  PcSocket pc;
  pc.Send(kEnquiry, second.Address(), port);
  const auto direct = pc.Receive(1);
  ASSERT_EQ(direct.size(), 1);
  EXPECT_EQ(direct[0].senderAddress(), second.Address());
  EXPECT_TRUE(first.DiscoveryEnquiries().isEmpty());

  // Checked before anything is broadcast, so that no enquiry leaves the machine. A skip comes
  // after the direct enquiry has been tested.
  if (!LoopbackBroadcastStaysLocal() || !first.DiscoveryHearsBroadcasts() || !second.DiscoveryHearsBroadcasts())
    GTEST_SKIP() << "the loopback broadcast address is not confined to the loopback interface here";
  pc.Send(kEnquiry, QHostAddress(QString::fromLatin1(kLoopbackBroadcast)), port);
  const auto replies = pc.Receive(2);
  ASSERT_EQ(replies.size(), 2);
  // The two scales may answer in either order, so the test looks for each address in the list and
  // not at a fixed position.
  QList<QHostAddress> senders{replies[0].senderAddress(), replies[1].senderAddress()};
  EXPECT_TRUE(senders.contains(first.Address()));
  EXPECT_TRUE(senders.contains(second.Address()));
}

}  // namespace
}  // namespace fakescale::test
