// Queries: multi-block replies, empty tables, keyed records, byte orders.
#include "tests/fakescale/ScaleFixture.h"

namespace fakescale::test {
namespace {

using HostQuery = ScaleFixture;

// Compares the whole header with bytes written by hand, so a field in the wrong place shows even
// if the reader of the replies makes the same mistake.
TEST_F(HostQuery, FirstReplyOfALargeTableIsBlockOneOfAllToTheByte)
{
  scale.SetTable(13, Pattern(1000));
  const ReplyView reply = client.Exchange(Make('Q'));
  ASSERT_TRUE(reply.Complete());
  // Scale in network order: CVN 0x0102, size 502 - 2, scale 1 to PC 100,
  // command 13, 'Q', status 0, block 1 of 3 (481 + 481 + 38), the request's sequence.
  const QByteArray header = QByteArray::fromHex("0102" "01f4" "01" "64" "204900" "000d" "51" "0000" "01" "03" "4e" "0a0b0c0d");
  EXPECT_EQ(reply.Bytes().left(30), QByteArray(30, '\0'));
  EXPECT_EQ(reply.Bytes().mid(30, 21).toHex(), header.toHex());
  EXPECT_EQ(reply.Body(), Pattern(1000).left(481));
}

TEST_F(HostQuery, LargeTableComesBackOverAsManyBlocksAsItNeeds)
{
  struct Case {
    int maxBlock;
    int prefixLength;
    int tableSize;
    int blocks;
  };
  // A block holds the maximum less 21 header bytes and the prefix: 502 gives 481 without a prefix
  // and 479 with one of 2 bytes, 60 gives 35 with one of 4. Exactly 2 * 481 bytes fill two blocks
  // without an empty third, while 2 * 479 + 1 need a third for the last byte.
  for (const Case c : {Case{502, 0, 1000, 3}, Case{502, 0, 2 * 481, 2}, Case{502, 0, 481, 1},
                       Case{502, 2, 2 * 479 + 1, 3}, Case{60, 4, 1, 1}, Case{60, 4, 35 * 7, 7}}) {
    SCOPED_TRACE(testing::Message() << "max " << c.maxBlock << " prefix " << c.prefixLength
                                    << " size " << c.tableSize);
    const QByteArray key = QByteArray("KEYS").left(c.prefixLength);
    const QByteArray content = Pattern(c.tableSize, c.tableSize);
    scale.SetMaxBlockSize(c.maxBlock);
    scale.SetPrefixLength(13, c.prefixLength);
    scale.SetRecord(13, key, content);

    QByteArray gathered;
    // The number of blocks is unknown until the first reply, so the loop starts with 1 and takes
    // the real count from block 1; the later requests then name it.
    int count = 1;
    for (int block = 1; block <= count; ++block) {
      const ReplyView reply = client.Exchange(Make('Q', key, quint8(block), quint8(count)));
      ASSERT_TRUE(reply.Complete());
      EXPECT_EQ(reply.Status(), 0);
      EXPECT_EQ(reply.Block(), block);
      EXPECT_LE(reply.BlockSize(), c.maxBlock);
      EXPECT_EQ(reply.Body().left(c.prefixLength), key);  // every block repeats the prefix
      if (block == 1)
        count = reply.Count();
      EXPECT_EQ(reply.Count(), c.blocks);
      gathered += reply.Body().mid(c.prefixLength);
    }
    EXPECT_EQ(count, c.blocks);
    EXPECT_EQ(gathered, content);
  }
}

TEST_F(HostQuery, EmptyTableRepliesWithHeaderAndPrefixOnly)
{
  scale.SetPrefixLength(14, 3);
  Request request = Make('Q', "abc");
  request.command = 14;
  ReplyView reply = client.Exchange(request);
  ASSERT_TRUE(reply.Complete());
  EXPECT_EQ(reply.Status(), 0);
  EXPECT_EQ(reply.BlockSize(), 21 + 3);
  EXPECT_EQ(reply.Body(), "abc");
  EXPECT_EQ(reply.Count(), 1);

  // A scale that reports "no further record" instead.
  scale.SetEmptyStatus(14, -1203);
  reply = client.Exchange(request);
  // The status changes, but the prefix is still echoed.
  EXPECT_EQ(reply.Status(), -1203);
  EXPECT_EQ(reply.Body(), "abc");

  // "No record" for every other command; a command's own status and a kept
  // record stay as they were.
  scale.SetDefaultEmptyStatus(-1120);
  // Command 14 keeps its own status, while 115, which was given none, takes the default.
  EXPECT_EQ(client.Exchange(request).Status(), -1203);
  request.command = 115;
  EXPECT_EQ(client.Exchange(request).Status(), -1120);
  scale.SetTable(116, "kept");
  request.command = 116;
  // The table was stored without a prefix. With a length of 3, abc becomes the key and matches no
  // record; back at 0, the same content is found again.
  scale.SetPrefixLength(116, 3);
  reply = client.Exchange(request);
  EXPECT_EQ(reply.Status(), -1120) << "another key finds nothing";
  scale.SetPrefixLength(116, 0);
  request.body.clear();
  reply = client.Exchange(request);
  EXPECT_EQ(reply.Status(), 0);
  EXPECT_EQ(reply.Body(), "kept");
}

TEST_F(HostQuery, BlockOutsideTheReplyIsABadParameter)
{
  scale.SetTable(13, Pattern(600));  // two blocks
  // 600 bytes are 481 + 119, so 0 and 3 are the nearest block numbers outside the reply on either
  // side.
  for (const quint8 block : {quint8(0), quint8(3)}) {
    const ReplyView reply = client.Exchange(Make('Q', {}, block, 2));
    ASSERT_TRUE(reply.Complete());
    EXPECT_EQ(reply.Status(), -1109) << int(block);
    EXPECT_TRUE(reply.Body().isEmpty());
  }
}

TEST_F(HostQuery, RecordsAreFiledUnderThePrefix)
{
  scale.SetPrefixLength(13, 2);
  scale.SetRecord(13, "AB", "first");
  scale.SetRecord(13, "CD", "second");

  EXPECT_EQ(client.Exchange(Make('Q', "AB")).Body(), "ABfirst");
  // Bytes after the prefix qualify the question; the key alone picks the record.
  EXPECT_EQ(client.Exchange(Make('Q', "CD" + Pattern(31))).Body(), "CDsecond");
  // An unknown key gets the bare prefix back, as an empty table does.
  EXPECT_EQ(client.Exchange(Make('Q', "EF")).Body(), "EF");

  EXPECT_EQ(scale.RecordKeys(13), (QList<QByteArray>{"AB", "CD"}));
  // Read as a whole, the table is its records joined without their keys.
  EXPECT_EQ(scale.Table(13), "firstsecond");
}

TEST_F(HostQuery, RequestInEitherOrderIsReadAndTheReplyIsInTheScalesOrder)
{
  scale.SetTable(13, "data");
  // All four pairings are tried, which shows that the reply's order follows the scale and not the
  // request.
  for (const char requestOrder : {'H', 'N'}) {
    for (const char scaleOrder : {'H', 'N'}) {
      SCOPED_TRACE(testing::Message() << "request " << requestOrder << " scale " << scaleOrder);
      scale.SetByteOrder(scaleOrder);
      Request request = Make('Q');
      request.order = requestOrder;
      // Four different bytes make a reversed sequence visible.
      request.sequence = 0x11223344;
      const ReplyView reply = client.Exchange(request);
      ASSERT_TRUE(reply.Complete());
      EXPECT_EQ(reply.Order(), scaleOrder);
      const QByteArray header = reply.Bytes().mid(30, 21);
      // CVN, size 25 - 2, command 13 and the sequence, as the marker says.
      const QByteArray numbers = header.left(4) + header.mid(9, 2) + header.right(4);
      EXPECT_EQ(numbers.toHex(), scaleOrder == 'N' ? "01020017000d11223344" : "02011700" "0d00" "44332211");
      EXPECT_EQ(reply.Body(), "data");
    }
  }
}

}  // namespace
}  // namespace fakescale::test
