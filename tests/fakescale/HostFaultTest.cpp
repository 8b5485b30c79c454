// Each misbehaviour as a raw client sees it, and the scale back to normal after.
#include "tests/fakescale/HostConnection.h"
#include "tests/fakescale/ScaleFixture.h"

#include <QDeadlineTimer>

namespace fakescale::test {
namespace {

using HostFault = ScaleFixture;

// A reply without a fault is the yardstick. The bytes of the faulty field are copied from the bad
// reply into it: equality then shows that nothing else changed, and inequality with the untouched
// reply that the field did. The last exchange shows that the fault was used up by one request.
TEST_F(HostFault, WrongReplyFieldsDifferOnlyWhereTheFaultSays)
{
  scale.SetTable(13, "data");
  const ReplyView good = client.Exchange(Make('Q'));
  ASSERT_TRUE(good.Complete());

  struct Case {
    Fault fault;
    int offset;  // of the field in the header
    int width;
  };
  for (const Case c : {Case{Fault::WrongSequence, 17, 4}, Case{Fault::WrongCommand, 9, 2},
                       Case{Fault::WrongSource, 4, 1}}) {
    SCOPED_TRACE(FaultName(c.fault).toStdString());
    scale.InjectFault(c.fault);
    const ReplyView bad = client.Exchange(Make('Q'));
    ASSERT_TRUE(bad.Complete());
    QByteArray expected = good.Bytes();
    expected.replace(30 + c.offset, c.width, bad.Bytes().mid(30 + c.offset, c.width));
    EXPECT_EQ(bad.Bytes(), expected);
    EXPECT_NE(bad.Bytes(), good.Bytes());
    EXPECT_EQ(client.Exchange(Make('Q')).Bytes(), good.Bytes());
  }
}

TEST_F(HostFault, SilentScaleLosesTheRequest)
{
  scale.InjectFault(Fault::Silent);
  client.Send(Make('U', "lost").Packet());
  EXPECT_TRUE(client.Quiet());
  EXPECT_TRUE(scale.Table(13).isEmpty());
  EXPECT_EQ(client.Exchange(Make('U', "kept")).Status(), 0);
  EXPECT_EQ(scale.Table(13), "kept");
  // The lost request counts too, because a packet is logged before its fault is taken.
  EXPECT_EQ(scale.RequestCount(), 2);
}

TEST_F(HostFault, BusyScaleServesNothingForAsManyRequestsAsAsked)
{
  scale.InjectFault(Fault::Busy, 2);
  for (int i = 0; i < 2; ++i) {
    const ReplyView reply = client.Exchange(Make('U', "new"));
    ASSERT_TRUE(reply.Complete());
    // Busy is an ordinary reply with the request's sequence and an error status; the update itself
    // is not carried out, so the table stays empty until the third request.
    EXPECT_EQ(reply.Status(), -1119);
    EXPECT_EQ(reply.Sequence(), 0x0A0B0C0Du);
    EXPECT_TRUE(scale.Table(13).isEmpty());
  }
  EXPECT_EQ(client.Exchange(Make('U', "new")).Status(), 0);
  EXPECT_EQ(scale.Table(13), "new");
}

TEST_F(HostFault, FaultsAreUsedInTheOrderTheyWereAsked)
{
  scale.InjectFault(Fault::Busy);
  scale.InjectFault(Fault::WrongCommand);
  EXPECT_EQ(client.Exchange(Make('Q')).Status(), -1119);
  // WrongCommand adds 1 to the command, so 13 comes back as 14.
  EXPECT_EQ(client.Exchange(Make('Q')).Command(), 14);
  EXPECT_EQ(client.Exchange(Make('Q')).Command(), 13);
}

TEST_F(HostFault, SplitReplyArrivesInPiecesThatMakeTheWholeReply)
{
  scale.SetTable(13, Pattern(300));
  const QByteArray whole = client.Exchange(Make('Q')).Bytes();
  ASSERT_EQ(whole.size(), 30 + 21 + 300);

  // The pause keeps the pieces from merging into one read. The 351 bytes are cut at 20 and 45,
  // giving pieces of 20, 25 and 306 bytes, so the first read stays under 51 even if the first two
  // arrive together.
  scale.SetSplitPause(250);
  scale.InjectFault(Fault::SplitReply);
  client.Send(Make('Q').Packet());
  QTcpSocket& socket = client.Socket();
  QList<QByteArray> pieces;
  QByteArray gathered;
  // One deadline covers all the pieces, so a missing piece ends the loop instead of hanging it.
  const QDeadlineTimer deadline(kWaitMs);
  while (gathered.size() < whole.size() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    pieces.append(socket.readAll());
    gathered += pieces.last();
  }
  EXPECT_EQ(gathered, whole);
  ASSERT_FALSE(pieces.isEmpty());
  // The first read does not even hold the header.
  EXPECT_LT(pieces.first().size(), 51);
}

TEST_F(HostFault, JoinedRepliesCarryAStaleReplyBeforeTheRealOne)
{
  scale.SetTable(13, "data");
  scale.InjectFault(Fault::JoinedReplies);
  client.Send(Make('Q').Packet());
  const ReplyView stale = client.ReadReply();
  const ReplyView real = client.ReadReply();
  ASSERT_TRUE(stale.Complete());
  ASSERT_TRUE(real.Complete());
  // The stale copy is the same reply with the sequence lowered by 1, so the sequence is what tells
  // the two apart.
  EXPECT_EQ(stale.Sequence(), 0x0A0B0C0Cu);
  EXPECT_EQ(real.Sequence(), 0x0A0B0C0Du);
  EXPECT_EQ(real.Body(), "data");
  EXPECT_TRUE(client.Quiet());
}

TEST_F(HostFault, ClosedConnectionSendsNothingAndServesNothing)
{
  scale.InjectFault(Fault::CloseConnection);
  // An update is sent so that a request served before the close would show in the table.
  client.Send(Make('U', "lost").Packet());
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_TRUE(client.Socket().readAll().isEmpty());
  EXPECT_TRUE(scale.Table(13).isEmpty());

  RawHostClient again;
  ASSERT_TRUE(again.Connect(scale.Address(), scale.HostProtocolPort()));
  EXPECT_EQ(again.Exchange(Make('U', "kept")).Status(), 0);
}

TEST_F(HostFault, ShortReplyStopsOneByteShortOfAHeader)
{
  scale.SetTable(13, "data");
  const QByteArray whole = client.Exchange(Make('Q')).Bytes();
  scale.InjectFault(Fault::ShortReply);
  client.Send(Make('Q').Packet());
  // Asks for one byte more than the fault lets through, so a 51st byte would show in the
  // comparison.
  const QByteArray cut = client.Read(51, kQuietMs);
  EXPECT_EQ(cut, whole.left(50));
  EXPECT_EQ(client.Socket().state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(client.Exchange(Make('Q')).Bytes(), whole);
}

TEST_F(HostFault, ATailFollowsTheReplyAndTheNextReplyComesWithout)
{
  scale.SetTable(13, "data");
  const QByteArray whole = client.Exchange(Make('Q')).Bytes();
  ASSERT_EQ(whole.size(), 51 + 4);

  const struct {
    Fault fault;
    QByteArray tail;
  } cases[] = {
      {Fault::TrailingBytes, TrailingJunk()},
      // The copy breaks off after its header and half its data.
      {Fault::TrailingReplyStart, whole.left(51 + 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FaultName(c.fault).toStdString());
    scale.InjectFault(c.fault);
    client.Send(Make('Q').Packet());
    // Reads 55 + 37 = 92 bytes for the junk and 55 + 53 = 108 for the broken copy; the quiet time
    // after it shows that nothing more follows.
    EXPECT_EQ(client.Read(whole.size() + int(c.tail.size())), whole + c.tail);
    EXPECT_TRUE(client.Quiet());
    EXPECT_EQ(client.Exchange(Make('Q')).Bytes(), whole);
  }
  EXPECT_LT(TrailingJunk().size(), 51);
  EXPECT_FALSE(TrailingJunk().contains('\0'));
}

TEST_F(HostFault, ALateReplyStartComesBeforeTheRealReply)
{
  scale.SetTable(13, "data");
  // On a fresh connection a stale reply stands in for the previous one.
  scale.InjectFault(Fault::LateReplyStart);
  client.Send(Make('Q').Packet());
  // The 4-byte body is cut to 2, so the broken copy is 53 bytes long and its header is still
  // complete enough to read the sequence from.
  const QByteArray first = client.Read(51 + 2);
  const ReplyView real = client.ReadReply();
  ASSERT_TRUE(real.Complete());
  EXPECT_EQ(real.Body(), "data");
  EXPECT_EQ(ReplyView(first).Sequence(), 0x0A0B0C0Cu);
  EXPECT_TRUE(client.Quiet());

  // Later it is the previous reply as it went out: an acknowledgement without
  // a body, broken off one byte short.
  const QByteArray acknowledged = client.Exchange(Make('U', "new")).Bytes();
  ASSERT_EQ(acknowledged.size(), 51);
  scale.InjectFault(Fault::LateReplyStart);
  client.Send(Make('Q').Packet());
  // Without a body the cut is at 51 - 1 = 50 bytes. Reading just these leaves the stream at the
  // start of the real reply.
  EXPECT_EQ(client.Read(50), acknowledged.left(50));
  const ReplyView after = client.ReadReply();
  ASSERT_TRUE(after.Complete());
  EXPECT_EQ(after.Action(), 'Q');
  EXPECT_EQ(after.Body(), "new");
  EXPECT_TRUE(client.Quiet());
}

}  // namespace
}  // namespace fakescale::test
