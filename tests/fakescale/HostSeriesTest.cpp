// Series tables: records sent are filed by the number they carry, queries
// walk them by the index in their key, the scale's own index comes back, and
// the end of the series answers with its status.
#include "tests/fakescale/ScaleFixture.h"

namespace fakescale::test {
namespace {

class HostSeries : public ScaleFixture {
protected:
  void SetUp() override
  {
    ScaleFixture::SetUp();
    SeriesTable series;
    series.keyLength = 8;
    series.indexOffset = 2;
    series.numberOffset = 1;
    series.numberWidth = 2;
    series.indexStride = 3;
    scale.SetSeriesTable(13, series);
  }

  // A key holding index in network order at its offset 2.
  static QByteArray Key(quint32 index)
  {
    QByteArray key(8, 'k');
    for (int i = 0; i < 4; ++i)
      key[2 + i] = char(quint8(index >> (8 * (3 - i))));
    return key;
  }

  ReplyView Query(quint32 index)
  {
    Request request = Make('Q', Key(index));
    request.order = 'N';
    return client.Exchange(request);
  }
};

TEST_F(HostSeries, RecordsAreFiledByTheirNumberAndReadInSeries)
{
  // Sent out of order: the store keeps them by number.
  for (const char* data : {"x\x00\x02second", "x\x00\x01" "first_", "x\x00\x03third_"}) {
    Request update = Make('U', Key(0) + QByteArray(data, 9));
    update.order = 'N';
    ASSERT_EQ(client.Exchange(update).Status(), 0);
  }
  EXPECT_EQ(scale.RecordKeys(13), (QList<QByteArray>{QByteArray("\x00\x01", 2), QByteArray("\x00\x02", 2),
                                                       QByteArray("\x00\x03", 2)}));

  struct Case {
    quint32 asked;
    quint32 given;
    const char* record;
  };
  // Records sit at indexes 0, 3 and 6: an index between finds the next one.
  for (const Case c : {Case{0, 0, "x\x00\x01" "first_"}, Case{1, 3, "x\x00\x02second"}, Case{6, 6, "x\x00\x03third_"}}) {
    SCOPED_TRACE(c.asked);
    const ReplyView reply = Query(c.asked);
    ASSERT_TRUE(reply.Complete());
    EXPECT_EQ(reply.Status(), 0);
    EXPECT_EQ(reply.Body(), Key(c.given) + QByteArray(c.record, 9));
  }
  const ReplyView end = Query(7);
  EXPECT_EQ(end.Status(), -1203);
  EXPECT_EQ(end.Body(), Key(7));

  // A clear empties the store: the first query is past the end.
  Request clear = Make('C', Key(0));
  ASSERT_EQ(client.Exchange(clear).Status(), 0);
  EXPECT_EQ(Query(0).Status(), -1203);
}

TEST_F(HostSeries, ALargeRecordComesInBlocksWithTheScalesIndexInEach)
{
  scale.SetMaxBlockSize(60);  // 31 bytes of record per block
  const QByteArray record = QByteArray("x\x00\x09", 3) + Pattern(100);
  scale.SetRecord(13, QByteArray("\x00\x09", 2), record);
  QByteArray gathered;
  for (quint8 block = 1; block <= 4; ++block) {
    Request request = Make('Q', Key(0), block, 4);
    request.order = 'N';
    const ReplyView reply = client.Exchange(request);
    ASSERT_EQ(reply.Status(), 0);
    EXPECT_EQ(reply.Count(), 4);
    EXPECT_EQ(reply.Body().left(8), Key(0));
    gathered += reply.Body().mid(8);
  }
  EXPECT_EQ(gathered, record);
}

// Lists side by side in one table, each walked by a two-byte index: the key's
// first byte names the list, and past a list's last record comes the end
// status even when other lists hold more.
TEST_F(HostSeries, AKeysSelectorWalksOneListByATwoByteIndex)
{
  SeriesTable lists;
  lists.keyLength = 4;
  lists.indexOffset = 2;
  lists.indexWidth = 2;
  lists.selectorLength = 1;
  lists.endStatus = -1120;
  scale.SetSeriesTable(20, lists);
  scale.SetByteOrder('H');
  scale.SetRecord(20, QByteArray("\x01\x00\x05", 3), "one-5");
  scale.SetRecord(20, QByteArray("\x02\x00\x01", 3), "two-1");
  scale.SetRecord(20, QByteArray("\x02\x00\x07", 3), "two-7");

  // The list byte, a spare byte and the index in the scale's order (low first).
  const auto query = [&](char list, quint16 index) {
    Request request = Make('Q', QByteArray(1, list) + QByteArray(1, 'x') + char(index & 0xFF) + char(index >> 8));
    request.command = 20;
    request.order = 'H';
    return client.Exchange(request);
  };
  struct Case {
    char list;
    quint16 index;
    qint16 status;
    QByteArray body;
  };
  const Case cases[] = {
    {1, 0, 0, QByteArray("\x01x\x00\x00", 4) + "one-5"},
    {1, 1, -1120, QByteArray("\x01x\x01\x00", 4)},
    {2, 1, 0, QByteArray("\x02x\x01\x00", 4) + "two-7"},
    {2, 2, -1120, QByteArray("\x02x\x02\x00", 4)},
    {3, 0, -1120, QByteArray("\x03x\x00\x00", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.list) << ":" << c.index);
    const ReplyView reply = query(c.list, c.index);
    ASSERT_TRUE(reply.Complete());
    EXPECT_EQ(reply.Status(), c.status);
    EXPECT_EQ(reply.Body(), c.body);
  }
}

}  // namespace
}  // namespace fakescale::test
