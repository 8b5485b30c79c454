// A TCP socket for request and reply exchanges with a scale. The caller sends
// a message and then waits for the reply while the calling thread's events
// keep being processed, so windows stay alive and a transfer can be aborted
// (a worker's thread, which has no windows, first waits a moment for a quick
// reply on the socket alone).
//
// The socket belongs to the thread that constructs it (a QTcpSocket inside)
// and every call except AbortComms must come from that thread. Handlers of
// that thread run inside Connect, SendMsg and the waits: expect re-entry.
//
// Notifications: new data, and the peer closing the connection, reach the
// virtual OnReceive, as a stream socket reports the end of its stream as a
// readable event whose read gives 0 bytes. This class does nothing in
// OnReceive; derived classes set the data event there (SetDataEvent), which
// is what ends a WaitForEvent with a receive.
#pragma once
#include "tz418L1_export.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QTcpSocket;

class TZ418L1_EXPORT CExSocket : public CObject {
  TZ_DECLARE_DYNAMIC(CExSocket)

public:
  static constexpr int kReceiveBufferSize = 5001;
  static constexpr int kMaxReceive = 5000;
  static constexpr int kDefaultBufferLen = 5000;
  static constexpr DWORD kDefaultWaitTimeout = 1000;
  static constexpr DWORD kNoTimeout = 0xFFFFFFFF;
  // Longest time between two turns of the event loop while connecting.
  static constexpr DWORD kBlockingHookPeriodMs = 200;
  // Off the application's thread a wait looks at the socket alone this long
  // before it turns the event loop. Not shorter than the system's clock tick:
  // a wake-up timer due before the next tick costs more than the exchange.
  static constexpr DWORD kQuickReplyMs = 10;
  // A connect that has not finished by then has failed.
  static constexpr DWORD kDefaultConnectTimeout = 20000;
  // A send that the peer does not take within this time has failed.
  static constexpr DWORD kSendTimeout = 30000;

  // Results of WaitForEvent below 0.
  static constexpr int kWaitAborted = -1;
  static constexpr int kWaitQuitMet = -2;
  static constexpr int kWaitTimedOut = -3;

  CExSocket();
  ~CExSocket() override;
  CExSocket(const CExSocket&) = delete;
  CExSocket& operator=(const CExSocket&) = delete;

  // Connects to host (a name or dotted address) and port, waiting at most the
  // connect time-out while the thread's events are processed. Non-zero when
  // connected. The time it took is kept (GetConnectTime) either way. An
  // earlier abort no longer counts; a quit request or an abort met while
  // connecting ends it unconnected.
  int Connect(const std::string& host, UINT port);
  // Takes over a socket that is already connected (a descriptor from
  // DetachSocketDescriptor or an accepted connection). The descriptor is
  // owned from now on, also when false is returned (it is then closed).
  bool Attach(qintptr descriptor);
  // Hands the descriptor of a connected socket over to another thread or
  // object: returns a duplicate that the receiver attaches, and closes the
  // given socket's own copy (the connection stays up). Data the given socket
  // has buffered but not read is lost. -1 when it is not connected.
  static qintptr DetachSocketDescriptor(QTcpSocket& socket);
  void Close();
  bool IsConnected() const;
  // Small sends go out at once instead of waiting for the peer's
  // acknowledgement of earlier ones (no Nagle delay). Applies to the current
  // connection.
  void SetLowDelay(bool on);
  // The peer's port of the last connection, kept after it has closed.
  UINT GetPeerPort() const { return m_peerPort; }
  // The peer's address of the last connection (dotted text), kept after it
  // has closed; empty before the first connection.
  const std::string& GetPeerAddress() const { return m_peerAddress; }

  // Resets the data and abort events, then sends at most the buffer length
  // of the message. TRUE only when that much was sent whole. While the
  // peer's window is full the thread sleeps in its event loop until the
  // system takes more (at most kSendTimeout).
  BOOL SendMsg(const BYTE* data, int length);
  // Sends the text with its terminating NUL.
  BOOL SendMsg(const std::string& text);

  // Sends without waiting, for a caller that goes on from the thread's event
  // loop: what the system takes at once goes straight to it, the rest is
  // queued and goes out as the peer's window opens (SetSendProgressHandler
  // hears of it). The bytes the system took at once; -1 when not connected.
  int QueueSend(const BYTE* data, int length);
  // Bytes queued by QueueSend (or a send) that the system has not taken yet.
  qint64 BytesQueued() const;
  // Bytes the system has taken that the peer has not acknowledged yet: a
  // peer that stops reading leaves them there. 0 where the system does not
  // tell.
  qint64 BytesUnacknowledged() const;
  // Called on the socket's thread with the number of queued bytes each time
  // the system takes some; null: nobody.
  void SetSendProgressHandler(std::function<void(qint64)> handler) { m_sendProgress = std::move(handler); }

  // Waits up to the wait time-out for the data event (off the application's
  // thread: after the events posted to the thread, the first kQuickReplyMs on
  // the socket alone), then receives at most kMaxReceive bytes into the
  // receive buffer and returns their number (0 when the peer has closed the
  // connection and nothing is left to read). kWaitAborted, kWaitQuitMet or
  // kWaitTimedOut otherwise.
  int WaitForEvent();
  // WaitForEvent, then clears the bytes-received count (the result keeps it).
  int WaitForHostReply();
  // Sets the abort event: every wait on the socket returns kWaitAborted until
  // the next SendMsg. The wait time-out becomes kNoTimeout and stays so. From
  // another thread it only sets the event and wakes the socket's thread.
  void AbortComms();

  const BYTE* GetReceiveBuffer() const { return m_receiveBuffer.data(); }
  int GetBytesReceived() const { return m_bytesReceived; }

  void SetBufferLen(int length) { m_bufferLen = length; }
  int GetBufferLen() const { return m_bufferLen; }
  void SetWaitTimeout(DWORD ms) { m_waitTimeout = ms; }
  DWORD GetWaitTimeout() const { return m_waitTimeout; }
  void SetConnectTimeout(DWORD ms) { m_connectTimeout = ms; }
  DWORD GetConnectTimeout() const { return m_connectTimeout; }
  void SetTargetEndian(BYTE byteOrder) { m_targetEndian = byteOrder; }
  BYTE GetTargetEndian() const { return m_targetEndian; }
  void SetCPUType(const std::string& type) { m_cpuType = type; }
  const std::string& GetCPUType() const { return m_cpuType; }
  // Milliseconds the last Connect took.
  DWORD GetConnectTime() const { return m_connectTime; }
  // Why the last Connect failed, as the system's socket error number
  // (10061 refused, 10060 timed out, ...); 0 after a success.
  int GetLastSocketError() const { return m_lastSocketError; }

protected:
  // New data or the peer's close; see the top of the file.
  virtual void OnReceive(int error);
  // True while OnReceive would do no more than SetDataEvent: a wait off the
  // application's thread may then read arriving data itself.
  virtual bool ReceiveSetsDataEventOnly() const { return false; }
  // Signals the data event and wakes a wait in progress.
  void SetDataEvent();
  // Processes the thread's events for ms (kNoTimeout: without limit) or
  // until an abort: kWaitAborted, kWaitQuitMet, or kWaitTimedOut when the
  // whole time has passed.
  int PauseUnlessAborted(DWORD ms);
  bool IsAbortSet() const { return m_abort.load(); }
  // Reads at most kMaxReceive bytes that have arrived into the receive buffer,
  // NUL-terminated, and returns their number (0 when none wait). Unlike the
  // receive of a wait it announces nothing: a caller that reads in a
  // notification loops while BytesWaiting() says more are there.
  int ReceiveWaiting();
  // Reads at most capacity bytes that have arrived straight into buffer and
  // returns their number; the receive buffer and its count stay as they are.
  int ReceiveWaitingInto(BYTE* buffer, int capacity);
  // Reads at most capacity bytes straight from the system into buffer (what
  // the socket has taken up already first), without waiting and without the
  // socket's own buffer and notification: their number, 0 when none wait.
  // The end of the stream or an error goes to the socket's own read, which
  // announces it as usual; IsConnected() then tells.
  int ReadDirectInto(BYTE* buffer, int capacity);
  // At most this many bytes are taken up by the socket itself when data
  // arrive (0: all there is); the rest waits in the system for
  // ReadDirectInto. The socket's notifications come as before.
  void LimitSocketBuffer(qint64 bytes);
  qint64 BytesWaiting() const;

private:
  static int SocketErrorNumber(int qtError, bool timedOut);

  enum class WaitEnd { Done, Abort, Timeout, Quit };
  struct ActiveWait;

  // Processes events until finished() holds, an abort, the time-out or a
  // quit request. finished is asked again whenever something may have changed.
  WaitEnd RunWaitLoop(DWORD timeoutMs, const std::function<bool()>& finished);
  void CheckWait(ActiveWait& wait);
  void WakeActiveWait();
  int Receive();
  // Waits at most ms on the system's socket for data and reads them into the
  // receive buffer: their number, 0 when none came in time, -1 when the
  // socket has something else to meet (the end, an error) or an abort came.
  int ReceiveDirect(int ms);
  // Waits at most ms for data on the system's socket and reads at most
  // capacity bytes into buffer: their number, 0 when none came in time, -1
  // for anything the socket's own read must meet (the end, an error, an abort).
  int ReadFromSystem(BYTE* buffer, int capacity, int ms);
  // Sends what the system takes at once, without the socket's buffer; how
  // many bytes that was.
  int SendDirect(const BYTE* data, int length);
  static bool OnApplicationThread();
  void WatchSocket();

  int m_bytesReceived = 0;
  BYTE m_targetEndian = 'N';
  std::vector<BYTE> m_receiveBuffer;
  // The data event: set by a receive notification, cleared by the wait that
  // takes it (auto-reset). Only the socket's thread touches it, so a flag
  // does: waits never block on it, they run the event loop.
  std::atomic<bool> m_dataEvent{false};
  std::atomic<bool> m_abort{false};
  std::string m_cpuType;
  DWORD m_connectTime = 0;
  int m_lastSocketError = 0;
  int m_bufferLen = kDefaultBufferLen;
  DWORD m_waitTimeout = kDefaultWaitTimeout;
  DWORD m_connectTimeout = kDefaultConnectTimeout;
  UINT m_peerPort = 0;
  std::string m_peerAddress;
  std::function<void(qint64)> m_sendProgress;
  ActiveWait* m_activeWait = nullptr;
  std::unique_ptr<ActiveWait> m_idleWait;
  std::unique_ptr<QTcpSocket> m_socket;
  // Context of the socket's notifications to this object; gone first.
  std::unique_ptr<QObject> m_notifications;
};
