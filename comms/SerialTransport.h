// A serial port with the block link's two threads: a read thread that owns the
// port (its QSerialPort lives there) and hands arrived bytes to the link, and
// a write thread that writes the single characters handed to it.
//
// Hand-over between the threads is by three events, as the link's design has
// them: stop (manual reset), write request (auto reset) and write done (auto
// reset, initially set). A character is put only when the write thread has
// finished the previous one; a failed write leaves "write done" clear, so the
// next PutChar times out.
//
// Threads: Open, Start, the port operations and Shutdown are called from one
// thread, the owner's; the port operations run on the read thread while the
// owner waits. PutChar may be called from the owner's thread and from the read
// thread (inside the read handler); Stop from either.
#pragma once
#include "TzComms_export.h"
#include "comms/SerialLine.h"
#include "platform/types/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

class TZCOMMS_EXPORT CSerialTransport {
public:
  CSerialTransport();
  // Shutdown.
  ~CSerialTransport();
  CSerialTransport(const CSerialTransport&) = delete;
  CSerialTransport& operator=(const CSerialTransport&) = delete;

  // Starts the read thread and opens the port of the "Serial Port" index
  // there, with the line settings, both buffers cleared. False, with no thread
  // left running, when the port cannot be opened or set.
  bool Open(int portIndex, const CSerialLineSettings& settings);
  bool IsOpen() const { return m_open; }
  bool IsPseudoTerminal() const { return m_pseudoTerminal; }

  // Starts the write thread and the reading: from now on onReadable runs on
  // the read thread whenever bytes have arrived (and at once for any that came
  // before); it takes them with ReadByte. onStopped runs once on the read
  // thread after Stop, when the read thread is through with what it was doing.
  void Start(std::function<void()> onReadable, std::function<void()> onStopped);

  // On the read thread: a byte that has already arrived, without waiting.
  bool ReadByte(BYTE& c);
  bool IsReadThread() const;

  // Waits until the write thread is ready, the transport is stopped or the
  // time passes, then hands c over. True when handed over. The caller's events
  // are processed meanwhile, except on the read thread, which must not take
  // new bytes while it is in the middle of one.
  bool PutChar(BYTE c, DWORD timeoutMs);

  // Sets the stop event: the write thread ends, the read thread takes no more
  // bytes (they are discarded) and then runs onStopped. Idempotent.
  void Stop();
  bool IsStopped() const;

  // Port operations, run on the read thread. ApplyLineSettings clears both
  // buffers afterwards. False when the port is not open.
  bool ApplyLineSettings(const CSerialLineSettings& settings);
  bool ClearBuffers();
  bool SetRts(bool set);
  CSerialLineSettings Requested();
  CSerialLineSettings Applied();

  // Stops, closes the port (giving back the settings it had) and ends both
  // threads, waiting for them without limit.
  void Shutdown();

private:
  void RunOnReadThread(const std::function<void()>& work);
  void OnReadable();
  void WriteLoop();
  void NotifyStopped();

  std::unique_ptr<QThread> m_readThread;
  std::unique_ptr<QObject> m_context; // lives on the read thread while it runs
  std::unique_ptr<CSerialLine> m_line; // created, used and closed on the read thread
  std::unique_ptr<QThread> m_writeThread;
  qintptr m_handle = -1;
  bool m_open = false;
  bool m_pseudoTerminal = false;

  std::function<void()> m_onReadable; // read thread only once started
  std::function<void()> m_onStopped;
  std::atomic<bool> m_stoppedReported{false};

  mutable std::mutex m_lock;
  std::condition_variable m_signal;
  bool m_stop = false;         // manual reset
  bool m_writeRequest = false; // auto reset
  bool m_writeDone = true;     // auto reset, initially set
  BYTE m_char = 0;             // handed from PutChar to the write thread
};
