/*
 * Checks the serial port tables and CSerialLine, using a pseudo-terminal as the device. The line
 * opens the slave path, while the test reads and writes the master descriptor or looks at the
 * terminal attributes through termios. Device names are kept in the profile settings, so the
 * settings are cleared around the tests that store them; otherwise one test's name would reach the
 * next. A line has to be opened before settings can be applied or bytes moved.
 */
#include "comms/link/SerialLine.h"
#include "platform/settings/Profile.h"

#include "tests/comms/link/PtyTestSupport.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QSerialPort>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using fakescale::PtyPair;

// Gives each test clean settings and a fresh pair, but leaves opening the slave to the test. A
// failed assertion in SetUp keeps the test body from running, so the bodies can rely on the pair
// being open.
class SerialLineTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(pty.Open());
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  PtyPair pty;
};

TEST(SerialTables, PortsRatesAndPacingByIndex)
{
  struct Row {
    int index;
    const char* port;
    qint32 baud;
    int pacing;
  };
  // The last two rows lie just outside the valid range 0 to 3 and must give a null name and zeros.
  // COM4 is the one port with its own rate and pacing.
  const Row rows[] = {
      {0, "COM1", 9600, 100}, {1, "COM2", 9600, 100}, {2, "COM3", 9600, 100}, {3, "COM4", 19200, 400},
      {-1, nullptr, 0, 0},    {4, nullptr, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    if (row.port)
      EXPECT_STREQ(serial::PortName(row.index), row.port);
    else
      EXPECT_EQ(serial::PortName(row.index), nullptr);
    EXPECT_EQ(serial::BaudRate(row.index), row.baud);
    EXPECT_EQ(serial::PacingValue(row.index), row.pacing);
  }
}

TEST(SerialTables, LineRows)
{
  // The flag passed to each of the three line functions comes back as the last field: true here
  // and for the HN row, false for the Q row.
  const CSerialLineSettings dcu = serial::DCULine(19200, true);
  EXPECT_EQ(dcu, (CSerialLineSettings{19200, 7, CSerialLineSettings::EvenParity, 1, true, true}));
  EXPECT_EQ(serial::QScaleConsoleLine(false),
            (CSerialLineSettings{2400, 7, CSerialLineSettings::EvenParity, 1, true, false}));
  EXPECT_EQ(serial::HNScaleConsoleLine(true),
            (CSerialLineSettings{9600, 8, CSerialLineSettings::NoParity, 1, false, true}));
  // A pty keeps the rate and carries plain bytes.
  EXPECT_EQ(serial::PseudoTerminalLine(dcu),
            (CSerialLineSettings{19200, 8, CSerialLineSettings::NoParity, 1, false, false}));
}

TEST(SerialTables, DevicesAreSettingsWithTtySDefaults)
{
  tztest::ClearAllSettings();
  for (int index = 0; index < serial::kPortCount; ++index)
    EXPECT_EQ(serial::DeviceName(index), "/dev/ttyS" + std::to_string(index));
  ASSERT_TRUE(serial::SetDeviceName(3, "/dev/ttyUSB0"));
  EXPECT_EQ(serial::DeviceName(3), "/dev/ttyUSB0");
  // The name is stored under the port's table name, not its number: index 3 is read back with the
  // key COM4.
  EXPECT_EQ(GetProfileString("Serial Ports", "COM4"), "/dev/ttyUSB0");
  EXPECT_EQ(serial::DeviceName(4), "");
  EXPECT_FALSE(serial::SetDeviceName(-1, "/dev/null"));
  tztest::ClearAllSettings();
}

TEST_F(SerialLineTest, OpensTheDeviceOfTheIndexAndCarriesEveryByteValue)
{
  ASSERT_TRUE(serial::SetDeviceName(1, pty.SlavePath().toStdString()));
  CSerialLine line;
  ASSERT_TRUE(line.Open(1)) << line.ErrorString();
  EXPECT_TRUE(line.IsPseudoTerminal());
  EXPECT_EQ(line.DeviceName(), pty.SlavePath().toStdString());
  ASSERT_TRUE(line.Apply(serial::DCULine(9600, true)));

  QByteArray all;
  // All 256 values are sent because a terminal that still processed its input or output would
  // swallow or change some of them, such as 3, 13, 17 or 19.
  for (int value = 0; value < 256; ++value)
    all.append(static_cast<char>(value));
  // PC to scale: through the native handle, as the write thread writes.
  for (char c : all)
    ASSERT_TRUE(WriteSerialByte(line.Handle(), static_cast<BYTE>(c), nullptr));
  EXPECT_EQ(tztest::ReadFd(pty.MasterFd(), all.size()), all);

  // Scale to PC.
  ASSERT_TRUE(tztest::WriteFd(pty.MasterFd(), all));
  QByteArray received;
  // waitForReadyRead reports only new data, so the inner loop has to empty the port before the
  // next wait. A timeout ends the loop, and the comparison below then fails instead of the test
  // hanging.
  while (received.size() < all.size() && line.Port()->waitForReadyRead(10000)) {
    BYTE c = 0;
    while (line.ReadByte(c))
      received.append(static_cast<char>(c));
  }
  EXPECT_EQ(received, all);
}

TEST_F(SerialLineTest, PseudoTerminalGetsPlainBytesButRecordsTheRequest)
{
  CSerialLine line;
  ASSERT_TRUE(line.OpenDevice(pty.SlavePath().toStdString()));
  const CSerialLineSettings asked = serial::DCULine(9600, true);
  ASSERT_TRUE(line.Apply(asked));
  EXPECT_EQ(line.Requested(), asked);
  EXPECT_EQ(line.Applied(), serial::PseudoTerminalLine(asked));

  // Requested and Applied are the line's own account; tcgetattr asks the terminal itself, so this
  // shows that the plain form really was set, 8 bits without parity, although 7 bits with even
  // parity were asked for.
  termios attributes {};
  ASSERT_EQ(::tcgetattr(static_cast<int>(line.Handle()), &attributes), 0);
  EXPECT_EQ(attributes.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(attributes.c_cflag & PARENB, tcflag_t(0));
  EXPECT_EQ(attributes.c_cflag & CRTSCTS, tcflag_t(0));
  EXPECT_EQ(attributes.c_iflag & INPCK, tcflag_t(0));
  // No modem lines: nothing to set, and no failure for it.
  EXPECT_TRUE(line.SetRts(false));
  EXPECT_TRUE(line.SetRts(true));
}

TEST_F(SerialLineTest, ClosingGivesBackTheSettingsThePortHad)
{
  // A look at the slave from outside, taken before the port is opened
  // exclusively.
  const int observer = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(observer, 0);
  termios before {};
  ASSERT_EQ(::tcgetattr(observer, &before), 0);
  ::cfsetspeed(&before, B1200);
  // 1200 is unlike the 19200 applied below, so finding it again at the end can only mean that it
  // was put back.
  ASSERT_EQ(::tcsetattr(observer, TCSANOW, &before), 0);
  {
    // The inner block ends the line's life, and its destructor has to restore the settings without
    // a call to Close.
    CSerialLine line;
    ASSERT_TRUE(line.OpenDevice(pty.SlavePath().toStdString()));
    ASSERT_TRUE(line.Apply(serial::DCULine(19200, false)));
    termios during {};
    ASSERT_EQ(::tcgetattr(observer, &during), 0);
    EXPECT_EQ(::cfgetospeed(&during), speed_t(B19200));
  }
  termios after {};
  ASSERT_EQ(::tcgetattr(observer, &after), 0);
  EXPECT_EQ(::cfgetospeed(&after), speed_t(B1200));
  ::close(observer);
}

TEST_F(SerialLineTest, RefusesWhatItCannotOpen)
{
  CSerialLine line;
  EXPECT_FALSE(line.Open(-1));
  EXPECT_FALSE(line.Open(4));
  EXPECT_FALSE(line.OpenDevice(""));
  EXPECT_FALSE(line.OpenDevice("/dev/tz418-no-such-port"));
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(line.Handle(), -1);
  EXPECT_FALSE(line.Apply(serial::DCULine(9600, true)));
  EXPECT_FALSE(line.Clear());
  EXPECT_FALSE(line.SetRts(false));

  // The port is the link's alone while it is open.
  CSerialLine first;
  ASSERT_TRUE(first.OpenDevice(pty.SlavePath().toStdString()));
  // The refused open must leave the object usable, since the same line opens the port once the
  // first has closed it.
  EXPECT_FALSE(line.OpenDevice(pty.SlavePath().toStdString()));
  first.Close();
  EXPECT_TRUE(line.OpenDevice(pty.SlavePath().toStdString()));
}

TEST_F(SerialLineTest, ClearDiscardsWhatWaits)
{
  CSerialLine line;
  ASSERT_TRUE(line.OpenDevice(pty.SlavePath().toStdString()));
  ASSERT_TRUE(tztest::WriteFd(pty.MasterFd(), QByteArray("stale")));
  // Clear can only discard what has already arrived, so the wait has to come first.
  ASSERT_TRUE(line.Port()->waitForReadyRead(10000));
  EXPECT_GT(line.BytesWaiting(), 0);
  ASSERT_TRUE(line.Clear());
  EXPECT_EQ(line.BytesWaiting(), 0);
  BYTE c = 0;
  EXPECT_FALSE(line.ReadByte(c));

  // What was written stays on its way: on a pty it has not left until the
  // other side reads it.
  for (char out : QByteArray("sent"))
    ASSERT_TRUE(WriteSerialByte(line.Handle(), static_cast<BYTE>(out), nullptr));
  ASSERT_TRUE(line.Drain());
  ASSERT_TRUE(line.Clear());
  EXPECT_EQ(tztest::ReadFd(pty.MasterFd(), 4), QByteArray("sent"));
}

TEST_F(SerialLineTest, WriteStopsWhenAskedOrWhenTheOtherEndIsGone)
{
  CSerialLine line;
  ASSERT_TRUE(line.OpenDevice(pty.SlavePath().toStdString()));
  // The master is still open here, so only the stop condition can make this write fail. The next
  // two fail without one: the first because the other end is closed, the second because -1 is no
  // descriptor.
  EXPECT_FALSE(WriteSerialByte(line.Handle(), 'x', [] { return true; }));
  pty.CloseMaster();
  EXPECT_FALSE(WriteSerialByte(line.Handle(), 'x', nullptr));
  EXPECT_FALSE(WriteSerialByte(-1, 'x', nullptr));
}

} // namespace
