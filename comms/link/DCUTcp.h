// The block-file link over TCP: the connection the owner opened to the
// scale's port 28672 (a CDCUSocket that has answered the version query) then
// carries the link. Received chunks come through the socket and feed the
// receive machine; a file the scale asks for goes out in whole blocks (the
// header with the first block), gathered into pieces that are handed to the
// socket without waiting: what the scale's window does not take yet is
// queued, and the send goes on from the thread's event loop as the socket
// takes more, so the thread sleeps while a slow scale reads. A block (with
// the header for the first) longer than 5001 bytes, or than the socket's
// buffer length, fails the send with error 4, as a send of its own would.
// Send progress (step 4) counts what the scale has taken: the bytes handed
// to the system less those its stack has not acknowledged yet.
//
// How a transfer ends, each reported once (WM_DCU_MESSAGE to the owner window,
// or OnDCUMessage at once on an owner thread):
//   - a received file is complete (step 5) when its last check byte matches:
//     it is then whole on disk. The scale's DC4 that follows, at once or
//     later, is answered with ACK even after step 5; anything else there is
//     dropped, and no time-out runs for it. Until then the link stands in its
//     tail: the scale takes nothing else before that ACK, so the tail is
//     finished (FinishTail) before the connection serves anyone else: when
//     the link is destroyed, and when a new link is made on the connection
//     (destroyed inside its own handling it cannot wait: a link made on the
//     connection before that handling has returned takes the tail over). A
//     DC4 that is the first byte a link receives is the tail of a link
//     before it on the connection and gets its ACK;
//   - a sent file is complete (step 6) when the scale answers DC3; any other
//     answer is error 2, none within the answer time-out error 22 (timed
//     from the last byte the scale took);
//   - the connection ending is error 20 while idle, receiving or sending (or
//     before the scale took all of a sent file), 2 while only the answer to
//     a sent file is awaited;
//   - a cancel closes the socket and ends the link with error 24.
// After its end the link takes no further bytes but that DC4.
//
// Everything runs on the owner's thread. The waits keep that thread's events
// going; an owner destroys its link only after an end step or from outside
// the link's calls (a direct notification may destroy it). A link destroyed
// while its file is going out closes the connection: half a file cannot be
// carried on. The socket must outlive the link.
#pragma once
#include "TzComms_export.h"
#include "comms/link/DCUBase.h"
#include "comms/socket/DCUSocket.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QTimer;

class TZCOMMS_EXPORT CDCUTcp : public CDCUBase, public IDCUSocketReader {
  TZ_DECLARE_DYNAMIC(CDCUTcp)

public:
  // A header and first block, or a later block, is at most this many bytes
  // (and at most the socket's buffer length).
  static constexpr std::size_t kSendBatchSize = 5001;
  // Whole blocks are handed to the socket in pieces of about this size, and
  // no more are gathered while it holds this much not yet taken by the system.
  static constexpr std::size_t kSendPieceSize = 128 * 1024;
  static constexpr qint64 kSendQueueLimit = 512 * 1024;
  // The longest the send goes on before the thread's events have a turn.
  static constexpr int kSendTurnMs = 50;
  // While a file goes out, and after until the scale's stack has
  // acknowledged all of it, how often what the scale has taken is looked at.
  static constexpr int kIntakeLookMs = 200;
  // What the scale may send while its file still goes out (an early answer)
  // is kept for after the send, up to this much.
  static constexpr std::size_t kHeldWhileSendingLimit = 4096;
  static constexpr int kTcpPacing = 150;
  static constexpr DWORD kDefaultAckTimeout = 60000;
  // The scale sends its DC4 right after the last check byte; a link given up
  // in its tail waits this long for it at most.
  static constexpr DWORD kDefaultTailTimeout = 5000;
  // How often a remote message held back for such a DC4 looks again.
  static constexpr int kTailLookMs = 5;

  // Without an owner: steps are dropped.
  explicit CDCUTcp(CDCUSocket* socket);
  CDCUTcp(CDCUSocket* socket, QObject* ownerWindow);
  CDCUTcp(CDCUSocket* socket, IDCUOwnerThread* ownerThread);
  ~CDCUTcp() override;

  // A chunk from the socket: dropped while the link sends, and once it has
  // ended (but for the DC4 after a received file); with the cancel flag set
  // the link ends with error 24; while a WaitForChar runs it is the awaited
  // answer (ReplyHandler); else it feeds the receive machine (MessageHandler).
  void ProcessPendingRead(const BYTE* data, UINT count, std::string& peer, UINT& port) override;
  void ConnectionEnded(std::string& peer, UINT& port) override;
  // The last character: the byte of a one-byte chunk, else 0.
  void ReplyHandler(const BYTE* data, int count);
  void MessageHandler(const BYTE* data, int count);

  int SendAChar(BYTE c) override;
  std::size_t SendChars(const BYTE* data, std::size_t count) override;
  // Starts sending the working file, which goes on from the event loop; the
  // state: 13 to 18 while it goes out, 19 once it has been handed over whole
  // (the scale's answer is then awaited), 22 on failure or cancel.
  BYTE WriteDiskData() override;
  // Sends the remote message and its NUL (8 bytes) for codes 0 to 17; for 15
  // waits for the scale's ACK (steps 7 or 8). 1 when all bytes went out, 0
  // otherwise and for other codes, which send nothing. A message that follows
  // a tail this link took over waits for that DC4 first; while the handling
  // of the chunk that ended that file still runs, it goes later from the
  // event loop and 1 is returned at once (a send refused then ends the link
  // with error 4).
  int SendRemoteDCUMessage(long code, WORD arg) override;
  // Closes the socket and sets the cancel flag; the link ends with error 24.
  void CancelProcess() override;
  // With an owner thread its OnDCUMessage at once, else the owner window's post.
  BOOL PostMessageToMain(UINT code, LPARAM value) override;

  // The link has reported a received file and still owes the scale's DC4
  // its ACK.
  bool IsInTail() const;
  // The whole file sent has reached the scale's stack (nothing of it is
  // left unacknowledged) and the scale's answer is awaited.
  bool IsAwaitingAnswer() const;
  // Answers the DC4 of the tail: from the rest of the chunk that ended the
  // file, else from the next chunk, waiting for it at most the tail time-out
  // while the thread's events are processed. Inside the link's own handling
  // of a chunk (an owner that lets it go from its step 5) the socket holds
  // the next chunk back: the tail then passes to a link made on the
  // connection from there, which holds its remote message back until the
  // DC4 is in (at most the tail time-out).
  void FinishTail();
  void SetTailTimeout(DWORD ms) { m_tailTimeout = ms; }
  void SetAckTimeout(DWORD ms) { m_ackTimeout = ms; }
  const std::string& GetPeerAddress() const { return m_peerAddress; }
  UINT GetPeerPort() const { return m_peerPort; }

private:
  void Construct();
  // ReportStep; false when the report let the owner destroy the link.
  bool Report(UINT step, LPARAM value);
  // Keeps what was received, then reports the receive failure in the count.
  void EndReceiveFailure();
  void EndSendFailure();
  void RunSend();
  // One turn of the send: gathers pieces and hands them over while the
  // socket takes them, at most kSendTurnMs.
  void PumpSend();
  // Hands the gathered whole blocks to the socket; false when it is gone.
  bool HandOver();
  // The whole file is with the system: the scale's answer is awaited.
  void FinishSend();
  // Ends a send that is still going out with the link error.
  void AbandonSend(WORD error);
  // The socket took queued bytes.
  void OnSocketTook(qint64 bytes);
  // Reports what the scale has taken when it grew (step 4); the scale's
  // answer is timed from its last intake.
  void ReportIntake(bool paced);
  void LookAtIntake();
  void ReportSendProgress(DWORD processed) override;
  // After step 5: answers the scale's DC4, takes nothing else.
  void TakeTrailingDC4(const BYTE* data, int count);
  void HandleChunk(const BYTE* data, UINT count);
  // The bytes of a chunk that the receive machine took, data[pending, end),
  // leave it: those of checked blocks (up to checkedEnd) for the working
  // file, after what the receive buffer holds; the rest for the receive
  // buffer. The link error when that fails, else 0.
  WORD SettleTaken(const BYTE* data, std::size_t& pending, std::size_t& checkedEnd, std::size_t end);
  // Processes events until pending() is false or the deadline passes.
  void WaitForTail(const std::function<bool()>& pending, Clock::time_point deadline);
  // A DC4 owed by an earlier link may still come before anything else.
  bool OwesTail() const;
  void SendRemoteMessageLater(long code, WORD arg);
  int SendRemoteMessageNow(long code, WORD arg);
  void SaveReceived();
  void ReportCancel();
  void ArmTimer();
  void OnTimer();

  std::vector<BYTE> m_batch;        // gathered whole blocks, then the one being read
  std::size_t m_frameStart = 0;     // where that one starts in m_batch
  qint64 m_handed = 0;              // bytes of the file the system has taken
  qint64 m_taken = 0;               // of them, what the scale has taken, as reported
  bool m_sendTurnPosted = false;    // a turn of the send waits in the event loop
  std::vector<BYTE> m_held;         // what came from the scale while sending
  std::size_t m_frameLimit = 0;     // the socket's buffer length when the send began
  CDCUSocket* m_socket;
  std::string m_peerAddress;
  UINT m_peerPort = 0;
  DWORD m_ackTimeout = kDefaultAckTimeout;
  DWORD m_tailTimeout = kDefaultTailTimeout;
  bool m_sending = false;
  bool m_handling = false;        // inside ProcessPendingRead
  std::weak_ptr<void> m_delivery; // alive while ProcessPendingRead runs
  bool m_owesTail = false;        // an earlier link's DC4 may come first
  Clock::time_point m_owedUntil;
  std::weak_ptr<void> m_owedDelivery; // that link's handling, while it runs
  bool m_receivedAny = false;     // a chunk has come to this link
  const BYTE* m_rest = nullptr;   // the rest of the chunk that ended a received
  int m_restCount = 0;            // file, while step 5 is being reported
  // Set when the tail ends; shared so that a wait outlives a link destroyed meanwhile.
  std::shared_ptr<CAutoResetEvent> m_tailSignal = std::make_shared<CAutoResetEvent>();
  std::unique_ptr<QObject> m_context; // queued calls and the timer; gone first
  QTimer* m_timer = nullptr;          // a child of m_context
  QTimer* m_intakeTimer = nullptr;    // a child of m_context
};
