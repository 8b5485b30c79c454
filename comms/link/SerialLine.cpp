/*
 * Turns port and baud indexes into device names and line settings, and drives one serial port
 * through QSerialPort and, on Unix, direct system calls on its descriptor. Opening a device
 * decides once whether it is a pseudo-terminal, and that flag then steers how settings, clearing
 * and RTS are handled until the port is closed. A line has to be open before settings reach it; on
 * a closed one they are only recorded. Reading goes through the port object, while the free write
 * functions at the end take just the native handle and keep no state.
 */
#include "comms/link/SerialLine.h"

#include "platform/settings/Profile.h"

#include <QSerialPort>

#include <array>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/sysmacros.h>
#endif
#endif

namespace serial {
namespace {
constexpr std::array<const char*, kPortCount> kPortNames{"COM1", "COM2", "COM3", "COM4"};
// Indexed by the baud index, not the port index; both ranges share kPortCount, so IsValidIndex
// guards either one.
constexpr std::array<qint32, kPortCount> kBaudRates{9600, 9600, 9600, 19200};
constexpr std::array<int, kPortCount> kPacingValues{100, 100, 100, 400};

std::string DefaultDevice(int portIndex)
{
#if defined(Q_OS_WIN)
  return kPortNames[static_cast<size_t>(portIndex)];
#else
  return "/dev/ttyS" + std::to_string(portIndex);
#endif
}
} // namespace

bool IsValidIndex(int index)
{
  return index >= 0 && index < kPortCount;
}

const char* PortName(int portIndex)
{
  return IsValidIndex(portIndex) ? kPortNames[static_cast<size_t>(portIndex)] : nullptr;
}

std::string DeviceName(int portIndex)
{
  if (!IsValidIndex(portIndex))
    return {};
  // Port index 2 looks up the key COM3 and, on a non-Windows system without such an entry, gives
  // /dev/ttyS2.
  return GetProfileString(kDevicesSection, PortName(portIndex), DefaultDevice(portIndex));
}

bool SetDeviceName(int portIndex, const std::string& device)
{
  // The index test comes first, so the null name of an invalid port never reaches the profile.
  return IsValidIndex(portIndex) && WriteProfileString(kDevicesSection, PortName(portIndex), device);
}

qint32 BaudRate(int baudIndex)
{
  return IsValidIndex(baudIndex) ? kBaudRates[static_cast<size_t>(baudIndex)] : 0;
}

int PacingValue(int baudIndex)
{
  return IsValidIndex(baudIndex) ? kPacingValues[static_cast<size_t>(baudIndex)] : 0;
}

CSerialLineSettings DCULine(qint32 baudRate, bool ctsFlow)
{
  // The values follow the member order of CSerialLineSettings: rate, data bits, parity, stop bits,
  // parity checking, CTS flow. Reordering those members would change every row built this way.
  return {baudRate, 7, CSerialLineSettings::EvenParity, 1, true, ctsFlow};
}

CSerialLineSettings QScaleConsoleLine(bool ctsFlow)
{
  return {2400, 7, CSerialLineSettings::EvenParity, 1, true, ctsFlow};
}

CSerialLineSettings HNScaleConsoleLine(bool ctsFlow)
{
  return {9600, 8, CSerialLineSettings::NoParity, 1, false, ctsFlow};
}

CSerialLineSettings PseudoTerminalLine(const CSerialLineSettings& requested)
{
  // The rate is kept: a pty stores it and ignores it.
  return {requested.baudRate, 8, CSerialLineSettings::NoParity, 1, false, false};
}
} // namespace serial

namespace {
// Judges the open descriptor rather than the device name, so a link or an unusual path to a pty is
// still recognised. When fstat fails, the handle counts as a real port.
bool IsPseudoTerminalHandle([[maybe_unused]] qintptr handle)
{
#if defined(Q_OS_LINUX)
  // Slaves of /dev/ptmx have the majors 136 to 143.
  struct stat info {};
  if (::fstat(static_cast<int>(handle), &info) != 0 || !S_ISCHR(info.st_mode))
    return false;
  const unsigned int deviceMajor = major(info.st_rdev);
  return deviceMajor >= 136 && deviceMajor <= 143;
#else
  return false;
#endif
}

QSerialPort::DataBits ToDataBits(int bits)
{
  switch (bits) {
  case 5: return QSerialPort::Data5;
  case 6: return QSerialPort::Data6;
  case 7: return QSerialPort::Data7;
  default: return QSerialPort::Data8;
  }
}
} // namespace

CSerialLine::CSerialLine() = default;

CSerialLine::~CSerialLine()
{
  Close();
}

bool CSerialLine::Open(int portIndex)
{
  if (!serial::IsValidIndex(portIndex))
    return false;
  return OpenDevice(serial::DeviceName(portIndex));
}

bool CSerialLine::OpenDevice(const std::string& device)
{
  // The old port goes first, so a failed open leaves the line closed rather than on its former
  // device.
  Close();
  if (device.empty())
    return false;
  m_port = std::make_unique<QSerialPort>();
  m_port->setPortName(QString::fromStdString(device));
  if (!m_port->open(QIODevice::ReadWrite)) {
    m_port.reset();
    return false;
  }
  m_device = device;
  // Needs m_port already open, since Handle answers -1 before that.
  m_pseudoTerminal = IsPseudoTerminalHandle(Handle());
  return true;
}

void CSerialLine::Close()
{
  if (m_port) {
    m_port->close();
    m_port.reset();
  }
  m_device.clear();
  m_pseudoTerminal = false;
}

bool CSerialLine::IsOpen() const
{
  return m_port && m_port->isOpen();
}

bool CSerialLine::Apply(const CSerialLineSettings& settings)
{
  // Recorded before the open test, so Requested shows the latest wish even when nothing could be
  // applied.
  m_requested = settings;
  if (!IsOpen())
    return false;
  // For example, 9600 7E1 with CTS flow becomes 9600 8N1 without flow control on a pty.
  const CSerialLineSettings line = m_pseudoTerminal ? serial::PseudoTerminalLine(settings) : settings;
  bool ok = m_port->setBaudRate(line.baudRate);
  // The setter stands left of the && so that it runs even after an earlier one failed; ok still
  // ends up false.
  ok = m_port->setDataBits(ToDataBits(line.dataBits)) && ok;
  ok = m_port->setParity(line.parity == CSerialLineSettings::EvenParity ? QSerialPort::EvenParity
                                                                        : QSerialPort::NoParity) &&
       ok;
  ok = m_port->setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) && ok;
  // On Linux CTS output flow control exists only together with RTS input
  // flow control (CRTSCTS); the driver then drives RTS itself.
  ok = m_port->setFlowControl(line.ctsOutputFlow ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl) &&
       ok;
#if defined(Q_OS_UNIX)
  // QSerialPort ignores parity errors; checking makes a character received
  // with a bad parity bit read as NUL, which then fails the block's check byte.
  // Done last, since every QSerialPort setter writes its own copy back.
  if (ok) {
    const int fd = static_cast<int>(Handle());
    termios attributes {};
    ok = ::tcgetattr(fd, &attributes) == 0;
    if (ok) {
      if (line.parityChecking) {
        attributes.c_iflag |= INPCK;
        // IGNPAR would drop the bad character and PARMRK would put marker bytes before it; either
        // would change the number of bytes the reader sees. ISTRIP would cut the eighth bit.
        attributes.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | PARMRK | ISTRIP);
      } else {
        attributes.c_iflag &= ~static_cast<tcflag_t>(INPCK);
      }
      ok = ::tcsetattr(fd, TCSANOW, &attributes) == 0;
    }
  }
#endif
  // After a failure m_applied keeps the last row that succeeded in full, though some of the new
  // settings may already be on the port.
  if (ok)
    m_applied = line;
  return ok;
}

bool CSerialLine::Clear()
{
  return IsOpen() && m_port->clear(m_pseudoTerminal ? QSerialPort::Input : QSerialPort::AllDirections);
}

bool CSerialLine::Drain()
{
  if (!IsOpen())
    return false;
#if defined(Q_OS_UNIX)
  return ::tcdrain(static_cast<int>(Handle())) == 0;
#else
  return m_port->flush();
#endif
}

bool CSerialLine::SetRts(bool set)
{
  if (!IsOpen())
    return false;
  if (m_pseudoTerminal)
    return true;
#if defined(Q_OS_UNIX)
  // QSerialPort refuses this while hardware flow control is on; the line is
  // set all the same, as the port's own escape function would.
  int bits = TIOCM_RTS;
  // These requests touch only the bits passed in, so the other modem lines keep their state.
  return ::ioctl(static_cast<int>(Handle()), set ? TIOCMBIS : TIOCMBIC, &bits) == 0;
#else
  return m_port->setRequestToSend(set);
#endif
}

bool CSerialLine::ReadByte(BYTE& c)
{
  if (!IsOpen() || m_port->bytesAvailable() <= 0)
    return false;
  char byte = 0;
  if (!m_port->getChar(&byte))
    return false;
  c = static_cast<BYTE>(byte);
  return true;
}

std::size_t CSerialLine::Read(BYTE* data, std::size_t count)
{
  if (!IsOpen() || count == 0 || m_port->bytesAvailable() <= 0)
    return 0;
  const qint64 got = m_port->read(reinterpret_cast<char*>(data), static_cast<qint64>(count));
  // A read error (-1) is reported as 0, the same as nothing waiting.
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

qint64 CSerialLine::BytesWaiting() const
{
  return IsOpen() ? m_port->bytesAvailable() : 0;
}

qintptr CSerialLine::Handle() const
{
  if (!IsOpen())
    return -1;
#if defined(Q_OS_WIN)
  return reinterpret_cast<qintptr>(m_port->handle());
#else
  return static_cast<qintptr>(m_port->handle());
#endif
}

std::string CSerialLine::ErrorString() const
{
  return m_port ? m_port->errorString().toStdString() : std::string("not open");
}

bool WriteSerialByte(qintptr handle, BYTE c, const std::function<bool()>& stopped)
{
  return WriteSerialBytes(handle, &c, 1, stopped);
}

// Continues after partial writes: with 10 bytes of which the first write takes 6, progress hears
// 6, the next write starts at data + 6 with 4 left, and progress hears 4. A false result may
// follow bytes already taken, which only progress tells. A count of 0 succeeds without asking
// stopped.
bool WriteSerialBytes(qintptr handle, const BYTE* data, std::size_t count, const std::function<bool()>& stopped,
                      const std::function<void(std::size_t)>& progress)
{
#if defined(Q_OS_UNIX)
  const int fd = static_cast<int>(handle);
  if (fd < 0)
    return false;
  std::size_t done = 0;
  while (done < count) {
    if (stopped && stopped())
      return false;
    const ssize_t written = ::write(fd, data + done, count - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      if (progress)
        progress(static_cast<std::size_t>(written));
      continue;
    }
    // A full queue or an interrupting signal is no failure; both go on to the wait below and try
    // again.
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      return false;
    // The output queue is full: wait for room in short steps, so a stop is seen.
    pollfd room {fd, POLLOUT, 0};
    if (::poll(&room, 1, 20) < 0 && errno != EINTR)
      return false;
    // After a time-out or a signal revents is still 0, so the loop goes round and asks stopped
    // again, about 20 ms later at most.
    if (room.revents & (POLLERR | POLLNVAL))
      return false;
  }
  return true;
#else
  // Windows: an overlapped WriteFile on the port's handle belongs here.
  (void)handle;
  (void)data;
  (void)count;
  (void)stopped;
  (void)progress;
  return false;
#endif
}
