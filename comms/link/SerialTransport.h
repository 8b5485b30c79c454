// A serial port with the block link's two threads: a read thread that owns the
// port (its QSerialPort lives there) and hands arrived bytes to the link, and
// a write thread that writes the single characters handed to it.
//
// Hand-over between the threads is by three events, as the link's design has
// them: stop (manual reset), write request (auto reset) and write done (auto
// reset, initially set). Bytes are put (a character, or a whole block in one
// hand-over, which the write thread writes in one go and the driver paces)
// only when the write thread has finished the previous ones; a failed write
// leaves "write done" clear, so the next PutBytes times out.
//
// Threads: Open, Start, the port operations and Shutdown are called from one
// thread, the owner's; the port operations run on the read thread while the
// owner waits (a read thread busy with a long task serves them between its
// steps: RunQueuedWork). PutBytes may be called from the owner's thread and
// from the read thread (inside the read handler); Stop from either.
#pragma once
#include "TzComms_export.h"
#include "comms/link/SerialLine.h"
#include "platform/types/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class QThread;
class QTimer;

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

  // What runs on the read thread once started.
  struct Handlers {
    // Bytes have arrived (also at once for any that came before Start); it
    // takes them with ReadByte.
    std::function<void()> onReadable;
    // Once, after Stop, when the read thread is through with what it was doing.
    std::function<void()> onStopped;
    // The time set with ArmTimer has passed.
    std::function<void()> onTimer;
    // Once, when the device has gone (a USB adapter pulled, the other end of
    // a pty closed) and reads only fail; the port is closed by then.
    std::function<void()> onLost;
  };
  // Starts the write thread and the reading.
  void Start(Handlers handlers);
  bool IsStarted() const { return m_started.load(); }

  // On the read thread: a byte that has already arrived, without waiting.
  bool ReadByte(BYTE& c);
  // On the read thread: what has already arrived, at most count bytes; how many.
  std::size_t ReadBytes(BYTE* data, std::size_t count);
  bool IsReadThread() const;

  // Waits until the write thread is ready, the transport is stopped or the
  // time passes, then hands the bytes over in one piece. True when handed
  // over. The time runs from the call, and again from each write of the
  // previous bytes (a slow line that moves is not timed out). The caller's
  // events are processed meanwhile, except on the read thread, which must not
  // take new bytes while it is in the middle of one (it runs the work handed
  // to it with RunOnReadThread, though).
  // False at once when not started.
  bool PutBytes(const BYTE* data, std::size_t count, DWORD timeoutMs);
  bool PutChar(BYTE c, DWORD timeoutMs) { return PutBytes(&c, 1, timeoutMs); }
  // Waits, as PutBytes does, until the write thread has written the last
  // bytes handed to it and the driver has sent them. False when stopped,
  // when the write failed or the time passed.
  bool WaitWritten(DWORD timeoutMs);

  // On the read thread: onTimer runs once after ms (0: as soon as the read
  // thread is free); a negative ms, or a later call, cancels what was set.
  void ArmTimer(long long ms);

  // Sets the stop event: the write thread ends, the read thread takes no more
  // bytes (they are discarded) and then runs onStopped. Idempotent.
  void Stop();
  bool IsStopped() const;

  // Runs work on the read thread and waits for it (directly when called
  // there). Nothing happens when the transport is not open.
  void RunOnReadThread(const std::function<void()>& work);
  // On the read thread, in the middle of a long task: runs the work other
  // threads are waiting for now.
  void RunQueuedWork();

  // Port operations, run on the read thread. ApplyLineSettings clears both
  // buffers afterwards unless told not to. False when the port is not open.
  bool ApplyLineSettings(const CSerialLineSettings& settings, bool clear = true);
  bool ClearBuffers();
  bool SetRts(bool set);
  CSerialLineSettings Requested();
  CSerialLineSettings Applied();

  // Stops, closes the port (giving back the settings it had) and ends both
  // threads, waiting for them without limit.
  void Shutdown();

private:
  void OnReadable();
  void LoseLine();
  void RunJobs();
  bool WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs);
  void WriteLoop();
  void NotifyStopped();

  std::unique_ptr<QThread> m_readThread;
  std::unique_ptr<QObject> m_context; // lives on the read thread while it runs
  std::unique_ptr<CSerialLine> m_line; // created, used and closed on the read thread
  std::unique_ptr<QThread> m_writeThread;
  qintptr m_handle = -1;      // the port's own descriptor
  qintptr m_writeHandle = -1; // the write thread's copy, valid while it runs
  bool m_lost = false;        // read thread only
  bool m_open = false;
  bool m_pseudoTerminal = false;

  Handlers m_handlers;                   // read thread only once started
  std::unique_ptr<QTimer> m_timer;       // read thread only
  std::atomic<bool> m_started{false};
  std::atomic<bool> m_stoppedReported{false};

  // Work handed to the read thread. The hand-over and the answer go through
  // this lock, not through Qt's queue (which only wakes the read thread), so
  // what the work reads and writes is ordered by our own locks.
  struct Job {
    const std::function<void()>* work = nullptr;
    bool done = false;
  };
  std::mutex m_jobLock;
  std::condition_variable m_jobDone;
  std::deque<std::shared_ptr<Job>> m_jobs;

  mutable std::mutex m_lock;
  std::condition_variable m_signal;
  bool m_stop = false;         // manual reset
  bool m_writeRequest = false; // auto reset
  bool m_writeDone = true;     // auto reset, initially set
  std::vector<BYTE> m_bytes;   // handed from PutBytes to the write thread
  std::uint64_t m_written = 0; // bytes the write thread has written, for the waits
  bool m_workWaiting = false;  // RunOnReadThread has handed work over
};
