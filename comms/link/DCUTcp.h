// The block-file link over TCP: the connection the owner opened to the
// scale's port 28672 (a CDCUSocket that has answered the version query) then
// carries the link. Received chunks come through the socket and feed the
// receive machine; a file the scale asks for goes out in whole blocks (the
// header with the first block), several gathered into one socket send of up
// to 64 KB, the last block at once. A block (with the header for the first)
// longer than 5001 bytes, or than the socket's buffer length, fails the send
// with error 4, as a send of its own would.
//
// How a transfer ends, each reported once (WM_DCU_MESSAGE to the owner window,
// or OnDCUMessage at once on an owner thread):
//   - a received file is complete (step 5) when its last check byte matches:
//     it is then whole on disk. The scale's DC4 that follows, at once or
//     later, is answered with ACK even after step 5; anything else there is
//     dropped, and no time-out runs for it;
//   - a sent file is complete (step 6) when the scale answers DC3; any other
//     answer is error 2, none within the answer time-out error 22;
//   - the connection ending is error 20 while idle or receiving, 2 while the
//     answer to a sent file is awaited;
//   - a cancel closes the socket and ends the link with error 24.
// After its end the link takes no further bytes but that DC4.
//
// Everything runs on the owner's thread. The send loop and the waits keep that
// thread's events going; an owner destroys its link only after an end step or
// from outside the link's calls (a direct notification may destroy it).
// The socket must outlive the link.
#pragma once
#include "TzComms_export.h"
#include "comms/link/DCUBase.h"
#include "comms/socket/DCUSocket.h"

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
  // Whole blocks are gathered into sends of about this size.
  static constexpr std::size_t kSendGatherSize = 65536;
  static constexpr int kTcpPacing = 150;
  static constexpr DWORD kDefaultAckTimeout = 60000;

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
  // Sends the working file; 19 when it went out whole (the scale's answer is
  // then awaited), 22 on failure or cancel.
  BYTE WriteDiskData() override;
  // Sends the remote message and its NUL (8 bytes) for codes 0 to 17; for 15
  // waits for the scale's ACK (steps 7 or 8). 1 when all bytes went out, 0
  // otherwise and for other codes, which send nothing.
  int SendRemoteDCUMessage(long code, WORD arg) override;
  // Closes the socket and sets the cancel flag; the link ends with error 24.
  void CancelProcess() override;
  // With an owner thread its OnDCUMessage at once, else the owner window's post.
  BOOL PostMessageToMain(UINT code, LPARAM value) override;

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
  // Sends the gathered blocks; false when the socket did not take them all.
  bool SendBatch();
  // After step 5: answers the scale's DC4, takes nothing else.
  void TakeTrailingDC4(const BYTE* data, int count);
  void SaveReceived();
  void ReportCancel();
  void ArmTimer();
  void OnTimer();

  std::vector<BYTE> m_batch;        // gathered blocks, then the one being read
  std::size_t m_frameStart = 0;     // where that one starts in m_batch
  std::size_t m_frameLimit = 0;     // the socket's buffer length when the send began
  CDCUSocket* m_socket;
  std::string m_peerAddress;
  UINT m_peerPort = 0;
  DWORD m_ackTimeout = kDefaultAckTimeout;
  bool m_sending = false;
  std::unique_ptr<QObject> m_context; // queued calls and the timer; gone first
  QTimer* m_timer = nullptr;          // a child of m_context
};
