// Framing of the byte stream, several connections and scales, starting and stopping.
#include "tests/fakescale/ScaleFixture.h"

namespace fakescale::test {
namespace {

using HostConnection = ScaleFixture;

// With a prefix length of 2 the acknowledgement carries the key, so its body is AB and not empty.
// The request is 30 + 21 + 9 = 60 bytes and is sent once per list of cuts, which makes three in
// the count.
TEST_F(HostConnection, RequestInPiecesIsServedOnlyOnceWhole)
{
  scale.SetPrefixLength(13, 2);
  const QByteArray packet = Make('U', "ABpayload").Packet();  // 60 bytes
  // The cuts fall inside the lead and the header, right after the header at 51, where the block
  // size is known but the body is still to come, and one byte before the end.
  for (const QList<int>& cuts : {QList<int>{10, 40}, QList<int>{51}, QList<int>{1, 2, 3, 59}}) {
    int from = 0;
    for (const int cut : cuts) {
      client.Send(packet.mid(from, cut - from));
      EXPECT_TRUE(client.Quiet(100)) << "reply before byte " << cut;
      from = cut;
    }
    client.Send(packet.mid(from));
    const ReplyView ack = client.ReadReply();
    ASSERT_TRUE(ack.Complete());
    EXPECT_EQ(ack.Body(), "AB");
  }
  EXPECT_EQ(scale.RequestCount(), 3);
  EXPECT_EQ(scale.Record(13, "AB"), "payload");
}

TEST_F(HostConnection, RequestsInOneWriteAreServedInOrder)
{
  scale.SetTable(13, "thirteen");
  scale.SetTable(14, "fourteen");
  Request second = Make('Q');
  second.command = 14;
  second.sequence = 7;
  // The clear comes last: served out of turn, it would leave the queries nothing to return.
  client.Send(Make('Q').Packet() + second.Packet() + Make('C').Packet());
  const ReplyView first = client.ReadReply();
  const ReplyView next = client.ReadReply();
  const ReplyView third = client.ReadReply();
  EXPECT_EQ(first.Body(), "thirteen");
  EXPECT_EQ(next.Body(), "fourteen");
  EXPECT_EQ(next.Sequence(), 7u);
  EXPECT_EQ(third.Action(), 'C');
  EXPECT_TRUE(scale.Table(13).isEmpty());
}

TEST_F(HostConnection, StreamThatIsNotAHostPacketIsClosed)
{
  struct Case {
    const char* what;
    int offset;
    char value;
  };
  // The offsets count from behind the 30 lead bytes. In a little-endian request, zeroing the low
  // byte of the size field turns 19 into 0, which decodes as a block size of 2, less than the
  // header's 21.
  for (const Case& c : {Case{"unknown marker", 30 + 16, 'X'}, Case{"header out of step", 30 + 7, 'Q'},
                        Case{"block size below a header", 30 + 2, 0}}) {
    SCOPED_TRACE(c.what);
    RawHostClient raw;
    ASSERT_TRUE(raw.Connect(scale.Address(), scale.HostProtocolPort()));
    QByteArray packet = Make('Q').Packet();
    packet[c.offset] = c.value;
    raw.Send(packet);
    EXPECT_TRUE(raw.WaitClosed());
  }
  // Packets are logged after the framing check, so none of these counts.
  EXPECT_EQ(scale.RequestCount(), 0);
  EXPECT_TRUE(client.Exchange(Make('Q')).Complete()) << "other connections go on";
}

TEST_F(HostConnection, UpdateBlocksAreCollectedPerConnection)
{
  RawHostClient other;
  ASSERT_TRUE(other.Connect(scale.Address(), scale.HostProtocolPort()));
  ASSERT_EQ(client.Exchange(Make('U', "one-", 1, 2)).Status(), 0);
  // This one-block update completes between the two halves of the first client's update. Blocks
  // gathered in one shared buffer would mix here; instead the last block replaces this content
  // with the full one-two.
  ASSERT_EQ(other.Exchange(Make('U', "other", 1, 1)).Status(), 0);
  ASSERT_EQ(client.Exchange(Make('U', "two", 2, 2)).Status(), 0);
  EXPECT_EQ(scale.Table(13), "one-two");
}

TEST_F(HostConnection, StopClosesConnectionsAndKeepsTheTables)
{
  scale.SetTable(13, "kept");
  scale.Stop();
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_EQ(scale.HostProtocolPort(), 0);

  ASSERT_TRUE(scale.StartHostProtocol());
  RawHostClient again;
  // The port is asked for again, since the restarted scale need not get the same one.
  ASSERT_TRUE(again.Connect(scale.Address(), scale.HostProtocolPort()));
  EXPECT_EQ(again.Exchange(Make('Q')).Body(), "kept");
}

TEST(HostListening, TwoScalesOnTheSamePortOfTwoLoopbackAddresses)
{
  FakeScale first(QHostAddress(QStringLiteral("127.0.0.1")));
  FakeScale second(QHostAddress(QStringLiteral("127.0.0.2")));
  ASSERT_TRUE(first.StartHostProtocol());
  // The port given to the first scale can be used again on the second address, because a listening
  // socket is bound to address and port together.
  ASSERT_TRUE(second.StartHostProtocol(first.HostProtocolPort()));
  first.SetTable(13, "first");
  first.SetScaleId(1);
  second.SetTable(13, "second");
  second.SetScaleId(2);

  for (const auto& [scale, id, content] : {std::tuple{&first, 1, "first"}, std::tuple{&second, 2, "second"}}) {
    RawHostClient client;
    ASSERT_TRUE(client.Connect(scale->Address(), scale->HostProtocolPort()));
    Request request;
    request.destination = quint8(id);
    const ReplyView reply = client.Exchange(request);
    EXPECT_EQ(reply.Source(), id);
    EXPECT_EQ(reply.Body(), content);
  }
  EXPECT_EQ(first.RequestCount(), 1);
  EXPECT_EQ(second.RequestCount(), 1);
}

TEST(HostListening, RefusesABusyPortAndAnAddressOutsideLoopback)
{
  FakeScale first;
  ASSERT_TRUE(first.StartHostProtocol());
  FakeScale clash;
  EXPECT_FALSE(clash.StartHostProtocol(first.HostProtocolPort()));
  EXPECT_EQ(clash.HostProtocolPort(), 0);

  for (const QHostAddress& address : {QHostAddress(QHostAddress::Any), QHostAddress(QStringLiteral("192.0.2.1"))}) {
    FakeScale outside(address);
    EXPECT_FALSE(outside.StartHostProtocol()) << address.toString().toStdString();
  }
}

}  // namespace
}  // namespace fakescale::test
