// The serial port under the block-file link: opens one of the four "Serial
// Port" indexes, applies line settings and clears buffers, over QSerialPort.
// A CSerialLine is used on one thread only, the one that created it (its
// QSerialPort lives there); the link's write thread writes to the native
// handle directly, which QSerialPort never writes to itself.
//
// Pseudo-terminals: a pty carries bytes and nothing else. It has no baud rate,
// no parity bit (so neither 7-bit framing nor parity checking) and no modem
// lines (no RTS to clear, no CTS to hold the output). On a pty the line is
// therefore kept 8-bit, without parity or flow control, so the byte protocol
// runs over it unchanged; the settings asked for are still recorded
// (Requested), so that what a real port would get can be checked. A real port
// gets every setting as asked. And a pty's output has not left until the
// other side has read it (waiting for the driver to send it returns at once),
// so clearing the output there would throw away bytes already written: on a
// pty only the input is cleared.
#pragma once
#include "TzComms_export.h"
#include "platform/types/WinTypes.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QSerialPort;

// One row of line settings.
struct CSerialLineSettings {
  enum Parity : char { NoParity = 'N', EvenParity = 'E' };

  qint32 baudRate = 9600;
  int dataBits = 8;
  Parity parity = NoParity;
  int stopBits = 1;
  bool parityChecking = false;
  bool ctsOutputFlow = false;

  bool operator==(const CSerialLineSettings&) const = default;
};

// The four ports the link knows, by "Serial Port" index, and the rates of the
// "BaudRate" index. Indexes outside 0..3 have no port and no rate.
namespace serial {
inline constexpr int kPortCount = 4;
inline constexpr const char* kDevicesSection = "Serial Ports";

bool IsValidIndex(int index);
// "COM1".."COM4"; null outside 0..3.
const char* PortName(int portIndex);
// The device of a port: the setting "Serial Ports"/"COM<n>", else /dev/ttyS<n-1>
// (on Windows the port name itself). Empty outside 0..3.
std::string DeviceName(int portIndex);
bool SetDeviceName(int portIndex, const std::string& device);
// 9600, 9600, 9600, 19200; 0 outside 0..3.
qint32 BaudRate(int baudIndex);
// 100, 100, 100, 400; 0 outside 0..3.
int PacingValue(int baudIndex);

// Block-link line: the rate of the table, 7 data bits, even parity, 1 stop
// bit, parity checking on.
CSerialLineSettings DCULine(qint32 baudRate, bool ctsFlow);
// Console lines of the two scale families, for remote messages.
CSerialLineSettings QScaleConsoleLine(bool ctsFlow);   // 2400 7E1, checked
CSerialLineSettings HNScaleConsoleLine(bool ctsFlow);  // 9600 8N1, unchecked
// What a pseudo-terminal gets instead of any of them (see above).
CSerialLineSettings PseudoTerminalLine(const CSerialLineSettings& requested);
} // namespace serial

class TZCOMMS_EXPORT CSerialLine {
public:
  CSerialLine();
  // Closes the port, giving it back the settings it had when opened.
  ~CSerialLine();
  CSerialLine(const CSerialLine&) = delete;
  CSerialLine& operator=(const CSerialLine&) = delete;

  // Opens the device of the "Serial Port" index for reading and writing,
  // exclusively. False outside 0..3, or when the device cannot be opened.
  bool Open(int portIndex);
  bool OpenDevice(const std::string& device);
  void Close();
  bool IsOpen() const;
  const std::string& DeviceName() const { return m_device; }
  bool IsPseudoTerminal() const { return m_pseudoTerminal; }

  // Applies a row of line settings (on a pty its byte-transparent stand-in).
  bool Apply(const CSerialLineSettings& settings);
  // The settings last asked for, and those the line got.
  const CSerialLineSettings& Requested() const { return m_requested; }
  const CSerialLineSettings& Applied() const { return m_applied; }

  // Discards what waits in both directions, here and in the driver (on a pty
  // the input only, see above).
  bool Clear();
  // Waits until the driver has sent what was written.
  bool Drain();
  // Sets (true) or clears the RTS line. A pty has none: true, nothing done.
  bool SetRts(bool set);

  // Reads one byte that has already arrived, without waiting; false when none.
  bool ReadByte(BYTE& c);
  // Reads what has already arrived, at most count bytes, without waiting;
  // how many.
  std::size_t Read(BYTE* data, std::size_t count);
  qint64 BytesWaiting() const;

  // For the link's read thread: what the port reports as readable.
  QSerialPort* Port() const { return m_port.get(); }
  // The native descriptor (-1 when closed), for the link's write thread.
  qintptr Handle() const;
  std::string ErrorString() const;

private:
  std::unique_ptr<QSerialPort> m_port;
  std::string m_device;
  bool m_pseudoTerminal = false;
  CSerialLineSettings m_requested;
  CSerialLineSettings m_applied;
};

// Writes bytes to a native descriptor, waiting while the driver's output
// queue is full (a real port held by CTS: the driver paces the line) until it
// has taken them all, stopped() answers true (checked every few milliseconds)
// or a write fails. progress hears how many bytes each write took. True when
// all were taken.
TZCOMMS_EXPORT bool WriteSerialBytes(qintptr handle, const BYTE* data, std::size_t count,
                                     const std::function<bool()>& stopped,
                                     const std::function<void(std::size_t)>& progress = {});
TZCOMMS_EXPORT bool WriteSerialByte(qintptr handle, BYTE c, const std::function<bool()>& stopped);
