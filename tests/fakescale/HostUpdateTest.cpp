// Updates (also in several blocks), clears, refusals, and the packet log.
#include "tests/fakescale/ScaleFixture.h"

namespace fakescale::test {
namespace {

using HostUpdate = ScaleFixture;

// With a prefix length of 1, the byte 07 becomes the key and the 40 bytes after it the record. The
// query reply puts the key back in front, so its body equals what was sent.
TEST_F(HostUpdate, UpdateThenQueryRoundTrips)
{
  scale.SetPrefixLength(13, 1);
  const QByteArray record = "\x07" + Pattern(40);
  const ReplyView ack = client.Exchange(Make('U', record));
  ASSERT_TRUE(ack.Complete());
  EXPECT_EQ(ack.Status(), 0);
  EXPECT_EQ(ack.Action(), 'U');
  EXPECT_EQ(ack.Body(), "\x07");  // the prefix, no data
  EXPECT_EQ(scale.Record(13, "\x07"), Pattern(40));

  EXPECT_EQ(client.Exchange(Make('Q', "\x07")).Body(), record);
}

// Update collects the blocks apart from the table, so "old" stays readable until the third block
// arrives. The joined record then replaces it, as both sit under the empty key.
TEST_F(HostUpdate, UpdateInSeveralBlocksIsStoredAfterItsLastBlock)
{
  scale.SetTable(13, "old");
  const QByteArray parts[] = {Pattern(481, 1), Pattern(481, 2), Pattern(10, 3)};
  for (int i = 0; i < 3; ++i) {
    const ReplyView ack = client.Exchange(Make('U', parts[i], quint8(i + 1), 3));
    ASSERT_TRUE(ack.Complete());
    EXPECT_EQ(ack.Status(), 0);
    EXPECT_EQ(ack.Block(), i + 1);
    EXPECT_EQ(ack.Count(), 3);
    if (i < 2) {
      EXPECT_EQ(scale.Table(13), "old") << "stored before its last block";
    }
  }
  EXPECT_EQ(scale.Table(13), parts[0] + parts[1] + parts[2]);
}

TEST_F(HostUpdate, BlockSentAgainIsAcknowledgedButNotAddedTwice)
{
  // Blocks 1, 2 and 3 carry "b", "c" and "d". The second 3 comes after the record was stored; the
  // finished transfer is still remembered, so the repeat is acknowledged without storing again.
  for (const quint8 block : {1, 2, 2, 3, 3}) {
    const ReplyView ack = client.Exchange(Make('U', QByteArray(1, char('a' + block)), block, 3));
    EXPECT_EQ(ack.Status(), 0) << int(block);
  }
  EXPECT_EQ(scale.Table(13), "bcd");
}

TEST_F(HostUpdate, BlockThatDoesNotFollowTheLastOneIsOutOfSequence)
{
  struct Case {
    const char* what;
    quint8 block;
    quint32 sequence;
    quint8 count;
    bool firstSent;
  };
  // Each row breaks one condition for continuing a transfer: block 3 comes where 2 is due, the
  // sequence differs, the count is 4 instead of 3, or no block 1 was sent.
  for (const Case& c : {Case{"a block skipped", 3, 0x0A0B0C0D, 3, true},
                        Case{"another transfer's block", 2, 0x0A0B0C0E, 3, true},
                        Case{"another block count", 2, 0x0A0B0C0D, 4, true},
                        Case{"no first block", 2, 0x0A0B0C0D, 3, false}}) {
    SCOPED_TRACE(c.what);
    RawHostClient fresh;  // no transfer left over from the case before
    ASSERT_TRUE(fresh.Connect(scale.Address(), scale.HostProtocolPort()));
    scale.SetTable(13, "old");
    if (c.firstSent) {
      ASSERT_EQ(fresh.Exchange(Make('U', "1", 1, 3)).Status(), 0);
    }
    Request next = Make('U', "2", c.block, c.count);
    next.sequence = c.sequence;
    EXPECT_EQ(fresh.Exchange(next).Status(), -1118);
    // The transfer is dropped: its remaining blocks are refused too.
    EXPECT_EQ(fresh.Exchange(Make('U', "3", 3, 3)).Status(), -1118);
    EXPECT_EQ(scale.Table(13), "old");
  }
}

// The clear carries key "a", yet "b" goes too: with no list of cleared tables set, Serve empties
// the whole table and ignores the key.
TEST_F(HostUpdate, ClearEmptiesEveryRecordOfTheCommandOnly)
{
  scale.SetPrefixLength(13, 1);
  scale.SetRecord(13, "a", "one");
  scale.SetRecord(13, "b", "two");
  scale.SetTable(14, "other");
  const ReplyView ack = client.Exchange(Make('C', "a"));
  ASSERT_TRUE(ack.Complete());
  EXPECT_EQ(ack.Status(), 0);
  EXPECT_EQ(ack.Action(), 'C');
  EXPECT_TRUE(scale.Table(13).isEmpty());
  EXPECT_EQ(scale.Table(14), "other");
  // 21 header bytes plus the echoed one-byte prefix: a query that finds no record brings no data.
  EXPECT_EQ(client.Exchange(Make('Q', "b")).BlockSize(), 21 + 1);
}

// The status is checked before the action is looked at, so neither the update nor the clear
// reaches the table, and "kept" survives all three requests.
TEST_F(HostUpdate, ReplyStatusRefusesEveryActionUntilReset)
{
  scale.SetTable(13, "kept");
  scale.SetReplyStatus(13, -1200);
  for (const char action : {'U', 'Q', 'C'}) {
    const ReplyView reply = client.Exchange(Make(action, "new"));
    ASSERT_TRUE(reply.Complete());
    EXPECT_EQ(reply.Status(), -1200) << action;
    // The prefix length is 0 here, so a refusal has no prefix to echo, and it never carries data.
    EXPECT_TRUE(reply.Body().isEmpty()) << action;
  }
  EXPECT_EQ(scale.Table(13), "kept");

  scale.SetReplyStatus(13, 0);
  EXPECT_EQ(client.Exchange(Make('U', "new")).Status(), 0);
  EXPECT_EQ(scale.Table(13), "new");
}

TEST_F(HostUpdate, MalformedRequestsAreAnsweredWithTheirStatus)
{
  scale.SetPrefixLength(13, 4);
  // Two bytes cannot fill a prefix of four, so the request is refused before its action matters.
  // The reply echoes the part of the prefix that did arrive.
  const ReplyView shortPrefix = client.Exchange(Make('U', "ab"));
  EXPECT_EQ(shortPrefix.Status(), -1108);
  EXPECT_EQ(shortPrefix.Body(), "ab");
  EXPECT_TRUE(scale.RecordKeys(13).isEmpty());

  // A full prefix passes the length check, so this request gets as far as the choice of action and
  // fails there.
  const ReplyView badAction = client.Exchange(Make('X', "abcd"));
  EXPECT_EQ(badAction.Status(), -1117);
  EXPECT_EQ(badAction.Body(), "abcd");
}

TEST_F(HostUpdate, EveryPacketIsLoggedAsReceived)
{
  Request first = Make('U', "payload");
  Request second = Make('Q');
  second.order = 'N';
  client.Exchange(first);
  client.Exchange(second);
  EXPECT_EQ(scale.RequestCount(), 2);
  // The two requests differ in byte order, and the log must match the bytes of each as sent, in
  // order of arrival.
  EXPECT_EQ(scale.ReceivedPackets(), (QList<QByteArray>{first.Packet(), second.Packet()}));

  scale.ClearReceivedPackets();
  scale.SetKeepPackets(false);
  client.Exchange(second);
  // The count is 1, not 3, because clearing the log also restarts it. Requests are still counted
  // while their packets are not kept.
  EXPECT_EQ(scale.RequestCount(), 1);
  EXPECT_TRUE(scale.ReceivedPackets().isEmpty());
}

}  // namespace
}  // namespace fakescale::test
