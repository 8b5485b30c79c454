// How a simulated scale takes what a PC sends when it is slow or stops: a
// file read at a fixed rate, a scale that stops reading part way or drops the
// connection there, and a host scale that answers late.
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/RawHostClient.h"
#include "tests/fakescale/ScaleFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace fakescale::test {
namespace {

using namespace blocklink;

QByteArray TakeRequest(int code)
{
  return QByteArray(1, DEL) + STX + QByteArray::number(code).rightJustified(4, '0') + ETX + '\0';
}

// A file of whole 1000-character blocks, about `bytes` long.
QByteArray FileOf(int bytes)
{
  QList<QByteArray> blocks;
  for (int i = 0; i < std::max(1, bytes / 1000); ++i)
    blocks.append(BlockData(1000, i));
  return MakeBlockFile(MakeBlockHeader('P', "Veldra Q", "00400"), blocks);
}

class ScaleIntake : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(scale.StartBlockLink()); }
  // Asks the scale to take a file and hands it all to the system.
  void Offer(const QByteArray& file)
  {
    ASSERT_TRUE(client.Connect(scale.Address(), scale.BlockLinkPort()));
    client.Send(TakeRequest(remotecode::kTakePLUs));
    ASSERT_EQ(client.Read(3), QByteArray(2, ESC) + DC1);
    client.Socket().write(file);
  }
  // Writes what the scale takes for a while; the bytes it did not take.
  qint64 LeftAfter(int ms)
  {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && client.Socket().bytesToWrite() > 0)
      client.Socket().waitForBytesWritten(20);
    return client.Socket().bytesToWrite();
  }

  FakeScale scale;
  RawHostClient client;
};

TEST_F(ScaleIntake, ASlowScaleTakesTheWholeFileAtItsOwnPace)
{
  constexpr int kRate = 200 * 1000;
  const QByteArray file = FileOf(100 * 1000);
  scale.SetBlockReadRate(kRate);
  QElapsedTimer clock;
  clock.start();
  ASSERT_NO_FATAL_FAILURE(Offer(file));
  EXPECT_EQ(LeftAfter(kWaitMs), 0);
  EXPECT_EQ(client.Read(1), QByteArray(1, DC3));
  // Its own buffers hold little, so most of the file waited for its reading.
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_EQ(scale.ReceivedBlockFiles(), QList<QByteArray>{file});
}

TEST_F(ScaleIntake, AScaleThatStopsReadingLeavesTheRestWithThePcAndKeepsTheConnection)
{
  // More than the PC's system takes in for a peer that reads nothing.
  const QByteArray file = FileOf(8 * 1000 * 1000);
  scale.SetBlockReadStop(50 * 1000);
  ASSERT_NO_FATAL_FAILURE(Offer(file));
  EXPECT_GT(LeftAfter(kQuietMs), 0);
  EXPECT_TRUE(client.Quiet());
  EXPECT_EQ(client.Socket().state(), QAbstractSocket::ConnectedState);
  EXPECT_TRUE(scale.ReceivedBlockFiles().isEmpty());
}

TEST_F(ScaleIntake, AScaleThatDropsPartWayClosesTheConnectionAndKeepsNoFile)
{
  const QByteArray file = FileOf(200 * 1000);
  scale.SetBlockDropAt(100 * 1000);
  scale.InjectBlockFault(BlockFault::DropWhileReceiving);
  ASSERT_NO_FATAL_FAILURE(Offer(file));
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_TRUE(scale.ReceivedBlockFiles().isEmpty());
}

class LateHostScale : public ScaleFixture {};

TEST_F(LateHostScale, EveryReplyComesNoSoonerThanTheDelay)
{
  constexpr int kDelayMs = 300;
  scale.SetReplyDelay(kDelayMs);
  for (int i = 0; i < 2; ++i) {
    QElapsedTimer clock;
    clock.start();
    const ReplyView reply = client.Exchange(Make('Q'));
    EXPECT_TRUE(reply.Complete()) << i;
    EXPECT_GE(clock.elapsed(), kDelayMs) << i;
  }
}

}  // namespace
}  // namespace fakescale::test
