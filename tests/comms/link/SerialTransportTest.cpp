/*
 * Checks CSerialTransport over a pseudo-terminal, where the thread that owns the transport works
 * alongside a read thread and a write thread. The transport finds its device through the settings,
 * is opened and then started with handlers, and ends with Stop or Shutdown. Bytes written to the
 * master reach the readable handler on the read thread, and characters put by the owner or by that
 * handler go out through the write thread. The handlers record into fixture fields under a mutex,
 * while the test waits with ProcessEventsUntil or Shutdown before it checks them.
 */
#include "comms/link/SerialTransport.h"

#include "tests/comms/link/PtyTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using fakescale::PtyPair;

// Each test holds its transport as a local variable, so it is destroyed before the fixture fields
// its handlers write to.
class SerialTransportTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(pty.Open());
    // The tests open index 2, so its device name has to be stored before Open looks it up.
    ASSERT_TRUE(serial::SetDeviceName(2, pty.SlavePath().toStdString()));
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  // Starts the transport with a handler that keeps every byte it gets.
  void StartCollecting(CSerialTransport& transport)
  {
    CSerialTransport::Handlers handlers;
    handlers.onReadable = [this, &transport] {
      BYTE c = 0;
      // The handler reads until nothing is left, because one call may stand for many bytes. The
      // lock is taken for one byte at a time, so that a waiting test can look at the result in
      // between.
      while (transport.ReadByte(c)) {
        std::lock_guard<std::mutex> guard(lock);
        received.append(static_cast<char>(c));
        readThread = QThread::currentThread();
      }
    };
    handlers.onStopped = [this] {
      std::lock_guard<std::mutex> guard(lock);
      ++stoppedCount;
      stoppedThread = QThread::currentThread();
    };
    handlers.onTimer = [this] {
      std::lock_guard<std::mutex> guard(lock);
      ++timerCount;
    };
    handlers.onLost = [this] {
      std::lock_guard<std::mutex> guard(lock);
      ++lostCount;
    };
    transport.Start(std::move(handlers));
  }
  QByteArray Received()
  {
    std::lock_guard<std::mutex> guard(lock);
    return received;
  }
  int StoppedCount()
  {
    std::lock_guard<std::mutex> guard(lock);
    return stoppedCount;
  }

  PtyPair pty;
  // Guards the fields below, which the handlers change on the transport's thread while the test
  // reads them.
  std::mutex lock;
  QByteArray received;
  QThread* readThread = nullptr;
  QThread* stoppedThread = nullptr;
  int stoppedCount = 0;
  int timerCount = 0;
  int lostCount = 0;
};

TEST_F(SerialTransportTest, HandsArrivedBytesToTheReadThreadInOrder)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  EXPECT_TRUE(transport.IsPseudoTerminal());
  // Bytes that arrive before the reading starts are not lost.
  ASSERT_TRUE(tztest::WriteFd(pty.MasterFd(), QByteArray("\x1b\x1b")));
  // Gives the two bytes time to reach the slave before the reading starts.
  QThread::msleep(20);
  StartCollecting(transport);
  QByteArray expected("\x1b\x1b");
  for (int i = 0; i < 3000; ++i)
    expected.append(static_cast<char>(i % 251));
  // The first two bytes are already sent, so only the 3000 after them follow. Their values repeat
  // every 251, which is no power of two, so a lost or doubled buffer of 256 bytes would shift the
  // pattern and show.
  ASSERT_TRUE(tztest::WriteFd(pty.MasterFd(), expected.mid(2)));
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return Received().size() >= expected.size(); }));
  EXPECT_EQ(Received(), expected);
  // Being declared after the transport, the guard is released first. The transport's destructor
  // must not run with this lock held, since the stop handler takes it too.
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_NE(readThread, QThread::currentThread());
}

TEST_F(SerialTransportTest, WritesCharactersFromTheOwnerAndFromTheReadThread)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  // The read thread answers each byte with the next value, as the send loop
  // writes from inside the read handler.
  CSerialTransport::Handlers handlers;
  handlers.onReadable = [&transport] {
    BYTE c = 0;
    while (transport.ReadByte(c))
      transport.PutChar(static_cast<BYTE>(c + 1), 10000);
  };
  EXPECT_FALSE(transport.PutChar('x', 10)) << "not started yet";
  transport.Start(std::move(handlers));
  for (char c : QByteArray("DEL"))
    ASSERT_TRUE(transport.PutChar(static_cast<BYTE>(c), 10000));
  EXPECT_TRUE(transport.WaitWritten(10000));
  EXPECT_EQ(tztest::ReadFd(pty.MasterFd(), 3), QByteArray("DEL"));
  // Each byte comes back one higher, a as b and so on, which shows that PutChar also works from
  // inside the read handler.
  ASSERT_TRUE(tztest::WriteFd(pty.MasterFd(), QByteArray("abc")));
  EXPECT_EQ(tztest::ReadFd(pty.MasterFd(), 3), QByteArray("bcd"));
}

// More than the pty holds, so the write thread has to wait for the reader.
QByteArray LargeBlock()
{
  QByteArray block;
  for (int i = 0; i < 200000; ++i)
    block.append(static_cast<char>(i % 253));
  return block;
}

// Reads the block from the master side a little at a time.
QByteArray ReadSlowly(int fd, qsizetype size)
{
  QByteArray got;
  while (got.size() < size) {
    // Takes at most 8192 bytes at a time. An empty piece means that nothing came for 2000 ms, and
    // the loop gives up so that the caller sees a short block rather than a hang.
    const QByteArray piece = tztest::ReadFd(fd, static_cast<int>(std::min<qsizetype>(8192, size - got.size())), 2000);
    if (piece.isEmpty())
      break;
    got += piece;
    QThread::msleep(20);
  }
  return got;
}

TEST_F(SerialTransportTest, ABlockGoesOutWholeAndTimesOutOnlyWhenTheLineStops)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  StartCollecting(transport);
  const QByteArray block = LargeBlock();
  // Success means only that the block was accepted; whether it has left is what WaitWritten tells.
  ASSERT_TRUE(transport.PutBytes(reinterpret_cast<const BYTE*>(block.constData()), std::size_t(block.size()), 100));
  // Nobody reads: the line stops.
  EXPECT_FALSE(transport.WaitWritten(100));
  // A line that moves, slowly, is waited for well past the time.
  QByteArray got;
  // 200000 bytes in pieces of at most 8192 take at least 25 reads with a 20 ms pause after each,
  // about 500 ms in all. That is far beyond the 100 given to WaitWritten, so it can succeed only
  // if progress renews the time.
  std::thread reader([&] { got = ReadSlowly(pty.MasterFd(), block.size()); });
  // Must not be a fatal assertion: returning before the join would destroy a running std::thread,
  // which ends the program.
  EXPECT_TRUE(transport.WaitWritten(100));
  // The join also makes it correct to read the result below without a lock.
  reader.join();
  EXPECT_EQ(got, block);
}

TEST_F(SerialTransportTest, ABusyReadThreadServesTheOwnersWorkWhileItWaitsToWrite)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  const QByteArray block = LargeBlock();
  std::atomic<bool> waiting{false};
  std::atomic<bool> done{false};
  CSerialTransport::Handlers handlers;
  // Like a send loop: the second block waits until the first has gone.
  handlers.onReadable = [&] {
    BYTE c = 0;
    while (transport.ReadByte(c)) {
      const auto* data = reinterpret_cast<const BYTE*>(block.constData());
      transport.PutBytes(data, std::size_t(block.size()), 10000);
      // Set between the two calls, so once the test sees it the read thread is at, or about to
      // enter, the call that blocks.
      waiting = true;
      transport.PutBytes(data, 10, 10000);
      done = true;
    }
  };
  transport.Start(std::move(handlers));
  ASSERT_TRUE(tztest::WriteFd(pty.MasterFd(), QByteArray("g")));
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return waiting.load(); }));
  // Has to be carried out while the read handler has not returned, and without costing any of the
  // block, which is compared whole below.
  EXPECT_TRUE(transport.ApplyLineSettings(serial::QScaleConsoleLine(false), false));
  EXPECT_EQ(transport.Requested(), serial::QScaleConsoleLine(false));
  // Nobody has read the master yet, so the first block cannot have gone and the second must still
  // be waiting.
  EXPECT_FALSE(done.load());
  EXPECT_EQ(ReadSlowly(pty.MasterFd(), block.size()), block);
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return done.load(); }));
}

TEST_F(SerialTransportTest, StopEndsBothThreadsAndIsReportedOnceFromTheReadThread)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  StartCollecting(transport);
  transport.Stop();
  // A second Stop must be harmless and must not add a second report; the count is checked again
  // after Shutdown.
  transport.Stop();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return StoppedCount() == 1; }));
  EXPECT_TRUE(transport.IsStopped());
  EXPECT_FALSE(transport.PutChar('x', 10000));
  // Bytes after the stop are not handed on.
  ASSERT_TRUE(tztest::WriteFd(pty.MasterFd(), QByteArray("late")));
  transport.Shutdown();
  EXPECT_EQ(StoppedCount(), 1);
  EXPECT_TRUE(Received().isEmpty());
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_NE(stoppedThread, QThread::currentThread());
}

TEST_F(SerialTransportTest, ShutdownWithoutStopStillReportsTheStopOnce)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  StartCollecting(transport);
  transport.Shutdown();
  // Checked without waiting, so the report has to be made before Shutdown returns.
  EXPECT_EQ(StoppedCount(), 1);
  EXPECT_FALSE(transport.IsOpen());
}

TEST_F(SerialTransportTest, AFailedWriteLeavesTheNextCharacterUntaken)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  StartCollecting(transport);
  pty.CloseMaster();
  // The first character is taken by the write thread, whose write fails.
  EXPECT_TRUE(transport.PutChar('a', 10000));
  // PutChar told only that the character was taken, so the failed write first shows here.
  EXPECT_FALSE(transport.WaitWritten(100));
  EXPECT_FALSE(transport.PutChar('b', 100));
}

TEST_F(SerialTransportTest, ADeviceThatHasGoneIsReportedOnceAndClosed)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  StartCollecting(transport);
  pty.CloseMaster();
  // Closing the master hangs up the slave, which is how the loss reaches the read thread.
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
    std::lock_guard<std::mutex> guard(lock);
    return lostCount > 0;
  }));
  EXPECT_FALSE(transport.ClearBuffers());
  EXPECT_FALSE(transport.ApplyLineSettings(serial::DCULine(9600, true)));
  // The write thread's writes fail, without touching a closed descriptor.
  EXPECT_TRUE(transport.PutChar('a', 10000));
  EXPECT_FALSE(transport.WaitWritten(100));
  // Shutting down before the exact counts are compared lets a late second report still be counted.
  transport.Shutdown();
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(lostCount, 1);
  EXPECT_EQ(stoppedCount, 1);
}

TEST_F(SerialTransportTest, RefusesPortsItCannotOpen)
{
  struct Case {
    int index;
    const char* device; // null: the index has no device setting
  };
  // The two middle kinds of failure differ: one path does not exist, while /dev/null can be opened
  // as a file but is not a terminal.
  const Case cases[] = {{-1, nullptr}, {4, nullptr}, {0, "/dev/tz418-no-such-port"}, {1, "/dev/null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // SetDeviceName refuses an index outside 0 to 3, so the assertion would fail for -1 and 4.
    if (c.device) {
      ASSERT_TRUE(serial::SetDeviceName(c.index, c.device));
    }
    CSerialTransport transport;
    EXPECT_FALSE(transport.Open(c.index, serial::DCULine(9600, true)));
    EXPECT_FALSE(transport.IsOpen());
    EXPECT_FALSE(transport.ApplyLineSettings(serial::DCULine(9600, true)));
    EXPECT_FALSE(transport.PutChar('x', 10));
  }
}

TEST_F(SerialTransportTest, LineSettingsRunOnThePortAndClearIt)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(19200, true)));
  EXPECT_EQ(transport.Requested(), serial::DCULine(19200, true));
  StartCollecting(transport);
  ASSERT_TRUE(transport.ApplyLineSettings(serial::QScaleConsoleLine(false)));
  EXPECT_EQ(transport.Requested(), serial::QScaleConsoleLine(false));
  // On a pty the two differ: 2400 with 7 bits and even parity is remembered as requested, while
  // 2400 with 8 bits and no parity is applied.
  EXPECT_EQ(transport.Applied(), serial::PseudoTerminalLine(serial::QScaleConsoleLine(false)));
  EXPECT_TRUE(transport.SetRts(false));
  EXPECT_TRUE(transport.ClearBuffers());
}

TEST_F(SerialTransportTest, TimerRunsOnTheReadThreadAndALaterArmingReplacesIt)
{
  CSerialTransport transport;
  ASSERT_TRUE(transport.Open(2, serial::DCULine(9600, true)));
  StartCollecting(transport);
  // Only the read thread may arm it.
  transport.ArmTimer(0);
  // The second arming has to replace the first: the timer then runs at once and only once, instead
  // of after 60000.
  transport.RunOnReadThread([&] {
    transport.ArmTimer(60000);
    transport.ArmTimer(0);
  });
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
    std::lock_guard<std::mutex> guard(lock);
    return timerCount >= 1;
  }));
  // A negative time disarms. Both calls run in one go on the read thread, so the timer has no
  // chance to run between them and the count stays at 1.
  transport.RunOnReadThread([&] {
    transport.ArmTimer(0);
    transport.ArmTimer(-1);
  });
  transport.Shutdown();
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(timerCount, 1);
}

} // namespace
