// The scale's printer A/D plots: ":ATODFILE:" puts the channel's plot text to
// a real TFTP server on 127.0.0.1 under the name the PC gave.
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/RawHostClient.h"
#include "tests/fakescale/TextCommandPlots.h"
#include "tests/fakescale/TftpTestServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>

namespace fakescale::test {
namespace {

// The adjacent NULs are added as single characters, because a NUL inside a plain string literal
// would end the text there.
QByteArray AtoDCommand(const QByteArray& channel, const QByteArray& name)
{
  return QByteArray(":ATODFILE:") + '\0' + channel + '\0' + name + '\0';
}

class ScalePlots : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::string error;
    ASSERT_TRUE(tftp.Start(error)) << error;
    ASSERT_TRUE(scale.StartTextCommands());
    // The address and port are read after Start has succeeded, and the scale must know them before
    // a command asks for a put.
    scale.Firmware().SetTftpServer(tftp.Address(), tftp.server.Port());
    ASSERT_TRUE(client.Connect(scale.Address(), scale.TextCommandPort()));
  }

  // The transfers once `count` have ended, or those there are after the wait.
  QList<TftpTransfer> WaitForTransfers(int count)
  {
    // The put runs as a job apart from the command, so the log is polled. After ten seconds the
    // list comes back as it is, and the caller's size check reports the shortfall.
    const QDeadlineTimer deadline(10000);
    while (scale.Firmware().Transfers().size() < count && !deadline.hasExpired())
      QThread::msleep(10);
    return scale.Firmware().Transfers();
  }

  // Reads back what the server stored under the name. A file that cannot be opened gives empty
  // bytes, the same as an empty file.
  QByteArray Put(const QByteArray& name)
  {
    QFile file(QString::fromStdString(tftp.server.PathOf(name.toStdString())));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Members are destroyed in reverse order, so the client goes first and the server outlives the
  // scale that puts files to it.
  TftpTestServer tftp;
  FakeScale scale;
  RawHostClient client;
};

TEST_F(ScalePlots, TheChannelsPlotIsPutUnderTheGivenName)
{
  const struct {
    const char* hex;
    int channel;
    const char* name;
    const char* title;
  } cases[] = {
      {"3", 3, "temper.plt", "Temperature (Deg C)"},
      {"0", 0, "dotres.plt", "Dot Resistance"},
      {"A", 10, "profch2.plt", "Profile Channel 2"},
  };
  // The log grows across the cases, so each pass waits for one transfer more than the last.
  int transfers = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client.Send(AtoDCommand(c.hex, c.name));
    const QList<TftpTransfer> log = WaitForTransfers(++transfers);
    // This must stop the test on a mismatch, since last() on an empty list is not allowed.
    ASSERT_EQ(log.size(), transfers);
    EXPECT_TRUE(log.last().ok) << qPrintable(log.last().error);
    EXPECT_EQ(log.last().kind, TftpTransfer::Kind::Put);
    EXPECT_EQ(log.last().name, c.name);

    const QByteArray text = Put(c.name);
    EXPECT_EQ(text, AtoDPlotText(c.channel));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GT(lines.size(), 12);
    // The text ends with a line feed, so the split leaves an empty last element that has no
    // carriage return and is skipped.
    for (const QByteArray& line : lines.mid(0, lines.size() - 1))
      EXPECT_TRUE(line.endsWith('\r'));
    EXPECT_EQ(lines[0], "[TITLE]\r");
    EXPECT_EQ(lines[1], QByteArray(c.title) + '\r');
    EXPECT_EQ(lines[2], "[CHANNEL NUMBER]\r");
    EXPECT_EQ(lines[3].trimmed().toInt(), c.channel);
    EXPECT_EQ(lines[4], "[MACHINE]\r");
    EXPECT_EQ(lines[8], "[COUNT]\r");
    EXPECT_EQ(lines[9].trimmed().toInt(), kAtoDPlotPoints);
    EXPECT_EQ(lines[10], "[POINTS]\r");

    // Every point in order, and the machine lines' average is theirs.
    double sum = 0;
    for (int i = 1; i <= kAtoDPlotPoints; ++i) {
      // Ten lines and the "[POINTS]" heading come first, at indexes 0 to 10, so point 1 is at
      // index 11 and point 200 at index 210.
      const QList<QByteArray> point = lines[10 + i].trimmed().split('=');
      ASSERT_EQ(point.size(), 2);
      EXPECT_EQ(point[0].toInt(), i);
      sum += point[1].toDouble();
    }
    const QByteArray averageLine = lines[7].trimmed();
    EXPECT_EQ(averageLine.mid(averageLine.indexOf('=') + 1).trimmed().toLong(),
              std::lround(sum / kAtoDPlotPoints));
  }
  // The scale answers a plot with the file alone.
  EXPECT_TRUE(client.Quiet());
  EXPECT_EQ(scale.ReceivedCommands().first(), AtoDCommand("3", "temper.plt"));
}

TEST_F(ScalePlots, NoPlotForAnUnknownChannelOrAFailedTransfer)
{
  // "B" is 11, one past the last channel, and "x" is no hexadecimal number. Both are dropped
  // before a record is made, so the log stays empty.
  client.Send(AtoDCommand("B", "none.plt"));
  client.Send(AtoDCommand("x", "bad.plt"));
  EXPECT_TRUE(client.Quiet());
  EXPECT_TRUE(scale.Firmware().Transfers().isEmpty());
  EXPECT_TRUE(AtoDPlotText(11).isEmpty());

  // The injected error ends the command before a job is started: a failed record is logged and no
  // file reaches the server.
  scale.Firmware().InjectTftpError();
  client.Send(AtoDCommand("3", "temper.plt"));
  QList<TftpTransfer> log = WaitForTransfers(1);
  ASSERT_EQ(log.size(), 1);
  EXPECT_FALSE(log[0].ok);
  EXPECT_TRUE(Put("temper.plt").isEmpty());

  // No server known: the put fails and is logged so.
  scale.Firmware().SetTftpServer(QHostAddress(), 0);
  // The channel is valid, so this failure comes from the work step finding a null address, and its
  // error text travels through the shared outcome into the log.
  client.Send(AtoDCommand("5", "P2temper.plt"));
  log = WaitForTransfers(2);
  ASSERT_EQ(log.size(), 2);
  EXPECT_FALSE(log[1].ok);
  EXPECT_FALSE(log[1].error.isEmpty());
}

}  // namespace
}  // namespace fakescale::test
